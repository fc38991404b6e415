// The editor control: a viewer whose document is an edit document, with read-only mode, the change protocol and undo and redo.
#pragma once

#include "richtext/edit/control/editor_types.h"
#include "richtext/edit/undo/undo_types.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QEvent>

#include <functional>
#include <memory>

class TDVEditDVData;

// The undo (redo) an editor posts to itself: it closes its cell editor first, then undoes (redoes).
class TDVEditorUndoEvent : public QEvent
{
public:
    TDVEditorUndoEvent() : QEvent(EventType()) { }
    static QEvent::Type EventType();
};

class TDVEditorRedoEvent : public QEvent
{
public:
    TDVEditorRedoEvent() : QEvent(EventType()) { }
    static QEvent::Type EventType();
};

class TCustomDocViewEdit : public TCustomDocView
{
public:
    explicit TCustomDocViewEdit(QWidget* parent = nullptr);
    ~TCustomDocViewEdit() override;

    // The document, as the edit document it is.
    TDVEditDVData* EditDVData() const;

    // Read-only: every change is refused with a beep; navigation, selection and copying stay.
    bool ReadOnly() const { return ReadReadOnly(); }
    void SetReadOnly(bool Value) { WriteReadOnly(Value); }
    // The document changed since it was last cleared.
    bool Modified() const;
    void SetModified(bool Value);
    // The limit of the undo list: -1 unlimited, 0 undo switched off.
    int UndoLimit() const;
    void SetUndoLimit(int Value);

    // The current text and paragraph styles (stored in the document); setting reports a change.
    // CurTextStyleNo answers the paragraph's default text style where the stored one stands for it;
    // ActualCurTextStyleNo answers the stored one.
    int CurTextStyleNo() const;
    void SetCurTextStyleNo(int Value);
    int ActualCurTextStyleNo() const;
    int CurParaStyleNo() const;
    void SetCurParaStyleNo(int Value);

    // The item at the caret and the caret's offset in it (-1 and 0 before the document is laid out),
    // and that item's style, asked of the active cell editor when there is one (an empty document
    // gets its empty paragraph first; without a layout: the current text style).
    int CurItemNo() const;
    int OffsetInCurItem() const;
    int CurItemStyle();

    // The change protocol: whether a change may begin (refusal beeps); a completed change.
    virtual bool BeforeChange(bool FromOutside);
    void Change();
    virtual void DoChange(bool ClearRedo);

    // Undo and redo of the last group, and what they would reverse.
    virtual void Undo();
    virtual void Redo();
    TDVUndoType UndoAction() const;
    TDVUndoType RedoAction() const;

    std::function<void()> OnChange;
    std::function<void()> OnCurTextStyleChanged;
    std::function<void()> OnCurParaStyleChanged;

    // ---- editor control (control/) ----
    // Editing options, and the formats taken from drag and drop.
    TDVEditorOptions EditorOptions = DVDefaultEditorOptions;
    TDVDragDropFormats AcceptDragDropFormats = DVDefaultAcceptDragDropFormats;
    // Stores the read-only flag alone, without rebuilding links or placing the caret (cell editors).
    void SetFReadOnly(bool Value);
    // Whether a change from outside may begin (a refusal beeps).
    bool CanChange() { return BeforeChange(true); }
    // Opens the undo group of an insertion and deletes the selection it replaces; false (with a
    // beep) when the selection cannot be deleted or the change is refused.
    bool BeforeInserting();
    // Closes what BeforeInserting opened: group mode off (the group is closed), and Change when the
    // insertion changed the document; what changed is repainted by the next paint.
    void AfterInserting();
    // Whether the selection can be deleted.
    bool CanDelete();
    // Deletes the selection after BeforeChange allows it.
    virtual void DeleteSelection();
    // Nested: while locked the control is not repainted; the last EndUpdate lays it out and repaints.
    void BeginUpdate();
    void EndUpdate();
    int LockCount() const;
    // The innermost active cell editor (this control when none), and the control of the absolute root.
    TCustomDocViewEdit* TopLevelEditor();
    TCustomDocViewEdit* RootEditor();
    // The captions of the next groups to undo and redo.
    QString UndoName() const;
    QString RedoName() const;
    // Empties both lists (a cell editor's first).
    void ClearUndo();
    // Group mode (nested): every group opened meanwhile goes into the last one, which stays open
    // until the last call switching it off closes it (an empty one is dropped).
    void SetUndoGroupMode(bool GroupUndo);
    // Opens a group of the given type (dvutCustom with a caption) for the changes that follow.
    void BeginUndoGroup(TDVUndoType UndoType);
    void BeginUndoCustomGroup(const QString& Name);
    // Resizes an embedded control item, one dvutModifyItem group.
    void ResizeControl(int ItemNo, int NewWidth, int NewHeight);

