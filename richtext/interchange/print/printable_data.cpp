/*
 * Keeps documents laid out for printing, which borrow their items from a source document, and
 * answers questions about the pages they are cut into. Pages holds one record per page with its
 * starting draw item, part and document Y; drawing ranges, first-item queries and the limits for
 * saving a page are derived from a record and the one after it. A document placed in a rectangle
 * takes canvas, resolution and colour mode from the main document, passes notifications to its
 * parent, and shifts page starts by its own position.
 */
#include "richtext/interchange/print/printable_data.h"

#include "platform/event_guard.h"
#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_doc_view.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/storage/layout_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/format/font_info_cache.h"

#include <QIODevice>

#include <algorithm>
#include <climits>
#include <iterator>

// ---- footnote lists of a page ----

int TDVFootnoteRefList::GetFootnoteIndex(const TDVFootnoteItemInfo* Footnote) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[size_t(i)]->Footnote == Footnote)
            return i;
    return -1;
}

// Removes one entry at most and does nothing when there is none. The list does not own the
// footnote documents, so the removed one lives on.
void TDVFootnoteRefList::DeleteByFootnote(const TDVFootnoteItemInfo* Footnote)
{
    const int i = GetFootnoteIndex(Footnote);
    if (i >= 0)
        Delete(i);
}

// A ReferencePage of 0 or less counts as INT_MAX and so sorts last. Notes given as (page, number)
// (2, 1), (0, 2), (1, 3) come out as (1, 3), (2, 1), (0, 2); equal pairs keep their order.
void TDVFootnoteRefList::Sort()
{
    const auto page = [](const TDVFootnotePtblDVData* Note) {
        return Note->ReferencePage > 0 ? Note->ReferencePage : INT_MAX;
    };
    std::stable_sort(FItems.begin(), FItems.end(), [&](const TDVFootnotePtblDVData* a, const TDVFootnotePtblDVData* b) {
        return std::pair(page(a), a->Footnote->Counter) < std::pair(page(b), b->Footnote->Counter);
    });
}

// ---- pages ----

void TDVPageInfo::Assign(const TDVPageInfo& Source)
{
    StartY = Source.StartY;
    StartDrawItemNo = Source.StartDrawItemNo;
    StartPart = Source.StartPart;
    StartY2 = Source.StartY2;
    DocumentHeight = Source.DocumentHeight;
    // The old list goes first, so a source without footnotes leaves none here. The copy is a
    // separate list of the same footnote documents, and changing one list does not change the
    // other.
    FootnoteDVDataList.reset();
    if (Source.FootnoteDVDataList)
        FootnoteDVDataList = std::make_unique<TDVFootnoteRefList>(*Source.FootnoteDVDataList);
}

// Records are held by pointer, so the returned reference stays valid while further pages are
// added.
TDVPageInfo& TDVPageCollection::Add()
{
    FItems.push_back(std::make_unique<TDVPageInfo>());
    return *FItems.back();
}

std::vector<std::unique_ptr<TDVPageInfo>> TDVPageCollection::TakeFrom(int ACount)
{
    // ACount is clamped: of 5 pages, 3 takes out the last two, 9 takes none and -1 takes all.
    const auto first = FItems.begin() + std::max(0, std::min(ACount, Count()));
    std::vector<std::unique_ptr<TDVPageInfo>> taken(std::make_move_iterator(first), std::make_move_iterator(FItems.end()));
    // The moved-from entries are null now and must go, or Items would dereference them.
    FItems.erase(first, FItems.end());
    return taken;
}

// A page's number is its position, so appended pages are renumbered by the count already here.
void TDVPageCollection::Append(std::vector<std::unique_ptr<TDVPageInfo>> Pages)
{
    for (auto& page : Pages)
        FItems.push_back(std::move(page));
}

// ---- printable documents ----

TCustomPrintableDVData::TCustomPrintableDVData(TCustomDocView* DocView) : TDocViewDVData(DocView) { }

TCustomPrintableDVData::~TCustomPrintableDVData()
{
    // The shared items are the source's: the destruction of the bases must not touch them.
    ReleaseSharedItems();
}

void TCustomPrintableDVData::GetOrigin(int& ALeft, int& ATop) const
{
    ALeft = 0;
    ATop = 0;
}

