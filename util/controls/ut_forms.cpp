/*
 * Runs form windows that hide their keyboard cues until a navigation key is used, can refuse
 * activation and can be run modally. The modal path is spread over several methods: ShowModal
 * waits in a local event loop, SetModalResult or closeEvent settles the result, and hideEvent
 * quits the loop, so hiding is what ends the wait. FPreviousActive, recorded when the window is
 * shown, is where ActivationChanged sends an unwanted activation.
 */
#include "util/controls/ut_forms.h"

#include "platform/event_guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMainWindow>
#include <QWindow>

TUtExForm::TUtExForm(QWidget* owner, Qt::WindowFlags flags) : TUtExControl(owner, flags)
{
}

void TUtExForm::ShowFocusCues()
{
    FFocusCuesHidden = false;
    // Qt passes this window attribute to styles as State_KeyboardFocusChange, and a style may draw
    // focus rectangles only while it is set.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TUtExForm::showEvent(QShowEvent* event)
{
    Guarded("TUtExForm::showEvent", [&] {
        FFocusCuesHidden = true;
        FAcceleratorCuesHidden = true;
        setAttribute(Qt::WA_KeyboardFocusChange, false);
        TUtExControl::showEvent(event);
    });
}

void TUtExForm::keyPressEvent(QKeyEvent* event)
{
    Guarded("TUtExForm::keyPressEvent", [&] {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: ShowFocusCues(); break;
        case Qt::Key_Alt:
            ShowFocusCues();
            FAcceleratorCuesHidden = false;
            break;
        default: break;
        }
        TUtExControl::keyPressEvent(event);
    });
}

bool TUtExForm::focusNextPrevChild(bool next)
{
    // Tab in a child of the window comes here on its way to moving the focus.
    if (isWindow())
        Guarded("TUtExForm::focusNextPrevChild", [&] { ShowFocusCues(); });
    return TUtExControl::focusNextPrevChild(next);
}

TUtForm::TUtForm(QWidget* owner, Qt::WindowFlags flags) : TUtExForm(owner, flags)
{
}

void TUtForm::SetIsFocusable(bool value)
{
    FIsFocusable = value;
    setAttribute(Qt::WA_ShowWithoutActivating, !value);
    // Changing a window flag makes Qt hide a visible window, so the caller has to show it again
    // afterwards.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !value);
}

void TUtForm::ShowNoActivate(bool callActivate)
{
    if (callActivate)
        DoActivate();
    // The attribute is put back so that a later plain show() follows IsFocusable again.
    const bool saved = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    setAttribute(Qt::WA_ShowWithoutActivating, saved);
}

void TUtForm::DoActivate()
{
    if (OnActivate)
        OnActivate(this);
}

void TUtForm::ActivationChanged()
{
    if (!isActiveWindow()) {
        DoDeactivate();
        return;
    }
    // A platform that activates the window anyway (on showing or on a click) is overruled.
    if (!FIsFocusable && windowType() != Qt::Popup) {
        if (FPreviousActive && FPreviousActive != this)
            FPreviousActive->activateWindow();
        return;
    }
    DoActivate();
}

TModalResult TUtForm::ShowModal()
{
    // The toolkit enables and disables windows at once, so no enabling waits to be dispatched.
    const Qt::WindowModality savedModality = windowModality();
    FModalResult = TModalResult::mrNone;
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    FModalLoop = &loop;
    // A window hidden again while being shown has already had its hide event; with nothing left to
    // quit the loop, the wait would not end.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    FModalLoop = nullptr;
    setWindowModality(savedModality);
    return FModalResult;
}

void TUtForm::SetModalResult(TModalResult value)
{
    // With mrOk during ShowModal, the result is stored first, hide() leads to hideEvent, which
    // quits the loop, and ShowModal answers mrOk. Outside ShowModal, or with mrNone, the value is
    // only stored.
    FModalResult = value;
    if (FModalLoop && value != TModalResult::mrNone)
        hide();
}

void TUtForm::FixOwnerWindow()
{
    // windowHandle() is null until the native window is created, so this runs from showEvent and
    // not from the constructor.
    if (!isWindow() || parentWidget() || !windowHandle())
        return;
    QWidget* owner = nullptr;
    if (windowFlags() & Qt::WindowStaysOnTopHint) {
        raise();
    } else if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        owner = modal;
    } else {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != this && top->isVisible() && qobject_cast<QMainWindow*>(top)) {
                owner = top;
                break;
            }
    }
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void TUtForm::showEvent(QShowEvent* event)
{
    Guarded("TUtForm::showEvent", [&] {
        TUtExForm::showEvent(event);
        FixOwnerWindow();
        FPreviousActive = QApplication::activeWindow();
    });
}

void TUtForm::hideEvent(QHideEvent* event)
{
    Guarded("TUtForm::hideEvent", [&] {
        TUtExForm::hideEvent(event);
        if (FModalLoop)
            FModalLoop->quit();
    });
}

void TUtForm::closeEvent(QCloseEvent* event)
{
    Guarded("TUtForm::closeEvent", [&] {
        // Set before the accepted close hides the window and so ends the loop; a result chosen
        // earlier is kept.
        if (FModalLoop && FModalResult == TModalResult::mrNone)
            FModalResult = TModalResult::mrCancel;
        TUtExForm::closeEvent(event);
    });
}
