// The print commands: header and footer macros and their place on the page, the hook on the print component, temporary components, printing a selection or a range, and the preview command's course.
#include "actions_fixture.h"

#include "richtext/interchange/actions/dv_office_radio_group.h"
#include "richtext/interchange/actions/dv_spin_edit.h"
#include "richtext/interchange/actions/dva_settings.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/interchange/print/print_preview.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include "richtext/model/support/doc_view_error.h"

namespace {

// The rows of an image that hold anything but white.
std::vector<int> InkRows(const QImage& Image, int FromX, int ToX)
{
    std::vector<int> rows;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = FromX; x < ToX; ++x)
            if (Image.pixel(x, y) != qRgb(255, 255, 255)) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// What a preview window shows: the page count, the page, the page's rectangle and the left edge of
// the text on it (the first black column between the top and bottom margins), or -1.
struct TPreviewShown
{
    int Pages = 0;
    int Page = 0;
    QRect PageRect;
    int TextLeft = -1;
};

TPreviewShown LookAt(TfrmDVPreview& Window)
{
    QApplication::processEvents();
    const QImage shot = Window.dvpp->viewport()->grab().toImage();
    const QRect page = Window.dvpp->PageRect();
    TPreviewShown shown{Window.dvpp->DVPrint()->PagesCount(), Window.dvpp->PageNo(), page, -1};
    // Inside the page's border.
    for (int x = std::max(0, page.left() + 3); x < page.right() - 3 && shown.TextLeft < 0; ++x)
        for (int y = page.top() + page.height() / 5; y < page.bottom() - page.height() / 5; ++y)
            if (qGray(shot.pixel(x, y)) < 100) {
                shown.TextLeft = x;
                break;
            }
    return shown;
}

} // namespace

TEST_F(ActionsTest, MacrosAreReplacedOnceFromLeftToRight)
{
    struct Case
    {
        const char* Text;
        int Page;
        int FirstPageNumber;
        const char* Expanded;
    };
    const std::vector<Case> cases = {
        {"- &p -", 1, 1, "- 1 -"},
        {"- &p -", 2, 1, "- 2 -"},
        {"- &p -", 1, 5, "- 5 -"},
        {"&&p", 3, 1, "&p"},
        {"&x", 3, 1, "&x"},
        {"&P.", 3, 1, "7."},
        {"page &p of &P", 3, 1, "page 3 of 7"},
        {"a&", 3, 1, "a&"},
        {"&&&p", 3, 1, "&3"},
        {"x", 3, 1, "x"},
    };
    for (const Case& c : cases) {
        DVASettings().FirstPageNumber = c.FirstPageNumber;
        EXPECT_EQ(ExpandHeaderFooterMacros(QString::fromUtf8(c.Text), c.Page, 7), QString::fromUtf8(c.Expanded))
            << c.Text;
    }
    DVASettings().FirstPageNumber = 1;
    EXPECT_FALSE(ExpandHeaderFooterMacros(QStringLiteral("&d &t"), 1, 1).contains(u'&'));
}

TEST_F(ActionsTest, TheHeaderStandsAGapAboveTheTextAndTheFooterBelow)
{
    // 127 pixels an inch: the gap is 6 pixels. Header and footer text in the fixed boxes' font.
    GetHeaderInfo().Font.SetSize(6);
    GetFooterInfo().Font.SetSize(6);
    GetFooterInfo().Text = QStringLiteral("f");
    GetFooterInfo().Alignment = taLeftJustify;
    TdvActionPrint print(&Form);
    TDVPrint* onForm = PrintOnForm();
    bool created = false;
    TDVPrint* component = print.HookPrint(&Form, created);
    EXPECT_EQ(component, onForm);
    AddLines(1);
    component->AssignSource(View.get());
    ASSERT_EQ(component->FormatPages(), 1);
    Device->Pages.clear();
    component->Print(QStringLiteral("job"), 1, false);
    ASSERT_EQ(Device->Pages.size(), 1u);
    const QImage& page = Device->Pages[0];
    // The text area runs from y 50 to 450; "- 1 -" (10 pixels high) ends 6 above it, the footer
    // starts 6 below it.
    const std::vector<int> header = InkRows(page, 0, 300);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header.front(), 34);
    EXPECT_EQ(header.back(), 456 + 9);
    // The header is centred: its first mark at (300 - 50) / 2 - ... of "- 1 -" (50 pixels wide).
    int first = -1;
    for (int x = 0; x < 300 && first < 0; ++x)
        if (page.pixel(x, 36) != qRgb(255, 255, 255))
            first = x;
    EXPECT_EQ(first, 50 + (200 - 50) / 2);
    print.UnhookPrint(component, created);
}

