// The extension bases of the library's windows: a form that may refuse activation and show without it.
#pragma once

#include "util/controls/ut_ex_controls.h"

#include <QPointer>

#include <functional>

enum class TModalResult { mrNone, mrOk, mrCancel };

// A top-level window with the control extensions and the focus frame.
class TUtExForm : public TUtExControl
{
public:
    explicit TUtExForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);

    using TUtExControl::DotNetHighlighting;
    using TUtExControl::SetDotNetHighlighting;
};

class TUtForm : public TUtExForm
{
public:
    explicit TUtForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);

    // Whether showing or clicking the window activates it (true at creation).
    bool IsFocusable() const { return FIsFocusable; }
    void SetIsFocusable(bool value);

    // Shows the window without activating it, after the activation handling when asked.
    void ShowNoActivate(bool callActivate);

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }

    std::function<void(QObject* sender)> OnActivate;

protected:
    // The activation handling: fires OnActivate; runs when the window becomes active.
    virtual void DoActivate();
    // Runs when the window stops being active.
    virtual void DoDeactivate() {}
    void ActivationChanged() override;
    void showEvent(QShowEvent* event) override;

private:
    bool FIsFocusable = true;
    // The window that was active when this one was shown: it keeps the activation.
    QPointer<QWidget> FPreviousActive;
    TModalResult FModalResult = TModalResult::mrNone;
};
