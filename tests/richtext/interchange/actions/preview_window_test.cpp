// The preview window and its control: zoom box and page box entries, click-to-zoom, zoom modes, the page image cache, and the window in Russian as a user sees it.
#include "actions_fixture.h"

#include "screenshot.h"
#include "support/temp_dir.h"

#include "platform/text/qt_text_backend.h"
#include "richtext/interchange/actions/preview_form.h"
#include "richtext/interchange/actions/print_actions.h"
#include "richtext/interchange/print/print_preview.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Drives the preview window as a user would, through its boxes, actions and mouse clicks, and
// reads the outcome from its preview control, dvpp. The fixture makes a fresh window for each
// test, choosing Russian first so that the captions are Russian. Most tests begin with ShowPages,
// which fills the viewer, formats the pages, hands the print component to the preview and shows
// the window on page 1. Later tests go on to zoom fitting, the cached page image and a realistic
// document, where the viewer also shows the page breaks.
class PreviewTest : public ActionsTest
{
protected:
    PreviewTest()
    {
        DVASetLanguage(QStringLiteral("Russian"));
        Window = std::make_unique<TfrmDVPreview>();
        Window->resize(700, 500);
    }
    // The viewer's lines formatted and shown in the window on page 1.
    void ShowPages(int Lines)
    {
        AddLines(Lines);
        Format();
        // The pages are already formatted here, so the preview, the page count label and the page
        // box have real pages to show when they are refreshed.
        Window->dvpp->SetDVPrint(Print.get());
        Window->actFirst->trigger();
        Window->UpdatePageControls();
        Window->show();
        // Lets Qt deliver the pending show and layout events, so that sizes read from the viewport
        // are those of the visible window.
        QApplication::processEvents();
    }
    // Enters a zoom the way a user does: the text is replaced, then Return commits it.
    void TypeZoom(const QString& Text)
    {
        Window->cmb->setEditText(Text);
        QTest::keyClick(Window->cmb->lineEdit(), Qt::Key_Return);
    }

    std::unique_ptr<TfrmDVPreview> Window;
};

