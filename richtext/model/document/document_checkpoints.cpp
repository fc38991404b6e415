// The checkpoint chain of a document: adding, finding, walking, numbering and freeing named anchors.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/support/doc_view_error.h"

namespace {

void CheckHandle(TCheckpointData cp)
{
    // Catches just the null handle; whether a handle belongs to this document is not checked here.
    if (!cp)
        throw EDocViewError(DVErrParameterNil);
}

} // namespace

// Keeps one checkpoint waiting until AddItemAsIsR ties it to the next item. A second call before
// that ignores its arguments and returns the number of the waiting one. CPCount includes it: with
// 3 linked, both calls return 3 and the count is 4.
int TCustomDVData::AddNamedCheckpointExTag(const QString& CpName, bool RaiseEvent, const TDVTag& Tag)
{
    if (NotAddedCP)
        return CPCount - 1;
    NotAddedCP = std::make_unique<TDVCPInfo>();
    NotAddedCP->Name = CpName;
    NotAddedCP->RaiseEvent = RaiseEvent;
    NotAddedCP->Tag = Tag;
    return CPCount++;
}

void TCustomDVData::SetCheckpointInfo(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent)
{
    TDVCPInfo* cp = GetItem(ItemNo)->Checkpoint.get();
    if (!cp) {
        CreateItemCheckpoint(ItemNo, ATag, AName, ARaiseEvent);
        return;
    }
    cp->Tag = ATag;
    cp->Name = AName;
    cp->RaiseEvent = ARaiseEvent;
}

void TCustomDVData::CreateItemCheckpoint(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->Checkpoint)
        throw EDocViewError(DVErrCheckpointExists);
    item->Checkpoint = std::make_unique<TDVCPInfo>();
    TDVCPInfo* cp = item->Checkpoint.get();
    cp->Tag = ATag;
    cp->Name = AName;
    cp->RaiseEvent = ARaiseEvent;
    cp->ItemInfo = item;
    ++CPCount;
    // Linking comes last, since the position in the chain follows from the item number.
    UpdateCPPos(cp, ItemNo);
}

bool TCustomDVData::RemoveCheckpoint(int ItemNo)
{
    TDVCPInfo* cp = GetItem(ItemNo)->Checkpoint.get();
    if (!cp)
        return false;
    // Takes the checkpoint out of the chain, lowers the count and destroys it through its owning
    // item.
    FreeCheckpoint(cp, true, true);
    return true;
}

TCheckpointData TCustomDVData::GetFirstCheckpoint() const
{
    // The waiting checkpoint ranks after all linked ones, so it is first only when the chain is
    // empty. The other walking methods keep to this order.
    return FirstCP ? FirstCP : NotAddedCP.get();
}

TCheckpointData TCustomDVData::GetLastCheckpoint() const
{
    return NotAddedCP ? NotAddedCP.get() : LastCP;
}

TCheckpointData TCustomDVData::GetNextCheckpoint(TCheckpointData CheckpointData) const
{
    CheckHandle(CheckpointData);
    if (CheckpointData == NotAddedCP.get())
        return nullptr;
    return CheckpointData->Next ? CheckpointData->Next : NotAddedCP.get();
}

TCheckpointData TCustomDVData::GetPrevCheckpoint(TCheckpointData CheckpointData) const
{
    CheckHandle(CheckpointData);
    if (CheckpointData == NotAddedCP.get())
        return LastCP;
    return CheckpointData->Prev;
}

TCheckpointData TCustomDVData::FindCheckpointByName(const QString& Name) const
{
    for (TDVCPInfo* cp = FirstCP; cp; cp = cp->Next)
        if (cp->Name == Name)
            return cp;
    return NotAddedCP && NotAddedCP->Name == Name ? NotAddedCP.get() : nullptr;
}

TCheckpointData TCustomDVData::FindCheckpointByTag(const TDVTag& Tag) const
{
    const bool strings = TagsArePChars();
    for (TDVCPInfo* cp = FirstCP; cp; cp = cp->Next)
        if (DVAreTagsEqual(cp->Tag, Tag, strings))
            return cp;
    return NotAddedCP && DVAreTagsEqual(NotAddedCP->Tag, Tag, strings) ? NotAddedCP.get() : nullptr;
}

TCheckpointData TCustomDVData::GetCheckpointByNo(int No) const
{
    auto invalid = [No] { return EDocViewError(QString::fromLatin1(DVErrInvalidCheckpointIndex).replace(QStringLiteral("%d"), QString::number(No)).toStdString()); };
    if (No < 0 || No >= CPCount)
        throw invalid();
    // The waiting checkpoint holds the highest number; the others are found by walking the chain
    // from its start.
    if (No == CPCount - 1 && NotAddedCP)
        return NotAddedCP.get();
    TDVCPInfo* cp = FirstCP;
    for (int i = 0; cp && i < No; ++i)
        cp = cp->Next;
    if (!cp)
        throw invalid();
    return cp;
}

int TCustomDVData::GetCheckpointItemNo(TCheckpointData CheckpointData)
{
    CheckHandle(CheckpointData);
    // A waiting checkpoint has no item yet, hence -1.
    if (CheckpointData == NotAddedCP.get())
        return -1;
    const int itemNo = GetItemNo(CheckpointData->ItemInfo);
    if (itemNo < 0)
        throw EDocViewError(DVErrInvalidCheckpointData);
    return itemNo;
}

