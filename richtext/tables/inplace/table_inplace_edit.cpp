/*
 * Runs an editing control over one table cell and hands what goes beyond the cell to the table or
 * the host document. It needs SetParentDVData for its host and SetCell for its place. Requests
 * that may close or replace the editor, such as leaving the cell, are posted as TDVInplaceEvent
 * and carried out in event(), after the handler that asked. FEventDepth counts the running
 * handlers, and Release() puts off freeing the editor while one is active. Close() sets Closing
 * and clears FTable, which handlers test before they go on.
 */
#include "richtext/tables/inplace/table_inplace_edit.h"

#include "platform/event_guard.h"
#include "richtext/tables/inplace/table_inplace_dv_data.h"
#include "richtext/tables/paint/table_grid.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item_impl.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/doc_view_messages.h"
#include "richtext/view/format/shift_state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>

QEvent::Type TDVInplaceEvent::EventType()
{
    // The number is registered on the first call and then stays the same for the process. It is
    // known at run time alone, so event() compares it with an if and not as a case label.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TDVTableInplaceEdit::TDVTableInplaceEdit()
    : TDocViewEdit(nullptr)
{
    // The editor's constructor made a plain edit document; this one stands in for the cell.
    CreateDocument();
    // A frame or scroll bars would take room from the viewport, whose size the painting code takes
    // as the area of the cell.
    SetBorderStyle(TDVFrameStyle::bsNone);
    setFrameStyle(QFrame::NoFrame);
    SetVScrollVisible(false);
    SetHScrollVisible(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Flags.Exclude(dvflRootEditor);
    Flags.Exclude(dvflRoot);
    SetWheelStep(0);
    hide();
}

bool& DVTableTabAddsRow()
{
    static bool value = true;
    return value;
}

namespace {

QWidget* ControlOf(TCustomDVData* DVData)
{
    // A null document gives null here as well, so callers may pass FDVData unchecked.
    auto* data = dynamic_cast<TDVControlData*>(DVData);
    return data ? data->GetControl() : nullptr;
}

// Counts a handler of Editor as running until the guard goes. An editor freed meanwhile (its
// deferred deletion, or a host that destroys its cell editor at once) is not touched again.
auto HandlerScope(TDVTableInplaceEdit* Editor, int& Depth)
{
    // Depth is a member of Editor and goes with it, which is why the weak pointer is tested first.
    // The caller must keep the returned guard in a named variable, or the count drops again at
    // once.
    ++Depth;
    return qScopeGuard([Editor = QPointer<TDVTableInplaceEdit>(Editor), &Depth] {
        if (Editor)
            --Depth;
    });
}

} // namespace

TDVTableInplaceEdit::~TDVTableInplaceEdit()
{
    // Does nothing more when Release() has closed the editor already; it matters when the editor
    // is deleted another way, as after HandleRelease.
    Guarded("Closing the cell editor", [&] { Close(); });
}

void TDVTableInplaceEdit::Release()
{
    // The content goes back at once and just the freeing may wait. The caller must not use the
    // editor after this call.
    Close();
    if (FEventDepth > 0) {
        hide();
        deleteLater();
    } else {
        delete this;
    }
}

void TDVTableInplaceEdit::ReportCurrentStyles(bool TextStyle, bool ParaStyle)
{
    if (TextStyle)
        CurTextStyleChange();
    if (ParaStyle)
        CurParaStyleChange();
}

void TDVTableInplaceEdit::Close()
{
    if (Closing)
        return;
    // The steps of the cell's history that were asked are done before the history goes back to the
    // host, and so are the undos and redos this editor posted to itself to run after closing a cell
    // editor open inside it (undos first: a pending undo and redo come to the same either way); one
    // that fails does not keep the editor open.
    if (!FClearing)
        Guarded("Undoing in the closing cell editor", [&] {
            // Empties the whole queue now. An UndoInCell or RedoInCell event still waiting
            // afterwards finds nothing to do.
            RunAskedHistorySteps(true);
            QCoreApplication::sendPostedEvents(this, TDVEditorUndoEvent::EventType());
            QCoreApplication::sendPostedEvents(this, TDVEditorRedoEvent::EventType());
        });
    // Set before anything is taken down: a nested call of Close() returns at once, and
    // Destroying() answers true during the steps below.
    Closing = true;
    {
        // The nested editor must know of the clearing before it is destroyed, or it would run its
        // undo steps and take the focus back.
        if (auto* nested = dynamic_cast<TDVTableInplaceEdit*>(InplaceEditor()); nested && FClearing)
            nested->SetClearingState();
        DestroyInplace();
        if (FDVData && FCell)
            FDVData->UnassignChosenDVData(FCell);
        if (FTable)
            FTable->InplaceDeleted(FClearing);
        if (!FClearing)
            if (QWidget* host = ControlOf(FDVData))
                host->setFocus(Qt::OtherFocusReason);
        // Tells handlers that still run that the cell is gone. FDVData stays set because MouseUp
        // needs the host to end a drag that closed this editor.
        FTable = nullptr;
    }
}

std::unique_ptr<TDocViewDVData> TDVTableInplaceEdit::GetDVDataClass()
{
    return std::make_unique<TDVTableInplaceDVData>(this);
}

TDVTableInplaceDVData* TDVTableInplaceEdit::InplaceDVData() const
{
    // The cast holds because the constructor replaced the base's document: virtual calls made in a
    // base constructor do not reach GetDVDataClass of this class.
    return static_cast<TDVTableInplaceDVData*>(DVData());
}

void TDVTableInplaceEdit::SetParentDVData(TCustomDVFormattedData* DVData)
{
    // DVData must not be null. The read-only state is not taken over here; ReadReadOnly asks the
    // host each time.
    FDVData = DVData;
    Options = DVData->GetOptions();
    DVFOptions = DVData->GetDVFOptions();
    RTFOptions = DVData->GetRTFOptions();
    SetStyle(DVData->GetDVStyle());
    SetVSmallStep(1);
}

void TDVTableInplaceEdit::SetCell(int Row, int Col, TDVTableItemInfo* Table, int CellHPadding, int CellVPadding)
{
    FRow = Row;
    FCol = Col;
    FTable = Table;
    FCell = Table->Cells(Row, Col);
    // A snapshot: HandleLeaveCell uses this number to open the next cell and to place the caret in
    // the host, so it has to be renewed with SetTableItemNo when the table's item number changes.
    FTableItemNo = Table->GetMyItemNo();
    LeftMargin = RightMargin = CellHPadding;
    TopMargin = BottomMargin = CellVPadding;
}

bool TDVTableInplaceEdit::Resized()
{
    TDVTableInplaceDVData* data = InplaceDVData();
    const bool result = data->resized;
    // Reading clears the flag, so a second call with no layout between them gives false.
    data->resized = false;
    return result;
}

TCustomDocViewEdit* TDVTableInplaceEdit::HostEditor() const
{
    auto* host = dynamic_cast<TDVEditDVData*>(FDVData);
    return host ? host->Editor() : nullptr;
}

bool TDVTableInplaceEdit::ReadReadOnly() const
{
    TCustomDocViewEdit* host = HostEditor();
    return host ? host->ReadOnly() : false;
}

void TDVTableInplaceEdit::WriteReadOnly(bool Value)
{
    if (TCustomDocViewEdit* host = HostEditor())
        host->SetReadOnly(Value);
}

bool TDVTableInplaceEdit::BeforeChange(bool FromOutside)
{
    // The host is asked before the cell's own document, so its refusal stops the edit early. A
    // host that is a cell editor asks its own host in turn; without a host editor the change is
    // refused.
    TCustomDocViewEdit* host = HostEditor();
    if (!host || !host->BeforeChange(true))
        return false;
    return TDocViewEdit::BeforeChange(FromOutside);
}

void TDVTableInplaceEdit::DoChange(bool ClearRedo)
{
    // The host's redo list goes only when the cell's content was edited.
    const bool edited = ClearRedo && EditedSinceReported();
    // The test for an edit comes before this call because reporting the change may alter its
    // answer.
    TDocViewEdit::DoChange(ClearRedo);
    if (OnChangeEx)
        OnChangeEx(this, edited);
}

void TDVTableInplaceEdit::Undo()
{
    // With nested cell editors the request climbs: a host without history of its own passes it on
    // in the same way.
    if (UndoAction() != dvutNone)
        TDocViewEdit::Undo();
    else if (TCustomDocViewEdit* host = HostEditor())
        host->Undo();
}

void TDVTableInplaceEdit::Redo()
{
    if (RedoAction() != dvutNone)
        TDocViewEdit::Redo();
    else if (TCustomDocViewEdit* host = HostEditor())
        host->Redo();
}

void TDVTableInplaceEdit::AskHistoryStep(bool IsRedo)
{
    // Each request adds one queue entry and one event. The entry decides what is done: after
    // asking for undo and then redo, the queue holds false, true, and the first event takes the
    // undo.
    FAskedSteps.push_back(IsRedo);
    QCoreApplication::postEvent(
        this, new TDVInplaceEvent(IsRedo ? TDVInplaceEvent::RedoInCell : TDVInplaceEvent::UndoInCell, 0));
}

void TDVTableInplaceEdit::RunAskedHistorySteps(bool All)
{
    while (!FAskedSteps.empty()) {
        const bool redo = FAskedSteps.front();
        // Taken off before it runs, since a step that closes this editor makes Close() empty the
        // queue and would otherwise repeat it.
        FAskedSteps.pop_front();
        UndoOrRedo(redo, !All);
        if (!All)
            break;
    }
}

void TDVTableInplaceEdit::SelectCompletely(bool Select)
{
    TDVEditDVData* data = EditDVData();
    // Keeps FColor intact: if a white editor were selected twice, the second call would save the
    // selection colour, and deselecting would no longer bring white back.
    if (Select == data->State.Contains(dvstCompletelySelected))
        return;
    if (Select) {
        data->State.Include(dvstCompletelySelected);
        FColor = Color();
        if (Style())
            SetColor(Style()->SelColor);
    } else {
        data->State.Exclude(dvstCompletelySelected);
        SetColor(FColor);
    }
    data->ChangeCaret(true, false, true, true);
    viewport()->update();
}

// Calls the inherited handler directly, so FBusy is not set and the table's drag is not started a
// second time.
void TDVTableInplaceEdit::PressAt(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, int X, int Y)
{
    // The host that opened the editor follows this press itself.
    TDocViewEdit::MouseDown(Button, DVShiftState(Modifiers, Button), X, Y);
}

void TDVTableInplaceEdit::DragDrop(QObject* Source, int X, int Y)
{
    PostDragEvent(dvetDragDrop, Source, X, Y);
}

void TDVTableInplaceEdit::DoEndDrag(QObject* Target, int X, int Y)
{
    PostDragEvent(dvetEndDrag, Target, X, Y);
}

void TDVTableInplaceEdit::PostDragEvent(TDVEventType Event, QObject* Obj, int X, int Y)
{
    auto* root = dynamic_cast<TDocViewDVData*>(EditDVData()->GetAbsoluteRootData());
    if (!root || !root->DocView())
        return;
    // Going through screen coordinates works at any nesting depth: with the cell's viewport at
    // (100, 50) in the root's, the point (5, 5) becomes (105, 55). It is worked out now because
    // the editor may have moved or gone when the message arrives.
    const QPoint at = root->DocView()->viewport()->mapFromGlobal(viewport()->mapToGlobal(QPoint(X, Y)));
    auto data = std::make_unique<TDVDNDMessageData>(Event);
    data->X = at.x();
    data->Y = at.y();
    data->Obj = Obj;
    InplaceDVData()->PostToRoot(std::move(data));
}

TCustomDocView* TDVTableInplaceEdit::HostView() const
{
    return dynamic_cast<TCustomDocView*>(ControlOf(FDVData));
}

void TDVTableInplaceEdit::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    TDocViewEdit::MouseDown(Button, Shift, X, Y);
    // Tested after the inherited press, whose handlers may have closed the editor.
    if (Button != Qt::LeftButton || !FTable || Closing)
        return;
    auto* document = dynamic_cast<TCustomDVFormattedData*>(FDVData);
    TCustomDocView* host = HostView();
    TCustomDVData* root = document ? document->GetAbsoluteRootData() : nullptr;
    if (!document || !host || (root && root->State.Contains(dvstStartingDragDrop))
        || !document->GetOptions().Contains(dvoAllowSelection) || FTable->Options().Contains(dvtoNoCellSelect))
        return;
    TDVTableItemInfo::TImpl& table = FTable->Impl();
    // From here the host document sends mouse moves to the table. The early returns above leave
    // the press as a plain one inside the cell, with FBusy unset.
    table.DragFromEditor = true;
    document->SetMouseCapture(FTable, table.MyLeft, table.MyTop);
    host->ActivateScrollTimer(false);
    FBusy = true;
}

void TDVTableInplaceEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    const bool left = Shift.Contains(ssLeft);
    // The release went elsewhere: the selection of the editor ends here.
    if (!left && !Closing && EditDVData()->State.Contains(dvstMakingSelection))
        MouseUp(Qt::LeftButton, Shift, X, Y);
    if (left && FBusy)
        if (TCustomDocView* host = HostView()) {
            // The host's own move, so that it scrolls when the pointer leaves it.
            Qt::KeyboardModifiers modifiers;
            modifiers.setFlag(Qt::ShiftModifier, Shift.Contains(ssShift));
            modifiers.setFlag(Qt::ControlModifier, Shift.Contains(ssCtrl));
            modifiers.setFlag(Qt::AltModifier, Shift.Contains(ssAlt));
            // The editor's position is added to get a point of the host's viewport: (-3, 10) in an
            // editor at (50, 20) becomes (47, 30), which lies left of the cell.
            const QPointF at(X + x(), Y + y());
            QMouseEvent move(QEvent::MouseMove, at, host->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                modifiers);
            // Delivered at once and not queued, so the editor may be closed when this returns;
            // Closing is therefore tested again below.
            QCoreApplication::sendEvent(host->viewport(), &move);
        }
    // A move into another cell closed the editor: its content is back in the cell.
    if (!Closing)
        TDocViewEdit::MouseMove(Shift, X, Y);
}

