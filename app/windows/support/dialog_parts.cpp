#include "app/windows/support/dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QPushButton* NamedButton(QWidget* parent, const QString& name, const QString& text, bool isDefault)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setDefault(isDefault);
    button->setAutoDefault(isDefault);
    button->setMinimumWidth(75);
    return button;
}

TDialogButtons MakeDialogButtons(QDialog* dialog, const QString& okName, const QString& okText,
                                 const QString& cancelName, const QString& cancelText)
{
    TDialogButtons buttons;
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
