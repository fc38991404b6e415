// How documents keep their markers and sequence fields in order: giving paragraphs markers, registering items in document order across documents inside items, and taking them out again.
#include "numbering_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/text_items.h"

#include <vector>

namespace {

// Which of an item's documents is meant.
struct TDocIndex : TDVStoreSubDVData
{
    explicit TDocIndex(int AIndex) : Index(AIndex) { }
    int Index;
};

// An item holding documents of its own, walked first to last (as a table walks its cells).
class TListHolderItem : public TDVRectItemInfo
{
public:
    using TDVRectItemInfo::TDVRectItemInfo;
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return DVCreateItemOf<TListHolderItem>(DVData);
    }
    TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position) override
    {
        const auto* at = dynamic_cast<const TDocIndex*>(StoreState.get());
        int index = -1;
        switch (Position) {
        case dvdFirst: index = 0; break;
        case dvdLast: index = int(Docs.size()) - 1; break;
        case dvdNext: index = at ? at->Index + 1 : -1; break;
        case dvdPrev: index = at ? at->Index - 1 : -1; break;
        default: break;
        }
        if (index < 0 || index >= int(Docs.size())) {
            StoreState.reset();
            return nullptr;
        }
        StoreState = std::make_unique<TDocIndex>(index);
        return Docs[size_t(index)].get();
    }
    std::vector<std::unique_ptr<TCustomDVData>> Docs;
};

// A document inside a holder that shares the main document's lists, as table cells do.
class TCellData : public TCustomDVData
{
public:
    TCellData(TCustomDVData* AMain, TListHolderItem* AOwner, int AIndex) : Main(AMain), Owner(AOwner), Index(AIndex) { }
    ~TCellData() override { Clear(); }
    TDVFlags GetFlags() const override { return {}; }
    void SetFlags(TDVFlags) override { }
    TCustomDVData* GetParentData() override { return Main; }
    TCustomDVData* GetRootData() override { return Main; }
    TCustomDVData* GetAbsoluteParentData() override { return Main; }
    TCustomDVData* GetAbsoluteRootData() override { return Main; }
    int GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location) override
    {
        Location = std::make_unique<TDocIndex>(Index);
        return Main->GetItemNo(Owner);
    }
    TCustomDVData* Main;
    TListHolderItem* Owner;
    int Index;
};

class DocumentLists : public NumberingTest
{
protected:
    // Appends a holder with Count cells; the holder.
    TListHolderItem* AddHolder(int Count)
    {
        auto holder = std::make_unique<TListHolderItem>(&Doc);
        holder->StyleNo = -1060;
        TListHolderItem* raw = holder.get();
        for (int i = 0; i < Count; ++i)
            raw->Docs.push_back(std::make_unique<TCellData>(&Doc, raw, i));
        Doc.AddItem(QString(), std::move(holder));
        return raw;
    }
    // Appends an unregistered marker paragraph to a document; its index.
    static int AppendMarker(TCustomDVData& Data, int ListNo, int Level)
    {
        auto marker = std::make_unique<TDVMarkerItemInfo>(&Data, ListNo, Level, 1, false);
        Data.AddItem(QString(), std::move(marker));
        Data.AddNL(QStringLiteral("x"), 0, -1);
        return Data.ItemCount() - 2;
    }
    // The markers of the root's list as "document:item" of where they stand.
    QStringList Order(const std::vector<TCustomDVData*>& Docs)
    {
        QStringList out;
        const TDVMarkerList* list = Doc.GetMarkers(false);
        for (int i = 0; list && i < list->Count(); ++i)
            for (size_t d = 0; d < Docs.size(); ++d) {
                const int no = Docs[d]->GetItemNo(list->Items(i));
                if (no >= 0)
                    out << QStringLiteral("%1:%2").arg(d).arg(no);
            }
        return out;
    }

    int List = AddList({{}});
};

} // namespace

