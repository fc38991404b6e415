/*
 * Shows one testee's conclusion in a modal window, with print preview and export.
 * PrepareResultForm picks the test and sets the detail box. From then on, each change of either
 * goes to ShowTestResult, which empties the view, calls BuildConclusion and loads the text it
 * returns. BuildConclusion scores the test, draws its charts into picture files in the temporary
 * folder and only then has the conclusion written. The scorers, the charts and the style sheet sit
 * in TImpl and are reused for each showing. ShowResults creates the window, fills it before it
 * opens and keeps its placement.
 */
#include "app/screening/results/result_form.h"

#include "app/core/app_settings.h"
#include "app/core/workstation_error.h"
#include "app/core/folders.h"
#include "app/core/form_placement.h"
#include "app/data/main_data_module.h"
#include "app/screening/common/workstation_form.h"
#include "app/screening/conclusion_view.h"
#include "app/screening/data_module_content.h"
#include "app/screening/pelmar_test_result.h"
#include "app/screening/quest_test_result.h"
#include "app/screening/results/result_charts.h"
#include "platform/application_help.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "platform/printer.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/actions/file_actions.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/styles/style_sheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <exception>

namespace {

constexpr int ClientWidth = 784;
constexpr int ClientHeight = 562;
constexpr int PrintMarginMM = 20;

} // namespace

// The scorers, charts and style sheet are held by value and end with FImpl. The pointers below
// them are created with the window or its command list as parent and are not deleted here.
struct TResult_Form::TImpl
{
    explicit TImpl(TResultContent& Content) : PelmarTestResult(Content), QuestTestResult(Content) { }

    TPelmarTestResult PelmarTestResult;
    TQuestTestResult QuestTestResult;
    TResultCharts Charts;
    TDVStyle DVStyle1;
    TDVPrint* DVPrint1 = nullptr;
    TDVAControlPanel* DVAControlPanel1 = nullptr;
    TdvActionPrintPreview* dvActionPrintPreview1 = nullptr;
    TdvActionPrint* dvActionPrint1 = nullptr;
    TdvActionPageSetup* dvActionPageSetup1 = nullptr;
    TdvActionExport* dvActionExport1 = nullptr;
};

