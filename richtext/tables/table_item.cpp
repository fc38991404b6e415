// The table item: construction, the grid, the item's entry into documents, loading, styles, undo moves and extra properties.
#include "richtext/tables/table_item.h"

#include "richtext/model/doc_view_error.h"
#include "richtext/model/dvf_routines.h"
#include "platform/event_guard.h"
#include "richtext/model/dvf_extra_properties.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/tables/undo/table_editing_link.h"
#include "richtext/view/format/formatted_data.h"

#include <mutex>

namespace {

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
    F->State.Include(dvtsJustCreated);
}

TDVTableItemInfo::~TDVTableItemInfo()
{
    // The cell editor's content goes back first, without undo.
    CloseInplaceEditor(false);
    // A rule drag or a cell selection that was under way ends with the table.
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData)) {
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

TDVTableCellData* TDVTableItemInfo::Cells(int Row, int Col) const
{
    return F->Rows.Cell(Row, Col);
}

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
    if (cell->CachedCol < 0 || cell->CachedCol >= row->Count() || row->Cell(cell->CachedCol) != Cell)
        cell->CachedCol = row->IndexOf(Cell);
    if (cell->CachedCol < 0)
        return;
    Row = r;
    Col = cell->CachedCol;
}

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

void TDVTableItemInfo::Changed()
{
    F->State.Include(dvtsModified);
    F->Rows.KeepMinWidths(false);
}

bool TDVTableItemInfo::CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const
{
    return F->Rows.CanMergeCells(TopRow, LeftCol, ColSpan, RowSpan, AllowMergeRC);
}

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

bool TDVTableItemInfo::HasPageBreakInRows(int FirstRow, int LastRow) const
{
    if (FirstRow < 0)
        FirstRow = F->HeadingRowCount + 1;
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

void TDVTableItemInfo::StartExport()
{
    ++F->BusyCount;
}

void TDVTableItemInfo::EndExport()
{
    --F->BusyCount;
}

bool TDVTableItemInfo::GetNormalizedSelectionBounds(int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan) const
{
    if (F->SelStartRow < 0 || F->SelStartCol < 0 || F->SelStartRow >= RowCount() || F->SelStartCol >= ColCount())
        return false;
    int top = std::min(F->SelStartRow, F->SelStartRow + F->SelRowOffs);
    int bottom = std::max(F->SelStartRow, F->SelStartRow + F->SelRowOffs);
    int left = std::min(F->SelStartCol, F->SelStartCol + F->SelColOffs);
    int right = std::max(F->SelStartCol, F->SelStartCol + F->SelColOffs);
    top = std::clamp(top, 0, RowCount() - 1);
    bottom = std::clamp(bottom, 0, RowCount() - 1);
    left = std::clamp(left, 0, ColCount() - 1);
    right = std::clamp(right, 0, ColCount() - 1);
    // Widened until no merged cell is cut.
    bool grown = true;
    while (grown) {
        grown = false;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                int mr, mc;
                const TDVTableCellData* cell = F->Rows.GetMainCell(r, c, mr, mc);
                if (!cell)
                    continue;
                const int r2 = mr + cell->RowSpan() - 1, c2 = mc + cell->ColSpan() - 1;
                if (mr < top || mc < left || r2 > bottom || c2 > right) {
                    top = std::min(top, mr);
                    left = std::min(left, mc);
                    bottom = std::max(bottom, r2);
                    right = std::max(right, c2);
                    grown = true;
                }
            }
    }
    TopRow = top;
    LeftCol = left;
    RowSpan = bottom - top + 1;
    ColSpan = right - left + 1;
    return true;
}

bool TDVTableItemInfo::IsCellSelected(int Row, int Col) const
{
    int top, left, cols, rows;
    if (!GetNormalizedSelectionBounds(top, left, cols, rows))
        return false;
    return Row >= top && Row < top + rows && Col >= left && Col < left + cols;
}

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

void TDVTableItemInfo::Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool Safe)
{
    F->Rows.MainDVData = DVData;
    F->State.Set(dvtsInserted, DVData != nullptr);
    IDVTableEditing* link = DVTableEditing();
    TCustomDVData* root = DVData ? DVData->GetRootData() : nullptr;
    F->State.Set(dvtsEditMode, F->State.Contains(dvtsInserted) && link && root && link->IsEditorDocument(*root));
    for (int r = 0; r < RowCount(); ++r) {
        TDVTableRow* row = F->Rows.Row(r);
        row->SetRows(&F->Rows);
        for (int c = 0; c < row->Count(); ++c)
            if (TDVTableCellData* cell = row->Cell(c)) {
                if (cell->ItemCount() == 0)
                    cell->AddNLATag(QByteArray(), 0, 0, 0);
                cell->SetRow(row);
                cell->Inserting(cell, Safe);
            }
    }
    // Notes in the cells belong to the document the table goes into.
    DVReparentInnerNotes(*this);
    TDVFullLineItemInfo::Inserting(DVData, Text, Safe);
}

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
        Cell.SetRow(F->Rows.Row(Row));
        Cell.MovingFromUndoList();
    });
}

void TDVTableItemInfo::BeforeUndoChangeProperty()
{
    F->State.Exclude(dvtsInserted);
}

void TDVTableItemInfo::AfterUndoChangeProperty()
{
    F->State.Include(dvtsInserted);
    Changed();
}

void TDVTableItemInfo::BeforeLoading(TDVLoadFormat FileFormat)
{
    // Every reader but the plain-text one finishes the cells itself (AfterLoading).
    if (FileFormat != dvlfText)
        F->State.Exclude(dvtsJustCreated);
}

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

int TDVTableItemInfo::GetSoftPageBreakDY(int Data) const
{
    return Data >= 0 && Data < F->Fmt.RowStarts.Count() ? F->Fmt.RowStarts[Data] : F->Fmt.FHeight;
}

void TDVTableItemInfo::ClearSoftPageBreaks()
{
    F->Rows.ForEachCell([](int, int, TDVTableCellData& Cell) { Cell.ClearSoftPageBreaks(); });
}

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
