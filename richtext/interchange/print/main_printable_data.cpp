/*
 * Works out where text may go on the printer's page, cuts the document into pages of that size,
 * and draws each page with its header, footer and footnotes. InitPrinterScreenAndDevice has to run
 * first: it fills PrnSad, TmpM and the control's client size, from which FormatPages and the
 * drawing take their measures. While pages are made, footnotes that find no room wait in
 * FCarriedFootnotes, which CalcFootnotesCoords fills and JoinCarriedFootnotes empties onto a later
 * page. When a page is drawn, DoPagePrepaint saves the canvas before the content and DrawPageNotes
 * restores it afterwards, with rgnres telling whether that restore is still due.
 */
#include "richtext/interchange/print/main_printable_data.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/printer.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Whole millimetres in device pixels at ppi. Margins read from a file may be as large as an int
// goes: they are kept to the lengths a page takes, so that their sums stay within an int.
int MMToPixels(int mm, int ppi)
{
    // 127 / 5 is 25.4, the millimetres in an inch, so the sum stays in whole numbers: 20 mm at 600
    // ppi is 20 * 3000 / 127, which gives 472 pixels.
    return DVClampLength(MulDiv(DVClampLength(mm), 5 * ppi, 127));
}

} // namespace

// ---- the main document ----

TCustomMainPtblDVData::TCustomMainPtblDVData(TCustomDocView* DocView) : TCustomMultiPagePtblDVData(DocView)
{
    Pages = std::make_unique<TDVPageCollection>();
}

TCustomMainPtblDVData::~TCustomMainPtblDVData() = default;

TCustomPrintableDV* TCustomMainPtblDVData::Control() const
{
    return PrintableDV();
}

TCustomDVPrint* TCustomMainPtblDVData::DVPrint() const
{
    return Control()->DVPrint;
}

// The width is in device pixels only after InitPrinterScreenAndDevice has set the client size;
// before that it is whatever size the control has.
int TCustomMainPtblDVData::TextAreaWidth() const
{
    return Control()->ClientWidth;
}

int TCustomMainPtblDVData::TextAreaHeight() const
{
    return Control()->ClientHeight;
}

int TCustomMainPtblDVData::FormatPages()
{
    // A new run starts from nothing: the carried footnotes are plain pointers left by the last run
    // and must not reach the new pages.
    Pages->Clear();
    FCarriedFootnotes.clear();
    const int maxHeight = TextAreaHeight() - (TmpTMPix + TmpBMPix);
    // No draw items, or no text area at all (margins past the paper, a header taller than the
    // page): no pages.
    if (DrawItems().Count() == 0 || maxHeight <= 0 || TextAreaWidth() <= 0)
        return 0;
    // Progress is reported once with no page completed, before the first page is cut.
    DoFormatting(0, dvpsProceeding);
    // These live outside the loop because a page may end inside an item, and the next one has to
    // resume there. FormatNextPage must move i forward, as the loop has no step of its own.
    int i = 0, startAt = 0, startY = 0, y = 0;
    bool splitting = false;
    while (i < DrawItems().Count()) {
        // The height is set afresh for each page, since footnotes take their room out of it.
        int height = maxHeight;
        TDVFootnoteRefList* list = nullptr;
        // A list no page took is freed here, also when pagination fails.
        const auto freeList = OnScopeExit([&] { delete list; });
        FormatNextPage(i, startAt, startY, y, splitting, height, list, true);
    }
    return Pages->Count();
}

int TCustomMainPtblDVData::GetInitialStartAt()
{
    return DVPrint()->StartAt;
}

void TCustomMainPtblDVData::SetEndAt(int Value)
{
    DVPrint()->EndAt = Value;
}

void TCustomMainPtblDVData::AdjustEndAt(int PageCount)
{
    // Only the first page starts StartAt lower, so an end on a single page moves down with it:
    // StartAt 300 and EndAt 500 give 800. With more pages the end lies on a page without that
    // offset.
    if (PageCount == 1)
        DVPrint()->EndAt += DVPrint()->StartAt;
}

