// Selecting with the mouse by characters, words, lines and paragraphs; a press inside the selection; hyperlink hover and clicks; double clicks; positions an edit removed.
#include "selection_fixture.h"

#include "platform/cursors.h"

namespace {

class MouseSelection : public SelectionTest
{
protected:
    MouseSelection()
    {
        D.AreaWidth = 400;
        // The margin test replaces this value with a real cursor before it expects a press in the
        // margin to select lines.
        Sheet.LineSelectCursor = -1;
    }
};

} // namespace

TEST_F(MouseSelection, ShiftClickExtendsFromTheAnchorAndAPlainClickCollapses)
{
    Sheet.SelectionMode = dvsmChar;
    D.AddNL(QStringLiteral("hello world foo"), 0, 0);
    Lay(D);
    Drag(X(3), Y(1), X(6), Y(1));
    EXPECT_EQ(Sel(), "0:3-0:6");
    Press(X(10), Y(1), {ssShift});
    Release(X(10), Y(1), {ssShift});
    EXPECT_EQ(Sel(), "0:3-0:10");
    // The anchor stays where the first press was, also when the end moves before it.
    Press(X(1), Y(1), {ssShift});
    Release(X(1), Y(1), {ssShift});
    // The raw selection is read here because it keeps the direction: the anchor 3 stays the start
    // although the end, 1, lies before it. Sel() would print the ends in document order.
    EXPECT_EQ(D.Selection().StartOffs, 3);
    EXPECT_EQ(D.Selection().EndOffs, 1);
    Press(X(8), Y(1));
    Release(X(8), Y(1));
    EXPECT_FALSE(D.SelectionExists(false, false));
    EXPECT_EQ(D.Selection().StartOffs, 8);
    EXPECT_EQ(D.Selection().EndOffs, 8);
    EXPECT_GE(D.Selects, 4);
}

TEST_F(MouseSelection, WordModeRoundsToWholeWordsAndReturnsToTheAnchorInsideItsWord)
{
    Sheet.SelectionMode = dvsmWord;
    D.AddNL(QStringLiteral("hello world foo"), 0, 0);
    Lay(D);
    struct TStep
    {
        int Offs;
        int Start;
        int End;
    };
    // Forwards from inside "hello" (offsets 1..6): "world" is 7..12, "foo" 13..16.
    Press(X(3), Y(1));
    // The word rule depends on where the mouse is now, not on where it has been. At 4 it is still
    // in "hello" and the selection is by characters, 3 to 4. At 10 both ends round outwards to 1
    // and 12, at 14 the end grows to 16, and at 9 it shrinks back to 12. The last step returns to
    // 4, so the anchor must be 3 again, which means the pressed offset has to be kept apart from
    // the rounded one.
    for (const TStep& step : {TStep{4, 3, 4}, TStep{10, 1, 12}, TStep{14, 1, 16}, TStep{9, 1, 12}, TStep{4, 3, 4}}) {
        Move(X(step.Offs), Y(1));
        EXPECT_EQ(D.Selection().StartOffs, step.Start) << step.Offs;
        EXPECT_EQ(D.Selection().EndOffs, step.End) << step.Offs;
    }
    Release(X(4), Y(1));
    // The release has to drop both the drag's own data and the state flag, or later mouse moves
    // would still count as selecting.
    EXPECT_EQ(D.SelectingInfo(), nullptr);
    EXPECT_FALSE(D.State.Contains(dvstMakingSelection));
    // Backwards from inside "world" the anchor goes to the word's end and the end to a word start.
    Press(X(10), Y(1));
    Move(X(3), Y(1));
    // The anchor 10 moves forward to 12, the end of "world", and the mouse's 3 moves back to 1.
    // Rounding both the same way would cut one of the words.
    EXPECT_EQ(D.Selection().StartOffs, 12);
    EXPECT_EQ(D.Selection().EndOffs, 1);
    Release(X(3), Y(1));
    EXPECT_EQ(Sel(), "0:1-0:12");
}

