// The password-change dialog: a new psychologist password typed twice.
#pragma once

#include "app/windows/support/workstation_dialog.h"

class QLineEdit;
class QPushButton;

// Shows the dialog; confirmed (the two entries agree), password becomes the new one, possibly
// empty, and the answer is true.
bool ExecuteChangePassword(QString& password, QWidget* parent = nullptr);

// Components keep their form names as object names (NewPassword_Edit, ConfirmPassword_Edit,
// OK_But, Cancel_But).
class TChangePassword_Form : public TWorkstationDialog
{
public:
    static constexpr int MaxPasswordLength = 30;
    static constexpr int HelpContext = 14;

    explicit TChangePassword_Form(QWidget* parent = nullptr);

    QString Password() const;

private:
    void OkClick();

    QLineEdit* NewPassword_Edit;
    QLineEdit* ConfirmPassword_Edit;
};
