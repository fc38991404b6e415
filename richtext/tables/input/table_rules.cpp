// Rules dragged with the mouse: the dotted line that follows the mouse as overlay state of the document, and the row and column resizes made on release as one undo group.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_command.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/tables/edit/table_undo_group.h"
#include "richtext/tables/input/formatted_document.h"
#include "richtext/tables/table_item_impl.h"

namespace {

// The editor document that holds the table when it may change now; none otherwise.
TDVEditDVData* ChangeableEditor(const TDVTableItemInfo& Table)
{
    auto* editor = dynamic_cast<TDVEditDVData*>(Table.Rows().MainDVData);
    if (!editor || !Table.State().Contains(dvtsInserted) || Table.GetMyItemNo() < 0 || !editor->Editor())
        return nullptr;
    return editor->Editor()->BeforeChange(true) ? editor : nullptr;
}

// A resize of the table at ItemNo in an editor: the table item laid out again afterwards, the change
// reported and the root editor's item-resize event raised (Kind 0 rows, 1 columns).
class TResizeBracket
{
public:
    TResizeBracket(TDVTableItemInfo& Table, int Kind, int Index) : FTable(Table), FKind(Kind), FIndex(Index)
    {
        FEditor = dynamic_cast<TDVEditDVData*>(Table.Rows().MainDVData);
        FItemNo = Table.GetMyItemNo();
        if (!FEditor || FItemNo < 0 || !Table.State().Contains(dvtsInserted)) {
            FEditor = nullptr;
            return;
        }
        FCommand = std::make_unique<TDVEditCommand>(*FEditor, false);
        FEditor->BeginItemModify(FItemNo, FModifyData);
    }
    ~TResizeBracket()
    {
        // The layout of the table starts afresh.
        FTable.Fmt().FWidth = 0;
        if (!FEditor)
            return;
        FEditor->EndItemModify(FItemNo, FModifyData);
        FEditor->Invalidate();
        FCommand->ReportChange();
        TCustomDocViewEdit* root = FEditor->Editor() ? FEditor->Editor()->RootEditor() : nullptr;
        if (root && root->OnItemResize)
            root->OnItemResize(FEditor, FItemNo, FKind, FIndex);
    }
    TResizeBracket(const TResizeBracket&) = delete;
    TResizeBracket& operator=(const TResizeBracket&) = delete;

private:
    TDVTableItemInfo& FTable;
    int FKind;
    int FIndex;
    TDVEditDVData* FEditor = nullptr;
    std::unique_ptr<TDVEditCommand> FCommand;
    int FItemNo = -1;
    int FModifyData = 0;
};

} // namespace

void TDVTableItemInfo::DrawDottedVLine(TCanvas& Canvas, int X, int Y1, int Y2)
{
    for (int y = Y1; y < Y2; y += 8)
        for (int k = 0; k <= 4; k += 2) {
            Canvas.MoveTo(X, y + k);
            Canvas.LineTo(X, y + k + 1);
        }
}

void TDVTableItemInfo::DrawDottedHLine(TCanvas& Canvas, int X1, int X2, int Y)
{
    for (int x = X1; x < X2; x += 8)
        for (int k = 0; k <= 4; k += 2) {
            Canvas.MoveTo(x + k, Y);
            Canvas.LineTo(x + k + 1, Y);
        }
}

