/*
 * Runs the editing side of a document control: it swaps the viewer's document for an edit
 * document, decides whether a change may begin, reports finished changes and drives undo and redo.
 * A change passes BeforeChange, which may refuse it, then alters the document and ends in
 * DoChange, which settles the redo list and lets live spelling go on. Insertions wrap this path in
 * BeforeInserting and AfterInserting, and the second may follow only a first that answered true. A
 * cell can be open in a nested editor of this same class, so many methods first hand over to that
 * editor or walk down to the innermost one, while live spelling belongs to the root editor. The
 * control's own flags and counters live in FImpl; the undo lists and current styles live in the
 * document.
 */
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/control/editor_impl.h"

#include "platform/beep.h"
#include "platform/canvas.h"
#include "platform/cursors.h"
#include "platform/event_guard.h"
#include "richtext/edit/edit_command.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/data/drag_drop_caret.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>

namespace {

// The cell editor working inside an editor now, or none.
TCustomDocViewEdit* ActiveCellEditor(const TCustomDocViewEdit& Editor)
{
    // The cast gives null both when no in-place editor is open and when the open one is of another
    // class, so callers treat the two cases alike.
    return dynamic_cast<TCustomDocViewEdit*>(Editor.InplaceEditor());
}

// The drag-and-drop formats a MIME type is one of.
TDVDragDropFormats FormatsOfMimeType(const QString& MimeType)
{
    if (MimeType == DVClipboardMimeType(dvcfDVF))
        return {dvddDVF};
    if (MimeType == DVClipboardMimeType(dvcfRTF) || MimeType == QLatin1String("application/rtf"))
        return {dvddRTF};
    if (MimeType == QLatin1String("text/plain"))
        return {dvddText, dvddUnicodeText};
    // Local files and links both come as a list of URLs.
    if (MimeType == DVClipboardMimeType(dvcfURL))
        return {dvddFiles, dvddURL};
    // This test has to stay above the general "image/" test: "image/x-emf" starts with that prefix
    // too and would otherwise be taken for a bitmap, as "image/png" rightly is.
    if (MimeType == QLatin1String("image/x-emf") || MimeType == QLatin1String("application/x-qt-windows-mime;value=\"Enhanced Metafile\""))
        return {dvddMetafile};
    if (MimeType == QLatin1String("application/x-qt-image") || MimeType.startsWith(QLatin1String("image/")))
        return {dvddBitmap};
    // An unknown type gives the empty set, which shares nothing with the accepted formats, so
    // OleCanAcceptFormat answers false for it.
    return {};
}

} // namespace

