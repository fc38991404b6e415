// The settings dialog: row colours of the testee list, the psychologist password, the detailed conclusion.
#pragma once

#include "app/windows/support/workstation_dialog.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class TAppSecurity;
class TAppSettings;
class TUtColorButton;

// Components keep their form names as object names (Options_PageControl, FirstColor_Edit,
// SecondColor_Edit, ChangePsyPassword_But, IsShowDetailResult_CheckBox, OK_But, Cancel_But).
class TOptions_Form : public TWorkstationDialog
{
public:
    // Shows the dialog over the application's own settings. Confirmed: the settings take the
    // dialog's values, the settings file is written and the answer is true. A password
    // changed through the dialog is saved to the database at once; appSecurity, when given,
    // takes it too, so that the running program asks for the new password from then on.
    static bool Execute(TAppSettings& settings, TAppSecurity* appSecurity = nullptr, QWidget* parent = nullptr);

    TOptions_Form(TAppSettings& settings, TAppSecurity* appSecurity, QWidget* parent = nullptr);

    // A row colour was changed since the dialog opened (the check box does not count).
    bool IsSettingsChanged() const { return FIsSettingsChanged; }
    // The dialog's colours and check box into the settings object.
    void ApplySettings();

private:
    void ShowSettings();
    void WriteSettings();
    void ChangePasswordClick();
    void OkClick();

    TAppSettings& ProgramOptions;
    TAppSecurity* FAppSecurity;
    bool FIsSettingsChanged = false;
    QTabWidget* Options_PageControl;
    TUtColorButton* FirstColor_Edit;
    TUtColorButton* SecondColor_Edit;
    QPushButton* ChangePsyPassword_But;
    QCheckBox* IsShowDetailResult_CheckBox;
};
