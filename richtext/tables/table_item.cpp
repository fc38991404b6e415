// The table item: construction, the grid, the item's entry into documents, loading, styles, undo moves and extra properties.
#include "richtext/tables/table_item.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/storage/dvf_routines.h"
#include "platform/event_guard.h"
#include "richtext/model/storage/dvf_extra_properties.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/tables/undo/table_editing_link.h"
#include "richtext/view/format/formatted_data.h"

#include <mutex>

namespace {

// Hands DVData through so that the check can run inside the constructor's initializer list, before
// the grid is built from the counts. Zero is accepted, only negative counts throw.
TCustomDVData* CheckedCounts(int nRows, int nCols, TCustomDVData* DVData)
{
    if (nRows < 0 || nCols < 0)
        throw EDocViewError("Invalid row or column index");
    return DVData;
}

} // namespace

TDVTableItemInfo::TDVTableItemInfo(TCustomDVData* DVData) : TDVTableItemInfo(1, 1, DVData) { }

TDVTableItemInfo::TDVTableItemInfo(int nRows, int nCols, TCustomDVData* AMainDVData)
    : TDVFullLineItemInfo(AMainDVData)
    , F(std::make_unique<TImpl>(*this, nRows, nCols, CheckedCounts(nRows, nCols, AMainDVData)))
{
    StyleNo = dvsTable;
    // Makes the first Inserted that reaches a root document register the items of the cells.
    // BeforeLoading clears it for readers that do this themselves.
    F->State.Include(dvtsJustCreated);
}

TDVTableItemInfo::~TDVTableItemInfo()
{
    // The cell editor's content goes back first, without undo.
    CloseInplaceEditor(false);
    // A rule drag or a cell selection that was under way ends with the table.
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData)) {
        // Only a drawing that this table started is ended, since another item of the document may
        // own the current one.
        if (document->UsingThisXorDrawing(this))
            document->UnAssignXorDrawing(this);
        document->ReleaseMouseCapture(this);
    }
    // The grid goes first, while the table can still tell its cells where their items are listed.
    F->Destroying = true;
    F->Fmt.Clear();
    F->Rows.Clear();
}

std::unique_ptr<TCustomDVItemInfo> TDVTableItemInfo::CreateSame(TCustomDVData* DVData) const
{
    return std::make_unique<TDVTableItemInfo>(DVData);
}

TDVTableRows& TDVTableItemInfo::Rows()
{
    return F->Rows;
}

const TDVTableRows& TDVTableItemInfo::Rows() const
{
    return F->Rows;
}

int TDVTableItemInfo::RowCount() const
{
    return F->Rows.Count();
}

int TDVTableItemInfo::ColCount() const
{
    return F->Rows.ColCount();
}

// The answer can be none at a position that a merged cell covers, so callers check it or ask
// GetMainCell.
TDVTableCellData* TDVTableItemInfo::Cells(int Row, int Col) const
{
    return F->Rows.Cell(Row, Col);
}

// Both results are -1 when the cell is none or its row is not in this grid. Otherwise the row is
// found first and the column is then looked up within it.
void TDVTableItemInfo::GetCellPosition(const TDVTableCellData* Cell, int& Row, int& Col) const
{
    Row = -1;
    Col = -1;
    if (!Cell)
        return;
    const int r = F->Rows.IndexOfRow(Cell->Row());
    if (r < 0)
        return;
    const TDVTableRow* row = F->Rows.Row(r);
    auto* cell = const_cast<TDVTableCellData*>(Cell);
    // CachedCol is only a hint, because inserted or deleted columns shift cells. It is used when
    // that place in the row still holds this cell, otherwise the row is searched and the hint
    // renewed. The const_cast above exists for this write.
    if (cell->CachedCol < 0 || cell->CachedCol >= row->Count() || row->Cell(cell->CachedCol) != Cell)
        cell->CachedCol = row->IndexOf(Cell);
    if (cell->CachedCol < 0)
        return;
    Row = r;
    Col = cell->CachedCol;
}

