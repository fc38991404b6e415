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
// While a cell editor edits the cell, its items are the editor's document's.
class TDVTableCellPtblDVData : public TRectPtblDVData
{
public:
    TDVTableCellPtblDVData(TCustomDocView* DocView, TCustomPrintableDVData* Parent, TDVTableCellData& Cell)
        : TRectPtblDVData(DocView, Parent, Cell.GetDVData())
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
    // In a table printed at ScaleNum / ScaleDen of its size, a length of the page is more of the
    // cell's (rounded up).
    int NoteRoom(int Height) const override
    {
        const long long room = FParentPrintData ? FParentPrintData->NoteRoom(Height) : Height;
        return int((room * ScaleDen + ScaleNum - 1) / ScaleNum);
    }

    int ScaleNum = 1;
    int ScaleDen = 1;
};

class TDVTableCellPrint : public TDVTableCellPrintData, public IDVPrintLayout
{
public:
    TDVTableCellPrint(TCustomDocView* DocView, TCustomPrintableDVData* Parent, TDVTableCellData& Cell)
        : FCell(&Cell)
        , FDoc(DocView, Parent, Cell)
    {
    }

    void Format(bool NoCaching) override
    {
        ShareCurrentItems();
        TakeParaAborts();
        DropAside();
        FMeasured.clear();
        Place();
        TCanvas* canvas = FDoc.MainData() ? FDoc.MainData()->PrinterCanvas : nullptr;
        FDoc.Format_(false, true, false, 0, canvas ? canvas : FDoc.GetCanvas(), false, NoCaching, false);
    }
    int DocumentHeight() const override { return FDoc.DocumentHeight(); }
    void SetPrintedScale(int Num, int Den) override
    {
        FDoc.ScaleNum = Num;
        FDoc.ScaleDen = Den;
    }

