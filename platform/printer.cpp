/*
 * Runs print jobs over an exchangeable output device and keeps one shared printer for the process.
 * A job lasts as long as the canvas member exists: BeginDoc makes it over the device's painter,
 * NewPage replaces it, and EndDoc or Abort drops it. Page set-up changes go straight to the device
 * and are refused during a job, while the page geometry is read back from the device on each call.
 * When the device refuses a step, DeviceError builds the exception to throw.
 */
#include "platform/printer.h"

#include "platform/canvas.h"
#include "platform/print_devices.h"
#include "platform/text/qt_text_backend.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinterInfo>

namespace {

std::unique_ptr<TPrinter>& PrinterSlot()
{
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

} // namespace

TMeasuringCanvas::TMeasuringCanvas(QSize PixelsPerInch, std::shared_ptr<TTextBackend> Backend)
    : FImage(DeviceImage(QSize(1, 1), PixelsPerInch))
    , FCanvas(std::make_unique<TCanvas>(&FImage))
{
    FCanvas->SetTextBackend(std::move(Backend));
}

// Defined here because the header only forward-declares TCanvas, and the unique_ptr needs the full
// class to delete it.
TMeasuringCanvas::~TMeasuringCanvas() = default;

TPrinter::TPrinter(std::unique_ptr<TPrintDevice> Device)
    : FDevice(std::move(Device))
    , FTextBackend(std::make_shared<TQtTextBackend>(false))
{
}

TPrinter::~TPrinter()
{
    // A job still open is dropped, not finished, so a document cut short by an exception is not
    // completed by accident.
    if (Printing())
        Abort();
}

void TPrinter::CheckIdle() const
{
    if (Printing())
        throw EPrinterError(TPrinterFault::Busy, FDevice->Name(), "Printing in progress");
}

void TPrinter::SetDevice(std::unique_ptr<TPrintDevice> Device)
{
    CheckIdle();
    // A null device is ignored and the present one stays, since the other methods dereference
    // FDevice without a check.
    if (Device)
        FDevice = std::move(Device);
}

TPrinterOrientation TPrinter::Orientation() const
{
    return FDevice->PageLayout().orientation() == QPageLayout::Landscape ? poLandscape
                                                                         : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation Value)
{
    CheckIdle();
    // PageLayout answers a copy, so the change reaches the device only through SetPageLayout; the
    // rest of the set-up is carried over unchanged.
    QPageLayout layout = FDevice->PageLayout();
    layout.setOrientation(Value == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    FDevice->SetPageLayout(layout);
}

QPageSize TPrinter::PageSize() const
{
    return FDevice->PageLayout().pageSize();
}

void TPrinter::SetPageSize(const QPageSize& Value)
{
    CheckIdle();
    // An invalid size leaves the set-up as it was, but during a job even that call raises Busy,
    // because the idle check comes first.
    if (!Value.isValid())
        return;
    QPageLayout layout = FDevice->PageLayout();
    layout.setPageSize(Value);
    FDevice->SetPageLayout(layout);
}

int TPrinter::PageWidth() const
{
    return FDevice->PrintableRect().width();
}

int TPrinter::PageHeight() const
{
    return FDevice->PrintableRect().height();
}

int TPrinter::PhysicalWidth() const
{
    return FDevice->PaperSize().width();
}

int TPrinter::PhysicalHeight() const
{
    return FDevice->PaperSize().height();
}

int TPrinter::PhysicalOffsetX() const
{
    // For a printable area of 700 by 900 pixels placed at (50, 40) on the paper, this is 50,
    // PhysicalOffsetY is 40 and PageWidth is 700.
    return FDevice->PrintableRect().left();
}

int TPrinter::PhysicalOffsetY() const
{
    return FDevice->PrintableRect().top();
}

int TPrinter::PixelsPerInchX() const
{
    return FDevice->Resolution().width();
}

int TPrinter::PixelsPerInchY() const
{
    return FDevice->Resolution().height();
}

void TPrinter::BeginDoc()
{
    CheckIdle();
    TPrintJobSettings settings;
    settings.Title = Title;
    // The device gets at least one copy: 0 or -3 is sent as 1, while the Copies field keeps its
    // value.
    settings.Copies = std::max(1, Copies);
    settings.Collate = Collate;
    QPainter* painter = FDevice->BeginDoc(settings);
    // No canvas exists yet at this point, so after the exception the printer is still idle and
    // BeginDoc may be tried again.
    if (!painter)
        throw DeviceError(TPrinterFault::NotReady, "Printer is not ready: " + FDevice->Name().toStdString());
    FCanvas = std::make_unique<TCanvas>(painter);
    FCanvas->SetTextBackend(FTextBackend);
    FPageNumber = 1;
}

void TPrinter::NewPage()
{
    if (!Printing())
        throw EPrinterError(TPrinterFault::NotPrinting, FDevice->Name(), "Printer is not printing");
    // The canvas's state belongs to the page: a new page starts from the defaults.
    FCanvas.reset();
    // The old canvas has to be gone by now, because this call finishes the page whose painter it
    // was using.
    QPainter* painter = FDevice->NewPage();
    if (!painter) {
        // The device is told directly: with the canvas already gone, TPrinter::Abort would see no
        // job and return at once. DeviceError asks for the file failure after this, so a device
        // must keep that through its Abort.
        FDevice->Abort();
        FPageNumber = 0;
        throw DeviceError(TPrinterFault::PageRefused, "The printer refused a new page");
    }
    FCanvas = std::make_unique<TCanvas>(painter);
    FCanvas->SetTextBackend(FTextBackend);
    ++FPageNumber;
}

void TPrinter::EndDoc()
{
    if (!Printing())
        throw EPrinterError(TPrinterFault::NotPrinting, FDevice->Name(), "Printer is not printing");
    // The job's state is cleared before the device finishes, so the printer is idle again even
    // when EndDoc raises.
    FCanvas.reset();
    FPageNumber = 0;
    if (!FDevice->EndDoc())
        throw DeviceError(TPrinterFault::NotFinished, "The printer could not finish the document");
}

EPrinterError TPrinter::DeviceError(TPrinterFault Fault, const std::string& Message) const
{
    // A file failure takes precedence over the caller's fault and message: a NotReady with error
    // code 13 recorded is raised as FileNotWritten with code 13.
    const TPrintFileFailure file = FDevice->FileFailure();
    if (file.ErrorCode != 0)
        return EPrinterError(TPrinterFault::FileNotWritten, FDevice->Name(),
            "Cannot write file \"" + file.FileName.toStdString() + "\"", file.FileName, file.ErrorCode);
    return EPrinterError(Fault, FDevice->Name(), Message);
}

void TPrinter::Abort()
{
    // Unlike EndDoc, calling this without a job is not an error.
    if (!Printing())
        return;
    FCanvas.reset();
    FPageNumber = 0;
    FDevice->Abort();
}

TCanvas& TPrinter::Canvas() const
{
    // The reference handed out holds only until NewPage, EndDoc or Abort, each of which destroys
    // this canvas.
    if (!FCanvas)
        throw EPrinterError(TPrinterFault::NotPrinting, FDevice->Name(), "Printer is not printing");
    return *FCanvas;
}

std::unique_ptr<TMeasuringCanvas> TPrinter::CreateMeasuringCanvas() const
{
    // The resolution is read once, so a measuring canvas made before SetDevice keeps the former
    // device's.
    return std::make_unique<TMeasuringCanvas>(FDevice->Resolution(), FTextBackend);
}

void TPrinter::SetTextBackend(std::shared_ptr<TTextBackend> Value)
{
    // Null brings back the default backend. A page already begun was given the earlier one; the
    // new one is handed over with the next page's canvas.
    FTextBackend = Value ? std::move(Value) : std::make_shared<TQtTextBackend>(false);
}

TPrinter& Printer()
{
    std::unique_ptr<TPrinter>& slot = PrinterSlot();
    if (!slot) {
        slot = std::make_unique<TPrinter>(std::make_unique<TQtPrintDevice>());
        // The printer goes with the application object, before the toolkit's own clean-up.
        static const bool registered = [] {
            // The static initialiser runs once, so a printer made again after FreePrinter does not
            // register the routine a second time.
            if (QCoreApplication::instance())
                qAddPostRoutine(FreePrinter);
            return true;
        }();
        Q_UNUSED(registered);
    }
    return *slot;
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> Value)
{
    // Ownership of the old printer passes to the caller, so a job running on it is not aborted
    // here.
    std::unique_ptr<TPrinter> old = std::move(PrinterSlot());
    PrinterSlot() = std::move(Value);
    return old;
}

void FreePrinter()
{
    // Destroying the printer also aborts a job that is still running.
    PrinterSlot().reset();
}

QStringList PrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names.append(PdfPrinterName);
    return names;
}
