// The table's side of the cell editor: opening it over a cell, following the table's layout, growing the table with the content, closing it with the content back in the cell, and remembering it across an operation.
#include "platform/event_guard.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/inplace/table_inplace_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/tables/undo/cell_modify_undo.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_messages.h"
#include "richtext/view/control/dv_scroller.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The editor never grows beyond this height; taller content scrolls inside it.
constexpr int MaxInplaceHeight = 10000;

TCustomDocView* ViewOf(TCustomDVData* DVData)
{
    auto* data = dynamic_cast<TDocViewDVData*>(DVData);
    return data ? data->DocView() : nullptr;
}

// The main cell whose content rectangle holds the point (table coordinates), as the layout placed it.
bool CellAtPoint(const TDVTableItemInfo& Table, int X, int Y, int& Row, int& Col)
{
    const TDVTableItemFormattingInfo& fmt = Table.Fmt();
    const int rows = Table.RowCount();
    if (rows == 0 || fmt.RowStarts.Count() < rows || fmt.ColStarts.Count() == 0)
        return false;
    int r = rows - 1;
    for (int i = 0; i + 1 < rows; ++i)
        if (Y < fmt.RowStarts[i + 1]) {
            r = i;
            break;
        }
    const int cols = std::min(Table.ColCount(), fmt.ColStarts.Count());
    int c = cols - 1;
    for (int i = 0; i + 1 < cols; ++i)
        if (X < fmt.ColStarts[i + 1]) {
            c = i;
            break;
        }
    if (r < 0 || c < 0)
        return false;
    Table.Rows().GetMainCell(r, c, Row, Col);
    const TDVTableCellData* cell = Table.Cells(Row, Col);
    if (!cell)
        return false;
    const int h = Table.XLen(Table.CellHPadding()), v = Table.YLen(Table.CellVPadding());
    const QRect content(cell->Left() + h, cell->Top() + v, cell->Width() - 2 * h, cell->Height() - 2 * v);
    return content.contains(X, Y);
}

} // namespace

void TDVTableInplaceParamStorage::StoreEditorSelection(TCustomDVFormattedData& Data)
{
    Data.GetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, false);
}

void TDVTableInplaceParamStorage::LoadEditorSelection(TCustomDVFormattedData& Data) const
{
    const int count = Data.ItemCount();
    if (StartItemNo >= 0 && StartItemNo < count && EndItemNo >= 0 && EndItemNo < count)
        Data.SetSelectionBounds(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs);
}

TDVTableInplaceEdit* TDVTableItemInfo::InplaceEditor() const { return F->InplaceEditor; }

TCustomDocViewEdit* TDVTableItemInfo::GetEditedCell(int& Row, int& Col) const
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    Row = editor ? editor->Row() : -1;
    Col = editor ? editor->Col() : -1;
    return editor;
}

bool TDVTableItemInfo::OwnsInplaceEditor(const QWidget* AEditor) const
{
    return AEditor && AEditor == F->InplaceEditor;
}

