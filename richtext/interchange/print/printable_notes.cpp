/*
 * Turns the footnotes and endnotes of a document into printable documents and places them on the
 * pages. Footnotes are formatted and measured first, then shifted below the text of their page
 * once the pages exist. Endnotes are laid out last, starting where the main text ends, and leave a
 * list of page records that drawing follows later. Both kinds share the separator height and pen
 * width kept in the control, so the footnote preparation has to run before the others even when
 * there are no footnotes.
 */
#include "richtext/interchange/print/printable_notes.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/model/numbering/note_data.h"
#include "richtext/model/numbering/note_search.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>

namespace {

// The document whose sequence list orders the notes: the source viewer's, else the main one.
TCustomDVData* NotesOwner(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main)
{
    // The main document stands in when there is no print component, no source viewer, or the
    // source is the printing control itself.
    TCustomDocView* source = Control.DVPrint ? Control.DVPrint->GetSourceDocView() : nullptr;
    return source && source != &Control ? static_cast<TCustomDVData*>(source->DVData()) : &Main;
}

} // namespace

// ---- footnotes ----

int TDVFootnoteDrawItem::FootnoteIndexOnPage() const
{
    // Before pagination places it, a footnote is measured with the number 4.
    return DocumentDVData ? DocumentDVData->IndexOnPage : 4;
}

TDVFootnotePtblDVData::TDVFootnotePtblDVData(
    TCustomDocView* DocView, TCustomPrintableDVData* ParentPrintData, TDVFootnoteItemInfo* AFootnote)
    : TRectPtblDVData(DocView, ParentPrintData, AFootnote->Document())
    , Footnote(AFootnote)
{
    ParentDrawsBack = true;
    Transparent = true;
    FColor = clNone;
}

TDVFootnoteItemInfo* TDVFootnotePtblDVData::GetPrintedFootnote(int& IndexOnPageOut)
{
    IndexOnPageOut = IndexOnPage;
    return Footnote;
}

QString TDVFootnotePtblDVData::GetNoteText()
{
    return Footnote->Document()->GetNoteText();
}

void TDVFootnotePtblDVData::MeasureContent()
{
    // The range starts as the whole document and only widens. With a document height of 100, a
    // first line at -5 and a last line at 90 that is 18 high, it becomes -5 to 108, a printed
    // height of 113.
    ContentTop = 0;
    ContentBottom = DocumentHeight();
    for (int i = 0; i < DrawItems().Count(); ++i) {
        const TDVDrawLineInfo* d = DrawItems()[i];
        ContentTop = std::min(ContentTop, d->Top);
        ContentBottom = std::max(ContentBottom, d->Top + d->Height);
    }
}

// Computes what would remain if DropSpaceAbove went as far as it can, without changing anything.
// With content from 0 to 100 and the first line's top at 30, the answer is 70. A note without draw
// items has nothing to drop and answers its full height.
int TDVFootnotePtblDVData::LeastHeight() const
{
    if (DrawItems().Count() == 0)
        return PrintedHeight();
    int top = 0, bottom = 0;
    LineBox(0, top, bottom);
    return ContentBottom - std::max(ContentTop, top);
}

int TDVFootnotePtblDVData::DropSpaceAbove(int Height)
{
    if (DrawItems().Count() == 0)
        return 0;
    int top = 0, bottom = 0;
    LineBox(0, top, bottom);
    const int before = ContentTop;
    // The upper limit is the first line's top, raised to ContentTop where that lies lower, because
    // std::clamp needs its limits in order. With content from 0 to 100 and a line top of 30, a
    // Height of 80 drops 20, a Height of 50 drops only 30, and a Height of 120 drops nothing.
    // GetPageStartY adds ContentTop, so the words move up by the dropped amount while Top stays
    // the same.
    ContentTop = std::clamp(ContentBottom - Height, ContentTop, std::max(ContentTop, top));
    return ContentTop - before;
}