QEvent::Type TDVEditorUndoEvent::EventType()
{
    // Registered on the first call and kept in the static, so the number a posted event carries is
    // the one event() compares with. The redo event registers separately and gets a different
    // number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type TDVEditorRedoEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}


TCustomDocViewEdit::TCustomDocViewEdit(QWidget* parent)
    : TCustomDocView(parent)
    , FImpl(std::make_unique<TImpl>())
{
    // The viewer's constructor made a viewer document; the editor needs its own kind.
    CreateDocument();
    SetKeyboardScroll(false);
    SetVDisableNoScroll(true);
    Flags.Include(dvflRootEditor);
    Flags.Exclude(dvflUseJumps);
    Flags.Exclude(dvflUseExternalLeading);
    Cursor = crIBeam;
    LiveSpellingMode = dvlspOnChange;
    // Set on the document itself, so it has to come after CreateDocument: a value given to the
    // viewer document would be lost with it.
    DVData()->TabNavigation = dvtnNone;
    SetWidgetCursor(viewport(), Cursor);
    // Drops arrive at the viewport, which hands them to the scroll area's drop target.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    // The input method object can be null. Passing this as the context ends the connection when
    // the editor is destroyed, so the lambda does not outlive it.
    if (QInputMethod* inputMethod = QGuiApplication::inputMethod())
        connect(inputMethod, &QInputMethod::localeChanged, this, [this] {
            Guarded("Input language of the editor", [&] {
                // The signal reaches each editor of the application; the one with the focus alone
                // follows the new language.
                if (hasFocus())
                    DVSwitchToInputLanguage(*this, QGuiApplication::inputMethod()->locale());
            });
        });
}

// Defined here and not in the header because TImpl is complete only where editor_impl.h is
// included, and unique_ptr needs the complete type to delete it.
TCustomDocViewEdit::~TCustomDocViewEdit() = default;

std::unique_ptr<TDocViewDVData> TCustomDocViewEdit::GetDVDataClass()
{
    return std::make_unique<TDVEditDVData>(this);
}

// The cast is unchecked. It holds because the constructor replaces the viewer document with one
// from GetDVDataClass, so a class that overrides GetDVDataClass must still return a TDVEditDVData
// or a class derived from it.
TDVEditDVData* TCustomDocViewEdit::EditDVData() const { return static_cast<TDVEditDVData*>(DVData()); }

bool TCustomDocViewEdit::ReadReadOnly() const { return FImpl->ReadOnly; }

void TCustomDocViewEdit::WriteReadOnly(bool Value)
{
    // Stored before the steps below, since CreateResizer takes no argument and has to find the new
    // mode in the editor.
    FImpl->ReadOnly = Value;
    TDVEditDVData* data = EditDVData();
    // Links of a read-only editor work without Ctrl, as in a viewer.
    if (Value)
        data->BuildJumpsCoords(true);
    else
        data->ClearJumpsCoords();
    // A read-only editor shows no resize handles.
    data->CreateResizer();
    // The caret can be placed only in a document that has been laid out, and it belongs to the
    // innermost open cell editor, not necessarily to this one.
    if (!data->NotFormatted())
        TopLevelEditor()->EditDVData()->ChangeCaret(false, false, false, true);
    InvalidateView();
}

void TCustomDocViewEdit::SetFReadOnly(bool Value) { FImpl->ReadOnly = Value; }
bool TCustomDocViewEdit::Modified() const { return FImpl->Modified; }
void TCustomDocViewEdit::SetModified(bool Value) { FImpl->Modified = Value; }
int TCustomDocViewEdit::UndoLimit() const { return EditDVData()->UndoList->Limit(); }
void TCustomDocViewEdit::SetUndoLimit(int Value) { EditDVData()->UndoList->SetLimit(Value); }

int TCustomDocViewEdit::CurTextStyleNo() const
{
    const TDVEditDVData* data = const_cast<TCustomDocViewEdit*>(this)->TopLevelEditor()->EditDVData();
    const TDVStyle* sheet = data->GetDVStyle();
    // The stored number can be resolved only through a paragraph style that exists. With 5
    // paragraph styles, 0 to 4 go on to GetActualStyle2, while -1 or 5, or a missing sheet, gives
    // the stored number back as it is.
    if (!sheet || data->FCurParaStyleNo < 0 || data->FCurParaStyleNo >= sheet->ParaStyles().Count())
        return data->FCurTextStyleNo;
    return data->GetActualStyle2(data->FCurTextStyleNo, data->FCurParaStyleNo);
}

int TCustomDocViewEdit::ActualCurTextStyleNo() const
{
    return const_cast<TCustomDocViewEdit*>(this)->TopLevelEditor()->EditDVData()->FCurTextStyleNo;
}

int TCustomDocViewEdit::CurItemNo() const { return EditDVData()->GetCurItemNo(); }
int TCustomDocViewEdit::OffsetInCurItem() const { return EditDVData()->GetOffsetInCurItem(); }

int TCustomDocViewEdit::CurItemStyle()
{
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this))
        return cell->CurItemStyle();
    TDVEditDVData* data = EditDVData();
    // Comes before the item number is read, because it may add the empty paragraph that then
    // becomes the caret's item. A number still below 0 afterwards falls back to the current text
    // style.
    data->PrepareForEdit();
    const int itemNo = data->GetCurItemNo();
    return itemNo < 0 ? CurTextStyleNo() : data->GetItemStyle(itemNo);
}
int TCustomDocViewEdit::CurParaStyleNo() const
{
    return const_cast<TCustomDocViewEdit*>(this)->TopLevelEditor()->EditDVData()->FCurParaStyleNo;
}