TResult_Form::TResult_Form(TAppSettings& Settings, const TUser& AUser, TResultContent& Content, QWidget* parent)
    : QDialog(parent), User(AUser), ProgramOptions(Settings), FImpl(std::make_unique<TImpl>(Content))
{
    setObjectName(QStringLiteral("Result_Form"));
    setWindowTitle(Caption);
    setFont(WorkstationFont());
    setSizeGripEnabled(true);
    setMinimumSize(ClientWidth, 512);
    resize(ClientWidth, ClientHeight);

    Panel3 = new QFrame(this);
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel3->setLineWidth(2);
    TypeTest_RG = new QGroupBox(QStringLiteral("Отобразить результаты теста"), Panel3);
    TypeTest_RG->setGeometry(12, 8, 256, 45);
    auto* typeTestGroup = new QButtonGroup(this);
    const QString items[2] = {QStringLiteral("\"Pelmar\""), QStringLiteral("\"Опросник\"")};
    // The button ids 0 and 1 are also the values of TypeTestIndex, and id + 1 is the result kind.
    // The second button stands at x = 10 + 122 = 132.
    for (int i = 0; i < 2; ++i) {
        TypeTest_Items[i] = new QRadioButton(items[i], TypeTest_RG);
        TypeTest_Items[i]->setGeometry(10 + i * 122, 20, 112, 20);
        typeTestGroup->addButton(TypeTest_Items[i], i);
    }
    // Checked before the group's signal is connected, so this first choice does not start a
    // scoring.
    TypeTest_Items[0]->setChecked(true);
    SaveAs_But = new QPushButton(QStringLiteral("Сохранить..."), Panel3);
    Print_But = new QPushButton(QStringLiteral("Печать..."), Panel3);
    Close_But = new QPushButton(QStringLiteral("&Закрыть"), Panel3);
    // In a dialog a push button is auto-default and would take Enter while it has the focus. These
    // two give that up, so that Enter stays with the close button.
    for (QPushButton* button : {SaveAs_But, Print_But})
        button->setAutoDefault(false);
    Close_But->setDefault(true);

    Concl_Tab = new QWidget(this);
    Concl_DocView = new TDocViewEdit(Concl_Tab);
    Concl_DocView->setObjectName(QStringLiteral("Concl_DocView"));
    // The view uses the sheet inside FImpl and must not outlive it; the destructor sees to that.
    Concl_DocView->SetStyle(&FImpl->DVStyle1);
    Concl_DocView->SetReadOnly(true);
    // Nothing is typed into the conclusion: Enter goes to the window's default button.
    Concl_DocView->EditorOptions.Include(dvoDoNotWantReturns);
    Concl_DocView->RTFOptions.Include(dvrtfSaveEMFAsWMF);
    Concl_DocView->RTFOptions.Include(dvrtfSaveJpegAsJpeg);
    // An exported RTF file declares the printed page (SaveAs_ButClick), whose text width its
    // tables take.
    Concl_DocView->RTFOptions.Include(dvrtfSaveDocParameters);
    Concl_DocView->DVFTextStylesReadMode = dvf_sInsertMap;
    Concl_DocView->DVFParaStylesReadMode = dvf_sInsertMap;
    // The option belongs to the RTF reader's own property type, so it is set only when the view's
    // properties are of that type.
    if (auto* rtf = dynamic_cast<TDVRTFReaderProperties*>(Concl_DocView->RTFReadProperties()))
        rtf->UseCharsetForUnicode = true;
    IsShowDetails_CheckBox = new QCheckBox(QStringLiteral("Отображать подробное заключение"), Concl_Tab);

    FImpl->DVPrint1 = new TDVPrint(this);
    // Starts all four margins at 20 mm. SaveAs_ButClick reads them back from the same object at
    // export, so the exported page has whatever margins are set by then.
    for (auto set : {&TDVPrint::SetLeftMarginMM, &TDVPrint::SetRightMarginMM, &TDVPrint::SetTopMarginMM,
             &TDVPrint::SetBottomMarginMM})
        (FImpl->DVPrint1->*set)(PrintMarginMM);
    FImpl->DVPrint1->SetPreviewCorrection(true);
    FImpl->DVAControlPanel1 = new TDVAControlPanel(this);
    FImpl->DVAControlPanel1->SetDialogFontName(QStringLiteral("MS Sans Serif"));
    FImpl->DVAControlPanel1->SetDefaultControl(Concl_DocView);
    FImpl->DVAControlPanel1->SetDVPrint(FImpl->DVPrint1);
    FImpl->DVAControlPanel1->SetLanguage(QStringLiteral("Russian"));
    FImpl->DVAControlPanel1->Loaded();
    // The commands belong to one list on the window, where they find each other.
    auto* ActionList2 = new QObject(this);
    FImpl->dvActionPrint1 = new TdvActionPrint(ActionList2);
    FImpl->dvActionPageSetup1 = new TdvActionPageSetup(ActionList2);
    FImpl->dvActionPrintPreview1 = new TdvActionPrintPreview(ActionList2);
    FImpl->dvActionPrintPreview1->Maximized = true;
    // The preview is linked to the print and page setup commands, which is why both are created
    // before it is set up.
    FImpl->dvActionPrintPreview1->ActionPrint = FImpl->dvActionPrint1;
    FImpl->dvActionPrintPreview1->ActionPageSetup = FImpl->dvActionPageSetup1;
    FImpl->dvActionExport1 = new TdvActionExport(ActionList2);
    FImpl->dvActionExport1->Filter = TdvFileExportFilterSet{ffeRTF, ffeHTMLCSS, ffeHTML};
    FImpl->dvActionExport1->ImagePrefix = QStringLiteral("img");
    FImpl->dvActionExport1->SaveOptions.Include(dvsoInlineCSS);
    // The list type is spelled out because the three pointers have different classes and no common
    // type could be deduced. Page setup is not among them: it gets no control here.
    for (TdvAction* action : std::initializer_list<TdvAction*>{FImpl->dvActionPrint1, FImpl->dvActionPrintPreview1,
             FImpl->dvActionExport1})
        action->SetControl(Concl_DocView);
    DVALocalizeActions(ActionList2);

    SetControlHelpContext(this, HelpContext);
    InstallHelpKey(this);
    // One click toggles two radio buttons, and the group reports both. Only the button that became
    // checked starts a showing; otherwise the test would be scored and drawn twice.
    connect(typeTestGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Guarded("TResult_Form.TypeTest_RGClick", [this] { TypeTest_RGClick(); });
    });
    // The toggled signal also comes when code sets the box, not only on a click, so
    // PrepareResultForm blocks it while it applies the setting.
    connect(IsShowDetails_CheckBox, &QCheckBox::toggled, this,
        [this] { Guarded("TResult_Form.IsShowDetails_CheckBoxClick", [this] { IsShowDetails_CheckBoxClick(); }); });
    connect(Print_But, &QPushButton::clicked, this,
        [this] { Guarded("TResult_Form.Print_ButClick", [this] { Print_ButClick(); }); });
    connect(SaveAs_But, &QPushButton::clicked, this,
        [this] { Guarded("TResult_Form.SaveAs_ButClick", [this] { SaveAs_ButClick(); }); });
    // Accepting ends the exec call in ShowResults, which then saves the placement.
    connect(Close_But, &QPushButton::clicked, this, [this] { Guarded("TResult_Form.Close_ButClick", [this] { accept(); }); });
    PlaceControls();
    ClearView();
}

