// Text styles applied to a selection: items cut at the selection's edges and joined again, 8-bit styles, protection, the direction of the selection, and the style of typing.
#include "tests/richtext/edit/styles/style_test_support.h"

#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/numbering/label_item.h"

namespace {

const std::string Abcdef = "s0 p0 U \"abcdef\"";

} // namespace

TEST_F(StyleTest, MiddleOfAWordSplitsInThreeAndComesBack)
{
    const QByteArray before = Build([&] { AddPara("abcdef"); });
    Data().SetSelectionBounds(0, 3, 0, 5);
    Data().ApplyStyleConversion_(1, dvscTextStyle, false);
    EXPECT_EQ(Dump(), "s0 p0 U \"ab\"\ns1 p0 SU \"cd\"\ns0 p0 SU \"ef\"");
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{1, 1, 1, 3}));
    EXPECT_EQ(Edit->UndoAction(), dvutStyleNo);
    const QByteArray converted = DVF();

    Edit->Undo();
    EXPECT_EQ(Dump(), Abcdef);
    EXPECT_EQ(DVF(), before);
    Edit->Redo();
    EXPECT_EQ(DVF(), converted);

    // Style 0 again on the middle part: the three parts join into one item.
    Data().SetSelectionBounds(1, 1, 1, 3);
    Data().ApplyStyleConversion_(0, dvscTextStyle, false);
    EXPECT_EQ(Dump(), Abcdef);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{0, 3, 0, 5}));
}

// The text after a cut moves into the new item and is kept by the cut's undo record without a copy
// of its own: editing the new item afterwards must leave the record's text as it was.
TEST_F(StyleTest, TextMovedByACutComesBackAsItWasAfterTheNewItemIsEdited)
{
    const QByteArray before = Build([&] { AddPara("abcdef"); });
    Data().SetSelectionBounds(0, 1, 0, 3);
    Data().ApplyStyleConversion_(1, dvscTextStyle, false);
    const QByteArray converted = DVF();
    Data().SetSelectionBounds(1, 2, 1, 4);
    Data().DeleteSelection();
    EXPECT_EQ(Dump(), "s1 p0 U \"ab\"\ns0 p0 SU \"cf\"");
    const QByteArray edited = DVF();

    Edit->Undo();
    EXPECT_EQ(DVF(), converted);
    Edit->Undo();
    EXPECT_EQ(Dump(), Abcdef);
    EXPECT_EQ(DVF(), before);
    Edit->Redo();
    Edit->Redo();
    EXPECT_EQ(DVF(), edited);
}

TEST_F(StyleTest, EdgesOfTheSelectionCutTextItems)
{
    struct TCase
    {
        const char* Name;
        std::array<int, 4> Selection;
        std::string Items;
        std::array<int, 4> After;
    };
    const TCase cases[] = {
        {"head of the first item", {0, 1, 0, 3}, "s1 p0 U \"ab\"\ns0 p0 SU \"cdef\"\ns2 p0 SU \"gh\"", {0, 1, 0, 3}},
        // The end at the start of "gh" stays there.
        {"tail of the first item", {0, 5, 1, 1}, "s0 p0 U \"abcd\"\ns1 p0 SU \"ef\"\ns2 p0 SU \"gh\"", {1, 1, 2, 1}},
        {"across both items", {0, 5, 1, 2}, "s0 p0 U \"abcd\"\ns1 p0 SU \"efg\"\ns2 p0 SU \"h\"", {1, 1, 1, 4}},
        {"both whole", {0, 1, 1, 3}, "s1 p0 U \"abcdefgh\"", {0, 1, 0, 9}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        const QByteArray before = Build([&] {
            AddPara("abcdef");
            AddText("gh", 2);
        });
        Data().SetSelectionBounds(c.Selection[0], c.Selection[1], c.Selection[2], c.Selection[3]);
        Data().ApplyStyleConversion_(1, dvscTextStyle, false);
        EXPECT_EQ(Dump(), c.Items);
        EXPECT_EQ(SelectionItems(), c.After);
        Edit->Undo();
        EXPECT_EQ(DVF(), before);
    }
}

TEST_F(StyleTest, UnicodeTextInAnAnsiStyleBecomesQuestionMarksAndUndoRestoresIt)
{
    // Western European (code page 1252), which has no Cyrillic letters.
    Sheet.TextStyles()[AnsiStyle].Charset = 0;
    const QByteArray before = Build([&] { AddPara(QString::fromUtf8("aжb")); });
    Data().SetSelectionBounds(0, 1, 0, 4);
    Data().ApplyStyleConversion_(AnsiStyle, dvscTextStyle, false);
    EXPECT_EQ(Data().GetItemTextR(0), QByteArray("a?b"));
    EXPECT_FALSE(Data().GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(Data().GetItem(0)->StyleNo, AnsiStyle);

    Edit->Undo();
    EXPECT_EQ(Data().GetItemTextW(0), QString::fromUtf8("aжb"));
    EXPECT_TRUE(Data().GetItem(0)->ItemOptions.Contains(dvioUnicode));
    EXPECT_EQ(DVF(), before);

    // And back from 8 bits: the characters come through the old style's code page.
    Edit->Redo();
    Data().SetSelectionBounds(0, 1, 0, 4);
    Data().ApplyStyleConversion_(0, dvscTextStyle, false);
    EXPECT_EQ(Data().GetItemTextW(0), QStringLiteral("a?b"));
    EXPECT_TRUE(Data().GetItem(0)->ItemOptions.Contains(dvioUnicode));
}

TEST_F(StyleTest, AStyleThatForbidsSplittingIsConvertedWhole)
{
    const int protectedStyle = 3;
    Sheet.TextStyles()[protectedStyle].Protection.Include(dvprStyleSplitProtect);
    Build([&] {
        AddPara("abc");
        AddText("def", protectedStyle);
    });
    // The selection ends inside the protected item: all of it changes, and the equal neighbours join.
    Data().SetSelectionBounds(0, 2, 1, 2);
    Data().ApplyStyleConversion_(1, dvscTextStyle, false);
    EXPECT_EQ(Dump(), "s0 p0 U \"a\"\ns1 p0 SU \"bcdef\"");
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{1, 1, 1, 4}));
}

