// Pages printed to real PDF files with real fonts and read back by pdftotext, pdfimages and pdftoppm: a page with a list previews as pdftoppm renders it, a picture taller than a page that is not to be sliced prints on every page it takes, one with more pixels than it is shown with prints every row sharp in the text and in a cell, one wider than the text prints scaled down to it with all its pixels, a table of numbers wider than the page prints every number whole, a table row longer than a page with rows kept whole loses no line, a job refused half-way leaves no file behind and the file it was to replace as it was, a picture stretched far past the page prints through bitmaps no larger than the page, tiny files declaring huge tables are refused leaving the open document whole, and empty table cells cost a bounded number of bytes each (the heap is counted by wrapping the allocator). The files are kept in PELMAR_SCREENSHOTS when it names a folder, to be rendered and looked at.
#include "pdf_print_fixture.h"
#include "fuzz/heap_usage.h"

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "platform/text/qt_text_backend.h"
#include "richtext/docxml/doc_view_xml.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/storage/component_stream.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace {

// The output of a program run on File (none when the program is missing).
QByteArray RunProgramOutput(const QString& Program, const QStringList& Arguments)
{
    if (QStandardPaths::findExecutable(Program).isEmpty())
        return {};
    QProcess process;
    process.start(Program, Arguments);
    process.waitForFinished(120000);
    return process.readAllStandardOutput();
}

} // namespace

class PdfPagesTest : public PdfPrintTest
{
protected:
    PdfPagesTest() : PdfPrintTest(QPageSize::A6)
    {
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].Size = 10;
    }
    // The pages of a PDF file as pdftotext reads them (none when it is missing).
    static QStringList PagesText(const QString& File)
    {
        QStringList pages = QString::fromUtf8(RunProgramOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")}))
                                .split(u'\f');
        if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // The pages of a PDF file rendered by pdftoppm at Dpi (none when it is missing).
    QList<QImage> PagesImages(const QString& File, int Dpi) const
    {
        const QString prefix = Tmp.FilePath(QFileInfo(File).baseName());
        RunProgramOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), File, prefix});
        QList<QImage> images;
        QStringList names = QDir(Tmp.Path()).entryList({QFileInfo(File).baseName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        for (const QString& name : names)
            images << QImage(Tmp.FilePath(name));
        return images;
    }

    // Makes the view's document a paragraph First, followed in a cell of a 1 x 1 table when InCell;
    // the document the rest goes into (the view's, or the cell's).
    TCustomDVData* StartDocument(const QString& First, bool InCell)
    {
        View->Clear();
        View->AddNL(First, 0, 0);
        if (!InCell)
            return View->DVData();
        auto table = std::make_unique<TDVTableItemInfo>(1, 1, View->DVData());
        TCustomDVData* cell = table->Cells(0, 0);
        cell->Clear();
        View->AddItem(QString(), std::move(table));
        return cell;
    }

};

