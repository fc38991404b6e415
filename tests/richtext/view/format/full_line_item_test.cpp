#include "format_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/view/format/item_formatted_data.h"

namespace {

// The row of a one-cell table: its cell answers the document that holds the table.
class TTestRow : public TDVDataList
{
public:
    explicit TTestRow(TCustomDVData* AParent) : TDVDataList(AParent), Parent(AParent) { }
    TCustomDVData* GetParentDVData() const override { return Parent; }
    TCustomDVData* Parent;
};

// Stands in for a table: a full-line item of one cell laid out at the width it is given, 40 pixels
// narrower than the line; its cell's hyperlinks and focus belong to the document around it.
class TTestTableItem : public TDVFullLineItemInfo
{
public:
    explicit TTestTableItem(TCustomDVData* DVData)
        : TDVFullLineItemInfo(DVData)
        , Row(DVData)
    {
        StyleNo = -60;
        Row.Add(std::make_unique<TDVItemFormattedData>(&Row));
    }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TTestTableItem>(DVData);
    }
    TDVItemFormattedData& Cell() const { return static_cast<TDVItemFormattedData&>(*Row[0]); }

    bool GetBoolValue(TDVItemBoolProperty Prop) const override
    {
        return Prop == dvbpFullWidth || TDVFullLineItemInfo::GetBoolValue(Prop);
    }
    int ReadWidth() const override { return FWidth; }
    int ReadHeight() const override { return Cell().DocumentHeight(); }
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo*, bool, TCanvas& Canvas, TCustomDVData*,
        const TDVScreenAndDevice*, int& HShift, int& Desc, bool, bool) override
    {
        FWidth = DocWidth - 40;
        Cell().SetAreaSize(FWidth, 0);
        Cell().Format_(false, true, false, 0, &Canvas, false, false, false);
        HShift = 0;
        Desc = 0;
    }
    void BuildJumps(int, int, int& StartJumpNo, TDVJumpList& jumps) override
    {
        Cell().BuildJumpsCoords(StartJumpNo, &jumps);
    }
    bool MoveFocus(bool, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo) override
    {
        TopLevelDVData = &Cell();
        TopLevelItemNo = 0;
        return true;
    }

    TTestRow Row;

private:
    int FWidth = 0;
};

} // namespace

TEST_F(FormatTest, FullLineItemsTakeTheirLineAndNumberTheirLinksInDocumentOrder)
{
    AddPara().Alignment = dvaRight;
    Doc.Flags = TDVFlags{dvflTrim, dvflUseJumps};
    Doc.AreaWidth = 210;
    Doc.AddNL(QStringLiteral("first"), 4, 0);
    auto table = std::make_unique<TTestTableItem>(&Doc);
    TTestTableItem& item = *table;
    item.Cell().AddNL(QStringLiteral("inner"), 4, 0);
    item.Cell().AddNL(QStringLiteral("cell"), 4, 0);
    table->ParaNo = ParaNo;
    Doc.AddItem(QString(), std::move(table));
    Doc.AddNL(QStringLiteral("last"), 4, 0);
    Format(Doc);

    // The right-aligned item ends at the right edge; the text after it starts below it.
    const TDVDrawLineInfo* placed = Doc.DrawItems()[1];
    EXPECT_EQ(placed->Left, 5 + 40);
    EXPECT_EQ(placed->Width, 160);
    EXPECT_EQ(placed->Height, 20);
    EXPECT_EQ(Doc.DrawItems()[2]->Top, placed->Top + 20);
    // Links: one before the table, two inside, one after.
    std::vector<int> ids;
    for (const auto& jump : Doc.Jumps())
        ids.push_back(jump->id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Doc.Jumps()[1]->DVData, &item.Cell());
    EXPECT_EQ(Doc.JumpCount(), 4);
    TCustomDVFormattedData* where = nullptr;
    int itemNo = -1;
    Doc.GetJumpPointLocation(2, where, itemNo);
    EXPECT_EQ(where, &item.Cell());
    EXPECT_EQ(itemNo, 1);

    // The links take the focus themselves; between them the focus goes into the item's document.
    TCustomDVFormattedData* focused = nullptr;
    int focusedItemNo = -1;
    EXPECT_EQ(Doc.GetNextFocusedItem(-1, true, focused, focusedItemNo), 0);
    EXPECT_EQ(focused, &Doc);
    EXPECT_EQ(Doc.GetNextFocusedItem(0, true, focused, focusedItemNo), 1);
    EXPECT_EQ(focused, &item.Cell());
    EXPECT_EQ(focusedItemNo, 0);
    EXPECT_EQ(Doc.GetNextFocusedItem(2, false, focused, focusedItemNo), 1);
    EXPECT_EQ(Doc.GetNextFocusedItem(-1, false, focused, focusedItemNo), 2);
}