void TDVTableItemInfo::DrawDraggedRule(TCustomDVFormattedData* Sender, TCanvas* Canvas, int X, int Y)
{
    // The line never goes left of (above) the start of the column (row) being resized.
    const bool vertical = F->State.Contains(dvtsVerticalDraggedRule);
    if (vertical && F->DRMin != -1)
        X = std::max(X, F->MyLeft - Sender->GetHOffs() + F->DRMin);
    if (!vertical && F->DRMin != -1)
        Y = std::max(Y, F->MyTop - Sender->GetVOffs() + F->DRMin);
    const int width = Sender->GetWidth(), height = Sender->GetHeight();
    if (!Canvas) {
        Sender->InvalidateRect(vertical ? QRect(X, 0, 1, height) : QRect(0, Y, width, 1));
        return;
    }
    Canvas->Pen.Mode = TPenMode::pmNot;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Style = TPenStyle::psSolid;
    Canvas->Brush.Style = TBrushStyle::bsClear;
    if (vertical)
        DrawDottedVLine(*Canvas, X, 0, height);
    else
        DrawDottedHLine(*Canvas, 0, width, Y);
    Canvas->Pen.Mode = TPenMode::pmCopy;
}

void TDVTableItemInfo::StartRuleDrag(int No, int Coord, bool Vertical, bool ChangeTableWidth)
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    // A cell editor that cannot close now (busy with a selection of its own) means no drag.
    try {
        SaveInplace();
    } catch (const EDVTableInplaceError&) {
        return;
    }
    F->DRNo = No;
    F->DRDelta -= Coord;
    F->DRMax = -1;
    F->State.Set(dvtsDRChangeTableWidth, ChangeTableWidth);
    F->State.Set(dvtsVerticalDraggedRule, Vertical);
    document->AssignXorDrawing(
        this, [this](TCustomDVFormattedData* Sender, TShiftState, int X, int Y) { DrawDraggedRule(Sender, nullptr, X, Y); },
        [this](TCustomDVFormattedData* Sender, TCanvas& Canvas, int X, int Y) { DrawDraggedRule(Sender, &Canvas, X, Y); });
    document->SetMouseCapture(this, F->MyLeft, F->MyTop);
}

void TDVTableItemInfo::EndRuleDrag(int X, int Y)
{
    TCustomDVFormattedData* document = FormattedDocument(F->Rows.MainDVData);
    document->UnAssignXorDrawing(this);
    document->ReleaseMouseCapture(this);
    // The new size: the old distance from the start of the row (column) before the rule to the
    // rule, plus the distance the mouse moved.
    if (ChangeableEditor(*this)) {
        if (F->State.Contains(dvtsVerticalDraggedRule)) {
            if (X != F->DRCoord)
                ResizeCol(F->DRNo - 1, X - F->DRMin + F->DRDelta, F->State.Contains(dvtsDRChangeTableWidth));
        } else if (Y != F->DRCoord) {
            ResizeRow(F->DRNo - 1, Y - F->DRMin + F->DRDelta);
        }
    }
    RestoreInplace();
}

void TDVTableItemInfo::ResizeRow(int Index, int Height)
{
    if (Index < 0 || Index >= RowCount() || Index >= F->Fmt.RowStarts.Count())
        throw EDocViewError("Invalid row or column index");
    TResizeBracket bracket(*this, 0, Index);
    TTableUndoGroup group(*this);
    const int last = RowCount() - 1;
    const int gap = Index < last ? F->LaidCellVSpacing() / 2 + F->CellBorderWidth
                                 : (F->BorderWidth + F->LaidBorderVSpacing() + F->CellBorderWidth + 1) / 2;
    const int content = std::max(0, Height - 2 * F->CellVPadding - gap);
    const int bottom = F->Fmt.RowStarts[Index] + Height - 2 * F->CellVPadding - gap;
    bool ownSet = false;
    for (int c = 0; c < ColCount(); ++c)
        if (const TDVTableCellData* cell = Cells(Index, c); cell && cell->RowSpan() == 1) {
            SetCellBestHeight(content, Index, c);
            ownSet = true;
        }
    // Merged cells that end at this rule follow it (or size themselves when the row's own cells did).
    for (int c = 0; c < ColCount(); ++c) {
        if (Cells(Index, c))
            continue;
        int mr, mc;
        const TDVTableCellData* main = F->Rows.GetMainCell(Index, c, mr, mc);
        if (!main || mr == Index)
            continue;
        int br, bc;
        if (Index < last && !Cells(Index + 1, c) && F->Rows.GetMainCell(Index + 1, c, br, bc) == main)
            continue;
        SetCellBestHeight(ownSet ? 0 : std::max(0, bottom - main->Top()), mr, mc);
    }
}

