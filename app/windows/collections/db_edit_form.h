// The collection dialog: a collection's name and its password typed twice.
#pragma once

#include "app/data/records.h"
#include "app/windows/support/workstation_dialog.h"

class QLineEdit;
class QPushButton;

// Components keep their form names as object names (DB_Edit, Password_Edit,
// ConfirmPassword_Edit, Ok_But, Cancel_But).
class TDBEdit_Form : public TWorkstationDialog
{
public:
    static constexpr int NameLength = 50;
    static constexpr int PasswordLength = 20;

    // Edits a copy of database; confirmed, the copy is written back and the answer is true. An
    // empty name makes it a new collection. The password changes only when one of its edits was
    // typed in (both empty: no password).
    static bool Execute(TDatabase& database, QWidget* parent = nullptr);

    explicit TDBEdit_Form(const TDatabase& database, QWidget* parent = nullptr);
    const TDatabase& Database() const { return FDatabase; }

private:
    void OkClick();

    TDatabase FDatabase;
    QLineEdit* DB_Edit;
    QLineEdit* Password_Edit;
    QLineEdit* ConfirmPassword_Edit;
};