// A paragraph gets its marker in front of its first item, which then continues the marker's
// line (its page break goes to the marker); a paragraph with a marker has it changed in place; a
// break gets none; the end of an empty document gets one in paragraph style 0.
TEST_F(DocumentLists, SetListMarkerInfoPlacesAndChangesMarkers)
{
    Doc.AddNL(QStringLiteral("a"), 0, 2);
    Doc.AddNL(QStringLiteral("b"), 0, -1);
    Doc.SetPageBreakBeforeItem(0, true);
    Doc.AddBreak();
    EXPECT_EQ(Doc.SetListMarkerInfo(1, List, 0, 1, 0, false), 0);
    ASSERT_EQ(Doc.ItemCount(), 4);
    const TCustomDVItemInfo* marker = Doc.GetItem(0);
    EXPECT_EQ(marker->StyleNo, -11);
    EXPECT_EQ(marker->ParaNo, 2);
    EXPECT_TRUE(marker->PageBreakBefore());
    EXPECT_TRUE(Doc.GetItem(1)->SameAsPrev());
    EXPECT_FALSE(Doc.GetItem(1)->PageBreakBefore());
    EXPECT_EQ(Shown(), QStringList{"1."});

    EXPECT_EQ(Doc.SetListMarkerInfo(2, List, 0, 4, 0, true), 0);
    EXPECT_EQ(Doc.ItemCount(), 4);
    EXPECT_EQ(Shown(), QStringList{"4."});
    int listNo = -1, level = -1, startFrom = 0;
    bool reset = false;
    EXPECT_EQ(Doc.GetListMarkerInfo(2, listNo, level, startFrom, reset), 0);
    EXPECT_EQ(listNo, List);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(startFrom, 4);
    EXPECT_TRUE(reset);
    EXPECT_EQ(Doc.GetListMarkerInfo(3, listNo, level, startFrom, reset), -1);
    EXPECT_EQ(Doc.GetListMarkerInfo(99, listNo, level, startFrom, reset), -1);

    EXPECT_EQ(Doc.SetListMarkerInfo(3, List, 0, 1, 0, false), -1);
    EXPECT_EQ(Doc.ItemCount(), 4);

    TDVRootData empty(&Sheet);
    EXPECT_EQ(empty.SetListMarkerInfo(-1, List, 0, 1, -1, false), 0);
    EXPECT_EQ(empty.GetItem(0)->ParaNo, 0);
    EXPECT_EQ(empty.GetMarkers(false)->Count(), 1);
    // At the end of a document the marker takes the given paragraph style, or the last item's.
    empty.AddNL(QStringLiteral("y"), 0, 1);
    EXPECT_EQ(empty.GetItem(empty.SetListMarkerInfo(-1, List, 0, 1, -1, false))->ParaNo, 1);
    EXPECT_EQ(empty.GetItem(empty.SetListMarkerInfo(7, List, 0, 1, 2, false))->ParaNo, 2);
}

// Removing a marker deletes it and lets the next item start the paragraph; the rest are recounted
// and the list goes with its last marker; deleting items and clearing take markers and fields out.
TEST_F(DocumentLists, RemovingMarkersAndFieldsEmptiesTheLists)
{
    AddListParagraph(List, 0);
    AddListParagraph(List, 0);
    AddListParagraph(List, 0);
    Doc.SetPageBreakBeforeItem(0, true);
    Doc.RemoveListMarker(1);
    EXPECT_EQ(Doc.ItemCount(), 5);
    EXPECT_FALSE(Doc.GetItem(0)->SameAsPrev());
    EXPECT_TRUE(Doc.GetItem(0)->PageBreakBefore());
    EXPECT_EQ(Shown(), (QStringList{"1.", "2."}));
    Doc.RemoveListMarker(0);
    EXPECT_EQ(Doc.ItemCount(), 5);
    Doc.DeleteItems(1, 2);
    EXPECT_EQ(Shown(), QStringList{"1."});
    Doc.DeleteItems(1, 1);
    EXPECT_EQ(Doc.GetMarkers(false), nullptr);

    AddField(QStringLiteral("Fig"));
    AddField(QStringLiteral("Fig"));
    AddListParagraph(List, 0);
    ASSERT_NE(Doc.GetSeqList(false), nullptr);
    Doc.DeleteItems(Doc.ItemCount() - 4, 1);
    EXPECT_EQ(Fields(), QStringList{"1"});
    Doc.Clear();
    EXPECT_EQ(Doc.GetSeqList(false), nullptr);
    EXPECT_EQ(Doc.GetMarkers(false), nullptr);
}