int TCustomMainPtblDVData::GetPageStartY(int PageNo)
{
    // The result is subtracted from a draw item's Top to get its place on the page, so the margins
    // above the text are taken off here. With a base of 1000, a top distance of 100 and a TmpTMPix
    // of 20 it is 880, and an item at 1000 is drawn at 120.
    int y = TCustomMultiPagePtblDVData::GetPageStartY(PageNo) - TmpM.top() - TmpTMPix;
    if (PageNo == 1)
        y -= DVPrint()->StartAt;
    return y;
}

int TCustomMainPtblDVData::GetPageStartY2(int PageNo)
{
    // Takes off the same distances as GetPageStartY: DrawPage switches from one to the other after
    // a continued part, and the two must agree on where the page's content begins.
    int y = TCustomMultiPagePtblDVData::GetPageStartY2(PageNo) - TmpM.top() - TmpTMPix;
    if (PageNo == 1)
        y -= DVPrint()->StartAt;
    return y;
}

TDVBackground* TCustomMainPtblDVData::GetPrintBackground()
{
    return &Control()->Background();
}

TColor TCustomMainPtblDVData::GetColor() const
{
    // With clNone the page drawing fills no background, so what is already on the canvas shows
    // through.
    return Transparent ? clNone : TCustomMultiPagePtblDVData::GetColor();
}

TDVScreenAndDevice TCustomMainPtblDVData::InitScreenAndDevice(const TCanvas& Canvas)
{
    // Once the geometry is known, drawing uses the resolution the pages were measured with,
    // whatever the canvas reports. Until then the base class derives one from the canvas.
    if (PrnSad.ppixDevice <= 0 || PrnSad.ppiyDevice <= 0)
        return TCustomMultiPagePtblDVData::InitScreenAndDevice(Canvas);
    TDVScreenAndDevice sad = PrnSad;
    sad.LeftMargin = 0;
    sad.RightMargin = 0;
    return sad;
}

void TCustomMainPtblDVData::CheckPageNo(int PageNo)
{
    // Pages count from 1 and the last is Pages->Count(); with no pages formatted, every number is
    // refused.
    if (PageNo <= 0 || PageNo > Pages->Count())
        throw EDocViewError("Invalid page number is specified for printing");
}

void TCustomMainPtblDVData::DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction)
{
    // Zero and negative numbers draw nothing and raise no error, unlike in CheckPageNo.
    if (pgNo > 0)
        TCustomMultiPagePtblDVData::DrawPage(pgNo, Canvas, Preview, Correction);
}

TDVMarkerList* TCustomMainPtblDVData::GetPrevMarkers()
{
    // Made on the first request and kept until Clear, so later callers share one list.
    if (!FPrevMarkers)
        FPrevMarkers = std::make_unique<TDVMarkerList>();
    return FPrevMarkers.get();
}

void TCustomMainPtblDVData::Clear()
{
    FPrevMarkers.reset();
    FCarriedFootnotes.clear();
    TCustomMultiPagePtblDVData::Clear();
}

std::unique_ptr<TDVDrawLineInfo> TCustomMainPtblDVData::CreateFootnoteDrawItem(TDVFootnoteItemInfo&, const TDVScreenAndDevice&)
{
    return std::make_unique<TDVFootnoteDrawItem>();
}

int TCustomMainPtblDVData::PageRoom(int PageNo) const
{
    // With a text area of 6000, viewer margins of 100 each and StartAt 500, page 1 has 5300 and
    // the others 5800. Page number 0 never equals 1 and so gives the full 5800.
    return TextAreaHeight() - (TmpTMPix + TmpBMPix) - (PageNo == 1 ? DVPrint()->StartAt : 0);
}