TEST_F(StyleTest, ABackwardSelectionStaysBackward)
{
    Build([&] { AddPara("abcdef"); });
    Data().SetSelectionBounds(0, 5, 0, 3);
    Data().ApplyStyleConversion_(1, dvscTextStyle, false);
    EXPECT_EQ(SelectionItems(), (std::array<int, 4>{1, 3, 1, 1}));
    // The caret stands at the selection's end, "c": the start of the converted item or the end of the one before.
    const std::pair<int, int> caret{Data().GetCurItemNo(), Data().GetOffsetInCurItem()};
    EXPECT_TRUE(caret == std::make_pair(1, 1) || caret == std::make_pair(0, 3)) << caret.first << " " << caret.second;
}

TEST_F(StyleTest, WithoutASelectionOnlyTheStyleOfTypingChanges)
{
    const QByteArray before = Build([&] {
        AddPara("abc");
        AddPara("");
    });
    Data().SetSelectionBounds(0, 2, 0, 2);
    Data().ApplyStyleConversion_(1, dvscTextStyle, false);
    EXPECT_EQ(Data().FCurTextStyleNo, 1);
    EXPECT_EQ(DVF(), before);
    EXPECT_EQ(Edit->UndoAction(), dvutNone);

    // In an empty paragraph its empty item takes the style, in a group of its own.
    Data().SetSelectionBounds(1, 1, 1, 1);
    Data().CaretDrawItemNo = Data().Selection().EndNo;
    Data().ApplyStyleConversion_(2, dvscTextStyle, false);
    EXPECT_EQ(Dump(), "s0 p0 U \"abc\"\ns2 p0 U \"\"");
    EXPECT_EQ(Data().FCurTextStyleNo, 2);
    EXPECT_EQ(Edit->UndoAction(), dvutStyleNo);
    Edit->Undo();
    EXPECT_EQ(DVF(), before);
}

TEST_F(StyleTest, WholeParagraphsTakeTheStyleFromEdgeToEdge)
{
    Build([&] {
        AddPara("abc");
        AddText("def", 2);
        AddPara("ghi");
    });
    Data().SetSelectionBounds(0, 2, 0, 2);
    Data().ApplyStyleConversion_(1, dvscTextStyle, true);
    EXPECT_EQ(Dump(), "s1 p0 U \"abcdef\"\ns0 p0 U \"ghi\"");
}

TEST_F(StyleTest, ALabelsTextStyleIsConvertedWithTheTextAroundIt)
{
    const QByteArray before = Build([&] {
        AddPara("ab");
        auto label = std::make_unique<TDVLabelItemInfo>(&Data(), 0, QStringLiteral("L"));
        label->SetSameAsPrev(true);
        Edit->AddItem(QString(), std::move(label));
        AddText("cd");
    });
    Data().SetSelectionBounds(0, 1, 2, 3);
    Data().ApplyStyleConversion_(2, dvscTextStyle, false);
    auto* label = dynamic_cast<TDVLabelItemInfo*>(Data().GetItem(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->TextStyleNo, 2);
    EXPECT_EQ(Dump().substr(0, 12), "s2 p0 U \"ab\"");
    Edit->Undo();
    EXPECT_EQ(label->TextStyleNo, 0);
    EXPECT_EQ(DVF(), before);
}