TEST_F(PreviewTest, TheZoomBoxTakesPercentagesFromTenToFiveHundred)
{
    ShowPages(100);
    struct Case
    {
        QString Text;
        int Zoom;
        bool Warns;
    };
    // The cases share one window and their order matters: a refused entry must leave the zoom of
    // the case before. So 5%, 501 and abc all expect 150, set by the third case, and 10 at the end
    // shows that the lower limit itself is accepted.
    const std::vector<Case> cases = {
        {QStringLiteral("75"), 75, false},
        {QStringLiteral("80%"), 80, false},
        {QStringLiteral(" 150 % "), 150, false},
        {QStringLiteral("5%"), 150, true},
        {QStringLiteral("501"), 150, true},
        {QStringLiteral("abc"), 150, true},
        {QStringLiteral("10"), 10, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count below is that of this entry's warnings alone.
        Boxes.Clear();
        TypeZoom(c.Text);
        EXPECT_EQ(Window->dvpp->ZoomPercent(), c.Zoom) << c.Text.toStdString();
        EXPECT_EQ(Window->dvpp->ZoomMode(), dvzmCustom);
        ASSERT_EQ(Boxes.Requests().size(), c.Warns ? 1u : 0u) << c.Text.toStdString();
        if (c.Warns) {
            EXPECT_EQ(Boxes.Requests()[0].Text, QStringLiteral("Пожалуйста, введите число от 10 до 500"));
            EXPECT_EQ(Boxes.Requests()[0].Caption, QStringLiteral("Предварительный просмотр"));
        }
    }
    // The box shows the zoom the preview reports.
    EXPECT_EQ(Window->cmb->currentText(), QStringLiteral("10%"));
    // The names of the fitting modes are accepted as typed text too, in the window's language, and
    // are not mistaken for a bad number.
    TypeZoom(QStringLiteral("По ширине страницы"));
    EXPECT_EQ(Window->dvpp->ZoomMode(), dvzmPageWidth);
    TypeZoom(QStringLiteral("Страница целиком"));
    EXPECT_EQ(Window->dvpp->ZoomMode(), dvzmFullPage);
}

// The box showed "200%" over a page at 100 percent, so that choosing 100% changed nothing. It
// shows the zoom the preview has from the moment the window opens, that zoom's item current in
// the list.
TEST_F(PreviewTest, TheZoomBoxShowsThePreviewsZoomFromTheStart)
{
    ShowPages(10);
    ASSERT_EQ(Window->dvpp->ZoomPercent(), 100);
    EXPECT_EQ(Window->cmb->currentText(), QStringLiteral("100%"));
    // The item above 100% in the list is 150%.
    QTest::keyClick(Window->cmb->lineEdit(), Qt::Key_Up);
    // Reaching 150 shows that the 100% item was really current in the list: the arrow key starts
    // from the current item, not from the text in the box.
    EXPECT_EQ(Window->dvpp->ZoomPercent(), 150);
    EXPECT_EQ(Window->cmb->currentText(), QStringLiteral("150%"));
    // A zoom the list has no item for is shown as it is.
    TypeZoom(QStringLiteral("80"));
    EXPECT_EQ(Window->cmb->currentText(), QStringLiteral("80%"));
    // With no item current, the 80% is plain text in the box and not a choice from the list.
    EXPECT_EQ(Window->cmb->currentIndex(), -1);
}

// The page-setup command of the window that opens the preview had no picture, and the button showed
// neither picture nor caption. It shows the page-setup picture, whatever the command's state.
TEST_F(PreviewTest, ThePageSetupButtonShowsItsPictureWithACommandOfAnotherOwner)
{
    // Taken before another command is attached, as the picture to compare with afterwards.
    const QImage own = Window->sbPageSetup->icon().pixmap(16).toImage();
    ASSERT_FALSE(own.isNull());
    TdvActionPageSetup other(&Form);
    ASSERT_TRUE(other.icon().isNull());
    Window->SetPageSetup(&other);
    // A QAction announces a change whenever its enabled state flips, and a button that follows it
    // could then copy its empty icon. Going off and on again covers both directions.
    for (bool enabled : {true, false, true}) {
        other.setEnabled(enabled);
        EXPECT_EQ(Window->sbPageSetup->icon().pixmap(16).toImage(), own);
    }
}

TEST_F(PreviewTest, ThePageBoxClampsNumbersAndRefusesLetters)
{
    ShowPages(100);
    // The fixture's pages hold 40 lines each, so 100 lines fill two pages and half of a third.
    ASSERT_EQ(Print->PagesCount(), 3);
    EXPECT_EQ(Window->Label2->text(), QStringLiteral("из 3"));
    // The box already holds the current page's number; without clearing it the typed digits would
    // be added to that.
    Window->txtPageNo->clear();
    QTest::keyClicks(Window->txtPageNo, QStringLiteral("999"));
    QTest::keyClick(Window->txtPageNo, Qt::Key_Return);
    // A number beyond the end goes to the last page, and the box is corrected from 999 to 3.
    EXPECT_EQ(Window->dvpp->PageNo(), 3);
    EXPECT_EQ(Window->txtPageNo->text(), QStringLiteral("3"));
    EXPECT_FALSE(Window->actNext->isEnabled());
    EXPECT_TRUE(Window->actFirst->isEnabled());
    Window->txtPageNo->clear();
    QTest::keyClicks(Window->txtPageNo, QStringLiteral("x2y"));
    // One beep for x and one for y; the digit between them is accepted.
    EXPECT_EQ(Beeps, 2);
    EXPECT_EQ(Window->txtPageNo->text(), QStringLiteral("2"));
    QTest::keyClick(Window->txtPageNo, Qt::Key_Return);
    EXPECT_EQ(Window->dvpp->PageNo(), 2);
    // Set from code and committed directly, without key presses. Zero is below the first page and
    // is raised to 1.
    Window->txtPageNo->setText(QStringLiteral("0"));
    Window->CommitPageNo();
    EXPECT_EQ(Window->dvpp->PageNo(), 1);
    Window->actLast->trigger();
    EXPECT_EQ(Window->dvpp->PageNo(), 3);
    Window->actPrint->trigger();
    // The print action only closes the window with Accepted; whoever opened the window does the
    // printing.
    EXPECT_EQ(Window->result(), int(QDialog::Accepted));
}

TEST_F(PreviewTest, AClickSwitchesBetweenAHundredPercentAndTheZoomBefore)
{
    ShowPages(10);
    TDVPrintPreview& preview = *Window->dvpp;
    preview.SetZoom(100);
    const QPoint centre = preview.viewport()->rect().center();
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, centre);
    // No other zoom has been used yet, so the first click at 100 percent goes to 50.
    EXPECT_EQ(preview.ZoomPercent(), 50);
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(preview.ZoomPercent(), 100);
    preview.SetZoom(75);
    // Passing through 75 on the way to 100 makes 75 the zoom to return to, in place of the 50 from
    // the first click.
    preview.SetZoom(100);
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(preview.ZoomPercent(), 75);
}

TEST_F(PreviewTest, ZoomModesFitTheWindowAndNeverFallBelowOnePercent)
{
    ShowPages(10);
    TDVPrintPreview& preview = *Window->dvpp;
    preview.SetZoomMode(dvzmPageWidth);
    // The page (300 pixels at 100 percent) fills the width less the margins on both sides.
    EXPECT_EQ(preview.ZoomPercent(), MulDiv(preview.viewport()->width() - 40, 100, 300));
    preview.SetZoomMode(dvzmFullPage);
    const int full = preview.ZoomPercent();
    EXPECT_GT(full, 0);
    // The page is 500 pixels high at 100 percent; scaled by the zoom found, it must fit the
    // control's height.
    EXPECT_LE(MulDiv(500, full, 100), preview.height());
    Window->resize(600, 200);
    // Sized directly, past the window's layout, to leave no room for a page once the margins are
    // taken off. Were they ignored, 20 pixels for a page of 500 would still give about 4 percent,
    // so the 1 below is the lower limit at work.
    preview.resize(20, 20);
    preview.UpdateView();
    EXPECT_EQ(preview.ZoomPercent(), 1);
}

