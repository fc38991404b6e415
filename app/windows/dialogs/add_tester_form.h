// The testee dialog: name, sex, age and group of a new or stored testee, written to the database.
#pragma once

#include "app/data/records.h"
#include "app/windows/support/workstation_dialog.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TUpDown;

// Opens the groups dialog over parent; answers whether the groups were changed.
using TGroupsDialogRunner = std::function<bool(QWidget* parent)>;
// Sets what the "..." button opens and answers the one it replaces; the groups dialog by default.
TGroupsDialogRunner SetGroupsDialogRunner(TGroupsDialogRunner runner);

// Components keep their form names as object names (FIO_Edit, Sex_ComboBox, Age_Edit,
// UpDown1, Group_ComboBox, Groups_Button, OK_But, Cancel_But).
class TAddTester_Form : public TWorkstationDialog
{
public:
    // Shows the dialog for user (User_ID -1: a new testee of user.DB_ID). True when the testee
    // was stored (user then holds what was stored, with the new User_ID after an insert) or
    // when the groups were changed meanwhile (user then stays as it was).
    static bool ShowDialog(TUser& user, QWidget* parent = nullptr);

    explicit TAddTester_Form(const TUser& user, QWidget* parent = nullptr);

    const TUser& User() const { return FUser; }
    bool IsGroupsChanged() const { return FIsGroupsChanged; }

private:
    void FillGroups();
    void SelectGroup(int groupId);
    void ShowUser();
    void OkClick();
    void GroupsClick();

    TUser FUser;
    bool FIsGroupsChanged = false;
    QLineEdit* FIO_Edit;
    QComboBox* Sex_ComboBox;
    QLineEdit* Age_Edit;
    TUpDown* UpDown1;
    QComboBox* Group_ComboBox;
    QPushButton* Groups_Button;
    QPushButton* OK_But;
    QPushButton* Cancel_But;
};
