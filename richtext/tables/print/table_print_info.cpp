// Cutting a table across printed pages: the printable documents of its cells, whether and where it may be cut, the pieces with their heading rows and cut lines, footnotes in cells, and printing a piece.
#include "richtext/tables/print/table_print_info.h"

#include "platform/event_guard.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/view/format/formatted_data.h"
#include "richtext/view/format/soft_page_breaks.h"

#include <algorithm>
#include <climits>

namespace {

TDVTableCellPrintFactory& Factory()
{
    static TDVTableCellPrintFactory factory;
    return factory;
}

// A room so large that a page made with it holds the whole document.
constexpr int WholeDocument = 0x0FFFFFFF;

// The pieces of a table with what it keeps of their rows; its cells keep their own pages.
class TDVTableSplitState : public TDVSplitState
{
public:
    bool KeepRows = false;
    std::vector<TDVTablePrintInfo::TLeastLines> LineHeights;
};

} // namespace

void DVSetTableCellPrintFactory(TDVTableCellPrintFactory AFactory)
{
    Factory() = std::move(AFactory);
}

const TDVTableCellPrintFactory& DVTableCellPrintFactory()
{
    return Factory();
}

int TDVTablePrintPart::GetSoftPageBreakInfo() const
{
    return FirstRow();
}

bool TDVTablePrintPart::IsComplexSoftPageBreak(TDVDrawLineInfo*) const
{
    if (!FTableTopCutLine)
        return false;
    for (int v : FTableTopCutLine->Values())
        if (v > 1)
            return true;
    return false;
}

void TDVTablePrintPart::AssignSoftPageBreaksToItem(TDVDrawLineInfo*, void* Item)
{
    auto* table = static_cast<TDVTableItemInfo*>(Item);
    if (!table || !FTableTopCutLine || !FFmtRef || !FFmtRef->Rows)
        return;
    const int row = FirstRow();
    const int cols = table->ColCount();
    for (int c = 0; c < FTableTopCutLine->Count() && c < cols; ++c) {
        const int page = FTableTopCutLine->Get(c);
        if (page <= 1)
            continue;
        int mr, mc;
        TDVTableCellData* cell = table->Rows().GetMainCell(row, c, mr, mc);
        const size_t index = size_t(mr) * size_t(cols) + size_t(mc);
        TDVTableCellPrintData* printable = cell && index < FFmtRef->Rows->size() ? (*FFmtRef->Rows)[index].get() : nullptr;
        if (printable && printable->PrintLayout())
            cell->AssignSoftPageBreak(*printable->PrintLayout(), page);
    }
}

void TDVTablePrintPart::UpdateRowStarts(int Index, int RowSpan, int Height)
{
    if (FRowStarts.Count() > 0)
        Height += FRowStarts[Index];
    while (FRowStarts.Count() <= Index + RowSpan) {
        FRowStarts.Add(FRowStarts[FRowStarts.Count() - 1]);
        FRowIndices.Add(FRowIndices.Count() > 0 ? FRowIndices[FRowIndices.Count() - 1] + 1 : 0);
    }
    FRowStarts.Put(Index + RowSpan, std::max(FRowStarts[Index + RowSpan], Height));
}

TDVTablePrintInfo::TDVTablePrintInfo(TDVTableItemInfo& ATable, const TDVScreenAndDevice& ASad)
    : sad(ASad), FTable(&ATable), Fmt(std::make_unique<TDVTableItemFormattingInfo>(true))
{
    FHeadingRowCount = ATable.CanUseHeadingRowCount() ? std::min(ATable.HeadingRowCount(), ATable.RowCount()) : 0;
}

TDVTablePrintInfo::~TDVTablePrintInfo() = default;

int TDVTablePrintInfo::Dev(int Value) const
{
    return DVYToDevice(Value, sad);
}

TDVTableCellPrintData* TDVTablePrintInfo::Printable(int Row, int Col) const
{
    const size_t index = size_t(Row) * size_t(FTable->ColCount()) + size_t(Col);
    return Fmt->Rows && index < Fmt->Rows->size() ? (*Fmt->Rows)[index].get() : nullptr;
}

void TDVTablePrintInfo::StartParts()
{
    // What an earlier cut left (a cell whose page was made again) is forgotten first.
    if (PartsList.Count() > 0) {
        TDVFootnoteRefList* none = nullptr;
        int released = 0;
        ResetPages(none, released, false);
    }
    FLineHeights.assign(size_t(FTable->RowCount()) * size_t(FTable->ColCount()), TLeastLines());
    PartsList.Add(nullptr);
}

TDVTablePrintPart* TDVTablePrintInfo::LastPiece() const
{
    for (int k = PartsList.Count() - 1; k >= 0; --k)
        if (PartsList[k])
            return Part(k);
    return nullptr;
}

