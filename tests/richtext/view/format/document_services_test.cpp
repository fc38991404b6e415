// Soft page breaks from a print layout, screen line numbers, items at a point, selecting a line or a control, protection and sticking items (and their beep); selection queries and deleting paragraphs.
#include "selection_fixture.h"

#include "platform/beep.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <QLineEdit>

namespace {

// A print job of a given number of pages, each beginning at the item of its number.
class TFakePrintLayout : public IDVPrintLayout
{
public:
    explicit TFakePrintLayout(int APages) : Pages(APages) { }
    int Pages;
    // Pages count from 1, so -1 matches none and every break is a simple one.
    int ComplexPage = -1;
    std::vector<int> HandedToItems;

    int PageCount() const override { return Pages; }
    bool IsComplexSoftPageBreak(int PageNo) const override { return PageNo == ComplexPage; }
    void AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData&) override
    {
        HandedToItems.push_back(PageNo);
    }
    // Page n begins at the start of item n - 1: page 2 at item 1, page 3 at item 2.
    void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData) const override
    {
        ItemNo = PageNo - 1;
        OffsetInItem = 1;
        ExtraData = -1;
    }
};

class DocumentServices : public SelectionTest
{
};

} // namespace

TEST_F(DocumentServices, SoftPageBreaksBeginOnTheSecondPageAndStayWhilePrinting)
{
    for (int i = 0; i < 4; ++i)
        D.AddNL(QStringLiteral("p%1").arg(i), 0, 0);
    Lay(D);
    TFakePrintLayout one(1);
    D.AssignSoftPageBreaks(one);
    ASSERT_NE(D.GetSoftPageBreaks(), nullptr);
    // The first page has no break before it, so a single page gives an empty list, not a missing
    // one.
    EXPECT_EQ(D.GetSoftPageBreaks()->Count(), 0);

    TFakePrintLayout three(3);
    D.AssignSoftPageBreaks(three);
    ASSERT_EQ(D.SoftPageBreaks()->Count(), 2);
    EXPECT_EQ(D.SoftPageBreaks()->Items(0)->ItemNo, 1);
    EXPECT_EQ(D.SoftPageBreaks()->Items(1)->ItemNo, 2);
    EXPECT_EQ(D.SoftPageBreaks()->Items(1)->ExtraData, -1);

    // A page that begins inside an item split across pages is the item's to show.
    TFakePrintLayout split(3);
    split.ComplexPage = 2;
    D.AssignSoftPageBreaks(split);
    // Page 2 goes to its item through AssignComplexSoftPageBreakToItem, which leaves only the
    // break of page 3 in the document's list.
    EXPECT_EQ(D.SoftPageBreaks()->Count(), 1);
    EXPECT_EQ(split.HandedToItems, std::vector<int>{2});

    D.Flags.Include(dvflPrinting);
    // While dvflPrinting is set the call answers false and keeps the list. Afterwards it answers
    // true once, when there is a list to drop, and false when there is none left.
    EXPECT_FALSE(D.ClearSoftPageBreaks());
    EXPECT_NE(D.SoftPageBreaks(), nullptr);
    D.Flags.Exclude(dvflPrinting);
    EXPECT_TRUE(D.ClearSoftPageBreaks());
    EXPECT_EQ(D.SoftPageBreaks(), nullptr);
    EXPECT_FALSE(D.ClearSoftPageBreaks());
}

TEST_F(DocumentServices, LineNumbersAndLinesOfAWrappedParagraph)
{
    // "aaaa bbbb" | "cccc dddd" | "ee" at 100 pixels of text (the spaces at the breaks swallowed).
    D.AddNL(QStringLiteral("aaaa bbbb cccc "), 0, 0);
    D.AddNL(QStringLiteral("dddd ee"), 0, -1);
    Lay(D);
    // The second line joins the end of item 0 (from offset 11) with the start of item 1. Offsets
    // 10 of item 0 and 5 of item 1 are the swallowed spaces, so no draw item covers them.
    ASSERT_EQ(Dump(D), "[0 1 9 5 5 90 10]|[0 11 5 5 15 50 10][1 1 4 55 15 40 10]|[1 6 2 5 25 20 10]");
    struct TCase
    {
        int ItemNo;
        int Offs;
        int Line;
    };
    for (const TCase& c : {TCase{0, 1, 1}, TCase{0, 12, 2}, TCase{1, 3, 2}, TCase{1, 7, 3}, TCase{5, 1, 0}})
        EXPECT_EQ(D.GetLineNo(c.ItemNo, c.Offs), c.Line) << c.ItemNo << ":" << c.Offs;

    // A line made of two items selects both parts; the last line selects to the end.
    D.SelectLine(1, 2);
    EXPECT_EQ(Sel(), "0:11-1:5");
    D.SelectLine(1, 7);
    // Offset 8 is the place after the last of the seven characters of "dddd ee".
    EXPECT_EQ(Sel(), "1:6-1:8");

    int itemNo = -1, offs = 0;
    // y 20 lies in the second line, which runs from 15 to 25. Offset 14 is the place before the
    // last "c" of item 0.
    D.GetItemAt(X(4), 20, itemNo, offs);
    EXPECT_EQ(itemNo, 0);
    EXPECT_EQ(offs, 14);
    D.GetItemAt(X(9), 30, itemNo, offs);
    EXPECT_EQ(itemNo, -1);
    TCustomDVFormattedData* data = nullptr;
    // Starts as true so that the false expected below can only come from the call.
    bool onOwner = true;
    D.GetItemAtEx(X(7), 20, data, itemNo, offs, true, onOwner);
    EXPECT_EQ(data, &D);
    EXPECT_EQ(itemNo, 1);
    EXPECT_FALSE(onOwner);
}

