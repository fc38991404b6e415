// Message boxes behind a thin layer: the real dialog, or a handler that tests install.
#pragma once

#include <QString>

#include <deque>
#include <vector>

namespace platform {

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

// Shows a modal message box and answers the button chosen. ADefault outside the set
// (or None) makes the set's first button the default.
TMsgResult ShowMessageBox(const QString& ACaption, const QString& AText,
                          TMsgButtons AButtons = TMsgButtons::Ok, TMsgIcon AIcon = TMsgIcon::None,
                          TMsgResult ADefault = TMsgResult::None);

// The buttons of a set, in the order they are shown.
std::vector<TMsgResult> ButtonsOf(TMsgButtons AButtons);

// Whatever shows the boxes. Without an installed handler the real dialog is used.
class TMessageBoxHandler
{
public:
    virtual ~TMessageBoxHandler() = default;
    virtual TMsgResult Show(const TMessageBoxRequest& ARequest) = 0;
};

// Installs a handler (nullptr: the real dialog again); returns the one it replaces.
TMessageBoxHandler* SetMessageBoxHandler(TMessageBoxHandler* AHandler);

// For tests: installed while it lives, records every box and answers from a queue of
// scripted answers, then with each box's default button.
class TMessageBoxRecorder : public TMessageBoxHandler
{
public:
    TMessageBoxRecorder();
    ~TMessageBoxRecorder() override;
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

    TMsgResult Show(const TMessageBoxRequest& ARequest) override;

    // Answers the next box with AAnswer (queued in order).
    void Answer(TMsgResult AAnswer) { FAnswers.push_back(AAnswer); }
    const std::vector<TMessageBoxRequest>& Requests() const { return FRequests; }
    void Clear() { FRequests.clear(); FAnswers.clear(); }

private:
    TMessageBoxHandler* FPrevious = nullptr;
    std::vector<TMessageBoxRequest> FRequests;
    std::deque<TMsgResult> FAnswers;
};

} // namespace platform