void TCustomDocViewEdit::SetCurTextStyleNo(int Value)
{
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this)) {
        cell->SetCurTextStyleNo(Value);
        return;
    }
    TDVEditDVData* data = EditDVData();
    // Setting the same style again is silent unless dvstForceStyleChangeEvent asks for one report
    // even without a difference.
    if (Value == data->FCurTextStyleNo && !data->State.Contains(dvstForceStyleChangeEvent))
        return;
    data->FCurTextStyleNo = Value;
    // Cleared before the event is raised, so a handler that sets the same style again stops at the
    // test above instead of raising the event once more.
    data->State.Exclude(dvstForceStyleChangeEvent);
    CurTextStyleChange();
}

void TCustomDocViewEdit::SetCurParaStyleNo(int Value)
{
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this)) {
        cell->SetCurParaStyleNo(Value);
        return;
    }
    TDVEditDVData* data = EditDVData();
    // The force flag is read here but left set, unlike in SetCurTextStyleNo. To have both styles
    // reported when neither differs, set the paragraph style first: the text style setter uses the
    // flag up.
    if (Value == data->FCurParaStyleNo && !data->State.Contains(dvstForceStyleChangeEvent))
        return;
    data->FCurParaStyleNo = Value;
    CurParaStyleChange();
}

void TCustomDocViewEdit::CurTextStyleChange()
{
    RaiseOutsideLayout(&TCustomDocViewEdit::OnCurTextStyleChanged);
}

void TCustomDocViewEdit::CurParaStyleChange()
{
    RaiseOutsideLayout(&TCustomDocViewEdit::OnCurParaStyleChanged);
}

void TCustomDocViewEdit::RaiseOutsideLayout(std::function<void()> TCustomDocViewEdit::*Event)
{
    // Event is a pointer to the member, not a copy of the handler, so the handler that runs is the
    // one assigned when the layout is over.
    if (!Style() || Destroying() || !(this->*Event))
        return;
    // A cell editor laid out again as the table around it is: the change is told once the
    // documents it lies in are whole again.
    EditDVData()->RaiseOutsideLayout([editor = QPointer<TCustomDocViewEdit>(this), Event] {
        // The checks are repeated because the call may come later: by then the editor may be gone
        // (the QPointer is null), may have lost its style sheet or may have no handler.
        if (editor && editor->Style() && !editor->Destroying() && editor->*Event)
            (editor->*Event)();
    });
}

bool TCustomDocViewEdit::BeforeChange(bool FromOutside)
{
    TDVEditDVData* data = EditDVData();
    // While an item holds the mouse the user's own edits are refused, but a change from outside,
    // as asked through CanChange, may still go ahead.
    bool allowed = !ReadOnly() && Style() && (FromOutside || !data->CaptureMouseItem());
    // The handler is asked last, so it does not hear of changes that read-only mode or a missing
    // style sheet has already ruled out.
    if (allowed && OnChanging) {
        bool canEdit = true;
        OnChanging(canEdit);
        allowed = canEdit;
    }
    // Each refusal ends here with its beep, so a caller that gets false just returns and does not
    // beep again.
    if (!allowed) {
        data->Beep();
        return false;
    }
    // Waits for the permission because it can alter the document, for instance by giving an empty
    // one its first paragraph. A refused change must leave the document as it was.
    data->PrepareForEdit();
    RootEditor()->EditDVData()->ClearSoftPageBreaks();
    // The live spelling worker reads the items: it waits until the change is done, or until the
    // event loop runs again when the caller makes none.
    RootEditor()->PauseLiveSpellingUntilIdle();
    return true;
}

