/*
 * Checks how keyboard focus moves through the links of a viewer and between it and its neighbours,
 * and which keys the viewer keeps for itself. Two levels of focus are involved: the widget that
 * has it, read with hasFocus, and the item inside the document, read with FocusedItemNo. Keys go
 * in as synthetic press events, and the tests then look at both levels, at the jump handler, or at
 * painted pixels. The viewer has to be formatted and its window active before keys are sent. The
 * last test puts a viewer into a dialog to see which keys travel on to the parent.
 */
#include "viewer_fixture.h"

#include <QKeyEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Delivers the press directly to Target, whether or not it has the focus, and returns when it has
// been handled. No key release follows.
void Press(QWidget* Target, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
    QCoreApplication::sendEvent(Target, &event);
}

} // namespace

// The viewer of the form holds "a", two links and "b".
class ViewerFocusTest : public ViewerFormTest
{
protected:
    ViewerFocusTest()
    {
        // Items with text style 1 become links, so items 1 and 3 are the stops for Tab, and items
        // 0 and 2 are passed over.
        Sheet.TextStyles()[1].Jump = true;
        Viewer->AddNL(QStringLiteral("a "), 0, 0);
        Viewer->AddNL(QStringLiteral("link1"), 1, -1);
        Viewer->AddNL(QStringLiteral(" b "), 0, -1);
        Viewer->AddNL(QStringLiteral("link2"), 1, -1);
        // Comes last because ShowForm formats the document, which must already hold its items.
        ShowForm(300, 200);
    }
    // The item number in the document, not a count of links; -1 means that no item has the focus.
    int Focused() const { return Viewer->DVData()->FocusedItemNo(); }
    // Tab (Shift+Tab with Back) as the focused widget receives it.
    void Tab(bool Back = false)
    {
        QWidget* w = QApplication::focusWidget();
        // A failed ASSERT leaves just this helper, so Press is skipped but the calling test goes
        // on.
        ASSERT_NE(w, nullptr);
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        Press(w, Back ? Qt::Key_Backtab : Qt::Key_Tab, Back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
    }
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
    // After the last link Tab leaves the viewer, and the item focus is cleared together with the
    // widget focus.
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
    // In this mode the plain Tab above left the item focus alone; Ctrl+Tab goes from no item to
    // the first link, item 1.
    Press(Viewer, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Focused(), 1);
    Viewer->SetTabNavigation(dvtnNone);
    Press(Viewer, Qt::Key_Tab, Qt::ControlModifier);
    // With navigation off the focus stays on item 1; had the key still worked, it would have gone
    // on to item 3.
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
    // The link is item 1 of the document but its first link, and its jump id is 0, so an id must
    // not be used as an item number.
    EXPECT_EQ(jumped, 0);
}

TEST_F(ViewerFocusTest, AFocusedLinkShowsAFocusRectangle)
{
    Viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    // Taken when the viewer already has the widget focus, so the difference between the images
    // comes from focusing the link.
    const QImage before = Viewer->viewport()->grab().toImage();
    Press(Viewer, Qt::Key_Tab);
    const QImage after = Viewer->viewport()->grab().toImage();
    // The draw item of "link1" starts at x 25 (after "a "): its rectangle one pixel outside it.
    const TDVDrawLineInfo* link = Viewer->DVData()->DrawItems()[1];
    // The link starts at 5 + 2 * 10 = 25, so x is 24, on the left edge of the rectangle. Half the
    // line height keeps the sampled point away from its corners.
    const int x = link->Left - 1;
    const int y = link->Top + link->Height / 2;
    EXPECT_NE(before.pixelColor(x, y), after.pixelColor(x, y));
}

// Keys reach the window unless the viewer acts on them: in a dialog, Enter without a focused link
// clicks the default button and Esc cancels, also while the viewer has the focus.
TEST_F(ViewerFocusTest, KeysTheViewerDoesNotUseGoOnToTheDialog)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* viewer = new TDocView(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(viewer);
    layout->addWidget(ok);
    ok->setDefault(true);
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
    viewer->SetTextBackend(std::make_shared<TFixedTextBackend>());
    viewer->SetStyle(&Sheet);
    // Item 0 is a link because style 1 was made one by the fixture. The 30 lines after it make the
    // document taller than the dialog, so Page Down has somewhere to scroll.
    viewer->AddNL(QStringLiteral("link"), 1, 0);
    for (int i = 0; i < 30; ++i)
        viewer->AddNL(QStringLiteral("line"), 0, 0);
    dialog.resize(200, 120);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    viewer->Format();
    viewer->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    int jumps = 0;
    viewer->OnJump = [&](int) { ++jumps; };
    // Counts the keys the dialog itself receives.
    struct TKeyCounter : QObject
    {
        int Keys = 0;
        // Qt passes a key press that a widget ignores on to its parent, so a press seen here is
        // one the viewer did not use. Returning false lets the dialog still act on it.
        bool eventFilter(QObject*, QEvent* event) override
        {
            Keys += event->type() == QEvent::KeyPress;
            return false;
        }
    } reaching;
    dialog.installEventFilter(&reaching);

    // Each row gives the key and the settings first, then what must follow: whether the viewer
    // keeps the key, the clicks on OK, whether the dialog is rejected, and the jumps.
    struct
    {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool FocusLink;       // Tab has put the focus on the link first
        bool KeyboardScroll;
        bool HandlerTakesKey; // OnKeyDown sets the key to 0
        bool Used; // kept from the dialog
        int Clicks;
        bool Rejected;
        int Jumps;
    } cases[] = {
        {"Enter without a focused link", Qt::Key_Return, Qt::NoModifier, false, true, false, false, 1, false, 0},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, false, true, false, false, 1, false, 0},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, false, true, false, false, 0, true, 0},
        {"Esc the handler keeps", Qt::Key_Escape, Qt::NoModifier, false, true, true, true, 0, false, 0},
        {"Page Down scrolls", Qt::Key_PageDown, Qt::NoModifier, false, true, false, true, 0, false, 0},
        {"Page Down without keyboard scrolling", Qt::Key_PageDown, Qt::NoModifier, false, false, false, false, 0, false, 0},
        {"copy", Qt::Key_C, Qt::ControlModifier, false, true, false, true, 0, false, 0},
        {"a letter", Qt::Key_A, Qt::NoModifier, false, true, false, false, 0, false, 0},
        // Last: the link keeps the focus.
        {"Enter on a focused link", Qt::Key_Return, Qt::NoModifier, true, true, false, true, 0, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // QDialog::Rejected is 0, which is also the result of a new dialog, so -1 is needed to
        // recognise a real rejection.
        dialog.setResult(-1);
        clicks = jumps = reaching.Keys = 0;
        viewer->SetKeyboardScroll(c.KeyboardScroll);
        // Tab navigation is on just for the row that needs a focused link; the other rows run with
        // no item focused.
        viewer->SetTabNavigation(c.FocusLink ? dvtnTab : dvtnNone);
        // Replaced in each round because it refers to the current row. Setting Key to 0 tells the
        // viewer that the handler has dealt with the key, so Esc no longer reaches the dialog.
        viewer->OnKeyDown = [&](int& Key, Qt::KeyboardModifiers) {
            if (c.HandlerTakesKey)
                Key = 0;
        };
        if (c.FocusLink) {
            Press(viewer, Qt::Key_Tab);
            ASSERT_EQ(viewer->DVData()->FocusedItemNo(), 0);
        }
        // A letter carries its text, as a typed one would; the other keys are sent with empty
        // text.
        QKeyEvent event(QEvent::KeyPress, c.Key, c.Modifiers, c.Key == Qt::Key_A ? QStringLiteral("a") : QString());
        QCoreApplication::sendEvent(viewer, &event);
        EXPECT_EQ(reaching.Keys, c.Used ? 0 : 1);
        EXPECT_EQ(clicks, c.Clicks);
        EXPECT_EQ(dialog.result() == QDialog::Rejected, c.Rejected);
        EXPECT_EQ(jumps, c.Jumps);
        // Esc has closed the dialog, so it is shown and activated again and the viewer gets the
        // focus back for the next row.
        if (c.Rejected) {
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            viewer->setFocus(Qt::MouseFocusReason);
        }
    }
}
