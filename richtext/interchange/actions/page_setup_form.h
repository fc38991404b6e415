// The page-setup window: margins in millimetres or inches, mirrored margins, orientation, paper size and source, the header and footer texts, and the first page number.
#pragma once

#include "platform/font.h"
#include "platform/image_list.h"
#include "richtext/interchange/actions/dv_base_form.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDVOfficeRadioButton;
class TDVOfficeRadioGroup;
class TDVPrint;
class TDVSpinEdit;
class THFInfo;

// The help context of the page-setup window.
inline constexpr int PageSetupHelpContext = 91400;

class TfrmDVPageSetup : public TfrmDVBase
{
    Q_OBJECT

public:
    // Edits Print's margins and mirroring, the printer's paper, and the header and footer settings.
    explicit TfrmDVPageSetup(TDVPrint* Print, QWidget* parent = nullptr);
    ~TfrmDVPageSetup() override;

    QTabWidget* pc;
    QWidget* tsPage;
    QWidget* tsHF;
    QGroupBox* gbMargins;
    TDVSpinEdit* seTop;
    TDVSpinEdit* seBottom;
    TDVSpinEdit* seLeft;
    TDVSpinEdit* seRight;
    QLabel* lblTop;
    QLabel* lblBottom;
    QLabel* lblLeft;
    QLabel* lblRight;
    QCheckBox* cbMirrorMargins;
    TDVOfficeRadioGroup* rgOrientation;
    QGroupBox* gbPaper;
    QLabel* lblSize;
    QComboBox* cmbSize;
    QLabel* lblSource;
    QComboBox* cmbSource;
    QGroupBox* gbHeader;
    QLabel* lblHText;
    QLineEdit* txtHText;
    QCheckBox* cbHOnFirstPage;
    QPushButton* btnHFont;
    TDVOfficeRadioButton* rbHLeft;
    TDVOfficeRadioButton* rbHCenter;
    TDVOfficeRadioButton* rbHRight;
    QGroupBox* gbFooter;
    QLabel* lblFText;
    QLineEdit* txtFText;
    QCheckBox* cbFOnFirstPage;
    QPushButton* btnFFont;
    TDVOfficeRadioButton* rbFLeft;
    TDVOfficeRadioButton* rbFCenter;
    TDVOfficeRadioButton* rbFRight;
    QGroupBox* gbNumbers;
    QLabel* lblStartFrom;
    TDVSpinEdit* seStartFrom;
    QLabel* lblCodes;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The fonts being edited.
    TFont FHeaderFont;
    TFont FFooterFont;
    bool FInches = false;

    // Margins shown in inches.
    void UseInches();
    // Fills the window from the component, the printer and the settings; false when there is no
    // printer page to set up.
    bool Init();
    // Writes the window's values back.
    void Apply();

protected:
    void Localize() override;

private:
    void ChooseFont(TFont& Font, QLineEdit* Text);
    void ShowFont(const TFont& Font, QLineEdit* Text);
    void ReadInfo(const THFInfo& Info, QLineEdit* Text, QCheckBox* OnFirstPage, TDVOfficeRadioButton* const Buttons[3]);
    void WriteInfo(THFInfo& Info, const TFont& Font, QLineEdit* Text, QCheckBox* OnFirstPage,
        TDVOfficeRadioButton* const Buttons[3]);

    TDVPrint* FPrint;
    TImageList FOrientationImages{32, 32};
    TImageList FAlignImages{24, 24};
};
