// A table cut across printed pages: its multi-page draw item, the piece of it each page shows, and the cutting itself.
#pragma once

#include "richtext/model/items/multi_draw_item.h"
#include "richtext/tables/table_types.h"

#include <memory>
#include <utility>
#include <vector>

class TCustomDVData;
class TDVTableItemInfo;
class TDVTableCellPrintData;

// The piece of a table on one page: its rows, where each starts, and which page of each cut cell's
// content it continues with (device pixels).
class TDVTablePrintPart : public TDVMultiDrawItemPart
{
public:
    // Per column, the page of the content of the cell covering it with which the piece begins (0:
    // finished earlier); none when the piece begins at a row boundary.
    std::unique_ptr<TDVIntegerList> FTableTopCutLine;
    // The same for the next piece; none when this one ends at a row boundary.
    std::unique_ptr<TDVIntegerList> FTableBottomCutLine;
    // The top of each row of the piece in the printed layout, then the piece's bottom edge.
    TDVIntegerList FRowStarts;
    // The table row of each entry of FRowStarts; the second-to-last is the piece's last row.
    TDVIntegerList FRowIndices;
    // Whether the last row ends on this page.
    bool FRowFinished = true;
    // The piece's height in the table's printed layout (its Height is on the page, smaller for a
    // table printed smaller than it is laid out).
    int LayoutHeight = 0;
    int FHeadingHeight = 0;
    const TDVTableItemFormattingInfo* FFmtRef = nullptr;

    int GetSoftPageBreakInfo() const override;
    bool IsComplexSoftPageBreak(TDVDrawLineInfo* DrawItem) const override;
    // Item is the table; every cell that continues inside the first row is told its page.
    void AssignSoftPageBreaksToItem(TDVDrawLineInfo* DrawItem, void* Item) override;
    // Makes room for a cell of RowSpan rows from the entry Index whose extent is Height.
    void UpdateRowStarts(int Index, int RowSpan, int Height);
    // The first and last table row the piece prints.
    int FirstRow() const { return FRowIndices.Count() > 0 ? FRowIndices[0] : 0; }
    int LastRow() const { return FRowIndices.Count() > 1 ? FRowIndices[FRowIndices.Count() - 2] : FirstRow(); }
};

class TDVTablePrintInfo : public TDVMultiDrawItemInfo
{
public:
    TDVTablePrintInfo(TDVTableItemInfo& ATable, const TDVScreenAndDevice& ASad);
    ~TDVTablePrintInfo() override;

    TDVScreenAndDevice sad;
    TDVTableItemInfo* FTable;
    // The heading rows repeated on every piece (0 when the table cannot repeat them); a piece on a
    // page that cannot hold them and a body row shows none (its FHeadingHeight is 0).
    int FHeadingRowCount = 0;
    std::unique_ptr<TDVTableItemFormattingInfo> Fmt;

    // The size stays as the layout set it.
    void SetSize(int AWidth, int AHeight) override { }
    // A table too wide for its place on the page, laid out Den pixels wide, prints Num pixels wide:
    // each of its lengths on the page is its length in the layout times Num / Den. Its cells are
    // cut over pages in the layout's lengths, which the room the page offers and the room the
    // footnotes of its cells take are converted to.
    void SetPrintedScale(int Num, int Den);
    bool PrintedSmaller() const { return FScaleNum < FScaleDen; }
    double PrintedScale() const { return double(FScaleNum) / FScaleDen; }
    // A height of the layout on the page (rounded up), and the layout height that a height on the
    // page holds (rounded down).
    int ToPage(int Layout) const;
    int ToLayout(int Page) const;
    // A change of room in the layout as a change of room on the page.
    int PageChange(int Layout) const;
    bool InitSplit(const TDVScreenAndDevice& Sad) override;
    // A table not to be cut (its rows are not split, or every row is a heading row) that is taller
    // than a page is cut all the same: between rows, and inside a row only when that row alone
    // does not fit on a page.
    bool InitSplitTooTall(const TDVScreenAndDevice& Sad) override;
    bool CanSplitFirst(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, bool PageHasFootnotes,
        bool FootnotesChangeHeight) override;
    bool SplitAt(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, TDVFootnoteRefList*& FootnoteDVDataList,
        int& MaxHeight, bool FootnotesChangeHeight) override;
    void ResetPages(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight) override;
    // The last piece goes: the cells it began are reset, those it continued lose their last page,
    // and the piece before it gets back where it ended.
    void UnformatLastPage(
        TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight) override;
    // The pieces and what is kept of their rows; the cells keep their pages.
    std::unique_ptr<TDVSplitState> TakeSplitState() override;
    void PutSplitState(std::unique_ptr<TDVSplitState> State) override;
    void AddAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight) override;
    void DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes) override;
    void RemoveAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight);

    // The printable document of a grid position, or none.
    TDVTableCellPrintData* Printable(int Row, int Col) const;
    TDVTablePrintPart* Part(int Index) const { return static_cast<TDVTablePrintPart*>(PartsList[Index]); }

    // Of a cell: the height of its tallest line, and of each line (from its first draw item) with
    // the height of the footnotes marked on it (Worked: worked out in this cut).
    struct TLeastLines
    {
        struct TLine
        {
            int Start = 0, Height = 0, Notes = 0;
        };
        bool Worked = false;
        int Tallest = 0;
        std::vector<TLine> Lines;
    };

private:
    // SplitAt in the layout's lengths.
    bool Cut(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, TDVFootnoteRefList*& FootnoteDVDataList,
        int& MaxHeight, bool FootnotesChangeHeight);
    // ResetPages, UnformatLastPage and RemoveAllFootnotes with the room given back in the layout's lengths.
    void ResetLaidOut(TDVFootnoteRefList*& FootnoteDVDataList, int& Released, bool FootnotesChangeHeight);
    void UnformatLaidOut(TDVFootnoteRefList*& FootnoteDVDataList, int& Released, bool FootnotesChangeHeight);
    void RemoveLaidOut(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight);
    // Runs Body on a room kept in the layout's lengths and adds what it changed to Room, which is
    // on the page.
    template <typename TBody> void OnLayoutRoom(int& Room, TBody Body)
    {
        int layout = 0;
        Body(layout);
        Room += PageChange(layout);
    }
    // The extent (from the row start) of a cell's content placed on this page.
    int CellExtent(TDVTablePrintPart& P, int Row, int Col, int Page, int& Released, bool S, bool FirstOnPage,
        int O, int F, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight);
    int Dev(int Value) const;
    // Starts a new cut: no pieces but the place of the first, no cell paginated.
    void StartParts();
    // The last piece made, or none.
    TDVTablePrintPart* LastPiece() const;
    // Drops the places of pieces left at the end of the parts list.
    void DropPlaces();
    // The least height a piece beginning with Row takes for it below the frame: the tallest of its
    // cells' first lines (of a cell already begun: its tallest line), each with its paragraph's
    // spacing as a page of the cell holds it. With WithNotes, the line a cell places next (its
    // first, or the one its next page begins with) counts with the footnotes marked on it (and the
    // line above them, unless the page's list holds notes already: Listed), which go on the same
    // page. Worked out once a cut.
    int LeastLineOfRow(int Row, bool WithNotes, bool Listed);

    // Page lengths per layout lengths (equal: printed as laid out).
    int FScaleNum = 1;
    int FScaleDen = 1;
    // Rows are moved whole to the next page where they fit on one (a table cut only because it is
    // taller than a page while its rows are not to be split).
    bool FKeepRows = false;
    // Of each grid position.
    std::vector<TLeastLines> FLineHeights;
};