// The cast is unchecked: the control passed to the constructor must be a TCustomPrintableDV.
TCustomPrintableDV* TCustomPrintableDVData::PrintableDV() const
{
    return static_cast<TCustomPrintableDV*>(DocView());
}

// An uncut document shows all its draw items on whatever page is asked for. An empty one gives
// EndNo -1, below StartNo, which callers take as nothing to show.
void TCustomPrintableDVData::GetDrawItemsRange(int PageNo, int& StartNo, int& Part, int& EndNo)
{
    StartNo = 0;
    Part = -1;
    EndNo = DrawItems().Count() - 1;
}

// TRectPtblDVData has a field of the same name that hides this function in that class and those
// derived from it.
int TCustomPrintableDVData::DY(int Value, const TDVScreenAndDevice& sad)
{
    return DVYToDevice(Value, sad);
}

// Walks back from k to the item that starts the line, so k should be the line's last item; later
// ones are not looked at. The lowest bottom counts: items at 100 with height 20 and at 95 with
// height 30 give 125, and a space after of 8 makes it 133.
int TCustomPrintableDVData::LineBottom(int k, const TDVScreenAndDevice& sad)
{
    if (k < 0)
        return 0;
    const TDVDrawLines& items = DrawItems();
    int bottom = INT_MIN;
    for (int j = k; j >= 0; --j) {
        DVCountPaginationStep();
        const TDVDrawLineInfo* d = items[j];
        bottom = std::max(bottom, d->Top + d->Height + d->GetExtraSpaceBelow());
        if (d->FromNewLine)
            break;
    }
    return bottom + GetDVStyle()->ParaStyles()[GetItem(items[k]->ItemNo)->ParaNo].LaidSpaceAfter(sad);
}

// The mirror of LineBottom: walks forward, so a should be the line's first item, and it must be a
// valid index.
int TCustomPrintableDVData::LineTop(int a, const TDVScreenAndDevice& sad)
{
    const TDVDrawLines& items = DrawItems();
    int top = INT_MAX;
    for (int j = a; j < items.Count(); ++j) {
        DVCountPaginationStep();
        const TDVDrawLineInfo* d = items[j];
        // Item a normally starts a line itself, so the test applies only to the items after it.
        if (j > a && d->FromNewLine)
            break;
        top = std::min(top, d->Top - d->GetExtraSpaceAbove());
    }
    return top - GetDVStyle()->ParaStyles()[GetItem(items[a]->ItemNo)->ParaNo].LaidSpaceBefore(sad);
}

// With n past the last draw item the loop does not run, and Top stays INT_MAX and Bottom INT_MIN.
void TCustomPrintableDVData::LineBox(int n, int& Top, int& Bottom) const
{
    const TDVDrawLines& items = DrawItems();
    Top = INT_MAX;
    Bottom = INT_MIN;
    for (int c = n; c < items.Count() && (c == n || !items[c]->FromNewLine); ++c, DVCountPaginationStep()) {
        Top = std::min(Top, items[c]->Top);
        Bottom = std::max(Bottom, items[c]->Top + items[c]->Height);
    }
}

// ---- documents cut into pages ----

TCustomMultiPagePtblDVData::TCustomMultiPagePtblDVData(TCustomDocView* DocView) : TCustomPrintableDVData(DocView) { }

// Page numbers start at 1. An uncut document or a page outside the range gives 0, so draw items
// keep their document Y.
int TCustomMultiPagePtblDVData::GetPageStartY(int PageNo)
{
    if (!Pages || PageNo < 1 || PageNo > Pages->Count())
        return 0;
    return Pages->Items(PageNo - 1).StartY;
}

int TCustomMultiPagePtblDVData::GetPageStartY2(int PageNo)
{
    if (!Pages || PageNo < 1 || PageNo > Pages->Count())
        return 0;
    return Pages->Items(PageNo - 1).StartY2;
}

bool TCustomMultiPagePtblDVData::PageExists(int PageNo)
{
    // A document that was not cut counts as a single page.
    if (!Pages)
        return PageNo == 1;
    return PageNo >= 1 && PageNo <= Pages->Count();
}

