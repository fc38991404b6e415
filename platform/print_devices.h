// The print devices: a print queue or PDF file through a high-resolution QPrinter, and a fake that records the pages it is sent.
#pragma once

#include "platform/paper_sources.h"
#include "platform/printer.h"

#include <QImage>
#include <QMargins>
#include <QPainter>
#include <QPrinter>

#include <memory>
#include <vector>

// A print queue (by name), or a PDF file when the name is "PDF" or no queue is given. The paper
// keeps the queue's unprintable margins; a PDF file has none. Each job to a PDF file is written
// by a PDF writer of its own straight into the file beside its place, forced to the disk and put
// in place when it ends whole; a write the system refuses fails the job (FileFailure says why),
// and the next job starts afresh. The paper sources are the queue's
// input slots, its default chosen at first; a PDF file has one, the automatic source. They are
// those of the printer printed to now: after the print dialog turned the device to another queue
// or to a PDF file, that printer's.
class TPdfFileJob;

class TQtPrintDevice : public TPrintDevice
{
public:
    explicit TQtPrintDevice(const QString& PrinterName = QString());
    ~TQtPrintDevice() override;

    // The QPrinter underneath, for the toolkit's print dialog.
    QPrinter& QtPrinter() { return FPrinter; }
    bool IsPdf() const { return FPrinter.outputFormat() == QPrinter::PdfFormat; }
    void SetOutputFileName(const QString& FileName);

    QString Name() const override;
    QSize Resolution() const override;
    QPageLayout PageLayout() const override;
    void SetPageLayout(const QPageLayout& Layout) override;
    QSize PaperSize() const override;
    QRect PrintableRect() const override;
    bool SupportsMultipleCopies() const override;
    QList<QPageSize> SupportedPageSizes() const override;
    QStringList PaperSources() const override;
    int PaperSource() const override;
    // A queue's jobs ask for the slot chosen.
    void SetPaperSource(int Index) override;
    QPainter* BeginDoc(const TPrintJobSettings& Settings) override;
    QPainter* NewPage() override;
    bool EndDoc() override;
    void Abort() override;
    TPrintFileFailure FileFailure() const override { return FFileFailure; }

private:
    // The sources of the printer printed to: a queue's input slots (none when it cannot be
    // reached), a PDF file's one.
    TPaperSources& Sources() const;
    // The margins the paper cannot take become the page margins, so that the painter's origin is
    // the printable area's corner.
    void FitMargins();
    // Begins a job into the PDF file FFileName (written beside it until it ends).
    QPainter* BeginPdfJob(const TPrintJobSettings& Settings);
    // Notes that the job's file did not take it.
    void FailFile(int ErrorCode);
    // Lets the job to a file go (the file of one that did not end goes with it).
    void DropJob();

    QPrinter FPrinter;
    // The writer and the file of a job to a PDF file; it goes after the painter on it.
    std::unique_ptr<TPdfFileJob> FPdfJob;
    std::unique_ptr<QPainter> FPainter;
    // The file a job writes to (none: not a file, or no job).
    QString FFileName;
    TPrintFileFailure FFileFailure;
    mutable TPaperSources FSources;
};

// A fake device for tests: its resolution, unprintable margins and copies capability are set by
// the test, and every job, page and copy count it receives is recorded; the pages are kept as
// images of the printable area.
class TRecordingPrintDevice : public TPrintDevice
{
public:
    explicit TRecordingPrintDevice(int PixelsPerInch = 96);
    ~TRecordingPrintDevice() override;

    int PixelsPerInchX;
    int PixelsPerInchY;
    // The unprintable edges of the paper, device pixels.
    QMargins Unprintable;
    bool CopiesCapability = false;
    // False: pages are drawn but not kept (long documents).
    bool KeepPages = true;
    QList<QPageSize> PageSizes{QPageSize(QPageSize::A4), QPageSize(QPageSize::Letter)};
    QStringList Sources;

    // "begin <title> copies <n> collate <0|1>", "page", "end", "abort", in order.
    std::vector<QString> Log;
    // One image per page sent, in order; a page is complete once the next begins or the job ends.
    std::vector<QImage> Pages;
    // The settings of the last job begun.
    TPrintJobSettings LastJob;

    QString Name() const override { return QStringLiteral("Recorder"); }
    QSize Resolution() const override { return QSize(PixelsPerInchX, PixelsPerInchY); }
    QPageLayout PageLayout() const override { return FLayout; }
    void SetPageLayout(const QPageLayout& Layout) override { FLayout = Layout; }
    QSize PaperSize() const override;
    QRect PrintableRect() const override;
    bool SupportsMultipleCopies() const override { return CopiesCapability; }
    QList<QPageSize> SupportedPageSizes() const override { return PageSizes; }
    QStringList PaperSources() const override { return Sources; }
    int PaperSource() const override { return FSource; }
    void SetPaperSource(int Index) override { FSource = Index; }
    QPainter* BeginDoc(const TPrintJobSettings& Settings) override;
    QPainter* NewPage() override;
    bool EndDoc() override;
    void Abort() override;

private:
    void StartPage();
    void FinishPage();

    QPageLayout FLayout;
    int FSource = -1;
    QImage FPage;
    std::unique_ptr<QPainter> FPainter;
};

// An image whose logical resolution is the given one (what a canvas on it measures with).
QImage DeviceImage(QSize Size, QSize PixelsPerInch);