void TDVTableInplaceEdit::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!Closing)
        TDocViewEdit::MouseUp(Button, Shift, X, Y);
    // Reached by a closed editor too: a drag into another cell closes it, and the host's timer and
    // mouse capture still have to be ended.
    if (Button != Qt::LeftButton || !FBusy)
        return;
    FBusy = false;
    TCustomDocView* host = HostView();
    auto* document = dynamic_cast<TCustomDVFormattedData*>(FDVData);
    if (!host || !document)
        return;
    // The table ends its part of the drag; the host reports no release of its own (the editor did).
    host->DeactivateScrollTimer();
    if (document->CaptureMouseItem()) {
        auto handler = std::move(host->OnDVMouseUp);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly. The
        // guard puts the handler back even when the release throws.
        host->OnDVMouseUp = nullptr;
        const auto restore = qScopeGuard([&] { host->OnDVMouseUp = std::move(handler); });
        document->MouseUp(Button, Shift, X + x(), Y + y());
    }
    // An editor still open at the release drops the whole-cell marking and gets its own colour
    // back.
    if (!Closing)
        SelectCompletely(false);
}

void TDVTableInplaceEdit::CaretGetOut(int Direction, bool Shift)
{
    if (!Shift) {
        // Direction goes on as it is and is read as a TDVCellDirection in HandleLeaveCell, so the
        // numbers of the two enumerations must agree.
        QCoreApplication::postEvent(this, new TDVInplaceEvent(TDVInplaceEvent::LeaveCell, Direction));
        return;
    }
    // Indexed by Direction, so the order is fixed: 2 gives the right arrow. With Shift, a value
    // outside 0 to 3 is ignored.
    static const int arrows[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    if (Direction >= 0 && Direction < 4)
        QCoreApplication::postEvent(this, new TDVInplaceEvent(TDVInplaceEvent::SelectCells, arrows[Direction]));
}

void TDVTableInplaceEdit::WriteVPos(int Value, bool Redraw)
{
    // Otherwise the content stays put in the editor, and the host scrolls instead (see
    // ShowRectangle of the document).
    if (NormalScrolling)
        TDocViewEdit::WriteVPos(Value, Redraw);
}

// Horizontal scrolling is ignored even when NormalScrolling is set.
void TDVTableInplaceEdit::SetHPos(int) { }

void TDVTableInplaceEdit::RefreshAfterScroll(bool Redraw)
{
    if (Transparent)
        TDocViewEdit::RefreshAfterScroll(Redraw);
}

void TDVTableInplaceEdit::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool tab = Key == Qt::Key_Tab || Key == Qt::Key_Backtab;
    if (tab && !(Shift & Qt::ControlModifier)) {
        // Shift+Tab can come as Key_Backtab or as Key_Tab with Shift; both lead to the previous
        // cell.
        const bool back = Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier);
        QCoreApplication::postEvent(this, new TDVInplaceEvent(TDVInplaceEvent::LeaveCell, back ? dvcdPrev : dvcdNext));
        // Zero marks the key as used up.
        Key = 0;
        return;
    }
    // A tab key that gets this far was pressed with Ctrl. Both flags must be set before the
    // inherited call, since KeyPress and ShiftHeld() read them, and the guard clears them even on
    // an exception.
    FTypingTab = tab;
    FKeyShift = Shift & Qt::ShiftModifier;
    const auto reset = qScopeGuard([this] {
        FTypingTab = false;
        FKeyShift = false;
    });
    TDocViewEdit::KeyDown(Key, Shift);
}

