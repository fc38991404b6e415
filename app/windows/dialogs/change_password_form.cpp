/*
 * Asks for a new password in two masked fields and hands it back once both entries agree.
 * ExecuteChangePassword runs the dialog modally and reads the text from the form after it closes.
 * OkClick stands between the OK button and accept, comparing the entries first. Nothing is stored
 * or checked for allowed characters here; that is left to the caller.
 */
#include "app/windows/dialogs/change_password_form.h"

#include "app/core/workstation_error.h"
#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* PasswordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Both fields share one limit, so a longer pasted password is cut alike in both and the
    // entries still compare equal.
    edit->setMaxLength(TChangePassword_Form::MaxPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, which is drawn for each typed character.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return edit;
}

} // namespace

bool ExecuteChangePassword(QString& password, QWidget* parent)
{
    TChangePassword_Form form(parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Assigned after acceptance only, so a cancelled dialog leaves the caller's string as it was.
    password = form.Password();
    return true;
}

TChangePassword_Form::TChangePassword_Form(QWidget* parent)
    : TWorkstationDialog(parent, 312, 177, HelpContext),
      NewPassword_Edit(PasswordEdit(this, QStringLiteral("NewPassword_Edit"))),
      ConfirmPassword_Edit(PasswordEdit(this, QStringLiteral("ConfirmPassword_Edit")))
{
    setWindowTitle(QStringLiteral("Смена пароля"));
    auto* fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignLeft);
    fields->setVerticalSpacing(12);
    fields->addRow(BuddyLabel(this, QStringLiteral("Новый пароль:"), NewPassword_Edit), NewPassword_Edit);
    fields->addRow(BuddyLabel(this, QStringLiteral("Подтверждение:"), ConfirmPassword_Edit), ConfirmPassword_Edit);

    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK_But"), QStringLiteral("&OK"),
                                                     QStringLiteral("Cancel_But"), QStringLiteral("&Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 12);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons.Row);
    connect(buttons.Ok, &QPushButton::clicked, this, [this] { Guarded("password change OK", [this] { OkClick(); }); });
}

QString TChangePassword_Form::Password() const
{
    return NewPassword_Edit->text();
}

void TChangePassword_Form::OkClick()
{
    // The comparison is exact and case-sensitive; two empty fields agree, so an empty password
    // passes.
    if (NewPassword_Edit->text() != ConfirmPassword_Edit->text()) {
        ShowMessageBox(ErrorCaption, QStringLiteral("Пароли не совпадают! Повторите ввод пароля!"),
                       TMsgButtons::Ok, TMsgIcon::Error);
        // The dialog stays open with both entries as typed.
        NewPassword_Edit->setFocus();
        return;
    }
    accept();
}
