// The printable document of a table cell over the cutting and page drawing of printable documents.
#include "richtext/interchange/print/table_cell_ptbl_data.h"

#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/interchange/print/printable_notes.h"
#include "richtext/model/items/multi_draw_item.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/tables/print/table_print_info.h"
#include "richtext/tables/table_cell.h"
#include "richtext/view/format/soft_page_breaks.h"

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
        const int made = int(FSaved.size());
        if (TDVFootnoteRefList* notes = FDoc.Pages->Items(made - 1).FootnoteDVDataList.get();
            notes && notes->Count() > 0) {
            if (FootnoteDVDataList && FootnotesChangeHeight)
                AMaxHeight += FDoc.GetNoteSeparatorHeight();
            for (int k = 0; k < notes->Count(); ++k) {
                if (!FootnoteDVDataList)
                    FootnoteDVDataList = new TDVFootnoteRefList;
                if (FootnoteDVDataList->GetFootnoteIndex(notes->Items(k)->Footnote) < 0)
                    FootnoteDVDataList->Add(notes->Items(k));
            }
        }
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
        FSaved.pop_back();
        FState = saved;
        FDoc.Pages->Truncate(saved.PageCount);
        if (saved.PageCount > 0)
            Restore(FDoc.Pages->Items(saved.PageCount - 1), saved.Open);
        else
            FDoc.Pages.reset();
    }
    void ResetPages(TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes,
        bool FootnotesChangeHeight, bool) override
    {
        while (!FSaved.empty())
            UnformatLastPage(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        FState = TState();
        FDoc.Pages.reset();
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
        if (FDoc.FSourceDataForPrinting != &Cell) {
            FDoc.FSourceDataForPrinting = &Cell;
            FDoc.ShareItemsFrom(&Cell);
        }
        Place();
        FDoc.DrawPage(Page, Canvas, Preview, Correction);
    }
    bool SavePageAsDVF(QIODevice& Stream, int Page) override
    {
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
