// The password prompt: blocked against every way of closing it, exact comparison, and the cancellable form.
#include "app/screening/launcher/input_password_form.h"

#include "platform/message_box.h"
#include "tests/app/screening/support/window_test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(InputPasswordForm, LayoutAndLimits)
{
    TInputPassword_Form form("Введите пароль психолога", "608", true);
    EXPECT_EQ(form.windowTitle(), "Введите пароль психолога");
    EXPECT_EQ(form.size(), QSize(312, 137));
    EXPECT_TRUE(form.windowFlags() & Qt::Tool);
    EXPECT_EQ(form.Password_Edit->maxLength(), 20);
    EXPECT_EQ(form.Password_Edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.Ok_But->text(), "OK");
    EXPECT_EQ(form.Cancel_But->text(), "Отмена");
    EXPECT_FALSE(form.Cancel_But->isEnabled());
    EXPECT_FALSE(form.IsCanClose());
}

TEST(InputPasswordForm, BlockedPromptRefusesEveryCloseAndTheWrongPassword)
{
    TMessageBoxRecorder messages;
    TInputPassword_Form form("Введите пароль психолога", "Пароль608", true);
    form.show();
    form.close();
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.Cancel_But->click();
    EXPECT_TRUE(form.isVisible());

    // Letter case counts, and so does every character.
    for (const QString wrong : {"пароль608", "Пароль60", "Пароль6088", ""}) {
        messages.Clear();
        form.Password_Edit->setText(wrong);
        form.Ok_But->click();
        EXPECT_TRUE(form.isVisible()) << wrong.toStdString();
        ASSERT_EQ(messages.Requests().size(), 1u);
        EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка ввода пароля");
        EXPECT_EQ(messages.Requests()[0].Text, "Неверный пароль! Повторите ввод.");
        EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Information);
        EXPECT_EQ(form.Password_Edit->selectedText(), wrong);
    }
    messages.Clear();
    form.Password_Edit->setText("Пароль608");
    QTest::keyClick(form.Password_Edit, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST(InputPasswordForm, CancellablePromptClosesWithCancel)
{
    TInputPassword_Form form("Ввод пароля", "x", false);
    EXPECT_TRUE(form.Cancel_But->isEnabled());
    form.show();
    form.Cancel_But->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(InputPasswordForm, EmptyPasswordIsAcceptedWhenItIsTheRightOne)
{
    TMessageBoxRecorder messages;
    TInputPassword_Form form("Введите пароль психолога", "", true);
    form.show();
    form.Ok_But->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.Requests().empty());
}

// A psychologist password may be longer than the prompt's usual limit; the blocked prompt must
// still take it, or nobody could get past it.
TEST(InputPasswordForm, BlockedPromptTakesAPasswordLongerThanTwentyCharacters)
{
    const QString longPassword(30, QChar(u'ж'));
    TInputPassword_Form form("Введите пароль психолога", longPassword, true);
    form.show();
    form.Password_Edit->setText(longPassword + "ж"); // the edit keeps what fits
    EXPECT_EQ(form.Password_Edit->text(), longPassword);
    form.Ok_But->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(InputPasswordForm, ExecuteAnswersWhetherTheRightPasswordWasTyped)
{
    TModalDriver driver;
    driver.OnWindow<TInputPassword_Form>([](TInputPassword_Form* form) {
        form->Password_Edit->setText("abc");
        form->Ok_But->click();
    });
    EXPECT_TRUE(TInputPassword_Form::Execute("Ввод пароля", "abc", false));
    driver.OnWindow<TInputPassword_Form>([](TInputPassword_Form* form) { form->Cancel_But->click(); });
    EXPECT_FALSE(TInputPassword_Form::Execute("Ввод пароля", "abc", false));
    EXPECT_EQ(driver.Remaining(), 0u);
}

} // namespace