void TCustomMainPtblDVData::NumberFootnotes(TDVFootnoteRefList& List, int PageNo)
{
    const TDVStyle* style = GetDVStyle();
    // Widths change only when numbering restarts on each page and there is a printer canvas to
    // measure on; the numbers themselves are given out in either case.
    const bool remeasure = style && style->FootnotePageReset && PrinterCanvas;
    TDVScreenAndDevice sad = PrnSad;
    int number = 0;
    for (int k = 0; k < List.Count(); ++k) {
        TDVFootnotePtblDVData* doc = List.Items(k);
        // A footnote carried here from an earlier page keeps the number it got there and uses up
        // none of this page's: after one carried footnote, the page's own two still get 1 and 2.
        if (doc->ReferencePage > 0 && doc->ReferencePage != PageNo)
            continue;
        doc->ReferencePage = PageNo;
        // Set before any width is asked for below, as those widths are to be the ones of this
        // number.
        doc->IndexOnPage = ++number;
        if (!remeasure)
            continue;
        TCanvas& canvas = *PrinterCanvas;
        // The reference's number on this page is mostly narrower than the one measured: its line
        // gives the room back. One wider (of another number form) keeps the room measured and is
        // drawn narrower, so that no line leaves the room it was laid out in.
        if (auto* owner = dynamic_cast<TCustomDVFormattedData*>(doc->FootnoteItemDVData);
            owner && doc->FootnoteDItemNo >= 0 && doc->FootnoteDItemNo < owner->DrawItems().Count()) {
            // The width can only shrink: a reference measured at 40 whose number now takes 20
            // becomes 20, while one that would need 55 stays at 40.
            TDVDrawLineInfo* d = owner->DrawItems()[doc->FootnoteDItemNo];
            owner->ChangeDItemWidth(
                doc->FootnoteDItemNo, std::min(d->Width, doc->Footnote->GetFinalPrintingWidth(canvas, owner, d, sad)));
        }
        // The footnote's own text may hold references showing the number too; its other draw items
        // are passed over.
        for (int n = 0; n < doc->DrawItems().Count(); ++n) {
            TDVDrawLineInfo* d = doc->DrawItems()[n];
            if (auto* reference = dynamic_cast<TDVNoteReferenceItemInfo*>(doc->GetItem(d->ItemNo)))
                doc->ChangeDItemWidth(n, std::min(d->Width, reference->GetFinalPrintingWidth(canvas, doc, d, sad)));
        }
    }
}

