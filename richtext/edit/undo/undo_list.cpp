#include "richtext/edit/undo/undo_list.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/doc_view_error.h"

TDVUndoList::TDVUndoList(TCustomDVFormattedData* DVData)
    : FDVData(DVData)
{ }

void TDVUndoList::SetLimit(int Value)
{
    FLimit = Value;
    if (FLimit < 0)
        return;
    while (Count() > FLimit)
        Delete(0);
}

bool TDVUndoList::BeginItem(TDVUndoType UndoType, const QString& Caption, int CaretOffs, int CaretItemNo)
{
    if (FLimit == 0)
        return false;
    if (GroupModeCount > 0 && Count() > 0) {
        const TDVUndoInfos* last = Items(Count() - 1);
        if (!(last->Count() == 1 && last->Items(0)->Action == dvuTyping))
            return true;
    }
    QString caption = Caption;
    if (Count() > 0 && Items(Count() - 1)->Count() == 0) {
        const TDVUndoInfos* empty = Items(Count() - 1);
        CaretItemNo = empty->CaretItemNo;
        CaretOffs = empty->CaretOffs;
        caption = empty->Caption;
        Delete(Count() - 1);
    }
    if (FLimit > 0)
        while (Count() >= FLimit)
            Delete(0);
    auto group = std::make_unique<TDVUndoInfos>();
    group->UndoType = UndoType;
    group->Caption = caption;
    group->CaretItemNo = CaretItemNo;
    group->CaretOffs = CaretOffs;
    Add(std::move(group));
    return true;
}

void TDVUndoList::EndItem()
{
    if (Count() > 0 && Items(Count() - 1)->Count() == 0)
        Delete(Count() - 1);
}

void TDVUndoList::PopIfEmpty()
{
    if (GroupModeCount <= 0)
        EndItem();
}

void TDVUndoList::AddInfo(std::unique_ptr<TDVUndoInfo> Info)
{
    if (Count() == 0)
        throw EDocViewError("Can't modify empty undo list");
    TDVUndoInfos* last = Items(Count() - 1);
    if (last->Count() == 1 && last->Items(0)->Action == dvuTyping)
        throw EDocViewError("Incorrect adding into undo list");
    Info->FUndoList = this;
    last->Add(std::move(Info));
}

void TDVUndoList::AddInfos(std::unique_ptr<TDVUndoInfos> Infos)
{
    Infos->ChangeUndoList(this);
    Add(std::move(Infos));
}

TDVUndoType TDVUndoList::CurrentUndoType() const { return Count() > 0 ? Items(Count() - 1)->UndoType : dvutNone; }

QString TDVUndoList::CurrentUndoCaption() const { return Count() > 0 ? Items(Count() - 1)->Caption : QString(); }

void TDVUndoList::Undo(TDVEditDVData& DVData)
{
    if (Count() == 0)
        throw EDocViewError("Undo buffer is empty");
    Items(Count() - 1)->Undo(DVData, FReformatLock <= 0);
    AfterPerform(false);
}

void TDVUndoList::Redo(TDVEditDVData& DVData)
{
    if (Count() == 0)
        throw EDocViewError("Undo buffer is empty");
    Items(Count() - 1)->Redo(DVData, FReformatLock <= 0);
    AfterPerform(true);
}

void TDVUndoList::AfterPerform(bool IsRedo)
{
    if (Count() == 0)
        return;
    TDVUndoInfos* last = Items(Count() - 1);
    if (last->CanDelete())
        Delete(Count() - 1);
    else
        last->CaretOffs += IsRedo ? 1 : -1;
}

void TDVUndoInfos::Undo(TDVEditDVData& DVData, bool Reformat)
{
    DVData.BeginRedoSequence(UndoType, Caption);
    Perform(DVData, Reformat);
}

void TDVUndoInfos::Redo(TDVEditDVData& DVData, bool Reformat)
{
    DVData.BeginNamedUndoSequence(UndoType, Caption, true);
    Perform(DVData, Reformat);
}

bool TDVUndoInfos::CanDelete() const { return true; }

void TDVUndoInfos::ChangeUndoList(TDVUndoList* List)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->FUndoList = List;
}

void TDVUndoInfos::Perform(TDVEditDVData& DVData, bool Reformat)
{
    if (Count() == 0)
        return;
    DVData.Deselect(nullptr, false);
    for (int i = Count() - 1; i >= 0; --i)
        Items(i)->Undo(DVData);
    DVData.UndoDest = udNone;
    if (Reformat)
        DVData.Format(false);
}