void TDVTableInplaceEdit::KeyPress(const QString& Key)
{
    // A tab character comes only with Ctrl; a plain Tab leaves the cell.
    if (Key == QStringLiteral("\t") && !FTypingTab)
        return;
    TDocViewEdit::KeyPress(Key);
}

// Refusing the focus change makes Qt deliver Tab as an ordinary key press, which KeyDown then
// handles.
bool TDVTableInplaceEdit::focusNextPrevChild(bool) { return false; }

TDVScroller* TDVTableInplaceEdit::PanningTarget()
{
    TCustomDocViewEdit* root = RootEditor();
    return root && root != this ? root : nullptr;
}

void TDVTableInplaceEdit::Click()
{
    InplaceDVData()->PostToRoot(std::make_unique<TDVClickMessageData>(dvetClick));
}

void TDVTableInplaceEdit::mousePressEvent(QMouseEvent* event)
{
    // The middle button is for panning the root editor (started before the press got here), never
    // a press in the cell.
    if (event->button() == Qt::MiddleButton)
        return;
    // A press soon after the click on the host that opened the editor is the second press of a
    // double click, which the toolkit cannot pair across two controls.
    const quint64 clickTime = ClickTime;
    // Used up by the first press that is not a middle one, so a later press cannot pair with the
    // opening click.
    ClickTime = 0;
    // With the opening click at 1000 and an interval of 400, a left press at 1200 makes a double
    // click and one at 1500 is a plain press. The >= test comes first because the unsigned
    // difference would wrap for an earlier time stamp.
    if (clickTime != 0 && event->button() == Qt::LeftButton && event->timestamp() >= clickTime
        && event->timestamp() - clickTime < quint64(QApplication::doubleClickInterval())) {
        Guarded("Double click in a cell editor", [&] {
            const QPoint p = event->position().toPoint();
            MouseDown(event->button(), DVShiftState(event->modifiers(), event->buttons(), true), p.x(), p.y());
            DVData()->DblClickAt(p);
        });
        return;
    }
    TDocViewEdit::mousePressEvent(event);
}

