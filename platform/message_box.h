// Message boxes behind a thin layer: the real dialog, or a handler that tests install.
#pragma once

#include <QString>

#include <deque>
#include <vector>

// Button sets of a message box.
enum class TMsgButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

enum class TMsgIcon { None, Error, Question, Warning, Information };

// The button chosen; also names the default button. None only as "the first button".
enum class TMsgResult { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// One message box as asked for; DefaultButton is always one of the set's buttons.
struct TMessageBoxRequest
{
    QString Caption;
    QString Text;
    TMsgButtons Buttons = TMsgButtons::Ok;
    TMsgIcon Icon = TMsgIcon::None;
    TMsgResult DefaultButton = TMsgResult::Ok;
};

// Shows a modal message box and answers the button chosen. A default button outside the set
// (or None) makes the set's first button the default.
TMsgResult ShowMessageBox(const QString& caption, const QString& text,
                          TMsgButtons buttons = TMsgButtons::Ok, TMsgIcon icon = TMsgIcon::None,
                          TMsgResult defaultButton = TMsgResult::None);

// The buttons of a set, in the order they are shown.
std::vector<TMsgResult> ButtonsOf(TMsgButtons buttons);

// Whatever shows the boxes. Without an installed handler the real dialog is used.
class TMessageBoxHandler
{
public:
    virtual ~TMessageBoxHandler() = default;
    virtual TMsgResult Show(const TMessageBoxRequest& request) = 0;
};

// Installs a handler (nullptr: the real dialog again); returns the one it replaces.
TMessageBoxHandler* SetMessageBoxHandler(TMessageBoxHandler* handler);

// For tests: installed while it lives, records every box and answers from a queue of
// scripted answers, then with each box's default button.
class TMessageBoxRecorder : public TMessageBoxHandler
{
public:
    TMessageBoxRecorder();
    ~TMessageBoxRecorder() override;
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

    TMsgResult Show(const TMessageBoxRequest& request) override;

    // Answers the next box with the given answer (queued in order).
    void Answer(TMsgResult answer) { FAnswers.push_back(answer); }
    const std::vector<TMessageBoxRequest>& Requests() const { return FRequests; }
    void Clear() { FRequests.clear(); FAnswers.clear(); }

private:
    TMessageBoxHandler* FPrevious = nullptr;
    std::vector<TMessageBoxRequest> FRequests;
    std::deque<TMsgResult> FAnswers;
};
