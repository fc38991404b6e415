/*
 * Formats a viewer's document into pages inside a hidden control, then draws those pages to the
 * printer, into a job the caller runs, or into an image. FormatPages comes first: it measures on
 * the printer's canvas, cuts the pages and records a fingerprint of the source. The items are
 * shared with the source viewer, so printing, previews and page saving go through CheckSource,
 * which throws once the viewer is gone or its content no longer matches that fingerprint.
 * DropPages discards pages that cannot be used, while Clear also lets go of the shared items.
 */
#include "richtext/interchange/print/dv_print.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/printer.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/interchange/print/table_cell_ptbl_data.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/document/inner_items.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/storage/layout_info.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The stamp's own shifted bits go into each step, so the same values in another order give another
// result. The added constant makes a zero count too: mixing 0 into a stamp of 0 gives
// 0x9E3779B97F4A7C15, not 0. Overflow simply wraps, as the type is unsigned.
void Mix(std::uint64_t& Stamp, std::uint64_t Value)
{
    Stamp ^= Value + 0x9E3779B97F4A7C15ULL + (Stamp << 6) + (Stamp >> 2);
}

// A fingerprint of a document's items and of the documents inside them (table cells, notes): it
// changes with every change of any of their item lists.
void StampContent(TCustomDVData& Doc, std::uint64_t& Stamp)
{
    const TDVItemList& items = Doc.Items();
    // The address tells apart two lists whose counts happen to agree. It also makes a stamp
    // meaningful only within the running process, so it must not be stored.
    Mix(Stamp, reinterpret_cast<std::uintptr_t>(&items));
    Mix(Stamp, items.ChangeCount());
    Mix(Stamp, std::uint64_t(items.Count()));
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        TCustomDVItemInfo* item = Doc.GetItem(i);
        if (!item)
            continue;
        // A note is entered through its own document, and the continue keeps it from being visited
        // a second time below.
        if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(item)) {
            StampContent(*note->Document(), Stamp);
            continue;
        }
        // The recursion stamps each inner document's items in turn, so a table nested in a table
        // cell is reached as well.
        ForEachSubDocument(*item, [&](TCustomDVData& Sub) {
            StampContent(Sub, Stamp);
            return true;
        });
    }
}

std::uint64_t ContentStamp(TCustomDVData& Doc)
{
    std::uint64_t stamp = 0;
    StampContent(Doc, stamp);
    return stamp;
}

} // namespace

// ---- the base component ----

TCustomDVPrint::TCustomDVPrint(QObject* Owner) : QObject(Owner)
{
    // Tables printed by any print component get the printable documents of their cells from here.
    DVSetTableCellPrintFactory(DVMakeTableCellPrintData);
}

TCustomDVPrint::~TCustomDVPrint() = default;

// With no control from the base, dv stays null until a derived constructor fills it.
std::unique_ptr<TCustomPrintableDV> TCustomDVPrint::CreateDocView()
{
    return nullptr;
}

// Null while dv is missing. The accessors below use the result unchecked, so they need a component
// whose dv has been created.
TCustomMainPtblDVData* TCustomDVPrint::MainData() const
{
    return dv ? dv->MainData() : nullptr;
}

bool TCustomDVPrint::TransparentBackground() const { return MainData()->Transparent; }
void TCustomDVPrint::SetTransparentBackground(bool Value) { MainData()->Transparent = Value; }
TDVColorMode TCustomDVPrint::ColorMode() const { return MainData()->ColorMode; }
void TCustomDVPrint::SetColorMode(TDVColorMode Value) { MainData()->ColorMode = Value; }

int TCustomDVPrint::MainPagesCount() const
{
    return MainData()->PageCount();
}

// The first endnote page shares the last main page and is subtracted: 5 main pages and 3 endnote
// pages make 5 + 3 - 1 = 7.
int TCustomDVPrint::PagesCount() const
{
    const int main = MainPagesCount();
    if (dv->FEndnotes && !dv->FEndnotes->Pages.empty())
        return main + int(dv->FEndnotes->Pages.size()) - 1;
    return main;
}

// The answer is 0 while the device resolution is unknown, because there is nothing to convert
// with.
int TCustomDVPrint::Preview100PercentWidth() const
{
    const TCustomMainPtblDVData* main = MainData();
    return main->PrnSad.ppixDevice > 0 ? DVXToScreen(main->GetPageWidth(), main->PrnSad) : 0;
}