bool TCustomDocViewEdit::BeforeInserting()
{
    TDVEditDVData* data = EditDVData();
    if (data->PartialSelectedItem() || !data->CanDelete()) {
        // The flag is meant for the insertion now being tried. Both refusals drop it, or it would
        // carry over into the next, unrelated edit.
        data->State.Exclude(dvstDoNotClearCurTag);
        data->Beep();
        return false;
    }
    if (!BeforeChange(false)) {
        data->State.Exclude(dvstDoNotClearCurTag);
        return false;
    }
    // Taken after BeforeChange and before anything is deleted, so AfterInserting sees just what
    // the insertion did: 7 here and 7 there means nothing was recorded, 8 or more means a change
    // to report.
    FImpl->InsertingEdits = data->EditCount();
    // The dvutInsert group must be open before group mode goes on, because group mode gathers
    // later groups into the last one. The other way round they could join an older group.
    data->BeginUndoSequence(dvutInsert, true);
    data->SetUndoGroupMode(true);
    // Deleting the selection moves the caret and can change the current style, so the style of
    // typing is kept here and put back at the end. The stored number is used, not the resolved
    // one, so that a style standing for the paragraph's default goes on doing so.
    const int textStyleNo = ActualCurTextStyleNo();
    // The text that goes in takes the tag of the caret's item (unless deleting the selection, a
    // change, clears it).
    data->AssignCurTag();
    data->DeleteSelection();
    data->Deselect(nullptr, true);
    SetCurTextStyleNo(textStyleNo);
    return true;
}

void TCustomDocViewEdit::AfterInserting()
{
    // The layout of the insertion asked for the repaint of what it changed: the next paint shows it.
    TDVEditDVData* data = EditDVData();
    // Comes before Change, because DoChange leaves spelling paused while the undo list is in group
    // mode.
    data->SetUndoGroupMode(false);
    // The tag taken for the insertion goes with it.
    if (data->EditCount() != FImpl->InsertingEdits)
        data->Change();
    else
        data->FCurTag = TDVTag();
}

bool TCustomDocViewEdit::CanDelete() { return TopLevelEditor()->EditDVData()->CanDelete(); }

void TCustomDocViewEdit::DeleteSelection()
{
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this)) {
        cell->DeleteSelection();
        return;
    }
    TDVEditDVData* data = EditDVData();
    // The selection is looked at first, so a call with nothing selected passes without a beep and
    // without asking OnChanging.
    if (!data->SelectionExists(false, true) || !BeforeChange(false))
        return;
    // The document reports the change when there was one.
    data->DeleteSelection();
    InvalidateView();
}

void TCustomDocViewEdit::Change() { DoChange(true); }

// An edit recorded for undo, or any change of the items that was not: a program that changed the
// document through its items leaves a redo list that no longer fits it.
bool TCustomDocViewEdit::EditedSinceReported() const
{
    TDVEditDVData* data = EditDVData();
    // Both counters are compared for difference, not order. The first belongs to this editor's
    // document, the second to the absolute root, so a change made elsewhere in the same root
    // document counts too.
    return data->EditCount() != FImpl->ReportedEdits
        || data->GetAbsoluteRootData()->ContentChanges() != FImpl->ReportedContent;
}

void TCustomDocViewEdit::TakeContentAsReported()
{
    TDVEditDVData* data = EditDVData();
    FImpl->ReportedEdits = data->EditCount();
    FImpl->ReportedContent = data->GetAbsoluteRootData()->ContentChanges();
}

void TCustomDocViewEdit::DoChange(bool ClearRedo)
{
    TDVEditDVData* data = EditDVData();
    data->CreateResizer();
    FImpl->Modified = true;
    data->ClearSoftPageBreaks();
    data->ClearJumpsCoords();
    // Say 3 edits were reported and one was then undone and reported as well. A command that finds
    // nothing to do leaves the counters equal and the redo list stays; a real edit makes them
    // differ and empties it.
    if (ClearRedo && EditedSinceReported())
        data->RedoList->Clear();
    // Has to follow the test above, which needs the old counters, and precede OnChange: a handler
    // that calls Change again then does not count the same edits twice, while edits of its own
    // still count.
    TakeContentAsReported();
    if (OnChange)
        OnChange();
    // Inside an undo group still collecting (group mode) the change is not complete yet: spelling
    // resumes with the change that closes it.
    if (data->UndoList->GroupModeCount <= 0 && TopLevelEditor()->EditDVData()->UndoList->GroupModeCount <= 0) {
        // A worker that exists was paused by BeforeChange and is resumed whatever the mode; a new
        // one is started just for dvlspOnChange. It is the root's worker even when the change was
        // made in a cell.
        TCustomDocViewEdit* root = RootEditor();
        if (root->WordEnumThread())
            root->ContinueLiveSpelling();
        else if (root->LiveSpellingMode == dvlspOnChange)
            root->StartLiveSpelling();
    }
    SetSmartPopupVisible(false);
}

