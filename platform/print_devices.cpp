/*
 * Runs print jobs on two devices with one call order: BeginDoc hands out a painter, NewPage moves
 * on to the next page, and EndDoc or Abort closes the job. The Qt device paints on its QPrinter,
 * except for PDF output with a file name, which goes through a TPdfFileJob that takes its settings
 * from that printer. In both devices FPainter exists only while a job is open, and NewPage and
 * EndDoc refuse without it. The recording device makes a new painter for each page, so callers
 * must go on with the pointer NewPage returns.
 */
#include "platform/print_devices.h"

#include "platform/pdf_file_job.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinterInfo>
#include <QtPrintSupport/private/qcups_p.h>
#include <QtPrintSupport/private/qprintdevice_p.h>
#include <QtPrintSupport/qpa/qplatformprintdevice.h>
#include <QtPrintSupport/qpa/qplatformprintersupport.h>
#include <QtPrintSupport/qpa/qplatformprintplugin.h>

#include <cmath>

namespace {

// The sizes offered when a device names none (a PDF file takes any).
QList<QPageSize> StandardPageSizes()
{
    return {QPageSize(QPageSize::A3), QPageSize(QPageSize::A4), QPageSize(QPageSize::A5), QPageSize(QPageSize::B5),
        QPageSize(QPageSize::Letter), QPageSize(QPageSize::Legal), QPageSize(QPageSize::Executive)};
}

// A queue's input slots and its default one; a PDF file's (empty name) the one the toolkit gives
// a printer that names none.
TPrinterSources ReadPaperSources(const QString& Printer)
{
    QList<QPrint::InputSlot> inputs;
    TPrinterSources read;
    if (Printer.isEmpty()) {
        const QPrint::InputSlot automatic = QPlatformPrintDevice().defaultInputSlot();
        inputs = {automatic};
        read.DefaultKey = automatic.key;
    } else if (QPlatformPrinterSupport* support = QPlatformPrinterSupportPlugin::get()) {
        const QPrintDevice queue = support->createPrintDevice(Printer);
        if (queue.isValid()) {
            inputs = queue.supportedInputSlots();
            read.DefaultKey = queue.defaultInputSlot().key;
        }
    }
    // A slot without a name is listed under its key, so it can still be told apart.
    for (const QPrint::InputSlot& slot : inputs)
        read.Sources.append({slot.key, slot.name.isEmpty() ? QString::fromUtf8(slot.key) : slot.name});
    return read;
}

} // namespace

// The size is raised to at least 1 by 1, because an empty image is null and cannot be painted on.
// QImage keeps its resolution in dots per metre: 96 per inch is 96 / 0.0254 = 3779.5, stored as
// 3780.
QImage DeviceImage(QSize Size, QSize PixelsPerInch)
{
    QImage image(Size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(PixelsPerInch.width() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(PixelsPerInch.height() / 0.0254)));
    image.fill(Qt::white);
    return image;
}

// ---- a print queue or a PDF file ----

TQtPrintDevice::TQtPrintDevice(const QString& PrinterName)
    : FPrinter(QPrinter::HighResolution)
    , FSources(ReadPaperSources)
{
    QString queue = PrinterName;
    if (queue.isEmpty())
        queue = QPrinterInfo::defaultPrinterName();
    // A name the system does not know falls back to PDF output, just as a missing default queue
    // does.
    if (queue.isEmpty() || queue == PdfPrinterName || QPrinterInfo::printerInfo(queue).isNull()) {
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
    } else {
        FPrinter.setOutputFormat(QPrinter::NativeFormat);
        FPrinter.setPrinterName(queue);
    }
    FitMargins();
}

TQtPrintDevice::~TQtPrintDevice()
{
    // A job still open is aborted rather than completed, so the partial file of a PDF job is
    // removed.
    if (FPainter && FPainter->isActive())
        Abort();
}

// Has to run again after each change of output format, page size or orientation, since the
// smallest margins depend on them. The full-page mode is set before the layout is read, because
// the mode is part of the layout written back at the end.
void TQtPrintDevice::FitMargins()
{
    FPrinter.setFullPage(IsPdf());
    QPageLayout layout = FPrinter.pageLayout();
    layout.setMargins(IsPdf() ? QMarginsF() : layout.minimumMargins());
    FPrinter.setPageLayout(layout);
}

