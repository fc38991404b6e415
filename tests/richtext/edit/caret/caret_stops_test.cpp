// Caret stops of a line: between characters only, never inside a character sequence or on a list marker; formatting keeps the caret.
#include "caret_fixture.h"

#include "richtext/model/items/custom_item_info.h"

#include <QStringList>

namespace {

// Qt's message handler is a plain function pointer and can't capture a local, so the messages are
// gathered here. The list outlives a test, so a test that reads it clears it first.
QStringList Warnings;

// While installed it replaces the earlier handler: warnings are kept for the test, and messages of
// other types are dropped.
void CollectWarning(QtMsgType Type, const QMessageLogContext&, const QString& Message)
{
    if (Type == QtWarningMsg)
        Warnings << Message;
}

} // namespace

TEST_F(CaretTest, StopsStandBetweenWholeCharactersOnly)
{
    struct TCase
    {
        const char* Name;
        QString Text;
        int Style; // -1: the 8-bit style
        // Offsets count UTF-16 units from 1, so "abc" has positions 1 to 4. This is the position
        // asked for; the bracketed stop in Expected may be a later one.
        int CaretOffs;
        std::string Expected;
    };
    // Text starts at x 5 and each whole character is 10 pixels wide here. "a", the pair and "b"
    // are four units but three boxes, so offset 5, the end, stands at 5 + 3 * 10 = 35.
    const TCase cases[] = {
        {"three letters", QStringLiteral("abc"), 0, 3, "1@5 2@15 [3@25] 4@35"},
        {"8-bit letters", QStringLiteral("abc"), -1, 1, "[1@5] 2@15 3@25 4@35"},
        // A surrogate pair is one character: no stop between its halves, and a caret put there
        // goes behind the pair.
        {"surrogate pair", QStringLiteral("a\U0001F600b"), 0, 3, "1@5 2@15 [4@25] 5@35"},
        // A letter with a combining accent is one character too.
        {"combining mark", QStringLiteral("e\u0301b"), 0, 2, "1@5 [3@15] 4@25"},
        {"mark at the end", QStringLiteral("be\u0301"), 0, 3, "1@5 2@15 [4@25]"},
        {"end", QStringLiteral("abc"), 0, 4, "1@5 2@15 3@25 [4@35]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->Clear();
        AddPara(c.Text, c.Style < 0 ? AnsiStyle : c.Style);
        Format();
        PlaceCaret(0, c.CaretOffs);
        EXPECT_EQ(Stops(), c.Expected);
    }
}

TEST_F(CaretTest, TheSecondItemOfALineStartsAtTheFirstOnesEndAndTakesItsStyle)
{
    Sheet.TextStyles()[1].Size = 8;
    AddPara(QStringLiteral("ab"), 0);
    AddText(QStringLiteral("cd"), 1);
    Format();
    // Style 1 is made current first, so finding 0 after the placement proves that the caret
    // changed it.
    Edit->SetCurTextStyleNo(1);
    // Offset 1 of item 1 is the same place as offset 3 of item 0. The line keeps one stop for
    // both, and it belongs to the earlier item, whose style becomes current.
    PlaceCaret(1, 1);
    // Draw item 1's start is draw item 0's end stop (style 1 is bold: 12-pixel boxes).
    EXPECT_EQ(Stops(), "1@5 2@15 [3@25] 2@37 3@49");
    EXPECT_EQ(Data().CaretDrawItemNo, 0);
    EXPECT_EQ(Edit->CurTextStyleNo(), 0);
    PlaceCaret(1, 2);
    EXPECT_EQ(Edit->CurTextStyleNo(), 1);
    EXPECT_EQ(Data().GetCurItemNo(), 1);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 2);
}

TEST_F(CaretTest, AStyleThatDoesNotSwitchKeepsThePreviousOne)
{
    Sheet.TextStyles()[2].Protection.Include(dvprDoNotAutoSwitch);
    AddPara(QStringLiteral("ab"), 1);
    AddText(QStringLiteral("cd"), 2);
    Format();
    // The caret first takes style 1 from its own item; moving into the protected style 2 must then
    // leave 1 in force.
    PlaceCaret(0, 2);
    EXPECT_EQ(Edit->CurTextStyleNo(), 1);
    PlaceCaret(1, 2);
    EXPECT_EQ(Edit->CurTextStyleNo(), 1);
}

TEST_F(CaretTest, TheCaretNeverRestsOnAListMarker)
{
    const int list = AddDecimalList();
    AddPara(QStringLiteral("one"));
    AddPara(QStringLiteral("two"));
    // The marker becomes an item of its own at index 1 and pushes "two" to index 2.
    Data().SetListMarkerInfo(1, list, 0, 1, 0, false);
    Format();
    ASSERT_EQ(Data().GetItem(1)->StyleNo, dvsListMarker);
    // Put on the marker, the caret goes to the text after it.
    Data().CaretDrawItemNo = Data().GetItem(1)->DrawItemNo;
    // Aims at the marker's draw item directly; -2 is what PlaceCaret passes for draw offset 0.
    Data().OnChangeCaretLine(-2);
    Data().ChangeCaret(false, false, false, false);
    EXPECT_EQ(Data().GetCurItemNo(), 2);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 1);
    for (int i = 0; i < Data().CharEnds.Count(); ++i)
        EXPECT_NE(Data().GetItem(Data().DrawItems()[Data().CharEnds[i]->DrawItemNo]->ItemNo)->StyleNo, dvsListMarker);
    // The text starts at 35: the 5-pixel margin plus the level's left indent of 30.
    EXPECT_EQ(Stops(), "[1@35] 2@45 3@55 4@65");
    // Skipping backwards from a marker goes to the end of the paragraph before it.
    int itemNo = 1, offs = 0;
    Data().SkipItemMarker(itemNo, offs, false);
    EXPECT_EQ(itemNo, 0);
    EXPECT_EQ(offs, 4);
}