// Answers -1 without a document. The cached number is verified against the document on each call:
// if it is 4 and an item was inserted before the table, item 4 is no longer this table, so a
// search runs and 5 is stored.
int TDVTableItemInfo::GetMyItemNo() const
{
    const TCustomDVData* doc = F->Rows.MainDVData;
    if (!doc)
        return -1;
    const int cached = F->CachedItemNo;
    if (cached >= 0 && cached < doc->ItemCount() && doc->GetItem(cached) == this)
        return cached;
    F->CachedItemNo = doc->GetItemNo(this);
    return F->CachedItemNo;
}

TDVTableStates TDVTableItemInfo::State() const
{
    return F->State;
}

void TDVTableItemInfo::SetStateFlag(TDVTableState Flag, bool On)
{
    F->State.Set(Flag, On);
}

// Marks the layout as out of date and lets go of the kept minimum widths, which GetMinWidth then
// measures again.
void TDVTableItemInfo::Changed()
{
    F->State.Include(dvtsModified);
    F->Rows.KeepMinWidths(false);
}

// Goes down through GetDVData, so an open cell editor's content is reached as well, and tables
// nested in the cells repeat the walk for their own cells.
void TDVTableItemInfo::SubDocumentsChanged()
{
    Changed();
    F->Rows.ForEachCell([](int, int, TDVTableCellData& Cell) {
        TCustomDVData& content = *Cell.GetDVData();
        for (int i = 0; i < content.ItemCount(); ++i)
            content.GetItem(i)->SubDocumentsChanged();
    });
}

bool TDVTableItemInfo::CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const
{
    return F->Rows.CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC);
}

// Heading rows can be used only if no cell reaches from them into the body. Such a cell must cover
// the last heading row, so checking that row is enough. With two heading rows, a cell at row 1
// spanning two rows gives 1 + 2 > 2 and the answer is false.
bool TDVTableItemInfo::CanUseHeadingRowCount() const
{
    const int n = std::min(F->HeadingRowCount, RowCount());
    if (n <= 0)
        return false;
    for (int c = 0; c < ColCount(); ++c) {
        int mr, mc;
        const TDVTableCellData* cell = F->Rows.GetMainCell(n - 1, c, mr, mc);
        if (cell && mr + cell->RowSpan() > n)
            return false;
    }
    return true;
}

// A negative FirstRow starts behind the first body row, so a break before that row does not count:
// with one heading row the search starts at row 2, with none at row 1. A negative LastRow means
// the last row.
bool TDVTableItemInfo::HasPageBreakInRows(int FirstRow, int LastRow) const
{
    // A heading row count read from a file may be as large as an int goes; beyond the rows it
    // leaves none to look at.
    if (FirstRow < 0)
        FirstRow = std::min(F->HeadingRowCount, RowCount()) + 1;
    if (LastRow < 0)
        LastRow = RowCount() - 1;
    for (int r = std::max(FirstRow, 0); r <= LastRow && r < RowCount(); ++r)
        if (F->Rows.Row(r)->PageBreakBefore)
            return true;
    return false;
}

const TDVScreenAndDevice* TDVTableItemInfo::cursad() const
{
    return F->cursad;
}

void TDVTableItemInfo::SetCursad(const TDVScreenAndDevice* Value)
{
    F->cursad = Value;
}

// Scales screen pixels to the device set by SetCursad. At 96 screen and 600 device pixels per
// inch, 16 becomes 100. Without a device the value is returned unchanged.
int TDVTableItemInfo::XLen(int Value) const
{
    return F->cursad ? MulDiv(Value, F->cursad->ppixDevice, F->cursad->ppixScreen) : Value;
}

int TDVTableItemInfo::YLen(int Value) const
{
    return F->cursad ? MulDiv(Value, F->cursad->ppiyDevice, F->cursad->ppiyScreen) : Value;
}