bool TDVTableInplaceEdit::event(QEvent* event)
{
    const auto leave = HandlerScope(this, FEventDepth);
    if (event->type() != TDVInplaceEvent::EventType())
        return TDocViewEdit::event(event);
    const auto* e = static_cast<TDVInplaceEvent*>(event);
    Guarded("Posted request of the cell editor", [&] {
        switch (e->Kind) {
        case TDVInplaceEvent::LeaveCell: HandleLeaveCell(e->Param); break;
        case TDVInplaceEvent::UndoInCell:
        // Both kinds share one call because the queue entry, not the event's kind, says whether to
        // undo or redo.
        case TDVInplaceEvent::RedoInCell: RunAskedHistorySteps(false); break;
        case TDVInplaceEvent::SelectCells: HandleSelectCells(e->Param); break;
        case TDVInplaceEvent::Release: HandleRelease(); break;
        }
    });
    return true;
}

bool TDVTableInplaceEdit::viewportEvent(QEvent* event)
{
    bool result = false;
    Guarded("Cell editor viewport event", [&] {
        // Events of the viewport arrive here and not through event(), so they are counted on their
        // own.
        const auto leave = HandlerScope(this, FEventDepth);
        result = TDocViewEdit::viewportEvent(event);
    });
    return result;
}