TEST_F(CaretTest, TheCaretIsTwoPixelsTallerThanItsLineUpTo1000)
{
    // Without the focus the caret's height stays 0, so the sizes below need it.
    Focus();
    AddPara(QStringLiteral("ab"));
    AddPicture(40, 1200, 0);
    Format();
    PlaceCaret(0, 2);
    EXPECT_EQ(Data().CaretHeight, 12);
    EXPECT_EQ(Data().CaretRect(), QRect(15, 3, 1, 12));
    PlaceCaret(1, 1);
    // The 1200-pixel picture would give a caret of more than 1200; the limit cuts it to 1000.
    EXPECT_EQ(Data().CaretHeight, 1000);
    EXPECT_EQ(Data().CaretRect().height(), 1000);
}

TEST_F(CaretTest, AnInvalidStopPutsTheCaretAtTheStartAndGoesOn)
{
    AddPara(QStringLiteral("abc"));
    AddPara(QStringLiteral("def"));
    Format();
    PlaceCaret(1, 3);
    int moves = 0;
    Edit->OnCaretMove = [&] { ++moves; };
    // "def" has only four stops, so index 99 matches none. It is written straight into the field
    // because PlaceCaret would choose a real stop.
    Data().CaretOffs = 99;
    Warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    EXPECT_NO_THROW(Data().ChangeCaret(false, false, false, false));
    qInstallMessageHandler(previous);
    ASSERT_EQ(Warnings.size(), 1);
    EXPECT_TRUE(Warnings[0].startsWith(QStringLiteral("Invalid caret position")));
    EXPECT_EQ(Data().GetCurItemNo(), 0);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 1);
    EXPECT_EQ(Data().CaretOffs, 0);
    // The handler was set after PlaceCaret, so the one move counted is the fallback to the
    // document's start.
    EXPECT_EQ(moves, 1);
}

TEST_F(CaretTest, FormattingKeepsTheCaretOnResizeAndStartsOverOnAFullPass)
{
    AddPara(QStringLiteral("aaaa bbbb cccc dddd eeee"));
    AddPara(QStringLiteral("ffff"));
    Format();
    // Offset 13 is in the middle of "cccc", which wraps below the first line once the editor is 90
    // pixels wide.
    PlaceCaret(0, 13);
    Edit->resize(90, 100);
    QApplication::processEvents();
    EXPECT_EQ(Data().GetCurItemNo(), 0);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 13);
    EXPECT_GT(Data().CaretDrawItemNo, 0);
    Format();
    EXPECT_EQ(Data().GetCurItemNo(), 0);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 1);
}

TEST_F(CaretTest, AnEmptyEditorGetsOneEmptyParagraphWithTheCaret)
{
    // The paragraph that PrepareForEdit adds takes the current text style, hence "s1" in the dump.
    Edit->SetCurTextStyleNo(1);
    Data().PrepareForEdit();
    ASSERT_EQ(Data().ItemCount(), 1);
    EXPECT_EQ(Dump(), "s1 p0 U \"\"");
    EXPECT_EQ(Data().CaretDrawItemNo, 0);
    EXPECT_EQ(Stops(), "[1@5]");
}

TEST_F(CaretTest, LineAndParagraphEdges)
{
    AddPara(QStringLiteral("ab"));
    AddText(QStringLiteral("cd"), 1);
    AddPara(QStringLiteral("ef"));
    Format();
    PlaceCaret(0, 1);
    EXPECT_TRUE(Data().IsCaretAtTheBeginningOfPara(false));
    EXPECT_TRUE(Data().IsCaretAtTheBeginningOfLine());
    EXPECT_FALSE(Data().IsCaretAtTheLastLine());
    // Both items form one paragraph on one line, so its end is the end of item 1, not of item 0.
    PlaceCaret(1, 3);
    EXPECT_TRUE(Data().IsCaretAtTheEndOfPara(false));
    EXPECT_TRUE(Data().IsCaretAtTheEndOfLine());
    PlaceCaret(2, 2);
    EXPECT_FALSE(Data().IsCaretAtTheBeginningOfPara(false));
    EXPECT_FALSE(Data().IsCaretAtTheEndOfPara(false));
    EXPECT_TRUE(Data().IsCaretAtTheLastLine());
    EXPECT_EQ(Data().GetIMEWinCoord(), QPoint(15, 14));
}

TEST_F(CaretTest, AnEditThatEmptiesTheDocumentIsUndoneExactly)
{
    AddPara(QStringLiteral("one"));
    AddPara(QStringLiteral("two"));
    Format();
    const QByteArray before = DVF();
    bool fullReformat = false;
    // The sequence groups the deletion of both items, so the single Undo below brings back the two
    // together.
    Data().BeginUndoSequence(dvutDelete, true);
    Data().Do_DeleteItems(0, 1, fullReformat);
    Data().EndUndoSequence();
    // No unrecorded empty paragraph takes the deleted ones' place...
    Format();
    EXPECT_EQ(Data().ItemCount(), 0);
    EXPECT_EQ(Data().CaretDrawItemNo, -1);
    // ...so undoing gives the document back to the byte.
    Edit->Undo();
    Format();
    EXPECT_EQ(DVF(), before);
}