void TDVFootnoteList::SortByFootnotes()
{
    // The order is by address of the footnote item, not by place in the document. std::less gives
    // a total order even for unrelated pointers, which the plain operator does not promise.
    std::sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
        return std::less<const TDVFootnoteItemInfo*>()(a->Footnote, b->Footnote);
    });
}

TDVFootnotePtblDVData* TDVFootnoteList::FindByFootnote(const TDVFootnoteItemInfo* Footnote) const
{
    // The comparison has to match the one in SortByFootnotes, or the binary search misses entries.
    // lower_bound answers the first item not less than the key, so the match is still checked
    // below.
    const auto it = std::lower_bound(FItems.begin(), FItems.end(), Footnote, [](const auto& a, const TDVFootnoteItemInfo* f) {
        return std::less<const TDVFootnoteItemInfo*>()(a->Footnote, f);
    });
    return it != FItems.end() && (*it)->Footnote == Footnote ? it->get() : nullptr;
}

void DVPrepareFootnotes(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main)
{
    TCanvas& canvas = *Main.PrinterCanvas;
    // Set before the early return below, since endnotes and the separator line use these values in
    // documents without footnotes too.
    Control.NoteSeparatorHeight = canvas.TextHeight(QStringLiteral("-"));
    Control.FNoteLineWidth = DVYToDevice(1, Main.PrnSad);
    TCustomDVData* owner = NotesOwner(Control, Main);
    TDVFootnoteItemInfo* footnote = DVGetFirstFootnote(owner);
    if (!footnote)
        return;
    Control.FFootnotes = std::make_unique<TDVFootnoteList>();
    for (; footnote; footnote = DVGetNextFootnote(owner, footnote)) {
        auto doc = std::make_unique<TDVFootnotePtblDVData>(&Control, &Main, footnote);
        doc->Left = Main.TmpM.left();
        // The width must be known before formatting, because the lines wrap to it. A page 2480
        // wide with side margins of 236 each leaves 2008.
        doc->Width = Main.GetPageWidth() - (Main.TmpM.left() + Main.TmpM.right());
        doc->Top = 0;
        doc->Height = 1;
        doc->Format_(false, true, false, 0, &canvas, false, true, false);
        // Has to follow the formatting and precede the drop: until then both ends of the content
        // are 0.
        doc->MeasureContent();
        // A note taller than a page's text with the band above it: space above its first line
        // that leaves its words no room on any page ends where the note fits.
        doc->DropSpaceAbove(Main.PrnSad.PageHeight - Control.NoteSeparatorHeight);
        Control.FFootnotes->Add(std::move(doc));
    }
    // The loop adds notes in the order of the sequence list; lookups work only after this sort.
    Control.FFootnotes->SortByFootnotes();
}

void DVMoveFootnotes(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main)
{
    for (int p = 0; p < Main.Pages->Count(); ++p) {
        const TDVPageInfo& page = Main.Pages->Items(p);
        TDVFootnoteRefList* list = page.FootnoteDVDataList.get();
        if (!list || list->Count() == 0)
            continue;
        // The end of the page's text, measured from the top of the page as the Top of each note
        // is.
        const int bottom = Main.TmpM.top() + Main.TmpTMPix + page.DocumentHeight;
        const int firstTop = list->Items(0)->Top;
        if (firstTop >= bottom + Control.NoteSeparatorHeight)
            continue;
        // Notes only ever move down here. With text ending at 1000, a band of 40 and the first
        // note at 900, all notes of the page move by 140; a first note at 1040 or lower stays
        // where it is.
        const int shift = bottom + Control.NoteSeparatorHeight - firstTop;
        for (int k = 0; k < list->Count(); ++k)
            list->Items(k)->Top += shift;
        // Notes pushed past the paper's foot give up the space above their first lines that leaves
        // their words no room on it, and close up below the first.
        const TDVFootnotePtblDVData* last = list->Items(list->Count() - 1);
        int over = last->Top + last->PrintedHeight() - Main.GetPageHeight();
        if (Main.GetPageHeight() <= 0 || over <= 0)
            continue;
        // Earlier notes give up their space first. With 50 too much, a first note that can drop 30
        // leaves 20 for the second, and the loop ends as soon as nothing is left over.
        for (int k = 0; k < list->Count() && over > 0; ++k)
            over -= list->Items(k)->DropSpaceAbove(list->Items(k)->PrintedHeight() - over);
        // Dropping space changes the printed heights but not Top, so the notes are stacked again
        // from the second one on; the first keeps its place below the separator band.
        for (int k = 1; k < list->Count(); ++k)
            list->Items(k)->Top = list->Items(k - 1)->Top + list->Items(k - 1)->PrintedHeight();
    }
}

