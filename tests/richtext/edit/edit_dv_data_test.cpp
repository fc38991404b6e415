/*
 * Checks the document data behind the editor: what a newly built document holds, how text items
 * are made, how a paragraph style is applied to a range, when a change needs a full reformat, and
 * how an undo group is finalized. The tests build a small document through the fixture and format
 * it before checking anything. Several then change items or styles directly, so the order of steps
 * inside a test matters, and later expectations rest on what earlier calls left behind.
 */
#include "edit_fixture.h"

#include "richtext/edit/undo/undo_list.h"

TEST_F(EditTest, TheEditorMakesAnEditDocumentWithEmptyHistory)
{
    AddPara("abc");
    AddText("def", AnsiStyle);
    AddPicture(20, 10);
    Format();
    // "def" continues the paragraph, hence S, but has no U because AnsiStyle is an 8-bit style.
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns" + std::to_string(AnsiStyle) + " p0 S \"def\"\ns-3 p0 S \"picture\"");
    EXPECT_EQ(Data().UndoList->Count(), 0);
    EXPECT_EQ(Data().RedoList->Count(), 0);
    EXPECT_EQ(Data().UndoList->Limit(), -1);
    EXPECT_FALSE(DVF().isEmpty());
}

#include "richtext/model/items/text_items.h"

TEST_F(EditTest, TextItemBuildersTakeStyleParagraphAndFlags)
{
    AddPara("abc");
    Format();
    Sheet.TextStyles()[AnsiStyle].Unicode = false;
    struct TCase
    {
        int StyleNo;
        bool BR;
        bool SameAsPrev;
        const char* Options;
    };
    // Options lists the expected flags in the order S, B, U. U is not asked for by the caller: it
    // comes from the Unicode setting of the text style, so AnsiStyle never gives it.
    const TCase cases[] = {
        {0, false, false, "U"}, {AnsiStyle, false, false, ""}, {0, true, false, "BU"}, {0, false, true, "SU"},
        {AnsiStyle, true, true, "B"}, // the line break is set last and wins
    };
    for (const TCase& c : cases) {
        auto item = Data().CreateTextItem(TDVTag(7), 2, c.BR, c.SameAsPrev, c.StyleNo);
        QString options;
        for (auto [option, letter] : {std::pair{dvioSameAsPrev, 'S'}, {dvioBR, 'B'}, {dvioUnicode, 'U'}})
            if (item->ItemOptions.Contains(option))
                options += letter;
        EXPECT_EQ(options, c.Options) << c.StyleNo << c.BR << c.SameAsPrev;
        EXPECT_EQ(item->StyleNo, c.StyleNo);
        EXPECT_EQ(item->ParaNo, 2);
        EXPECT_EQ(item->Tag, TDVTag(7));
        EXPECT_NE(dynamic_cast<TDVTextItemInfo*>(item.get()), nullptr);
    }

    TCustomDVItemInfo& source = *Data().GetItem(0);
    source.Tag = TDVTag::FromString("tag");
    source.ItemOptions.Include(dvioSameAsPrev);
    source.ItemOptions.Include(dvioPageBreakBefore);
    Data().CreateItemCheckpoint(0, 0, "cp", false);
    auto copy = Data().CreateTextItemCopy(source);
    // The copy keeps the tag and the place in the paragraph, but neither the page break nor the
    // checkpoint.
    EXPECT_EQ(copy->ItemOptions, TDVItemOptions({dvioSameAsPrev, dvioUnicode}));
    EXPECT_EQ(copy->Tag, source.Tag);
    EXPECT_EQ(copy->Checkpoint, nullptr);

    // Here the tag and both flags come from the arguments: the source's S is not taken over. Only
    // the style, and with it U, follows the source.
    auto from = Data().CreateTextItemFrom(TDVTag(3), source, true, false);
    EXPECT_EQ(from->ItemOptions, TDVItemOptions({dvioBR, dvioUnicode}));
    EXPECT_EQ(from->Tag, TDVTag(3));
}