TDVTableItemFormattingInfo& TDVTableItemInfo::Fmt()
{
    return F->Fmt;
}

const TDVTableItemFormattingInfo& TDVTableItemInfo::Fmt() const
{
    return F->Fmt;
}

int TDVTableItemInfo::MyClientLeft() const
{
    return F->MyClientLeft;
}

int TDVTableItemInfo::MyClientTop() const
{
    return F->MyClientTop;
}

TDVTableCellData* TDVTableItemInfo::PrintCell() const
{
    return F->PrintCell;
}

const QRect& TDVTableItemInfo::PrintCellRect() const
{
    return F->PrintCellRect;
}

TDVTableStreamSaveInfo* TDVTableItemInfo::StreamSaveInfo() const
{
    return F->StreamSaveInfo;
}

void TDVTableItemInfo::SetStreamSaveInfo(TDVTableStreamSaveInfo* Value)
{
    F->StreamSaveInfo = Value;
}

int TDVTableItemInfo::BusyCount() const
{
    return F->BusyCount;
}

// A counter rather than a flag, so exports may nest. Each call needs its EndExport.
void TDVTableItemInfo::StartExport()
{
    ++F->BusyCount;
}

void TDVTableItemInfo::EndExport()
{
    --F->BusyCount;
}

// Gives the raw start cell and signed offsets, which are negative when the selection runs up or
// left. The four values are written even when the answer is false and no selection is shown.
bool TDVTableItemInfo::GetSelectionBounds(int& StartRow, int& StartCol, int& RowOffs, int& ColOffs) const
{
    StartRow = F->SelStartRow;
    StartCol = F->SelStartCol;
    RowOffs = F->SelRowOffs;
    ColOffs = F->SelColOffs;
    return F->State.Contains(dvtsSelExists);
}

namespace {

// The steps both selection rectangles begin with: a shown selection that lost its start cell (the
// grid changed under it) is dropped; without a shown selection the edited cell answers when asked
// for. Answers whether a selection is shown (Result false: the rectangle, if any, is in the four).
bool SelectionOrEditedCell(const TDVTableItemInfo& Table, TDVTableItemInfo::TImpl& I, bool IncludeEditedCell,
    int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan, bool& Result)
{
    if (I.State.Contains(dvtsSelExists)
        && (I.SelStartRow < 0 || I.SelStartCol < 0 || I.SelStartRow >= Table.RowCount()
            || I.SelStartCol >= Table.ColCount())) {
        I.State.Exclude(dvtsSelExists);
        if (auto* document = dynamic_cast<TCustomDVFormattedData*>(I.Rows.MainDVData)) {
            document->ReleaseMouseCapture(const_cast<TDVTableItemInfo*>(&Table));
            // Replaced silently, with no regular unchoosing, as the cell that was chosen may no
            // longer be in the grid.
            if (document->GetChosenDVData())
                document->SilentReplaceChosenDVData(nullptr);
        }
        I.MakingSelection = false;
    }
    if (I.State.Contains(dvtsSelExists))
        return true;
    // Set before the edited cell is asked for, so a caller that gets false back can return Result
    // as it is.
    Result = false;
    int row = -1, col = -1;
    if (IncludeEditedCell && Table.GetEditedCell(row, col)) {
        const TDVTableCellData* cell = Table.Cells(row, col);
        TopRow = row;
        LeftCol = col;
        ColSpan = cell->ColSpan();
        RowSpan = cell->RowSpan();
        Result = true;
    }
    return false;
}

// The selection's end corner, kept inside the grid.
void SelectionEnd(const TDVTableItemInfo& Table, const TDVTableItemInfo::TImpl& I, int& Row, int& Col)
{
    Row = std::clamp(I.SelStartRow + I.SelRowOffs, 0, Table.RowCount() - 1);
    Col = std::clamp(I.SelStartCol + I.SelColOffs, 0, Table.ColCount() - 1);
}

} // namespace

