// The page-setup window and command, and the base of the commands' windows: margins in millimetres and inches, paper and orientation, header and footer settings, the command's course, direction and buttons by language.
#include "actions_fixture.h"

#include "screenshot.h"
#include "support/temp_dir.h"

#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/dv_spin_edit.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/print_actions.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

// These tests open the page-setup window on the fixture's print component, fill its boxes, and
// check what comes out in the component, the printer and the shared header, footer and page-number
// settings. A window is built, loaded by Init, edited, and written back by Apply; the command runs
// the same course through the fixture's dialog hooks, which stand in for the user. The last tests
// use a small window with only OK and Cancel to check what the base class does for language, font
// and themes.
TEST_F(ActionsTest, MarginsInInchesShowAndStoreBackTheSameMillimetres)
{
    Print->SetLeftMarginMM(25);
    Print->SetTopMarginMM(19);
    TfrmDVPageSetup window(Print.get());
    window.UseInches();
    ASSERT_TRUE(window.Init());
    // 25 mm / 25.4 = 0.984 inches and 19 mm / 25.4 = 0.748, shown to three decimals.
    EXPECT_EQ(window.seLeft->text(), QStringLiteral("0.984"));
    EXPECT_EQ(window.seTop->text(), QStringLiteral("0.748"));
    window.Apply();
    // The shown text converts back to slightly less than was stored (0.984 x 25.4 = 24.99), so
    // Apply has to round: cutting the fraction off would lose a millimetre each time the window is
    // confirmed unchanged.
    EXPECT_EQ(Print->LeftMarginMM(), 25);
    EXPECT_EQ(Print->TopMarginMM(), 19);
    window.seRight->setText(QStringLiteral("1"));
    window.Apply();
    // One inch is 25.4 mm, stored as the whole number 25.
    EXPECT_EQ(Print->RightMarginMM(), 25);
}