int TCustomDVPrint::Preview100PercentHeight() const
{
    const TCustomMainPtblDVData* main = MainData();
    return main->PrnSad.ppiyDevice > 0 ? DVYToScreen(main->GetPageHeight(), main->PrnSad) : 0;
}

bool TCustomDVPrint::IsDestinationReady() const
{
    return MainData()->FIsDestinationReady;
}

TCustomDocView* TCustomDVPrint::GetSourceDocView()
{
    return dv.get();
}

int TCustomDVPrint::FormatPages()
{
    if (++FormattingID == 10000)
        FormattingID = 0;
    // Only a vanished viewer is refused here. A changed one is acceptable, since new pages are
    // about to be made from it.
    if (FSourceGone)
        CheckSource();
    TCustomMainPtblDVData* main = MainData();
    dv->FreeNotesLists();
    main->DoFormatting(0, dvpsStarting);
    // What the starting event left is what the pages are made from.
    RememberSource();
    dv->SetTextBackend(Printer().TextBackend());
    TCanvas* canvas = main->InitPrinterCanvas();
    main->PrinterCanvas = canvas;
    // A missing canvas is not an error: the layout is skipped, the result is 0 pages, and this
    // flag tells that case from an empty document.
    main->FIsDestinationReady = canvas != nullptr;
    // Runs only when an exception leaves the method. It gives the canvas back and drops the pages,
    // so a failed formatting leaves no half-made set behind.
    const auto failed = OnScopeFail([&] {
        main->DonePrinterCanvas(canvas);
        main->PrinterCanvas = nullptr;
        DropPages();
    });
    int pages = 0;
    if (canvas) {
        // This has to come before the width calculation, which converts through the resolution
        // held in PrnSad, and before NoRoomReason is read.
        main->InitPrinterScreenAndDevice(*canvas);
        if (!main->NoRoomReason.isEmpty())
            throw EDocViewError(main->NoRoomReason.toStdString());
        // The client width is converted to screen pixels before the margins are taken off: a
        // converted width of 768 with margins of 5 and 5 leaves 758.
        dv->MaxTextWidth = DVXToScreen(dv->ClientWidth, main->PrnSad) - dv->LeftMargin - dv->RightMargin;
        dv->FormatWithFlags(false, true, canvas, false, true, false);
        // The order matters: footnotes are prepared after the layout but before the cut into
        // pages, and moved once the pages exist. Endnotes come last and add their own pages to the
        // count.
        DVPrepareFootnotes(*dv, *main);
        pages = main->FormatPages();
        DVMoveFootnotes(*dv, *main);
        pages += DVFormatEndnotes(*dv, *main);
    }
    if (pages == 0) {
        // Nothing to print: no printer, or nothing in the document.
        main->Pages->Clear();
        main->ClearTemporal();
    }
    main->DonePrinterCanvas(canvas);
    main->PrinterCanvas = nullptr;
    // The finishing event gets the main page count without the endnote pages. Ready is set after
    // it, so a handler that throws does not leave the component marked ready.
    main->DoFormatting(MainPagesCount(), dvpsFinished);
    Ready = true;
    return pages;
}

void TCustomDVPrint::Print(const QString& Title, int Copies, bool Collate)
{
    CheckSource();
    // Without pages the range is 1 .. 0, which PrintPages takes as empty, so no job is started.
    PrintPages(1, PagesCount(), Title, Copies, Collate);
}

