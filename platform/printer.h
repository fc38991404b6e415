// The process-wide printer: its output device (a print queue, a PDF file or a recording fake), the page set-up, copies, the page geometry in device pixels and the print job with its canvas.
#pragma once

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>

class QPainter;
class TCanvas;
class TTextBackend;

enum TPrinterOrientation { poPortrait, poLandscape };

// A print job's settings as the device receives them when the job begins.
struct TPrintJobSettings
{
    QString Title;
    int Copies = 1;
    bool Collate = false;
};

// What went wrong with the printer: misuse (a job begun while one runs, the job's canvas or
// pages asked for outside a job), a device that refuses a job, a page or the job's end, or a file
// printed to that the system does not take.
enum class TPrinterFault { Busy, NotReady, NotPrinting, PageRefused, NotFinished, FileNotWritten };

// A printer failure: its fault, the device's name and the English message; for a file that was
// not written, the file and the system's error code (errno).
class EPrinterError : public std::runtime_error
{
public:
    EPrinterError(TPrinterFault Fault, const QString& PrinterName, const std::string& Message,
        const QString& FileName = QString(), int ErrorCode = 0)
        : std::runtime_error(Message), Fault(Fault), PrinterName(PrinterName), FileName(FileName),
          ErrorCode(ErrorCode) { }

    TPrinterFault Fault;
    QString PrinterName;
    QString FileName;
    int ErrorCode;
};

// Why a job could not be written to the file it prints to: the file and the system's error code
// (errno); ErrorCode 0 when no job failed on its file.
struct TPrintFileFailure
{
    QString FileName;
    int ErrorCode = 0;
};

// What an output device offers and does. Lengths are device pixels; the printable area is given
// inside the paper, whose top-left corner is (0, 0).
class TPrintDevice
{
public:
    virtual ~TPrintDevice() = default;
    virtual QString Name() const = 0;
    // Pixels per inch across and down.
    virtual QSize Resolution() const = 0;
    // The page set-up the device prints with (paper size and orientation).
    virtual QPageLayout PageLayout() const = 0;
    virtual void SetPageLayout(const QPageLayout& Layout) = 0;
    // The paper and the part of it the device can mark, for the current page set-up.
    virtual QSize PaperSize() const = 0;
    virtual QRect PrintableRect() const = 0;
    // Whether the device makes copies itself (then a job is sent once with its count).
    virtual bool SupportsMultipleCopies() const = 0;
    virtual QList<QPageSize> SupportedPageSizes() const = 0;
    // The paper sources the device names (may be empty) and the one it takes paper from: its
    // default until another is set (-1: none).
    virtual QStringList PaperSources() const { return {}; }
    virtual int PaperSource() const { return -1; }
    virtual void SetPaperSource(int Index) { }
    // Begins a job and answers its painter, whose origin is the printable area's top-left corner
    // and whose logical resolution is the device's; none when the device refuses the job.
    virtual QPainter* BeginDoc(const TPrintJobSettings& Settings) = 0;
    // Finishes the page and answers the painter of the next, in its default state; none when the
    // device fails.
    virtual QPainter* NewPage() = 0;
    virtual bool EndDoc() = 0;
    virtual void Abort() = 0;
    // Why the job that BeginDoc, NewPage or EndDoc last refused could not be written to its file;
    // none when the device failed otherwise. Cleared when a job begins.
    virtual TPrintFileFailure FileFailure() const { return {}; }
};

// A canvas that measures text at a device's resolution: a one-pixel image that claims that
// resolution, so that nothing starts a print job and nothing drawn goes anywhere.
class TMeasuringCanvas
{
public:
    TMeasuringCanvas(QSize PixelsPerInch, std::shared_ptr<TTextBackend> Backend);
    ~TMeasuringCanvas();
    TMeasuringCanvas(const TMeasuringCanvas&) = delete;
    TMeasuringCanvas& operator=(const TMeasuringCanvas&) = delete;

    TCanvas& Canvas() const { return *FCanvas; }

private:
    // The canvas paints on the image: it is made after the image and goes before it.
    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
};

class TPrinter
{
public:
    explicit TPrinter(std::unique_ptr<TPrintDevice> Device);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The job's title and copies, taken by BeginDoc.
    QString Title;
    int Copies = 1;
    bool Collate = false;

    TPrintDevice& Device() const { return *FDevice; }
    // A new device (refused while a job runs); the page set-up goes with the device.
    void SetDevice(std::unique_ptr<TPrintDevice> Device);

    TPrinterOrientation Orientation() const;
    void SetOrientation(TPrinterOrientation Value);
    QPageSize PageSize() const;
    void SetPageSize(const QPageSize& Value);

    // The geometry of the current set-up: the printable area's size (PageWidth, PageHeight), the
    // paper's size and the printable area's offset on it, and the resolution.
    int PageWidth() const;
    int PageHeight() const;
    int PhysicalWidth() const;
    int PhysicalHeight() const;
    int PhysicalOffsetX() const;
    int PhysicalOffsetY() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;
    bool SupportsMultipleCopies() const { return FDevice->SupportsMultipleCopies(); }

    // The job: BeginDoc opens it with Title, Copies and Collate; Canvas draws on the current page;
    // NewPage starts the next; EndDoc finishes and Abort drops it. Raises EPrinterError when the
    // device refuses to begin, a page or the end (FileNotWritten, with the file and the error
    // code, when its file did not take the job) and for a canvas outside a job.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return FCanvas != nullptr; }
    // The page being printed, from 1.
    int PageNumber() const { return FPageNumber; }
    TCanvas& Canvas() const;

    // A canvas that measures text at the device's resolution without a job, with the printer's
    // text backend.
    std::unique_ptr<TMeasuringCanvas> CreateMeasuringCanvas() const;
    // Fonts are measured and drawn for the printer through this backend: unhinted Qt text unless
    // another was set (tests set fixed character boxes).
    std::shared_ptr<TTextBackend> TextBackend() const { return FTextBackend; }
    void SetTextBackend(std::shared_ptr<TTextBackend> Value);

private:
    void CheckIdle() const;
    // The error for a device's refusal: Fault with Message, or the file the device could not write.
    EPrinterError DeviceError(TPrinterFault Fault, const std::string& Message) const;

    std::unique_ptr<TPrintDevice> FDevice;
    std::shared_ptr<TTextBackend> FTextBackend;
    std::unique_ptr<TCanvas> FCanvas;
    int FPageNumber = 0;
};

// The process-wide printer, made on first use over the default print queue, or over a PDF file
// when there is none; freed with the application object.
TPrinter& Printer();
// Puts another printer in place (none: the default is made again on next use) and answers the one
// it replaces.
std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value);
// Frees the process-wide printer (before the application object goes).
void FreePrinter();

// The names a print dialog offers: the print queues, then "PDF" (always there).
QStringList PrinterNames();
inline const QString PdfPrinterName = QStringLiteral("PDF");