void TDVTableItemInfo::ResizeCol(int Index, int Width, bool Shift)
{
    if (Index < 0 || Index >= ColCount() || Index >= F->Fmt.ColStarts.Count())
        throw EDocViewError("Invalid row or column index");
    const TDVTableItemFormattingInfo& fmt = F->Fmt;
    const int last = ColCount() - 1;
    const int cellBorder = F->CellBorderWidth, spacing = F->LaidCellHSpacing(), padding = F->CellHPadding;
    const int frame = F->BorderWidth + F->LaidBorderHSpacing() + cellBorder;
    // The cells of column C ending there, and the merged cells that end at its right rule.
    auto resize = [&](int C, auto OwnWidth, auto MergedWidth, bool OwnOnly) {
        bool ownSet = false;
        for (int r = 0; r < RowCount(); ++r)
            if (const TDVTableCellData* cell = Cells(r, C); cell && cell->ColSpan() == 1) {
                SetCellBestWidth(OwnWidth(), r, C);
                ownSet = true;
            }
        if (OwnOnly)
            return;
        for (int r = 0; r < RowCount(); ++r) {
            if (Cells(r, C))
                continue;
            int mr, mc;
            const TDVTableCellData* main = F->Rows.GetMainCell(r, C, mr, mc);
            if (!main || mc == C)
                continue;
            int br, bc;
            if (C < last && !Cells(r, C + 1) && F->Rows.GetMainCell(r, C + 1, br, bc) == main)
                continue;
            SetCellBestWidth(ownSet ? 0 : MergedWidth(*main), mr, mc);
        }
    };
    // The content width of a column whose rule moves to W from the column's start; the layout's
    // column widths are content widths too (the cells' padding lies outside them).
    auto contentWidth = [&](int C, int W) {
        const int gap = C < last ? cellBorder + spacing / 2 : (frame + 1) / 2;
        return std::max(1, W - 2 * padding - gap);
    };
    auto pixelResize = [&](int C, int Own, bool IsNeighbour) {
        // Merged cells that end here grow or shrink with the column.
        resize(
            C, [&] { return Own; },
            [&](const TDVTableCellData& Main) {
                return std::max(1, Main.Width() - 2 * padding + Own - fmt.ColWidths[C]);
            },
            IsNeighbour);
    };
    auto percentResize = [&](int C, int W) {
        const int gap = C < last ? cellBorder + spacing / 2 : frame / 2;
        const int p = W - gap;
        const int fixed = XLen(last * spacing + 2 * (F->BorderWidth + F->LaidBorderHSpacing()) + 2 * ColCount() * cellBorder);
        // A table whose width is all spacing and borders has no room to share out: no change.
        const int room = fmt.FWidth - fixed;
        if (room <= 0)
            return;
        auto percent = [room](int Length) { return std::min(-1, -(Length * 100) / room); };
        resize(
            C, [&] { return percent(p); },
            [&](const TDVTableCellData& Main) { return percent(fmt.ColStarts[C] + p - Main.Left()); }, false);
    };

    TResizeBracket bracket(*this, 1, Index);
    TTableUndoGroup group(*this);
    if (F->Rows.IsPercentColumn(Index)) {
        percentResize(Index, Width);
        return;
    }
    const int own = contentWidth(Index, Width);
    pixelResize(Index, own, false);
    // The next column gives or takes the difference: the two keep their sum, and its right edge stays.
    if (!Shift && Index < last && !F->Rows.IsPercentColumn(Index + 1))
        pixelResize(Index + 1, std::max(1, fmt.ColWidths[Index] + fmt.ColWidths[Index + 1] - own), true);
}