// FImpl is destroyed after this body but before the QDialog base deletes the remaining child
// widgets. Left to the base, the view would still exist when its style sheet is already gone.
TResult_Form::~TResult_Form()
{
    // The conclusion draws with the style sheet of the window's state: it goes while the sheet is there.
    delete Concl_DocView;
}

TDVStyle& TResult_Form::DVStyle1() const { return FImpl->DVStyle1; }
TDVPrint& TResult_Form::DVPrint1() const { return *FImpl->DVPrint1; }
TdvActionPrintPreview& TResult_Form::dvActionPrintPreview1() const { return *FImpl->dvActionPrintPreview1; }
TdvActionPrint& TResult_Form::dvActionPrint1() const { return *FImpl->dvActionPrint1; }
TdvActionPageSetup& TResult_Form::dvActionPageSetup1() const { return *FImpl->dvActionPageSetup1; }
TdvActionExport& TResult_Form::dvActionExport1() const { return *FImpl->dvActionExport1; }
TResultCharts& TResult_Form::Charts() const { return FImpl->Charts; }
TPelmarTestResult& TResult_Form::PelmarTestResult() const { return FImpl->PelmarTestResult; }
TQuestTestResult& TResult_Form::QuestTestResult() const { return FImpl->QuestTestResult; }

// Anything but a checked second button counts as 0, so callers get a valid index even if neither
// button is checked.
int TResult_Form::TypeTestIndex() const
{
    return TypeTest_Items[1]->isChecked() ? 1 : 0;
}

void TResult_Form::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Guarded("TResult_Form.Resize", [this] { PlaceControls(); });
}

// At the initial 784 × 562 the panel is 768 wide and its buttons start at 450, 553 and 656, with 6
// pixels between them and 15 after the last. The conclusion area is 763 × 471: the view takes the
// upper 443 pixels and the detail box starts at 449.
void TResult_Form::PlaceControls()
{
    // The panel keeps its height and follows the width, its buttons stay at the right; the
    // conclusion takes the rest, its detail box at its bottom left.
    const int w = width();
    const int h = height();
    Panel3->setGeometry(8, 8, w - 16, 65);
    // Read after the panel has been resized, so the buttons follow the new width and not the
    // previous one.
    const int right = Panel3->width();
    SaveAs_But->setGeometry(right - 318, 18, 97, 30);
    Print_But->setGeometry(right - 215, 18, 97, 30);
    Close_But->setGeometry(right - 112, 18, 97, 30);
    Concl_Tab->setGeometry(12, 79, w - 21, h - 91);
    Concl_DocView->setGeometry(0, 0, Concl_Tab->width(), Concl_Tab->height() - 28);
    IsShowDetails_CheckBox->setGeometry(3, Concl_Tab->height() - 22, 393, 17);
}