void TCustomDocViewEdit::Selecting() { }

void TCustomDocViewEdit::BeginUpdate()
{
    // The count goes up on each call, but painting is switched off by the first one alone.
    if (FImpl->LockCount++ == 0)
        setUpdatesEnabled(false);
}

void TCustomDocViewEdit::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot drop below 0 and upset
    // later pairs.
    if (FImpl->LockCount == 0)
        return;
    // After two BeginUpdate calls the first EndUpdate goes from 2 to 1 and returns here; the
    // second reaches 0 and goes on.
    if (--FImpl->LockCount > 0)
        return;
    setUpdatesEnabled(true);
    // A hidden editor gets painting switched on again but is not laid out or repainted by this
    // call.
    if (isVisible()) {
        Reformat();
        InvalidateView();
    }
}

int TCustomDocViewEdit::LockCount() const { return FImpl->LockCount; }

TCustomDocViewEdit* TCustomDocViewEdit::TopLevelEditor()
{
    TCustomDocViewEdit* editor = this;
    // Cells can hold tables with open cells of their own, so the walk goes down until an editor
    // has no active cell editor. Without one the loop does not run and the result is this editor.
    while (TCustomDocViewEdit* cell = ActiveCellEditor(*editor))
        editor = cell;
    return editor;
}

TCustomDocViewEdit* TCustomDocViewEdit::RootEditor()
{
    // Falls back to this editor when the root document is not a control's document or its control
    // is not an editor. The result is therefore not null, and callers use it unchecked.
    if (auto* root = dynamic_cast<TDocViewDVData*>(EditDVData()->GetAbsoluteRootData()))
        if (auto* editor = dynamic_cast<TCustomDocViewEdit*>(root->DocView()))
            return editor;
    return this;
}

void TCustomDocViewEdit::Undo() { UndoOrRedo(false); }
void TCustomDocViewEdit::Redo() { UndoOrRedo(true); }

void TCustomDocViewEdit::UndoOrRedo(bool IsRedo)
{
    if (ReadOnly()) {
        SystemBeep();
        return;
    }
    TDVEditDVData* data = EditDVData();
    TDVUndoList& list = IsRedo ? *data->RedoList : *data->UndoList;
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this)) {
        // The cell's own history first; else the outer document's, once the cell editor is closed.
        if ((IsRedo ? cell->RedoAction() : cell->UndoAction()) != dvutNone) {
            // The cell's UndoAction and RedoAction look into deeper cells too, so this call
            // travels down to the innermost editor that has something to reverse.
            if (IsRedo)
                cell->Redo();
            else
                cell->Undo();
        } else if (list.CurrentUndoType() != dvutNone) {
            // The outer document can be undone only with the cell editor closed, and this call may
            // come from inside that very editor. Posting lets the current call finish first;
            // event() then closes the cell and asks again. Qt deletes the posted event.
            if (IsRedo)
                QCoreApplication::postEvent(this, new TDVEditorRedoEvent());
            else
                QCoreApplication::postEvent(this, new TDVEditorUndoEvent());
        }
        return;
    }
    // With nothing to reverse the editor beeps and does not report a change, so Modified and
    // OnChange are left alone.
    if (list.Count() == 0) {
        data->Beep();
    } else {
        if (IsRedo)
            list.Redo(*data);
        else
            list.Undo(*data);
        // Passes false because the redo list has to survive an undo: it holds what was just
        // undone. The report still updates the counters, so the undo itself is not later taken for
        // a new edit.
        DoChange(false);
    }
    // The editor takes the focus back from the button or menu that asked, whether or not there was
    // anything to undo.
    if (isVisible())
        SetFocusSilent();
}