void TDVTableItemInfo::CreateInplace(
    int ItemNo, int Row, int Col, bool BuildJumps, bool CaretAtStart, bool CaretAtEnd, bool SetTime, bool Unquestioning)
{
    // A position outside the grid is refused before anything changes (an open editor stays).
    if (Row < 0 || Row >= RowCount() || Col < 0 || Col >= ColCount())
        throw EDocViewError("Invalid row or column index");
    auto* document = dynamic_cast<TDVEditDVData*>(F->Rows.MainDVData);
    if (!F->State.Contains(dvtsInserted) || !document)
        return;
    if (!Unquestioning && OnCellEditing) {
        bool allow = true;
        OnCellEditing(this, Row, Col, false, allow);
        if (!allow)
            return;
    }
    TCustomDVData* root = document->GetAbsoluteRootData();
    const bool wasCreating = root->State.Contains(dvstCreatingInplace);
    root->State.Include(dvstCreatingInplace);
    const auto restoreRoot = OnScopeExit([&] {
        if (!wasCreating)
            root->State.Exclude(dvstCreatingInplace);
    });
    if (ItemNo < 0)
        ItemNo = GetMyItemNo();
    CloseInplaceEditor(true);
    Deselect();
    TDVTableCellData* cell = Cells(Row, Col);
    if (ItemNo < 0 || !cell)
        return;
    // The caret of the table's document waits just after the table; a selection it had is painted
    // away with the window's next paint.
    if (document->SelectionExists(false, false))
        document->Invalidate();
    document->DeselectPartiallySelectedItem(nullptr);
    document->RestoreSelBounds(ItemNo, ItemNo, 1, 1);
    document->DoOnSelection(false);

    const int extraVOffs = cell->GetExtraVOffs();
    TCustomDocViewEdit* host = document->Editor();
    if (host->ReadOnly())
        BuildJumps = true;
    F->MinWidthPlus = document->CalculateParaSectionMinWidthDef(ItemNo);

    auto* editor = new TDVTableInplaceEdit();
    F->InplaceEditor = editor;
    editor->Options = document->GetOptions();
    editor->OnChangeEx = [this](TDVTableInplaceEdit*, bool ClearRedo) { InplaceEditorChanged(ClearRedo); };
    editor->OnCaretGetOut = [editor](TCustomDocViewEdit*, TDVGetOutDirection Direction) {
        editor->CaretGetOut(int(Direction), editor->ShiftHeld());
    };
    // The cell reads in the host's direction while it is edited, as it does closed.
    editor->SetBiDiModeUnformatted(host->BiDiMode());
    editor->AssignEvents(*host);
    editor->SetTextBackend(host->TextBackend());
    editor->Cursor = host->Cursor;
    editor->Delimiters = host->Delimiters;
    editor->DVFTextStylesReadMode = host->DVFTextStylesReadMode;
    editor->DVFParaStylesReadMode = host->DVFParaStylesReadMode;
    // Clicks in the cell reach the host's handlers as clicks on the table, after the handler ends.
    const auto relay = [this, editor, host](TDVEventType Event) {
        return [this, editor, host, Event](Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int, int X, int Y) {
            auto data = std::make_unique<TDVMouseUpDownMessageData>(Event);
            data->X = X + editor->x();
            data->Y = Y + editor->y();
            data->ItemNo = GetRootItemNo();
            data->Shift = DVShiftState(Shift, Button);
            data->Button = Button;
            QCoreApplication::postEvent(host, new TDVDeferredEvent(std::move(data)));
        };
    };
    editor->OnDVMouseDown = nullptr;
    editor->OnDVMouseUp = nullptr;
    if (host->OnDVMouseDown)
        editor->OnDVMouseDown = relay(dvetDVMouseDown);
    if (host->OnDVMouseUp)
        editor->OnDVMouseUp = relay(dvetDVMouseUp);
    editor->EditorOptions = host->EditorOptions;
    editor->EditorOptions.Include(dvoWantTabs);
    editor->SetCustomCaretInterval(host->CustomCaretInterval());
    editor->SetUndoLimit(host->UndoLimit() != 0 ? -1 : 0);
    editor->SetColor(GetCellBackColor(*cell));
    editor->Transparent = IsCellTransparent(*cell);
    editor->SetParentDVData(document);
    // A cell chosen inside the cell goes with the content: the editor keeps its own.
    if (TCustomDVData* nested = cell->GetChosenDVData())
        cell->UnassignChosenDVData(nested);
    // The editor's document stands in the cell's place before the items move, so that their
    // markers and fields stay in the lists of the document that holds the table.
    editor->SetCell(Row, Col, this, XLen(F->CellHPadding), YLen(F->CellVPadding));
    {
        // The content moves unchanged: the editor starts from it as reported.
        const TDVContentMove move(*document);
        editor->EditDVData()->DrainFrom(cell);
    }
    editor->TakeContentAsReported();
    editor->SetTableItemNo(ItemNo);
    editor->setParent(document->GetParentControl());

    int left = 0, top = 0;
    document->GetItemClientCoords(ItemNo, left, top);
    F->MyLeft = left;
    F->MyTop = top;
    SetInplaceBounds(left + cell->Left(), top + cell->Top() + extraVOffs, cell->Width(), cell->Height() - extraVOffs);
    editor->Format();
    F->InplaceMinWidth = cell->GetMinWidth(nullptr, document->GetFormatCanvas());
    if (editor->viewport()->height() < editor->EditDVData()->DocumentHeight())
        editor->NormalScrolling = true;
    // The table is laid out around the content the editor was given: only later changes of its
    // size lay it out again.
    editor->Resized();
    if (SetTime)
        editor->ClickTime = host->MessageTime();
    if (BuildJumps)
        editor->InplaceDVData()->BuildJumpsCoords(true);
    editor->show();
    document->AssignChosenDVData(cell, this);
    // The caret is the cell editor's: the document's own, placed after the table, is hidden until
    // the focus comes back to it.
    document->DestroyCaret();
    F->ChosenCellRow = Row;
    F->ChosenCellCol = Col;

    TDVEditDVData* data = editor->EditDVData();
    if (CaretAtEnd && data->ItemCount() > 0) {
        const int last = data->ItemCount() - 1;
        data->SetSelectionBounds(last, data->GetOffsAfterItem(last), last, data->GetOffsAfterItem(last));
    }
    if (CaretAtStart && data->ItemCount() > 0)
        data->SetSelectionBounds(0, data->GetOffsBeforeItem(0), 0, data->GetOffsBeforeItem(0));
    // The host's style controls learn the styles at the caret placed here (a press reports its own).
    if (CaretAtStart || CaretAtEnd)
        editor->ReportCurrentStyles(true, true);
    const bool wasNoKill = root->State.Contains(dvstNoKillFocusEvents);
    root->State.Include(dvstNoKillFocusEvents);
    const auto restoreFocusEvents = OnScopeExit([&] {
        if (!wasNoKill)
            root->State.Exclude(dvstNoKillFocusEvents);
    });
    editor->setFocus(Qt::OtherFocusReason);
    data->ActivateCustomCaretTimer();
}