// Turns the start cell and signed offsets into a top-left corner with positive spans, using only
// the two corner cells. Start (2,3) with offsets -1 and -2 ends at (1,1), so for unmerged cells
// the result is row 1, column 1, two rows and three columns.
bool TDVTableItemInfo::GetNormalizedSelectionBounds(
    bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan) const
{
    bool result = false;
    if (!SelectionOrEditedCell(*this, *F, IncludeEditedCell, TopRow, LeftCol, ColSpan, RowSpan, result))
        return result;
    int endRow, endCol, sr, sc, er, ec;
    SelectionEnd(*this, *F, endRow, endCol);
    // Both corners go to their main cells, since a position under a merged cell has no spans of
    // its own.
    const TDVTableCellData* start = F->Rows.GetMainCell(F->SelStartRow, F->SelStartCol, sr, sc);
    const TDVTableCellData* end = F->Rows.GetMainCell(endRow, endCol, er, ec);
    if (!start || !end)
        return false;
    TopRow = std::min(sr, er);
    LeftCol = std::min(sc, ec);
    RowSpan = std::max(sr + start->RowSpan(), er + end->RowSpan()) - TopRow;
    ColSpan = std::max(sc + start->ColSpan(), ec + end->ColSpan()) - LeftCol;
    return true;
}

// Also counts merged cells that stick out between the corners. For a selection from (0,0) to (1,2)
// with a cell at (1,1) spanning three rows, the normalized bounds have two rows, while here bottom
// becomes 1 + 3 - 1 = 3 and the result has four. The edges are walked once, so cells met only in
// the widened part do not widen it further.
bool TDVTableItemInfo::GetExpandedSelectionBounds(
    bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan) const
{
    bool result = false;
    if (!SelectionOrEditedCell(*this, *F, IncludeEditedCell, TopRow, LeftCol, ColSpan, RowSpan, result))
        return result;
    int endRow, endCol;
    SelectionEnd(*this, *F, endRow, endCol);
    const int startRow = F->SelStartRow, startCol = F->SelStartCol;
    // Starts as an inside-out rectangle, so the first cell met sets the bounds. If bottom or right
    // is still -1 after the walks, no cell was found.
    int top = RowCount(), left = ColCount(), bottom = -1, right = -1;
    const auto widen = [&](int Row, int Col, bool Vertically) {
        int mr, mc;
        const TDVTableCellData* cell = F->Rows.GetMainCell(Row, Col, mr, mc);
        if (!cell)
            return;
        if (Vertically) {
            top = std::min(top, mr);
            bottom = std::max(bottom, mr + cell->RowSpan() - 1);
        } else {
            left = std::min(left, mc);
            right = std::max(right, mc + cell->ColSpan() - 1);
        }
    };
    // Along the start and end rows the rows of the cells met widen it, along the start and end
    // columns their columns.
    const int colStep = endCol >= startCol ? 1 : -1, rowStep = endRow >= startRow ? 1 : -1;
    // The loop ends on equality, after the end column was handled, because the step may be -1 and
    // a less-than test would fail for selections made leftwards.
    for (const int row : {startRow, endRow})
        for (int c = startCol;; c += colStep) {
            widen(row, c, true);
            if (c == endCol)
                break;
        }
    for (const int col : {startCol, endCol})
        for (int r = startRow;; r += rowStep) {
            widen(r, col, false);
            if (r == endRow)
                break;
        }
    if (bottom < 0 || right < 0)
        return false;
    TopRow = top;
    LeftCol = left;
    RowSpan = bottom - top + 1;
    ColSpan = right - left + 1;
    return true;
}