// Counts the warning beeps while it lives and puts the previous sink back after.
class TBeepCounter
{
public:
    // Beeps is declared before Previous and so is already zero when the sink is installed. The
    // sink holds this object's address, so the destructor has to put the old one back before the
    // object goes.
    TBeepCounter() : Previous(SetBeepSink([this] { ++Beeps; })) { }
    ~TBeepCounter() { SetBeepSink(Previous); }
    int Beeps = 0;

private:
    std::function<void()> Previous;
};

TEST_F(DocumentServices, StickingRefusesSilentlyOnlyWhenAskedAndBeepsOnlyWithSoundOn)
{
    // The count before Add is the index of the style about to be added.
    const int no = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Protection = TDVProtectOptions{dvprSticking};
    Sheet.TextStyles()[no].Size = 8;
    D.AddNL(QStringLiteral("glued"), no, 0);
    D.AddNL(QStringLiteral("on"), no, -1);
    D.AddNL(QStringLiteral("free"), 0, -1);
    Lay(D);
    struct TCase
    {
        int FirstItemNo;
        bool NoSound;
        bool UseSound;
        bool Sticking;
        int Beeps;
    };
    // IsSticking looks at the item named and the one after it: 0 asks about "glued" and "on", 1
    // about "on" and "free". A beep needs all three: a sticking pair, NoSound false and UseSound
    // true.
    for (const TCase& c : {TCase{0, true, true, true, 0}, TCase{0, false, true, true, 1},
             TCase{0, false, false, true, 0}, TCase{1, false, true, false, 0}})
    {
        Sheet.UseSound = c.UseSound;
        // A new counter for each case starts at zero and still lives when the beeps are compared.
        TBeepCounter counter;
        EXPECT_EQ(D.IsSticking(c.FirstItemNo, c.NoSound), c.Sticking) << c.FirstItemNo << c.NoSound << c.UseSound;
        EXPECT_EQ(counter.Beeps, c.Beeps) << c.FirstItemNo << c.NoSound << c.UseSound;
    }
}

TEST_F(DocumentServices, StickingItemsRefuseInsertionBetweenThemAndProtectionIsReadFromStyles)
{
    auto addStyle = [&](TDVProtectOptions Protection) {
        const int no = Sheet.TextStyles().Count();
        Sheet.TextStyles().Add().Protection = Protection;
        // The fixture gave 8 points only to the styles that existed then, so a new one needs its
        // size set here.
        Sheet.TextStyles()[no].Size = 8;
        return no;
    };
    const int sticky2 = addStyle({dvprSticking2});
    const int top = addStyle({dvprStickToTop, dvprSticking2, dvprModifyProtect});
    const int bottom = addStyle({dvprStickToBottom});
    D.AddNL(QStringLiteral("top"), top, 0);
    D.AddNL(QStringLiteral("two"), sticky2, -1);
    D.AddNL(QStringLiteral("free"), 0, -1);
    D.AddNL(QStringLiteral("end"), bottom, -1);
    Lay(D);
    struct TCase
    {
        int ItemNo;
        int Offs;
        bool Can;
    };
    // The start of the first item and the end of the last are closed by the styles that stick to
    // top and bottom. The place between "top" and "two" is refused from both sides, as 0:4 and as
    // 1:1. Offset 2 is refused inside "top", which has dvprModifyProtect, but allowed inside
    // "two", which lacks it.
    for (const TCase& c : {TCase{0, 1, false}, TCase{0, 2, false}, TCase{0, 4, false}, TCase{1, 1, false},
             TCase{1, 2, true}, TCase{1, 4, true}, TCase{2, 1, true}, TCase{2, 5, true}, TCase{3, 2, true},
             TCase{3, 4, false}})
        EXPECT_EQ(D.CanInsertHere(c.ItemNo, c.Offs), c.Can) << c.ItemNo << ":" << c.Offs;
    // Item -1 asks about the place before the first item, which dvprStickToTop closes.
    EXPECT_TRUE(D.IsSticking(-1, true));
    EXPECT_TRUE(D.IsSticking(0, true));
    EXPECT_FALSE(D.IsSticking(1, true));
    EXPECT_TRUE(D.IsProtected(0, dvprModifyProtect));
    EXPECT_FALSE(D.IsProtected(2, dvprModifyProtect));

    // A read-only paragraph takes nothing.
    AddPara().Options.Include(dvpaoReadOnly);
    // AddPara has left the number of the new style in ParaNo. The item takes it directly, without
    // a new layout, and the same item that accepted text above now refuses it.
    D.GetItem(2)->ParaNo = ParaNo;
    EXPECT_TRUE(D.IsItemParaProtected(2));
    EXPECT_FALSE(D.CanInsertHere(2, 2));
}