TDVUndoType TCustomDocViewEdit::UndoAction() const
{
    // A cell without history does not hide the outer document's, the same order of choice as in
    // UndoOrRedo.
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this))
        if (const TDVUndoType type = cell->UndoAction(); type != dvutNone)
            return type;
    return EditDVData()->UndoList->CurrentUndoType();
}

TDVUndoType TCustomDocViewEdit::RedoAction() const
{
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this))
        if (const TDVUndoType type = cell->RedoAction(); type != dvutNone)
            return type;
    return EditDVData()->RedoList->CurrentUndoType();
}

QString TCustomDocViewEdit::UndoName() const
{
    // Chooses the list as UndoOrRedo does, so the caption shown names the group that Undo would
    // take.
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this); cell && cell->UndoAction() != dvutNone)
        return cell->UndoName();
    return EditDVData()->UndoList->CurrentUndoCaption();
}

QString TCustomDocViewEdit::RedoName() const
{
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this); cell && cell->RedoAction() != dvutNone)
        return cell->RedoName();
    return EditDVData()->RedoList->CurrentUndoCaption();
}

void TCustomDocViewEdit::ClearUndo()
{
    // Unlike most methods that forward to a cell, this one does not return afterwards: the outer
    // lists are emptied as well.
    if (TCustomDocViewEdit* cell = ActiveCellEditor(*this))
        cell->ClearUndo();
    TDVEditDVData* data = EditDVData();
    data->UndoList->Clear();
    data->RedoList->Clear();
    // No group is open any more: nothing records until the next one opens.
    data->UndoDest = udNone;
}

void TCustomDocViewEdit::SetUndoGroupMode(bool GroupUndo) { EditDVData()->SetUndoGroupMode(GroupUndo); }
void TCustomDocViewEdit::BeginUndoGroup(TDVUndoType UndoType) { EditDVData()->BeginUndoSequence(UndoType, true); }

void TCustomDocViewEdit::BeginUndoCustomGroup(const QString& Name)
{
    EditDVData()->BeginNamedUndoSequence(dvutCustom, Name, true);
}

void TCustomDocViewEdit::ResizeControl(int ItemNo, int NewWidth, int NewHeight)
{
    // ItemNo counts in this editor's own document, even while a cell editor is open.
    TDVEditDVData* data = EditDVData();
    TDVEditCommand command(*data, true);
    data->BeginUndoSequence(dvutModifyItem, true);
    data->Do_Resize(ItemNo, NewWidth, NewHeight);
    // The group is closed before the change is reported, so whoever hears of the change finds a
    // finished undo group.
    data->EndUndoSequence();
    command.ReportChange();
}

bool TCustomDocViewEdit::event(QEvent* event)
{
    const bool undo = event->type() == TDVEditorUndoEvent::EventType();
    // The two numbers are given out at run time and are no constants, so they cannot be cases of a
    // switch.
    if (!undo && event->type() != TDVEditorRedoEvent::EventType())
        return TCustomDocView::event(event);
    Guarded(undo ? "Posted undo in the editor" : "Posted redo in the editor", [&] {
        // Without this step Undo would find the cell editor still open and post the request again,
        // with no end. Once it is closed, the call goes straight to this document's list.
        DestroyInplace();
        if (undo)
            Undo();
        else
            Redo();
    });
    return true;
}

void TCustomDocViewEdit::paintEvent(QPaintEvent* event)
{
    TCustomDocView::paintEvent(event);
    Guarded("Painting the editor's overlay", [&] {
        if (!Style())
            return;
        // Made after the viewer's paintEvent has returned, since Qt allows one active painter on a
        // device at a time. Painting second also puts the overlay above the document.
        QPainter painter(viewport());
        TCanvas canvas(&painter);
        if (TextBackend())
            canvas.SetTextBackend(TextBackend());
        canvas.SetClipRect(event->rect());
        PaintOverlay(canvas);
    });
}