void TDVTableItemInfo::CloseInplaceEditor(bool UnassignChosen)
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    if (!editor || editor->Closing)
        return;
    if (UnassignChosen) {
        if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData))
            document->UnassignChosenDVData(editor->Cell());
        // Forgetting the chosen cell may have closed the editor already.
        editor = F->InplaceEditor;
        if (!editor || editor->Closing)
            return;
    } else {
        editor->SetClearingState();
    }
    editor->Release();
    F->InplaceEditor = nullptr;
}

void TDVTableItemInfo::InplaceDeleted(bool Clearing)
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    if (!editor)
        return;
    auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData);
    TCustomDVData* root = document ? document->GetAbsoluteRootData() : nullptr;
    TCustomDocView* rootView = ViewOf(root);
    const bool clearing = Clearing || (root && root->State.Contains(dvstClearing)) || (rootView && rootView->Destroying());
    if (!clearing)
        MergeInplaceUndo(true);
    TDVTableCellData* cell = editor->Cell();
    const int row = editor->Row(), col = editor->Col();
    TDVEditDVData* data = editor->EditDVData();
    TDVTableInplaceParamStorage selection;
    selection.StoreEditorSelection(*data);
    if (clearing || !document) {
        cell->DrainFrom(data);
    } else {
        const TDVContentMove move(*document);
        cell->DrainFrom(data);
    }
    F->InplaceEditor = nullptr;
    // The cell's content may have changed without the table being laid out again.
    F->Rows.ForgetMinWidth(row, col);
    if (!clearing && document) {
        int left = 0, top = 0;
        if (document->GetItemClientCoords(GetMyItemNo(), left, top)) {
            F->MyClientLeft = left;
            F->MyClientTop = top;
        }
        const bool wasFormattingPart = root->State.Contains(dvstFormattingPart);
        root->State.Include(dvstFormattingPart);
        const auto restore = OnScopeExit([&] {
            if (!wasFormattingPart)
                root->State.Exclude(dvstFormattingPart);
        });
        cell->Format(false);
        // The cell keeps the selection the editor had.
        selection.LoadEditorSelection(*cell);
    }
    if (!clearing && document) {
        document->Invalidate();
        if (auto* rootEditor = dynamic_cast<TCustomDocViewEdit*>(rootView)) {
            rootEditor->AfterCaretMove();
            if (rootEditor->ReadOnly())
                rootEditor->EditDVData()->BuildJumpsCoords(true);
        }
    }
    if (OnCellEndEdit)
        OnCellEndEdit(this, row, col, clearing);
}