TEST_F(MouseSelection, ParagraphModeSelectsWholeParagraphsOnceTheDragLeavesOne)
{
    Sheet.SelectionMode = dvsmParagraph;
    D.AddNL(QStringLiteral("first para"), 0, 0);
    D.AddNL(QStringLiteral("second"), 0, 0);
    D.AddNL(QStringLiteral("third"), 0, 0);
    Lay(D);
    Press(X(3), Y(1));
    Move(X(6), Y(1));
    // Both points are in the first paragraph, so the selection is still by characters. The next
    // move enters "second" and takes both paragraphs whole, up to offset 7 after its six letters;
    // moving back brings the pressed offset 3 again.
    EXPECT_EQ(Sel(), "0:3-0:6");
    Move(X(2), Y(2));
    EXPECT_EQ(Sel(), "0:1-1:7");
    Move(X(4), Y(1));
    EXPECT_EQ(Sel(), "0:3-0:4");
    Release(X(4), Y(1));
    // Upwards: the later end goes to its paragraph's end, the earlier to its start.
    Press(X(2), Y(3));
    Move(X(2), Y(2));
    // The anchor is in "third", so it goes to offset 6, after the five letters, and the moving end
    // goes to the start of "second".
    EXPECT_EQ(D.Selection().StartOffs, 6);
    EXPECT_EQ(D.Selection().EndNo, 1);
    EXPECT_EQ(D.Selection().EndOffs, 1);
}

TEST_F(MouseSelection, AMarginClickSelectsTheScreenLineAndADragAddsWholeLines)
{
    Sheet.LineSelectCursor = crDVFlipArrow;
    Sheet.SelectionMode = dvsmChar;
    // This width breaks the single item into three draw items: "aaaa bbbb", "cccc dddd" and
    // "eeee".
    D.AreaWidth = 110;
    D.AddNL(QStringLiteral("aaaa bbbb cccc dddd eeee"), 0, 0);
    Lay(D);
    ASSERT_EQ(D.DrawItems().Count(), 3);
    Press(2, Y(2));
    EXPECT_TRUE(D.State.Contains(dvstLineSelection));
    // Selection() counts draw items and offsets within them, while Sel() prints items and their
    // offsets. The second line is therefore draw item 1 from 1 to 10 here, and the same start is
    // 0:11 in Sel() below, because ten characters come before it.
    EXPECT_EQ(D.Selection().StartNo, 1);
    EXPECT_EQ(D.Selection().StartOffs, 1);
    EXPECT_EQ(D.Selection().EndNo, 1);
    EXPECT_EQ(D.Selection().EndOffs, 10);
    // The mouse is now over the text and not the margin, but the press decided the mode, so the
    // whole third line is added and not just its first letter.
    Move(X(2), Y(3));
    EXPECT_EQ(D.Selection().EndNo, 2);
    EXPECT_EQ(D.Selection().EndOffs, 5);
    Release(X(2), Y(3));
    EXPECT_EQ(Sel(), "0:11-0:25");
    EXPECT_FALSE(D.State.Contains(dvstLineSelection));
    // Shift, a press right of the margin and right-to-left text select by characters.
    Press(2, Y(1), {ssShift});
    EXPECT_FALSE(D.State.Contains(dvstLineSelection));
    Release(2, Y(1));
    // Hovering the margin shows the line cursor.
    D.MouseMove(2, Y(1), {});
    EXPECT_EQ(D.Cursor, crDVFlipArrow);
}

