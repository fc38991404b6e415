#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/draw_lines.h"

TDVEditDVData::TDVEditDVData(TCustomDocViewEdit* Editor)
    : TDocViewDVData(Editor)
    , FImpl(std::make_unique<TImpl>(*this))
{
    TCustomDVData* root = GetAbsoluteRootData();
    auto* rootData = static_cast<TCustomDVFormattedData*>(root);
    UndoList = std::make_unique<TDVUndoList>(rootData);
    RedoList = std::make_unique<TDVRedoList>(rootData);
    TabNavigation = dvtnNone;
}

TDVEditDVData::~TDVEditDVData()
{
    // Records may keep items whose release reports to this document: they go while it is whole.
    UndoList.reset();
    RedoList.reset();
}

TCustomDocViewEdit* TDVEditDVData::Editor() const { return static_cast<TCustomDocViewEdit*>(DocView()); }

void TDVEditDVData::Clear()
{
    TDocViewDVData::Clear();
    Editor()->SetModified(false);
    UndoList->Clear();
    RedoList->Clear();
    FPrevTextStyleNo = 0;
    SetCurTextStyleNo(0);
    SetCurParaStyleNo(0);
    for (TDVEditPart* part : FImpl->Parts)
        part->Clear();
    State.Include(dvstEditorUnformatted);
}

void TDVEditDVData::ClearTemporal()
{
    CharEnds.Clear();
    CaretDrawItemNo = -1;
    CaretOffs = -1;
    FCurTag = TDVTag();
    State.Exclude(dvstDoNotClearCurTag);
    for (TDVEditPart* part : FImpl->Parts)
        part->ClearTemporal();
    TDocViewDVData::ClearTemporal();
}

int TDVEditDVData::GetCurItemNo() const
{
    if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems().Count())
        return -1;
    return DrawItems()[CaretDrawItemNo]->ItemNo;
}

int TDVEditDVData::GetOffsetInCurItem() const
{
    if (CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= CharEnds.Count())
        return 0;
    int itemNo = 0;
    int itemOffs = 0;
    DrawItem2Item(CaretDrawItemNo, CharEnds[CaretOffs]->Offset, itemNo, itemOffs);
    return itemOffs;
}

void TDVEditDVData::SetCurTextStyleNo(int Value) { Editor()->SetCurTextStyleNo(Value); }
void TDVEditDVData::SetCurParaStyleNo(int Value) { Editor()->SetCurParaStyleNo(Value); }

TDVUndoList* TDVEditDVData::GetUndoList() const
{
    switch (UndoDest) {
    case udUndo:
        return UndoList->Limit() != 0 ? UndoList.get() : nullptr;
    case udRedo:
        return RedoList.get();
    case udNone:
        break;
    }
    return nullptr;
}

void TDVEditDVData::BeginUndoSequence(TDVUndoType UndoType, bool AllowFinalize)
{
    BeginNamedUndoSequence(UndoType, QString(), AllowFinalize);
}

void TDVEditDVData::BeginNamedUndoSequence(TDVUndoType UndoType, const QString& Caption, bool AllowFinalize)
{
    if (AllowFinalize)
        FinalizeUndoGroup();
    UndoDest = UndoList->BeginItem(UndoType, Caption, GetOffsetInCurItem(), GetCurItemNo()) ? udUndo : udNone;
}

void TDVEditDVData::BeginRedoSequence(TDVUndoType UndoType, const QString& Caption)
{
    UndoDest = RedoList->BeginItem(UndoType, Caption, GetOffsetInCurItem(), GetCurItemNo()) ? udRedo : udNone;
}

void TDVEditDVData::EndUndoSequence() { UndoList->EndItem(); }

void TDVEditDVData::SetUndoGroupMode(bool GroupUndo) { UndoList->SetUndoGroupMode(GroupUndo); }

void TDVEditDVData::FinalizeUndoGroup()
{
    if (State.Contains(dvstFinalizingUndo))
        return;
    State.Include(dvstFinalizingUndo);
    struct TExclude
    {
        TDVStates& States;
        ~TExclude() { States.Exclude(dvstFinalizingUndo); }
    } exclude{State};
    if (TCustomDVItemInfo* item = PartialSelectedItem())
        item->FinalizeUndoGroup();
    else if (TCustomDVItemInfo* chosen = GetChosenItem())
        chosen->FinalizeUndoGroup();
}

TDVUndoInfo* TDVEditDVData::AddUndoInfo(std::unique_ptr<TDVUndoInfo> Info)
{
    TDVUndoList* list = GetUndoList();
    if (!list)
        return nullptr;
    TDVUndoInfo* result = Info.get();
    list->AddInfo(std::move(Info));
    return result;
}