void TDVTableItemInfo::SaveInplace()
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    if (!editor)
        return;
    if (editor->Busy())
        throw EDVTableInplaceError("Cannot destroy cell inplace editor at this time");
    TDVTableInplaceParamStorage& stored = F->StoredInplace;
    stored.StoreEditorSelection(*editor->EditDVData());
    stored.Row = editor->Row();
    stored.Col = editor->Col();
    stored.Stored = true;
    CloseInplaceEditor(true);
}

void TDVTableItemInfo::RestoreInplace()
{
    TDVTableInplaceParamStorage& stored = F->StoredInplace;
    if (!stored.Stored)
        return;
    stored.Stored = false;
    if (stored.Row < 0 || stored.Row >= RowCount() || stored.Col < 0 || stored.Col >= ColCount())
        return;
    int row = stored.Row, col = stored.Col;
    F->Rows.GetMainCell(stored.Row, stored.Col, row, col);
    CreateInplace(-1, row, col, false, true, false, false, true);
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    if (!editor || editor->Row() != row || editor->Col() != col)
        return;
    stored.LoadEditorSelection(*editor->EditDVData());
    editor->viewport()->update();
}

void TDVTableItemInfo::UpdateStoredInplaceSelection()
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    TDVTableInplaceParamStorage& stored = F->StoredInplace;
    if (!editor || !stored.Stored || editor->Row() != stored.Row || editor->Col() != stored.Col)
        return;
    stored.StoreEditorSelection(*editor->EditDVData());
}

void TDVTableItemInfo::SetInplaceBounds(int Left, int Top, int Width, int Height)
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    if (!editor)
        return;
    editor->NormalScrolling = Height > MaxInplaceHeight;
    editor->SetFullRedraw(Height > MaxInplaceHeight);
    Height = std::min(Height, MaxInplaceHeight);
    DVSetControlTrueTop(*editor, Top);
    editor->setGeometry(Left, DVGetClampedControlTop(Top), std::max(Width, 0), std::max(Height, 0));
    if (F->State.Contains(dvtsFormatInplace))
        editor->Format();
    if (editor->EditDVData()->DocumentHeight() > Height)
        editor->NormalScrolling = true;
    F->State.Exclude(dvtsFormatInplace);
}

void TDVTableItemInfo::FitInplaceWidth()
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    if (!editor || editor->Closing || editor->width() == editor->Cell()->Width())
        return;
    // A shown editor lays itself out again when its size changes.
    editor->resize(std::max(editor->Cell()->Width(), 0), editor->height());
    if (!editor->isVisible())
        editor->Format();
}