void TCustomDocViewEdit::PaintOverlay(TCanvas& Canvas)
{
    TDVEditDVData* data = EditDVData();
    data->DrawCaretOverlay(*Canvas.Handle());
    data->DrawResizeFrame(Canvas);
    // The composition is not part of the document and lives in Preedit until it is committed, so
    // it has to be drawn again with each paint.
    if (!FImpl->Preedit.isEmpty()) {
        // The composition of an input method, underlined at the caret in the current style.
        const QRect caret = data->CaretRect();
        // Sets the font first, because the underline below takes both its colour and its width
        // from it.
        Style()->ApplyStyle(Canvas, TDVEditKeys(*data).GetActualCurStyleNo(), BiDiMode(), false, nullptr, false);
        Canvas.Brush.Style = TBrushStyle::bsClear;
        Canvas.TextOut(caret.left(), caret.top(), FImpl->Preedit);
        const int bottom = caret.bottom();
        Canvas.Pen.Color = Canvas.Font.Color();
        Canvas.MoveTo(caret.left(), bottom);
        Canvas.LineTo(caret.left() + Canvas.TextWidth(FImpl->Preedit), bottom);
    }
    // An empty rectangle means there is no drop position to show. Drawn last, the drop caret lies
    // over the rest of the overlay.
    const QRect dropCaret = data->GetDragDropCaretRect();
    if (!dropCaret.isEmpty())
        DVDrawDragDropCaret(Canvas, dropCaret);
}

void TCustomDocViewEdit::AfterVScroll()
{
    // Names the scroller's version directly and so passes over TCustomDocView, which keeps the
    // viewer's checkpoint events out of an editor's scrolling. AfterHScroll does the same.
    TDVScroller::AfterVScroll();
    EditDVData()->ChangeCaret(false, false, false, false);
    GenerateMouseMove();
    RefreshAfterScroll(false);
}

void TCustomDocViewEdit::AfterHScroll()
{
    TDVScroller::AfterHScroll();
    EditDVData()->ChangeCaret(false, false, false, false);
    GenerateMouseMove();
    RefreshAfterScroll(false);
}

void TCustomDocViewEdit::focusInEvent(QFocusEvent* event)
{
    TCustomDocView::focusInEvent(event);
    Guarded("Focus entering the editor", [&] {
        // The empty paragraph of an empty document comes with its first change, not with the focus:
        // content added after the window was shown would otherwise follow a stray empty line.
        TDVEditDVData* data = EditDVData();
        // The caret needs a style sheet and a finished layout, and while the root document is
        // being cleared there is no stable place to put it.
        if (Style() && !data->NotFormatted() && !data->GetAbsoluteRootData()->State.Contains(dvstClearing)) {
            data->ChangeCaret(true, false, false, true);
            InvalidateView();
        }
    });
}

void TCustomDocViewEdit::focusOutEvent(QFocusEvent* event)
{
    TCustomDocView::focusOutEvent(event);
    Guarded("Focus leaving the editor", [&] {
        TDVEditDVData* data = EditDVData();
        // Nothing is touched while the editor is being destroyed or while the root document has
        // asked for focus losses to be ignored.
        if (Destroying() || data->GetAbsoluteRootData()->State.Contains(dvstNoKillFocusEvents))
            return;
        // A cell editor's links are its host's too (Ctrl held in the cell made the host build
        // them): the Ctrl released elsewhere never reaches the host, which drops them with these.
        data->ClearJumpsCoords();
        GenerateMouseMove();
        if (Style() && !data->NotFormatted())
            data->DestroyCaret();
    });
}

bool TCustomDocViewEdit::WantsKey(int Key, Qt::KeyboardModifiers) const
{
    switch (Key) {
    case Qt::Key_Escape:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_Pause:
    case Qt::Key_Print:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return false;
    // Qt numbers F1 to F35 without gaps, so a range test covers them: F5 lies inside and is left
    // to the window, the letter A lies below and is taken. Modifiers play no part, so F5 with Ctrl
    // is left as well.
    default: return Key < Qt::Key_F1 || Key > Qt::Key_F35;
    }
}

