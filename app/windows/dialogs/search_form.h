// The search dialog: finds a testee in the list by the text of one of its visible columns.
#pragma once

#include "app/windows/support/workstation_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class TLazyStringTree;

// Components keep their form names as object names (Source_Edit, SourceField_ComboBox,
// WordFull_CheckBox, TypeSearch_RG, FromStart_Radio, FromCursor_Radio, OK_Button, Cancel_Button).
class TSearch_Form : public TWorkstationDialog
{
public:
    // Shows the dialog for the list (a bound list whose nodes hold records); it stays open
    // between searches.
    static void ShowDialog(TLazyStringTree* grid, QWidget* parent = nullptr);

    explicit TSearch_Form(TLazyStringTree* grid, QWidget* parent = nullptr);

    // One search with the dialog's settings: the first match is focused and selected alone and
    // the next search continues after it; no match is said in a message.
    void Search();

private:
    void FillFields();

    TLazyStringTree* Grid;
    QLineEdit* Source_Edit;
    QComboBox* SourceField_ComboBox;
    QCheckBox* WordFull_CheckBox;
    QRadioButton* FromStart_Radio;
    QRadioButton* FromCursor_Radio;
};
