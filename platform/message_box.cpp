#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace platform {

namespace {

TMessageBoxHandler*& CurrentHandler()
{
    static TMessageBoxHandler* handler = nullptr;
    return handler;
}

QMessageBox::StandardButton ToStandard(TMsgResult AButton)
{
    switch (AButton) {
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

QMessageBox::Icon ToQtIcon(TMsgIcon AIcon)
{
    switch (AIcon) {
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The real dialog, modal over the active window.
TMsgResult ShowDialog(const TMessageBoxRequest& ARequest)
{
    QMessageBox box(ToQtIcon(ARequest.Icon), ARequest.Caption, ARequest.Text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const std::vector<TMsgResult> buttons = ButtonsOf(ARequest.Buttons);
    for (TMsgResult button : buttons) {
        QPushButton* added = box.addButton(ToStandard(button));
        if (button == ARequest.DefaultButton)
            box.setDefaultButton(added);
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (TMsgResult button : buttons)
        if (ToStandard(button) == clicked)
            return button;
    // Closed without a button: the set's cancelling answer.
    if (std::find(buttons.begin(), buttons.end(), TMsgResult::Cancel) != buttons.end())
        return TMsgResult::Cancel;
    return buttons.size() == 1 ? buttons.front() : TMsgResult::None;
}

} // namespace

std::vector<TMsgResult> ButtonsOf(TMsgButtons AButtons)
{
    using R = TMsgResult;
    switch (AButtons) {
    case TMsgButtons::Ok: return {R::Ok};
    case TMsgButtons::OkCancel: return {R::Ok, R::Cancel};
    case TMsgButtons::AbortRetryIgnore: return {R::Abort, R::Retry, R::Ignore};
    case TMsgButtons::YesNoCancel: return {R::Yes, R::No, R::Cancel};
    case TMsgButtons::YesNo: return {R::Yes, R::No};
    case TMsgButtons::RetryCancel: return {R::Retry, R::Cancel};
    }
    return {R::Ok};
}

TMsgResult ShowMessageBox(const QString& ACaption, const QString& AText, TMsgButtons AButtons,
                          TMsgIcon AIcon, TMsgResult ADefault)
{
    TMessageBoxRequest request;
    request.Caption = ACaption;
    request.Text = AText;
    request.Buttons = AButtons;
    request.Icon = AIcon;
    const std::vector<TMsgResult> buttons = ButtonsOf(AButtons);
    request.DefaultButton = std::find(buttons.begin(), buttons.end(), ADefault) != buttons.end()
        ? ADefault : buttons.front();
    if (TMessageBoxHandler* handler = CurrentHandler())
        return handler->Show(request);
    return ShowDialog(request);
}

TMessageBoxHandler* SetMessageBoxHandler(TMessageBoxHandler* AHandler)
{
    TMessageBoxHandler* previous = CurrentHandler();
    CurrentHandler() = AHandler;
    return previous;
}

TMessageBoxRecorder::TMessageBoxRecorder()
    : FPrevious(SetMessageBoxHandler(this))
{
}

TMessageBoxRecorder::~TMessageBoxRecorder()
{
    SetMessageBoxHandler(FPrevious);
}

TMsgResult TMessageBoxRecorder::Show(const TMessageBoxRequest& ARequest)
{
    FRequests.push_back(ARequest);
    if (FAnswers.empty())
        return ARequest.DefaultButton;
    const TMsgResult answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

} // namespace platform
