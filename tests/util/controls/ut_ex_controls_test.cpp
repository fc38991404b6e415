// The control extensions: hint colours through the parent chain, mouse tracking, parent colour
// notifications, the focus frame, and forms that do not take activation.
#include "util/controls/ut_ex_controls.h"
#include "util/controls/ut_forms.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives real widgets with synthetic events, palette writes and focus changes, then reads the
// outcome back from callbacks, the tip window's palette and grabbed pixels. In the mouse test a
// recording subclass and the callbacks append to one shared log, so their relative order can be
// compared. The focus and activation tests first wait for a window to become active, because their
// results depend on which window holds the focus.
TColor ApplicationHint()
{
    return FromQColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
}

// The tip window the toolkit shows, when it shows one.
QWidget* TipWindow()
{
    // The tip's class is private to Qt, so it can only be recognised by its class name. The
    // visibility check passes over a tip that is hidden but not yet destroyed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

// A control that records its own reaction to the mouse between the event handlers'.
class TRecordingControl : public TUtExCustomControl
{
public:
    using TUtExCustomControl::TUtExCustomControl;
    // Not owned. It must be set before the first enter or leave event, since both handlers write
    // through it unconditionally.
    std::vector<const char*>* Log = nullptr;

protected:
    void MouseEnter() override
    {
        // The base call fires OnMouseEnter, so the own entry lands after it. MouseLeave mirrors
        // this by logging first and calling the base last.
        TUtExCustomControl::MouseEnter();
        Log->push_back("own enter");
    }
    void MouseLeave() override
    {
        Log->push_back("own leave");
        TUtExCustomControl::MouseLeave();
    }
};

} // namespace

TEST(UtExControls, HintColoursComeFromTheParentChainOrTheApplication)
{
    TUtExCustomControl parent;
    auto* child = new TUtExGraphicControl(&parent);
    auto* grandChild = new TUtExGraphicControl(child);
    parent.SetHintColor(clYellow);
    // HintColor gives the control's own setting, ActualHintColor the resolved one: grandChild and
    // child are both clDefault, so the search climbs to parent and finds clYellow.
    EXPECT_EQ(child->HintColor(), clDefault);
    EXPECT_EQ(grandChild->ActualHintColor(), clYellow);
    // clNone ends the search at child: grandChild gets the application's colour although parent
    // still holds clYellow.
    child->SetHintColor(clNone);
    EXPECT_EQ(grandChild->ActualHintColor(), ApplicationHint());
    child->SetHintColor(clAqua);
    EXPECT_EQ(grandChild->ActualHintColor(), clAqua);
    TUtExGraphicControl orphan;
    EXPECT_EQ(orphan.ActualHintColor(), ApplicationHint());

    // The hint is shown in that colour; the application's tip colour stays as it was.
    const TColor applicationHint = ApplicationHint();
    parent.resize(100, 50);
    parent.show();
    grandChild->setToolTip(QStringLiteral("Row colour"));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), grandChild->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(grandChild, &help);
    QWidget* tip = TipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(FromQColor(tip->palette().color(QPalette::ToolTipBase)), clAqua);
    // Would fail if the colour were set through the application-wide tip palette instead of on the
    // tip window alone.
    EXPECT_EQ(ApplicationHint(), applicationHint);
    QToolTip::hideText();
}

TEST(UtExControls, MouseEnterAndLeaveAreTrackedAndReportedAroundTheControlsOwnReaction)
{
    std::vector<const char*> log;
    TRecordingControl control;
    control.Log = &log;
    control.OnMouseEnter = [&](QObject*) { log.push_back("OnMouseEnter"); };
    control.OnMouseLeave = [&](QObject*) { log.push_back("OnMouseLeave"); };
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&control, &enter);
    EXPECT_TRUE(control.MouseOver());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    EXPECT_FALSE(control.MouseOver());
    EXPECT_EQ(log, (std::vector<const char*>{"OnMouseEnter", "own enter", "own leave", "OnMouseLeave"}));
}

TEST(UtExControls, ParentColourChangesAreReportedOnlyWhenTheColourComesFromTheParent)
{
    QWidget parent;
    auto* control = new TUtExCustomControl(&parent);
    int reported = 0;
    control->OnParentColorChanged = [&](QObject*) { ++reported; };
    QPalette p = parent.palette();
    p.setColor(QPalette::Window, Qt::darkGreen);
    parent.setPalette(p);
    EXPECT_EQ(reported, 1);
    // Gives the control a window colour of its own, so the parent's next change to dark blue no
    // longer reaches it and the count stays at 1.
    control->setPalette(p);
    p.setColor(QPalette::Window, Qt::darkBlue);
    parent.setPalette(p);
    EXPECT_EQ(reported, 1);
}

TEST(UtExControls, TheFocusFrameIsDrawnOnlyWhenAskedForAndLightsUpWithTheFocus)
{
    QWidget window;
    window.resize(120, 60);
    auto* control = new TUtExCustomControl(&window);
    control->setGeometry(10, 10, 60, 30);
    auto* other = new TUtExCustomControl(&window);
    other->setGeometry(80, 10, 20, 20);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Samples the outermost corner pixel; inner samples the next one diagonally inwards, which
    // tells a one-pixel frame from a thicker one.
    auto edge = [&] { return FromQColor(control->grab().toImage().pixelColor(0, 0)); };
    auto inner = [&] { return FromQColor(control->grab().toImage().pixelColor(1, 1)); };

    // Puts the focus elsewhere first, so the unfocused look is what gets sampled.
    other->setFocus();
    EXPECT_FALSE(control->DotNetHighlighting());
    EXPECT_NE(edge(), 0x733800);
    EXPECT_NE(edge(), clGray);
    control->SetDotNetHighlighting(true);
    EXPECT_EQ(edge(), clGray);
    // Without the focus the frame is one pixel wide, so (1, 1) still shows the background. With
    // it, both sampled pixels take the highlight colour.
    EXPECT_EQ(inner(), FromQColor(control->palette().color(control->backgroundRole())));
    control->setFocus();
    EXPECT_EQ(edge(), 0x733800);
    EXPECT_EQ(inner(), 0x733800);
}

TEST(UtForms, AFormThatIsNotFocusableStaysInactiveWhenShownAndClicked)
{
    QWidget main;
    main.resize(100, 100);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    TUtForm form;
    int activations = 0;
    form.OnActivate = [&](QObject*) { ++activations; };
    form.SetIsFocusable(false);
    form.resize(80, 40);
    // OnActivate fires once here even though the window does not become active; the click below
    // must not raise the count to 2.
    form.ShowNoActivate(true);
    EXPECT_EQ(activations, 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Lets pending activation changes arrive, so an unwanted one would be seen by the checks
    // below.
    QApplication::processEvents();
    EXPECT_FALSE(form.isActiveWindow());
    EXPECT_TRUE(main.isActiveWindow());
    EXPECT_EQ(activations, 1);
}