TEST_F(PdfPagesTest, APictureTallerThanAPageThatIsNotToBeSlicedPrintsOnEveryPageItTakes)
{
    // 5,500 pixels at 96 per inch are 68,750 device pixels at 1,200: the picture is cut into
    // slices as tall as A6's text area, each printed inside the margins.
    QImage image(120, 5500, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    View->AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline, 0);
    const int pages = PrintTo(QStringLiteral("tall_picture"));
    const QList<QImage> images = PagesImages(File(QStringLiteral("tall_picture")), 24);
    if (images.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(images.size(), pages);
    // At 24 pixels per inch: the picture is 1,375 rows; the margins of 20 mm are 19 rows.
    int rows = 0;
    for (int p = 0; p < images.size(); ++p) {
        int onPage = 0;
        for (int y = 0; y < images[p].height(); ++y) {
            const QColor pixel = images[p].pixelColor(images[p].width() / 2 - 20, y);
            if (pixel.blue() > 200 && pixel.red() < 100) {
                ++onPage;
                EXPECT_GE(y, 18) << "page " << p + 1;
                EXPECT_LT(y, images[p].height() - 18) << "page " << p + 1;
            }
        }
        EXPECT_GT(onPage, 0) << "page " << p + 1;
        rows += onPage;
    }
    EXPECT_GE(pages, 13);
    EXPECT_NEAR(rows, 1375, pages);
}

TEST_F(PdfPagesTest, APictureWithMorePixelsThanItIsShownWithPrintsEveryRowSharpOverItsPages)
{
    // 900 x 6,000 pixels shown at 300 x 2,000 (a chart drawn with three pixels for each one shown)
    // between two paragraphs on A5 with 15 mm margins, in the text and in a table's cell. It was
    // placed whole, losing all but its first page-height. Now it prints on the pages, in the rows,
    // that the same picture of 300 x 2,000 pixels prints in (rendered at 72 pixels per inch). Its
    // own rows alternate sky and navy blue: at 288 pixels per inch (one of its pixels a pixel)
    // every one of them shows as a stripe of its own, none merged as a bitmap of its shown size would.
    // The two blues differ in brightness, which the PDF keeps row by row; a difference in hue alone
    // it may share between two rows.
    const auto stripes = [](int Width, int Height) {
        QImage image(Width, Height, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, y % 2 ? qRgb(0, 0, 160) : qRgb(80, 200, 255));
        return image;
    };
    // The rows of the picture on each page, down the column X, and the stripes among them; rows in
    // the margins (Margin rows) counted apart.
    struct TRows
    {
        std::vector<int> OnPages;
        int Stripes = 0;
        int Outside = 0;
    };
    const auto rowsOf = [](const QList<QImage>& Pages, int X, int Margin) {
        TRows rows;
        for (const QImage& page : Pages) {
            bool wasLight = false, inPicture = false;
            rows.OnPages.push_back(0);
            for (int y = 0; y < page.height(); ++y) {
                const QColor pixel = page.pixelColor(X, y);
                if (pixel.blue() < 100 || pixel.red() > 160 || pixel.green() > 220) {
                    inPicture = false;
                    continue;
                }
                const bool light = pixel.green() >= 100;
                rows.Stripes += inPicture && light != wasLight;
                inPicture = true;
                wasLight = light;
                ++rows.OnPages.back();
                rows.Outside += y < Margin || y >= page.height() - Margin;
            }
        }
        return rows;
    };
    Printer().SetPageSize(QPageSize(QPageSize::A5));
    for (auto set : {&TDVPrint::SetLeftMarginMM, &TDVPrint::SetRightMarginMM, &TDVPrint::SetTopMarginMM,
             &TDVPrint::SetBottomMarginMM})
        (Print.get()->*set)(15);
    for (const bool inCell : {false, true}) {
        const QString name = inCell ? QStringLiteral("fine_picture_in_a_cell") : QStringLiteral("fine_picture");
        SCOPED_TRACE(name.toStdString());
        const auto printPicture = [&](const QImage& Image, const QString& Name) {
            TCustomDVData* doc = StartDocument(QStringLiteral("Before the chart."), inCell);
            doc->AddPictureExTag("chart", std::make_unique<TDVBitmapGraphic>(Image), 0, dvvaBaseline, 0);
            auto* picture = static_cast<TDVGraphicItemInfo*>(doc->GetItem(doc->ItemCount() - 1));
            picture->ImageWidth = 300;
            picture->ImageHeight = 2000;
            View->AddNL(QStringLiteral("After the chart."), 0, 0);
            return PrintTo(Name);
        };
        const QString shownName = name + QStringLiteral("_as_shown");
        const int shownPages = printPicture(stripes(300, 2000), shownName);
        const int pages = printPicture(stripes(900, 6000), name);
        EXPECT_EQ(pages, shownPages);
        // The picture stands from about 48 to 273 across at 72 pixels per inch; the margins of 15
        // mm are 42 rows.
        const QList<QImage> shown = PagesImages(File(shownName), 72);
        if (shown.isEmpty())
            GTEST_SKIP() << "pdftoppm is not installed";
        const TRows coarse = rowsOf(PagesImages(File(name), 72), 150, 42);
        EXPECT_EQ(coarse.OnPages, rowsOf(shown, 150, 42).OnPages);
        EXPECT_NEAR(std::accumulate(coarse.OnPages.begin(), coarse.OnPages.end(), 0), 1500, pages);
        const TRows fine = rowsOf(PagesImages(File(name), 288), 600, 168);
        const int rows = std::accumulate(fine.OnPages.begin(), fine.OnPages.end(), 0);
        EXPECT_NEAR(rows, 6000, 4 * pages);
        EXPECT_GT(fine.Stripes, rows * 9 / 10);
        EXPECT_EQ(coarse.Outside + fine.Outside, 0) << "rows in the margins";
    }
}

TEST_F(PdfPagesTest, APictureWiderThanTheTextPrintsScaledDownToItWithAllItsPixels)
{
    // A6 with margins of 20 mm: the text is under 65 mm wide, some 240 pixels at 96 per inch. Pictures
    // shown 400 and 800 pixels wide (drawn with three pixels for each one shown, as the charts
    // are) ran off the page's right edge, in the text and in a table's cell. Each prints within
    // the text, as wide as the text (in a cell: less the cell's frame), with its proportions and
    // every one of its own pixels.
    // The text area less the document's own margins (points).
    const double left = 20 * 72 / 25.4 + View->LeftMargin * 0.75, right = (105 - 20) * 72 / 25.4 - View->RightMargin * 0.75;
    static const QRegularExpression listed(
        QStringLiteral(R"(^\s*1\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+\d+\s+\d+\s+(\d+)\s+(\d+))"),
        QRegularExpression::MultilineOption);
    for (const bool inCell : {false, true})
        for (const int shown : {400, 800}) {
            const QString name = QStringLiteral("wide_picture_%1%2").arg(shown).arg(inCell ? QStringLiteral("_in_a_cell") : QString());
            SCOPED_TRACE(name.toStdString());
            TCustomDVData* doc = StartDocument(QStringLiteral("Before the picture."), inCell);
            QImage image(3 * shown, 3 * shown / 2, QImage::Format_RGB32);
            image.fill(QColor(0, 0, 200));
            doc->AddPictureExTag("chart", std::make_unique<TDVBitmapGraphic>(image), 0, dvvaBaseline, 0);
            auto* picture = static_cast<TDVGraphicItemInfo*>(doc->GetItem(doc->ItemCount() - 1));
            picture->ImageWidth = shown;
            picture->ImageHeight = shown / 2;
            View->AddNL(QStringLiteral("After the picture."), 0, 0);
            ASSERT_EQ(PrintTo(name), 1);
            const QString list = QString::fromUtf8(RunProgramOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File(name)}));
            if (list.isEmpty())
                GTEST_SKIP() << "pdfimages is not installed";
            const QRegularExpressionMatch m = listed.match(list);
            ASSERT_TRUE(m.hasMatch()) << list.toStdString();
            EXPECT_EQ(QSize(m.captured(1).toInt(), m.captured(2).toInt()), image.size());
            EXPECT_NEAR(m.captured(3).toDouble(), m.captured(4).toDouble(), 1) << "its proportions";
            const double width = m.captured(1).toDouble() / m.captured(3).toDouble() * 72;
            EXPECT_LE(width, right - left + 1);
            // As wide as the text less the picture's spacing (and a cell's frame).
            EXPECT_GE(width, (right - left) * (inCell ? 0.95 : 1) - 2);
            // Its ink on the page at 72 pixels per inch (a point a pixel).
            const QList<QImage> pages = PagesImages(File(name), 72);
            ASSERT_EQ(pages.size(), 1);
            QRect ink;
            for (int y = 0; y < pages[0].height(); ++y)
                for (int x = 0; x < pages[0].width(); ++x) {
                    const QColor pixel = pages[0].pixelColor(x, y);
                    if (pixel.blue() > 150 && pixel.red() < 80 && pixel.green() < 80)
                        ink |= QRect(x, y, 1, 1);
                }
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), left - 1);
            EXPECT_LE(ink.right(), right + 1);
            EXPECT_NEAR(double(ink.height()) / ink.width(), 0.5, 0.02);
        }
}