void DVDrawNoteSeparatorAbove(TCustomPrintableDV& Control, int PageNo, int Y, TCanvas& Canvas, bool FullSize)
{
    // Y is the top of the notes, and the line runs through the middle of the band above it: with a
    // band of 40 and Y at 1000 it is drawn at 980. The control's margins are converted to device
    // units first, while ClientWidth is used as it is.
    TCustomMainPtblDVData* main = Control.MainData();
    const TDVScreenAndDevice& sad = main->PrnSad;
    const int x0 = main->GetPrintableAreaLeft(PageNo) + DVXToDevice(Control.LeftMargin, sad);
    const int h = Control.NoteSeparatorHeight / 2;
    int length = Control.ClientWidth - DVXToDevice(Control.LeftMargin + Control.RightMargin, sad);
    if (!FullSize)
        length /= 3;
    length -= Control.NoteSeparatorHeight;
    Canvas.Save();
    // Restores the caller's pen on every way out, so that the notes drawn next do not inherit the
    // grey one.
    const auto restore = OnScopeExit([&] { Canvas.Restore(); });
    Canvas.Pen.Width = Control.FNoteLineWidth;
    Canvas.Pen.Style = TPenStyle::psInsideFrame;
    Canvas.Pen.Color = TColor(0x808080);
    Canvas.MoveTo(x0 + h, Y - h);
    Canvas.LineTo(x0 + length, Y - h);
}

// ---- endnotes ----

TDVEndnotePtblDVData::TDVEndnotePtblDVData(TCustomDocView* DocView, TCustomMainPtblDVData* Main, TDVEndnoteItemInfo* AEndnote)
    : TCustomMultiPagePtblDVData(DocView)
    , Endnote(AEndnote)
    , FMain(Main)
{
    ParentDrawsBack = true;
    ShareItemsFrom(AEndnote->Document());
}

// From here on the endnote answers with the main document's values, so it is formatted for the
// same device, colours and page area. The root flag is removed because the main document is its
// parent and root. FMain is not owned and must outlive the endnote.
TDVFlags TDVEndnotePtblDVData::GetFlags() const { return FMain->GetFlags() - dvflRoot; }
TCustomDVData* TDVEndnotePtblDVData::GetSourceDVDataForPrinting() { return Endnote->Document(); }
TCustomDVData* TDVEndnotePtblDVData::GetParentData() { return FMain; }
TCustomDVData* TDVEndnotePtblDVData::GetRootData() { return FMain; }
TCustomDVData* TDVEndnotePtblDVData::GetAbsoluteParentData() { return FMain; }
TCustomDVData* TDVEndnotePtblDVData::GetAbsoluteRootData() { return FMain; }
TCanvas* TDVEndnotePtblDVData::GetCanvas() { return FMain->GetCanvas(); }
TCanvas* TDVEndnotePtblDVData::GetFormatCanvasEx(TCanvas* DefCanvas) { return FMain->GetFormatCanvasEx(DefCanvas); }
TDVScreenAndDevice TDVEndnotePtblDVData::InitScreenAndDevice(const TCanvas& Canvas) { return FMain->InitScreenAndDevice(Canvas); }
TDVColorMode TDVEndnotePtblDVData::ReadColorMode() { return FMain->ReadColorMode(); }
// The ignored argument counts the endnote's own pages. The left edge depends on the page of the
// print job, so the main document's FPageNo is used.
int TDVEndnotePtblDVData::GetPrintableAreaLeft(int) { return FMain->GetPrintableAreaLeft(FMain->FPageNo); }
int TDVEndnotePtblDVData::GetPrintableAreaTop() { return FMain->GetPrintableAreaTop(); }
int TDVEndnotePtblDVData::GetAreaWidth() const { return FMain->GetAreaWidth(); }
int TDVEndnotePtblDVData::GetAreaHeight() const { return FMain->GetAreaHeight(); }
int TDVEndnotePtblDVData::GetWidth() const { return FMain->GetWidth(); }
int TDVEndnotePtblDVData::GetHeight() const { return FMain->GetHeight(); }

