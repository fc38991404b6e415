// The print component on the recording printer: the formatting counter, page ranges, copies and collation, margins against the unprintable edges, mirrored pages, document parameters, endnote pages, the viewer's page breaks and the margins document XML reads and writes.
#include "print_fixture.h"

#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/print/print_preview.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <QApplication>
#include <QBuffer>

#include <stdexcept>

namespace {

// The leftmost column of an image that holds anything but white (-1: none).
int FirstInkColumn(const QImage& Image)
{
    // Columns are the outer loop, so the first pixel found is the leftmost at whatever height it
    // stands. The compared value includes alpha, so only opaque white counts as empty.
    for (int x = 0; x < Image.width(); ++x)
        for (int y = 0; y < Image.height(); ++y)
            if (Image.pixel(x, y) != qRgb(255, 255, 255))
                return x;
    return -1;
}

} // namespace

// The source is assigned once and only FormatPages is repeated, so each step of the counter comes
// from a formatting. The value goes up to 9999, the 10000th call gives 0 and the next one 1.
TEST_F(PrintTest, TenThousandFormattingsBringTheCounterBackToZero)
{
    int highest = 0;
    Print->AssignSource(View.get());
    for (int i = 1; i <= 10000; ++i) {
        Print->FormatPages();
        // The highest value is kept over the whole loop, because a look at the end alone would
        // miss a counter that passed 9999 before it came back to 0.
        highest = std::max(highest, Print->FormattingID);
        if (i == 9999) {
            EXPECT_EQ(Print->FormattingID, 9999);
        }
    }
    EXPECT_EQ(Print->FormattingID, 0);
    EXPECT_EQ(highest, 9999);
    Print->FormatPages();
    EXPECT_EQ(Print->FormattingID, 1);
}

TEST_F(PrintTest, AnEmptyRangeSendsNothingAndRaisesNoEvent)
{
    // At 40 lines a page, 200 lines fill exactly five pages. Both 5 and 4 are therefore existing
    // pages, and the range is empty only because it ends before it begins.
    AddLines(200);
    ASSERT_EQ(Format(), 5);
    int events = 0;
    Print->OnSendingToPrinter = [&](TCustomDocView*, int, TDVPrintingStep) { ++events; };
    Print->PrintPages(5, 4, QStringLiteral("none"), 1, false);
    EXPECT_TRUE(Device->Log.empty());
    EXPECT_EQ(events, 0);
}

TEST_F(PrintTest, CopiesAreMadeByTheDeviceOrSentPageByPage)
{
    struct Case
    {
        bool Capability;
        bool Collate;
        std::string Pages;   // pages as sent, in order
        int CopiesDuringJob; // the printer's copies while the job runs
    };
    // The device multiplies the pages itself only when it has the capability and collation is
    // asked for: each page is then sent once and the job carries 3 copies. In the other three
    // cases the component repeats the pages, and the job must say 1 or the copies would be
    // multiplied twice.
    const std::vector<Case> cases = {
        {true, true, "1 2", 3},
        {true, false, "1 1 1 2 2 2", 1},
        {false, true, "1 2 1 2 1 2", 1},
        {false, false, "1 1 1 2 2 2", 1},
    };
    AddLines(60);
    ASSERT_EQ(Format(), 2);
    for (const Case& c : cases) {
        Device->CopiesCapability = c.Capability;
        // The log is emptied for each case, since its first entry is checked below as the start of
        // this case's job.
        Device->Log.clear();
        // The value 7 is neither the 3 copies asked for nor the 1 a job may run with, so finding
        // it again afterwards shows that it was put back.
        Printer().Copies = 7;
        std::string pages;
        int copiesDuringJob = 0;
        Print->OnSendingToPrinter = [&](TCustomDocView*, int Page, TDVPrintingStep Step) {
            // The handler is also told of other steps of the job; counting those would add entries
            // that stand for no page sent.
            if (Step != dvpsProceeding)
                return;
            pages += (pages.empty() ? "" : " ") + std::to_string(Page);
            copiesDuringJob = Printer().Copies;
        };
        Print->Print(QStringLiteral("job"), 3, c.Collate);
        SCOPED_TRACE(std::to_string(c.Capability) + std::to_string(c.Collate));
        EXPECT_EQ(pages, c.Pages);
        EXPECT_EQ(copiesDuringJob, c.CopiesDuringJob);
        EXPECT_EQ(Device->LastJob.Copies, c.CopiesDuringJob);
        EXPECT_EQ(Printer().Copies, 7);
        EXPECT_EQ(Device->Log.front(), QStringLiteral("begin job copies %1 collate %2").arg(c.CopiesDuringJob).arg(c.Collate));
        EXPECT_EQ(Device->Log.back(), QStringLiteral("end"));
    }
}