void TCustomMainPtblDVData::CalcFootnotesCoords(TDVFootnoteRefList* List, int PageNo)
{
    if (!List)
        return;
    // Those carried to the page come first, then the page's own by their numbers.
    List->Sort();
    // Numbering comes before the page decides what it keeps, so a footnote carried on still has
    // the number and page of its reference.
    NumberFootnotes(*List, PageNo);
    // The page keeps the footnotes that fit below its content, without the space above their
    // first lines where that is what leaves them no room; a footnote taller than any page stays
    // where it comes first, as no page would hold it.
    TDVPageInfo& page = Pages->Items(PageNo - 1);
    // The separator is counted once, however many footnotes share the page.
    const int separator = GetNoteSeparatorHeight();
    const long long room = PageRoom(PageNo), anyPage = PageRoom(0);
    long long used = (long long)page.DocumentHeight + separator;
    int kept = 0;
    for (; kept < List->Count(); ++kept) {
        const int least = List->Items(kept)->LeastHeight();
        // Counting stops at the first footnote that does not fit, so a shorter one behind it
        // cannot overtake it. With room 1000, content 700, separator 20 and least heights 150, 100
        // and 50, the sum runs 720, 870, 970; the third would make 1020 and is carried on.
        if (used + least > room && !(kept == 0 && least + separator > anyPage))
            break;
        used += least;
    }
    // The sum is made again with the full heights, as the first pass counted the least ones.
    used = (long long)page.DocumentHeight + separator;
    for (int k = 0; k < kept; ++k)
        used += List->Items(k)->PrintedHeight();
    for (int k = 0; k < kept && used > room; ++k) {
        TDVFootnotePtblDVData* doc = List->Items(k);
        // The argument is the height that would make everything fit: 150 tall with 30 too much
        // asks for 120. Footnotes give up their space from the first on, and the loop ends as soon
        // as the sum fits.
        used -= doc->DropSpaceAbove(int(std::max<long long>(0, doc->PrintedHeight() - (used - room))));
    }
    if (kept < List->Count()) {
        for (int k = kept; k < List->Count(); ++k)
            FCarriedFootnotes.push_back(List->Items(k));
        // Footnotes still waiting from earlier pages are merged with the new ones by the page of
        // their reference, then by counter, so they print in the order they were referenced.
        std::stable_sort(FCarriedFootnotes.begin(), FCarriedFootnotes.end(),
            [](const TDVFootnotePtblDVData* a, const TDVFootnotePtblDVData* b) {
                return std::pair(a->ReferencePage, a->Footnote->Counter) < std::pair(b->ReferencePage, b->Footnote->Counter);
            });
        // The pointers were copied to the carried list above, before their entries go; deleting
        // from the end leaves the kept indices as they are.
        while (List->Count() > kept)
            List->Delete(List->Count() - 1);
        // With no footnote left the page drops its list, so DrawPageNotes draws no separator. List
        // must not be used after this, hence the return.
        if (kept == 0) {
            page.FootnoteDVDataList.reset();
            return;
        }
    }
    TDVScreenAndDevice sad = PrnSad;
    // Footnotes are stacked upwards from the bottom edge of the text area, last one first. From
    // 6600, heights of 100 and 150 put the second at 6450 and the first at 6350.
    int y = GetPageHeight() - TmpM.bottom();
    for (int k = List->Count() - 1; k >= 0; --k) {
        TDVFootnotePtblDVData* doc = List->Items(k);
        y -= doc->PrintedHeight();
        doc->Top = y;
        // The left edge depends on the page number, since mirrored margins move the text area on
        // even pages.
        doc->Left = GetPrintableAreaLeft(PageNo) + DVXToDevice(Control()->LeftMargin, sad);
    }
}

void TCustomMainPtblDVData::JoinCarriedFootnotes(TDVFootnoteRefList*& List, int& MaxHeight, int Room, bool AtLeastOne)
{
    if (FCarriedFootnotes.empty())
        return;
    const int separator = GetNoteSeparatorHeight();
    long long used = separator;
    size_t joined = 0;
    // They take the least room they can: the page drops the space above their first lines where
    // its content leaves them no more.
    for (; joined < FCarriedFootnotes.size(); ++joined) {
        const int height = FCarriedFootnotes[joined]->LeastHeight();
        // AtLeastOne lets the first footnote in even when it is taller than Room; otherwise such a
        // footnote would go on waiting for as long as pages offer no more.
        if (used + height > Room && !(AtLeastOne && joined == 0))
            break;
        used += height;
        // The first footnote of a page without a list creates it and pays for the separator. In a
        // list passed in, the separator is taken as already off MaxHeight.
        if (!List) {
            List = new TDVFootnoteRefList;
            MaxHeight -= separator;
        }
        List->Add(FCarriedFootnotes[joined]);
        MaxHeight -= height;
    }
    // Those that did not fit stay at the front, in order, for a later page.
    FCarriedFootnotes.erase(FCarriedFootnotes.begin(), FCarriedFootnotes.begin() + std::ptrdiff_t(joined));
}

// ---- the main document of TDVPrint ----

TPrintableDVData::TPrintableDVData(TCustomDocView* DocView) : TCustomMainPtblDVData(DocView) { }

TPrintableDVData::~TPrintableDVData() = default;

int TPrintableDVData::GetPrintableAreaLeft(int PageNo)
{
    // On even pages the two margins change sides, so the text starts at the distance made from the
    // right margin.
    if (static_cast<TPrintableDV*>(Control())->FMirrorMargins && PageNo % 2 == 0)
        return TmpLMMir;
    return TmpM.left();
}