void TDVTableItemInfo::InplaceEditorChanged(bool ClearRedo)
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    auto* document = dynamic_cast<TDVEditDVData*>(F->Rows.MainDVData);
    if (!editor || !document)
        return;
    const int itemNo = GetMyItemNo();
    // Whether the content changed its size, or its narrowest width (its widest word), which sets its
    // column's share of the table's width.
    const auto changedSize = [&] {
        const bool resized = editor->Resized();
        const int minWidth = editor->Cell()->GetMinWidth(nullptr, document->GetFormatCanvas());
        const bool narrowest = minWidth != F->InplaceMinWidth;
        F->InplaceMinWidth = minWidth;
        return resized || narrowest;
    };
    if (!F->State.Contains(dvtsInplaceIsReformatting) && itemNo >= 0 && changedSize()) {
        // The cell's content changed its size: the table is laid out again around it; the other
        // cells keep their lines where their widths stay, and their measured minimum widths.
        F->Fmt.FWidth = 0;
        F->Rows.ForgetMinWidth(editor->Row(), editor->Col());
        F->State.Include(dvtsInplaceIsReformatting);
        const auto done = OnScopeExit([&] {
            F->State.Exclude(dvtsInplaceIsReformatting);
            editor->Resized();
        });
        // The table's paragraphs are laid out again and what they changed is painted with the
        // window's next paint, together with the editor and what it uncovers of the host where it
        // moved or took another size: the host is painted once for each key.
        document->Reformat(false, true, false, itemNo, false);
        F->MinWidthPlus = document->CalculateParaSectionMinWidthDef(itemNo);
    }
    // The host reports the change: typing in a cell edits the document.
    if (ClearRedo)
        document->NoteEdit();
    document->Editor()->DoChange(ClearRedo);
}

void TDVTableItemInfo::AdjustInserted(int x, int y, bool)
{
    if (TDVTableInplaceEdit* editor = F->InplaceEditor) {
        TDVTableCellData* cell = editor->Cell();
        const int extra = cell->GetExtraVOffs();
        SetInplaceBounds(x + cell->Left(), y + cell->Top() + extra, cell->Width(), cell->Height() - extra);
        editor->FormatWithFlags(true, false, nullptr, false, false, false);
    }
    F->MyClientLeft = x;
    F->MyClientTop = y;
    // The cells' controls share the table's control, whose children are placed once.
    QWidget* parent = nullptr;
    F->Rows.ForEachCell([&parent](int, int, TDVTableCellData& Cell) {
        if (Cell.AdjustItemsCoords())
            parent = Cell.GetParentControl();
    });
    if (parent)
        DVPlaceControlsAtTrueTops(*parent);
}

bool TDVTableItemInfo::OpenCellEditorOnPress(
    int ItemNo, int Row, int Col, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    const bool sameCell = editor && editor->Row() == Row && editor->Col() == Col;
    CreateInplace(ItemNo, Row, Col, Shift & Qt::ControlModifier, false, false, Button == Qt::LeftButton, false);
    editor = F->InplaceEditor;
    if (!editor || editor->Row() != Row || editor->Col() != Col)
        return false;
    const int textStyle = editor->CurTextStyleNo(), paraStyle = editor->CurParaStyleNo();
    const TDVTableCellData* cell = editor->Cell();
    editor->PressAt(Button, Shift, X - cell->Left(), Y - cell->Top() - cell->GetExtraVOffs());
    // The host's style controls learn about the new editor even when the press changed nothing.
    if (!sameCell)
        editor->ReportCurrentStyles(textStyle == editor->CurTextStyleNo(), paraStyle == editor->CurParaStyleNo());
    return true;
}

TCustomDVData* TDVTableItemInfo::GetSubDVDataAt(int X, int Y) const
{
    int row = -1, col = -1;
    if (!CellAtPoint(*this, X, Y, row, col))
        return nullptr;
    const TDVTableInplaceEdit* editor = F->InplaceEditor;
    return editor && editor->Row() == row && editor->Col() == col ? nullptr : Cells(row, col);
}

void TDVTableItemInfo::EditCell(int Row, int Col)
{
    DoEditCell(Row, Col, false);
}