void TResult_Form::PrepareResultForm()
{
    const bool hasQuest = User.IsQuestTested;
    const bool hasPelmar = User.IsPelmarTested;
    {
        // Changing the choice would otherwise start a showing before the detail box is set. The
        // group sends idToggled itself, so it is blocked as well as its buttons. The blocks end
        // with this scope.
        const QSignalBlocker radio0(TypeTest_Items[0]);
        const QSignalBlocker radio1(TypeTest_Items[1]);
        const QSignalBlocker group(TypeTest_Items[0]->group());
        if (!hasQuest || !hasPelmar) {
            TypeTest_RG->setEnabled(false);
            // With one test taken, that test is selected: 0 for the timed test, 1 for the
            // questionnaire. With neither, the choice falls to 0. With both, this branch is
            // skipped, the selection stays and the user may switch.
            TypeTest_Items[hasPelmar || !hasQuest ? 0 : 1]->setChecked(true);
        }
    }
    // The detail box is set before the first showing, which then already has or lacks the
    // details: the same view as showing twice, built once.
    {
        const QSignalBlocker details(IsShowDetails_CheckBox);
        IsShowDetails_CheckBox->setChecked(ProgramOptions.IsShowDetailResult());
    }
    // Called directly, because the blocked signals have started nothing and the choice may not
    // have changed at all.
    TypeTest_RGClick();
    Concl_DocView->setFocus();
}

void TResult_Form::TypeTest_RGClick()
{
    ShowTestResult(TypeTestIndex() + 1);
}

// The details are part of the text the scorers write, so a change of the box rebuilds the whole
// conclusion, scoring and pictures included.
void TResult_Form::IsShowDetails_CheckBoxClick()
{
    ShowTestResult(TypeTestIndex() + 1);
}

// Leaves an empty, laid-out view with print and export off. ShowTestResult starts from this state
// and returns to it on an error, so that a stale or half-loaded conclusion cannot be printed or
// exported.
void TResult_Form::ClearView()
{
    Concl_DocView->Clear();
    Concl_DocView->Format();
    Print_But->setEnabled(false);
    SaveAs_But->setEnabled(false);
}

void TResult_Form::ShowTestResult(int Kind)
{
    ClearView();
    try {
        const QString conclusion = BuildConclusion(Kind);
        // An empty text means that no conclusion was made. The view stays cleared and both buttons
        // stay off, without a further message from here.
        if (conclusion.isEmpty())
            return;
        const QStringList pictures = LoadConclusion(*Concl_DocView, conclusion);
        Print_But->setEnabled(true);
        SaveAs_But->setEnabled(true);
        // The conclusion is shown, pictures that cannot be read as the invalid picture: the
        // psychologist learns which.
        if (!pictures.isEmpty())
            ShowMessageBox(QStringLiteral("Заключение"),
                QStringLiteral("Не все рисунки заключения удалось прочитать:\n") + pictures.join(u'\n'), TMsgButtons::Ok,
                TMsgIcon::Warning);
    } catch (...) {
        // The exception may come after part of the text was loaded or the buttons were enabled, so
        // everything is cleared again before the message opens.
        ClearView();
        ShowMessageBox(ErrorCaption, ErrorText(std::current_exception()), TMsgButtons::Ok, TMsgIcon::Error);
    }
}