void TQtPrintDevice::SetOutputFileName(const QString& FileName)
{
    FPrinter.setOutputFileName(FileName);
    // A name ending in .pdf switches QPrinter to PDF output, so the margins are fitted to the
    // format now in force.
    FitMargins();
}

QString TQtPrintDevice::Name() const
{
    return IsPdf() ? PdfPrinterName : FPrinter.printerName();
}

QSize TQtPrintDevice::Resolution() const
{
    return QSize(FPrinter.logicalDpiX(), FPrinter.logicalDpiY());
}

QPageLayout TQtPrintDevice::PageLayout() const
{
    return FPrinter.pageLayout();
}

// Takes over only the size and orientation; the margins in Layout are ignored and come from
// FitMargins.
void TQtPrintDevice::SetPageLayout(const QPageLayout& Layout)
{
    FPrinter.setPageSize(Layout.pageSize());
    FPrinter.setPageOrientation(Layout.orientation());
    FitMargins();
}

QSize TQtPrintDevice::PaperSize() const
{
    return FPrinter.paperRect(QPrinter::DevicePixel).toRect().size();
}

QRect TQtPrintDevice::PrintableRect() const
{
    return FPrinter.pageRect(QPrinter::DevicePixel).toRect();
}

bool TQtPrintDevice::SupportsMultipleCopies() const
{
    return !IsPdf() && FPrinter.supportsMultipleCopies();
}

QList<QPageSize> TQtPrintDevice::SupportedPageSizes() const
{
    if (IsPdf())
        return StandardPageSizes();
    const QList<QPageSize> sizes = QPrinterInfo(FPrinter).supportedPageSizes();
    return sizes.isEmpty() ? StandardPageSizes() : sizes;
}

// Follows the printer on every access, so a queue changed through QtPrinter() is noticed without a
// notification. The list is a mutable cache, which lets the const getters refresh it.
TPaperSources& TQtPrintDevice::Sources() const
{
    FSources.Follow(IsPdf() ? QString() : FPrinter.printerName());
    return FSources;
}

QStringList TQtPrintDevice::PaperSources() const
{
    return Sources().Names();
}

int TQtPrintDevice::PaperSource() const
{
    return Sources().Chosen();
}

void TQtPrintDevice::SetPaperSource(int Index)
{
    // Choose comes first, so a PDF file's choice is remembered too, although no queue option is
    // set for it. An index out of range changes nothing.
    if (!Sources().Choose(Index) || IsPdf())
        return;
    QCUPSSupport::setCupsOption(&FPrinter, QStringLiteral("InputSlot"), QString::fromUtf8(FSources.ChosenKey()));
}

QPainter* TQtPrintDevice::BeginDoc(const TPrintJobSettings& Settings)
{
    FFileFailure = {};
    FPrinter.setDocName(Settings.Title);
    FPrinter.setCopyCount(Settings.Copies);
    FPrinter.setCollateCopies(Settings.Collate);
    FFileName = IsPdf() ? FPrinter.outputFileName() : QString();
    // PDF output without a file name is not a file job and is painted through the QPrinter below.
    if (!FFileName.isEmpty())
        return BeginPdfJob(Settings);
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(&FPrinter)) {
        FPainter.reset();
        return nullptr;
    }
    // Pairs with the restore in NewPage, EndDoc or Abort, so that each page starts from the
    // painter state the job began with.
    FPainter->save();
    return FPainter.get();
}

QPainter* TQtPrintDevice::BeginPdfJob(const TPrintJobSettings& Settings)
{
    FPdfJob = std::make_unique<TPdfFileJob>(FFileName);
    FPainter = std::make_unique<QPainter>();
    if (!FPdfJob->Begin(*FPainter, FPrinter, Settings.Title)) {
        // The painter goes while the writer it was begun on still exists. The error is read before
        // DropJob, which destroys the job and clears the file name FailFile records; error 0 means
        // the painter did not begin, and no file failure is noted.
        FPainter.reset();
        if (FPdfJob->Error() != 0)
            FailFile(FPdfJob->Error());
        DropJob();
        return nullptr;
    }
    FPainter->save();
    return FPainter.get();
}

void TQtPrintDevice::FailFile(int ErrorCode)
{
    FFileFailure = {FFileName, ErrorCode};
}

void TQtPrintDevice::DropJob()
{
    FPdfJob.reset();
    FFileName.clear();
}