// The exception leaves a drawing handler in the middle of a running job. It must reach the caller,
// but only after the job is aborted and the printer's own copies, 4 here against the 2 of the job,
// are back.
TEST_F(PrintTest, AFailureWhileAPageIsDrawnAbortsTheJobAndRestoresTheCopies)
{
    AddLines(60);
    ASSERT_EQ(Format(), 2);
    Printer().Copies = 4;
    Print->OnPagePrepaint = [](TDVPrint*, int PageNo, TCanvas&, bool, const QRect&, const QRect&) {
        if (PageNo == 2)
            throw std::runtime_error("out of paper");
    };
    EXPECT_THROW(Print->Print(QStringLiteral("job"), 2, false), std::runtime_error);
    EXPECT_EQ(Device->Log.back(), QStringLiteral("abort"));
    EXPECT_FALSE(Printer().Printing());
    EXPECT_EQ(Printer().Copies, 4);
}

TEST_F(PrintTest, MarginsInsideTheUnprintableEdgeMoveOrStayByTheMode)
{
    // 5 mm (25 pixels) of the left edge cannot be printed; the left margin asks for 2 mm.
    Device->Unprintable = QMargins(25, 0, 0, 0);
    // 2 mm are 10 pixels, 15 fewer than the 25 that cannot be printed.
    Print->SetLeftMarginMM(2);
    AddLines(3);
    struct Case
    {
        TDVFixMarginsMode Mode;
        int Left;
        int Right;
    };
    // TmpM is measured from the printable edge. Auto-correction lifts the left margin from 10 - 25
    // = -15 to 0 and takes those 15 pixels off the right one, 50 - 15 = 35. Ignoring leaves -15
    // and 50, so the text begins in the unprintable strip.
    for (const Case& c : {Case{dvfmmAutoCorrect, 0, 35}, Case{dvfmmIgnore, -15, 50}}) {
        Print->FixMarginsMode = c.Mode;
        Format();
        const TCustomMainPtblDVData& main = *Print->MainData();
        EXPECT_EQ(main.TmpM.left(), c.Left) << c.Mode;
        EXPECT_EQ(main.TmpM.right(), c.Right) << c.Mode;
        // The text keeps its width: 60 mm of paper less 2 and 10 mm of margins.
        EXPECT_EQ(main.TextAreaWidth(), 240) << c.Mode;
        EXPECT_EQ(main.PhysM.left(), 25);
    }
}

TEST_F(PrintTest, MirroredMarginsPutEvenPagesTextAtTheOtherMargin)
{
    Print->SetLeftMarginMM(30);
    Print->SetRightMarginMM(10);
    Print->SetMirrorMargins(true);
    AddLines(120);
    ASSERT_EQ(Format(), 3);
    const std::vector<QImage> pages = PrintAll();
    ASSERT_EQ(pages.size(), 3u);
    // Odd pages start at the left margin of 30 mm, 150 pixels. The even page starts at the right
    // margin's 10 mm, 50 pixels.
    EXPECT_EQ(FirstInkColumn(pages[0]), 150);
    EXPECT_EQ(FirstInkColumn(pages[1]), 50);
    EXPECT_EQ(FirstInkColumn(pages[2]), 150);
}