void TDVTablePrintInfo::DropPlaces()
{
    while (PartsList.Count() > 0 && !PartsList[PartsList.Count() - 1])
        PartsList.DeleteAsPointer(PartsList.Count() - 1);
}

bool TDVTablePrintInfo::InitSplit(const TDVScreenAndDevice&)
{
    if (!FTable->PrintOptions().Contains(dvtoRowsSplit) && !FTable->HasPageBreakInRows(-1, -1))
        return false;
    if (FHeadingRowCount >= FTable->RowCount())
        return false;
    FKeepRows = false;
    StartParts();
    return true;
}

bool TDVTablePrintInfo::InitSplitTooTall(const TDVScreenAndDevice&)
{
    if (FTable->RowCount() == 0)
        return false;
    // Heading rows that are the whole table are not repeated: they are its body.
    if (FHeadingRowCount >= FTable->RowCount())
        FHeadingRowCount = 0;
    FKeepRows = !FTable->PrintOptions().Contains(dvtoRowsSplit);
    StartParts();
    return true;
}

bool TDVTablePrintInfo::CanSplitFirst(
    int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage, bool PageHasFootnotes, bool FootnotesChangeHeight)
{
    if (PartsList.Count() == 0)
        return false;
    Y = ToLayout(Y);
    const TDVTableItemInfo& t = *FTable;
    const int h = FHeadingRowCount;
    const int k = Dev(t.BorderWidth() + t.Impl().LaidBorderVSpacing());
    int d = Fmt->RowStarts[h] - Dev(t.CellBorderWidth());
    if (FootnotesChangeHeight && h > 0) {
        int heading = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < t.ColCount(); ++c)
                if (TDVTableCellPrintData* printable = Printable(r, c))
                    printable->DecHeightByFootnotes(heading, PageHasFootnotes);
        d -= heading;
    }
    const int e = 2 * Dev(t.CellVPadding() + t.CellBorderWidth());
    int height = Y - k - d - e;
    // The cells of the first body row, each once.
    std::vector<std::pair<TDVTableCellData*, TDVTableCellPrintData*>> cells;
    for (int c = 0; c < t.ColCount();) {
        int mr, mc;
        TDVTableCellData* cell = t.Rows().GetMainCell(h, c, mr, mc);
        if (!cell)
            break;
        cells.emplace_back(cell, Printable(mr, mc));
        c = mc + cell->ColSpan();
    }
    bool lowered = false;
    if (FootnotesChangeHeight) {
        const int before = height;
        bool all = true;
        for (const auto& [cell, printable] : cells)
            if (printable && !printable->CanPlaceFirstPageHere(height, FirstOnPage, Sad, PageHasFootnotes, true))
                all = false;
        lowered = height != before;
        if (lowered)
            PageHasFootnotes = true;
        if (!all)
            return false;
        if (!lowered)
            return true;
    }
    for (const auto& [cell, printable] : cells) {
        if (!FirstOnPage && height < Dev(cell->BestHeight()) + e - 1)
            return false;
        if (printable && !printable->CanPlaceFirstPageHere(height, FirstOnPage, Sad, false, false))
            return false;
    }
    return true;
}

int TDVTablePrintInfo::CellExtent(TDVTablePrintPart& P, int Row, int Col, int Page, int& Released, bool S,
    bool FirstOnPage, int O, int F, TDVFootnoteRefList*& FootnoteDVDataList, bool FootnotesChangeHeight)
{
    if (Page == 0)
        return 0;
    int mr, mc;
    TDVTableCellData* cell = FTable->Rows().GetMainCell(Row, Col, mr, mc);
    if (!cell)
        return 0;
    int e = Dev(cell->BestHeight());
    if (e + O - 1 > Released && P.FRowStarts.Count() == 1 && FirstOnPage)
        e = Released - O + 1;
    if (!(FTable->Options().Contains(dvtoIgnoreContentHeight) && cell->BestHeight() > 0)) {
        TDVTableCellPrintData* printable = Printable(mr, mc);
        int content;
        if (!printable) {
            content = Dev(cell->DocumentHeight());
        } else {
            int room = Released;
            const bool notesTakeRoom = FootnotesChangeHeight && Row > F;
            bool finished = false;
            int end = 0;
            if (Page == 1) {
                printable->MeasureFirstPage(room, FootnoteDVDataList, notesTakeRoom, finished, end);
            } else {
                printable->FormatNextPage(room, FootnoteDVDataList, notesTakeRoom);
                finished = printable->Finished();
                end = printable->EndAt();
            }
            if (room != Released) {
                // Footnotes of the content take their room, and the first one of the page its line.
                // The row keeps the least room any of its cells leaves: a cell that answers its
                // content height (its lines kept although they do not fit) gives none back.
                Released = std::min(Released, room - (S ? printable->NoteSeparatorHeight() : 0));
            }
            if (Page == 1) {
                content = finished ? end : Released + 100;
            } else {
                content = finished ? end : Released;
                if (!finished)
                    P.FRowFinished = false;
            }
        }
        e = std::max(e, content);
    }
    return e + O - 1;
}