int TPrintableDVData::GetOuterLeftMargin() const
{
    if (static_cast<TPrintableDV*>(Control())->FMirrorMargins)
        return std::min(TmpM.left(), TmpLMMir);
    return TmpM.left();
}

int TPrintableDVData::GetOuterRightMargin() const
{
    // The right distance of an even page is what its left distance and the text leave. On a page
    // 4800 wide with text 4200 wide, 400 on the left and 200 on the right, the even page has 200
    // on the left and 400 on the right; the smaller, 200, is returned.
    if (static_cast<TPrintableDV*>(Control())->FMirrorMargins)
        return std::min(TmpM.right(), FPageWidth - TmpLMMir - TextAreaWidth());
    return TmpM.right();
}

TCanvas* TPrintableDVData::InitPrinterCanvas()
{
    // A printer without a resolution gives nothing to measure with: the result is null and no
    // handler is set.
    TPrinter& printer = Printer();
    if (printer.PixelsPerInchX() <= 0 || printer.PixelsPerInchY() <= 0)
        return nullptr;
    FPrinterCanvas = printer.CreateMeasuringCanvas();
    TCanvas* canvas = &FPrinterCanvas->Canvas();
    // Everything measured while the pages are made is measured on the printer.
    Control()->OnGetFormatCanvas = [canvas](TCanvas*& Canvas) { Canvas = canvas; };
    return canvas;
}

void TPrintableDVData::DonePrinterCanvas(TCanvas*)
{
    // The handler holds the canvas's address, so it goes before the canvas is freed.
    Control()->OnGetFormatCanvas = nullptr;
    FPrinterCanvas.reset();
}

void TPrintableDVData::DoFormatting(int PageCompleted, TDVPrintingStep Step)
{
    auto* print = static_cast<TDVPrint*>(DVPrint());
    if (!print->OnFormatting)
        return;
    print->OnFormatting(Control(), PageCompleted, Step);
    // Pages are being cut from the source's items: a handler that changed them ends the formatting.
    if (Step == dvpsProceeding)
        print->CheckSource();
}