TEST_F(EditTest, ParagraphEndAndParagraphStylesOfARange)
{
    // The count before Add is the index the added style will get.
    const int protectedStyle = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add().Options.Include(dvpaoStyleProtect);
    const int newStyle = Sheet.ParaStyles().Count();
    Sheet.ParaStyles().Add();
    AddPara("a", 0, protectedStyle);
    AddText("b");
    AddPara("c", 0, 0);
    Edit->AddNL("d", 0, 0);
    // AddNL with paragraph style 0 started a new paragraph; this turns "d" into a new line of the
    // paragraph of "c".
    Data().GetItem(3)->SetBR(true);
    AddPara("e", 0, protectedStyle);
    Format();
    EXPECT_EQ(Data().GetParaEndItemNo(0), 1);
    EXPECT_EQ(Data().GetParaEndItemNo(2), 3); // a line break continues the paragraph
    EXPECT_EQ(Data().GetParaEndItemNo(4), 4);

    // Starts as true so that the false expected below proves the call writes it.
    bool fullReformat = true;
    // The protected paragraphs keep their style: their first items do not continue a paragraph of
    // the new style.
    EXPECT_TRUE(Data().SetParaNoOfRange(0, 4, newStyle, fullReformat));
    EXPECT_FALSE(fullReformat);
    const int expected[] = {protectedStyle, protectedStyle, newStyle, newStyle, protectedStyle};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Data().GetItemPara(i), expected[i]) << i;
    // Items 2 and 3 already have the new style, so nothing changes and the answer is false.
    EXPECT_FALSE(Data().SetParaNoOfRange(2, 3, newStyle, fullReformat));
    // An item of a protected style that continues a paragraph already of the new style follows it.
    Data().GetItem(0)->ParaNo = newStyle;
    // Item 1 continues item 0, which has just been given the new style by hand, so protection does
    // not hold it back.
    EXPECT_TRUE(Data().SetParaNoOfRange(1, 1, newStyle, fullReformat));
    EXPECT_EQ(Data().GetItemPara(1), newStyle);
}

TEST_F(EditTest, AParagraphWiderThanTheDocumentNeedsAFullReformat)
{
    const int indented = Sheet.ParaStyles().Count();
    // An indent of 300 pixels is more than the 200 pixel wide editor, so the restyled paragraph
    // outgrows the document.
    Sheet.ParaStyles().Add().LeftIndent = 300;
    AddPara("abc");
    AddPara("def");
    Format();
    bool fullReformat = false;
    EXPECT_TRUE(Data().SetParaNoOfRange(1, 1, indented, fullReformat));
    EXPECT_TRUE(fullReformat);
    // The old width comes first, then the new one. A full reformat is due when a paragraph grows
    // past the document width or when one that reached it shrinks; a change below that width, or
    // no change at all, needs none.
    EXPECT_TRUE(Data().NeedsFullReformat(10, Data().DocumentWidth() + 1));
    EXPECT_TRUE(Data().NeedsFullReformat(Data().DocumentWidth(), 10));
    EXPECT_FALSE(Data().NeedsFullReformat(10, 20));
    EXPECT_FALSE(Data().NeedsFullReformat(Data().DocumentWidth() + 5, Data().DocumentWidth() + 5));
}

namespace {

// An item with an inner editor of its own: closing its undo group asks the document again.
class TFinalizingItem : public TDVTextItemInfo
{
public:
    using TDVTextItemInfo::TDVTextItemInfo;
    // Counts before calling back, so a nested call would show as a second one. Without a guard in
    // the document the two methods would call each other without end.
    void FinalizeUndoGroup() override
    {
        ++Calls;
        static_cast<TDVEditDVData*>(DVData)->FinalizeUndoGroup();
    }
    // Not owned; must point to a TDVEditDVData before the group is finalized, since the cast above
    // is unchecked.
    TCustomDVData* DVData = nullptr;
    int Calls = 0;
};

} // namespace

TEST_F(EditTest, FinalizingTheUndoGroupDoesNotReenter)
{
    auto item = std::make_unique<TFinalizingItem>(&Data());
    // Kept because the item is moved into the document below, while the test still needs its
    // counter.
    TFinalizingItem* finalizing = item.get();
    finalizing->DVData = &Data();
    finalizing->ItemOptions.Include(dvioUnicode);
    Edit->AddItem("x", std::move(item));
    Format();
    Data().SetPartialSelectedItem(finalizing);
    // With true, the open group is finalized first, which reaches the partially selected item
    // once; with false, further down, the item is not asked and the count stays at 1.
    Data().BeginUndoSequence(dvutDelete, true);
    EXPECT_EQ(finalizing->Calls, 1);
    EXPECT_FALSE(Data().State.Contains(dvstFinalizingUndo));
    Data().BeginUndoSequence(dvutDelete, false);
    EXPECT_EQ(finalizing->Calls, 1);
    Data().SetPartialSelectedItem(nullptr);
}
