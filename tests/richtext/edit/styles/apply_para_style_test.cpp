// Paragraph styles applied to the paragraphs of a selection: a fixed style, and a conversion that answers per paragraph, undone item by item.
#include "tests/richtext/edit/styles/style_test_support.h"

TEST_F(StyleTest, AFixedParagraphStyleGoesToEveryTouchedParagraph)
{
    const QByteArray before = Build([&] {
        AddPara("one");
        AddPara("two");
        AddText("more", 1);
        AddPara("three");
    });
    // Offsets count from 1, so this runs from inside "two" to inside "more", two items of one
    // paragraph.
    Data().SetSelectionBounds(1, 2, 2, 2);
    // ApplyParaStyle records into a group that is already open and opens none itself, so without
    // this line Undo would have nothing to reverse.
    Data().BeginUndoSequence(dvutPara, true);
    Data().ApplyParaStyle(1, dvscParaStyle);
    EXPECT_EQ(Dump(), "s0 p0 U \"one\"\ns0 p1 U \"two\"\ns1 p1 SU \"more\"\ns0 p0 U \"three\"");
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{1, 2, 2, 2}));
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(StyleTest, AConversionAnswersEachParagraphAndUndoRestoresEachOldStyle)
{
    Sheet.ParaStyles().Add();
    Sheet.ParaStyles().Add();
    const QByteArray before = Build([&] {
        AddPara("one", 0, 0);
        AddPara("two", 0, 1);
    });
    // Replaces the fixture's constant answer. Adding 1 turns style 0 into 1 and 1 into 2, so the
    // paragraphs end up different and undo has to restore a separate old number for each.
    Data().FCurStyleConversion = [](TCustomDocViewEdit*, int StyleNo, int, int UserData, bool AppliedToText,
                                     int& NewStyleNo, bool ToWholeParagraphs) {
        EXPECT_FALSE(AppliedToText);
        EXPECT_TRUE(ToWholeParagraphs);
        NewStyleNo = StyleNo + UserData;
    };
    Data().SetSelectionBounds(0, 1, 1, 4);
    Data().BeginUndoSequence(dvutPara, true);
    Data().ApplyParaStyle(1, dvscParaStyleConversion);
    EXPECT_EQ(Dump(), "s0 p1 U \"one\"\ns0 p2 U \"two\"");
    Edit->Undo();
    EXPECT_EQ(Dump(), "s0 p0 U \"one\"\ns0 p1 U \"two\"");
    EXPECT_EQ(DVF(), before);
}