void TDVTableItemInfo::DoEditCell(int Row, int Col, bool Unquestioning)
{
    if (!F->State.Contains(dvtsInserted))
        return;
    TCustomDVData* document = F->Rows.MainDVData;
    if (!F->State.Contains(dvtsEditMode)) {
        if (dynamic_cast<TCustomDVFormattedData*>(document) && Cells(Row, Col))
            AssignChosenCell(Row, Col);
        return;
    }
    if (!Unquestioning && !F->Options.Contains(dvtoEditing))
        return;
    // A table inside a cell: the enclosing table opens its editor on that cell first, which moves
    // this table into the editor's document.
    if (auto* outerCell = dynamic_cast<TDVTableCellData*>(document)) {
        TDVTableItemInfo* outer = outerCell->GetTable();
        int r = -1, c = -1;
        if (outer)
            outer->GetCellPosition(outerCell, r, c);
        if (!outer || r < 0)
            throw EDocViewError("Internal error");
        outer->DoEditCell(r, c, Unquestioning);
    }
    if (!dynamic_cast<TDVTableCellData*>(F->Rows.MainDVData))
        CreateInplace(-1, Row, Col, false, true, false, false, Unquestioning);
}

void TDVTableItemInfo::MergeInplaceUndo(bool DestroyLists)
{
    TDVTableInplaceEdit* editor = F->InplaceEditor;
    auto* document = dynamic_cast<TDVEditDVData*>(F->Rows.MainDVData);
    if (!editor || !document)
        return;
    TDVEditDVData* data = editor->EditDVData();
    // A cell editor open inside this one (a nested table's) folds its history into this editor's
    // lists first: its steps came before whatever the host does next.
    data->FinalizeUndoGroup();
    auto* root = dynamic_cast<TCustomDVFormattedData*>(document->GetAbsoluteRootData());
    // The cell's changes cleared the host's redo list as they were made; what is redone there
    // later was undone after them and stays.
    ++document->Impl().FoldingHistory;
    const auto folded = OnScopeExit([document] { --document->Impl().FoldingHistory; });
    for (const bool redo : {false, true}) {
        std::unique_ptr<TDVUndoList>& list = redo ? data->RedoList : data->UndoList;
        TDVUndoList& main = redo ? *document->RedoList : *document->UndoList;
        if (!list || list->Count() == 0) {
            main.PopIfEmpty();
            continue;
        }
        const int limit = list->Limit();
        const TDVUndoInfos* last = list->Items(list->Count() - 1);
        const int caretItemNo = last->CaretItemNo, caretOffs = last->CaretOffs;
        if (redo)
            document->BeginRedoSequence(dvutModifyItem, QString());
        else
            document->BeginUndoSequence(dvutModifyItem, false);
        auto record = std::make_unique<TDVUndoCellModify>();
        record->Row = editor->Row();
        record->Col = editor->Col();
        record->CaretItemNo = data->GetCurItemNo();
        record->CaretOffs = data->GetOffsetInCurItem();
        record->Action = dvuModifyItem;
        record->ItemNo = GetUndoItemNo();
        record->IsRedo = redo;
        // The history outlives the editor: its records report to the root from now on.
        list->SetDVData(root);
        record->UndoList = std::move(list);
        if (redo)
            list = std::make_unique<TDVRedoList>(data);
        else
            list = std::make_unique<TDVUndoList>(data);
        if (!DestroyLists)
            list->SetLimit(limit);
        // Folding is no new change: the host's redo steps stay (a change in the cell dropped them
        // when it was made).
        TDVUndoInfo* added = nullptr;
        {
            ++document->Impl().PerformingUndo;
            const auto done = OnScopeExit([&] { --document->Impl().PerformingUndo; });
            added = document->AddUndoInfo(std::move(record));
        }
        if (added && main.Count() > 0) {
            TDVUndoInfos* group = main.Items(main.Count() - 1);
            group->CaretItemNo = caretItemNo;
            group->CaretOffs = caretOffs;
        }
        if (redo) {
            main.EndItem();
            document->UndoDest = udNone;
        } else {
            document->EndUndoSequence();
        }
    }
}

void TDVTableItemInfo::FinalizeUndoGroup() { MergeInplaceUndo(false); }
