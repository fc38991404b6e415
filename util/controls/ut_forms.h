// The extension bases of the library's windows: a form that may refuse activation and show without it.
#pragma once

#include "util/controls/ut_ex_controls.h"

#include <QPointer>

#include <functional>

enum class TModalResult { mrNone, mrOk, mrCancel };

class QEventLoop;

// A top-level window with the control extensions, the focus frame and keyboard cues.
class TUtExForm : public TUtExControl
{
public:
    explicit TUtExForm(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);

    using TUtExControl::DotNetHighlighting;
    using TUtExControl::SetDotNetHighlighting;

    // The keyboard cues: both hidden when the window is shown; a Tab or arrow key that no
    // control takes shows the focus cues (the focus frames of the window's widgets), Alt
    // shows them and the accelerator cues.
    bool FocusCuesHidden() const { return FFocusCuesHidden; }
    bool AcceleratorCuesHidden() const { return FAcceleratorCuesHidden; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ShowFocusCues();

    bool FFocusCuesHidden = true;
    bool FAcceleratorCuesHidden = true;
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

    // Shows the window modal to the whole application and answers the modal result once it
    // is set (which hides the window) or the window is closed (mrCancel).
    TModalResult ShowModal();

    TModalResult ModalResult() const { return FModalResult; }
    // A result other than mrNone ends ShowModal.
    void SetModalResult(TModalResult value);

    std::function<void(QObject* sender)> OnActivate;

protected:
    // The activation handling: fires OnActivate; runs when the window becomes active.
    virtual void DoActivate();
    // Runs when the window stops being active.
    virtual void DoDeactivate() {}
    void ActivationChanged() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A window without a parent is owned (kept above and closed with) by the application's
    // modal window, else its main window; one that stays on top is owned by none.
    void FixOwnerWindow();

    bool FIsFocusable = true;
    QEventLoop* FModalLoop = nullptr;
    // The window that was active when this one was shown: it keeps the activation.
    QPointer<QWidget> FPreviousActive;
    TModalResult FModalResult = TModalResult::mrNone;
};