int TDVTablePrintInfo::LeastLineOfRow(int Row, bool WithNotes, bool Listed)
{
    const TDVTableItemInfo& t = *FTable;
    if (Row < 0 || Row >= t.RowCount())
        return 0;
    int least = 0;
    for (int c = 0; c < t.ColCount(); ++c) {
        int mr, mc;
        TDVTableCellData* cell = t.Rows().GetMainCell(Row, c, mr, mc);
        TDVTableCellPrintData* printable = cell && mc == c ? Printable(mr, mc) : nullptr;
        TCustomDVFormattedData* doc = printable ? printable->PrintDocument() : nullptr;
        const size_t index = size_t(mr) * size_t(t.ColCount()) + size_t(mc);
        if (!doc || index >= FLineHeights.size())
            continue;
        TLeastLines& lines = FLineHeights[index];
        if (!lines.Worked) {
            // Each line as a page of its own holds it: from its paragraph's space before (the first
            // line from the top of the content) to its paragraph's space after.
            const TDVDrawLines& items = doc->DrawItems();
            const auto spacing = [&](int DrawItemNo, bool Before) {
                const TParaInfo& para = doc->GetDVStyle()->ParaStyles()[doc->GetItem(items[DrawItemNo]->ItemNo)->ParaNo];
                return Before ? para.LaidSpaceBefore(sad) : para.LaidSpaceAfter(sad);
            };
            int start = 0, top = INT_MAX, bottom = INT_MIN, notes = 0;
            const auto close = [&](int Last) {
                const int height = bottom + spacing(Last, false) - (start == 0 ? 0 : top - spacing(start, true));
                lines.Lines.push_back({start, height, notes});
                lines.Tallest = std::max(lines.Tallest, height);
            };
            for (int i = 0; i < items.Count(); ++i) {
                DVCountPaginationStep();
                const TDVDrawLineInfo* d = items[i];
                if (i > 0 && d->FromNewLine) {
                    close(i - 1);
                    start = i;
                    top = INT_MAX;
                    bottom = INT_MIN;
                    notes = 0;
                }
                top = std::min(top, d->Top - d->GetExtraSpaceAbove());
                bottom = std::max(bottom, d->Top + d->Height + d->GetExtraSpaceBelow());
                notes += printable->FootnoteHeightAt(i);
            }
            if (items.Count() > 0)
                close(items.Count() - 1);
            lines.Worked = true;
        }
        if (lines.Lines.empty())
            continue;
        const bool begun = printable->HasPages();
        // The line placed next: the first, or the one holding the draw item the next page begins with.
        const int next = begun ? printable->NextDrawItem() : 0;
        const auto line = std::upper_bound(lines.Lines.begin(), lines.Lines.end(), next,
                              [](int Item, const TLeastLines::TLine& Line) { return Item < Line.Start; })
            - 1;
        int noted = line->Height;
        if (WithNotes && line->Notes > 0)
            noted += line->Notes + (Listed ? 0 : printable->NoteSeparatorHeight());
        least = std::max({least, begun ? lines.Tallest : line->Height, noted});
    }
    return least;
}

void TDVTablePrintInfo::SetPrintedScale(int Num, int Den)
{
    const bool smaller = Num > 0 && Den > 0 && Num < Den;
    FScaleNum = smaller ? Num : 1;
    FScaleDen = smaller ? Den : 1;
    if (Fmt->Rows)
        for (const auto& printable : *Fmt->Rows)
            if (printable)
                printable->SetPrintedScale(FScaleNum, FScaleDen);
}

int TDVTablePrintInfo::ToPage(int Layout) const
{
    if (!PrintedSmaller())
        return Layout;
    const long long p = (long long)Layout * FScaleNum;
    return int(p / FScaleDen + (p % FScaleDen > 0 ? 1 : 0));
}

int TDVTablePrintInfo::ToLayout(int Page) const
{
    if (!PrintedSmaller())
        return Page;
    const long long p = (long long)Page * FScaleDen;
    return int(std::clamp<long long>(p / FScaleNum - (p % FScaleNum < 0 ? 1 : 0), INT_MIN / 2, INT_MAX / 2));
}

int TDVTablePrintInfo::PageChange(int Layout) const
{
    // Rounded down: room taken is taken whole, room given back is not given back beyond what it is.
    if (!PrintedSmaller())
        return Layout;
    const long long p = (long long)Layout * FScaleNum;
    return int(p / FScaleDen - (p % FScaleDen < 0 ? 1 : 0));
}