void TCustomMultiPagePtblDVData::GetDrawItemsRange(int PageNo, int& StartNo, int& Part, int& EndNo)
{
    if (!Pages || Pages->Count() == 0 || PageNo < 1 || PageNo > Pages->Count()) {
        TCustomPrintableDVData::GetDrawItemsRange(PageNo, StartNo, Part, EndNo);
        return;
    }
    const TDVPageInfo& page = Pages->Items(PageNo - 1);
    StartNo = page.StartDrawItemNo;
    // StartPart counts from 1 with 0 for none, while Part counts from 0 with -1 for none.
    Part = page.StartPart - 1;
    if (PageNo == Pages->Count()) {
        EndNo = DrawItems().Count() - 1;
        return;
    }
    // Page p is item p - 1, so index PageNo is the page after this one.
    const TDVPageInfo& next = Pages->Items(PageNo);
    EndNo = next.StartDrawItemNo - 1;
    // The next page's first item belongs to this page too when an earlier part of it was placed
    // here. If the next page starts at item 7 with part 1, this page ends at 6; with part 2, part
    // 1 is here and it ends at 7.
    if (next.StartPart >= 2)
        ++EndNo;
}

TDVFootnotePtblDVData* TCustomMultiPagePtblDVData::GetFootnoteDVData(const TDVFootnoteItemInfo* Footnote)
{
    return PrintableDV()->GetFootnoteDVData(Footnote);
}

int TCustomMultiPagePtblDVData::GetNoteHeight(const TDVFootnotePtblDVData& Note)
{
    return NoteRoom(Note.PrintedHeight());
}

int TCustomMultiPagePtblDVData::GetNoteSeparatorHeight()
{
    return NoteRoom(PrintableDV()->NoteSeparatorHeight);
}

// Gives the item position at the top of a page, and in ExtraData the soft page break of the part
// the page starts with. ItemNo -1 means there is no such page or no draw items; ExtraData -1 means
// the page does not start with a part.
void TCustomMultiPagePtblDVData::GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData)
{
    ItemNo = -1;
    OffsetInItem = 0;
    ExtraData = -1;
    if (!Pages || PageNo < 1 || PageNo > Pages->Count() || DrawItems().Count() == 0)
        return;
    const TDVPageInfo& page = Pages->Items(PageNo - 1);
    const int no = std::clamp(page.StartDrawItemNo, 0, DrawItems().Count() - 1);
    TDVDrawLineInfo* d = DrawItems()[no];
    if (page.StartPart >= 1)
        if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d); multi && page.StartPart <= multi->PartsList.Count())
            ExtraData = multi->PartsList[page.StartPart - 1]->GetSoftPageBreakInfo();
    // Items with a StyleNo of 0 or more start at offset 1, others at 0; DrawItem2Item then turns
    // this into an offset in the whole item.
    const int offs = GetItem(d->ItemNo)->StyleNo >= 0 ? 1 : 0;
    DrawItem2Item(no, offs, ItemNo, OffsetInItem);
}

// Only a page that starts with a part of a multi-page item can answer true; a start at a draw item
// boundary is a plain break.
bool TCustomMultiPagePtblDVData::IsComplexSoftPageBreak(int PageNo)
{
    if (!Pages || PageNo < 1 || PageNo > Pages->Count())
        return false;
    const TDVPageInfo& page = Pages->Items(PageNo - 1);
    if (page.StartPart < 1 || page.StartDrawItemNo >= DrawItems().Count())
        return false;
    TDVDrawLineInfo* d = DrawItems()[page.StartDrawItemNo];
    auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d);
    if (!multi || page.StartPart > multi->PartsList.Count())
        return false;
    return multi->PartsList[page.StartPart - 1]->IsComplexSoftPageBreak(d);
}

// Item numbers are used across both documents, so DVData must hold the same items in the same
// order as this one. The count test catches only a number past its end.
void TCustomMultiPagePtblDVData::AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData* DVData)
{
    if (!Pages || !DVData || PageNo < 1 || PageNo > Pages->Count())
        return;
    const TDVPageInfo& page = Pages->Items(PageNo - 1);
    if (page.StartPart < 1 || page.StartDrawItemNo >= DrawItems().Count())
        return;
    TDVDrawLineInfo* d = DrawItems()[page.StartDrawItemNo];
    auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(d);
    if (!multi || page.StartPart > multi->PartsList.Count() || d->ItemNo >= DVData->ItemCount())
        return;
    multi->PartsList[page.StartPart - 1]->AssignSoftPageBreaksToItem(d, DVData->GetItem(d->ItemNo));
}