void TCustomDVPrint::PrintPages(int firstPgNo, int lastPgNo, const QString& Title, int Copies, bool Collate)
{
    if (lastPgNo < firstPgNo)
        return;
    CheckSource();
    // The sending event belongs to TDVPrint. For another kind of component the cast gives null and
    // no events are sent.
    auto* print = dynamic_cast<TDVPrint*>(this);
    const auto sending = [&](int Page, TDVPrintingStep Step) {
        if (print && print->OnSendingToPrinter) {
            print->OnSendingToPrinter(dv.get(), Page, Step);
            // The handler may have edited or destroyed the source, so the pages are checked again
            // before the next one is drawn.
            CheckSource();
        }
    };
    StartAt = 0;
    // Sent before the printer's settings are touched and outside the try block, so a handler that
    // throws here leaves the printer as it was and there is no job to abort.
    sending(0, dvpsStarting);
    TPrinter& printer = Printer();
    printer.Title = Title;
    const int oldCopies = printer.Copies;
    Copies = std::max(1, Copies);
    // Either the printer or the loops below make the copies, not both. For 3 collated copies on a
    // printer that supports them, printer.Copies is 3 and the loops run once; otherwise
    // printer.Copies is 1 and the loops run 3 times. A request for 0 or fewer copies counts as 1.
    if (Collate && printer.SupportsMultipleCopies()) {
        printer.Copies = Copies;
        Copies = 1;
    } else {
        printer.Copies = 1;
    }
    printer.Collate = Collate;
    try {
        printer.BeginDoc();
        // Last is true just for the final sheet of the job. Without it, the closing NewPage would
        // add a blank sheet.
        const auto send = [&](int Page, bool Last) {
            dv->DrawPage(Page, printer.Canvas(), false, false);
            sending(Page, dvpsProceeding);
            if (!Last)
                printer.NewPage();
        };
        // Two copies of pages 1 and 2 come out as 1, 2, 1, 2 when collated and as 1, 1, 2, 2
        // otherwise.
        if (Collate) {
            for (int copy = 1; copy <= Copies; ++copy)
                for (int page = firstPgNo; page <= lastPgNo; ++page)
                    send(page, copy == Copies && page == lastPgNo);
        } else {
            for (int page = firstPgNo; page <= lastPgNo; ++page)
                for (int copy = 1; copy <= Copies; ++copy)
                    send(page, copy == Copies && page == lastPgNo);
        }
        printer.EndDoc();
    } catch (...) {
        // The job is dropped and the printer keeps its copies; pages that no longer match their
        // source go too. Then the failure goes on.
        printer.Abort();
        printer.Copies = oldCopies;
        // A failure that has nothing to do with the source, such as one of the printer, keeps the
        // pages, so printing can be tried again without formatting.
        if (FSourceGone || SourceChanged())
            DropPages();
        throw;
    }
    printer.Copies = oldCopies;
    sending(0, dvpsFinished);
}

// Sends no events and makes no copies, and it neither begins nor ends the job. The source is
// checked once, before the first page.
void TCustomDVPrint::ContinuousPrint()
{
    CheckSource();
    TPrinter& printer = Printer();
    for (int page = 1; page <= PagesCount(); ++page) {
        // The break comes before each page but the first, so page 1 lands on the page the caller
        // has opened and no blank page follows the last.
        if (page > 1)
            printer.NewPage();
        dv->DrawPage(page, printer.Canvas(), false, false);
    }
}

void TCustomDVPrint::DrawPreview(int pgNo, TCanvas& Canvas, const QRect& PageRect)
{
    QPainter* painter = Canvas.Handle();
    TCustomMainPtblDVData* main = MainData();
    // Without a painter or an area to fill, the call returns quietly, even when the source is
    // gone, as the check comes after this.
    if (!painter || PageRect.isEmpty())
        return;
    CheckSource();
    Canvas.Save();
    // The paper is painted before the size test below, so a page that has no size yet still shows
    // as a white sheet.
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    Canvas.Brush.Color = clWhite;
    Canvas.FillRect(PageRect);
    Canvas.Restore();
    const int width = main->TextAreaWidth() + main->TmpM.left() + main->TmpM.right();
    const int height = main->TextAreaHeight() + main->TmpM.top() + main->TmpM.bottom();
    if (width <= 0 || height <= 0)
        return;
    // Taken before the world transform is reset, because the viewport is given in device
    // coordinates: under a scale of 2, a PageRect of 200 by 100 at the origin becomes 400 by 200.
    const QRect viewport = painter->worldTransform().mapRect(PageRect);
    // The font resolution is kept by the canvas, so it is put back separately from the painter's
    // own state.
    const int ppi = Canvas.Font.PixelsPerInch();
    painter->save();
    const auto restore = OnScopeExit([&] {
        Canvas.Font.SetPixelsPerInch(ppi);
        painter->restore();
    });
    // The printable page in device pixels, scaled into PageRect.
    painter->setWorldTransform(QTransform());
    painter->setWindow(0, 0, width, height);
    painter->setViewport(viewport);
    // The window is measured in printer pixels, so fonts must be sized at the printer's resolution
    // too, or text would not fit the layout.
    Canvas.Font.SetPixelsPerInch(main->PrnSad.ppiyDevice);
    dv->DrawPage(pgNo, Canvas, true, PreviewCorrection());
}

void TCustomDVPrint::MakePreview(int pgNo, QImage& bmp)
{
    const QSize size(Preview100PercentWidth(), Preview100PercentHeight());
    // An image that already has the right size is reused and keeps its pixel format.
    if (bmp.size() != size)
        bmp = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    MakeScaledPreview(pgNo, bmp);
}

