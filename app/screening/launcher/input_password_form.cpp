/*
 * Asks for a password in a modal dialog and compares what is typed with the expected one.
 * FIsCanClose is the gate on leaving: the Cancel button, reject and closeEvent all check it, and a
 * blocked prompt starts with it false. Only a match in Ok_ButClick opens the gate and ends the
 * dialog as accepted.
 */
#include "app/screening/launcher/input_password_form.h"

#include "app/screening/common/workstation_form.h"
#include "platform/application_help.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

bool TInputPassword_Form::Execute(const QString& ACaption, const QString& APassword, bool AIsBlockCancel,
                                  int AHelpContext)
{
    TInputPassword_Form form(ACaption, APassword, AIsBlockCancel, AHelpContext);
    return form.exec() == QDialog::Accepted;
}

TInputPassword_Form::TInputPassword_Form(const QString& ACaption, const QString& APassword, bool AIsBlockCancel,
                                         int AHelpContext, QWidget* parent)
    : QDialog(parent), FPassword(APassword), FIsCanClose(!AIsBlockCancel)
{
    SetupToolWindow(this, ACaption, 312, 137);
    // This only takes the button off the title bar; a close request that comes another way is
    // stopped in closeEvent.
    if (AIsBlockCancel)
        setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetControlHelpContext(this, AHelpContext);
    InstallHelpKey(this);

    GroupBox1 = new QGroupBox(QStringLiteral("Введите пароль"), this);
    GroupBox1->setGeometry(8, 8, 296, 81);
    Password_Label = new QLabel(QStringLiteral("Пароль:"), GroupBox1);
    Password_Label->setGeometry(16, 36, 60, 16);
    Password_Edit = new QLineEdit(GroupBox1);
    Password_Edit->setGeometry(80, 32, 200, 22);
    Password_Edit->setEchoMode(QLineEdit::Password);
    // An expected password of 26 characters raises the limit to 26; one of 8 leaves it at 20.
    Password_Edit->setMaxLength(std::max<int>(PasswordMaxLength, static_cast<int>(APassword.size())));
    Password_Label->setBuddy(Password_Edit);

    Ok_But = new QPushButton(QStringLiteral("OK"), this);
    Ok_But->setGeometry(120, 100, 89, 27);
    Ok_But->setDefault(true);
    Cancel_But = new QPushButton(QStringLiteral("Отмена"), this);
    Cancel_But->setGeometry(215, 100, 89, 27);
    // Keeps Enter on OK even while Cancel has the focus.
    Cancel_But->setAutoDefault(false);
    Cancel_But->setEnabled(!AIsBlockCancel);

    connect(Ok_But, &QPushButton::clicked, this, [this] { Guarded("TInputPassword_Form.Ok", [this] { Ok_ButClick(); }); });
    connect(Cancel_But, &QPushButton::clicked, this, [this] {
        Guarded("TInputPassword_Form.Cancel", [this] {
            if (FIsCanClose)
                done(QDialog::Rejected);
        });
    });
    Password_Edit->setFocus();
}

TInputPassword_Form::~TInputPassword_Form() = default;

void TInputPassword_Form::Ok_ButClick()
{
    // The match is exact: case counts and spaces are not trimmed.
    if (Password_Edit->text() != FPassword) {
        ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), QStringLiteral("Неверный пароль! Повторите ввод."),
                       TMsgButtons::Ok, TMsgIcon::Information);
        Password_Edit->setFocus();
        // The wrong text is left selected, so the next key typed replaces it.
        Password_Edit->selectAll();
        return;
    }
    // Set before done(), so that a blocked prompt no longer refuses to close.
    FIsCanClose = true;
    done(QDialog::Accepted);
}

// QDialog calls this for Escape, which would otherwise get past the disabled Cancel button.
void TInputPassword_Form::reject()
{
    Guarded("TInputPassword_Form.reject", [this] {
        if (FIsCanClose)
            QDialog::reject();
    });
}

void TInputPassword_Form::closeEvent(QCloseEvent* event)
{
    Guarded("TInputPassword_Form.closeEvent", [&] {
        if (FIsCanClose)
            QDialog::closeEvent(event);
        else
            event->ignore();
    });
}
