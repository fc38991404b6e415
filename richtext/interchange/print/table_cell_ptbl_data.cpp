// The printable document of a table cell over the cutting and page drawing of printable documents.
#include "richtext/interchange/print/table_cell_ptbl_data.h"

#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/table_cell.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <algorithm>
#include <vector>

namespace {

// The cell's items in the cell's rectangle; the table draws the cell's background and borders.
class TDVTableCellPtblDVData : public TRectPtblDVData
{
public:
    TDVTableCellPtblDVData(TCustomDocView* DocView, TCustomPrintableDVData* Parent, TDVTableCellData& Cell)
        : TRectPtblDVData(DocView, Parent, &Cell)
    {
        Transparent = true;
        ParentDrawsBack = true;
    }
    // A cell narrowed to fit its table on the page cuts a word longer than its width rather than
    // let it run under the next cell.
    TDVOptions GetOptions() const override
    {
        TDVOptions options = TRectPtblDVData::GetOptions();
        options.Include(dvoClientTextWidth);
        return options;
    }
};

class TDVTableCellPrint : public TDVTableCellPrintData, public IDVPrintLayout
{
public:
    TDVTableCellPrint(TCustomDocView* DocView, TCustomPrintableDVData* Parent, TDVTableCellData& Cell)
        : FDoc(DocView, Parent, Cell)
    {
    }

    void Format(bool NoCaching) override
    {
        DropAside();
        Place();
        TCanvas* canvas = FDoc.MainData() ? FDoc.MainData()->PrinterCanvas : nullptr;
        FDoc.Format_(false, true, false, 0, canvas ? canvas : FDoc.GetCanvas(), false, NoCaching, false);
    }
    int DocumentHeight() const override { return FDoc.DocumentHeight(); }