void TPrintableDVData::InitPrinterScreenAndDevice(TCanvas& Canvas)
{
    TPrinter& printer = Printer();
    auto* control = static_cast<TPrintableDV*>(Control());
    auto* print = static_cast<TDVPrint*>(DVPrint());
    PrnSad = TDVScreenAndDevice();
    PrnSad.ppixDevice = Canvas.PixelsPerInchX();
    PrnSad.ppiyDevice = Canvas.PixelsPerInchY();
    PrnSad.ppixScreen = DVGetPixelsPerInch();
    PrnSad.ppiyScreen = DVGetPixelsPerInch();
    // The resolutions in PrnSad must be set by now: 16 screen pixels at 96 ppi become 100 at 600
    // ppi.
    TmpTMPix = DVYToDevice(FTopMarginPix, PrnSad);
    TmpBMPix = DVYToDevice(FBottomMarginPix, PrnSad);
    Canvas.Font.SetPixelsPerInch(PrnSad.ppiyDevice);
    FPageWidth = printer.PageWidth();
    FPageHeight = printer.PageHeight();
    NoRoomReason.clear();
    const int physLeft = printer.PhysicalOffsetX();
    const int physTop = printer.PhysicalOffsetY();
    // Holds four edge distances, not a rectangle, so its width and height mean nothing. The
    // constructor from two points keeps right and bottom as given. Paper 4960 wide with 4800
    // printable from offset 80 leaves 80 on the right.
    PhysM = QRect(QPoint(physLeft, physTop),
        QPoint(printer.PhysicalWidth() - (FPageWidth + physLeft), printer.PhysicalHeight() - (FPageHeight + physTop)));
    const int ppix = PrnSad.ppixDevice, ppiy = PrnSad.ppiyDevice;
    // Margins count from the edge of the paper, the results from the printable area: at 600 ppi
    // with an unprintable edge of 80, 20 mm gives 392 and 2 mm gives -33.
    int left = MMToPixels(control->FLeftMarginMM, ppix) - PhysM.left();
    int top = MMToPixels(control->FTopMarginMM, ppiy) - PhysM.top();
    int right = MMToPixels(control->FRightMarginMM, ppix) - PhysM.right();
    int bottom = MMToPixels(control->FBottomMarginMM, ppiy) - PhysM.bottom();
    // The right margin's length, but less the left unprintable edge, because on even pages it lies
    // on the left.
    TmpLMMir = MMToPixels(control->FRightMarginMM, ppix) - PhysM.left();
    if (print->FixMarginsMode == dvfmmAutoCorrect) {
        // A margin inside the unprintable edge moves the text area into the printable area, which
        // keeps its size.
        if (left < 0) {
            // With left -33 and right 392, right becomes 359 and left 0: the sum, and so the text
            // width, is unchanged.
            right += left;
            left = 0;
        }
        if (top < 0) {
            bottom += top;
            top = 0;
        }
        // Cut off only after the shifts above, which may have made these negative; from here on
        // the text area does shrink.
        right = std::max(0, right);
        bottom = std::max(0, bottom);
        TmpLMMir = std::max(0, TmpLMMir);
    }
    // Kept before the header and footer push the edges inwards, so that the reason given at the
    // end can tell margins that are too large from a header or footer that is.
    const int marginsTop = top, marginsBottom = bottom;
    // The header and footer are laid out for the text area the margins leave.
    PrnSad.PageWidth = std::max(1, FPageWidth - (left + right));
    PrnSad.PageHeight = std::max(1, FPageHeight - (top + bottom));
    if (Header) {
        Header->Left = left;
        Header->Width = FPageWidth - (left + right);
        Header->Top = std::max(0, MMToPixels(HeaderY, ppiy) - PhysM.top());
        Header->Height = 1;
        Header->Format_(false, true, false, 0, &Canvas, false, true, false);
        // A header starting at 156 and 300 tall ends at 456 and pushes a top of 392 down to there;
        // a shorter one leaves the margin as it is.
        top = std::max(top, Header->Top + Header->DocumentHeight());
    }
    if (Footer) {
        Footer->Left = left;
        Footer->Width = FPageWidth - (left + right);
        Footer->Top = 0;
        Footer->Height = 1;
        Footer->Format_(false, true, false, 0, &Canvas, false, true, false);
        // The footer's height is known only after formatting, so it is laid out at 0 and then
        // moved: 156 from the bottom plus a height of 200 puts its top 356 above the lower edge of
        // the printable area.
        const int a = MMToPixels(FooterY, ppiy) - PhysM.bottom() + Footer->DocumentHeight();
        Footer->Top = FPageHeight - a;
        bottom = std::max(bottom, a);
    }
    TmpM = QRect(QPoint(left, top), QPoint(right, bottom));
    // The flag is on while the client size changes and gets its former value back on every way
    // out, so a caller that had set it still finds it set.
    const bool skipping = State.Contains(dvstSkipFormatting);
    State.Include(dvstSkipFormatting);
    const auto restore = OnScopeExit([&] { State.Set(dvstSkipFormatting, skipping); });
    control->ClientWidth = FPageWidth - (left + right);
    control->ClientHeight = FPageHeight - (top + bottom);
    // Replaces the size the header and footer were laid out for with the final text area, which
    // they may have made smaller.
    PrnSad.PageWidth = std::max(1, control->ClientWidth);
    PrnSad.PageHeight = std::max(1, control->ClientHeight - (TmpTMPix + TmpBMPix));
    // Where the text area went, for whoever asked for the pages.
    if (FPageWidth <= 0 || FPageHeight <= 0)
        NoRoomReason = QStringLiteral("The paper has no printable area");
    else if (control->ClientWidth <= 0)
        NoRoomReason = QStringLiteral("The left and right margins leave no room for text on the page");
    else if (FPageHeight - (marginsTop + marginsBottom) <= 0)
        NoRoomReason = QStringLiteral("The top and bottom margins leave no room for text on the page");
    else if (control->ClientHeight <= 0)
        NoRoomReason = QStringLiteral("The header and footer leave no room for text on the page");
    else if (control->ClientHeight - (TmpTMPix + TmpBMPix) <= 0)
        NoRoomReason = QStringLiteral("The document's top and bottom margins leave no room for text on the page");
}

