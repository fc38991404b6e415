#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "platform/beep.h"

struct TCustomDocViewEdit::TImpl
{
    bool ReadOnly = false;
    bool Modified = false;

    // ---- editor control ----
    // ---- end of editor control ----


    // ---- caret display ----
    // ---- end of caret display ----
};

TCustomDocViewEdit::TCustomDocViewEdit(QWidget* parent)
    : TCustomDocView(parent)
    , FImpl(std::make_unique<TImpl>())
{
    // The viewer's constructor made a viewer document; the editor needs its own kind.
    CreateDocument();
    SetKeyboardScroll(false);
    Flags.Include(dvflRootEditor);
    Flags.Exclude(dvflUseJumps);
    Flags.Exclude(dvflUseExternalLeading);
}

TCustomDocViewEdit::~TCustomDocViewEdit() = default;

std::unique_ptr<TDocViewDVData> TCustomDocViewEdit::GetDVDataClass()
{
    return std::make_unique<TDVEditDVData>(this);
}

TDVEditDVData* TCustomDocViewEdit::EditDVData() const { return static_cast<TDVEditDVData*>(DVData()); }

bool TCustomDocViewEdit::ReadOnly() const { return FImpl->ReadOnly; }
void TCustomDocViewEdit::SetReadOnly(bool Value) { FImpl->ReadOnly = Value; }
bool TCustomDocViewEdit::Modified() const { return FImpl->Modified; }
void TCustomDocViewEdit::SetModified(bool Value) { FImpl->Modified = Value; }
int TCustomDocViewEdit::UndoLimit() const { return EditDVData()->UndoList->Limit(); }
void TCustomDocViewEdit::SetUndoLimit(int Value) { EditDVData()->UndoList->SetLimit(Value); }

int TCustomDocViewEdit::CurTextStyleNo() const { return EditDVData()->FCurTextStyleNo; }
int TCustomDocViewEdit::CurParaStyleNo() const { return EditDVData()->FCurParaStyleNo; }

void TCustomDocViewEdit::SetCurTextStyleNo(int Value)
{
    TDVEditDVData* data = EditDVData();
    if (Value == data->FCurTextStyleNo && !data->State.Contains(dvstForceStyleChangeEvent))
        return;
    data->FCurTextStyleNo = Value;
    data->State.Exclude(dvstForceStyleChangeEvent);
    CurTextStyleChange();
}

void TCustomDocViewEdit::SetCurParaStyleNo(int Value)
{
    TDVEditDVData* data = EditDVData();
    if (Value == data->FCurParaStyleNo && !data->State.Contains(dvstForceStyleChangeEvent))
        return;
    data->FCurParaStyleNo = Value;
    CurParaStyleChange();
}

void TCustomDocViewEdit::CurTextStyleChange()
{
    if (Style() && !Destroying() && OnCurTextStyleChanged)
        OnCurTextStyleChanged();
}

void TCustomDocViewEdit::CurParaStyleChange()
{
    if (Style() && !Destroying() && OnCurParaStyleChanged)
        OnCurParaStyleChanged();
}

bool TCustomDocViewEdit::BeforeChange(bool)
{
    if (ReadOnly() || !Style()) {
        EditDVData()->Beep();
        return false;
    }
    return true;
}

void TCustomDocViewEdit::Change() { DoChange(true); }

void TCustomDocViewEdit::DoChange(bool ClearRedo)
{
    FImpl->Modified = true;
    if (ClearRedo)
        EditDVData()->RedoList->Clear();
    if (OnChange)
        OnChange();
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
    if (list.Count() == 0) {
        data->Beep();
        return;
    }
    if (IsRedo)
        list.Redo(*data);
    else
        list.Undo(*data);
    DoChange(false);
}

TDVUndoType TCustomDocViewEdit::UndoAction() const { return EditDVData()->UndoList->CurrentUndoType(); }
TDVUndoType TCustomDocViewEdit::RedoAction() const { return EditDVData()->RedoList->CurrentUndoType(); }

TDocViewEdit::TDocViewEdit(QWidget* parent)
    : TCustomDocViewEdit(parent)
{ }