bool TCustomMultiPagePtblDVData::SavePageAsDVF(
    QIODevice& Stream, int PageNo, TColor Color, TDVBackground* Background, TDVLayoutInfo* Layout)
{
    // The page number travels to DVFGetLimits through this field, since the save call carries only
    // the scope dvfss_Page. It must be set before saving starts.
    StreamSavePage = PageNo;
    const bool saving = State.Contains(dvstSavingPage);
    State.Include(dvstSavingPage);
    // Puts the flag back to its earlier value on every way out, so a save inside another does not
    // clear the outer one's flag.
    const auto restore = OnScopeExit([&] { State.Set(dvstSavingPage, saving); });
    return SaveDVFToStreamEx(Stream, dvfss_Page, Color, Background, Layout);
}

TDVFSaveLimits TCustomMultiPagePtblDVData::DVFGetLimits(TDVFSaveScope SaveScope)
{
    if (SaveScope != dvfss_Page)
        return TCustomPrintableDVData::DVFGetLimits(SaveScope);
    TDVFSaveLimits limits;
    if (!PageExists(StreamSavePage) || DrawItems().Count() == 0)
        return limits;
    int startNo = 0, part = -1, endNo = 0;
    GetDrawItemsRange(StreamSavePage, startNo, part, endNo);
    // A page without draw items gets the default limits.
    if (endNo < startNo)
        return limits;
    DrawItem2Item(startNo, GetOffsBeforeDrawItem(startNo), limits.StartItemNo, limits.StartOffs);
    DrawItem2Item(endNo, GetOffsAfterDrawItem(endNo), limits.EndItemNo, limits.EndOffs);
    if (part >= 0)
        if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(DrawItems()[startNo]); multi && part < multi->PartsList.Count())
            limits.StartPart = multi->PartsList[part];
    // The last item is cut by the page's end if the next page starts with its part 2 or later.
    // Since it comes after startNo it begins on this page, so the part shown here is its first.
    // When one item fills the whole page, StartPart alone names the part.
    if (endNo > startNo && Pages && StreamSavePage < Pages->Count()
        && Pages->Items(StreamSavePage).StartPart >= 2)
        if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(DrawItems()[endNo]); multi && multi->PartsList.Count() > 0)
            limits.EndPart = multi->PartsList[0];
    return limits;
}

// ---- documents in a rectangle of a page ----

TRectPtblDVData::TRectPtblDVData(
    TCustomDocView* DocView, TCustomPrintableDVData* ParentPrintData, TCustomDVData* SourceDataForPrinting)
    : TCustomMultiPagePtblDVData(DocView)
    , FSourceDataForPrinting(SourceDataForPrinting)
    , FParentPrintData(ParentPrintData)
{
    // The items stay the source's, and the base destructor lets go of them. Source and parent are
    // kept as plain pointers and must outlive this document.
    ShareItemsFrom(SourceDataForPrinting);
}

TCustomMainPtblDVData* TRectPtblDVData::MainData() const
{
    return PrintableDV()->MainData();
}

TDVFlags TRectPtblDVData::GetFlags() const
{
    // The parent's settings apply, but a document inside another is not the root.
    return FParentPrintData->GetFlags() - dvflRoot;
}

int TRectPtblDVData::GetPageStartY(int PageNo)
{
    // Callers subtract the page start from a draw item's Top, so subtracting the position here
    // moves the item down by it. With Top 300 and DY 10 an uncut document gives -310, and an item
    // at 20 lands at 330. With a StartY of 500 it gives 190, and an item at 520 lands at 330 too.
    return (Pages ? TCustomMultiPagePtblDVData::GetPageStartY(PageNo) : 0) - (Top + DY);
}