TEST_F(PdfPagesTest, ATableOfNumbersWiderThanThePagePrintsEveryNumberWholeOverItsPages)
{
    // Eight columns of six-digit numbers need some 430 pixels; A6 with margins of 20 mm offers 246
    // (65 mm). The table broke every number over two lines of its narrowed cell ("123/456"). It
    // prints scaled down to the text area, cut over two pages under its heading row: every number
    // whole, once, in order, and every word inside the text area.
    const int Rows = 60, Cols = 8;
    auto table = std::make_unique<TDVTableItemInfo>(Rows + 1, Cols, View->DVData());
    table->WriteHeadingRowCount(1);
    QStringList numbers;
    for (int r = 0; r <= Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            TDVTableCellData* cell = table->Cells(r, c);
            cell->Clear();
            const QString text = r == 0 ? QStringLiteral("col%1").arg(c + 1) : QString::number(100000 + 1000 * r + 7 * c);
            cell->AddNL(text, 0, 0);
            if (r > 0)
                numbers << text;
        }
    View->AddItem(QString(), std::move(table));
    const int pages = PrintTo(QStringLiteral("wide_table"));
    ASSERT_GE(pages, 2);
    const QString xhtml = QString::fromUtf8(RunProgramOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), File(QStringLiteral("wide_table")), QStringLiteral("-")}));
    if (xhtml.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const double left = 20 * 72 / 25.4, right = (105 - 20) * 72 / 25.4, top = left, bottom = (148 - 20) * 72 / 25.4;
    QStringList printed;
    int headings = 0;
    for (auto it = word.globalMatch(xhtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString text = m.captured(5);
        EXPECT_GE(m.captured(1).toDouble(), left - 0.5) << text.toStdString();
        EXPECT_GE(m.captured(2).toDouble(), top - 0.5) << text.toStdString();
        EXPECT_LE(m.captured(3).toDouble(), right + 0.5) << text.toStdString();
        EXPECT_LE(m.captured(4).toDouble(), bottom + 0.5) << text.toStdString();
        if (text.startsWith(QStringLiteral("col")))
            headings += text == QStringLiteral("col1");
        else
            printed << text;
    }
    EXPECT_EQ(printed, numbers);
    EXPECT_EQ(headings, pages);
}

TEST_F(PdfPagesTest, ARowLongerThanAPageWithRowsKeptWholeLosesNoLine)
{
    auto table = std::make_unique<TDVTableItemInfo>(1, 1, View->DVData());
    table->SetPrintOptions({});
    TDVTableCellData* cell = table->Cells(0, 0);
    cell->Clear();
    for (int i = 0; i < 300; ++i)
        cell->AddNL(QStringLiteral("line %1").arg(i, 3, 10, QChar(u'0')), 0, 0);
    View->AddItem(QString(), std::move(table));
    const int pages = PrintTo(QStringLiteral("long_row"));
    ASSERT_GE(pages, 10);
    const QStringList text = PagesText(File(QStringLiteral("long_row")));
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(text.size(), pages);
    QStringList lines;
    const QRegularExpression line(QStringLiteral("line (\\d\\d\\d)"));
    for (const QString& page : text)
        for (auto match = line.globalMatch(page); match.hasNext();)
            lines << match.next().captured(1);
    ASSERT_EQ(lines.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(lines[i].toInt(), i);
}

TEST_F(PdfPagesTest, AJobRefusedHalfWayLeavesTheFileItWasToReplaceAsItWas)
{
    for (int i = 0; i < 80; ++i)
        View->AddNL(QStringLiteral("paragraph %1").arg(i), 0, 0);
    const QString file = File(QStringLiteral("refused"));
    QFile::remove(file);
    {
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("the earlier file");
    }
    Print->OnPagePrepaint = [&](TDVPrint*, int PageNo, TCanvas&, bool, const QRect&, const QRect&) {
        if (PageNo == 2)
            View->Clear();
    };
    EXPECT_THROW(PrintTo(QStringLiteral("refused")), EDocViewError);
    EXPECT_FALSE(Printer().Printing());
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("the earlier file"));
    EXPECT_EQ(QDir(Folder).entryList({QStringLiteral("refused*")}, QDir::Files), QStringList{QStringLiteral("refused.pdf")});
    // A job that ends puts its file in place.
    Print->OnPagePrepaint = nullptr;
    View->AddNL(QStringLiteral("paragraph again"), 0, 0);
    EXPECT_EQ(PrintTo(QStringLiteral("refused")), 1);
    const QStringList text = PagesText(file);
    if (!text.isEmpty()) {
        EXPECT_TRUE(text[0].contains(QStringLiteral("paragraph again")));
    }
}

TEST_F(PdfPagesTest, APageWithAListPreviewsAsItIsPrinted)
{
    // A paragraph, a numbered list of two items and a paragraph on A6: the preview at 100 percent
    // (96 pixels per inch) and the printed page rendered at 96 pixels per inch carry the same ink,
    // compared in blocks of 8 pixels.
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.LeftIndent = 24;
    View->AddNL(QStringLiteral("The testee answered every statement."), 0, 0);
    for (int i = 1; i <= 2; ++i) {
        View->SetListMarkerInfo(-1, Sheet.ListStyles().Count() - 1, 0, 1, 0, false);
        View->AddNL(QStringLiteral("Statement number %1 of the list").arg(i), 0, -1);
    }
    View->AddNL(QStringLiteral("The attention test followed after a pause."), 0, 0);
    ASSERT_EQ(PrintTo(QStringLiteral("list_page")), 1);
    QImage preview;
    Print->MakePreview(1, preview);
    const QList<QImage> images = PagesImages(File(QStringLiteral("list_page")), 96);
    if (images.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    if (const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS"); !keep.isEmpty()) {
        preview.save(keep + QStringLiteral("/list_page_preview.png"));
        images[0].save(keep + QStringLiteral("/list_page_printed.png"));
    }
    const QImage printed = images[0].convertToFormat(QImage::Format_RGB32);
    ASSERT_LE(std::abs(printed.width() - preview.width()), 1);
    ASSERT_LE(std::abs(printed.height() - preview.height()), 1);
    const auto ink = [](const QImage& Image, int X, int Y) {
        int sum = 0;
        for (int y = Y; y < Y + 8; ++y)
            for (int x = X; x < X + 8; ++x)
                sum += 255 - qGray(Image.pixel(x, y));
        return sum / 64;
    };
    int inked = 0, differing = 0;
    for (int y = 0; y + 8 <= std::min(printed.height(), preview.height()); y += 8)
        for (int x = 0; x + 8 <= std::min(printed.width(), preview.width()); x += 8) {
            const int made = ink(printed, x, y), shown = ink(preview, x, y);
            inked += made > 8;
            differing += std::abs(made - shown) > 48;
        }
    EXPECT_GT(inked, 30);
    EXPECT_LE(differing, inked / 20);
}

TEST_F(PdfPagesTest, AStretchedPicturePrintsWithMemoryBoundedByThePage)
{
    // A picture of one pixel shown 32,767 pixels wide and high was printed through a bitmap of its
    // shown size (4.3 GB) for its one page. Scaled down to the text, it is drawn into a bitmap of the
    // size it prints at, and over pages into one page's slice at that size: printing it takes no
    // more than a megabyte or two of heap beyond what printing the picture at its own size takes
    // (the PDF writer's own buffers are the same for both), no picture in the PDF has more pixels
    // than the text area at 96 pixels per inch (some 245 x 410 on A6), and the text around the
    // picture is printed before and after it.
    const struct
    {
        int Width, Height;
        bool Pages; // more than one
    } cases[] = {{0, 0, false}, {32767, 32767, false}, {6000, 6000, false}, {2000, 32767, true}, {200, 3000, true},
        {200, 150, false}};
    static const QRegularExpression listed(
        QStringLiteral(R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+))"), QRegularExpression::MultilineOption);
    long long ownSize = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("stretched_%1x%2").arg(c.Width).arg(c.Height);
        SCOPED_TRACE(name.toStdString());
        StartDocument(QStringLiteral("Before"), false);
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(QColor(0, 0, 200));
        View->AddPictureExTag("picture", std::make_unique<TDVBitmapGraphic>(pixel), 0, dvvaBaseline, 0);
        auto* picture = static_cast<TDVGraphicItemInfo*>(View->DVData()->GetItem(1));
        picture->ImageWidth = c.Width;
        picture->ImageHeight = c.Height;
        View->AddNL(QStringLiteral("After"), 0, 0);
        Pdf->SetOutputFileName(File(name));
        Print->AssignSource(View.get());
        const int pages = Print->FormatPages();
        EXPECT_EQ(pages > 1, c.Pages) << pages;
        const long long before = HeapInUse();
        ResetHeapPeak();
        Print->Print(name, 1, false);
        const long long peak = HeapPeak() - before;
        if (c.Width == 0)
            ownSize = peak;
        EXPECT_LT(peak - ownSize, 2 << 20) << peak;
        const QStringList text = PagesText(File(name));
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_EQ(text.size(), pages);
        EXPECT_TRUE(text.front().contains(QStringLiteral("Before")));
        EXPECT_TRUE(text.back().contains(QStringLiteral("After")));
        // One slice a page; the first page may hold the text before it only.
        const QString list = QString::fromUtf8(RunProgramOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), File(name)}));
        int images = 0;
        for (auto m = listed.globalMatch(list); m.hasNext(); ++images) {
            const QRegularExpressionMatch image = m.next();
            EXPECT_LE(image.captured(1).toInt(), 250);
            EXPECT_LE(image.captured(2).toInt(), 420);
        }
        EXPECT_GE(images, pages - 1);
    }
}