QRect TPrintableDVData::PageRect() const
{
    return QRect(0, 0, TextAreaWidth() + TmpM.left() + TmpM.right(), TextAreaHeight() + TmpM.top() + TmpM.bottom());
}

QRect TPrintableDVData::PrintAreaRect(int PageNo)
{
    return QRect(GetPrintableAreaLeft(PageNo), GetPrintableAreaTop(), TextAreaWidth(), TextAreaHeight());
}

void TPrintableDVData::DrawPage(int pgNo, TCanvas& Canvas, bool Preview, bool Correction)
{
    // Should drawing fail between the save in DoPagePrepaint and the restore in DrawPageNotes, the
    // guard does the restore. Exchanging the flag keeps it from happening twice.
    rgnres = false;
    const auto restoreClip = OnScopeFail([&] {
        if (std::exchange(rgnres, false))
            Canvas.Restore();
    });
    TCustomMainPtblDVData::DrawPage(pgNo, Canvas, Preview, Correction);
}

void TPrintableDVData::DoPagePrepaint(TCanvas& Canvas, int PageNo, bool Preview, bool Correction)
{
    auto* print = static_cast<TDVPrint*>(DVPrint());
    if (print->OnPagePrepaint) {
        print->OnPagePrepaint(print, PageNo, Canvas, Preview, PageRect(), PrintAreaRect(PageNo));
        // The page is drawn from the source's items: a handler that changed them ends the drawing.
        print->CheckSource();
    }
    // Drawn before the clip is set, so the clip to the text area cannot cut them off. Each is a
    // document whose page 1 is used on every page.
    if (Header)
        Header->DrawPage(1, Canvas, Preview, Correction);
    if (Footer)
        Footer->DrawPage(1, Canvas, Preview, Correction);
    // Saved even when no clip follows, as DrawPageNotes restores whenever rgnres is set.
    Canvas.Save();
    rgnres = true;
    if (print->ClipMargins)
        Canvas.IntersectClipRect(PrintAreaRect(PageNo));
}

void TPrintableDVData::DrawPageNotes(TCanvas& Canvas, int PageNo, bool Preview)
{
    // The clip ends here, so footnotes and the postpaint handler may draw outside the text area.
    if (std::exchange(rgnres, false))
        Canvas.Restore();
    auto* print = static_cast<TDVPrint*>(DVPrint());
    const auto postpaint = [&] {
        if (print->OnPagePostpaint)
            print->OnPagePostpaint(print, PageNo, Canvas, Preview, PageRect(), PrintAreaRect(PageNo));
    };
    {
        // The handler runs after the footnotes, also when they fail (its own failure then is reported).
        const auto onFailure = OnScopeFail([&] { Guarded("Page postpaint", postpaint); });
        // Also called for a page that does not exist; there is no list then, but the handler still
        // runs.
        TDVFootnoteRefList* list = PageExists(PageNo) ? Pages->Items(PageNo - 1).FootnoteDVDataList.get() : nullptr;
        if (list && list->Count() > 0) {
            for (int k = 0; k < list->Count(); ++k)
                list->Items(k)->DrawPage(1, Canvas, Preview, print->PreviewCorrection());
            // The first footnote is the topmost, as CalcFootnotesCoords stacks them, so the
            // separator goes above it.
            DVDrawNoteSeparatorAbove(*Control(), PageNo, list->Items(0)->Top, Canvas, false);
        }
    }
    // Called outside the guarded block, so a handler that fails here is not run a second time.
    postpaint();
    if (print->OnPagePostpaint)
        print->CheckSource();
}
