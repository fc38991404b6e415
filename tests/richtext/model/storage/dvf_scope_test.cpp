#include "dvf_fixture.h"

#include "richtext/model/document/sub_data.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/storage/layout_info.h"

namespace {

// A document whose selection and page are set by the test, as a viewer sets them.
class TScopedDoc : public TDVRootData
{
public:
    using TDVRootData::TDVRootData;
    TDVFSaveLimits DVFGetLimits(TDVFSaveScope Scope) override
    {
        Scopes << Scope;
        if (Scope == dvfss_Full || Scope == dvfss_FullInPage)
            return TCustomDVData::DVFGetLimits(Scope);
        return Limits;
    }
    TCustomDVData* GetChosenDVData() override { return Chosen; }
    void Select(int StartItemNo, int StartOffs, int EndItemNo, int EndOffs)
    {
        Limits = TDVFSaveLimits();
        Limits.StartItemNo = StartItemNo;
        Limits.StartOffs = StartOffs;
        Limits.EndItemNo = EndItemNo;
        Limits.EndOffs = EndOffs;
    }

    TDVFSaveLimits Limits;
    QList<TDVFSaveScope> Scopes;
    TCustomDVData* Chosen = nullptr;
};

// An item split across pages: it writes which piece it was given.
class TSlicedItem : public TDVRectItemInfo
{
public:
    explicit TSlicedItem(TCustomDVData* DVData) : TDVRectItemInfo(DVData) { StyleNo = -100; }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TSlicedItem>(DVData);
    }
    void SaveDVF(QIODevice& Stream, TCustomDVData*, int, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool) override
    {
        DVFWriteLine(Stream, Name + " para " + QByteArray::number(ParaNo) + " part "
                + QByteArray::number(Part ? Part->Height : -1));
    }
    void SaveDVFSelection(QIODevice& Stream, TCustomDVData*, int ItemNo, int) override
    {
        DVFWriteLine(Stream, "inner selection of " + QByteArray::number(ItemNo));
    }
};

QByteArray Saved(TCustomDVData& Doc, TDVFSaveScope Scope, TDVLayoutInfo* Layout = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(Doc.SaveDVFToStreamEx(buffer, Scope, clNone, nullptr, Layout));
    return bytes;
}

class DVFScopeTest : public DVFTest
{
protected:
    DVFScopeTest() { Viewer.DVFOptions = {}; }
    TScopedDoc Viewer{&Sheet};
};

} // namespace

// A selection writes the pieces of text it covers: the tail of its first item continuing the
// line, the head of its last item starting its paragraph; inside one item only that piece.
TEST_F(DVFScopeTest, SelectionWritesTheSelectedPiecesOfText)
{
    Viewer.AddNL("Hello world", 0, 0);
    Viewer.AddNL("Second line", 0, 1);
    Viewer.Select(0, 7, 1, 7);
    const QByteArray saved = SavedDVF(Viewer, true);
    EXPECT_EQ(saved, "-8 1 3 1\r\n0 1 -1 0 0 0\r\nworld\r\n0 1 1 0 0 0\r\nSecond\r\n");
    EXPECT_EQ(Viewer.Scopes.last(), dvfss_Selection);
    ASSERT_TRUE(InsertedDVF(Other, saved, 0));
    EXPECT_EQ(Items(Other), QStringList({"¶world/0", "¶Second/1"}));

    Viewer.Select(0, 3, 0, 6);
    EXPECT_EQ(SavedDVF(Viewer, true), "-8 1 3 1\r\n0 1 -1 0 0 0\r\nllo\r\n");
}

// At a selection's edge an item that takes a text style for typing (a tab) becomes an empty text
// item of that style: behind the selection start at the end of its line, before the selection
// end at the start of its line.
TEST_F(DVFScopeTest, TabsAtSelectionEdgesBecomeEmptyTextOfTheirStyle)
{
    Viewer.AddNL("abc", 0, 0);
    Viewer.AddTab(1, -1);
    Viewer.AddNL("def", 0, 0);
    Viewer.Select(1, 1, 2, 4);
    EXPECT_EQ(SavedDVF(Viewer, true), "-8 1 3 1\r\n1 1 -1 9 3 0\r\n\r\n0 1 0 0 0 0\r\ndef\r\n");

    Viewer.Clear();
    Viewer.AddNL("abc", 0, 0);
    Viewer.AddTab(1, 0);
    Viewer.Select(0, 1, 1, 0);
    EXPECT_EQ(SavedDVF(Viewer, true), "-8 1 3 1\r\n0 1 0 0 0 0\r\nabc\r\n1 1 0 8 3 0\r\n\r\n");
}