int TCustomDVData::GetCheckpointNo(TCheckpointData CheckpointData) const
{
    CheckHandle(CheckpointData);
    int no = 0;
    // Handles are compared by address and not read, so one that is not found ends in the exception
    // below.
    for (TDVCPInfo* cp = FirstCP; cp; cp = cp->Next, ++no)
        if (cp == CheckpointData)
            return no;
    if (CheckpointData == NotAddedCP.get())
        return no;
    throw EDocViewError(DVErrInvalidCheckpointData);
}

void TCustomDVData::GetCheckpointInfo(TCheckpointData CheckpointData, TDVTag& Tag, QString& Name, bool& RaiseEvent) const
{
    CheckHandle(CheckpointData);
    Tag = CheckpointData->Tag;
    Name = CheckpointData->Name;
    RaiseEvent = CheckpointData->RaiseEvent;
}

void TCustomDVData::UpdateCPItemNumbers()
{
    // Only the checkpoints in the chain count: items an insertion placed may carry checkpoints that
    // are linked one after the other afterwards.
    int seen = 0;
    for (int i = 0; i < ItemCount() && seen < CPCount; ++i)
        if (TDVCPInfo* cp = GetItem(i)->Checkpoint.get(); cp && (cp == FirstCP || cp->Prev)) {
            cp->ItemNo = i;
            ++seen;
        }
}

TCheckpointData TCustomDVData::FindCPBeforeItem(int ItemNo)
{
    // The ItemNo fields are not kept current by insertions at the end, so they are renewed before
    // being compared. The result lies strictly before ItemNo: with checkpoints at 2, 5 and 9,
    // asking for 9 gives the one at 5.
    UpdateCPItemNumbers();
    if (!FirstCP || FirstCP->ItemNo >= ItemNo)
        return nullptr;
    TDVCPInfo* result = FirstCP;
    for (TDVCPInfo* cp = FirstCP; cp && cp->ItemNo < ItemNo; cp = cp->Next)
        result = cp;
    return result;
}

void TCustomDVData::SetCP(TCustomDVItemInfo* Item, TDVCPInfo*& PrevCP, std::unique_ptr<TDVCPInfo>& CP)
{
    if (!CP)
        return;
    // Both plain pointers are taken before the move empties CP. CPCount stays as it is, because
    // AddNamedCheckpointExTag has counted a waiting checkpoint already.
    TDVCPInfo* cp = CP.get();
    TDVCPInfo* prev = PrevCP;
    Item->Checkpoint = std::move(CP);
    cp->ItemInfo = Item;
    LinkCheckpointAfter(cp, prev);
}

// A null prev puts cp at the head of the chain. cp must not be linked yet, since its old
// neighbours are not updated.
void TCustomDVData::LinkCheckpointAfter(TDVCPInfo* cp, TDVCPInfo* prev)
{
    cp->Prev = prev;
    cp->Next = prev ? prev->Next : FirstCP;
    if (cp->Next)
        cp->Next->Prev = cp;
    if (prev)
        prev->Next = cp;
    else
        FirstCP = cp;
    // Also covers the empty chain, where prev and LastCP are both null and cp becomes first and
    // last.
    if (prev == LastCP)
        LastCP = cp;
}

void TCustomDVData::UnlinkCheckpoint(TDVCPInfo* cp, bool DecCPCount)
{
    if (!cp)
        return;
    // A waiting checkpoint is in no chain, so for it only the count can change.
    if (cp != NotAddedCP.get()) {
        if (cp->Prev)
            cp->Prev->Next = cp->Next;
        else if (FirstCP == cp)
            FirstCP = cp->Next;
        if (cp->Next)
            cp->Next->Prev = cp->Prev;
        else if (LastCP == cp)
            LastCP = cp->Prev;
        // Cleared links matter: a leftover Prev would make UpdateCPItemNumbers take cp for a
        // linked one.
        cp->Prev = nullptr;
        cp->Next = nullptr;
    }
    if (DecCPCount)
        --CPCount;
}

void TCustomDVData::FreeCheckpoint(TDVCPInfo*& cp, bool AdjustLinks, bool DecCPCount)
{
    if (!cp)
        return;
    if (AdjustLinks)
        UnlinkCheckpoint(cp, false);
    if (DecCPCount)
        --CPCount;
    // The owner is either NotAddedCP or the item, and resetting that pointer destroys the object.
    // The caller's own pointer is then cleared.
    if (cp == NotAddedCP.get())
        NotAddedCP.reset();
    else if (cp->ItemInfo && cp->ItemInfo->Checkpoint.get() == cp)
        cp->ItemInfo->Checkpoint.reset();
    cp = nullptr;
}

void TCustomDVData::UpdateCPPos(TDVCPInfo* cp, int ItemNo)
{
    if (!cp || ItemNo == -1)
        return;
    UpdateCPItemNumbers();
    cp->ItemNo = ItemNo;
    TDVCPInfo* prev = nullptr;
    // Finds the last other checkpoint at or before ItemNo, relying on the chain being in item
    // order. With 2, 5 and 9 linked, a new one at 7 goes between 5 and 9.
    for (TDVCPInfo* c = FirstCP; c && c->ItemNo <= ItemNo; c = c->Next)
        if (c != cp)
            prev = c;
    LinkCheckpointAfter(cp, prev);
}