TEST_F(DocumentServices, SelectControlFindsTheItemThatHoldsIt)
{
    auto edit = std::make_unique<QLineEdit>();
    // The document takes the control over with the move below, so the plain pointer is kept to
    // search for it later.
    QLineEdit* control = edit.get();
    QLineEdit other;
    D.AddNL(QStringLiteral("before"), 0, 0);
    D.AddControlEx("", std::move(edit), 0, dvvaBaseline);
    Lay(D);
    EXPECT_FALSE(D.SelectControl(&other));
    EXPECT_EQ(Sel(), "none");
    EXPECT_TRUE(D.SelectControl(control));
    // An item that is not text has offset 0 before it and 1 after it.
    EXPECT_EQ(Sel(), "1:0-1:1");
}

TEST_F(DocumentServices, SelectionBoundsSkipListMarkersClampAndEmptySelectionsAreDropped)
{
    D.AddNL(QStringLiteral("abc"), 0, 0);
    D.AddNL(QStringLiteral("de"), 0, 0);
    Lay(D);
    // Both offsets lie outside the text: 0 is raised to 1, and 9 is lowered to 3, the end of "de".
    D.SetSelectionBounds(0, 0, 1, 9);
    EXPECT_EQ(Sel(), "0:1-1:3");
    EXPECT_TRUE(D.IsMultiParagraphSelection());
    // 1:3 is the very end of the selection, and the last argument decides whether that border
    // counts as inside.
    EXPECT_TRUE(D.Item_InsideSelection(1, 3, true));
    EXPECT_FALSE(D.Item_InsideSelection(1, 3, false));
    EXPECT_TRUE(D.DrawItem_InsideSelection(0, 2, false));
    // The rectangle of the selected draw items, in client coordinates without a control.
    EXPECT_EQ(D.GetSelectionRect(), QRect(5, 5, 30, 20));

    D.SetSelectionBounds(0, 2, 0, 2);
    // The first argument decides whether an empty selection is dropped: with false the start stays
    // at item 0, with true it becomes -1.
    EXPECT_FALSE(D.SelectionExists(false, false));
    EXPECT_EQ(D.Selection().StartNo, 0);
    EXPECT_FALSE(D.SelectionExists(true, false));
    EXPECT_EQ(D.Selection().StartNo, -1);
    EXPECT_FALSE(D.IsMultiParagraphSelection());
    EXPECT_EQ(D.GetSelectionRect(), QRect(0, 0, D.AreaWidth, D.AreaHeight));

    const int list = AddDecimalList(20, 0);
    D.Clear();
    D.AddNL(QStringLiteral("item"), 0, 0);
    // The marker is inserted as item 0 and moves the text to item 1, so a selection that starts on
    // the marker begins at 1:1 instead.
    D.SetListMarkerInfo(0, list, 0, 1, 0, false);
    Lay(D);
    ASSERT_EQ(D.GetItem(0)->StyleNo, dvsListMarker);
    D.SetSelectionBounds(0, 0, 1, 3);
    EXPECT_EQ(Sel(), "1:1-1:3");
}

TEST_F(DocumentServices, DeleteParasRemovesWholeParagraphsAndLaysOutTheRest)
{
    const int link = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Jump = true;
    Sheet.TextStyles()[link].Size = 8;
    D.AddNL(QStringLiteral("one"), 0, 0);
    D.AddNL(QStringLiteral("two "), 0, 0);
    D.AddNL(QStringLiteral("more"), 0, -1);
    D.AddNL(QStringLiteral("link"), link, 0);
    Lay(D);
    D.SetSelectionBounds(0, 1, 3, 2);
    // Item 2 only continues the paragraph that item 1 starts, so naming it alone removes both.
    D.DeleteParas(2, 2);
    ASSERT_EQ(D.ItemCount(), 2);
    EXPECT_EQ(D.GetItemText(1), QStringLiteral("link"));
    EXPECT_EQ(Dump(D), "[0 1 3 5 5 30 10]|[1 1 4 5 15 40 10]");
    // The two lines end at 25, and 5 pixels of margin follow.
    EXPECT_EQ(D.DocumentHeight(), 30);
    EXPECT_EQ(Sel(), "none");
    ASSERT_EQ(D.Jumps().size(), 1u);
    // The link's clickable place moved up with its text, to the second line at 15.
    EXPECT_EQ(D.Jumps()[0]->t, 15);
    EXPECT_EQ(D.Jumps()[0]->id, 0);
}