TEST_F(PrintTest, TheMarginsOfADocumentXMLFilePlaceThePagesTextAndAreSavedWithIt)
{
    TDocViewXML component;
    component.Encoding = QStringLiteral("UTF-8");
    component.SetDocView(View.get());
    component.DVPrint = Print.get();
    component.LoadPrint = true;
    component.SavePrint = true;
    QBuffer in;
    // The top margin is left out on purpose: it must keep the 10 mm the fixture has set. The
    // printback value is the opposite of TransparentBackground, so 0 turns transparency on.
    in.setData("<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><print leftmargin=\"30\" rightmargin=\"10\" "
               "headermarginy=\"4\" mirrormargins=\"1\" previewcorrect=\"0\" printback=\"0\" /><document />"
               "</dvxml>");
    in.open(QIODevice::ReadOnly);
    component.LoadFromStream(in);
    EXPECT_EQ(Print->HeaderYMM(), 4);
    EXPECT_EQ(Print->TopMarginMM(), 10);
    EXPECT_FALSE(Print->PreviewCorrection());
    EXPECT_TRUE(Print->TransparentBackground());
    AddLines(50);
    ASSERT_EQ(Format(), 2);
    // 5 pixels a millimetre: odd pages' text at 30 mm, even pages' at 10 mm.
    EXPECT_EQ(Print->MainData()->GetPrintableAreaLeft(1), 150);
    EXPECT_EQ(Print->MainData()->GetPrintableAreaLeft(2), 50);
    // Changed after loading, so the 17 in the saved text can only come from the component's
    // present state and not from the XML that was read.
    Print->SetBottomMarginMM(17);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    component.SaveToStream(out);
    // The element is searched for as one string, so the order of the attributes and their
    // whole-number form are checked too.
    EXPECT_NE(out.data().indexOf("<print leftmargin=\"30\" rightmargin=\"10\" topmargin=\"10\" bottommargin=\"17\" "
                                 "headermarginy=\"4\" footermarginy=\"10\" mirrormargins=\"1\" previewcorrect=\"0\" "
                                 "printback=\"0\" />"),
        -1)
        << out.data().toStdString();
}

TEST_F(PrintTest, DocumentParametersBecomeWholeMillimetres)
{
    TDVDocParameters parameters;
    parameters.Units = dvuInches;
    parameters.LeftMargin = 0.75;
    parameters.RightMargin = 1;
    parameters.TopMargin = 0.5;
    parameters.BottomMargin = 0.02;
    parameters.HeaderY = 0.3;
    parameters.FooterY = 0.4;
    parameters.MirrorMargins = true;
    Print->AssignDocParameters(parameters);
    // Inches are multiplied by 25.4 and rounded to the nearest millimetre: 0.75 gives 19.05 and so
    // 19, 0.5 gives 12.7 and so 13, and 0.02 gives 0.508 and so 1.
    EXPECT_EQ(Print->LeftMarginMM(), 19);
    EXPECT_EQ(Print->RightMarginMM(), 25);
    EXPECT_EQ(Print->TopMarginMM(), 13);
    EXPECT_EQ(Print->BottomMarginMM(), 1);
    EXPECT_EQ(Print->HeaderYMM(), 8);
    EXPECT_EQ(Print->FooterYMM(), 10);
    EXPECT_TRUE(Print->MirrorMargins());
    // Millimetres beyond an int (parameters read from a file) are refused and change no margin.
    for (long double TDVDocParameters::*huge : {&TDVDocParameters::LeftMargin, &TDVDocParameters::FooterY}) {
        TDVDocParameters far = parameters;
        far.*huge = 1e12L;
        // This differs from the mirroring now in force, so an assignment that stored some values
        // before it threw would show below.
        far.MirrorMargins = false;
        EXPECT_THROW(Print->AssignDocParameters(far), std::range_error);
        EXPECT_EQ(Print->LeftMarginMM(), 19);
        EXPECT_EQ(Print->FooterYMM(), 10);
        EXPECT_TRUE(Print->MirrorMargins());
    }
}