QString TDVEndnotePtblDVData::GetNoteText()
{
    return Endnote->Document()->GetNoteText();
}

int TDVEndnotePtblDVData::GetPageStartY(int PageNo)
{
    return TCustomMultiPagePtblDVData::GetPageStartY(PageNo) - FMain->TmpM.top() - FMain->TmpTMPix
        - (PageNo == 1 ? StartAt : NextStartAt);
}

int TDVEndnotePtblDVData::GetPageStartY2(int PageNo)
{
    return TCustomMultiPagePtblDVData::GetPageStartY2(PageNo) - FMain->TmpM.top() - FMain->TmpTMPix
        - (PageNo == 1 ? StartAt : NextStartAt);
}

void TDVEndnotePtblDVData::AdjustEndAt(int PageCount)
{
    // Turns an end counted from the note's own start on its last page into one counted from the
    // top of the text area: 250 used on a single page with StartAt 300 gives 550. The next endnote
    // starts from this value.
    EndAt += PageCount == 1 ? StartAt : NextStartAt;
}

int DVFormatEndnotes(TCustomPrintableDV& Control, TCustomMainPtblDVData& Main)
{
    if (Main.Pages->Count() == 0)
        return 0;
    TCustomDVPrint& print = *Control.DVPrint;
    const TDVPageInfo& last = Main.Pages->Items(Main.Pages->Count() - 1);
    const bool lastHasFootnotes = last.FootnoteDVDataList && last.FootnoteDVDataList->Count() > 0;
    const int separator = Control.NoteSeparatorHeight;
    const int full = Main.GetPageHeight() - (Main.TmpTMPix + Main.TmpBMPix + Main.TmpM.top() + Main.TmpM.bottom());
    // Footnotes on the last page limit the room for endnotes there, so their Top values must be
    // final by now. With a page height of 3000, margins of 100 and both Tmp values at 20, full is
    // 2760; a first footnote at 2500 with a band of 40 leaves 2320.
    int maxHeight = lastHasFootnotes ? last.FootnoteDVDataList->Items(0)->Top - separator - Main.TmpM.top()
            - (Main.TmpTMPix + Main.TmpBMPix)
                                     : full;
    TCustomDVData* owner = NotesOwner(Control, Main);
    TDVEndnoteItemInfo* endnote = print.IgnoreEndnotes() ? nullptr : DVGetFirstEndnote(owner);
    if (!endnote) {
        // Footnotes stand at the foot of this page, so it counts as filled to its end. Otherwise
        // EndAt keeps the end of the main text.
        if (lastHasFootnotes)
            print.EndAt = full;
        return 0;
    }
    TCanvas& canvas = *Main.PrinterCanvas;
    if (TDVStyle* style = Main.GetDVStyle(); style && style->TextStyles().Count() > 0)
        style->ApplyStyle(canvas, 0, dvbdUnspecified, false, nullptr, false);
    // EndAt must hold the end of the main text on its last page at this point; the band for the
    // separator line comes below it.
    int y = separator + print.EndAt;
    Control.FEndnotes = std::make_unique<TDVEndnoteList>();
    TDVEndnoteList& list = *Control.FEndnotes;
    // Holds the record of a page whose first endnote is not settled yet: the note may still turn
    // out not to fit there.
    TDVEndnotePage pending{0, 1};
    bool hasPending = true;
    for (int k = 0; endnote; endnote = DVGetNextEndnote(owner, endnote), ++k) {
        auto doc = std::make_unique<TDVEndnotePtblDVData>(&Control, &Main, endnote);
        doc->Format_(false, true, false, 0, &canvas, false, true, false);
        int height = maxHeight - y;
        if (!doc->CanPlaceFirstPageHere(height, false, Main.PrnSad, false, false)) {
            maxHeight = full;
            y = separator;
            doc->FromNewPage = true;
            // When even the first endnote does not fit below the main text, an empty record keeps
            // index 0 for the last main page, and the note's own page becomes index 1.
            if (hasPending && list.Pages.empty())
                list.Pages.push_back({-1, -1});
            pending = {k, 1};
            hasPending = true;
        }
        // An endnote that starts below another on the same page gets no record;
        // TDVEndnoteList::DrawPage finds it by walking on from the recorded one.
        if (hasPending) {
            list.Pages.push_back(pending);
            hasPending = false;
        }
        doc->StartAt = y;
        doc->NextStartAt = separator;
        doc->EndAt = y;
        int i = 0, startAt = 0, startY = 0, scratch = 0, recorded = 1;
        bool splitting = false;
        while (i < doc->DrawItems().Count()) {
            int height = maxHeight;
            TDVFootnoteRefList* footnotes = nullptr;
            // A list handed back by the call is freed on each pass, as endnotes place no footnotes
            // of their own.
            const auto freeList = OnScopeExit([&] { delete footnotes; });
            doc->FormatNextPage(i, startAt, startY, scratch, splitting, height, footnotes, false);
            if (doc->PageCount() > recorded) {
                recorded = doc->PageCount();
                maxHeight = full;
                list.Pages.push_back({k, recorded});
            }
        }
        y = doc->EndAt;
        list.Items.push_back(std::move(doc));
    }
    print.EndAt = list.Pages.empty() && lastHasFootnotes ? full : y;
    // The first record stands for a main page that is already counted. If note 0 starts there and
    // runs onto a second page, note 1 follows it and note 2 opens a new page, the records are
    // {0,1}, {0,2} and {2,1}, so 2 pages are added.
    return int(list.Pages.size()) - 1;
}