QPainter* TQtPrintDevice::NewPage()
{
    if (!FPainter)
        return nullptr;
    FPainter->restore();
    bool isNext = true;
    if (FPdfJob) {
        // The page before is written out now: a file that did not take it fails the job.
        isNext = FPdfJob->NewPage();
        if (!isNext)
            FailFile(FPdfJob->Error());
    } else {
        isNext = FPrinter.newPage();
    }
    // A refused page leaves the painter as it was for the job's abort.
    FPainter->save();
    // A null result leaves the job open, so the caller still has to close it.
    return isNext ? FPainter.get() : nullptr;
}

bool TQtPrintDevice::EndDoc()
{
    if (!FPainter)
        return false;
    FPainter->restore();
    if (!FPdfJob) {
        const bool ended = FPainter->end();
        FPainter.reset();
        return ended;
    }
    // End finishes the painter itself, before the file is closed, because ending it writes the
    // last of the PDF. The painter object is therefore destroyed only afterwards.
    const bool ended = FPdfJob->End(*FPainter);
    FPainter.reset();
    if (!ended && FPdfJob->Error() != 0)
        FailFile(FPdfJob->Error());
    DropJob();
    return ended;
}

void TQtPrintDevice::Abort()
{
    if (!FPainter)
        return;
    // The printer is told first, because ending the painter is what normally completes a job.
    if (!FPdfJob)
        FPrinter.abort();
    if (FPainter->isActive()) {
        FPainter->restore();
        FPainter->end();
    }
    FPainter.reset();
    DropJob();
}

// ---- the recording fake ----

TRecordingPrintDevice::TRecordingPrintDevice(int PixelsPerInch)
    : PixelsPerInchX(PixelsPerInch)
    , PixelsPerInchY(PixelsPerInch)
    , FLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())
{
}

TRecordingPrintDevice::~TRecordingPrintDevice()
{
    if (FPainter)
        FPainter->end();
}

QSize TRecordingPrintDevice::PaperSize() const
{
    // Millimetres keep the paper's exact size (inches are rounded to hundredths).
    const QRectF mm = FLayout.fullRect(QPageLayout::Millimeter);
    // A4 is 210 by 297 mm, so at 96 pixels per inch this gives 793.7 by 1122.5, rounded to 794 by
    // 1123.
    return QSize(int(std::lround(mm.width() * PixelsPerInchX / 25.4)), int(std::lround(mm.height() * PixelsPerInchY / 25.4)));
}

// With margins of 10 on all sides, paper of 794 by 1123 leaves 774 by 1103 at (10, 10).
QRect TRecordingPrintDevice::PrintableRect() const
{
    return QRect(QPoint(0, 0), PaperSize()).marginsRemoved(Unprintable);
}

void TRecordingPrintDevice::StartPage()
{
    // Pages not kept are drawn on a single pixel, which saves memory while the resolution, and so
    // text measurement, stays the same. They still add an entry to Pages, so the page count holds.
    FPage = DeviceImage(KeepPages ? PrintableRect().size() : QSize(1, 1), Resolution());
    FPainter = std::make_unique<QPainter>(&FPage);
}

void TRecordingPrintDevice::FinishPage()
{
    // The painter must let go of FPage before the image is stored and replaced.
    FPainter->end();
    FPainter.reset();
    Pages.push_back(FPage);
    FPage = QImage();
    Log.push_back(QStringLiteral("page"));
}

QPainter* TRecordingPrintDevice::BeginDoc(const TPrintJobSettings& Settings)
{
    // A second begin during an open job is refused before LastJob or the log is touched.
    if (FPainter)
        return nullptr;
    LastJob = Settings;
    Log.push_back(QStringLiteral("begin %1 copies %2 collate %3")
                      .arg(Settings.Title)
                      .arg(Settings.Copies)
                      .arg(Settings.Collate ? 1 : 0));
    StartPage();
    return FPainter.get();
}

QPainter* TRecordingPrintDevice::NewPage()
{
    if (!FPainter)
        return nullptr;
    FinishPage();
    StartPage();
    return FPainter.get();
}

bool TRecordingPrintDevice::EndDoc()
{
    if (!FPainter)
        return false;
    FinishPage();
    Log.push_back(QStringLiteral("end"));
    return true;
}

// Drops the page being drawn but keeps those already in Pages; the call is logged even when no job
// is open.
void TRecordingPrintDevice::Abort()
{
    if (FPainter) {
        FPainter->end();
        FPainter.reset();
    }
    FPage = QImage();
    Log.push_back(QStringLiteral("abort"));
}