    // The misspelled word at the caret (of the open cell editor, when one is open), or in the text
    // item right after a non-text item at the caret on the same line: its text and text style;
    // SelectIt selects it. False when there is none.
    bool GetCurrentMisspelling(bool SelectIt, QString& Word, int& StyleNo);

    // A change is about to begin; clearing CanEdit refuses it (with a beep).
    std::function<void(bool& CanEdit)> OnChanging;
    // A picture or control was resized with the handles (the values are -1).
    std::function<void(TCustomDVFormattedData* DVData, int ItemNo, int Val1, int Val2)> OnItemResize;
    // ---- end of editor control ----


    // ---- caret display (caret/) ----
    // The blink interval of a custom caret in milliseconds; 0 or less: the standard 1-pixel caret.
    int CustomCaretInterval() const;
    void SetCustomCaretInterval(int Value);
    // Draws the custom caret in Rect (client coordinates) over the document; OnMeasureCustomCaret
    // may change the rectangle first.
    std::function<void(TCustomDocViewEdit* Sender, TCanvas& Canvas, const QRect& Rect)> OnDrawCustomCaret;
    std::function<void(TCustomDocViewEdit* Sender, QRect& Rect)> OnMeasureCustomCaret;
    // The caret moved (raised by the document after every placement).
    std::function<void()> OnCaretMove;
    void AfterCaretMove();
    // ---- end of caret display ----


protected:
    std::unique_ptr<TDocViewDVData> GetDVDataClass() override;
    // A menu opened from the keyboard pops up below the misspelled word at the caret.
    void AdjustPopupMenuPos(QPoint& Point) override;
    // The smart popup button sits at the caret's item of the top-level editor.
    void UpdateSmartPopupButton() override;
    virtual void CurTextStyleChange();
    virtual void CurParaStyleChange();

    // ---- editor control, protected (control/) ----
    virtual void WriteReadOnly(bool Value);
    virtual bool ReadReadOnly() const;
    // The posted undo and redo requests.
    bool event(QEvent* event) override;
    // The document, then the overlay: the caret, the drag frame of the resize handles and the drop caret.
    void paintEvent(QPaintEvent* event) override;
    virtual void PaintOverlay(TCanvas& Canvas);
    // The caret is shown while the control has the focus.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Return is left to the window (a dialog's default button) under dvoDoNotWantReturns.
    void keyPressEvent(QKeyEvent* event) override;
    // The editor takes every key it may type or move with; Esc, the function keys and the lone
    // lock and modifier keys go on to the window.
    bool WantsKey(int Key, Qt::KeyboardModifiers Shift) const override;
    // Tab stays in the editor under dvoWantTabs.
    bool focusNextPrevChild(bool next) override;
    // Scrolling raises no checkpoint events in an editor.
    void AfterVScroll() override;
    void AfterHScroll() override;
    // Drops: the formats AcceptDragDropFormats names; the drop caret follows the mouse.
    bool OleCanAcceptFormat(const QString& MimeType) override;
    bool OleDragEnter(int X, int Y) override;
    bool OleDragOver(int X, int Y) override;
    void OleDragLeave() override;
    Qt::DropAction OleDrop(const QMimeData& Data, bool Move, Qt::DropActions Allowed, QPoint Point,
        Qt::KeyboardModifiers Keys) override;
    // ---- end of editor control, protected ----


private:
    void UndoOrRedo(bool IsRedo);
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The editor as applications use it.
class TDocViewEdit : public TCustomDocViewEdit
{
public:
    explicit TDocViewEdit(QWidget* parent = nullptr);
    // An editor navigates inside its document: anything but dvtnNone raises "Not supported in editor".
    void SetTabNavigation(TDVTabNavigationType Value);
};