TEST_F(PreviewTest, TheCachedPageIsDrawnAgainOnlyForANewPageSizeOrFormatting)
{
    ShowPages(100);
    TDVPrintPreview& preview = *Window->dvpp;
    int drawn = 0;
    // Runs whenever the page is really drawn, so the counter tells drawing from copying the cached
    // image. It is attached after ShowPages, whose own painting is therefore not counted.
    Print->OnPagePrepaint = [&](TDVPrint*, int, TCanvas&, bool, const QRect&, const QRect&) { ++drawn; };
    preview.CachePageImage = true;
    // grab renders the widget at once, without waiting for the event loop, so each call is exactly
    // one paint.
    const auto paint = [&] { preview.grab(); };
    paint();
    paint();
    EXPECT_EQ(drawn, 1);
    preview.SetPageNo(2);
    paint();
    EXPECT_EQ(drawn, 2);
    preview.SetPageNo(1);
    paint();
    // Page 1 was drawn before, yet returning to it draws it again: the cache holds one page, not
    // one for each page visited.
    EXPECT_EQ(drawn, 3);
    preview.SetZoom(80);
    paint();
    EXPECT_EQ(drawn, 4);
    Print->FormatPages();
    paint();
    // Neither page nor zoom has changed here; formatting alone makes the image out of date. The
    // last paint, with nothing changed, uses the cache again.
    EXPECT_EQ(drawn, 5);
    paint();
    EXPECT_EQ(drawn, 5);
}

TEST_F(PreviewTest, TheRussianWindowShowsTheDocumentAtFullPageAndAtAHundredPercent)
{
    TTempDir tmp;
    auto backend = std::make_shared<TQtTextBackend>(false);
    // Printer and viewer share one text backend, so both measure and draw the text with the same
    // fonts.
    Printer().SetTextBackend(backend);
    View->SetTextBackend(backend);
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    Device->PixelsPerInchX = Device->PixelsPerInchY = 150;
    // Fonts, sizes and margins are set before Format, since the line and page breaks follow from
    // them.
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
        Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Serif");
        Sheet.TextStyles()[i].Size = 12;
    }
    Sheet.TextStyles()[1].Size = 16;
    Print->SetLeftMarginMM(20);
    Print->SetRightMarginMM(20);
    Print->SetTopMarginMM(20);
    Print->SetBottomMarginMM(20);
    View->AddNL(QStringLiteral("Заключение по результатам обследования"), 1, 1);
    for (int i = 0; i < 12; ++i)
        View->AddNL(QStringLiteral("Испытуемый внимательно отвечал на вопросы опросника; показатели шкалы %1 "
                                   "находятся в пределах нормы, выраженных отклонений не выявлено.")
                        .arg(i + 1),
            0, 0);
    Format();
    Window->dvpp->SetDVPrint(Print.get());
    Window->actFirst->trigger();
    Window->UpdatePageControls();
    Window->resize(900, 700);
    Window->show();
    Window->dvpp->SetZoomMode(dvzmFullPage);
    // The new zoom has to be laid out and painted before the picture is taken.
    QApplication::processEvents();
    SaveScreenshot(*Window, QStringLiteral("preview_full_page"), tmp.Path());
    Window->dvpp->SetZoom(100);
    QApplication::processEvents();
    // The picture is read back from its file, which shows that an image was really written; the
    // temporary folder has to exist until then.
    const QString file = SaveScreenshot(*Window, QStringLiteral("preview_100_percent"), tmp.Path());
    // The margins' dotted rectangle is drawn in silver inside the page.
    const QImage shot(file);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Предварительный просмотр"));
    EXPECT_EQ(Window->Button1->text(), QStringLiteral("Закрыть"));
    EXPECT_FALSE(shot.isNull());

    // The viewer shows where the printed pages break.
    Print->SetTopMarginMM(150);
    // On A4, 297 mm high, margins of 150 and 20 leave 127 mm for text instead of 257, which pushes
    // the same text onto a second page.
    const int pages = Format();
    ASSERT_GE(pages, 2);
    View->Options.Include(dvoShowPageBreaks);
    View->resize(700, 600);
    View->show();
    View->Format();
    // The breaks come from the print component's pages, while the viewer has just been formatted
    // for its own width on the screen; they are assigned after that formatting.
    View->DVData()->AssignSoftPageBreaks(*Print);
    QApplication::processEvents();
    // A break stands between two neighbouring pages, so two pages give one break.
    ASSERT_EQ(View->DVData()->SoftPageBreaks()->Count(), pages - 1);
    SaveScreenshot(*View, QStringLiteral("viewer_page_breaks"), tmp.Path());
}
