#include "viewer_fixture.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

void Press(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(Target, &event);
}

} // namespace

// A form with an edit box, the viewer and a second edit box; the viewer holds "a", two links and "b".
class ViewerFocusTest : public ViewerTest
{
protected:
    ViewerFocusTest()
    {
        Sheet.TextStyles()[1].Jump = true;
        View.reset();
        auto* layout = new QVBoxLayout(&Form);
        Before = new QLineEdit(&Form);
        Viewer = new TDocView(&Form);
        After = new QLineEdit(&Form);
        layout->addWidget(Before);
        layout->addWidget(Viewer);
        layout->addWidget(After);
        Viewer->SetTextBackend(std::make_shared<TFixedTextBackend>());
        Viewer->SetTimerService(&Timers);
        Viewer->SetStyle(&Sheet);
        Viewer->AddNL(QStringLiteral("a "), 0, 0);
        Viewer->AddNL(QStringLiteral("link1"), 1, -1);
        Viewer->AddNL(QStringLiteral(" b "), 0, -1);
        Viewer->AddNL(QStringLiteral("link2"), 1, -1);
        Form.resize(300, 200);
        Form.show();
        Form.activateWindow();
        QApplication::setActiveWindow(&Form);
        Viewer->Format();
        QApplication::processEvents();
    }
    int Focused() const { return Viewer->DVData()->FocusedItemNo(); }
    // Tab (Shift+Tab with Back) as the focused widget receives it.
    void Tab(bool Back = false)
    {
        QWidget* w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        Press(w, Back ? Qt::Key_Backtab : Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    }

    QWidget Form;
    QLineEdit* Before = nullptr;
    TDocView* Viewer = nullptr;
    QLineEdit* After = nullptr;
};

TEST_F(ViewerFocusTest, TabWalksThroughTheLinksAndOnToTheNextControl)
{
    Before->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(Before->hasFocus());
    Tab();
    EXPECT_TRUE(Viewer->hasFocus());
    EXPECT_EQ(Focused(), 1);
    Tab();
    EXPECT_EQ(Focused(), 3);
    Tab();
    EXPECT_TRUE(After->hasFocus());
    EXPECT_EQ(Focused(), -1);
    // Shift+Tab comes back to the last link and walks backwards.
    Tab(true);
    EXPECT_TRUE(Viewer->hasFocus());
    EXPECT_EQ(Focused(), 3);
    Tab(true);
    EXPECT_EQ(Focused(), 1);
    Tab(true);
    EXPECT_TRUE(Before->hasFocus());
}

TEST_F(ViewerFocusTest, TheNavigationKeyFollowsTheSettingAndAltNeverNavigates)
{
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(Viewer->hasFocus());
    // A click gives the focus without moving it to an item.
    EXPECT_EQ(Focused(), -1);
    Press(Viewer, Qt::Key_Tab, Qt::AltModifier);
    EXPECT_EQ(Focused(), -1);
    Viewer->SetTabNavigation(dvtnCtrlTab);
    Press(Viewer, Qt::Key_Tab);
    EXPECT_EQ(Focused(), -1);
    Press(Viewer, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Focused(), 1);
    Viewer->SetTabNavigation(dvtnNone);
    Press(Viewer, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Focused(), 1);
}

TEST_F(ViewerFocusTest, EnterOnAFocusedLinkJumps)
{
    int jumped = -1;
    Viewer->OnJump = [&](int id) { jumped = id; };
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    Press(Viewer, Qt::Key_Tab);
    ASSERT_EQ(Focused(), 1);
    Press(Viewer, Qt::Key_Return);
    EXPECT_EQ(jumped, 0);
}

TEST_F(ViewerFocusTest, AFocusedLinkShowsAFocusRectangle)
{
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    const QImage before = Viewer->viewport()->grab().toImage();
    Press(Viewer, Qt::Key_Tab);
    const QImage after = Viewer->viewport()->grab().toImage();
    // The draw item of "link1" starts at x 25 (after "a "): its rectangle one pixel outside it.
    const TDVDrawLineInfo* link = Viewer->DVData()->DrawItems()[1];
    const int x = link->Left - 1;
    const int y = link->Top + link->Height / 2;
    EXPECT_NE(before.pixelColor(x, y), after.pixelColor(x, y));
}
