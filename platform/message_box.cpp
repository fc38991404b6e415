/*
 * Turns the caller's arguments into a request and passes it to the installed handler or, without
 * one, to a modal Qt dialog, whose answer goes back to the caller. A single handler pointer,
 * shared by the whole program, decides between the two. The recorder puts itself there when
 * constructed and puts the earlier handler back when destroyed. Both paths work from a request
 * whose default has already been checked against the button set.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// Returns a reference, so the same call reads the pointer and assigns it. Nothing here deletes the
// handler: whoever installs one keeps it alive until it is replaced.
TMessageBoxHandler*& CurrentHandler()
{
    static TMessageBoxHandler* handler = nullptr;
    return handler;
}

QMessageBox::StandardButton ToStandard(TMsgResult button)
{
    switch (button) {
    case TMsgResult::Ok: return QMessageBox::Ok;
    case TMsgResult::Cancel: return QMessageBox::Cancel;
    case TMsgResult::Abort: return QMessageBox::Abort;
    case TMsgResult::Retry: return QMessageBox::Retry;
    case TMsgResult::Ignore: return QMessageBox::Ignore;
    case TMsgResult::Yes: return QMessageBox::Yes;
    case TMsgResult::No: return QMessageBox::No;
    case TMsgResult::None: break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon ToQtIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The real dialog, modal over the active window.
TMsgResult ShowDialog(const TMessageBoxRequest& request)
{
    QMessageBox box(ToQtIcon(request.Icon), request.Caption, request.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<TMsgResult> buttons = ButtonsOf(request.Buttons);
    for (TMsgResult button : buttons) {
        QPushButton* added = box.addButton(ToStandard(button));
        if (button == request.DefaultButton)
            box.setDefaultButton(added);
    }
    box.exec();
    // When no button was clicked this is NoButton, which no button of a set maps to, so the loop
    // finds nothing.
    const auto clicked = box.standardButton(box.clickedButton());
    for (TMsgResult button : buttons)
        if (ToStandard(button) == clicked)
            return button;
    // Closed without a button: the set's cancelling answer.
    if (std::find(buttons.begin(), buttons.end(), TMsgResult::Cancel) != buttons.end())
        return TMsgResult::Cancel;
    // A lone Ok can only mean Ok; a YesNo box with no button reported gives None.
    return buttons.size() == 1 ? buttons.front() : TMsgResult::None;
}

} // namespace

std::vector<TMsgResult> ButtonsOf(TMsgButtons buttons)
{
    using R = TMsgResult;
    switch (buttons) {
    case TMsgButtons::Ok: return {R::Ok};
    case TMsgButtons::OkCancel: return {R::Ok, R::Cancel};
    case TMsgButtons::AbortRetryIgnore: return {R::Abort, R::Retry, R::Ignore};
    case TMsgButtons::YesNoCancel: return {R::Yes, R::No, R::Cancel};
    case TMsgButtons::YesNo: return {R::Yes, R::No};
    case TMsgButtons::RetryCancel: return {R::Retry, R::Cancel};
    }
    // Reached only by a value outside the enumeration; the list must not be empty, because
    // ShowMessageBox takes its front().
    return {R::Ok};
}

TMsgResult ShowMessageBox(const QString& caption, const QString& text, TMsgButtons buttonSet,
                          TMsgIcon icon, TMsgResult defaultButton)
{
    TMessageBoxRequest request;
    request.Caption = caption;
    request.Text = text;
    request.Buttons = buttonSet;
    request.Icon = icon;
    const std::vector<TMsgResult> buttons = ButtonsOf(buttonSet);
    request.DefaultButton = std::find(buttons.begin(), buttons.end(), defaultButton) != buttons.end()
        ? defaultButton : buttons.front();
    if (TMessageBoxHandler* handler = CurrentHandler())
        return handler->Show(request);
    return ShowDialog(request);
}

TMessageBoxHandler* SetMessageBoxHandler(TMessageBoxHandler* handler)
{
    TMessageBoxHandler* previous = CurrentHandler();
    CurrentHandler() = handler;
    return previous;
}

TMessageBoxRecorder::TMessageBoxRecorder()
    : FPrevious(SetMessageBoxHandler(this))
{
}

// Restores the handler found at construction, so nested recorders must be destroyed in reverse
// order of creation.
TMessageBoxRecorder::~TMessageBoxRecorder()
{
    SetMessageBoxHandler(FPrevious);
}

TMsgResult TMessageBoxRecorder::Show(const TMessageBoxRequest& request)
{
    FRequests.push_back(request);
    if (FAnswers.empty())
        return request.DefaultButton;
    // The answer is passed on as queued, without comparing it with the box's buttons.
    const TMsgResult answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}