// A covered position answers for its main cell. The test is an overlap of two half-open
// rectangles, so touching edges do not count: a selection of columns 1 and 2 has left 1 and cols
// 2, and a cell at column 3 fails 3 < 1 + 2.
bool TDVTableItemInfo::IsCellSelected(int Row, int Col) const
{
    if (!F->State.Contains(dvtsSelExists))
        return false;
    int mr, mc;
    const TDVTableCellData* cell = F->Rows.GetMainCell(Row, Col, mr, mc);
    int top, left, cols, rows;
    if (!cell || !GetNormalizedSelectionBounds(false, top, left, cols, rows))
        return false;
    return left < mc + cell->ColSpan() && mc < left + cols && top < mr + cell->RowSpan() && mr < top + rows;
}

// Brings the state of each cell in line with the selection. Selected cells are flagged whole,
// while other cells lose the flag and, except for the start cell, their text selection.
void TDVTableItemInfo::MarkSelectedCells()
{
    // Text selected in a cell (a closed cell editor leaves its selection there) that goes is painted
    // away with the window's next paint.
    bool textDeselected = false;
    F->Rows.ForEachCell([&](int Row, int Col, TDVTableCellData& Cell) {
        if (IsCellSelected(Row, Col)) {
            Cell.State.Include(dvstCompletelySelected);
            return;
        }
        // The start cell keeps its text selection, since a selection of cells may shrink back to
        // text inside that cell.
        if (Row != F->SelStartRow || Col != F->SelStartCol) {
            // Asked before Deselect, which would leave nothing to find.
            textDeselected = textDeselected || Cell.SelectionExists(false, true);
            Cell.Deselect(nullptr, true);
        }
        Cell.State.Exclude(dvstCompletelySelected);
    });
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData)) {
        document->ResetAniBackground();
        if (textDeselected)
            document->Invalidate();
    }
}

// Only stores the rectangle, and a negative start means no selection. The values are not checked
// against the grid and the cells are not marked, which is the work of MarkSelectedCells.
void TDVTableItemInfo::SetCellSelection(int StartRow, int StartCol, int RowOffs, int ColOffs)
{
    F->SelStartRow = StartRow;
    F->SelStartCol = StartCol;
    F->SelRowOffs = RowOffs;
    F->SelColOffs = ColOffs;
    F->State.Set(dvtsSelExists, StartRow >= 0 && StartCol >= 0);
}

bool TDVTableItemInfo::GetBoolValue(TDVItemBoolProperty Prop) const
{
    switch (Prop) {
    case dvbpDrawingChangesFont:
    case dvbpCanSaveUnicode:
    case dvbpAlwaysInText:
    case dvbpHasSubDVData:
    case dvbpNoHTML_P:
        return true;
    default:
        return TDVFullLineItemInfo::GetBoolValue(Prop);
    }
}

bool TDVTableItemInfo::GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const
{
    if (Prop == dvbpPrintToBMP)
        return false;
    return TDVFullLineItemInfo::GetBoolValueEx(Prop, DVStyle);
}

int TDVTableItemInfo::ReadWidth() const
{
    return F->Fmt.FWidth;
}

int TDVTableItemInfo::ReadHeight() const
{
    return F->Fmt.FHeight;
}

int TDVTableItemInfo::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData*) const
{
    // The cell widths kept by the last layout hold while that layout does, and while a cell editor
    // lays the table out again around its content; a table changed since is measured once for the
    // questions and the layout that follow the change.
    if ((F->State.Contains(dvtsModified) || (F->Fmt.FWidth == 0 && !F->State.Contains(dvtsInplaceIsReformatting)))
        && !F->Rows.KeptForLayout())
        F->Rows.KeepMinWidthsForLayout();
    return const_cast<TDVTableItemInfo*>(this)->CalcMinWidth(sad, Canvas, true);
}

