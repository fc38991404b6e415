// The one-line text prompt used for group names.
#pragma once

#include "app/windows/support/workstation_dialog.h"

class QLabel;
class QLineEdit;

// Components keep their form names as object names (Promt_Label, Text_Edit, OK_But, Cancel_But).
class TInput_Form : public TWorkstationDialog
{
public:
    // A group name is at most this long (the GROUP_NAME column).
    static constexpr int TextLength = 50;
    // The groups' topic, at its part on naming a group.
    static constexpr int HelpContext = 17;

    // Shows the prompt with aDefault in the edit; OK answers the edit's text, Cancel aDefault.
    static QString Execute(const QString& aCaption, const QString& aPromt, const QString& aDefault,
                           QWidget* parent = nullptr);

    TInput_Form(const QString& aCaption, const QString& aPromt, const QString& aDefault, QWidget* parent = nullptr);
    QString Text() const;

private:
    QLabel* Promt_Label;
    QLineEdit* Text_Edit;
};
