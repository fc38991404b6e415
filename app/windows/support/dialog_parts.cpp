/*
 * Makes the buttons, labels and length-limited edits the dialogs are put together from. The
 * widgets belong to the parent passed in, while the caller places them in a layout and connects
 * the confirming button.
 */
#include "app/windows/support/dialog_parts.h"

#include "platform/beep.h"
#include "platform/event_guard.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& text, bool isDefault)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setDefault(isDefault);
    // Push buttons in a dialog are auto-default unless told otherwise, so a focused Cancel would
    // take over the Enter key.
    button->setAutoDefault(isDefault);
    button->setMinimumWidth(75);
    return button;
}

TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okName, const QString& okText,
                                 const QString& cancelName, const QString& cancelText)
{
    TDialogButtons buttons;
    // The row has no parent yet; the caller has to add it to the dialog's layout. Cancel stays
    // null when cancelName is empty.
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch(1);
    buttons.Ok = NamedButton(dialog, okName, okText, true);
    buttons.Row->addWidget(buttons.Ok);
    if (!cancelName.isEmpty()) {
        buttons.Cancel = NamedButton(dialog, cancelName, cancelText);
        buttons.Row->addWidget(buttons.Cancel);
        QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    return buttons;
}

QLabel* BuddyLabel(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void LimitTextLength(QLineEdit* edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit] {
        Guarded("text field cut", [edit] {
            // The limit is read from the edit when the tip is shown, so the text follows a later
            // change of the maximum length.
            SystemBeep();
            QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())),
                               QStringLiteral("В поле помещается не более %1 символов: лишнее не введено.")
                                   .arg(edit->maxLength()),
                               edit);
        });
    });
}