    bool FormatNextPage(int& AMaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight) override
    {
        if (Finished())
            return false;
        Place();
        const TFirstPage start{AMaxHeight, FootnotesChangeHeight, FootnoteDVDataList != nullptr, Left, Top, DX, DY,
            Width, Height};
        if (FSaved.empty() && FAside) {
            if (FAside->First.SameStart(start)) {
                // The first page kept aside was made from the same start: it is put back, not made
                // again.
                PutBack();
                AMaxHeight = FFirst.RoomAfter;
                JoinNotes(1, AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
                return true;
            }
            DropAside();
        }
        TState saved = FState;
        saved.PageCount = FDoc.PageCount();
        if (saved.PageCount > 0)
            saved.Open = Snapshot(FDoc.Pages->Items(saved.PageCount - 1));
        FSaved.push_back(saved);
        // The footnotes of the page's other content are gathered by the caller: the cell's own
        // list starts empty and its notes then join the page's list.
        TDVFootnoteRefList* own = nullptr;
        FDoc.FormatNextPage(FState.i, FState.StartAt, FState.StartY, FState.Y, FState.Splitting, AMaxHeight, own,
            FootnotesChangeHeight);
        delete own;
        if (FSaved.size() == 1) {
            FFirst = start;
            FFirst.RoomAfter = AMaxHeight;
        }
        JoinNotes(int(FSaved.size()), AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
        return true;
    }
    bool Finished() const override { return FState.i >= FDoc.DrawItems().Count() && !FState.Splitting; }
    bool HasPages() const override { return !FSaved.empty(); }
    int CurPageNo() const override { return int(FSaved.size()); }
    int EndAt() const override { return FSaved.empty() ? 0 : FDoc.Pages->Items(int(FSaved.size()) - 1).DocumentHeight; }

    void UnformatLastPage(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight) override
    {
        if (FSaved.empty())
            return;
        const int page = int(FSaved.size());
        ReleaseNotes(FDoc.Pages->Items(page - 1).FootnoteDVDataList.get(), FootnoteDVDataList,
            ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        const TState saved = FSaved.back();
        UndoCutItems(saved, FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        FSaved.pop_back();
        FState = saved;
        FDoc.Pages->Truncate(saved.PageCount);
        if (saved.PageCount > 0)
            Restore(FDoc.Pages->Items(saved.PageCount - 1), saved.Open);
        else
            FDoc.Pages.reset();
    }
    void ResetPages(TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes,
        bool FootnotesChangeHeight, bool InHeader) override
    {
        if (FSaved.size() == 1) {
            // A single page (a table measuring the row of the cell) is kept aside whole, with what
            // the tables in it made: made again from the same start, it is put back rather than cut
            // again at every level of tables nested in one another.
            ReleaseNotes(FDoc.Pages->Items(0).FootnoteDVDataList.get(), FootnoteDVDataList,
                ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
            FAside = std::make_unique<TAside>();
            FAside->Pages = std::move(FDoc.Pages);
            FAside->State = FState;
            FAside->Saved = std::move(FSaved);
            FAside->First = FFirst;
            FSaved.clear();
        }
        while (!FSaved.empty())
            UnformatLastPage(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        FState = TState();
        FDoc.Pages.reset();
        // A heading row's content is never paginated: its footnotes joined the page's list whole.
        if (InHeader)
            RemoveAllFootnotes(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
    }
    bool CanPlaceFirstPageHere(
        int& Height, bool FirstOnPage, const TDVScreenAndDevice& Sad, bool PageHasFootnotes, bool FootnotesChangeHeight) override
    {
        return FDoc.CanPlaceFirstPageHere(Height, FirstOnPage, Sad, PageHasFootnotes, FootnotesChangeHeight);
    }
    int PageContentHeight(int Page) const override
    {
        if (Page < 1 || Page > int(FSaved.size()))
            return -1;
        return FDoc.Pages->Items(Page - 1).DocumentHeight;
    }
    int NoteSeparatorHeight() const override { return const_cast<TDVTableCellPtblDVData&>(FDoc).GetNoteSeparatorHeight(); }
    IDVPrintLayout* PrintLayout() override { return this; }
    TCustomDVFormattedData* PrintDocument() override { return &FDoc; }

    void AddAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight) override
    {
        ForEachNote([&](TDVFootnotePtblDVData* Note) {
            if (FootnoteDVDataList && FootnoteDVDataList->GetFootnoteIndex(Note->Footnote) >= 0)
                return;
            if (!FootnoteDVDataList) {
                FootnoteDVDataList = new TDVFootnoteRefList;
                if (FootnotesChangeHeight)
                    Height -= FDoc.GetNoteSeparatorHeight();
            }
            FootnoteDVDataList->Add(Note);
            if (FootnotesChangeHeight)
                Height -= Note->DocumentHeight();
        }, [&](TDVMultiDrawItemInfo& Multi) { Multi.AddAllFootnotes(FootnoteDVDataList, Height, FootnotesChangeHeight); });
    }
    void DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes) override
    {
        ForEachNote([&](TDVFootnotePtblDVData* Note) {
            Height -= Note->DocumentHeight();
            if (!ThisPageHasFootnotes) {
                Height -= FDoc.GetNoteSeparatorHeight();
                ThisPageHasFootnotes = true;
            }
        }, [&](TDVMultiDrawItemInfo& Multi) { Multi.DecHeightByFootnotes(Height, ThisPageHasFootnotes); });
    }
    void RemoveAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight) override
    {
        ForEachNote([&](TDVFootnotePtblDVData* Note) {
            if (!FootnoteDVDataList || FootnoteDVDataList->GetFootnoteIndex(Note->Footnote) < 0)
                return;
            FootnoteDVDataList->DeleteByFootnote(Note->Footnote);
            if (FootnotesChangeHeight)
                Height += Note->DocumentHeight();
            if (FootnoteDVDataList->Count() == 0) {
                delete FootnoteDVDataList;
                FootnoteDVDataList = nullptr;
                if (FootnotesChangeHeight)
                    Height += FDoc.GetNoteSeparatorHeight();
            }
        }, [&](TDVMultiDrawItemInfo& Multi) {
            if (auto* table = dynamic_cast<TDVTablePrintInfo*>(&Multi))
                table->RemoveAllFootnotes(FootnoteDVDataList, Height, FootnotesChangeHeight);
        });
    }

    void DrawPage(TDVTableCellData& Cell, int Page, TCanvas& Canvas, bool Preview, bool Correction) override
    {
        // Drawn whole, the content shows no cut of a page kept aside.
        DropAside();
        if (FDoc.FSourceDataForPrinting != &Cell) {
            FDoc.FSourceDataForPrinting = &Cell;
            FDoc.ShareItemsFrom(&Cell);
        }
        Place();
        FDoc.DrawPage(Page, Canvas, Preview, Correction);
    }
    bool SavePageAsDVF(QIODevice& Stream, int Page) override
    {
        DropAside();
        return FDoc.SavePageAsDVF(Stream, Page, clNone, nullptr, nullptr);
    }

    // The pages for the soft page breaks shown in the cell.
    int PageCount() const override { return int(FSaved.size()); }
    bool IsComplexSoftPageBreak(int PageNo) const override
    {
        return const_cast<TDVTableCellPtblDVData&>(FDoc).IsComplexSoftPageBreak(PageNo);
    }
    void AssignComplexSoftPageBreakToItem(int PageNo, TCustomDVFormattedData& DVData) override
    {
        FDoc.AssignComplexSoftPageBreakToItem(PageNo, &DVData);
    }
    void GetFirstItemOnPageEx(int PageNo, int& ItemNo, int& OffsetInItem, int& ExtraData) const override
    {
        const_cast<TDVTableCellPtblDVData&>(FDoc).GetFirstItemOnPageEx(PageNo, ItemNo, OffsetInItem, ExtraData);
    }

private:
    // The variables of the cell's pagination between pages.
    struct TPageStart
    {
        int StartY = 0, StartDrawItemNo = 0, StartPart = 0, StartY2 = 0, DocumentHeight = 0;
    };
    struct TState
    {
        int i = 0, StartAt = 0, StartY = 0, Y = 0;
        bool Splitting = false;
        // Before a page is made: the number of pages and the open last page.
        int PageCount = 0;
        TPageStart Open;
    };

    // Where a first page was made from: the room, whether footnotes took of it, whether the page's
    // list held footnotes already, the cell's place; and the room left after it.
    struct TFirstPage
    {
        int Room = 0;
        bool FootnotesChangeHeight = false, ListGiven = false;
        int Left = 0, Top = 0, DX = 0, DY = 0, Width = 0, Height = 0;
        int RoomAfter = 0;
        bool SameStart(const TFirstPage& Other) const
        {
            return Room == Other.Room && FootnotesChangeHeight == Other.FootnotesChangeHeight
                && (!FootnotesChangeHeight || ListGiven == Other.ListGiven) && Left == Other.Left && Top == Other.Top
                && DX == Other.DX && DY == Other.DY && Width == Other.Width && Height == Other.Height;
        }
    };
    // A page kept aside: the pages and the cell's pagination as they were; the items cut over the
    // page keep their cut in place, as nothing cuts them again while the page is aside (a question
    // asked of them as never cut leaves it as it was).
    struct TAside
    {
        std::unique_ptr<TDVPageCollection> Pages;
        TState State;
        std::vector<TState> Saved;
        TFirstPage First;
    };

    // The page kept aside is the cell's page again.
    void PutBack()
    {
        std::unique_ptr<TAside> aside = std::move(FAside);
        FDoc.Pages = std::move(aside->Pages);
        FState = aside->State;
        FSaved = std::move(aside->Saved);
        FFirst = aside->First;
    }
    // The page kept aside goes, and the cut of the items on it with it; the cells of tables in it
    // keep their own pages aside, as they may be made again from the same start. Its footnotes left
    // the page's list when it was set aside.
    void DropAside()
    {
        if (!FAside)
            return;
        PutBack();
        TDVFootnoteRefList* none = nullptr;
        int released = 0;
        while (!FSaved.empty())
            UnformatLastPage(none, released, false);
        FState = TState();
        FDoc.Pages.reset();
    }
    // The footnotes of page Page join the page's list; with FootnotesChangeHeight the line above
    // them takes its room when the list held footnotes already.
    void JoinNotes(int Page, int& AMaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight)
    {
        TDVFootnoteRefList* notes = FDoc.Pages->Items(Page - 1).FootnoteDVDataList.get();
        if (!notes || notes->Count() == 0)
            return;
        if (FootnoteDVDataList && FootnotesChangeHeight)
            AMaxHeight += FDoc.GetNoteSeparatorHeight();
        for (int k = 0; k < notes->Count(); ++k) {
            if (!FootnoteDVDataList)
                FootnoteDVDataList = new TDVFootnoteRefList;
            if (FootnoteDVDataList->GetFootnoteIndex(notes->Items(k)->Footnote) < 0)
                FootnoteDVDataList->Add(notes->Items(k));
        }
    }

    static TPageStart Snapshot(const TDVPageInfo& Page)
    {
        return {Page.StartY, Page.StartDrawItemNo, Page.StartPart, Page.StartY2, Page.DocumentHeight};
    }
    static void Restore(TDVPageInfo& Page, const TPageStart& Start)
    {
        Page.StartY = Start.StartY;
        Page.StartDrawItemNo = Start.StartDrawItemNo;
        Page.StartPart = Start.StartPart;
        Page.StartY2 = Start.StartY2;
        Page.DocumentHeight = Start.DocumentHeight;
        Page.FootnoteDVDataList.reset();
    }
    // The place the table gave the cell.
    void Place()
    {
        FDoc.Left = Left;
        FDoc.Top = Top;
        FDoc.DX = DX;
        FDoc.DY = DY;
        FDoc.Width = Width;
        FDoc.Height = Height;
    }
    // The items cut over pages that a page being taken back holds: the one it continued (from
    // Saved) loses its last part, those it began lose all of theirs.
    void UndoCutItems(const TState& Saved, TDVFootnoteRefList*& FootnoteDVDataList, int& Released, bool FootnotesChangeHeight)
    {
        TDVDrawLines& items = FDoc.DrawItems();
        const int last = std::min(FState.Splitting ? FState.i : FState.i - 1, items.Count() - 1);
        for (int n = Saved.i; n <= last; ++n) {
            DVCountPaginationStep();
            auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[n]);
            if (!multi)
                continue;
            if (n == Saved.i && Saved.Splitting)
                multi->UnformatLastPage(FootnoteDVDataList, Released, FootnotesChangeHeight);
            else
                multi->ResetPages(FootnoteDVDataList, Released, FootnotesChangeHeight);
        }
    }
    // The notes of a page leave the page's list; their room comes back.
    void ReleaseNotes(TDVFootnoteRefList* Notes, TDVFootnoteRefList*& FootnoteDVDataList, int& Released, bool FootnotesChangeHeight)
    {
        if (!Notes || !FootnoteDVDataList)
            return;
        for (int k = 0; k < Notes->Count() && FootnoteDVDataList; ++k) {
            if (FootnoteDVDataList->GetFootnoteIndex(Notes->Items(k)->Footnote) < 0)
                continue;
            FootnoteDVDataList->DeleteByFootnote(Notes->Items(k)->Footnote);
            if (FootnotesChangeHeight)
                Released += Notes->Items(k)->DocumentHeight();
            if (FootnoteDVDataList->Count() == 0) {
                delete FootnoteDVDataList;
                FootnoteDVDataList = nullptr;
                if (FootnotesChangeHeight)
                    Released += FDoc.GetNoteSeparatorHeight();
            }
        }
    }
    // Every footnote of the cell's content, and every item inside it that is cut over pages.
    template <typename TNoteFn, typename TMultiFn> void ForEachNote(TNoteFn OnNote, TMultiFn OnMulti)
    {
        if (FDoc.IgnoreFootnotes())
            return;
        TDVDrawLines& items = FDoc.DrawItems();
        for (int n = 0; n < items.Count(); ++n) {
            DVCountPaginationStep();
            if (auto* footnote = dynamic_cast<TDVFootnoteItemInfo*>(FDoc.GetItem(items[n]->ItemNo))) {
                if (TDVFootnotePtblDVData* note = FDoc.GetFootnoteDVData(footnote))
                    OnNote(note);
            } else if (auto* multi = dynamic_cast<TDVMultiDrawItemInfo*>(items[n])) {
                OnMulti(*multi);
            }
        }
    }

    TDVTableCellPtblDVData FDoc;
    TState FState;
    std::vector<TState> FSaved;
    // How the first page was made.
    TFirstPage FFirst;
    // The single page last reset, kept aside to be put back when made again from the same start.
    std::unique_ptr<TAside> FAside;
};

} // namespace

std::unique_ptr<TDVTableCellPrintData> DVMakeTableCellPrintData(
    TDVTableCellData& Cell, TCustomDVData* PrintingDVData, const TDVScreenAndDevice&)
{
    auto* parent = dynamic_cast<TCustomPrintableDVData*>(PrintingDVData);
    if (!parent || !parent->DocView())
        return nullptr;
    return std::make_unique<TDVTableCellPrint>(parent->DocView(), parent, Cell);
}