namespace {

// Loads document XML whose document element holds Items into the view.
void LoadXml(TCustomDocView& View, const QByteArray& Items)
{
    TDocViewXML xml;
    xml.Encoding = QStringLiteral("UTF-8");
    xml.SetDocView(&View);
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><document>" + Items + "</document></dvxml>";
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    xml.LoadFromStream(buffer);
}

} // namespace

TEST_F(PdfPagesTest, TinyFilesDeclaringHugeTablesAreRefusedAndTheOpenDocumentPrintsWhole)
{
    // 157 bytes of document XML declared a table of a million cells, which took 24 s and 3 GB to load
    // and as long again to print; a DVF table record can declare as many, and an RTF row definition
    // of 1,024 cells repeated by a thousand bare row ends as many again. Each file is refused: the
    // ones that declare their size before anything is made (XML, DVF) take next to no memory, the
    // RTF import no more than the limit's cells; and the document that was open prints every word.
    TDVComponentWriter stream;
    stream.WriteSignature();
    stream.WriteStr("TDVTableSW");
    stream.WriteStr("");
    stream.WriteStr("C");
    stream.WriteInteger(1000);
    stream.WriteInteger(1000);
    stream.WriteListBegin();
    for (const int span : {1000, 1000})
        stream.WriteInteger(span);
    stream.WriteStr("TD");
    stream.WriteStr("");
    for (int end = 0; end < 5; ++end)
        stream.WriteEnd();
    QByteArray rtf = "{\\rtf1 \\trowd";
    for (int i = 1; i <= 1024; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 10);
    rtf += "\\pard\\intbl x\\cell" + QByteArray("\\row ").repeated(1000) + "}";
    DVRegisterRTFImport();
    const auto unregister = qScopeGuard([] { DVSetRTFReadPropertiesFactory(nullptr); });
    const auto read = [this](bool (TCustomDocView::*Load)(QIODevice&), QByteArray Bytes) {
        QBuffer buffer(&Bytes);
        buffer.open(QIODevice::ReadOnly);
        return (View.get()->*Load)(buffer);
    };
    const struct
    {
        const char* Name;
        std::function<bool()> Load;
        long long MostHeap;
    } cases[] = {
        {"document XML",
            [&] {
                try {
                    LoadXml(*View, "<utext>a</utext><table rows=\"1000\" cols=\"1000\"/>");
                    return true;
                } catch (const EDocViewXMLError& e) {
                    EXPECT_STREQ(e.what(), "A table of 1000 x 1000 cells is larger than 100000 cells "
                                           "(attributes \"rows\" and \"cols\" of element \"table\")");
                    return false;
                }
            },
            1 << 20},
        {"DVF", [&] { return read(&TCustomDocView::LoadDVFFromStream, "-60 3 0 0 0 0 \r\n\r\n1\r\n" + stream.Bytes().toHex().toUpper() + "\r\n"); },
            1 << 20},
        {"RTF", [&] { return read(&TCustomDocView::LoadRTFFromStream, rtf); }, 150 << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StartDocument(QStringLiteral("The open document keeps every word."), false);
        const long long before = HeapInUse();
        ResetHeapPeak();
        EXPECT_FALSE(c.Load());
        EXPECT_LT(HeapPeak() - before, c.MostHeap);
        const QString name = QStringLiteral("refused_%1").arg(QLatin1String(c.Name).front());
        ASSERT_EQ(PrintTo(name), 1);
        const QStringList text = PagesText(File(name));
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
        EXPECT_EQ(text[0].simplified(), QStringLiteral("The open document keeps every word."));
    }
    EXPECT_LE(rtf.size(), 20000);
}

TEST_F(PdfPagesTest, EmptyTableCellsCostABoundedNumberOfBytesEachThroughPrinting)
{
    // A table of 100 x 100 cells, words in its first column only, read from document XML, laid out,
    // cut into pages and printed. Each cell holds a bounded number of bytes once read and laid out,
    // and takes a bounded number more while the pages are made and printed (beyond what printing a
    // line takes: the PDF writer's own buffers), so that the largest table a reading may make
    // (100,000 cells) prints within a few hundred MB. Every word is printed.
    const int Rows = 100, Cols = 100;
    StartDocument(QStringLiteral("One line"), false);
    PrintTo(QStringLiteral("one_line"));
    long long before = HeapInUse();
    ResetHeapPeak();
    PrintTo(QStringLiteral("one_line"));
    const long long line = HeapPeak() - before;

    QByteArray rows;
    for (int r = 0; r < Rows; ++r)
        rows += "<row><cell><utext>w" + QByteArray::number(r) + "</utext></cell></row>";
    View->Clear();
    before = HeapInUse();
    ResetHeapPeak();
    LoadXml(*View, "<table rows=\"" + QByteArray::number(Rows) + "\" cols=\"" + QByteArray::number(Cols) + "\">"
        + rows + "</table>");
    View->Format();
    const double held = double(HeapInUse() - before) / (Rows * Cols);
    before = HeapInUse();
    ResetHeapPeak();
    const int pages = PrintTo(QStringLiteral("empty_cells"));
    const double printing = double(HeapPeak() - before - line) / (Rows * Cols);
    EXPECT_LT(held, 1500);
    EXPECT_LT(printing, 2500);
    const QStringList text = PagesText(File(QStringLiteral("empty_cells")));
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(text.size(), pages);
    const QStringList words = text.join(u' ').split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_EQ(words.size(), Rows);
    for (int r = 0; r < Rows; ++r)
        EXPECT_EQ(words[r], QStringLiteral("w%1").arg(r));
}