TEST_F(MouseSelection, APressInsideTheSelectionKeepsItUntilReleaseOrStartsADragAfterHalfTheDistance)
{
    Sheet.SelectionMode = dvsmChar;
    D.AddNL(QStringLiteral("hello world"), 0, 0);
    Lay(D);
    D.SetSelectionBounds(0, 1, 0, 6);
    Press(X(3), Y(1));
    EXPECT_TRUE(D.State.Contains(dvstStartingDragDrop));
    EXPECT_EQ(D.Click, QPoint(X(3), Y(1)));
    EXPECT_EQ(Sel(), "0:1-0:6");
    // Four pixels are still too few for a drag and five, tried below, are enough. Until then the
    // selection must not follow the mouse.
    Move(X(3) + 4, Y(1));
    EXPECT_EQ(D.DragRequests, 0);
    EXPECT_EQ(Sel(), "0:1-0:6");
    Release(X(4), Y(1));
    EXPECT_FALSE(D.State.Contains(dvstStartingDragDrop));
    // Since no drag began, the release does what the press put off: it collapses the selection, at
    // the point of release, 4, and not at the pressed 3.
    EXPECT_EQ(D.Selection().StartOffs, 4);
    EXPECT_EQ(D.Selection().EndOffs, 4);

    D.SetSelectionBounds(0, 1, 0, 6);
    Press(X(3), Y(1));
    Move(X(3) + 5, Y(1));
    EXPECT_EQ(D.DragRequests, 1);
    EXPECT_EQ(Sel(), "0:1-0:6");
    // No drag is carried out and no release follows here, so the flag is cleared by hand;
    // otherwise the checks below would find it still set.
    D.State.Exclude(dvstStartingDragDrop);

    // Without dragging, or with Shift, the press starts a selection as anywhere else.
    for (const bool shift : {false, true}) {
        // The first pass forbids dragging and presses without Shift; the second allows dragging
        // and holds Shift. Each thus has one reason of its own not to start a drag.
        D.DragAllowed = shift;
        D.SetSelectionBounds(0, 1, 0, 6);
        Press(X(3), Y(1), shift ? TShiftState{ssShift} : TShiftState{});
        EXPECT_FALSE(D.State.Contains(dvstStartingDragDrop));
        EXPECT_EQ(D.Selection().EndOffs, 3);
        Release(X(3), Y(1));
    }
}

TEST_F(MouseSelection, ALinkFiresOnlyWhenPressedAndReleasedOnItWithNothingSelected)
{
    Sheet.SelectionMode = dvsmChar;
    // The count before Add() is the index the new style gets.
    const int link = Sheet.TextStyles().Count();
    Sheet.TextStyles().Add().Jump = true;
    Sheet.TextStyles()[link].Size = 8;
    Sheet.TextStyles()[link].JumpCursor = crHandPoint;
    D.Flags.Include(dvflUseJumps);
    // Ids are counted from this number, so the only hyperlink, at index 0, is reported as 100.
    D.FFirstJumpNo = 100;
    D.AddNL(QStringLiteral("see "), 0, 0);
    D.AddNL(QStringLiteral("link"), link, -1);
    D.AddNL(QStringLiteral(" end"), 0, -1);
    Lay(D);
    ASSERT_EQ(D.Jumps().size(), 1u);
    // The line reads "see link end" with the link at offsets 5 to 9, so 6 is on it and 11 is in
    // the text after it.
    const int on = X(6), off = X(11);
    struct TCase
    {
        int Down;
        int Up;
        bool Drag;
        bool Fires;
    };
    // The last case begins and ends on the link but selects text on the way, and that alone must
    // keep it from firing.
    for (const TCase& c : {TCase{on, on, false, true}, TCase{on, off, false, false}, TCase{off, on, false, false},
             TCase{X(5), X(8), true, false}}) {
        D.Fired.clear();
        Press(c.Down, Y(1));
        if (c.Drag)
            Move(c.Up, Y(1));
        Release(c.Up, Y(1));
        EXPECT_EQ(D.Fired, c.Fires ? std::vector<int>{100} : std::vector<int>{}) << c.Down << " " << c.Up;
        // A selection left by one case would turn the next press into a press inside the
        // selection.
        D.Deselect(nullptr, false);
    }
    // Hovering raises the hyperlink's id once and shows its cursor; leaving raises -1.
    D.MouseMove(off, Y(1), {});
    // The mouse is first moved off the link and the list emptied, so the ids counted below begin
    // with entering it.
    D.MouseMoveIds.clear();
    D.MouseMove(on, Y(1), {});
    D.MouseMove(on + 1, Y(1), {});
    EXPECT_EQ(D.Cursor, crHandPoint);
    D.MouseMove(off, Y(1), {});
    EXPECT_EQ(D.MouseMoveIds, (std::vector<int>{100, -1}));
    D.MouseMove(on, Y(1), {});
    D.MouseLeave();
    EXPECT_EQ(D.MouseMoveIds, (std::vector<int>{100, -1, 100, -1}));
}