TEST_F(ActionsTest, PageSetupReadsAndWritesTheComponentThePrinterAndTheSettings)
{
    GetHeaderInfo().Font.SetSize(14);
    TfrmDVPageSetup window(Print.get());
    ASSERT_TRUE(window.Init());
    EXPECT_EQ(window.seLeft->text(), QStringLiteral("10"));
    EXPECT_EQ(window.txtHText->text(), QStringLiteral("- &p -"));
    EXPECT_TRUE(window.rbHCenter->isChecked());
    // The header text is shown in its font at 8 points whatever its size.
    EXPECT_EQ(window.txtHText->font().pixelSize(), MulDiv(8, window.txtHText->logicalDpiY(), 72));
    // The fixture's paper matches no entry of the size list, so nothing is selected until index 0,
    // A4, is chosen below.
    EXPECT_EQ(window.cmbSize->currentText(), QString());
    window.seLeft->setText(QStringLiteral("15"));
    window.seTop->setText(QString());
    window.cbMirrorMargins->setChecked(true);
    // Item 1 is landscape; it reaches the printer, not the print component, when Apply runs.
    window.rgOrientation->SetItemIndex(1);
    window.cmbSize->setCurrentIndex(0);
    window.txtFText->setText(QStringLiteral("&P"));
    window.rbFRight->setChecked(true);
    window.cbHOnFirstPage->setChecked(false);
    window.seStartFrom->setText(QStringLiteral("3"));
    window.Apply();
    EXPECT_EQ(Print->LeftMarginMM(), 15);
    // An empty margin stays as it was.
    EXPECT_EQ(Print->TopMarginMM(), 10);
    EXPECT_TRUE(Print->MirrorMargins());
    EXPECT_EQ(Printer().Orientation(), poLandscape);
    EXPECT_TRUE(Printer().PageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
    EXPECT_EQ(GetFooterInfo().Text, QStringLiteral("&P"));
    EXPECT_EQ(GetFooterInfo().Alignment, taRightJustify);
    EXPECT_FALSE(GetHeaderInfo().PrintOnFirstPage);
    // The sample box shows the font at 8 points, yet the stored size is still 14: Apply must not
    // take the size from the box.
    EXPECT_EQ(GetHeaderInfo().Font.Size(), 14);
    EXPECT_EQ(DVASettings().FirstPageNumber, 3);
}

// Runs the command twice with the same edit, 33 mm, and a different answer from the window, so the
// answer alone explains the different outcome.
TEST_F(ActionsTest, ThePageSetupCommandAppliesOnOKOnlyAndReportsTheChange)
{
    TDVAControlPanel panel;
    // The command is given no print component of its own; the one it edits is named by the panel.
    panel.SetDVPrint(Print.get());
    TdvActionPageSetup action(&Form);
    int changes = 0;
    action.OnChange = [&](TdvActionPageSetup*) { ++changes; };
    Dialogs.OnWindow = [](QDialog& Window) {
        static_cast<TfrmDVPageSetup&>(Window).seLeft->setText(QStringLiteral("33"));
        // The hook's return value serves as the window's modal result. After Rejected the margin
        // is still 10 and OnChange has not run, although the box already held 33.
        return int(QDialog::Rejected);
    };
    action.ExecuteTarget(Editor);
    EXPECT_EQ(Print->LeftMarginMM(), 10);
    EXPECT_EQ(changes, 0);
    Dialogs.OnWindow = [](QDialog& Window) {
        static_cast<TfrmDVPageSetup&>(Window).seLeft->setText(QStringLiteral("33"));
        return int(QDialog::Accepted);
    };
    action.ExecuteTarget(Editor);
    EXPECT_EQ(Print->LeftMarginMM(), 33);
    EXPECT_EQ(changes, 1);
}

TEST_F(ActionsTest, TheFontButtonTakesTheChosenFont)
{
    TfrmDVPageSetup window(Print.get());
    ASSERT_TRUE(window.Init());
    // Stands in for the font dialog: it changes the font it is handed and returns true, as if the
    // user had pressed OK.
    Dialogs.OnFont = [](TFont& Font) {
        Font.SetName(QStringLiteral("DejaVu Serif"));
        Font.SetSize(20);
        return true;
    };
    window.btnFFont->click();
    // The sample box follows the choice at once; the footer settings are checked only after Apply,
    // which also carries over the real size of 20.
    EXPECT_EQ(window.txtFText->font().family(), QStringLiteral("DejaVu Serif"));
    window.Apply();
    EXPECT_EQ(GetFooterInfo().Font.Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(GetFooterInfo().Font.Size(), 20);
}

TEST_F(ActionsTest, BothPageSetupTabsInRussian)
{
    TTempDir tmp;
    // The language is chosen before the window is made, so that its captions come out in Russian.
    DVASetLanguage(QStringLiteral("Russian"));
    // With A4 on the printer, Init finds a matching entry and the size box is not empty.
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    TfrmDVPageSetup window(Print.get());
    ASSERT_TRUE(window.Init());
    EXPECT_EQ(window.cmbSize->currentText(), QPageSize(QPageSize::A4).name());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Параметры страницы"));
    EXPECT_EQ(window.gbMargins->title(), QStringLiteral(" Поля (миллиметры) "));
    EXPECT_EQ(window.btnCancel->text(), QStringLiteral("Отмена"));
    window.show();
    SaveScreenshot(window, QStringLiteral("page_setup_page"), tmp.Path());
    // Each screenshot holds only the tab in front, so the second one needs the switch to the
    // header and footer tab.
    window.pc->setCurrentIndex(1);
    SaveScreenshot(window, QStringLiteral("page_setup_header_footer"), tmp.Path());
}

// The Source list was always empty: no printer device named its paper sources. It lists what the
// printer offers with the source the printer takes paper from selected, and the choice goes to the
// printer; a PDF file offers its one source.
TEST_F(ActionsTest, TheSourceListHoldsThePrintersPaperSources)
{
    TTempDir tmp;
    Device->Sources = {QStringLiteral("Upper tray"), QStringLiteral("Lower tray"), QStringLiteral("Manual feed")};
    // Sources count from 0, so 1 is the lower tray, which the window must show as selected.
    Device->SetPaperSource(1);
    {
        TfrmDVPageSetup window(Print.get());
        ASSERT_TRUE(window.Init());
        ASSERT_EQ(window.cmbSource->count(), 3);
        EXPECT_EQ(window.cmbSource->currentText(), QStringLiteral("Lower tray"));
        EXPECT_TRUE(window.cmbSource->isEnabled());
        window.show();
        SaveScreenshot(window, QStringLiteral("page_setup_sources"), tmp.Path());
        window.cmbSource->showPopup();
        // An open combo box list lives in a top-level window of its own and would not appear in a
        // picture of the page-setup window.
        SaveScreenshot(*window.cmbSource->view()->window(), QStringLiteral("page_setup_source_list"), tmp.Path());
        window.cmbSource->hidePopup();
        window.cmbSource->setCurrentIndex(2);
        window.Apply();
        EXPECT_EQ(Device->PaperSource(), 2);
    }
    // SetPrinter returns the printer it replaces. It is kept here while the PDF printer is in use
    // and put back at the end, so that the fixture's recording device is current again. The first
    // window sits in its own block and is gone before the exchange.
    std::unique_ptr<TPrinter> recording =
        SetPrinter(std::make_unique<TPrinter>(std::make_unique<TQtPrintDevice>(PdfPrinterName)));
    {
        TfrmDVPageSetup window(Print.get());
        ASSERT_TRUE(window.Init());
        EXPECT_EQ(window.cmbSource->count(), 1);
        EXPECT_EQ(window.cmbSource->currentIndex(), 0);
        EXPECT_TRUE(window.cmbSource->isEnabled());
        window.show();
        SaveScreenshot(window, QStringLiteral("page_setup_pdf_source"), tmp.Path());
        window.Apply();
        EXPECT_EQ(Printer().Device().PaperSource(), 0);
    }
    SetPrinter(std::move(recording));
}

// ---- the base of the windows ----

namespace {

// The smallest window on the base class: an OK button, and a Cancel button on request, at known
// places, so a test can tell exactly which button the base has moved.
class TOkOnlyWindow : public TfrmDVBase
{
public:
    TOkOnlyWindow(bool WithCancel)
    {
        Ok = new QPushButton(QStringLiteral("OK"), this);
        Ok->setGeometry(100, 10, 75, 25);
        SetModalResult(Ok, QDialog::Accepted);
        if (WithCancel) {
            Cancel = new QPushButton(QStringLiteral("Cancel"), this);
            Cancel->setGeometry(180, 10, 75, 25);
            SetModalResult(Cancel, QDialog::Rejected);
        }
        // Called last, when the buttons already have their places and modal results; the tests
        // read direction, charset and Help button as soon as the constructor is done.
        FormCreate();
    }
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

} // namespace

TEST_F(ActionsTest, TheLanguageSetsTheWindowsDirectionCharsetAndHelpButton)
{
    DVASetLanguage(QStringLiteral("Russian"));
    TOkOnlyWindow russian(true);
    EXPECT_EQ(russian.FontCharset(), 204);
    EXPECT_EQ(russian.layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(russian.HelpButton(), nullptr);

    DVASetLanguage(QStringLiteral("Farsi"));
    TOkOnlyWindow farsi(true);
    EXPECT_EQ(farsi.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(farsi.FontCharset(), 178);

    // A language with a help file: a window with OK and Cancel gets Help in Cancel's place.
    static const TDVAMessages messages{};
    // The message table is static because its address is handed over here and must stay valid
    // after this test returns.
    DVARegisterLanguage(QStringLiteral("Helpful"), 1, &messages, QStringLiteral("help.html"));
    DVASetLanguage(QStringLiteral("Helpful"));
    TOkOnlyWindow withHelp(true);
    ASSERT_NE(withHelp.HelpButton(), nullptr);
    EXPECT_EQ(withHelp.HelpButton()->geometry(), QRect(180, 10, 75, 25));
    EXPECT_EQ(withHelp.Cancel->geometry(), QRect(100, 10, 75, 25));
    // The buttons stand 80 pixels apart. Help takes 180, Cancel moves to OK's former 100, and OK
    // goes one step further left, to 100 - 80 = 20.
    EXPECT_EQ(withHelp.Ok->pos(), QPoint(20, 10));
    TOkOnlyWindow withoutCancel(false);
    // The language still has its help file, but without a Cancel button there is no place to take
    // over, so no Help button appears.
    EXPECT_EQ(withoutCancel.HelpButton(), nullptr);
}

TEST_F(ActionsTest, AMissingDialogFontKeepsTheApplicationsFont)
{
    TDVAControlPanel panel;
    // The name is set before a window is made, and each of the two checks makes a new window.
    panel.SetDialogFontName(QStringLiteral("No Such Font Anywhere"));
    TOkOnlyWindow missing(true);
    EXPECT_EQ(missing.font().family(), QApplication::font().family());
    panel.SetDialogFontName(QStringLiteral("DejaVu Sans"));
    TOkOnlyWindow present(true);
    // Depends on DejaVu Sans being available to Qt on the machine that runs the test.
    EXPECT_EQ(present.font().family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(ActionsTest, TheThemeSettingReachesTheViewersOfAWindow)
{
    TOkOnlyWindow window(true);
    // The window is the viewer's parent, so it both finds the viewer among its children and
    // deletes it.
    auto* view = new TDocView(&window);
    // The setting has to start as true, or the change to false below would prove nothing.
    ASSERT_TRUE(view->UseXPThemes());
    window.ApplyUseXPThemes(false);
    EXPECT_FALSE(view->UseXPThemes());
    window.ApplyUseXPThemes(true);
    EXPECT_TRUE(view->UseXPThemes());
}
