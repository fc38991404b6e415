// The cell editor: an editor control placed over one table cell, holding the cell's content while it is open and handing moves out of the cell back to the table.
#pragma once

#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/tables/table_types.h"
#include "richtext/view/control/doc_view_messages.h"

#include <QEvent>

#include <functional>

class TCustomDVFormattedData;
class TDVTableCellData;
class TDVTableInplaceDVData;
class TDVTableItemInfo;

// What the cell editor posts to itself, so that the work runs after the handler that asked for it
// (no editor is freed inside its own handler): leave the cell in a direction, undo or redo in the
// cell, extend a cell selection from the cell by an arrow key, close the editor.
class TDVInplaceEvent : public QEvent
{
public:
    enum TKind { LeaveCell, UndoInCell, RedoInCell, SelectCells, Release };
    TDVInplaceEvent(TKind AKind, int AParam) : QEvent(EventType()), Kind(AKind), Param(AParam) { }
    static QEvent::Type EventType();
    TKind Kind;
    // The direction (a TDVCellDirection) of LeaveCell, the arrow key (Qt::Key) of SelectCells.
    int Param;
};

// Whether Tab in the last cell appends a row (process-wide, writable; on by default).
bool& DVTableTabAddsRow();

class TDVTableInplaceEdit : public TDocViewEdit
{
public:
    // An invisible editor without a frame that is never a root; the table shows and places it.
    TDVTableInplaceEdit();
    ~TDVTableInplaceEdit() override;

    TDVTableInplaceDVData* InplaceDVData() const;

    // The document that holds the table (the host's, or an outer cell editor's): the options, the
    // style sheet and the read-only state come from it.
    void SetParentDVData(TCustomDVFormattedData* DVData);
    TCustomDVFormattedData* ParentDVData() const { return FDVData; }
    // The edited cell; the paddings become the editor's margins.
    void SetCell(int Row, int Col, TDVTableItemInfo* Table, int CellHPadding, int CellVPadding);
    TDVTableItemInfo* Table() const { return FTable; }
    TDVTableCellData* Cell() const { return FCell; }
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    int TableItemNo() const { return FTableItemNo; }
    void SetTableItemNo(int Value) { FTableItemNo = Value; }
    // Closed as part of a clearing: no undo folding, no formatting of the cell, no focus return.
    void SetClearingState() { FClearing = true; }
    bool Clearing() const { return FClearing; }
    // Whether the document area changed size since the last call (the flag is reset).
    bool Resized();
    // A mouse selection started in the editor runs: the editor must not be closed.
    bool Busy() const { return FBusy; }
    // The editor scrolls its content itself (the content is taller than the editor can be).
    bool NormalScrolling = false;
    // The cell has no background of its own.
    bool Transparent = false;
    // The time stamp of the click that opened the editor (0: none or used).
    quint64 ClickTime = 0;
    // Raised after every change of the content (ClearRedo: the content was edited and the change
    // empties redo lists).
    std::function<void(TDVTableInplaceEdit* Sender, bool ClearRedo)> OnChangeEx;
    // Raised after each layout of the editor's document, once the documents it lies in are laid out
    // too (the table leaves it unassigned).
    std::function<void(TDVTableInplaceEdit* Sender)> OnFormat;

    // Set once the editor began closing: it must not be closed again.
    bool Closing = false;
    // A closing editor counts as destroyed: it raises none of the host's handlers it was given,
    // whatever the host's state (a host being destroyed closes it too).
    bool Destroying() const override { return Closing || TDocViewEdit::Destroying(); }
    // Closes the editor (its content goes back into the cell) and frees it; an editor inside one of
    // its own handlers is freed once the handler has returned.
    void Release();
    // Whether Shift was held with the key being handled.
    bool ShiftHeld() const { return FKeyShift; }
    // Raises the current style notifications that a press left unchanged, so that the host's style
    // controls learn about the new editor.
    void ReportCurrentStyles(bool TextStyle, bool ParaStyle);

    // The read-only state is the host editor's.
    bool BeforeChange(bool FromOutside) override;
    void DoChange(bool ClearRedo) override;
    // The cell's own history first, else the host's.
    void Undo() override;
    void Redo() override;
    // Shows the cell as wholly selected (a cell selection covers it) or not.
    void SelectCompletely(bool Select);
    // A press at a client point, as a click of the host that opened the editor hands it on.
    void PressAt(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, int X, int Y);
    // A drop on the editor and the end of a drag from it are the root viewer's: they reach its
    // handlers once the editor's handling is over, at the root viewer's client point.
    void DragDrop(QObject* Source, int X, int Y) override;
    void DoEndDrag(QObject* Target, int X, int Y) override;
    // The direction a caret leaving the cell takes (a TDVGetOutDirection), posted as a leave or a
    // cell selection; with Shift the cell selection grows from this cell.
    void CaretGetOut(int Direction, bool Shift);

    // Tab leaves the cell (Shift+Tab backwards), Ctrl+Tab types a tab character.
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void KeyPress(const QString& Key) override;
    void WriteVPos(int Value, bool Redraw) override;
    void SetHPos(int Value) override;
    // Only an editor that shows what lies under its cell is painted again after a scroll of the
    // host (what lies under it may have moved); an opaque one shows its content alone.
    void RefreshAfterScroll(bool Redraw) override;
    // The middle button pans the root editor.
    TDVScroller* PanningTarget() override;
    // A click happens in the root control after the handler (once, as the root's).
    void Click() override;

protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override;
    bool ReadReadOnly() const override;
    void WriteReadOnly(bool Value) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A left press in the editor is followed by the table as well (the editor is busy until the
    // release): moves go on to the host, where a move into another cell turns the drag into a cell
    // selection, and the release ends it there.
    void MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y) override;
    // The content, the caret, then the dotted line of an invisible cell border.
    void PaintOverlay(TCanvas& Canvas) override;

private:
    // The closing steps, once: a nested editor first, the chosen cell forgotten, the content back in
    // the cell, the focus back to the host.
    void Close();
    void HandleLeaveCell(int Direction);
    void HandleSelectCells(int Key);
    void HandleRelease();
    // The host editor when the table lies in an editor's document, else none.
    TCustomDocViewEdit* HostEditor() const;
    // The control that shows the table's document.
    TCustomDocView* HostView() const;
    // Posts a drag event at client point (X, Y) to the root viewer.
    void PostDragEvent(TDVEventType Event, QObject* Obj, int X, int Y);

    TCustomDVFormattedData* FDVData = nullptr;
    TDVTableItemInfo* FTable = nullptr;
    TDVTableCellData* FCell = nullptr;
    int FTableItemNo = -1;
    int FRow = -1;
    int FCol = -1;
    bool FClearing = false;
    bool FBusy = false;
    // Set while Ctrl+Tab types its tab character.
    bool FTypingTab = false;
    bool FKeyShift = false;
    // How deep the editor is in its own event handlers.
    int FEventDepth = 0;
    TColor FColor = clNone;
};