TEST_F(ActionsTest, TheHookChainsToTheFormerHandlerAndIsGivenBack)
{
    auto* component = new TDVPrint(&Form);
    int former = 0;
    component->OnPagePrepaint = [&](TDVPrint*, int, TCanvas&, bool, const QRect&, const QRect&) { ++former; };
    TdvActionPrint print(&Form);
    bool created = true;
    EXPECT_EQ(print.HookPrint(&Form, created), component);
    EXPECT_FALSE(created);
    AddLines(50);
    component->AssignSource(View.get());
    ASSERT_EQ(component->FormatPages(), 2);
    QImage image(100, 150, QImage::Format_RGB32);
    component->MakeScaledPreview(1, image);
    EXPECT_EQ(former, 1);
    print.UnhookPrint(component, created);
    ASSERT_TRUE(bool(component->OnPagePrepaint));
    former = 0;
    component->MakeScaledPreview(2, image);
    EXPECT_EQ(former, 1);
}

TEST_F(ActionsTest, AComponentMadeForACommandIsFreedWithinIt)
{
    AddEditorLines(3);
    TdvActionPrint print(&Form);
    Dialogs.OnPrint = [&](TDVAPrintDialogData& Data) {
        // Made on the editor's window for the time of the command.
        EXPECT_NE(Form.findChild<TDVPrint*>(), nullptr);
        EXPECT_EQ(Data.MaxPage, 1);
        EXPECT_FALSE(Data.SelectionEnabled);
        return true;
    };
    print.ExecuteTarget(Editor);
    EXPECT_EQ(Dialogs.PrintRequests.size(), 1u);
    EXPECT_EQ(Form.findChild<TDVPrint*>(), nullptr);
    EXPECT_EQ(Device->Pages.size(), 1u);
}

TEST_F(ActionsTest, PrintingTheSelectionPrintsItAlone)
{
    PrintOnForm();
    GetHeaderInfo().Text.clear();
    AddEditorLines(100);
    // Lines 10 .. 14 selected.
    Editor->DVData()->SetSelectionBounds(10, 1, 14, 8);
    TdvActionPrint print(&Form);
    Dialogs.OnPrint = [&](TDVAPrintDialogData& Data) {
        EXPECT_TRUE(Data.SelectionEnabled);
        EXPECT_EQ(Data.MaxPage, 3);
        Data.Range = dvprSelection;
        return true;
    };
    print.ExecuteTarget(Editor);
    ASSERT_EQ(Device->Pages.size(), 1u);
    // Five lines of text (the hidden viewer's top margin, 5 pixels, above them): ink on their rows only.
    const std::vector<int> rows = InkRows(Device->Pages[0], 0, 300);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 55);
    EXPECT_EQ(rows.back(), 104);
}

TEST_F(ActionsTest, ARangeOfPagesIsPrintedWithTheDialogsCopies)
{
    PrintOnForm();
    AddEditorLines(130);
    TdvActionPrint print(&Form);
    print.Title = QStringLiteral("conclusion");
    Dialogs.OnPrint = [&](TDVAPrintDialogData& Data) {
        Data.Range = dvprPageNums;
        Data.FromPage = 2;
        Data.ToPage = 3;
        Data.Copies = 2;
        return true;
    };
    print.ExecuteTarget(Editor);
    EXPECT_EQ(Device->Pages.size(), 4u);
    EXPECT_EQ(Device->Log.front(), QStringLiteral("begin conclusion copies 1 collate 0"));
    // The editor shows where the pages break.
    ASSERT_NE(Editor->DVData()->SoftPageBreaks(), nullptr);
    EXPECT_EQ(Editor->DVData()->SoftPageBreaks()->Count(), 3);
}

