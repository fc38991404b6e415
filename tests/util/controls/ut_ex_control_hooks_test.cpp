// The control and form extensions' operations fed from the toolkit's events: keys, focus, hit
// tests, visibility, cursor and hint changes, dialog codes, background erasing, the library
// query, hint windows, keyboard cues, owner windows and modal showing.
#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/controls/ut_ex_controls.h"
#include "util/controls/ut_forms.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every operation it is given, with what it was given.
class THookedControl : public TUtExCustomControl
{
public:
    using TUtExCustomControl::TUtExCustomControl;
    std::vector<std::string> Log;
    int WantedKey = 0;
    bool HitAnywhere = true;
    bool OwnDialogCodes = false;
    TDlgCodes Codes;
    std::vector<int> KeysPressed;

protected:
    // The log notes the Alt key, but the answer depends on the key alone: a wanted X is taken with
    // or without modifiers.
    bool WantKey(int key, Qt::KeyboardModifiers shift, const QString& keyText) override
    {
        Log.push_back("want key " + keyText.toStdString() + ((shift & Qt::AltModifier) ? " alt" : ""));
        return key == WantedKey;
    }
    // Receives the widget that has the focus now, or null when none has it. The three log texts
    // tell these cases apart.
    void FocusChanged(QWidget* control) override
    {
        Log.push_back(control == this ? "focus: me" : control ? "focus: other" : "focus: none");
    }
    // With HitAnywhere off, only the leftmost ten pixels belong to the control: x = 5 hits and x =
    // 20 misses.
    bool HitTest(int x, int y) override { return HitAnywhere || x < 10; }
    void VisibleChanged() override { Log.push_back("visible"); }
    void ShowingChanged() override { Log.push_back(isVisible() ? "showing" : "hidden"); }
    void CursorChanged() override { Log.push_back("cursor"); }
    void ShowHintChanged() override { Log.push_back("show hint"); }
    void ParentShowHintChanged() override { Log.push_back("parent show hint"); }
    // Leaves the codes alone unless a test sets its own, so the control's default set stays in
    // force.
    void DoGetDlgCode(TDlgCodes& codes) override
    {
        if (OwnDialogCodes)
            codes = Codes;
    }
    void EraseBackground(TCanvas& canvas) override
    {
        Log.push_back("erase");
        // Changes the painter on purpose. Paint logs "paint with erase state" if this opacity is
        // still set when it runs, so the log shows whether the state leaked.
        canvas.Handle()->setOpacity(0.25);
    }
    void Paint(TCanvas& canvas) override
    {
        Log.push_back(canvas.Handle()->opacity() == 1.0 ? "paint" : "paint with erase state");
    }
    // Records the key without calling the base class, so a key in KeysPressed is one that was
    // really delivered to the control.
    void keyPressEvent(QKeyEvent* event) override { KeysPressed.push_back(event->key()); }
    // Accepting stops Qt from passing the press on to the parent. A press counted by the parent
    // therefore missed the control's hit area.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// A plain widget that presses record.
class TPressRecorder : public QWidget
{
public:
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++Presses; }
};

bool ShortcutOverrideTaken(QWidget* w, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent override(QEvent::ShortcutOverride, key, modifiers, text);
    // Cleared first, so that an accepted event afterwards means a handler took the key.
    override.ignore();
    QApplication::sendEvent(w, &override);
    return override.isAccepted();
}

