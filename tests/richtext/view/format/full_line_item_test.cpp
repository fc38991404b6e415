#include "format_fixture.h"
#include "test_table_item.h"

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