bool TCustomDocViewEdit::focusNextPrevChild(bool next)
{
    // Answering false tells Qt that the focus did not move, and the Tab then goes on to the editor
    // as an ordinary key press.
    if (EditorOptions.Contains(dvoWantTabs))
        return false;
    return TCustomDocView::focusNextPrevChild(next);
}

bool TCustomDocViewEdit::ExecuteAction(TDVStandardAction Action)
{
    if (!hasFocus())
        return TCustomDocView::ExecuteAction(Action);
    // True says the action was handled here, not that something changed: DeleteSelection and Undo
    // do their own checks and may refuse.
    switch (Action) {
    case dvsaCut: CutDef(); return true;
    case dvsaPaste: Paste(); return true;
    case dvsaDelete: DeleteSelection(); return true;
    case dvsaUndo: Undo(); return true;
    default: return TCustomDocView::ExecuteAction(Action);
    }
}

bool TCustomDocViewEdit::IsActionEnabled(TDVStandardAction Action) const
{
    if (!hasFocus())
        return TCustomDocView::IsActionEnabled(Action);
    auto* self = const_cast<TCustomDocViewEdit*>(this);
    // A lambda, so the selection is looked up just for the actions that depend on it. It asks the
    // innermost editor, where the user's selection is while a cell is open.
    const auto selection = [&] { return self->TopLevelEditor()->SelectionExists(); };
    switch (Action) {
    case dvsaCut:
    case dvsaDelete: return !ReadOnly() && selection();
    case dvsaPaste: return !ReadOnly() && CanPaste();
    case dvsaUndo: return !ReadOnly() && UndoAction() != dvutNone;
    default: return TCustomDocView::IsActionEnabled(Action);
    }
}

void TCustomDocViewEdit::AssignEvents(const TCustomDocView& Source)
{
    TCustomDocView::AssignEvents(Source);
    const auto* editor = dynamic_cast<const TCustomDocViewEdit*>(&Source);
    // A source that is a plain viewer has none of the handlers below, so the editor's own ones
    // stay as they are. From an editor they are replaced even by empty ones.
    if (!editor)
        return;
    OnStyleConversion = editor->OnStyleConversion;
    OnParaStyleConversion = editor->OnParaStyleConversion;
    OnPaste = editor->OnPaste;
    // This handler belongs to the document and not to the control, so it goes from one document to
    // the other.
    EditDVData()->OnItemTextEdit = editor->EditDVData()->OnItemTextEdit;
    OnCurParaStyleChanged = editor->OnCurParaStyleChanged;
    OnCurTextStyleChanged = editor->OnCurTextStyleChanged;
    OnCaretMove = editor->OnCaretMove;
    OnDropFiles = editor->OnDropFiles;
    OnOleDragEnter = editor->OnOleDragEnter;
    OnOleDragOver = editor->OnOleDragOver;
    OnOleDrop = editor->OnOleDrop;
    OnOleDragLeave = editor->OnOleDragLeave;
    OnDrawCustomCaret = editor->OnDrawCustomCaret;
    OnMeasureCustomCaret = editor->OnMeasureCustomCaret;
    OnItemResize = editor->OnItemResize;
}

bool TCustomDocViewEdit::OleCanAcceptFormat(const QString& MimeType)
{
    // One accepted format is enough: a list of URLs is taken when either files or links are
    // accepted.
    return AcceptDragDropFormats.Intersects(FormatsOfMimeType(MimeType));
}

TDocViewEdit::TDocViewEdit(QWidget* parent)
    : TCustomDocViewEdit(parent)
{ }

void TDocViewEdit::SetTabNavigation(TDVTabNavigationType Value)
{
    // The constructor has already set dvtnNone, so that value needs no work here and other values
    // are refused before anything changes.
    if (Value != dvtnNone)
        throw EDocViewError("Not supported in editor");
}