void Press(QWidget* w, QPoint at)
{
    // Sent straight to the widget, so no window system decides the target. The point is in the
    // widget's own coordinates and the global one is derived from it.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

TEST(UtExControlHooks, TheToolkitsEventsReachTheirOperations)
{
    TPressRecorder window;
    window.resize(200, 100);
    auto* control = new THookedControl(&window);
    control->setGeometry(10, 10, 60, 30);
    auto* other = new QWidget(&window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(100, 10, 20, 20);
    window.show();
    window.activateWindow();
    // The focus cases need an active window, because Qt moves the real focus only within one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The rows run in order and each starts from the state the previous one left. The control must
    // have the focus before it is hidden, for example, or no focus change would be logged there. A
    // new row has to fit into this chain.
    const struct
    {
        const char* What;
        std::function<void()> Action;
        std::vector<std::string> Log;
    } cases[] = {
        {"focus away", [&] { other->setFocus(); }, {"focus: other"}},
        {"focus", [&] { control->setFocus(); }, {"focus: me"}},
        {"cursor", [&] { control->setCursor(Qt::IBeamCursor); }, {"cursor"}},
        {"own hint", [&] { control->setToolTip(QStringLiteral("tip")); }, {"show hint"}},
        {"parent's hint", [&] { window.setToolTip(QStringLiteral("tip")); }, {"parent show hint"}},
        // Hiding the focused control moves the focus on, hiding the window takes it away.
        {"hidden itself", [&] { control->hide(); }, {"hidden", "focus: other", "visible"}},
        {"shown itself", [&] { control->show(); }, {"showing", "visible"}},
        {"parent hidden", [&] { window.hide(); }, {"focus: none", "hidden"}},
        {"parent shown", [&] { window.show(); }, {"showing"}},
    };
    for (const auto& c : cases) {
        // Drops what the set-up or the previous row logged. The whole log is then compared, so an
        // extra operation or a different order fails as well.
        control->Log.clear();
        c.Action();
        EXPECT_EQ(control->Log, c.Log) << c.What;
    }

    // A shortcut key is offered first; the control takes only the one it wants.
    control->Log.clear();
    // Both keys are expected in the log though only X is taken: the control is asked about each
    // key, and its answer decides.
    control->WantedKey = Qt::Key_X;
    EXPECT_TRUE(ShortcutOverrideTaken(control, Qt::Key_X, Qt::AltModifier, QStringLiteral("x")));
    EXPECT_FALSE(ShortcutOverrideTaken(control, Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")));
    EXPECT_EQ(control->Log, (std::vector<std::string>{"want key x alt", "want key y"}));

    // A press outside the hit area goes to the parent.
    control->HitAnywhere = false;
    // At x = 5 the press is inside the ten pixel hit area and the control accepts it. At x = 20 it
    // misses, so the window's count goes from 0 to 1.
    Press(control, QPoint(5, 5));
    EXPECT_EQ(window.Presses, 0);
    Press(control, QPoint(20, 5));
    EXPECT_EQ(window.Presses, 1);
}

TEST(UtExControlHooks, DialogCodesDecideWhetherTabAndKeysGoToTheControl)
{
    QWidget window;
    auto* control = new THookedControl(&window);
    auto* next = new QWidget(&window);
    next->setFocusPolicy(Qt::StrongFocus);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Checks the default set before any row replaces it; the first row below relies on it.
    EXPECT_EQ(control->DialogCodes(),
              (TDlgCodes{TDlgCode::dcWantArrows, TDlgCode::dcWantChars, TDlgCode::dcNative}));

    auto sendTab = [&] {
        // The focus is set again each time, because a Tab that the control did not want has moved
        // it to the next widget.
        control->setFocus();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(control, &tab);
    };
    // The first row keeps the default codes, which name arrows and characters but also dcNative,
    // and no key is claimed. The third row shows the same for Tab: dcWantTab alone brings it to
    // the control, but together with dcNative it moves the focus on. dcWantAllKeys claims all
    // three kinds.
    const struct
    {
        bool Own;
        TDlgCodes Codes;
        bool TabToControl;
        bool ArrowTaken, CharTaken;
    } cases[] = {
        {false, {}, false, false, false},
        {true, {TDlgCode::dcWantTab}, true, false, false},
        {true, {TDlgCode::dcWantTab, TDlgCode::dcNative}, false, false, false},
        {true, {TDlgCode::dcWantArrows}, false, true, false},
        {true, {TDlgCode::dcWantChars}, false, false, true},
        {true, {TDlgCode::dcWantAllKeys}, true, true, true},
    };
    for (const auto& c : cases) {
        control->OwnDialogCodes = c.Own;
        control->Codes = c.Codes;
        control->KeysPressed.clear();
        sendTab();
        // Tab has two possible outcomes, and both signs must agree: either the key arrives and the
        // focus stays, or no key arrives and the focus leaves.
        EXPECT_EQ(!control->KeysPressed.empty(), c.TabToControl) << c.Codes.Bits();
        EXPECT_EQ(control->hasFocus(), c.TabToControl) << c.Codes.Bits();
        // Left carries no text and stands for the arrows; A carries its letter and stands for the
        // characters.
        EXPECT_EQ(ShortcutOverrideTaken(control, Qt::Key_Left, Qt::NoModifier, QString()), c.ArrowTaken);
        EXPECT_EQ(ShortcutOverrideTaken(control, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")), c.CharTaken);
    }
}

TEST(UtExControlHooks, TheBackgroundIsErasedOnACanvasWhoseStateDoesNotLastIntoPainting)
{
    THookedControl control;
    control.resize(20, 20);
    // Grabbing paints the control without showing it, and runs the erasing and the painting in one
    // pass.
    control.grab();
    EXPECT_EQ(control.Log, (std::vector<std::string>{"erase", "paint"}));
}

TEST(UtExControlHooks, TheLibrarysObjectsAnswerItsQueryAndMessagesCarryTheirRecords)
{
    TUtExGraphicControl graphic;
    TUtForm form;
    QWidget plain;
    EXPECT_TRUE(SupportsUtLib(&graphic));
    EXPECT_TRUE(SupportsUtLib(&form));
    EXPECT_FALSE(SupportsUtLib(&plain));
    EXPECT_TRUE(graphic.AboutUtLib().endsWith(QStringLiteral(PELMAR_PROJECT_VERSION)));

    // A parent that is not one of the library's may still answer the hint question.
    class TAnsweringParent : public QWidget
    {
    protected:
        // Answers in the way the library expects: it fills the record behind LParam and sets
        // Result to 1. Events of other types go on to QWidget; those of this type are consumed
        // whether or not they are the hint question.
        bool event(QEvent* e) override
        {
            if (e->type() != TStructPtrMessage::EventType())
                return QWidget::event(e);
            auto& m = static_cast<TStructPtrMessage*>(e)->Msg;
            if (m.Msg == UtHintShowMessage) {
                static_cast<THintInfo*>(m.LParam)->HintColor = clLime;
                m.Result = 1;
            }
            return true;
        }
    } answering;
    auto* child = new TUtExGraphicControl(&answering);
    // The child has no hint colour of its own yet, so the lime can only come from the parent's
    // answer.
    EXPECT_EQ(child->ActualHintColor(), clLime);
    THintInfo info;
    // The message carries a pointer to the record, so the answer is read from info after the
    // synchronous send.
    TStructPtrMessage question(UtHintShowMessage, &info);
    child->SetHintColor(clTeal);
    // Now the child itself is asked. Its own teal is the answer, not the parent's lime.
    QApplication::sendEvent(child, &question);
    EXPECT_EQ(question.Msg.Result, 1);
    EXPECT_EQ(info.HintColor, clTeal);
}

TEST(UtExControlHooks, HintsAreShownInTheHintWindowClassWhenOneIsGiven)
{
    // A type of its own lets the search below tell this window from any other label or tooltip.
    class TOwnHintWindow : public QLabel
    {
    };
    TUtExCustomControl control;
    control.resize(50, 20);
    control.show();
    control.SetHintColor(clYellow);
    control.setToolTip(QStringLiteral("Row colour"));
    control.SetHintWindowClass([] { return new TOwnHintWindow; });
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&control, &help);
    TOwnHintWindow* shown = nullptr;
    // The control does not hand out its hint window, so it is looked for among the top-level
    // widgets by type and visibility.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* hint = dynamic_cast<TOwnHintWindow*>(w); hint && hint->isVisible())
            shown = hint;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("Row colour"));
    EXPECT_EQ(FromQColor(shown->grab().toImage().pixelColor(1, 1)), clYellow);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    // The pointer is used after the leave event, so the control has to hide the window here and
    // not delete it at once.
    EXPECT_FALSE(shown->isVisible());
}

TEST(UtForms, KeyboardCuesAreHiddenOnShowingUntilTabArrowsOrAlt)
{
    TUtExForm form;
    auto* first = new QWidget(&form);
    first->setFocusPolicy(Qt::StrongFocus);
    auto* second = new QWidget(&form);
    second->setFocusPolicy(Qt::StrongFocus);
    // Each row names a key and which cues are still hidden after it: a letter reveals nothing, an
    // arrow the focus cues only, and Alt both kinds.
    const struct
    {
        int Key;
        bool FocusHidden, AcceleratorsHidden;
    } cases[] = {
        {Qt::Key_A, true, true},
        {Qt::Key_Down, false, true},
        {Qt::Key_Alt, false, false},
    };
    for (const auto& c : cases) {
        form.show();
        // From the second row on, this also proves that a new showing hides again what the
        // previous key revealed.
        EXPECT_TRUE(form.FocusCuesHidden());
        EXPECT_TRUE(form.AcceleratorCuesHidden());
        QKeyEvent press(QEvent::KeyPress, c.Key, Qt::NoModifier);
        QApplication::sendEvent(&form, &press);
        EXPECT_EQ(form.FocusCuesHidden(), c.FocusHidden) << c.Key;
        EXPECT_EQ(form.AcceleratorCuesHidden(), c.AcceleratorsHidden) << c.Key;
        // Qt's own attribute for focus changes by keyboard must be set exactly when the focus cues
        // are visible.
        EXPECT_EQ(form.testAttribute(Qt::WA_KeyboardFocusChange), !c.FocusHidden);
        // Without this the next show would find the form already visible and would not count as a
        // new showing.
        form.hide();
    }
    // Tab in a child moves the focus through the window, which shows the focus cues.
    form.show();
    first->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(first, &tab);
    EXPECT_FALSE(form.FocusCuesHidden());
    EXPECT_TRUE(form.AcceleratorCuesHidden());
}

TEST(UtForms, AFormWithoutParentIsOwnedByTheModalFormAndShowModalAnswersItsResult)
{
    TUtForm modal;
    modal.resize(100, 60);
    TUtForm owned;
    // Has no parent either, but its stay-on-top flag is expected to keep it from getting an owner.
    TUtForm onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    TModalResult shownResult = TModalResult::mrNone;
    bool wasModal = false;
    // ShowModal blocks, so the steps are queued beforehand and run once its loop handles the
    // timer. Results go into variables and are checked after the loop has ended.
    QTimer::singleShot(0, &modal, [&] {
        Guarded("test: inside the modal loop", [&] {
            wasModal = QApplication::activeModalWidget() == &modal;
            owned.show();
            onTop.show();
            // Setting a result is what ends the loop; without it ShowModal would not return.
            modal.SetModalResult(TModalResult::mrOk);
        });
    });
    shownResult = modal.ShowModal();
    EXPECT_EQ(shownResult, TModalResult::mrOk);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(modal.isVisible());
    // The modality lasts only as long as the call.
    EXPECT_EQ(modal.windowModality(), Qt::NonModal);
    // A widget has no window handle until its native window is created, here by the show inside
    // the loop. The check guards the use on the next line.
    ASSERT_NE(owned.windowHandle(), nullptr);
    EXPECT_EQ(owned.windowHandle()->transientParent(), modal.windowHandle());
    EXPECT_EQ(onTop.windowHandle()->transientParent(), nullptr);

    // Closing the window ends the loop with mrCancel.
    QTimer::singleShot(0, &modal, [&] { Guarded("test: closing the modal window", [&] { modal.close(); }); });
    // The same form is shown a second time, so this also proves that the earlier mrOk does not
    // carry over.
    EXPECT_EQ(modal.ShowModal(), TModalResult::mrCancel);
}
