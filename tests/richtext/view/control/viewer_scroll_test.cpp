/*
 * Checks how the viewer turns pixels into scroll units and how calls, the wheel and keys move its
 * position. A unit is the small step, 10 pixels unless a test sets another, and positions are held
 * between 0 and VScrollMax. Except for the last, the tests set the area size directly, so that the
 * range follows from a given number; the last formats real lines, because formatting is what
 * adjusts the step.
 */
#include "viewer_fixture.h"

#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Sends one wheel notch (down when Down) to the viewer; answers whether it was accepted.
bool WheelNotch(TCustomDocView& View, bool Down)
{
    const QPointF pos(10, 10);
    // Qt reports wheel turns in eighths of a degree, 120 for one usual notch, and a negative y
    // turns down.
    QWheelEvent event(pos, View.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, Down ? -120 : 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(View.viewport(), &event);
    return event.isAccepted();
}

} // namespace

TEST_F(ViewerTest, TheVerticalRangeCountsUnitsOfTheStepAndNeverGoesBelowZero)
{
    View->SetVSmallStep(20);
    // 400,000 px at 20 px a unit make 20,000 units, numbered 0 to 19,999.
    View->DVData()->SetDocumentAreaSize(150, 400000, true);
    EXPECT_EQ(View->AreaHeight(), 20000);
    EXPECT_EQ(View->VScrollRangeMax(), 19999);
    const int page = View->viewport()->height() / 20;
    EXPECT_EQ(View->VScrollPage(), page);
    // The bar stops one page short of the total, so that the last page fills the window: with a
    // 100-pixel viewport a page is 5 units and the maximum 19,995.
    EXPECT_EQ(View->verticalScrollBar()->maximum(), 20000 - page);
    EXPECT_EQ(View->VScrollMax(), 20000 - page);

    // A document shorter than the window has no range at all.
    View->DVData()->SetDocumentAreaSize(150, 30, true);
    EXPECT_EQ(View->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(View->VScrollMax(), 0);
    View->SetVScrollPos(5);
    EXPECT_EQ(View->VScrollPos(), 0);
}

TEST_F(ViewerTest, ScrollToDividesByTheStepAndPositionsAreClamped)
{
    View->DVData()->SetDocumentAreaSize(150, 10000, true);
    // ScrollTo takes pixels and drops the remainder, 95 / 10 = 9, while SetVScrollPos takes units.
    View->ScrollTo(95);
    EXPECT_EQ(View->VScrollPos(), 9);
    EXPECT_EQ(View->verticalScrollBar()->value(), 9);
    View->SetVScrollPos(-4);
    EXPECT_EQ(View->VScrollPos(), 0);
    View->SetVScrollPos(5000);
    EXPECT_EQ(View->VScrollPos(), View->VScrollMax());
    // With vertical scrolling off, the position is 0 whatever is asked for.
    View->SetNoVScroll(true);
    View->SetVScrollPos(12);
    EXPECT_EQ(View->VScrollPos(), 0);
}

TEST_F(ViewerTest, AWheelNotchScrollsTheRoundedShareOfItsLines)
{
    View->DVData()->SetDocumentAreaSize(150, 10000, true);
    struct TCase
    {
        int Lines;
        int WheelStep;
        bool Handled;
        int Units;
    };
    // The units are Lines x WheelStep / 3, rounded: 1 x 2 / 3 = 0.67 gives 1. Lines of -1 scrolls
    // a page, 10 units in a 100-pixel view. When either number is 0 nothing moves and the event is
    // not accepted.
    const TCase cases[] = {{3, 2, true, 2}, {1, 2, true, 1}, {3, 3, true, 3}, {0, 2, false, 0}, {3, 0, false, 0},
        {-1, 2, true, 10}};
    for (const TCase& c : cases) {
        TSystemMetrics metrics = TSystemMetrics::Fixed();
        metrics.WheelScrollLines = c.Lines;
        SetSystemMetrics(metrics);
        View->SetWheelStep(c.WheelStep);
        // Starting at 100 leaves room both ways, so neither end of the range can cut a notch
        // short.
        View->SetVScrollPos(100);
        EXPECT_EQ(WheelNotch(*View, true), c.Handled) << c.Lines << " " << c.WheelStep;
        EXPECT_EQ(View->VScrollPos(), 100 + c.Units) << c.Lines << " " << c.WheelStep;
        WheelNotch(*View, false);
        EXPECT_EQ(View->VScrollPos(), 100) << c.Lines << " " << c.WheelStep;
    }
}

TEST_F(ViewerTest, KeysScrollByLinePageAndToTheEnds)
{
    // The area is also wider than the view, or the Right key below would have nowhere to scroll.
    View->DVData()->SetDocumentAreaSize(1000, 10000, true);
    View->SetVScrollPos(50);
    struct TCase
    {
        int Key;
        int VPos;
    };
    const int page = View->viewport()->height() / 10;
    // The cases build on each other: each key starts from the position the one before it left, so
    // their order matters.
    const TCase cases[] = {{Qt::Key_Down, 51}, {Qt::Key_Up, 50}, {Qt::Key_PageDown, 50 + page}, {Qt::Key_PageUp, 50},
        {Qt::Key_End, View->VScrollMax()}, {Qt::Key_Home, 0}};
    for (const TCase& c : cases) {
        QKeyEvent key(QEvent::KeyPress, c.Key, Qt::NoModifier);
        QCoreApplication::sendEvent(View.get(), &key);
        EXPECT_EQ(View->VScrollPos(), c.VPos) << c.Key;
    }
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(View.get(), &right);
    EXPECT_EQ(View->HScrollPos(), 10);
    // Home left the position at 0, from where a working Down key would move it to 1.
    View->SetKeyboardScroll(false);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(View.get(), &down);
    EXPECT_EQ(View->VScrollPos(), 0);
}

TEST_F(ViewerTest, AControlFarDownKeepsItsTrueTopAndShowsAtTheClampedTop)
{
    View->DVData()->SetDocumentAreaSize(150, 100000, true);
    // The viewport is the parent and deletes the control along with itself.
    auto* control = new QWidget(View->viewport());
    DVSetControlTrueTop(*control, 30000);
    // The widget's own y stops at 10,000, so the true top has to be kept apart from it.
    EXPECT_EQ(control->y(), 10000);
    EXPECT_EQ(DVGetControlTrueTop(*control), 30000);
    // Scrolling 2,999 units (29,990 px) brings it to 10 px below the top.
    View->SetVScrollPos(2999);
    // The new place comes from the true top, 30,000 - 29,990 = 10; worked out from the clamped y
    // it would be -19,990.
    EXPECT_EQ(DVGetControlTrueTop(*control), 10);
    EXPECT_EQ(control->y(), 10);
    View->SetVScrollPos(0);
    EXPECT_EQ(control->y(), 10000);
    EXPECT_EQ(DVGetControlTrueTop(*control), 30000);
}

TEST_F(ViewerTest, TheStepGrowsToKeepTheRangeWithin32000UnitsAndReturnsToTen)
{
    // Height is the margins plus 10 px a line, for example 5 + 5 + 100 x 10 = 1,010; Step is the
    // expected step after formatting, whatever StartStep was.
    struct TCase
    {
        int TopMargin;
        int BottomMargin;
        int Lines;
        int StartStep;
        int Height;
        int Step;
    };
    // 10-pixel lines between the margins: 640,005 px need 20 px a unit, 96,001 px 3.
    const TCase cases[] = {{5, 0, 64000, 10, 640005, 20}, {1, 0, 9600, 1, 96001, 3}, {5, 5, 100, 20, 1010, 10}};
    for (const TCase& c : cases) {
        View->Clear();
        View->SetVSmallStep(c.StartStep);
        View->TopMargin = c.TopMargin;
        View->BottomMargin = c.BottomMargin;
        for (int i = 0; i < c.Lines; ++i)
            View->AddNL(QStringLiteral("a"), 0, 0);
        View->Format();
        EXPECT_EQ(View->DocumentHeight(), c.Height);
        EXPECT_EQ(View->VSmallStep(), c.Step) << c.Height;
        // The one unit above 32,000 leaves room for the remainder: 640,005 / 20 is 32,000 and 5 px
        // more.
        EXPECT_LE(View->AreaHeight(), 32001) << c.Height;
    }
}