// Binds the table to the document it enters and repairs the links from rows and cells upward. The
// document and the state flags are set before the cells are told, so that a cell asking its table
// gets answers for the new place.
void TDVTableItemInfo::Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool Safe)
{
    F->Rows.MainDVData = DVData;
    F->State.Set(dvtsInserted, DVData != nullptr);
    IDVTableEditing* link = DVTableEditing();
    TCustomDVData* root = DVData ? DVData->GetRootData() : nullptr;
    // Judged by the root document, so a table nested in a cell of an editor's table is in edit
    // mode too. Without an editing link no table is.
    F->State.Set(dvtsEditMode, F->State.Contains(dvtsInserted) && link && root && link->IsEditorDocument(*root));
    for (int r = 0; r < RowCount(); ++r) {
        TDVTableRow* row = F->Rows.Row(r);
        row->SetRows(&F->Rows);
        for (int c = 0; c < row->Count(); ++c)
            if (TDVTableCellData* cell = row->Cell(c)) {
                // A cell must hold at least one item, so an empty one gets an empty paragraph.
                if (cell->ItemCount() == 0)
                    cell->AddNLATag(QByteArray(), 0, 0, 0);
                // Set again on each insertion, because the cell finds its table through its row.
                cell->SetRow(row);
                cell->Inserting(cell, Safe);
            }
    }
    // Notes in the cells belong to the document the table goes into.
    DVReparentInnerNotes(*this);
    TDVFullLineItemInfo::Inserting(DVData, Text, Safe);
}

// Registers the items of the cells once, when the table is first reachable from a root document. A
// table inside a detached one returns early with its flag still set. When the outer table is
// inserted for real, its loop calls Inserted on its items and the inner table then takes its turn.
void TDVTableItemInfo::Inserted(TCustomDVData* DVData, int ItemNo)
{
    TDVFullLineItemInfo::Inserted(DVData, ItemNo);
    if (!F->State.Contains(dvtsJustCreated) || !DVData)
        return;
    if (!DVData->GetFlags().Contains(dvflRoot)) {
        std::unique_ptr<TDVStoreSubDVData> location;
        if (DVData->GetParentInfo(location) < 0)
            return;
    }
    // The flag goes when the method is left, also by an exception, so the registration is not
    // started a second time.
    const auto done = OnScopeExit([this] { F->State.Exclude(dvtsJustCreated); });
    F->Rows.ForEachCell([](int, int, TDVTableCellData& Cell) {
        for (int i = 0; i < Cell.ItemCount(); ++i) {
            Cell.AddSeqInList(i);
            Cell.AddMarkerInList(i);
            Cell.GetItem(i)->Inserted(&Cell, i);
        }
    });
}

bool TDVTableItemInfo::SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value)
{
    if (Prop != dvespImageFileName)
        return TDVFullLineItemInfo::SetExtraStrProperty(Prop, Value);
    F->BackgroundImageFileName = Value;
    return true;
}

bool TDVTableItemInfo::GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const
{
    if (Prop != dvespImageFileName)
        return TDVFullLineItemInfo::GetExtraStrProperty(Prop, Value);
    Value = F->BackgroundImageFileName;
    return true;
}

// The count must agree with what SaveDVFExtraProperties writes, so an empty file name is neither
// counted here nor written there.
int TDVTableItemInfo::GetDVFExtraPropertyCount() const
{
    return TDVFullLineItemInfo::GetDVFExtraPropertyCount() + (F->BackgroundImageFileName.isEmpty() ? 0 : 1);
}

void TDVTableItemInfo::SaveDVFExtraProperties(QIODevice& Stream) const
{
    TDVFullLineItemInfo::SaveDVFExtraProperties(Stream);
    if (!F->BackgroundImageFileName.isEmpty())
        DVFWriteExtraStrProperty(Stream, dvespImageFileName, F->BackgroundImageFileName);
}

// The editor closes first, while the table still knows its document, so that its content is back
// in the cells before they move into the record. Only then is the document forgotten.
void TDVTableItemInfo::MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem)
{
    CloseInplaceEditor(false);
    F->Rows.ForEachCell([&](int, int, TDVTableCellData& Cell) { Cell.MovingToUndoList(AContainerUndoItem); });
    F->Rows.MainDVData = nullptr;
    TDVFullLineItemInfo::MovingToUndoList(ItemNo, DVData, AContainerUndoItem);
}