void TCustomDVPrint::MakeScaledPreview(int pgNo, QImage& bmp)
{
    TCanvas canvas(&bmp);
    // Uses the text backend FormatPages took from the printer, so the preview draws text with the
    // same one the layout was measured with.
    canvas.SetTextBackend(dv->TextBackend());
    DrawPreview(pgNo, canvas, QRect(0, 0, bmp.width(), bmp.height()));
}

void TCustomDVPrint::DrawMarginsRect(TCanvas& Canvas, const QRect& PageRect, int PageNo)
{
    TCustomMainPtblDVData* main = MainData();
    const int width = main->TextAreaWidth() + main->TmpM.left() + main->TmpM.right();
    const int height = main->TextAreaHeight() + main->TmpM.top() + main->TmpM.bottom();
    if (width <= 0 || height <= 0)
        return;
    const int left = main->GetPrintableAreaLeft(PageNo);
    const int top = main->TmpM.top();
    // Scales a device pixel position into PageRect. With a printable width of 5000 and a PageRect
    // 500 wide starting at 0, a text area from 250 to 4750 runs from 25 to 475; its last pixel is
    // 474, as the corners of a QRect are inclusive.
    const auto x = [&](int v) { return MulDiv(v, PageRect.width(), width) + PageRect.left(); };
    const auto y = [&](int v) { return MulDiv(v, PageRect.height(), height) + PageRect.top(); };
    Canvas.Rectangle(QRect(QPoint(x(left), y(top)),
        QPoint(x(left + main->TextAreaWidth()) - 1, y(top + main->TextAreaHeight()) - 1)));
}

// The rectangle is just a carrier for four margins: its right and bottom are distances from those
// paper edges, so its width and height mean nothing. While the resolution is unknown, the values
// stay in device pixels even if screen pixels were asked for.
void TCustomDVPrint::GetMinimalMargins(QRect& MarginsRect, bool ScreenResolution)
{
    const TCustomMainPtblDVData* main = MainData();
    MarginsRect = main->PhysM;
    if (ScreenResolution && main->PrnSad.ppixDevice > 0)
        MarginsRect = QRect(QPoint(DVXToScreen(main->PhysM.left(), main->PrnSad), DVYToScreen(main->PhysM.top(), main->PrnSad)),
            QPoint(DVXToScreen(main->PhysM.right(), main->PrnSad), DVYToScreen(main->PhysM.bottom(), main->PrnSad)));
}

void TCustomDVPrint::GetFirstItemOnPage(int PageNo, int& ItemNo, int& OffsetInItem)
{
    int extra = -1;
    GetFirstItemOnPageEx(PageNo, ItemNo, OffsetInItem, extra);
}

void TCustomDVPrint::GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData) const
{
    // Set first, so an endnote page, which has no item of the main document to report, returns
    // with these values.
    ItemNo = -1;
    OffsetInItem = -1;
    ExtraData = -1;
    if (PageNo > MainPagesCount())
        return;
    MainData()->GetFirstItemOnPageEx(PageNo, ItemNo, OffsetInItem, ExtraData);
}

bool TCustomDVPrint::IsComplexSoftPageBreak(int PageNo) const
{
    return PageNo <= MainPagesCount() && MainData()->IsComplexSoftPageBreak(PageNo);
}

void TCustomDVPrint::AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData& DVData)
{
    if (PageNo <= MainPagesCount())
        MainData()->AssignComplexSoftPageBreakToItem(PageNo, &DVData);
}

bool TCustomDVPrint::SavePageAsDVF(QIODevice& Stream, int PageNo)
{
    // The page is written from the shared items, so it needs the same check as drawing does.
    CheckSource();
    const std::unique_ptr<TDVLayoutInfo> layout = dv->CreateLayoutInfo();
    return MainData()->SavePageAsDVF(Stream, PageNo, dv->Color(), &dv->Background(), layout.get());
}

void TCustomDVPrint::Clear()
{
    TCustomMainPtblDVData* main = MainData();
    dv->FreeNotesLists();
    main->Pages->Clear();
    // The source's items are let go first: clearing touches only the document's own.
    main->ReleaseSharedItems();
    main->Clear();
    Ready = false;
}

void TCustomDVPrint::CheckSource()
{
    // Tested first so that a destroyed viewer gets its own message instead of being reported as a
    // changed document.
    if (FSourceGone)
        throw EDocViewError("The viewer whose document is printed no longer exists");
    if (SourceChanged())
        throw EDocViewError("The printed document was changed after its pages were formatted");
}

