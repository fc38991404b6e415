// Prints the 20,000-paragraph sample document on A4 with 20 mm margins through a 1200-dpi PDF printer,
// beside QTextDocument on the same printer and page, round by round in one process: making the
// pages (AssignSource and FormatPages against a QTextDocument laid out for the page, pageCount()),
// printing every page (Print against QTextDocument::print), and drawing one preview page at 100
// percent. Prints the best time of each side, the heap growth of making the pages and the ratios;
// the PDF files stay in PELMAR_SCREENSHOTS when that names a folder.
#include "sample_document.h"

#include "platform/print_devices.h"
#include "platform/printer.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

double Seconds(const std::function<void()>& Run)
{
    const auto start = std::chrono::steady_clock::now();
    Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TSide
{
    double Best = 1e9;
    long long Heap = 0;
    void Take(double Time) { Best = std::min(Best, Time); }
};

void Row(const char* Name, const TSide& Qt, const TSide& Ours, bool OursFaster)
{
    std::printf("%-34s Qt %9.1f ms   ours %9.1f ms   ratio %.2f (%s)\n", Name, Qt.Best * 1e3, Ours.Best * 1e3,
        OursFaster ? Qt.Best / Ours.Best : Ours.Best / Qt.Best, OursFaster ? "Qt / ours" : "ours / Qt");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // The files are kept in PELMAR_SCREENSHOTS when it names a folder, to be looked at.
    QTemporaryDir temporary;
    const QString keep = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    const QString folder = keep.isEmpty() ? temporary.path() : keep;
    const QString ourPdf = folder + QStringLiteral("/sample_printed.pdf");
    const QString qtPdf = folder + QStringLiteral("/sample_printed_by_qt.pdf");

    auto device = std::make_unique<TQtPrintDevice>(PdfPrinterName);
    TQtPrintDevice& pdf = *device;
    SetPrinter(std::make_unique<TPrinter>(std::move(device)));
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    pdf.SetOutputFileName(ourPdf);

    const std::vector<TSampleParagraph> paragraphs = SampleParagraphs();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    TDocView view;
    view.SetStyle(&sheet);
    BuildSampleDocument(*view.DVData(), paragraphs);
    // The sample's font in points, so that it is measured for the printer it is laid out on.
    QTextDocument qtDoc;
    QFont qtFont(sheet.TextStyles()[0].FontName);
    qtFont.setPointSize(sheet.TextStyles()[0].Size);
    qtDoc.setDefaultFont(qtFont);
    BuildSampleQTextDocument(qtDoc, paragraphs);

    // QTextDocument::print puts 2 cm margins of its own on the whole paper; laid out for pageCount()
    // the document gets the paper less 20 mm margins.
    QPrinter qtPrinter(QPrinter::HighResolution);
    qtPrinter.setOutputFormat(QPrinter::PdfFormat);
    qtPrinter.setOutputFileName(qtPdf);
    qtPrinter.setPageSize(QPageSize(QPageSize::A4));
    qtPrinter.setFullPage(true);
    QPrinter qtLayoutPrinter(QPrinter::HighResolution);
    qtLayoutPrinter.setOutputFormat(QPrinter::PdfFormat);
    qtLayoutPrinter.setPageSize(QPageSize(QPageSize::A4));
    qtLayoutPrinter.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    const QSizeF textArea = qtLayoutPrinter.pageRect(QPrinter::DevicePixel).size();

    std::printf("Printing %d paragraphs, %lld characters, A4, 20 mm margins, PDF at %d dpi; %d rounds\n",
        SampleParagraphCount, SampleCharacterCount(paragraphs), Printer().PixelsPerInchY(), rounds);

    TSide ourPages, qtPages, ourPrint, qtPrint, ourPreview;
    int ourCount = 0, qtCount = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            const long long before = SampleHeapInUse();
            auto layoutDoc = std::unique_ptr<QTextDocument>(qtDoc.clone());
            qtPages.Take(Seconds([&] {
                layoutDoc->documentLayout()->setPaintDevice(&qtLayoutPrinter);
                layoutDoc->setPageSize(textArea);
                qtCount = layoutDoc->pageCount();
            }));
            qtPages.Heap = SampleHeapInUse() - before;
        }
        {
            const long long before = SampleHeapInUse();
            TDVPrint print;
            ourPages.Take(Seconds([&] {
                print.AssignSource(&view);
                ourCount = print.FormatPages();
            }));
            ourPages.Heap = SampleHeapInUse() - before;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        qtPrint.Take(Seconds([&] { qtDoc.print(&qtPrinter); }));
        TDVPrint print;
        print.AssignSource(&view);
        print.FormatPages();
        ourPrint.Take(Seconds([&] { print.Print(QStringLiteral("sample"), 1, false); }));
        QImage page;
        for (int p : {1, ourCount / 2, ourCount})
            ourPreview.Take(Seconds([&] { print.MakePreview(p, page); }));
    }
    std::printf("pages: Qt %d, ours %d\n", qtCount, ourCount);
    Row("making the pages", qtPages, ourPages, true);
    std::printf("%-34s Qt %9.1f MB   ours %9.1f MB\n", "heap growth of making the pages", qtPages.Heap / 1e6,
        ourPages.Heap / 1e6);
    Row("printing every page to PDF", qtPrint, ourPrint, false);
    std::printf("%-34s ours %9.2f ms\n", "one preview page at 100 percent", ourPreview.Best * 1e3);
    std::printf("PDF sizes: Qt %lld bytes, ours %lld bytes\n", QFileInfo(qtPdf).size(), QFileInfo(ourPdf).size());
    FreePrinter();
    return 0;
}