void TDVTableItemInfo::MovingFromUndoList(int ItemNo, TCustomDVData* DVData)
{
    F->Rows.MainDVData = DVData;
    F->Rows.ForEachCell([&](int Row, int, TDVTableCellData& Cell) {
        // The row was forgotten on the way into the undo record, so it is set again before the
        // cell is told that it is back.
        Cell.SetRow(F->Rows.Row(Row));
        Cell.MovingFromUndoList();
    });
}

// Until AfterUndoChangeProperty the table counts as not inserted, so code that depends on that
// flag holds back while undo writes values.
void TDVTableItemInfo::BeforeUndoChangeProperty()
{
    F->State.Exclude(dvtsInserted);
}

void TDVTableItemInfo::AfterUndoChangeProperty()
{
    // Set without looking at the earlier state, so the pair suits only a table that was inserted
    // before.
    F->State.Include(dvtsInserted);
    Changed();
}

// With the flag off, Inserted leaves the cells alone. Otherwise their items would be registered
// there and again in AfterLoading.
void TDVTableItemInfo::BeforeLoading(TDVLoadFormat FileFormat)
{
    // Every reader but the plain-text one finishes the cells itself (AfterLoading).
    if (FileFormat != dvlfText)
        F->State.Exclude(dvtsJustCreated);
}

// Follows the same steps as the loop in Inserted, with sequences and markers listed before each
// item is told.
void TDVTableItemInfo::AfterLoading(TDVLoadFormat FileFormat)
{
    F->Rows.ForEachCell([&](int, int, TDVTableCellData& Cell) {
        for (int i = 0; i < Cell.ItemCount(); ++i) {
            Cell.AddSeqInList(i);
            Cell.AddMarkerInList(i);
            Cell.GetItem(i)->AfterLoading(FileFormat);
        }
    });
}

// Must visit the same cells as UpdateStyles. A style used only in a cell that was skipped here
// would count as unused.
void TDVTableItemInfo::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    TDVFullLineItemInfo::MarkStylesInUse(Data);
    F->Rows.ForEachCell([&](int, int, TDVTableCellData& Cell) { Cell.DoMarkStylesInUse(Data); });
}

void TDVTableItemInfo::UpdateStyles(TDVDeleteUnusedStylesData& Data)
{
    TDVFullLineItemInfo::UpdateStyles(Data);
    F->Rows.ForEachCell([&](int, int, TDVTableCellData& Cell) { Cell.DoUpdateStyles(Data); });
}

// Data is a row number and the answer is where that row starts. With row starts 0, 20 and 45 and a
// height of 70, row 1 gives 20, while -1 or 3 is out of range and gives the full height of 70.
int TDVTableItemInfo::GetSoftPageBreakDY(int Data) const
{
    return Data >= 0 && Data < F->Fmt.RowStarts.Count() ? F->Fmt.RowStarts[Data] : F->Fmt.FHeight;
}

void TDVTableItemInfo::ClearSoftPageBreaks()
{
    F->Rows.ForEachCell([](int, int, TDVTableCellData& Cell) { Cell.ClearSoftPageBreaks(); });
}

// May be called repeatedly, and the initializer below calls it at program start. The item type is
// registered once, while the call that follows runs each time. The flag is local to the function,
// so it is ready even during static initialization.
void DVRegisterTableItemType()
{
    static std::once_flag once;
    std::call_once(once, [] { DVRegisterItemType<TDVTableItemInfo>(dvsTable); });
    DVUseEditorTableEditing();
}

namespace {

// Readers that meet style -60 make tables from the start.
const bool Registered = (DVRegisterTableItemType(), true);

} // namespace