// A page writes its first paragraph from where the page starts, with its paragraph number, and
// tells in the layout that the page starts and ends inside paragraphs.
TEST_F(DVFScopeTest, PageWritesItsPieceAndAbortedParagraphs)
{
    Viewer.DVFOptions = {dvfoSaveLayout, dvfoSaveDocProperties};
    Viewer.AddNL("first para", 0, 1);
    Viewer.AddNL("cont", 0, -1);
    Viewer.AddNL("next", 0, 1);
    Viewer.AddNL("last one", 0, 1);
    Viewer.AddNL("after", 0, -1);
    Viewer.Select(0, 3, 3, 9);
    TDVLayoutInfo layout;
    const QByteArray saved = Saved(Viewer, dvfss_Page, &layout);
    EXPECT_EQ(layout.FirstParaAborted, 1);
    EXPECT_EQ(layout.LastParaAborted, 1);
    EXPECT_EQ(saved,
        "-8 1 3 1\r\n-9 2 0 0 0 0 3\r\n\r\n" + layout.Bytes(false).toHex().toUpper()
            + "\r\n0 1 1 0 0 0\r\nrst para\r\n0 1 -1 1 0 0\r\ncont\r\n0 2 1 0 0 0\r\nnext\r\nlast one\r\n");
    EXPECT_EQ(layout.Bytes(false).size(), 8 + 41);

    TDVLayoutInfo loaded;
    Other.DVFOptions = {dvfoLoadLayout};
    ASSERT_TRUE(LoadedDVF(Other, saved, nullptr, &loaded));
    EXPECT_EQ(loaded.FirstParaAborted, 1);
    EXPECT_EQ(Items(Other), QStringList({"¶rst para/1", "+cont/1", "¶next/1", "¶last one/1"}));

    Viewer.Select(2, 1, 3, 9);
    Saved(Viewer, dvfss_Page, &layout);
    EXPECT_EQ(layout.FirstParaAborted, 0);
    Viewer.Select(2, 1, 4, 6);
    Saved(Viewer, dvfss_Page, &layout);
    EXPECT_EQ(layout.LastParaAborted, 0);
}

// Items cut by page ends are written with their pieces: the first item first, the last after
// everything else.
TEST_F(DVFScopeTest, PagePiecesOfSplitItemsAreGivenToTheirItems)
{
    Viewer.AddItemR("top", std::make_unique<TSlicedItem>(&Viewer));
    Viewer.AddNL("between", 0, 0);
    Viewer.AddItemR("bottom", std::make_unique<TSlicedItem>(&Viewer));
    TDVImagePrintPart first, last;
    first.Height = 30;
    last.Height = 40;
    Viewer.Select(0, 0, 2, 1);
    Viewer.Limits.StartPart = &first;
    Viewer.Limits.EndPart = &last;
    EXPECT_EQ(Saved(Viewer, dvfss_Page),
        "-8 1 3 1\r\ntop para 0 part 30\r\n0 1 0 0 0 0\r\nbetween\r\nbottom para 0 part 40\r\n");
}

// An item that holds its own selection (a table with selected cells) writes it; a selection
// inside a document held by an item is that document's selection.
TEST_F(DVFScopeTest, InnerSelectionsAreWrittenByWhatHoldsThem)
{
    Viewer.AddNL("text", 0, 0);
    Viewer.AddItemR("table", std::make_unique<TSlicedItem>(&Viewer));
    Viewer.Select(0, 1, 1, 1);
    Viewer.Limits.SelectedItem = Viewer.GetItem(1);
    EXPECT_EQ(SavedDVF(Viewer, true), "-8 1 3 1\r\ninner selection of 1\r\n");

    TDVSubData cell(nullptr, &Viewer);
    cell.AddNL("in cell", 0, 0);
    Viewer.Chosen = &cell;
    EXPECT_EQ(SavedDVF(Viewer, true), "-8 1 3 1\r\n-8 1 3 1\r\n0 1 0 0 0 0\r\nin cell\r\n");
}

// While the root saves a page, a whole-document save is a save of the full document in page form.
TEST_F(DVFScopeTest, SavingAPageMakesWholeDocumentSavesPageForm)
{
    Viewer.AddNL("text", 0, 0);
    Viewer.State.Include(dvstSavingPage);
    SavedDVF(Viewer);
    EXPECT_EQ(Viewer.Scopes.last(), dvfss_FullInPage);
    Viewer.State.Exclude(dvstSavingPage);
    SavedDVF(Viewer);
    EXPECT_EQ(Viewer.Scopes.last(), dvfss_Full);
}