// The counter and the stamp are taken together and describe the same moment. Having no source is
// recorded as a stamp of 0, and SourceChanged uses the same value.
void TCustomDVPrint::RememberSource()
{
    FMadeAtChanges = DVItemListChangeCount();
    TCustomDocView* source = GetSourceDocView();
    FMadeFromStamp = source ? ContentStamp(*source->DVData()) : 0;
}

// The counter covers all documents and is cheap to compare, so the walk over the content happens
// only after some list has changed. If the pages were made at 40 and an edit elsewhere makes it
// 41, the stamps still agree, 41 is stored, and the next call returns at once.
bool TCustomDVPrint::SourceChanged()
{
    const std::uint64_t changes = DVItemListChangeCount();
    if (changes == FMadeAtChanges)
        return false;
    TCustomDocView* source = GetSourceDocView();
    if ((source ? ContentStamp(*source->DVData()) : 0) != FMadeFromStamp)
        return true;
    // Other documents changed, not this one.
    FMadeAtChanges = changes;
    return false;
}

// Unlike Clear, this keeps the shared items and the source, so FormatPages can be called again
// straight away.
void TCustomDVPrint::DropPages()
{
    TCustomMainPtblDVData* main = MainData();
    dv->FreeNotesLists();
    main->Pages->Clear();
    main->ClearTemporal();
    Ready = false;
}

void TCustomDVPrint::SourceDestroyed()
{
    // The items the printable document shares are gone: it lets go of them before anything else.
    MainData()->ReleaseSharedItems();
    DropPages();
    // From here on CheckSource throws, until AssignSource or Clear resets the flag.
    FSourceGone = true;
}

void TCustomDVPrint::SourceAssigned()
{
    FSourceGone = false;
}

// ---- TDVPrint ----

TDVPrint::TDVPrint(QObject* Owner) : TCustomDVPrint(Owner)
{
    // Called here and not in the base constructor, where the virtual call would still reach the
    // base version and return null.
    dv = CreateDocView();
}

TDVPrint::~TDVPrint() = default;

std::unique_ptr<TCustomPrintableDV> TDVPrint::CreateDocView()
{
    return std::make_unique<TPrintableDV>(this);
}

// The cast holds because this class's constructor fills dv through its own CreateDocView, which
// makes a TPrintableDV.
TPrintableDV* TDVPrint::PrintableDV() const { return static_cast<TPrintableDV*>(dv.get()); }
TPrintableDVData* TDVPrint::PrintableData() const { return PrintableDV()->PrintableData(); }

bool TDVPrint::MirrorMargins() const { return PrintableDV()->FMirrorMargins; }
void TDVPrint::SetMirrorMargins(bool Value) { PrintableDV()->FMirrorMargins = Value; }
int TDVPrint::LeftMarginMM() const { return PrintableDV()->FLeftMarginMM; }
void TDVPrint::SetLeftMarginMM(int Value) { PrintableDV()->FLeftMarginMM = Value; }
int TDVPrint::RightMarginMM() const { return PrintableDV()->FRightMarginMM; }
void TDVPrint::SetRightMarginMM(int Value) { PrintableDV()->FRightMarginMM = Value; }
int TDVPrint::TopMarginMM() const { return PrintableDV()->FTopMarginMM; }
void TDVPrint::SetTopMarginMM(int Value) { PrintableDV()->FTopMarginMM = Value; }
int TDVPrint::BottomMarginMM() const { return PrintableDV()->FBottomMarginMM; }
void TDVPrint::SetBottomMarginMM(int Value) { PrintableDV()->FBottomMarginMM = Value; }
int TDVPrint::HeaderYMM() const { return PrintableData()->HeaderY; }
void TDVPrint::SetHeaderYMM(int Value) { PrintableData()->HeaderY = Value; }
int TDVPrint::FooterYMM() const { return PrintableData()->FooterY; }
void TDVPrint::SetFooterYMM(int Value) { PrintableData()->FooterY = Value; }