TEST_F(MouseSelection, ADoubleClickSelectsTheWordAndTheNextPressStartsNoSelection)
{
    D.Options.Include(dvoDblClickSelectsWord);
    D.AddNL(QStringLiteral("one two three"), 0, 0);
    Lay(D);
    // The words are at 1 to 4, 5 to 8 and 9 to 14, so a point just right of offset 6 is inside
    // "two".
    D.DblClickAt(QPoint(X(6) + 2, Y(1)));
    EXPECT_EQ(Sel(), "0:5-0:8");
    EXPECT_TRUE(D.State.Contains(dvstIgnoreNextMouseDown));
    // This press is swallowed, and without that it would replace the word just selected. The
    // release ends the exception, so it holds for one click only.
    Press(X(2), Y(1));
    EXPECT_EQ(Sel(), "0:5-0:8");
    Release(X(2), Y(1));
    EXPECT_FALSE(D.State.Contains(dvstIgnoreNextMouseDown));
    // On a space between words nothing is selected.
    D.Deselect(nullptr, false);
    D.DblClickAt(QPoint(X(4) + 2, Y(1)));
    EXPECT_EQ(Sel(), "none");
}

TEST_F(MouseSelection, ClicksOnLinesAnEditShortenedFindNoPosition)
{
    D.AddNL(QStringLiteral("hello world"), 0, 0);
    Lay(D);
    // The text changes without a new layout, so the draw item still describes eleven characters
    // while the item has two. Offset 8 no longer exists, and the mouse code has to find nothing
    // rather than use it. Laying out again makes the draw item valid.
    D.SetItemText(0, QStringLiteral("hi"));
    Press(X(8), Y(1));
    Move(X(9), Y(1));
    Release(X(9), Y(1));
    EXPECT_EQ(Sel(), "none");
    EXPECT_FALSE(D.DrawItemExists(0));
    int no = 0, offs = 0;
    D.FindDrawItemAtPos(X(8), Y(1), no, offs, false);
    EXPECT_EQ(no, -1);
    Lay(D);
    EXPECT_TRUE(D.DrawItemExists(0));
}

TEST_F(MouseSelection, ARightClickCollapsesTheSelectionOnlyOutsideIt)
{
    D.Options.Include(dvoRClickDeselects);
    D.AddNL(QStringLiteral("hello world"), 0, 0);
    Lay(D);
    struct TCase
    {
        int Offs;
        int Start;
        int End;
    };
    // Offset 3 is inside the selection 1 to 6, which stays; offset 9 is outside, so both ends move
    // there.
    for (const TCase& c : {TCase{3, 1, 6}, TCase{9, 9, 9}}) {
        D.SetSelectionBounds(0, 1, 0, 6);
        D.MouseDown(Qt::RightButton, {ssRight}, X(c.Offs), Y(1));
        D.MouseUp(Qt::RightButton, {}, X(c.Offs), Y(1));
        EXPECT_EQ(D.Selection().StartOffs, c.Start) << c.Offs;
        EXPECT_EQ(D.Selection().EndOffs, c.End) << c.Offs;
    }
    // Without the option a right click leaves the selection alone.
    D.Options.Exclude(dvoRClickDeselects);
    D.SetSelectionBounds(0, 1, 0, 6);
    D.MouseDown(Qt::RightButton, {ssRight}, X(9), Y(1));
    D.MouseUp(Qt::RightButton, {}, X(9), Y(1));
    EXPECT_EQ(Sel(), "0:1-0:6");
}

TEST_F(MouseSelection, WithSingleClickAPressRaisesTheDoubleClickEventAndARealDoubleClickNothingMore)
{
    D.Options.Include(dvoSingleClick);
    D.Options.Exclude(dvoDblClickSelectsWord);
    D.DblClickAssigned = true;
    D.AddNL(QStringLiteral("one two"), 0, 0);
    Lay(D);
    Press(X(6), Y(1));
    Release(X(6), Y(1));
    EXPECT_EQ(D.DblClickWords, std::vector<QString>{QStringLiteral("two")});
    D.DblClickAt(QPoint(X(6), Y(1)));
    // The press and release have already reported "two", so the double click must not report it
    // again.
    EXPECT_EQ(D.DblClickWords.size(), 1u);
    // Without single clicks a double click raises the event and selects nothing.
    D.Options.Exclude(dvoSingleClick);
    D.DblClickAt(QPoint(X(2), Y(1)));
    EXPECT_EQ(D.DblClickWords, (std::vector<QString>{QStringLiteral("two"), QStringLiteral("one")}));
    EXPECT_FALSE(D.SelectionExists(false, false));
}

