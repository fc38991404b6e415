// The painted caret: shown only with the focus, blinking on the caret timer, and the custom caret drawn by the application.
#include "caret_fixture.h"

#include "richtext/edit/caret/caret_display.h"

TEST_F(CaretTest, ThePaintedCaretBlinksWhileFocusedAndIsGoneAfterFocusOut)
{
    AddPara(QStringLiteral("abc"));
    Format();
    Focus();
    PlaceCaret(0, 2);
    const QImage plain = Painted(false);
    EXPECT_TRUE(CaretTimers.IsActive(DVCaretBlinkTimerId));
    EXPECT_EQ(CaretTimers.Interval(DVCaretBlinkTimerId), std::max(1, QApplication::cursorFlashTime() / 2));
    // A 1-pixel bar inverted over the line: 12 pixels from y 3 at x 15, over the first
    // character's box and the white after it.
    const QImage lit = Painted();
    EXPECT_EQ(Differing(plain, lit), 12);
    EXPECT_NE(lit.pixel(15, 3), plain.pixel(15, 3));
    EXPECT_NE(lit.pixel(15, 14), plain.pixel(15, 14));
    EXPECT_EQ(lit.pixel(15, 15), plain.pixel(15, 15));
    EXPECT_EQ(lit.pixel(16, 8), plain.pixel(16, 8));
    // One blink hides it, the next shows it again.
    CaretTimers.Trigger(DVCaretBlinkTimerId);
    EXPECT_EQ(Differing(plain, Painted()), 0);
    CaretTimers.Trigger(DVCaretBlinkTimerId);
    EXPECT_EQ(Differing(plain, Painted()), 12);

    FocusOut();
    EXPECT_EQ(Differing(plain, Painted()), 0);
    Data().DestroyCaret();
    EXPECT_EQ(Data().CaretHeight, 0);
    EXPECT_TRUE(Data().CaretRect().isNull());
    EXPECT_FALSE(CaretTimers.IsActive(DVCaretBlinkTimerId));
    // Placing the caret without the focus shows nothing.
    PlaceCaret(0, 3);
    EXPECT_EQ(Data().CaretHeight, 0);
    EXPECT_EQ(Differing(plain, Painted()), 0);
}

TEST_F(CaretTest, TheCaretFollowsScrolling)
{
    for (int i = 0; i < 20; ++i)
        AddPara(QStringLiteral("line %1").arg(i));
    Format();
    Focus();
    PlaceCaret(5, 1);
    const QRect before = Data().CaretRect();
    Data().ScrollTo(30, false);
    EXPECT_EQ(Data().CaretRect(), before.translated(0, -Data().GetVOffs()));
}

TEST_F(CaretTest, TheCustomCaretIsDrawnByTheApplicationOnItsTimer)
{
    AddPara(QStringLiteral("abc"));
    Format();
    Focus();
    QList<QRect> drawn;
    Edit->OnDrawCustomCaret = [&](TCustomDocViewEdit* Sender, TCanvas&, const QRect& Rect) {
        EXPECT_EQ(Sender, Edit.get());
        drawn << Rect;
    };
    Edit->OnMeasureCustomCaret = [](TCustomDocViewEdit*, QRect& Rect) { Rect.setWidth(3); };
    // Interval 0: the standard caret; the handler is never asked.
    PlaceCaret(0, 2);
    Painted();
    EXPECT_TRUE(drawn.isEmpty());
    EXPECT_FALSE(CaretTimers.IsActive(DVCustomCaretTimerId));

    Edit->SetCustomCaretInterval(250);
    EXPECT_TRUE(CaretTimers.IsActive(DVCustomCaretTimerId));
    EXPECT_EQ(CaretTimers.Interval(DVCustomCaretTimerId), 250);
    // The standard bar is gone; the custom caret appears with the timer.
    EXPECT_TRUE(Data().CaretRect().isNull());
    Painted();
    EXPECT_TRUE(drawn.isEmpty());
    CaretTimers.Trigger(DVCustomCaretTimerId);
    Painted();
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn[0], QRect(15, 3, 3, 12));

    // Without the focus nothing is drawn, and the saved place is repainted.
    FocusOut();
    drawn.clear();
    CaretTimers.Trigger(DVCustomCaretTimerId);
    Painted();
    EXPECT_TRUE(drawn.isEmpty());
    Edit->SetCustomCaretInterval(0);
    EXPECT_FALSE(CaretTimers.IsActive(DVCustomCaretTimerId));
}

TEST_F(CaretTest, TheEditorWindowShowsTheCaretOnlyWhileFocused)
{
    AddPara(QStringLiteral("abc"));
    Format();
    const auto grab = [&] { return Edit->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    FocusOut();
    const QImage plain = grab();
    Focus();
    PlaceCaret(0, 2);
    EXPECT_EQ(Differing(plain, grab()), 12);
    FocusOut();
    EXPECT_EQ(Data().CaretHeight, 0);
    EXPECT_EQ(Differing(plain, grab()), 0);
    // The focus back brings the caret back where it was.
    Focus();
    EXPECT_EQ(Data().CaretRect(), QRect(15, 3, 1, 12));
    EXPECT_EQ(Differing(plain, grab()), 12);
}