TEST_F(ActionsTest, AnEmptyDocumentBeepsAndOpensNothing)
{
    TdvActionPrint print(&Form);
    TdvActionPrintPreview preview(&Form);
    print.ExecuteTarget(Editor);
    preview.ExecuteTarget(Editor);
    EXPECT_EQ(Beeps, 2);
    EXPECT_TRUE(Dialogs.PrintRequests.empty());
    EXPECT_EQ(Dialogs.Windows, 0);
}

TEST_F(ActionsTest, APageSetUpWithoutRoomForTextSaysWhyNothingIsPrintedOrShown)
{
    TDVPrint* onForm = PrintOnForm();
    onForm->SetTopMarginMM(60);
    onForm->SetBottomMarginMM(70);
    AddEditorLines(5);
    TdvActionPrint print(&Form);
    TdvActionPrintPreview preview(&Form);
    print.ExecuteTarget(Editor);
    preview.ExecuteTarget(Editor);
    ASSERT_EQ(Boxes.Requests().size(), 2u);
    for (const TMessageBoxRequest& box : Boxes.Requests()) {
        EXPECT_EQ(box.Text, QStringLiteral("The top and bottom margins leave no room for text on the page"));
        EXPECT_EQ(box.Icon, TMsgIcon::Error);
    }
    EXPECT_EQ(Beeps, 0);
    EXPECT_TRUE(Dialogs.PrintRequests.empty());
    EXPECT_EQ(Dialogs.Windows, 0);
    EXPECT_TRUE(Device->Log.empty());
}

TEST_F(ActionsTest, ThePreviewShowsThePagesAndHandsOverToPrinting)
{
    TDVPrint* onForm = PrintOnForm();
    AddEditorLines(60);
    TdvActionPrint print(&Form);
    TdvActionPrintPreview preview(&Form);
    preview.ActionPrint = &print;
    int pagesShown = 0;
    Dialogs.OnWindow = [&](QDialog& Window) {
        auto& form = dynamic_cast<TfrmDVPreview&>(Window);
        pagesShown = form.dvpp->DVPrint()->PagesCount();
        EXPECT_EQ(form.dvpp->PageNo(), 1);
        EXPECT_TRUE(form.actPrint->isEnabled());
        EXPECT_FALSE(form.actPrior->isEnabled());
        EXPECT_TRUE(form.actNext->isEnabled());
        // The panel names no print component: no page setup here.
        EXPECT_FALSE(form.sbPageSetup->isEnabled());
        return int(QDialog::Accepted);
    };
    Dialogs.OnPrint = [](TDVAPrintDialogData&) { return true; };
    preview.ExecuteTarget(Editor);
    EXPECT_EQ(pagesShown, 2);
    EXPECT_EQ(Dialogs.PrintRequests.size(), 1u);
    EXPECT_EQ(Device->Pages.size(), 2u);
    // The window's component stays, with its page event as it was.
    EXPECT_EQ(Form.findChild<TDVPrint*>(), onForm);
    EXPECT_FALSE(bool(onForm->OnPagePrepaint));
}

TEST_F(ActionsTest, APreviewWindowOfAnotherClassIsRefused)
{
    AddEditorLines(3);
    TdvActionPrintPreview preview(&Form);
    preview.OnGetPreviewFormClass = [] { return std::make_unique<QDialog>(); };
    EXPECT_THROW(preview.ExecuteTarget(Editor), EDocViewError);
}