TEST_F(MouseSelection, TheXorDrawingFollowsTheMouseAndIsErasedBeforeEachMove)
{
    D.AddNL(QStringLiteral("text"), 0, 0);
    Lay(D);
    std::vector<QPoint> drawn;
    // Only the address of this variable matters: it tells whose drawing is assigned.
    const int owner = 0;
    // The drawing writes to a local vector by reference, and D outlives the test body, so it has
    // to be unassigned before the test ends.
    D.AssignXorDrawing(&owner, [&](TCustomDVFormattedData*, TShiftState, int AX, int AY) { drawn.push_back({AX, AY}); });
    EXPECT_TRUE(D.UsingThisXorDrawing(&owner));
    D.MouseMove(20, 8, {});
    D.MouseMove(30, 9, {});
    // Drawn at the first point, erased there, drawn at the second.
    EXPECT_EQ(drawn, (std::vector<QPoint>{{20, 8}, {20, 8}, {30, 9}}));
    // Unassigning erases the last drawing by drawing once more at the same point, which makes the
    // fourth call.
    D.UnAssignXorDrawing(&owner);
    EXPECT_EQ(drawn.back(), QPoint(30, 9));
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_FALSE(D.UsingThisXorDrawing(&owner));
    EXPECT_FALSE(D.ClearXorDrawing());
}

TEST_F(MouseSelection, AWordDragWithARealFontPaintsWholeWordsSelected)
{
    D.SetBackend(nullptr);
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
        Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
        Sheet.TextStyles()[i].Size = 12;
        Sheet.TextStyles()[i].Color = clBlack;
    }
    // Without the focus the selection shows in the inactive colours.
    Sheet.SelColor = Sheet.InactiveSelColor = clNavy;
    Sheet.SelTextColor = Sheet.InactiveSelTextColor = clWhite;
    Sheet.SelectionMode = dvsmWord;
    D.AddNL(QString::fromUtf8("Испытуемый отвечал спокойно и без спешки"), 0, 0);
    D.AddNL(QString::fromUtf8("Второй абзац под первым"), 0, 0);
    Lay(D);
    // Index 1 is the second paragraph only while the first one fits on a single line of the area.
    const TDVDrawLineInfo* first = D.DrawItems()[0];
    const TDVDrawLineInfo* second = D.DrawItems()[1];
    // From inside "отвечал" to inside "абзац" on the next line.
    const int y1 = first->Top + first->Height / 2, y2 = second->Top + second->Height / 2;
    // Letters differ in width, so a share of the line's width only roughly gives a character: 14
    // of 40 falls in the second word, at 12 to 18, and 9 of 23 in "абзац". Word mode rounds to 12
    // and 13, so any point inside those words will do.
    Press(first->Left + first->Width * 14 / 40, y1);
    Move(second->Left + second->Width * 9 / 23, y2);
    Release(second->Left + second->Width * 9 / 23, y2);
    EXPECT_EQ(Sel(), "0:12-1:13");

    QImage image(D.AreaWidth, D.DocumentHeight(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    D.PaintTo(canvas, image.rect(), false, false, false, false, 0, 0);
    // Selected from the word's start: the pixel just left of "отвечал" is not selected, just right is.
    const QColor navy(0, 0, 128);
    // The search runs along the middle of the first line and stops at the first navy pixel. If
    // there is none, the value stays -1 and the lower bound below fails. Eleven of the forty
    // characters come before the selection, so it has to begin well before half the width.
    int selectedFrom = -1;
    for (int x = 0; x < image.width() && selectedFrom < 0; ++x)
        if (image.pixelColor(x, y1) == navy)
            selectedFrom = x;
    EXPECT_GT(selectedFrom, first->Left + 40);
    EXPECT_LT(selectedFrom, first->Left + first->Width / 2);
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    // The picture is written only when the variable names a folder. That folder must exist
    // already, or saving fails and the test with it.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(folder + QStringLiteral("/viewer_word_selection.png")));
    }
}