TEST_F(PrintTest, EndnotePagesAreCountedAndPrinted)
{
    // The text with its note mark fits on one page, and the endnote's own text goes on a page
    // after it. MainPagesCount leaves that page out, PagesCount includes it.
    AddLines(39);
    AddNote<TDVEndnoteItemInfo>(10);
    ASSERT_EQ(Format(), 2);
    EXPECT_EQ(Print->MainPagesCount(), 1);
    EXPECT_EQ(Print->PagesCount(), 2);
    EXPECT_EQ(PrintAll().size(), 2u);
    Device->Pages.clear();
    // Endnote pages are numbered on from the main ones, so page 2 can be asked for alone.
    Print->PrintPages(2, 2, QStringLiteral("endnotes"), 1, false);
    ASSERT_EQ(Device->Pages.size(), 1u);
    EXPECT_NE(FirstInkColumn(Device->Pages[0]), -1);
}

TEST_F(PrintTest, AViewerShowsWhereTheJobsPagesBreak)
{
    AddLines(100);
    ASSERT_EQ(Format(), 3);
    // The breaks are taken from the formatted job, so formatting comes first. Three pages have two
    // breaks, each at the item that begins the next page: 40 and 80.
    View->DVData()->AssignSoftPageBreaks(*Print);
    const TDVSoftPageBreakList* breaks = View->DVData()->SoftPageBreaks();
    ASSERT_NE(breaks, nullptr);
    ASSERT_EQ(breaks->Count(), 2);
    EXPECT_EQ(breaks->Items(0)->ItemNo, 40);
    EXPECT_EQ(breaks->Items(1)->ItemNo, 80);
}