bool TDVTablePrintInfo::SplitAt(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage,
    TDVFootnoteRefList*& FootnoteDVDataList, int& MaxHeight, bool FootnotesChangeHeight)
{
    // The cut changes the room it is given by what the footnotes of its cells take.
    bool continues = false;
    OnLayoutRoom(MaxHeight, [&](int& Room) {
        continues = Cut(ToLayout(Y), Sad, FirstOnPage, FootnoteDVDataList, Room, FootnotesChangeHeight);
    });
    return continues;
}

bool TDVTablePrintInfo::Cut(int Y, const TDVScreenAndDevice& Sad, bool FirstOnPage,
    TDVFootnoteRefList*& FootnoteDVDataList, int& MaxHeight, bool FootnotesChangeHeight)
{
    const TDVTableItemInfo& t = *FTable;
    const int rowCount = t.RowCount(), cols = t.ColCount();
    // Heading rows that leave no room for the least a body row shows (a line of each of its cells
    // with the cells' frame, and the table's closing border) on a page of their own are not
    // repeated on it: that line would have to be placed below the page. Each piece keeps whether
    // it shows them.
    const int o = 2 * Dev(t.CellVPadding() + t.CellBorderWidth()) + Dev(t.Impl().LaidCellVSpacing());
    const int b = Dev(t.BorderWidth() + t.Impl().LaidBorderVSpacing()) - Dev(t.Impl().LaidCellVSpacing());
    TDVTablePrintPart* prev = LastPiece();
    int h = FHeadingRowCount;
    if (h > 0 && FirstOnPage) {
        const int first = prev ? prev->LastRow() + (prev->FRowFinished ? 1 : 0) : h;
        // The first piece takes the heading rows' footnotes onto its page: their room is not the
        // body's either.
        int notes = 0;
        bool listed = FootnoteDVDataList != nullptr;
        if (!prev && FootnotesChangeHeight) {
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < cols; ++c)
                    if (TDVTableCellPrintData* printable = Printable(r, c))
                        printable->DecHeightByFootnotes(notes, listed);
        }
        // The least line comes with its footnotes, which take the page's room too.
        if (Y + notes - b - (Fmt->RowStarts[h] - Dev(t.CellBorderWidth())) - o
            < std::max(1, LeastLineOfRow(first, FootnotesChangeHeight, listed)))
            h = 0;
    }
    // Heading rows a piece before took as body, and whose rows this piece continues, are not
    // repeated above themselves.
    if (prev && prev->LastRow() + (prev->FRowFinished ? 1 : 0) < h)
        h = 0;
    int start = h;
    if (prev)
        start = prev->LastRow() + (prev->FRowFinished ? 1 : 0);
    if (start >= rowCount) {
        DropPlaces();
        return false;
    }
    const int bodyTop = Fmt->RowStarts[h] - Dev(t.CellBorderWidth());
    if (!prev && h > 0) {
        // The heading rows' footnotes go on the first piece's page: their room (the change comes
        // back negative) is taken from the page and from the piece.
        int room = 0;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < cols; ++c)
                if (TDVTableCellPrintData* printable = Printable(r, c))
                    printable->AddAllFootnotes(FootnoteDVDataList, room, FootnotesChangeHeight);
        if (FootnotesChangeHeight) {
            MaxHeight += room;
            Y += room;
        }
    }
    Y -= b;
    const int y0 = Y;
    auto piece = std::make_unique<TDVTablePrintPart>();
    TDVTablePrintPart& p = *piece;
    p.FFmtRef = Fmt.get();
    p.FHeadingHeight = Fmt->RowStarts[h] - Fmt->RowStarts[0];
    DropPlaces();
    PartsList.Add(std::move(piece));
    PartsList.Add(nullptr);
    const auto resetLists = [&] {
        p.FRowStarts.Clear();
        p.FRowIndices.Clear();
        p.FRowStarts.Add(bodyTop);
        p.FRowIndices.Add(start);
        p.FRowFinished = true;
    };
    resetLists();
    const auto setHeight = [&](int Height) {
        p.LayoutHeight = Height;
        p.Height = ToPage(Height);
    };
    if (prev)
        p.FTableTopCutLine = std::move(prev->FTableBottomCutLine);
    int k = 0, f = -1, row = start;
    // The cell and page placed at a position of the current row (page 0: none).
    const auto cellPage = [&](int r, int c, int& Page) -> TDVTableCellData* {
        if (k > 0 || !p.FTableTopCutLine) {
            Page = 1;
            return t.Cells(r, c);
        }
        Page = p.FTableTopCutLine->Get(c);
        if (Page <= 0)
            return nullptr;
        int mr, mc;
        return t.Rows().GetMainCell(r, c, mr, mc);
    };
    bool endedInLoop = false;
    // The row the piece ended with does not fit into the room.
    bool overflows = false;
    while (row < rowCount) {
        const int avail = Y - p.FRowStarts[k] - o;
        int released = avail;
        for (int c = 0; c < cols; ++c) {
            DVCountPaginationStep();
            int page = 0;
            TDVTableCellData* cell = cellPage(row, c, page);
            if (!cell)
                continue;
            int mr, mc;
            t.Rows().GetMainCell(row, c, mr, mc);
            const bool s = f < row && FootnoteDVDataList == nullptr && released != avail;
            const int extent = CellExtent(p, row, c, page, released, s, FirstOnPage, o, f, FootnoteDVDataList,
                FootnotesChangeHeight);
            p.UpdateRowStarts(k, mr + cell->RowSpan() - row, extent);
            if (f >= row)
                released = avail;
        }
        // A row that no cell of this piece reaches into (covered by a cell merged from a row above
        // whose content ended on an earlier piece) takes no room.
        if (p.FRowStarts.Count() <= k + 1)
            p.UpdateRowStarts(k, 1, 0);
        if (f >= row || released == avail) {
            overflows = p.FRowStarts.Count() > k + 1 && p.FRowStarts[k + 1] >= Y - 1;
            if ((!p.FRowFinished && row == rowCount - 1)
                || (row + 1 < rowCount && t.Rows().Row(row + 1)->PageBreakBefore) || overflows) {
                endedInLoop = true;
                break;
            }
            ++k;
            ++row;
            continue;
        }
        // Footnotes in this row need room: the piece is cut again from its first row, once. The
        // cells the piece continues in its first row take back the page they made for it (the
        // cells of the rows below were only measured).
        k = 0;
        for (int c = 0; c < cols; ++c) {
            int page = 0;
            TDVTableCellData* cell = cellPage(start, c, page);
            int mr, mc;
            if (cell && page > 0 && t.Rows().GetMainCell(start, c, mr, mc))
                if (TDVTableCellPrintData* printable = Printable(mr, mc)) {
                    int given = 0;
                    printable->UnformatLastPage(FootnoteDVDataList, given, false);
                }
        }
        // A row with no room at all gives its notes none either: the piece does not grow.
        released = std::max(released, 0);
        Y -= std::max(0, avail - released);
        f = row;
        resetLists();
        row = start;
    }
    bool result = true;
    // Cells still without pages get their one whole page; the height taken is given back.
    const auto finish = [&](int LastRow) {
        if (FootnotesChangeHeight && f < 0)
            return;
        for (int r = start; r <= LastRow && r < rowCount; ++r)
            for (int c = 0; c < cols; ++c)
                if (TDVTableCellPrintData* printable = t.Cells(r, c) ? Printable(r, c) : nullptr; printable && !printable->HasPages()) {
                    int whole = WholeDocument;
                    printable->FormatNextPage(whole, FootnoteDVDataList, false);
                }
        MaxHeight -= y0 - Y;
    };
    if (!endedInLoop) {
        setHeight(p.FRowStarts[p.FRowStarts.Count() - 1] + b);
        finish(rowCount - 1);
        DropPlaces();
        return false;
    }
    // The piece ends with the current row: cut after it or inside it.
    while (p.FRowStarts.Count() > k + 1) {
        p.FRowStarts.Delete(p.FRowStarts.Count() - 1);
        p.FRowIndices.Delete(p.FRowIndices.Count() - 1);
    }
    if (p.FRowStarts.Count() > 1)
        FirstOnPage = false;
    int released = Y - p.FRowStarts[p.FRowStarts.Count() - 1] - o;
    bool fits = true;
    if (FKeepRows && overflows && p.FRowStarts.Count() > 1) {
        // A row that is not to be split and does not fit moves whole to the next page, where it
        // is the first row and is cut only when it cannot fit there either.
        fits = false;
    } else if (p.FRowStarts.Count() > 1) {
        std::vector<std::pair<TDVTableCellData*, TDVTableCellPrintData*>> starting;
        for (int c = 0; c < cols;) {
            TDVTableCellData* cell = t.Cells(row, c);
            if (!cell) {
                ++c;
                continue;
            }
            starting.emplace_back(cell, Printable(row, c));
            c += cell->ColSpan();
        }
        const auto test = [&](bool All, bool WithFootnotes) {
            bool ok = true;
            for (const auto& [cell, printable] : starting) {
                bool fitsCell = released >= Dev(cell->BestHeight()) + o - 1;
                if (fitsCell && printable)
                    fitsCell = printable->CanPlaceFirstPageHere(
                        released, FirstOnPage, Sad, FootnoteDVDataList != nullptr, WithFootnotes && f < row);
                if (!fitsCell) {
                    ok = false;
                    if (!All)
                        break;
                }
            }
            return ok;
        };
        const int before = released;
        if (FootnotesChangeHeight) {
            fits = test(true, true);
            if (fits && released != before)
                fits = test(false, false);
        } else {
            fits = test(false, false);
        }
    }
    // A cell merged down into this row from a later row of the piece is cut with it. When not
    // even its first block fits from its own row on, the piece ends before that row (which then
    // stands for the row that does not fit).
    for (int c = cols - 1; c >= 0 && fits && p.FRowStarts.Count() > 1;) {
        int mr, mc;
        TDVTableCellData* cell = t.Rows().GetMainCell(row, c, mr, mc);
        c = mc - 1;
        if (!cell || mr <= start || mr >= row)
            continue;
        const int index = mr - start;
        int room = Y - p.FRowStarts[index] - o;
        bool starts = room >= Dev(cell->BestHeight()) + o - 1;
        if (TDVTableCellPrintData* printable = Printable(mr, mc); starts && printable)
            starts = printable->CanPlaceFirstPageHere(room, false, Sad, FootnoteDVDataList != nullptr, false);
        if (!starts) {
            while (p.FRowStarts.Count() > index + 1) {
                p.FRowStarts.Delete(p.FRowStarts.Count() - 1);
                p.FRowIndices.Delete(p.FRowIndices.Count() - 1);
            }
            row = mr;
            fits = false;
        }
    }
    if (!fits)
        --row;
    p.FTableBottomCutLine = std::make_unique<TDVIntegerList>(TDVIntegerList::CreateEx(cols, 0));
    // Where the cells finished in this piece end, and where the pages of the ones cut end: within
    // the room, or below it when a page holds a line (with its notes) that fits nowhere.
    int bottom = 0, cut = Y;
    for (int c = cols - 1; c >= 0;) {
        int mr, mc;
        TDVTableCellData* cell = t.Rows().GetMainCell(row, c, mr, mc);
        c = mc - 1;
        if (!cell)
            continue;
        if (p.FTableTopCutLine && mr <= p.FirstRow() && p.FTableTopCutLine->Get(mc) == 0)
            continue;
        p.FTableBottomCutLine->Put(mc, 1);
        const int s = std::max(0, p.FRowStarts.Count() + mr - row - 1 - (fits ? 0 : 1));
        const int startY = p.FRowStarts[std::min(s, p.FRowStarts.Count() - 1)];
        TDVTableCellPrintData* printable = Printable(mr, mc);
        const bool fixed = t.Options().Contains(dvtoIgnoreContentHeight) && cell->BestHeight() > 0;
        if (!printable) {
            bottom = std::max(bottom, startY + o + std::max(Dev(cell->BestHeight()), fixed ? 0 : Dev(cell->DocumentHeight())) - 1);
            p.FTableBottomCutLine->Put(mc, 0);
            continue;
        }
        // The page is made as it was measured: its footnotes take room unless its row's did already.
        int room = Y - startY - o;
        if (!printable->HasPages() && !fixed)
            printable->FormatNextPage(room, FootnoteDVDataList, FootnotesChangeHeight && mr > f);
        if (!printable->HasPages() || printable->Finished()) {
            bottom = std::max(bottom, startY + o + (fixed ? Dev(cell->BestHeight()) : printable->EndAt()));
            p.FTableBottomCutLine->Put(mc, 0);
        } else {
            p.FTableBottomCutLine->Put(mc, printable->CurPageNo() + 1);
            p.FRowFinished = false;
            cut = std::max(cut, startY + o + printable->EndAt());
        }
    }
    if (!fits) {
        // The next piece begins with the row that did not fit: each cell beginning there starts
        // with its first page, whatever ended above it (a cell finished on an earlier piece too).
        for (int c = 0; c < cols; ++c) {
            int mr, mc;
            if (t.Rows().GetMainCell(row + 1, c, mr, mc) && mr == row + 1)
                p.FTableBottomCutLine->Put(c, mc == c ? 1 : 0);
        }
    }
    finish(row);
    if (fits) {
        p.FRowStarts.Add(p.FRowFinished ? bottom : Y);
        p.FRowIndices.Add(row);
    } else if (p.FRowFinished && p.FRowStarts.Count() > 1) {
        // A cell merged down into the row left for the next piece ended here: the piece holds it,
        // as its rows hold their cells (a row measured ends a pixel above its frame's end).
        p.FRowStarts.Put(p.FRowStarts.Count() - 1, std::max(p.FRowStarts[p.FRowStarts.Count() - 1], bottom - 1));
    }
    setHeight(p.FRowStarts[p.FRowStarts.Count() - 1] + b);
    if (p.FRowFinished) {
        p.FTableBottomCutLine.reset();
        if (row == rowCount - 1) {
            DropPlaces();
            result = false;
        }
    } else {
        const int end = std::max(cut, bottom);
        p.FRowStarts.Put(p.FRowStarts.Count() - 1, end);
        setHeight(end + b);
    }
    if (!fits)
        p.FRowFinished = true;
    return result;
}

