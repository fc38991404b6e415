#include "util/controls/ut_forms.h"

#include "platform/event_guard.h"

#include <QApplication>

TUtExForm::TUtExForm(QWidget* owner, Qt::WindowFlags flags) : TUtExControl(owner, flags)
{
}

TUtForm::TUtForm(QWidget* owner, Qt::WindowFlags flags) : TUtExForm(owner, flags)
{
}

void TUtForm::SetIsFocusable(bool value)
{
    FIsFocusable = value;
    setAttribute(Qt::WA_ShowWithoutActivating, !value);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, !value);
}

void TUtForm::ShowNoActivate(bool callActivate)
{
    if (callActivate)
        DoActivate();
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

void TUtForm::showEvent(QShowEvent* event)
{
    Guarded("TUtForm::showEvent", [&] {
        TUtExForm::showEvent(event);
        FPreviousActive = QApplication::activeWindow();
    });
}