TEST_F(PrintTest, APrintedControlTakesTheImageTheHandlerMakes)
{
    auto button = std::make_unique<QWidget>();
    button->resize(60, 30);
    View->AddControlExTag("control", std::move(button), 0, dvvaBaseline, 0);
    int asked = 0;
    Print->OnPrintComponent = [&](QWidget* PrintMe) {
        ++asked;
        // The image has the control's size, and its magenta occurs nowhere else on the page.
        // Placed at the 50-pixel margins, 60 by 30 pixels cover the point (70, 60) but end above
        // (70, 100).
        QImage image(PrintMe->width(), PrintMe->height(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        return image;
    };
    ASSERT_EQ(Format(), 1);
    const QImage page = PrintAll()[0];
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page.pixel(70, 60), qRgb(255, 0, 255));
    EXPECT_EQ(page.pixel(70, 100), qRgb(255, 255, 255));
}

TEST_F(PrintTest, APageSavedAsDVFHoldsThatPagesItems)
{
    AddLines(100);
    ASSERT_EQ(Format(), 3);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(Print->SavePageAsDVF(stream, 2));
    // Saving leaves the stream at its end, so it is wound back before it is read.
    stream.seek(0);
    TDocView page;
    page.SetStyle(&Sheet);
    ASSERT_TRUE(page.LoadDVFFromStream(stream));
    // Page 2 holds the source's items 40 to 79, which are numbered from 0 again in the loaded
    // document.
    ASSERT_EQ(page.ItemCount(), 40);
    EXPECT_EQ(page.DVData()->GetItemText(0), QStringLiteral("line 40"));
    EXPECT_EQ(page.DVData()->GetItemText(39), QStringLiteral("line 79"));
}

TEST_F(PrintTest, AHeaderOrFooterTallerThanItsRoomPushesTheTextAreaAway)
{
    struct Case
    {
        const char* Name;
        int HeaderLines;
        int FooterLines;
        int Top;    // the text area's distance from the top edge
        int Bottom; // and from the bottom edge
    };
    // Header and footer 10 mm (50 pixels) from the edges, text margins 10 mm.
    const std::vector<Case> cases = {
        {"short ones fit in the margins", 0, 0, 50, 50},
        {"a header of three lines", 3, 0, 50 + 30, 50},
        {"a footer of two lines", 0, 2, 50, 50 + 20},
    };
    AddLines(3);
    for (const Case& c : cases) {
        TDocView header, footer;
        for (TDocView* v : {&header, &footer}) {
            v->SetTextBackend(Backend);
            v->SetStyle(&Sheet);
        }
        for (int i = 0; i < c.HeaderLines; ++i)
            header.AddNL(QStringLiteral("header"), 0, 0);
        for (int i = 0; i < c.FooterLines; ++i)
            footer.AddNL(QStringLiteral("footer"), 0, 0);
        Print->AssignSource(View.get());
        Print->SetHeader(c.HeaderLines ? header.DVData() : nullptr);
        Print->SetFooter(c.FooterLines ? footer.DVData() : nullptr);
        ASSERT_EQ(Print->FormatPages(), 1) << c.Name;
        EXPECT_EQ(Print->MainData()->TmpM.top(), c.Top) << c.Name;
        EXPECT_EQ(Print->MainData()->TmpM.bottom(), c.Bottom) << c.Name;
        if (c.HeaderLines) {
            EXPECT_EQ(Print->GetHeaderRect(), QRect(50, 50, 200, 10 * c.HeaderLines)) << c.Name;
        }
        if (c.FooterLines) {
            // QRect's bottom() is the last row inside the rectangle, hence the 1 added. The footer
            // ends 50 pixels above the edge of the 500-pixel page and grows upwards.
            EXPECT_EQ(Print->GetFooterRect().bottom() + 1, 500 - 50) << c.Name;
        }
        // The component was given pointers into the header and footer views, which end with this
        // pass of the loop, so it must let go of them first.
        Print->SetHeader(nullptr);
        Print->SetFooter(nullptr);
    }
}

TEST_F(PrintTest, APreviewWithoutPagesPaintsItsBackgroundAndRemembersTheZoom)
{
    TDVPrintPreview preview;
    preview.resize(200, 200);
    preview.SetZoom(75);
    EXPECT_EQ(preview.ZoomPercent(), 75);
    // With no pages to turn, the page number stays at 1.
    preview.Next();
    EXPECT_EQ(preview.PageNo(), 1);
    preview.show();
    QApplication::processEvents();
    const QImage empty = preview.grab().toImage();
    EXPECT_EQ(empty.pixel(100, 100), ToQColor(clBtnShadow).rgb());
    AddLines(50);
    Format();
    preview.SetDVPrint(Print.get());
    // 50 lines make two pages. Moving past the last or before the first leaves the page where it
    // is.
    preview.Last();
    EXPECT_EQ(preview.PageNo(), 2);
    preview.Next();
    EXPECT_EQ(preview.PageNo(), 2);
    preview.First();
    preview.Prev();
    EXPECT_EQ(preview.PageNo(), 1);
    // The page is painted white inside its shadow.
    preview.SetZoomMode(dvzmFullPage);
    // The image is dropped; the grab makes the control paint in its new zoom before the page
    // rectangle is read.
    preview.grab();
    ASSERT_TRUE(preview.viewport()->rect().contains(preview.PageRect()));
    const QImage page = preview.grab().toImage();
    // PageRect is relative to the viewport but the image is of the whole control, so the
    // viewport's position is added. The page's middle is at 150 of 300 pixels, right of the
    // longest line, which ends at 120, so no ink falls there.
    EXPECT_EQ(page.pixel(preview.PageRect().center() + preview.viewport()->pos()), qRgb(255, 255, 255));
}
