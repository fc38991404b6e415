/*
 * Asks for one line of text in a modal dialog. Execute builds the form around the caller's
 * default, runs it and reads the edit through Text only after OK.
 */
#include "app/windows/groups/input_form.h"

#include "app/windows/support/dialog_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString TInput_Form::Execute(const QString& aCaption, const QString& aPromt, const QString& aDefault, QWidget* parent)
{
    TInput_Form form(aCaption, aPromt, aDefault, parent);
    // Cancel answers the default, so a caller can't tell it from an OK with the text unchanged.
    return form.exec() == QDialog::Accepted ? form.Text() : aDefault;
}

TInput_Form::TInput_Form(const QString& aCaption, const QString& aPromt, const QString& aDefault, QWidget* parent)
    : TWorkstationDialog(parent, 353, 137, HelpContext), Text_Edit(new QLineEdit(aDefault, this))
{
    setWindowTitle(aCaption);
    Text_Edit->setObjectName(QStringLiteral("Text_Edit"));
    LimitTextLength(Text_Edit, TextLength);
    // Made here and not in the initialiser list, as the label needs Text_Edit, which is declared
    // after it.
    Promt_Label = BuddyLabel(this, aPromt, Text_Edit);
    Promt_Label->setObjectName(QStringLiteral("Promt_Label"));
    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK_But"), QStringLiteral("OK"),
                                                     QStringLiteral("Cancel_But"), QStringLiteral("Отмена"));
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addWidget(Promt_Label);
    layout->addWidget(Text_Edit);
    // The stretch takes the spare height and keeps the buttons at the bottom.
    layout->addStretch(1);
    layout->addLayout(buttons.Row);
    Text_Edit->setFocus();
}

QString TInput_Form::Text() const
{
    return Text_Edit->text();
}