// Taking an item out of a list, or moving a marker to another list, recounts the items that
// followed it in its old list or sequence, even when an item of another one comes next.
TEST_F(DocumentLists, RemovalRecountsTheOldListEvenBehindAnother)
{
    const int other = AddList({{dvlstDecimal, "(%0:s)"}});
    AddListParagraph(List, 0);
    AddListParagraph(other, 0);
    AddListParagraph(List, 0);
    AddListParagraph(List, 0);
    EXPECT_EQ(Shown(), (QStringList{"1.", "(1)", "2.", "3."}));
    Doc.DeleteItems(0, 2);
    EXPECT_EQ(Shown(), (QStringList{"(1)", "1.", "2."}));
    Doc.SetListMarkerInfo(0, List, 0, 1, 0, false);
    EXPECT_EQ(Shown(), (QStringList{"1.", "2.", "3."}));
    Doc.SetListMarkerInfo(0, other, 0, 1, 0, false);
    EXPECT_EQ(Shown(), (QStringList{"(1)", "1.", "2."}));

    AddField(QStringLiteral("Figure"));
    AddField(QStringLiteral("Table"));
    AddField(QStringLiteral("figure"));
    EXPECT_EQ(Fields(), (QStringList{"1", "1", "2"}));
    Doc.DeleteItems(Doc.ItemCount() - 3, 1);
    EXPECT_EQ(Fields(), (QStringList{"1", "1"}));
}

// Markers land in the list in document order whatever order they are registered in: markers in
// the documents inside an item come after the markers before the item and before those after it,
// and a document of an item comes after the item's earlier documents.
TEST_F(DocumentLists, RegistrationFollowsDocumentOrderIntoDocumentsInsideItems)
{
    const int m1 = AppendMarker(Doc, List, 0);
    TListHolderItem* holder = AddHolder(2);
    const int m2 = AppendMarker(Doc, List, 0);
    TCustomDVData& cell0 = *holder->Docs[0];
    TCustomDVData& cell1 = *holder->Docs[1];
    const int c1 = AppendMarker(cell1, List, 0);
    const int c0 = AppendMarker(cell0, List, 0);
    const int c0b = AppendMarker(cell0, List, 0);

    Doc.AddMarkerInList(m2);
    cell1.AddMarkerInList(c1);
    Doc.AddMarkerInList(m1);
    cell0.AddMarkerInList(c0b);
    cell0.AddMarkerInList(c0);
    Doc.AddMarkerInList(m1);
    EXPECT_EQ(Order({&Doc, &cell0, &cell1}), (QStringList{"0:0", "1:0", "1:2", "2:0", "0:3"}));
    EXPECT_EQ(Shown(), (QStringList{"1.", "2.", "3.", "4.", "5."}));

    EXPECT_EQ(Doc.FindPrevItemOfClass<TDVMarkerItemInfo>(m2 - 1), cell1.GetItem(c1));
    EXPECT_EQ(cell0.FindPrevItemOfClass<TDVMarkerItemInfo>(0), cell0.GetItem(0));
    EXPECT_EQ(cell1.FindPrevItemOfClass<TDVMarkerItemInfo>(-1), cell0.GetItem(c0b));
    EXPECT_EQ(Doc.FindPrevItemOfClass<TDVTabItemInfo>(Doc.ItemCount() - 1), nullptr);

    // A cell cleared on its own, and the holder freed, take the cells' markers out of the root's
    // list, which is counted again.
    cell0.Clear();
    EXPECT_EQ(Shown(), (QStringList{"1.", "2.", "3."}));
    Doc.DeleteItems(Doc.GetItemNo(holder), 1);
    EXPECT_EQ(Shown(), (QStringList{"1.", "2."}));
}

// Within one document too, markers land in the list in document order whatever order they are
// registered in, also after the items before them moved since they were registered.
TEST_F(DocumentLists, RegistrationFollowsDocumentOrderAfterItemsMoved)
{
    std::vector<int> markers;
    for (int i = 0; i < 9; ++i)
        markers.push_back(AppendMarker(Doc, List, 0));
    for (const int k : {4, 0, 8, 2, 6})
        Doc.AddMarkerInList(markers[size_t(k)]);
    EXPECT_EQ(Order({&Doc}), (QStringList{"0:0", "0:4", "0:8", "0:12", "0:16"}));
    Doc.DeleteItems(0, 2);
    for (const int k : {7, 1, 5, 3})
        Doc.AddMarkerInList(markers[size_t(k)] - 2);
    EXPECT_EQ(Order({&Doc}), (QStringList{"0:0", "0:2", "0:4", "0:6", "0:8", "0:10", "0:12", "0:14"}));
    EXPECT_EQ(Shown(), (QStringList{"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8."}));
}