int TRectPtblDVData::GetPageStartY2(int PageNo)
{
    return (Pages ? TCustomMultiPagePtblDVData::GetPageStartY2(PageNo) : 0) - (Top + DY);
}

TCanvas* TRectPtblDVData::GetCanvas() { return MainData()->GetCanvas(); }

TCanvas* TRectPtblDVData::GetFormatCanvasEx(TCanvas* DefCanvas) { return MainData()->GetFormatCanvasEx(DefCanvas); }

TDVScreenAndDevice TRectPtblDVData::InitScreenAndDevice(const TCanvas& Canvas)
{
    return MainData()->InitScreenAndDevice(Canvas);
}

TDVColorMode TRectPtblDVData::ReadColorMode() { return MainData()->ReadColorMode(); }

// Asked up the chain of parents, so a document nested in a header or footer ignores footnotes as
// well, since TDVHeaderFooterDVData answers true.
bool TRectPtblDVData::IgnoreFootnotes() { return FParentPrintData->IgnoreFootnotes(); }

void TRectPtblDVData::NotifyJumpPrinted(TCustomDVData* DVData, int ItemNo, const QRect& Rect)
{
    // DVData is passed on unchanged through each level, so the receiver still knows which document
    // the item belongs to.
    FParentPrintData->NotifyJumpPrinted(DVData, ItemNo, Rect);
}

void TRectPtblDVData::NotifyCheckpointPrinted(TCustomDVData* DVData, int ItemNo, int X, int Y)
{
    FParentPrintData->NotifyCheckpointPrinted(DVData, ItemNo, X, Y);
}

TCustomDVData* TRectPtblDVData::GetRootData() { return FParentPrintData->GetRootData(); }

TCustomDVData* TRectPtblDVData::GetAbsoluteRootData() { return FParentPrintData->GetAbsoluteRootData(); }

void TRectPtblDVData::GetOrigin(int& ALeft, int& ATop) const
{
    ALeft = Left + DX;
    ATop = Top + DY;
}

// ---- headers and footers ----

TDVHeaderFooterDVData::TDVHeaderFooterDVData(
    TCustomDocView* DocView, TCustomPrintableDVData* ParentPrintData, TCustomDVFormattedData* Source)
    : TRectPtblDVData(DocView, ParentPrintData, Source)
    , FSource(Source)
{
    // The side margins are copied once, so later changes in the source are not followed. The top
    // and bottom margins stay 0 until they are set from outside.
    FLeftMargin = Source->GetLeftMargin();
    FRightMargin = Source->GetRightMargin();
}

// Defined here because the header only declares TDVFontInfoCache, and deleting the cache needs the
// complete type.
TDVHeaderFooterDVData::~TDVHeaderFooterDVData() = default;

TDVStyle* TDVHeaderFooterDVData::GetDVStyle() const
{
    return FSource->GetDVStyle();
}

// Calls are counted and must be paired with DestroyFontInfoCache: two creates on one canvas share
// a cache, the count goes 1, 2, 1, 0, and the last destroy frees it.
void TDVHeaderFooterDVData::CreateFontInfoCache(TCanvas* ACanvas, TCanvas* ADrawCanvas)
{
    // The count goes up before the other tests, on either path. A different canvas builds a new
    // cache, because the fonts were measured for the old one.
    if (FFontCacheUsers++ > 0 && FFontCache && FFontCache->FCanvas == ACanvas)
        return;
    FFontCache = std::make_unique<TDVFontInfoCacheFast>(this, GetDVStyle(), ACanvas, ADrawCanvas, false);
    FFontCache->Sad = InitScreenAndDevice(*ACanvas);
}

// The caller's pointer is cleared in any case, even while other users keep the cache alive. With a
// count of 0 nothing else happens.
void TDVHeaderFooterDVData::DestroyFontInfoCache(TDVFontInfoCache*& Cache)
{
    Cache = nullptr;
    if (FFontCacheUsers > 0 && --FFontCacheUsers == 0)
        FFontCache.reset();
}

// Both arguments are ignored. The result is null before the first create and after the last
// destroy, so it should be used only between the two.
TDVFontInfoCache* TDVHeaderFooterDVData::GetFontInfoCache(TCanvas*, TCustomDVFormattedData*)
{
    return FFontCache.get();
}
