// The results window: one testee's conclusion for one test at a time, with its charts, print preview, printing and export.
#pragma once

#include "app/data/records.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TAppSettings;
class TDocViewEdit;
class TDVPrint;
class TDVStyle;
class TPelmarTestResult;
class TQuestTestResult;
class TResultCharts;
class TResultContent;
class TdvActionExport;
class TdvActionPageSetup;
class TdvActionPrint;
class TdvActionPrintPreview;

// The chart pictures the conclusions name, in the temporary folder.
inline const QString PelmarChartFileName = QStringLiteral("TmpPelmarPelmarCh.bmp");
inline const QString QuestChartFileName = QStringLiteral("TmpPelmarQuestCh.bmp");
inline const QString QuestDiagramFileName = QStringLiteral("TmpPelmarQuestDg.bmp");

// The kinds of result ShowTestResult shows.
constexpr int PelmarResultKind = 1;
constexpr int QuestResultKind = 2;

class TResult_Form : public QDialog
{
    Q_OBJECT

public:
    static inline const QString Caption = QStringLiteral("Результаты тестирования");
    static constexpr int HelpContext = 15;

    // The window for AUser, scored from Content; the detail box follows Settings.
    TResult_Form(TAppSettings& Settings, const TUser& AUser, TResultContent& Content, QWidget* parent = nullptr);
    ~TResult_Form() override;

    QFrame* Panel3 = nullptr;
    QGroupBox* TypeTest_RG = nullptr;
    // "Pelmar" (the timed test) and "Опросник" (the questionnaire).
    std::array<QRadioButton*, 2> TypeTest_Items{};
    QPushButton* SaveAs_But = nullptr;
    QPushButton* Print_But = nullptr;
    QPushButton* Close_But = nullptr;
    QWidget* Concl_Tab = nullptr;
    TDocViewEdit* Concl_DocView = nullptr;
    QCheckBox* IsShowDetails_CheckBox = nullptr;

    TUser User;
    TAppSettings& ProgramOptions;
    // The temporary folder with a trailing separator (empty until it has been made).
    QString TempDir;

    TDVStyle& DVStyle1() const;
    TDVPrint& DVPrint1() const;
    TdvActionPrintPreview& dvActionPrintPreview1() const;
    TdvActionPrint& dvActionPrint1() const;
    TdvActionPageSetup& dvActionPageSetup1() const;
    TdvActionExport& dvActionExport1() const;
    TResultCharts& Charts() const;
    TPelmarTestResult& PelmarTestResult() const;
    TQuestTestResult& QuestTestResult() const;

    // The selected test: 0 the timed test, 1 the questionnaire.
    int TypeTestIndex() const;
    // Chooses the test to show, shows it and sets the detail box from the settings.
    void PrepareResultForm();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TypeTest_RGClick();
    void IsShowDetails_CheckBoxClick();
    void Print_ButClick();
    void SaveAs_ButClick();
    // Rebuilds the view for Kind (PelmarResultKind or QuestResultKind); print and export are
    // enabled only while a conclusion is shown.
    void ShowTestResult(int Kind);
    // The conclusion of Kind, its pictures written first; empty when the scoring failed.
    QString BuildConclusion(int Kind);
    void ClearView();
    void DeleteTempCharts(const QString& Folder);
    void PlaceControls();

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Runs the results window for the testee modally, scored from the program's content database.
void ShowResults(TAppSettings& Settings, const TUser& AUser);