    bool FormatNextPage(int& AMaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight) override
    {
        if (Finished())
            return false;
        Place();
        TStart start = StartAt(AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
        if (FAside) {
            if (FAside->Made.Start.SameStart(start)) {
                // The page kept aside was made from the same start: it is put back, not made again.
                PutBack();
                AMaxHeight = FMade.back().Start.RoomAfter;
                JoinNotes(int(FMade.size()), AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
                return true;
            }
            DropAside();
        }
        TMade made;
        made.Before = FState;
        made.Before.PageCount = FDoc.PageCount();
        if (made.Before.PageCount > 0)
            made.Before.Open = Snapshot(FDoc.Pages->Items(made.Before.PageCount - 1));
        // The footnotes of the page's other content are gathered by the caller: the cell's own
        // list starts empty and its notes then join the page's list.
        TDVFootnoteRefList* own = nullptr;
        FDoc.FormatNextPage(FState.i, FState.StartAt, FState.StartY, FState.Y, FState.Splitting, AMaxHeight, own,
            FootnotesChangeHeight);
        delete own;
        made.Start = start;
        made.Start.RoomAfter = AMaxHeight;
        FMade.push_back(made);
        JoinNotes(int(FMade.size()), AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
        return true;
    }
    bool Finished() const override { return FState.i >= FDoc.DrawItems().Count() && !FState.Splitting; }
    bool HasPages() const override { return !FMade.empty(); }
    int CurPageNo() const override { return int(FMade.size()); }
    int NextDrawItem() const override { return FState.i; }
    int EndAt() const override { return FMade.empty() ? 0 : FDoc.Pages->Items(int(FMade.size()) - 1).DocumentHeight; }

    // The page taken back is kept aside with what the items cut over it made (a table measuring
    // the row of the cell, or cutting a piece again, makes it again from the same start): put back
    // rather than cut again at every level of tables nested in one another. Its footnotes leave
    // the page's list now.
    void UnformatLastPage(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight) override
    {
        if (FMade.empty())
            return;
        DropAside();
        const int page = int(FMade.size());
        ReleaseNotes(FDoc.Pages->Items(page - 1).FootnoteDVDataList.get(), FootnoteDVDataList,
            ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        auto aside = std::make_unique<TAside>();
        aside->Made = FMade.back();
        aside->After = FState;
        const TState& before = aside->Made.Before;
        aside->Pages = FDoc.Pages->TakeFrom(before.PageCount);
        if (before.PageCount > 0) {
            TDVPageInfo& open = FDoc.Pages->Items(before.PageCount - 1);
            aside->OpenAfter = Snapshot(open);
            aside->OpenNotes = std::move(open.FootnoteDVDataList);
            Restore(open, before.Open);
        }
        FMade.pop_back();
        FState = before;
        FAside = std::move(aside);
    }
    void ResetPages(TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes,
        bool FootnotesChangeHeight, bool InHeader) override
    {
        while (!FMade.empty())
            UnformatLastPage(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        FState = TState();
        FDoc.Pages.reset();
        // A heading row's content is never paginated: its footnotes joined the page's list whole.
        if (InHeader)
            RemoveAllFootnotes(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
    }
    void MeasureFirstPage(int& AMaxHeight, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight,
        bool& AFinished, int& AEndAt) override
    {
        if (!FMade.empty()) {
            TDVTableCellPrintData::MeasureFirstPage(
                AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight, AFinished, AEndAt);
            return;
        }
        Place();
        TMeasure measure;
        measure.Start = StartAt(AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight);
        // A first page measured before from the same start is answered without being made again:
        // making it would drop the page kept aside, which the next layout may want back (a cell is
        // measured at the room its row has, then laid out at another: the room left by its row's
        // footnotes, or the whole of its content).
        for (const TMeasure& known : FMeasured)
            if (known.Start.SameStart(measure.Start)) {
                AMaxHeight = known.Start.RoomAfter;
                AFinished = known.Finished;
                AEndAt = known.EndAt;
                return;
            }
        TDVTableCellPrintData::MeasureFirstPage(AMaxHeight, FootnoteDVDataList, FootnotesChangeHeight, AFinished, AEndAt);
        measure.Start.RoomAfter = AMaxHeight;
        measure.Finished = AFinished;
        measure.EndAt = AEndAt;
        if (FMeasured.size() >= MeasuresKept)
            FMeasured.erase(FMeasured.begin());
        FMeasured.push_back(measure);
    }
    bool CanPlaceFirstPageHere(
        int& Height, bool FirstOnPage, const TDVScreenAndDevice& Sad, bool PageHasFootnotes, bool FootnotesChangeHeight) override
    {
        return FDoc.CanPlaceFirstPageHere(Height, FirstOnPage, Sad, PageHasFootnotes, FootnotesChangeHeight);
    }
    int PageContentHeight(int Page) const override
    {
        if (Page < 1 || Page > int(FMade.size()))
            return -1;
        return FDoc.Pages->Items(Page - 1).DocumentHeight;
    }
    int NoteSeparatorHeight() const override { return const_cast<TDVTableCellPtblDVData&>(FDoc).GetNoteSeparatorHeight(); }
    int FootnoteHeightAt(int DrawItemNo) override
    {
        if (FDoc.IgnoreFootnotes() || DrawItemNo < 0 || DrawItemNo >= FDoc.DrawItems().Count())
            return 0;
        auto* footnote = dynamic_cast<TDVFootnoteItemInfo*>(FDoc.GetItem(FDoc.DrawItems()[DrawItemNo]->ItemNo));
        TDVFootnotePtblDVData* note = footnote ? FDoc.GetFootnoteDVData(footnote) : nullptr;
        return note ? FDoc.GetNoteHeight(*note) : 0;
    }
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
                Height -= FDoc.GetNoteHeight(*Note);
        }, [&](TDVMultiDrawItemInfo& Multi) { Multi.AddAllFootnotes(FootnoteDVDataList, Height, FootnotesChangeHeight); });
    }
    void DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes) override
    {
        ForEachNote([&](TDVFootnotePtblDVData* Note) {
            Height -= FDoc.GetNoteHeight(*Note);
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
                Height += FDoc.GetNoteHeight(*Note);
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
        FCell = &Cell;
        ShareCurrentItems();
        Place();
        FDoc.DrawPage(Page, Canvas, Preview, Correction);
    }
    bool SavePageAsDVF(QIODevice& Stream, int Page) override
    {
        ShareCurrentItems();
        DropAside();
        return FDoc.SavePageAsDVF(Stream, Page, clNone, nullptr, nullptr);
    }

    // The pages for the soft page breaks shown in the cell.
    int PageCount() const override { return int(FMade.size()); }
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

    // Where a page was made from: the room, whether footnotes took of it, whether the page's list
    // held footnotes already, the cell's place; and the room left after it.
    struct TStart
    {
        int Room = 0;
        bool FootnotesChangeHeight = false, ListGiven = false;
        int Left = 0, Top = 0, DX = 0, DY = 0, Width = 0, Height = 0;
        int RoomAfter = 0;
        bool SameStart(const TStart& Other) const
        {
            return Room == Other.Room && FootnotesChangeHeight == Other.FootnotesChangeHeight
                && (!FootnotesChangeHeight || ListGiven == Other.ListGiven) && Left == Other.Left && Top == Other.Top
                && DX == Other.DX && DY == Other.DY && Width == Other.Width && Height == Other.Height;
        }
    };
    // The start a page is made from now, at room Room.
    TStart StartAt(int Room, const TDVFootnoteRefList* FootnoteDVDataList, bool FootnotesChangeHeight) const
    {
        return {Room, FootnotesChangeHeight, FootnoteDVDataList != nullptr, Left, Top, DX, DY, Width, Height};
    }
    // A page made: the cell's pagination before it, and where it was made from.
    struct TMade
    {
        TState Before;
        TStart Start;
    };
    // A page taken back and kept aside: how it was made, the pagination after it, the page (with
    // any made after it) and what making it changed of the page before. The items cut over the
    // page keep their cut in place, as nothing cuts them again while the page is aside (a question
    // asked of them as never cut leaves it as it was).
    struct TAside
    {
        TMade Made;
        TState After;
        std::vector<std::unique_ptr<TDVPageInfo>> Pages;
        TPageStart OpenAfter;
        std::unique_ptr<TDVFootnoteRefList> OpenNotes;
    };

    // A first page measured: where from (with the room left after it), whether it held the whole
    // content and where it ended.
    struct TMeasure
    {
        TStart Start;
        bool Finished = false;
        int EndAt = 0;
    };
    // How many measures are remembered: a cell is measured from a few starts (with and without the
    // room of footnotes, where its row may begin and on the next page).
    static constexpr size_t MeasuresKept = 4;

    // The page kept aside is the cell's last page again.
    void PutBack()
    {
        std::unique_ptr<TAside> aside = std::move(FAside);
        const int before = aside->Made.Before.PageCount;
        if (!FDoc.Pages)
            FDoc.Pages = std::make_unique<TDVPageCollection>();
        if (before > 0) {
            TDVPageInfo& open = FDoc.Pages->Items(before - 1);
            Restore(open, aside->OpenAfter);
            open.FootnoteDVDataList = std::move(aside->OpenNotes);
        }
        FDoc.Pages->Append(std::move(aside->Pages));
        FMade.push_back(aside->Made);
        FState = aside->After;
    }
    // The page kept aside goes, and the cut of the items on it with it (the cells of tables in it
    // keep their own last pages aside, as they may be made again from the same start). Its
    // footnotes left the page's list when it was set aside.
    void DropAside()
    {
        if (!FAside)
            return;
        PutBack();
        const TState before = FMade.back().Before;
        TDVFootnoteRefList* none = nullptr;
        int released = 0;
        UndoCutItems(before, none, released, false);
        FMade.pop_back();
        FState = before;
        FDoc.Pages->Truncate(before.PageCount);
        if (before.PageCount > 0)
            Restore(FDoc.Pages->Items(before.PageCount - 1), before.Open);
        else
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
                Released += FDoc.GetNoteHeight(*Notes->Items(k));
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

    // The document holding the items of the cell last drawn now: the cell, or the cell editor's
    // document while it edits the cell (opening or closing it moves the items between the two).
    void ShareCurrentItems()
    {
        TCustomDVData* current = FCell->GetDVData();
        // The list itself decides: an editor's document may take the place of one gone before.
        if (FDoc.FSourceDataForPrinting == current && &FDoc.Items() == &current->Items())
            return;
        FDoc.FSourceDataForPrinting = current;
        FDoc.ShareItemsFrom(current);
    }

    // A cell that begins or ends inside a paragraph (a part of a longer text) is laid out so on
    // paper as on screen: its first line continues a paragraph, with the list it continues.
    void TakeParaAborts()
    {
        for (TDVState state : {dvstFirstParaAborted, dvstLastParaAborted})
            FDoc.State.Set(state, FCell->State.Contains(state));
        const bool first = FCell->State.Contains(dvstFirstParaAborted);
        FDoc.FFirstParaListNo = first ? FCell->FFirstParaListNo : -1;
        FDoc.FFirstParaLevel = first ? FCell->FFirstParaLevel : -1;
    }

    TDVTableCellData* FCell;
    TDVTableCellPtblDVData FDoc;
    TState FState;
    // The pages made, in order.
    std::vector<TMade> FMade;
    // The page last taken back, kept aside to be put back when made again from the same start.
    std::unique_ptr<TAside> FAside;
    // The last first pages measured, oldest first.
    std::vector<TMeasure> FMeasured;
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