// A document inside an item that keeps its own lists numbers separately, is passed over when the
// main document places its markers, and frees its lists with itself.
TEST_F(DocumentLists, DocumentsWithListsOfTheirOwn)
{
    const int m1 = AppendMarker(Doc, List, 0);
    auto holder = std::make_unique<TListHolderItem>(&Doc);
    holder->StyleNo = -1060;
    holder->Docs.push_back(std::make_unique<TDVSubData>(holder.get(), &Doc));
    TCustomDVData& note = *holder->Docs[0];
    Doc.AddItem(QString(), std::move(holder));
    const int m2 = AppendMarker(Doc, List, 0);
    EXPECT_EQ(note.GetMarkers(false), nullptr);
    EXPECT_EQ(Doc.GetMarkers(false), nullptr);

    AddListParagraph(note, List, 0);
    AddListParagraph(note, List, 0);
    Doc.AddMarkerInList(m1);
    Doc.AddMarkerInList(m2);
    EXPECT_EQ(Shown(note), (QStringList{"1.", "2."}));
    EXPECT_EQ(Order({&Doc}), (QStringList{"0:0", "0:3"}));
    EXPECT_EQ(Shown(), (QStringList{"1.", "2."}));

    TDVSubData fresh(nullptr, &Doc);
    EXPECT_EQ(fresh.GetMarkers(false), nullptr);
    EXPECT_EQ(fresh.GetSeqList(false), nullptr);
    TDVMarkerList* own = fresh.GetMarkers(true);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Doc.GetMarkers(false));
    EXPECT_EQ(own->PrevMarkerList(), nullptr);
    EXPECT_NE(fresh.GetSeqList(true), Doc.GetSeqList(true));
}

// The last positions after an index that belong to some lists or sequences; -1 without a list.
TEST_F(DocumentLists, LastMarkerAndFieldOfAGroup)
{
    TDVIntegerList lists;
    lists.Add(0);
    EXPECT_EQ(Doc.FindLastMarkerIndex(-1, lists), -1);
    EXPECT_EQ(Doc.FindLastSeqIndex(-1, {QStringLiteral("figure")}), -1);
    const int other = AddList({{}});
    const int third = AddList({{}});
    for (int listNo : {List, other, List, third})
        AddListParagraph(listNo, 0);
    AddField(QStringLiteral("Figure"));
    AddField(QStringLiteral("table"));
    AddField(QStringLiteral("FIGURE"));
    AddField(QStringLiteral("Equation"));

    TDVIntegerList pair;
    pair.Add(other);
    pair.Add(third);
    const struct
    {
        int Index;
        const TDVIntegerList* Lists;
        int Expected;
    } markerCases[] = {{-1, &lists, 2}, {1, &lists, 2}, {2, &lists, -1}, {-1, &pair, 3}, {3, &pair, -1}};
    for (const auto& c : markerCases)
        EXPECT_EQ(Doc.FindLastMarkerIndex(c.Index, *c.Lists), c.Expected) << c.Index;
    const struct
    {
        int Index;
        QStringList Names;
        int Expected;
    } fieldCases[] = {{-1, {"figure"}, 2}, {2, {"Figure"}, -1}, {-1, {"equation", "TABLE"}, 3}, {2, {"table"}, -1},
        {-1, {"chart"}, -1}};
    for (const auto& c : fieldCases)
        EXPECT_EQ(Doc.FindLastSeqIndex(c.Index, c.Names), c.Expected) << c.Names.join(',').toStdString();
}

// Moving to the undo list takes markers and fields out of their lists; coming back puts them in.
TEST_F(DocumentLists, UndoMovesTakeItemsOutAndBack)
{
    AddListParagraph(List, 0);
    TDVMarkerItemInfo* second = AddListParagraph(List, 0);
    TDVSeqItemInfo* field = AddField(QStringLiteral("n"));
    AddField(QStringLiteral("n"));
    second->MovingToUndoList(2, &Doc, nullptr);
    field->MovingToUndoList(4, &Doc, nullptr);
    EXPECT_EQ(Shown(), QStringList{"1."});
    EXPECT_EQ(Fields(), QStringList{"1"});
    second->MovingFromUndoList(2, &Doc);
    field->MovingFromUndoList(4, &Doc);
    EXPECT_EQ(Shown(), (QStringList{"1.", "2."}));
    EXPECT_EQ(Fields(), (QStringList{"1", "2"}));
}

// Purging unused list styles renumbers the markers' lists.
TEST_F(DocumentLists, MarkersFollowPurgedListStyles)
{
    Sheet.ListStyles()[List].SetStandard(false);
    const int used = AddList({{dvlstUpperRoman, "%0:s"}});
    TDVMarkerItemInfo* marker = AddListParagraph(used, 0);
    Doc.DeleteUnusedStyles(false, false, true);
    EXPECT_EQ(Sheet.ListStyles().Count(), 1);
    EXPECT_EQ(marker->ListNo, 0);
    Doc.RecalcMarker(0, false);
    EXPECT_EQ(marker->DisplayString, "I");
}