void TDVTableInplaceEdit::HandleLeaveCell(int Direction)
{
    if (!FTable || Closing)
        return;
    // Copied first: opening the next cell closes and frees this editor, and its members must not
    // be read after that.
    TDVTableItemInfo* table = FTable;
    auto* host = FDVData;
    QWidget* hostControl = ControlOf(host);
    const auto dir = TDVCellDirection(Direction & 0xFF);
    if (dir == dvcdDocTop || dir == dvcdDocBottom) {
        if (auto* root = dynamic_cast<TCustomDVFormattedData*>(host ? host->GetAbsoluteRootData() : nullptr)) {
            QWidget* rootControl = ControlOf(root);
            // Start and end of the selection are the same point, which leaves a bare caret: in a
            // root of 8 items, dvcdDocBottom puts it after item 7.
            const int last = root->ItemCount() - 1;
            if (dir == dvcdDocTop)
                root->SetSelectionBounds(0, root->GetOffsBeforeItem(0), 0, root->GetOffsBeforeItem(0));
            else
                root->SetSelectionBounds(last, root->GetOffsAfterItem(last), last, root->GetOffsAfterItem(last));
            if (rootControl)
                rootControl->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    int newRow = -1, newCol = -1;
    if (table->GetCellTo(FRow, FCol, dir, newRow, newCol, false, DVTableTabAddsRow())) {
        // The caret enters the new cell from the side it came from: moving right or down it stands
        // at the start, moving left or up at the end.
        const bool atStart = dir == dvcdRight || dir == dvcdDown || dir == dvcdNext;
        const bool atEnd = dir == dvcdLeft || dir == dvcdUp || dir == dvcdPrev;
        // The new editor replaces this one, which is freed on the way.
        table->CreateInplace(FTableItemNo, newRow, newCol, false, atStart, atEnd, false, false);
        return;
    }
    const TDVTableCellData* cell = FCell;
    const int row = FRow, col = FCol, itemNo = FTableItemNo;
    int offs = -1;
    // No neighbour was found, so the caret may leave the table: offset 0 is before the table item,
    // 1 after it. A cell in column 1 that spans 2 of 3 columns gives 1 + 2 = 3, so Right leaves
    // after the table. Next and previous match neither test and keep the caret in the cell.
    if ((col == 0 && dir == dvcdLeft) || (row == 0 && dir == dvcdUp))
        offs = 0;
    else if ((cell && col + cell->ColSpan() == table->Rows().Row(row)->Count() && dir == dvcdRight)
        || (cell && row + cell->RowSpan() == table->RowCount() && dir == dvcdDown))
        offs = 1;
    if (offs < 0 || !host)
        return;
    host->SetSelectionBounds(itemNo, offs, itemNo, offs);
    if (hostControl)
        hostControl->setFocus(Qt::OtherFocusReason);
}

void TDVTableInplaceEdit::HandleSelectCells(int Key)
{
    if (!FTable || Closing)
        return;
    TDVTableItemInfo* table = FTable;
    QWidget* hostControl = ControlOf(FDVData);
    // The selection starts while FRow and FCol can still be read. With Shift+Down in cell (1, 2)
    // it begins there, and the key sent to the table at the end extends it downwards.
    table->StartSelecting(FRow, FCol, true);
    table->CloseInplaceEditor(true);
    // This editor is gone from here on.
    if (hostControl)
        hostControl->setFocus(Qt::OtherFocusReason);
    table->KeyDown(Key, true);
}

void TDVTableInplaceEdit::HandleRelease()
{
    // The selection is stored while the editor still holds its content; the destructor closes it
    // later, when the event loop frees it.
    if (FTable)
        FTable->UpdateStoredInplaceSelection();
    if (FDVData)
        if (QWidget* hostControl = ControlOf(FDVData); hostControl && hostControl->isVisible())
            hostControl->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

void TDVTableInplaceEdit::PaintOverlay(TCanvas& Canvas)
{
    TDocViewEdit::PaintOverlay(Canvas);
    if (!FTable || !FCell)
        return;
    const TDVTableGridSettings& grid = DVTableGrid();
    const TPenStyle style = ReadOnly() ? grid.TableGridReadOnlyPenStyle : grid.TableGridPenStyle;
    if (style == TPenStyle::psClear || grid.TableGridColor == clNone)
        return;
    const TDVBooleanRect& sides = FCell->VisibleBorders();
    // With no border width the whole outline is drawn. Otherwise at least one side is hidden past
    // the next test, so the last branch below can only mean the bottom.
    const bool noBorder = FTable->CellBorderWidth() == 0;
    if (!noBorder && sides.Left && sides.Top && sides.Right && sides.Bottom)
        return;
    Canvas.Pen.Color = grid.TableGridColor;
    Canvas.Pen.Style = style;
    Canvas.Pen.Width = 1;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    const int w = viewport()->width(), h = viewport()->height();
    if (noBorder) {
        Canvas.Rectangle(QRect(0, 0, w, h));
        return;
    }
    // Only the first invisible side is drawn.
    if (!sides.Left) {
        // The order is left, right, top, bottom: with left and bottom hidden, the left line alone
        // appears. Right and bottom lie one pixel in, at 99 for a size of 100, to stay inside the
        // viewport.
        Canvas.MoveTo(0, 0);
        Canvas.LineTo(0, h);
    } else if (!sides.Right) {
        Canvas.MoveTo(w - 1, 0);
        Canvas.LineTo(w - 1, h);
    } else if (!sides.Top) {
        Canvas.MoveTo(0, 0);
        Canvas.LineTo(w, 0);
    } else {
        Canvas.MoveTo(0, h - 1);
        Canvas.LineTo(w, h - 1);
    }
}