void TDVTablePrintInfo::ResetPages(
    TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
{
    OnLayoutRoom(ReleasedHeightAfterFootnotes,
        [&](int& Released) { ResetLaidOut(FootnoteDVDataList, Released, FootnotesChangeHeight); });
}

void TDVTablePrintInfo::ResetLaidOut(
    TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
{
    if (PartsList.Count() == 0) {
        if (FootnoteDVDataList)
            RemoveLaidOut(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        return;
    }
    for (int r = 0; r < FTable->RowCount(); ++r)
        for (int c = 0; c < FTable->ColCount(); ++c, DVCountPaginationStep())
            if (TDVTableCellPrintData* printable = Printable(r, c))
                printable->ResetPages(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight,
                    r < FHeadingRowCount);
    PartsList.Clear();
}

void TDVTablePrintInfo::UnformatLastPage(
    TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
{
    OnLayoutRoom(ReleasedHeightAfterFootnotes,
        [&](int& Released) { UnformatLaidOut(FootnoteDVDataList, Released, FootnotesChangeHeight); });
}

void TDVTablePrintInfo::UnformatLaidOut(
    TDVFootnoteRefList*& FootnoteDVDataList, int& ReleasedHeightAfterFootnotes, bool FootnotesChangeHeight)
{
    if (PartsList.Count() == 0) {
        RemoveLaidOut(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        return;
    }
    int index = PartsList.Count() - 1;
    while (index >= 0 && !PartsList[index])
        --index;
    if (index < 0)
        return;
    TDVTablePrintPart* p = Part(index);
    const int first = p->FirstRow(), last = p->LastRow();
    const int rowCount = FTable->RowCount(), cols = FTable->ColCount();
    // The cells of the first row: one the piece continued loses the page made for it, one it began
    // starts again; one finished earlier was not touched.
    for (int c = 0; c < cols; ++c) {
        int mr, mc;
        if (!FTable->Rows().GetMainCell(first, c, mr, mc) || mc != c)
            continue;
        TDVTableCellPrintData* printable = Printable(mr, mc);
        if (!printable)
            continue;
        if (p->FTableTopCutLine && p->FTableTopCutLine->Get(mc) >= 1)
            printable->UnformatLastPage(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
        else if (!p->FTableTopCutLine && mr == first)
            printable->ResetPages(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight, false);
    }
    // The rows after it, and the one the piece may have measured and left for the next page.
    for (int r = first + 1; r <= std::min(last + 1, rowCount - 1); ++r)
        for (int c = 0; c < cols; ++c)
            if (TDVTableCellPrintData* printable = Printable(r, c))
                printable->ResetPages(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight,
                    r < FHeadingRowCount);
    int before = index - 1;
    while (before >= 0 && !PartsList[before])
        --before;
    if (before >= 0) {
        // The piece before ends where it did when this one was cut.
        if (p->FTableTopCutLine)
            Part(before)->FTableBottomCutLine = std::move(p->FTableTopCutLine);
    } else if (p->FHeadingHeight > 0) {
        // The first piece took the heading rows' footnotes onto its page.
        for (int r = 0; r < FHeadingRowCount; ++r)
            for (int c = 0; c < cols; ++c)
                if (TDVTableCellPrintData* printable = Printable(r, c))
                    printable->RemoveAllFootnotes(FootnoteDVDataList, ReleasedHeightAfterFootnotes, FootnotesChangeHeight);
    }
    while (PartsList.Count() > index)
        PartsList.DeleteAsPointer(PartsList.Count() - 1);
    // The place of the piece to be cut again.
    PartsList.Add(nullptr);
}

std::unique_ptr<TDVSplitState> TDVTablePrintInfo::TakeSplitState()
{
    auto state = std::make_unique<TDVTableSplitState>();
    state->TakeParts(PartsList);
    state->KeepRows = FKeepRows;
    state->LineHeights = std::move(FLineHeights);
    FLineHeights.clear();
    return state;
}

void TDVTablePrintInfo::PutSplitState(std::unique_ptr<TDVSplitState> State)
{
    auto& state = static_cast<TDVTableSplitState&>(*State);
    state.GiveParts(PartsList);
    FKeepRows = state.KeepRows;
    FLineHeights = std::move(state.LineHeights);
}

void TDVTablePrintInfo::AddAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight)
{
    OnLayoutRoom(Height, [&](int& Room) {
        for (int r = 0; r < FTable->RowCount(); ++r)
            for (int c = 0; c < FTable->ColCount(); ++c, DVCountPaginationStep())
                if (TDVTableCellPrintData* printable = Printable(r, c))
                    printable->AddAllFootnotes(FootnoteDVDataList, Room, FootnotesChangeHeight);
    });
}

void TDVTablePrintInfo::DecHeightByFootnotes(int& Height, bool& ThisPageHasFootnotes)
{
    OnLayoutRoom(Height, [&](int& Room) {
        for (int r = 0; r < FTable->RowCount(); ++r)
            for (int c = 0; c < FTable->ColCount(); ++c, DVCountPaginationStep())
                if (TDVTableCellPrintData* printable = Printable(r, c))
                    printable->DecHeightByFootnotes(Room, ThisPageHasFootnotes);
    });
}

void TDVTablePrintInfo::RemoveAllFootnotes(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight)
{
    OnLayoutRoom(Height, [&](int& Room) { RemoveLaidOut(FootnoteDVDataList, Room, FootnotesChangeHeight); });
}

void TDVTablePrintInfo::RemoveLaidOut(TDVFootnoteRefList*& FootnoteDVDataList, int& Height, bool FootnotesChangeHeight)
{
    for (int r = 0; r < FTable->RowCount(); ++r)
        for (int c = 0; c < FTable->ColCount(); ++c, DVCountPaginationStep())
            if (TDVTableCellPrintData* printable = Printable(r, c))
                printable->RemoveAllFootnotes(FootnoteDVDataList, Height, FootnotesChangeHeight);
}

std::unique_ptr<TDVDrawLineInfo> TDVTableItemInfo::CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad)
{
    auto info = std::make_unique<TDVTablePrintInfo>(*this, sad);
    const int rows = RowCount(), cols = ColCount();
    auto& list = *info->Fmt->Rows;
    list.reserve(size_t(rows) * size_t(cols));
    const TDVTableCellPrintFactory& factory = DVTableCellPrintFactory();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            TDVTableCellData* cell = Cells(r, c);
            list.push_back(cell && factory ? factory(*cell, DVData, sad) : nullptr);
        }
    return info;
}

void TDVTableItemInfo::Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction,
    const TDVScreenAndDevice&, TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData)
{
    auto* info = dynamic_cast<TDVTablePrintInfo*>(dli);
    const TDVStyle* style = DVData ? DVData->GetDVStyle() : nullptr;
    if (!info || !style)
        return;
    F->cursad = &info->sad;
    const auto restore = OnScopeExit([&] { F->cursad = nullptr; });
    TDVTablePrintPart* piece = Part >= 0 && Part < info->PartsList.Count() ? info->Part(Part) : nullptr;
    TDVItemDrawStates state{dvidsPrinting};
    if (Preview)
        state.Include(dvidsPreview);
    if (Correction)
        state.Include(dvidsPreviewCorrection);
    const int height = piece ? piece->LayoutHeight : info->Fmt->FHeight;
    const bool heading = piece && piece->FHeadingHeight > 0;
    QPainter* painter = Canvas.Handle();
    if (!info->PrintedSmaller() || !painter) {
        PaintTable(x, x2, y, Canvas, state, *style, *info->Fmt, heading, QRect(x, y, info->Fmt->FWidth, height), ColorMode,
            DVData, piece, 0, 0);
        return;
    }
    // Printed smaller than laid out: the layout is drawn from the table's corner, scaled down.
    Canvas.Save();
    const auto restoreCanvas = OnScopeExit([&] { Canvas.Restore(); });
    const double scale = info->PrintedScale();
    painter->translate(x, y);
    painter->scale(scale, scale);
    PaintTable(0, info->ToLayout(x2 - x), 0, Canvas, state, *style, *info->Fmt, heading,
        QRect(0, 0, info->Fmt->FWidth, height), ColorMode, DVData, piece, 0, 0);
}

void TDVTableItemInfo::DrawBackgroundForPrinting(
    TCanvas& Canvas, const QRect& Rect, const QRect& FullRect, TDVColorMode ColorMode, int ItemBackgroundLayer)
{
    if (ItemBackgroundLayer == 0)
        return;
    const auto fillColor = [&](TColor Color) {
        if (Color == clNone)
            return clNone;
        return F->PrintOptions.Contains(dvtoWhiteBackground) ? clWhite : DVGetBackColorForMode(Color, ColorMode);
    };
    const auto fill = [&](const QRect& Area, TColor Color) {
        if (Color == clNone)
            return;
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = Color;
        Canvas.FillRect(Area);
        Canvas.Brush.Style = TBrushStyle::bsClear;
    };
    const TColor color = fillColor(F->Color);
    if (F->Background && F->Background->Visible() && F->cursad)
        F->Background->Print(Canvas, Rect, FullRect, *F->cursad, color, false, nullptr, nullptr, ItemBackgroundLayer);
    else
        fill(Rect, color);
    if (ItemBackgroundLayer == 1 || !F->PrintCell)
        return;
    TDVTableCellData& cell = *F->PrintCell;
    const TColor cellColor = fillColor(cell.Color());
    if (cell.GetBackground() && cell.GetBackground()->Visible() && F->cursad) {
        const QRect box = F->PrintCellRect.translated(FullRect.topLeft() - Rect.topLeft());
        cell.GetBackground()->Print(Canvas, Rect, box, *F->cursad, cellColor, false, nullptr, nullptr, ItemBackgroundLayer);
    } else {
        fill(Rect, cellColor);
    }
}
