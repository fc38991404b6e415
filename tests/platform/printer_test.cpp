// The process-wide printer and its devices: page geometry from the paper, the unprintable edges and the resolution, the job's course and canvas, copies, a PDF file's high-resolution page without edges, and the paper sources of the printer a device prints to.
#include "platform/canvas.h"
#include "platform/print_devices.h"
#include "platform/printer.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <QtPrintSupport/private/qcups_p.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// A recording printer on 100 by 50 mm paper at 254 pixels per inch (10 a millimetre).
class PrinterTest : public ::testing::Test
{
protected:
    PrinterTest()
    {
        auto device = std::make_unique<TRecordingPrintDevice>(254);
        Device = device.get();
        Device->Unprintable = QMargins(30, 20, 10, 40);
        Former = SetPrinter(std::make_unique<TPrinter>(std::move(device)));
        Printer().SetPageSize(QPageSize(QSizeF(50, 100), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    }
    ~PrinterTest() override { SetPrinter(std::move(Former)); }

    TRecordingPrintDevice* Device = nullptr;
    std::unique_ptr<TPrinter> Former;
};

} // namespace

TEST_F(PrinterTest, TheGeometryIsThePapersAndItsPrintableArea)
{
    TPrinter& printer = Printer();
    EXPECT_EQ(printer.PixelsPerInchX(), 254);
    EXPECT_EQ(printer.PhysicalWidth(), 500);
    EXPECT_EQ(printer.PhysicalHeight(), 1000);
    EXPECT_EQ(printer.PhysicalOffsetX(), 30);
    EXPECT_EQ(printer.PhysicalOffsetY(), 20);
    EXPECT_EQ(printer.PageWidth(), 500 - 40);
    EXPECT_EQ(printer.PageHeight(), 1000 - 60);
    printer.SetOrientation(poLandscape);
    EXPECT_EQ(printer.Orientation(), poLandscape);
    EXPECT_EQ(printer.PhysicalWidth(), 1000);
    EXPECT_EQ(printer.PageWidth(), 1000 - 40);
    std::unique_ptr<TMeasuringCanvas> measuring = printer.CreateMeasuringCanvas();
    EXPECT_EQ(measuring->Canvas().PixelsPerInchY(), 254);
}

TEST_F(PrinterTest, AJobTakesTitleCopiesAndCollationAndRecordsItsPages)
{
    TPrinter& printer = Printer();
    EXPECT_THROW(printer.Canvas(), EPrinterError);
    printer.Title = QStringLiteral("report");
    printer.Copies = 2;
    printer.Collate = true;
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    EXPECT_THROW(printer.BeginDoc(), EPrinterError);
    printer.Canvas().Brush.Color = clRed;
    printer.Canvas().FillRect(QRect(0, 0, 10, 10));
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    // A new page starts with a canvas in its default state.
    EXPECT_EQ(printer.Canvas().Brush.Color, clWhite);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(Device->Log, (std::vector<QString>{QStringLiteral("begin report copies 2 collate 1"), QStringLiteral("page"),
                               QStringLiteral("page"), QStringLiteral("end")}));
    ASSERT_EQ(Device->Pages.size(), 2u);
    // Pages are the printable area, its corner the canvas's origin.
    EXPECT_EQ(Device->Pages[0].size(), QSize(460, 940));
    EXPECT_EQ(Device->Pages[0].pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(Device->Pages[1].pixel(5, 5), qRgb(255, 255, 255));
    printer.BeginDoc();
    printer.Abort();
    EXPECT_EQ(Device->Log.back(), QStringLiteral("abort"));
    EXPECT_FALSE(printer.Printing());
}

TEST(PdfPrinter, APdfFileHasNoUnprintableEdgesAndPrintsAtHighResolution)
{
    TTempDir tmp;
    TQtPrintDevice device(PdfPrinterName);
    EXPECT_TRUE(device.IsPdf());
    EXPECT_EQ(device.Name(), PdfPrinterName);
    EXPECT_FALSE(device.SupportsMultipleCopies());
    QPageLayout layout = device.PageLayout();
    layout.setPageSize(QPageSize(QPageSize::A4));
    device.SetPageLayout(layout);
    EXPECT_EQ(device.Resolution(), QSize(1200, 1200));
    EXPECT_EQ(device.PrintableRect(), QRect(QPoint(0, 0), device.PaperSize()));
    // The toolkit keeps A4 as 595 by 842 points.
    EXPECT_EQ(device.PaperSize(), QSize(9917, 14033));
    const QString file = tmp.FilePath(QStringLiteral("a.pdf"));
    device.SetOutputFileName(file);
    QPainter* painter = device.BeginDoc({QStringLiteral("t"), 1, false});
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(device.NewPage(), nullptr);
    EXPECT_TRUE(device.EndDoc());
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    // A PDF file is always among the printers.
    EXPECT_TRUE(PrinterNames().contains(PdfPrinterName));
}

TEST(PdfPrinter, APdfFileIsFedFromOneSource)
{
    TQtPrintDevice device(PdfPrinterName);
    ASSERT_EQ(device.PaperSources().size(), 1);
    EXPECT_FALSE(device.PaperSources()[0].isEmpty());
    EXPECT_EQ(device.PaperSource(), 0);
    // A source it does not offer is not taken.
    device.SetPaperSource(3);
    EXPECT_EQ(device.PaperSource(), 0);
}

// Each print queue offers its input slots (at least the automatic one), with the queue's default
// chosen, and its jobs ask for the slot chosen. Runs where print queues are set up.
TEST(QueuePrinter, AQueueOffersItsInputSlotsAndItsJobsAskForTheOneChosen)
{
    const QStringList queues = QPrinterInfo::availablePrinterNames();
    if (queues.isEmpty())
        GTEST_SKIP() << "no print queue here";
    for (const QString& queue : queues) {
        SCOPED_TRACE(queue.toStdString());
        TQtPrintDevice device(queue);
        const QStringList sources = device.PaperSources();
        ASSERT_FALSE(sources.isEmpty());
        EXPECT_FALSE(sources.contains(QString()));
        EXPECT_GE(device.PaperSource(), 0);
        EXPECT_LT(device.PaperSource(), sources.size());
        const int last = int(sources.size()) - 1;
        device.SetPaperSource(last);
        EXPECT_EQ(device.PaperSource(), last);
        const QStringList options = device.QtPrinter().printEngine()->property(PPK_CupsOptions).toStringList();
        const qsizetype at = options.indexOf(QStringLiteral("InputSlot"));
        ASSERT_GE(at, 0) << options.join(u' ').toStdString();
        EXPECT_FALSE(options.value(at + 1).isEmpty());
    }
}

// The sources follow the printer the device prints to: the print dialog may turn a device to
// another queue or to a PDF file, and each printer's own sources and default are read then (once
// while it stays), so that a job never asks a queue for another queue's slot.
TEST(PaperSources, AreThoseOfThePrinterPrintedToReadOnceWhileItStays)
{
    const std::map<QString, TPrinterSources> queues = {
        {QStringLiteral("Office"),
            {{{"Upper", QStringLiteral("Upper tray")}, {"Lower", QStringLiteral("Lower tray")},
                 {"Manual", QStringLiteral("Manual feed")}},
                "Lower"}},
        {QStringLiteral("Lab"), {{{"Cassette", QStringLiteral("Cassette")}, {"Bypass", QStringLiteral("Bypass tray")}}, "Bypass"}},
        {QString(), {{{"Auto", QStringLiteral("Automatic")}}, "Auto"}},
    };
    std::map<QString, int> reads;
    TPaperSources sources([&](const QString& printer) {
        ++reads[printer];
        const auto found = queues.find(printer);
        return found == queues.end() ? TPrinterSources() : found->second;
    });
    const auto follow = [&](const QString& printer) {
        sources.Follow(printer);
        return sources.Names();
    };
    EXPECT_EQ(follow(QStringLiteral("Office")),
        QStringList({QStringLiteral("Upper tray"), QStringLiteral("Lower tray"), QStringLiteral("Manual feed")}));
    EXPECT_EQ(sources.Chosen(), 1);
    EXPECT_TRUE(sources.Choose(2));
    EXPECT_EQ(follow(QStringLiteral("Office")).size(), 3);
    EXPECT_EQ(sources.ChosenKey(), QByteArray("Manual"));
    // Another queue: its slots, its default, and the key it knows.
    EXPECT_EQ(follow(QStringLiteral("Lab")), QStringList({QStringLiteral("Cassette"), QStringLiteral("Bypass tray")}));
    EXPECT_EQ(sources.Chosen(), 1);
    EXPECT_EQ(sources.ChosenKey(), QByteArray("Bypass"));
    EXPECT_FALSE(sources.Choose(2));
    EXPECT_EQ(sources.ChosenKey(), QByteArray("Bypass"));
    // A PDF file, then a queue that cannot be reached.
    EXPECT_EQ(follow(QString()), QStringList({QStringLiteral("Automatic")}));
    EXPECT_EQ(sources.ChosenKey(), QByteArray("Auto"));
    EXPECT_TRUE(follow(QStringLiteral("Gone")).isEmpty());
    EXPECT_EQ(sources.Chosen(), -1);
    EXPECT_EQ(sources.ChosenKey(), QByteArray());
    EXPECT_FALSE(sources.Choose(0));
    // Back on the first queue: read afresh, from its default.
    EXPECT_EQ(follow(QStringLiteral("Office")).size(), 3);
    EXPECT_EQ(sources.Chosen(), 1);
    EXPECT_EQ(reads, (std::map<QString, int>{{QStringLiteral("Office"), 2}, {QStringLiteral("Lab"), 1}, {QString(), 1},
                         {QStringLiteral("Gone"), 1}}));
}