void TDVEndnoteList::DrawPage(TCustomPrintableDV& Control, int RealPageNo, int PageNo, bool Preview, bool Correction,
    TCanvas& Canvas)
{
    if (PageNo < 0 || PageNo >= int(Pages.size()))
        return;
    const TDVEndnotePage rec = Pages[size_t(PageNo)];
    // The empty record, with Index -1, ends here: no endnote stands on the last main page.
    if (rec.Index < 0 || rec.Index >= int(Items.size()))
        return;
    TCustomMainPtblDVData* main = Control.MainData();
    TDVEndnotePtblDVData* e = Items[size_t(rec.Index)].get();
    if (PageNo == 0 || rec.Page > 1 || e->FromNewPage) {
        const int y = main->TmpM.top() + main->TmpTMPix + (rec.Page > 1 ? e->NextStartAt : e->StartAt);
        // The line takes the full width where the page begins with endnotes, and a third of it
        // where they follow the main text.
        DVDrawNoteSeparatorAbove(Control, RealPageNo, y, Canvas, rec.Page > 1 || e->FromNewPage);
    }
    e->DrawPage(rec.Page, Canvas, Preview, Correction);
    // A note that goes on to the next page has filled this one, so no other can follow it.
    if (rec.Page < e->PageCount())
        return;
    // Draws the notes that start further down this page, each at its own StartAt. The walk stops
    // before a note that opens a new page and after one that continues on the next: its later
    // pages have records of their own.
    for (size_t k = size_t(rec.Index) + 1; k < Items.size(); ++k) {
        TDVEndnotePtblDVData* next = Items[k].get();
        if (next->FromNewPage)
            break;
        next->DrawPage(1, Canvas, Preview, Correction);
        if (next->PageCount() > 1)
            break;
    }
}
