/*
 * Builds the dialog for a collection's name and password and works on its own copy of the record.
 * The constructor fills the edits from that copy, OkClick checks them and writes them back into
 * it, and Execute hands the copy to the caller after acceptance. A cancelled dialog therefore
 * leaves the caller's record as it was.
 */
#include "app/windows/collections/db_edit_form.h"

#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "util/password_cipher.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* NamedEdit(QWidget* parent, const QString& name, int maxLength, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

bool TDBEdit_Form::Execute(TDatabase& database, QWidget* parent)
{
    TDBEdit_Form form(database, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    database = form.Database();
    return true;
}

// The base class is constructed first, so this can already serve as the parent of the edits. Qt's
// default tab order follows creation: name, password, confirmation.
TDBEdit_Form::TDBEdit_Form(const TDatabase& database, QWidget* parent)
    : TWorkstationDialog(parent, 368, 196, 6),
      FDatabase(database),
      DB_Edit(NamedEdit(this, QStringLiteral("DB_Edit"), NameLength, false)),
      Password_Edit(NamedEdit(this, QStringLiteral("Password_Edit"), PasswordLength, true)),
      ConfirmPassword_Edit(NamedEdit(this, QStringLiteral("ConfirmPassword_Edit"), PasswordLength, true))
{
    LimitTextLength(DB_Edit, NameLength);
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(6);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Название базы данных:"), DB_Edit), 0, 0, 1, 2);
    fields->addWidget(DB_Edit, 1, 0, 1, 2);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Пароль:"), Password_Edit), 2, 0);
    fields->addWidget(BuddyLabel(this, QStringLiteral("Подтверждение пароля:"), ConfirmPassword_Edit), 2, 1);
    fields->addWidget(Password_Edit, 3, 0);
    fields->addWidget(ConfirmPassword_Edit, 3, 1);
    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Ok_But"), QStringLiteral("OK"),
                                                     QStringLiteral("Cancel_But"), QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons.Row);
    connect(buttons.Ok, &QPushButton::clicked, this, [this] { Guarded("collection dialog OK", [this] { OkClick(); }); });

    if (FDatabase.DB_Name.isEmpty()) {
        setWindowTitle(QStringLiteral("Создание базы данных"));
    } else {
        setWindowTitle(QStringLiteral("Изменение данных базы данных"));
        DB_Edit->setText(FDatabase.DB_Name);
        Password_Edit->setText(FDatabase.DB_Password);
        ConfirmPassword_Edit->setText(FDatabase.DB_Password);
    }
    // From here on a set flag means that the user typed in that edit, which is how OkClick tells a
    // changed password from a kept one.
    Password_Edit->setModified(false);
    ConfirmPassword_Edit->setModified(false);
}

void TDBEdit_Form::OkClick()
{
    // Trimming serves the test alone: a name of blanks is refused, while " A " passes and is
    // stored with its blanks.
    if (DB_Edit->text().trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("Ошибка ввода данных"),
                       QStringLiteral("Не заполнено обязательное поле \"Название базы данных\"! Повторите ввод."),
                       TMsgButtons::Ok, TMsgIcon::Warning);
        DB_Edit->setFocus();
        return;
    }
    // An untouched password is neither compared nor checked, so it stays as stored even if it is
    // longer than the edits can show: of 24 characters setText would keep 20, and FDatabase would
    // still hold 24.
    if (Password_Edit->isModified() || ConfirmPassword_Edit->isModified()) {
        if (Password_Edit->text() != ConfirmPassword_Edit->text()) {
            ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), QStringLiteral("Пароли не совпадают! Повторите ввод."),
                           TMsgButtons::Ok, TMsgIcon::Warning);
            Password_Edit->setFocus();
            return;
        }
        // Refused here, not after the dialog has closed, so that nothing typed is lost.
        if (!IsPasswordStorable(Password_Edit->text())) {
            ShowMessageBox(QStringLiteral("Ошибка ввода пароля"), PasswordCharsetMessage(), TMsgButtons::Ok,
                           TMsgIcon::Warning);
            Password_Edit->setFocus();
            return;
        }
        // The two texts are equal here, so either could be taken. The password is set after its
        // last check, so a refusal leaves FDatabase untouched.
        FDatabase.DB_Password = Password_Edit->text();
    }
    FDatabase.DB_Name = DB_Edit->text();
    accept();
}