// The order matters: old pictures are removed, the test is scored, the charts are filled from the
// scores and saved, and last the text is written that names those files.
QString TResult_Form::BuildConclusion(int Kind)
{
    // The folder is asked for once, at the first showing, and kept for the life of the window.
    if (TempDir.isEmpty())
        TempDir = GetTempFolder();
    // The pictures of both tests go first, whichever is shown, so a step that fails later cannot
    // leave an earlier picture to be taken for the current one.
    DeleteTempCharts(TempDir);
    // Taken from the box, not from the settings: the user's change applies to this window and is
    // not written back here.
    const bool details = IsShowDetails_CheckBox->isChecked();
    TResultCharts& charts = FImpl->Charts;
    // A failed scoring has said why; no picture and no conclusion are made from values it left.
    switch (Kind) {
    case PelmarResultKind:
        if (!FImpl->PelmarTestResult.DoCalculation(User))
            return {};
        charts.FillPelmarChart(FImpl->PelmarTestResult.AvgTimes());
        // Folder and name are simply joined, so TempDir has to end with a separator.
        charts.SaveChartToBitmap(TempDir + PelmarChartFileName, charts.AvgTimeAns_Chart());
        return FImpl->PelmarTestResult.CreateConcusionFile(User, TempDir, details);
    case QuestResultKind:
        if (!FImpl->QuestTestResult.DoCalculation(User))
            return {};
        charts.FillQuestCharts(FImpl->QuestTestResult.Points());
        charts.SaveChartToBitmap(TempDir + QuestChartFileName, charts.Result_Chart());
        charts.SaveChartToBitmap(TempDir + QuestDiagramFileName, charts.Result_Diagram());
        return FImpl->QuestTestResult.CreateConcusionFile(User, TempDir, details);
    default:
        return {};
    }
}

// A picture that is not there is no error. One that cannot be removed raises EChartError, which
// ends the loop; ShowTestResult then reports it and shows no conclusion.
void TResult_Form::DeleteTempCharts(const QString& Folder)
{
    for (const QString& name : {PelmarChartFileName, QuestChartFileName, QuestDiagramFileName})
        if (QFile::exists(Folder + name) && !QFile::remove(Folder + name))
            throw EChartError(QStringLiteral("Не удалось удалить рисунок диаграммы %1.").arg(Folder + name));
}

// Opens the preview instead of printing at once.
void TResult_Form::Print_ButClick()
{
    FImpl->dvActionPrintPreview1->ExecuteTarget(Concl_DocView);
}

void TResult_Form::SaveAs_ButClick()
{
    // The page as the print settings have it now: paper, orientation and margins.
    TDVDocParameters& page = *Concl_DocView->DocParameters();
    page.Reset();
    // The unit is fixed before the sizes and margins are assigned, as all of them are given in
    // millimetres.
    page.ConvertToUnits(dvuMillimeters);
    const QSizeF paper = Printer().PageSize().size(QPageSize::Millimeter);
    const bool landscape = Printer().Orientation() == poLandscape;
    page.Orientation = landscape ? poLandscape : poPortrait;
    // Taking the larger or smaller side makes the result independent of which way round the paper
    // size is reported. A4 gives 297 × 210 in landscape and 210 × 297 in portrait.
    page.PageWidth = landscape ? std::max(paper.width(), paper.height()) : std::min(paper.width(), paper.height());
    page.PageHeight = landscape ? std::min(paper.width(), paper.height()) : std::max(paper.width(), paper.height());
    const TDVPrint& print = *FImpl->DVPrint1;
    page.LeftMargin = print.LeftMarginMM();
    page.RightMargin = print.RightMarginMM();
    page.TopMargin = print.TopMarginMM();
    page.BottomMargin = print.BottomMarginMM();
    FImpl->dvActionExport1->ExecuteTarget(Concl_DocView);
}

void ShowResults(TAppSettings& Settings, const TUser& AUser)
{
    // Declared before the window, so it is destroyed after the window and the scorers built on it.
    TDataModuleContent content(*Main_DataModule);
    TResult_Form form(Settings, AUser, content, ApplicationMainWindow());
    TFormPlacement placement(&form);
    placement.SetFileName(Settings.IniFileName());
    // The object name set in the constructor is the section of the settings file; renaming the
    // window would lose the saved placement.
    placement.SetSection(form.objectName());
    if (!placement.RestorePlacement())
        CentreOnScreen(&form);
    // The conclusion is built before exec, so the window opens already filled, and a message about
    // a failure can come before it.
    form.PrepareResultForm();
    form.exec();
    placement.SavePlacement();
}