void TDVPrint::AssignSource(TCustomDocView* PrintMe)
{
    if (FSource)
        disconnect(FSource, &QObject::destroyed, this, nullptr);
    FSource = PrintMe;
    SourceAssigned();
    if (!PrintMe)
        return;
    // QObject emits this signal from its own destructor, when the viewer's derived parts are
    // already gone, so the handler works on the printable document and does not touch the viewer.
    // Naming this component as the context ends the connection if the component goes first.
    connect(PrintMe, &QObject::destroyed, this,
        [this] { Guarded("The printed viewer was destroyed", [this] { SourceDestroyed(); }); });
    TPrintableDVData* main = PrintableData();
    main->ShareItemsFrom(PrintMe->DVData());
    // Formatting is held off while the properties below are set one by one. The flag returns to
    // its earlier value, not simply to off, in case a caller had already set it.
    const bool skipping = main->State.Contains(dvstSkipFormatting);
    main->State.Include(dvstSkipFormatting);
    const auto restore = OnScopeExit([&] { main->State.Set(dvstSkipFormatting, skipping); });
    dv->LeftMargin = PrintMe->LeftMargin;
    dv->RightMargin = PrintMe->RightMargin;
    // The vertical margins are handed to the printable document's own fields below, so the control
    // itself must add none.
    dv->TopMargin = 0;
    dv->BottomMargin = 0;
    main->FTopMarginPix = PrintMe->TopMargin;
    main->FBottomMarginPix = PrintMe->BottomMargin;
    dv->SetStyle(PrintMe->Style());
    dv->Background().AssignImageCopy(PrintMe->Background().Bitmap(), main);
    dv->Background().Style = PrintMe->Background().Style;
    dv->SetColor(PrintMe->Color());
    dv->SetBiDiMode(PrintMe->BiDiMode());
}

void TDVPrint::AssignDocParameters(const TDVDocParameters& DocParameters)
{
    // Millimetres per source unit: for inches k is 25.4, so a margin of 0.75 becomes 19.05 and is
    // stored as 19.
    const long double k =
        TDVDocParameters::UnitsPerInch(dvuMillimeters) / TDVDocParameters::UnitsPerInch(DocParameters.Units);
    // Parameters read from a file may be any number: one whose millimetres leave an int is refused
    // before any margin changes, as writing it as RTF refuses it.
    const auto mm = [&](long double Value) {
        const long double v = std::nearbyint(Value * k);
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // as well.
        if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
            throw std::range_error("Range check error");
        return int(v);
    };
    const int left = mm(DocParameters.LeftMargin), right = mm(DocParameters.RightMargin);
    const int top = mm(DocParameters.TopMargin), bottom = mm(DocParameters.BottomMargin);
    const int header = mm(DocParameters.HeaderY), footer = mm(DocParameters.FooterY);
    SetLeftMarginMM(left);
    SetRightMarginMM(right);
    SetTopMarginMM(top);
    SetBottomMarginMM(bottom);
    SetHeaderYMM(header);
    SetFooterYMM(footer);
    SetMirrorMargins(DocParameters.MirrorMargins);
}

void TDVPrint::SetHeader(TCustomDVFormattedData* DVData)
{
    TPrintableDVData* main = PrintableData();
    // The old header goes before the new one is built, so null simply removes it, and a failure
    // while building leaves no header.
    main->Header.reset();
    if (DVData)
        main->Header = std::make_unique<TDVHeaderFooterDVData>(dv.get(), main, DVData);
}

void TDVPrint::SetFooter(TCustomDVFormattedData* DVData)
{
    TPrintableDVData* main = PrintableData();
    main->Footer.reset();
    if (DVData)
        main->Footer = std::make_unique<TDVHeaderFooterDVData>(dv.get(), main, DVData);
}

QRect TDVPrint::GetHeaderRect() const
{
    const TDVHeaderFooterDVData* header = PrintableData()->Header.get();
    // DX and DY are offsets added to the header's own position, and the height is that of its laid
    // out content.
    return header ? QRect(header->Left + header->DX, header->Top + header->DY, header->Width, header->DocumentHeight())
                  : QRect(0, 0, 0, 0);
}

QRect TDVPrint::GetFooterRect() const
{
    const TDVHeaderFooterDVData* footer = PrintableData()->Footer.get();
    return footer ? QRect(footer->Left + footer->DX, footer->Top + footer->DY, footer->Width, footer->DocumentHeight())
                  : QRect(0, 0, 0, 0);
}

void TDVPrint::Clear()
{
    // The base lets go of the shared items first, while the viewer is still connected. After the
    // disconnect, the viewer's later destruction no longer reaches this component, and resetting
    // the flag stops a cleared component from reporting a lost viewer.
    TCustomDVPrint::Clear();
    if (FSource)
        disconnect(FSource, &QObject::destroyed, this, nullptr);
    FSource = nullptr;
    SourceAssigned();
}