TEST_F(ActionsTest, APreviewWhosePrintCommandWentAwayShowsWithoutAPrintCommand)
{
    PrintOnForm();
    AddEditorLines(3);
    auto* print = new TdvActionPrint(nullptr);
    TdvActionPrintPreview preview(nullptr);
    preview.ActionPrint = print;
    delete print;
    bool printEnabled = true;
    Dialogs.OnWindow = [&](QDialog& Window) {
        printEnabled = static_cast<TfrmDVPreview&>(Window).actPrint->isEnabled();
        return int(QDialog::Accepted);
    };
    preview.ExecuteTarget(Editor);
    EXPECT_EQ(Dialogs.Windows, 1);
    EXPECT_FALSE(printEnabled);
    EXPECT_TRUE(Dialogs.PrintRequests.empty());
}

// A page set-up changed from the preview, through the page-setup command the preview command hands
// to it (as the results window does), left the preview on the pages formatted for the set-up
// before. The pages are formatted again: the preview shows the new orientation and margins, on the
// page it showed where that page still exists, else on the last; the command's own change handler
// runs as before and is given back when the preview closes.
TEST_F(ActionsTest, ThePreviewShowsThePagesOfAPageSetUpChangedFromIt)
{
    TDVAControlPanel panel;
    TDVPrint* onForm = PrintOnForm();
    panel.SetDVPrint(onForm);
    AddEditorLines(60);
    TdvActionPrintPreview preview(&Form);
    TdvActionPageSetup setup(&Form);
    preview.ActionPageSetup = &setup;
    int ownerChanges = 0;
    setup.OnChange = [&](TdvActionPageSetup*) { ++ownerChanges; };
    // 60 lines: 40 a page on portrait paper of 60 by 100 mm with margins of 10 mm, 20 on landscape.
    struct Case
    {
        TPrinterOrientation From;
        int LeftFrom;
        int Page;
        TPrinterOrientation To;
        int LeftTo;
        int PagesBefore;
        int PagesAfter;
        int PageAfter;
    };
    const Case cases[] = {
        {poPortrait, 10, 2, poLandscape, 45, 2, 3, 2},
        {poLandscape, 45, 3, poPortrait, 10, 3, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.To == poLandscape ? "to landscape" : "to portrait");
        Printer().SetOrientation(c.From);
        onForm->SetLeftMarginMM(c.LeftFrom);
        TPreviewShown before;
        TPreviewShown after;
        QString pagesLabel;
        Dialogs.OnWindow = [&](QDialog& Window) {
            if (auto* pageSetup = dynamic_cast<TfrmDVPageSetup*>(&Window)) {
                pageSetup->rgOrientation->SetItemIndex(c.To == poLandscape ? 1 : 0);
                pageSetup->seLeft->setText(QString::number(c.LeftTo));
                return int(QDialog::Accepted);
            }
            auto& form = dynamic_cast<TfrmDVPreview&>(Window);
            form.resize(800, 700);
            form.show();
            form.dvpp->SetZoom(100);
            form.txtPageNo->setText(QString::number(c.Page));
            form.CommitPageNo();
            before = LookAt(form);
            form.sbPageSetup->click();
            after = LookAt(form);
            pagesLabel = form.Label2->text();
            form.hide();
            return int(QDialog::Rejected);
        };
        preview.ExecuteTarget(Editor);
        EXPECT_EQ(before.Pages, c.PagesBefore);
        EXPECT_EQ(before.Page, c.Page);
        EXPECT_EQ(after.Pages, c.PagesAfter);
        EXPECT_EQ(pagesLabel, QStringLiteral("of %1").arg(c.PagesAfter));
        EXPECT_EQ(after.Page, c.PageAfter);
        const QRect& page = after.PageRect;
        EXPECT_EQ(page.width() > page.height(), c.To == poLandscape) << page.width() << " x " << page.height();
        // The text begins the new left margin into the paper (60 or 100 mm wide).
        const int paperMM = c.To == poLandscape ? 100 : 60;
        EXPECT_NEAR(after.TextLeft - page.left(), c.LeftTo * page.width() / paperMM, 2);
    }
    EXPECT_EQ(ownerChanges, 2);
    // Given back: once the preview is closed the command's handler alone runs.
    setup.OnChange(&setup);
    EXPECT_EQ(ownerChanges, 3);
}
