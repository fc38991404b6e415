// Message boxes: what a recorder sees and answers, and the default-button rule.
#include "platform/message_box.h"

#include <QString>

#include <gtest/gtest.h>


TEST(MessageBoxTest, RecorderKeepsEveryRequestAndAnswersScriptedThenDefault)
{
    // While a recorder exists, ShowMessageBox hands it the request and returns its answer, so no
    // window waits for a user.
    TMessageBoxRecorder recorder;
    recorder.Answer(TMsgResult::Yes);

    // The scripted Yes differs from the default No, so the result shows which of the two answered.
    EXPECT_EQ(ShowMessageBox("Вопрос", "Удалить?", TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::No),
              TMsgResult::Yes);
    EXPECT_EQ(ShowMessageBox("Вопрос", "Ещё раз?", TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::No),
              TMsgResult::No) << "with the script used up, the default button answers";
    // Only caption and text are given; the checks of the third request below pin down the
    // defaults: an Ok button, no icon, and Ok as the answer.
    EXPECT_EQ(ShowMessageBox("Ошибка", "Файл не найден"), TMsgResult::Ok);

    ASSERT_EQ(recorder.Requests().size(), 3u);
    const TMessageBoxRequest& first = recorder.Requests()[0];
    EXPECT_EQ(first.Caption, QString("Вопрос"));
    EXPECT_EQ(first.Text, QString("Удалить?"));
    EXPECT_EQ(first.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(first.Icon, TMsgIcon::Question);
    EXPECT_EQ(first.DefaultButton, TMsgResult::No);
    const TMessageBoxRequest& third = recorder.Requests()[2];
    EXPECT_EQ(third.Buttons, TMsgButtons::Ok);
    EXPECT_EQ(third.Icon, TMsgIcon::None);
    EXPECT_EQ(third.DefaultButton, TMsgResult::Ok);
}

TEST(MessageBoxTest, DefaultOutsideTheSetBecomesTheFirstButton)
{
    // A default that the set contains is kept, such as Cancel in OkCancel. One it lacks gives way
    // to the first button: Cancel asked of YesNo becomes Yes, and None asked of AbortRetryIgnore
    // becomes Abort.
    struct Case { TMsgButtons buttons; TMsgResult asked; TMsgResult expected; };
    const Case cases[] = {
        {TMsgButtons::Ok, TMsgResult::None, TMsgResult::Ok},
        {TMsgButtons::Ok, TMsgResult::No, TMsgResult::Ok},
        {TMsgButtons::OkCancel, TMsgResult::Cancel, TMsgResult::Cancel},
        {TMsgButtons::YesNo, TMsgResult::Cancel, TMsgResult::Yes},
        {TMsgButtons::YesNoCancel, TMsgResult::Cancel, TMsgResult::Cancel},
        {TMsgButtons::AbortRetryIgnore, TMsgResult::None, TMsgResult::Abort},
        {TMsgButtons::RetryCancel, TMsgResult::Retry, TMsgResult::Retry},
    };
    // No answers are scripted, so each call returns the default button after the rule has been
    // applied.
    TMessageBoxRecorder recorder;
    for (const Case& c : cases)
        EXPECT_EQ(ShowMessageBox("c", "t", c.buttons, TMsgIcon::None, c.asked), c.expected);
}

TEST(MessageBoxTest, RecordersNestAndRestoreTheOuterOne)
{
    TMessageBoxRecorder outer;
    {
        // The newest recorder takes the requests, and the end of this block hands them back to the
        // outer one.
        TMessageBoxRecorder inner;
        ShowMessageBox("inner", "t");
        EXPECT_EQ(inner.Requests().size(), 1u);
    }
    ShowMessageBox("outer", "t");
    // A count of one also proves that the inner request did not reach the outer recorder.
    ASSERT_EQ(outer.Requests().size(), 1u);
    EXPECT_EQ(outer.Requests()[0].Caption, QString("outer"));
}
