/*
 * Paints a document with one QPainter that lives from BeginDoc to EndDoc, either directly on the
 * caller's QPrinter or through a TPdfFileJob when the output is a PDF with a file name. FPdfJob
 * being set marks the file route. While FPainter is null no document is open, and NewPage, EndDoc
 * and StretchDraw do nothing. Failures on the file route go through FailPdfJob, which drops
 * painter and job before it throws.
 */
#include "treegrid/print/printer_target.h"

#include "platform/pdf_file_job.h"
#include "platform/printer.h"

#include <QFontMetrics>

#include <stdexcept>
#include <string>
#include <string.h>

TPrinterTarget::TPrinterTarget(QPrinter& printer) : FPrinter(printer) { }

// Defined here because the header only declares TPdfFileJob, and unique_ptr needs the whole type
// to delete it.
TPrinterTarget::~TPrinterTarget() = default;

void TPrinterTarget::BeginDoc()
{
    // Leftovers of an unfinished document go first, the painter before the job whose writer it may
    // still paint on.
    FPainter.reset();
    FPdfJob.reset();
    FPainter = std::make_unique<QPainter>();
    const QString fileName =
        FPrinter.outputFormat() == QPrinter::PdfFormat ? FPrinter.outputFileName() : QString();
    if (!fileName.isEmpty()) {
        // The printer itself is left alone: a document its file did not take cannot spoil the next.
        FPdfJob = std::make_unique<TPdfFileJob>(fileName);
        if (!FPdfJob->Begin(*FPainter, FPrinter, FPrinter.docName()))
            FailPdfJob("The printer cannot start a document.");
        return;
    }
    if (!FPainter->begin(&FPrinter)) {
        // A null painter makes the EndDoc that follows a failed start a no-op.
        FPainter.reset();
        throw std::runtime_error("The printer cannot start a document.");
    }
}

void TPrinterTarget::NewPage()
{
    if (!FPainter)
        return;
    if (FPdfJob) {
        if (!FPdfJob->NewPage())
            FailPdfJob("The printer cannot start a new page.");
    } else if (!FPrinter.newPage()) {
        // The painter stays, so the caller's EndDoc can still end the document; on the file route
        // it is already gone.
        throw std::runtime_error("The printer cannot start a new page.");
    }
}

void TPrinterTarget::EndDoc()
{
    if (!FPainter)
        return;
    if (!FPdfJob)
        FPainter->end();
    else if (!FPdfJob->End(*FPainter))
        FailPdfJob("The printer cannot finish the document.");
    FPainter.reset();
    FPdfJob.reset();
}

void TPrinterTarget::FailPdfJob(const char* message)
{
    // Read before the resets below, since the job that holds them is destroyed there.
    const QString fileName = FPdfJob->FileName();
    const int error = FPdfJob->Error();
    if (FPainter->isActive())
        FPainter->end();
    FPainter.reset();
    FPdfJob.reset();
    if (error == 0)
        throw std::runtime_error(message);
    // Null for an error number the C library does not know, hence the plain number as a fallback.
    const char* described = strerrordesc_np(error);
    const std::string reason = described ? described : "Error " + std::to_string(error);
    throw EPrinterError(TPrinterFault::FileNotWritten, PdfPrinterName,
        "Cannot write file \"" + fileName.toStdString() + "\". " + reason, fileName, error);
}

QSize TPrinterTarget::PageSize() const
{
    return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).size();
}

int TPrinterTarget::TextHeight(const QString& text, const TFont& font)
{
    // The font's size in points, so that it grows with the printer's resolution.
    QFont qfont = font.ToQFont();
    // A height of -16 at 96 pixels per inch gives 12 points, which a 600 dpi printer measures as
    // 100 pixels.
    qfont.setPointSizeF(std::abs(font.Height()) * 72.0 / font.PixelsPerInch());
    return QFontMetrics(qfont, &FPrinter).boundingRect(text).height();
}

void TPrinterTarget::StretchDraw(const QRect& target, const QImage& image)
{
    if (FPainter)
        FPainter->drawImage(target, image);
}
