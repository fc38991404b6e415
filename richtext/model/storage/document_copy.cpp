// Copying, merging and walking documents: sharing and taking over item lists, appending and draining, joining neighbouring text items, the RTF reader's entry, and walks across the documents inside items.
#include "richtext/model/document/custom_dv_data.h"

#include "platform/event_guard.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/document/inner_items.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/numbering/ordered_item_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/storage/document_tail.h"
#include "richtext/model/storage/file_folder.h"
#include "richtext/model/styles/style_sheet.h"

namespace {

void CheckTagKinds(const TCustomDVData& Receiver, const TCustomDVData& Other)
{
    if (Receiver.TagsArePChars() != Other.TagsArePChars())
        throw EDocViewError(DVErrTagsTypesMismatch);
}

bool HasTag(const TDVTag& Tag, bool TagsArePChars)
{
    return TagsArePChars ? Tag.HasString() && !Tag.StringValue().isEmpty() : Tag.IntValue() != 0;
}

// Whether a document holds Item, in its own list or in the documents inside its items.
bool Contains(TCustomDVData& Doc, const TCustomDVItemInfo* Item)
{
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        TCustomDVItemInfo* item = Doc.GetItem(i);
        DVCountNumberingWork(1);
        if (item == Item)
            return true;
        if (!ForEachSubDocument(*item, [&](TCustomDVData& sub) { return !Contains(sub, Item); }))
            return true;
    }
    return false;
}

// Where a position lies: an item of a document and, when it lies inside that item, which of the
// item's documents.
struct TPosition
{
    TCustomDVData* DVData;
    int ItemNo;
    std::unique_ptr<TDVStoreSubDVData> Location;
};

// Replaces the position by the item holding its document, in the document above; false at the top.
bool ClimbToParent(TPosition& Pos)
{
    std::unique_ptr<TDVStoreSubDVData> location;
    const int parentItemNo = Pos.DVData->GetParentInfo(location);
    TCustomDVData* parent = parentItemNo >= 0 ? Pos.DVData->GetAbsoluteParentData() : nullptr;
    if (!parent || parent == Pos.DVData)
        return false;
    Pos.DVData = parent->GetSourceDVData();
    Pos.ItemNo = parentItemNo;
    Pos.Location = std::move(location);
    return true;
}

} // namespace

void TCustomDVData::ShareItemsFrom(TCustomDVData* Source)
{
    if (!ItemsAreShared() || !Source)
        return;
    Clear();
    FItems = Source->FItems;
}

void TCustomDVData::AssignItemsFrom(TCustomDVData* Source)
{
    if (Source)
        FItems = Source->FItems;
}

void TCustomDVData::ReleaseSharedItems()
{
    FItems = FOwnItems.get();
}

void TCustomDVData::AppendFrom(TCustomDVData* Source)
{
    if (!Source)
        return;
    CheckTagKinds(*this, *Source);
    // Counted once: a document appended to itself is copied once.
    const int count = Source->ItemCount();
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TCustomDVItemInfo> copy = DVDuplicateItem(*Source->GetItem(i), this, true);
        if (!copy->GetBoolValue(dvbpValid))
            continue;
        if (copy->SameAsPrev())
            copy->ParaNo = -1;
        AddItemR(Source->GetItemTextR(i), std::move(copy));
        AddSeqInList(ItemCount() - 1);
        AddMarkerInList(ItemCount() - 1);
    }
}

namespace {

struct TTakenItem
{
    TDVRawByteString Text;
    std::unique_ptr<TCustomDVItemInfo> Item;
};

// Takes the items of From from First on out of From. Their markers and sequence fields leave the
// lists they are in (which may be another root's), and so do those in the documents inside them (a
// table's cells), last first so that the lists shrink at their end. From keeps no empty place while
// the items are added elsewhere: a search of the document tree that reaches it meets only items.
std::vector<TTakenItem> TakeItemsOut(TCustomDVData& From, int First)
{
    for (int i = From.ItemCount() - 1; i >= First; --i) {
        TCustomDVItemInfo* item = From.GetItem(i);
        ForEachInnerItem(*item, [](TCustomDVData& Sub, int ItemNo) {
            Sub.DeleteSeqFromList(Sub.GetItem(ItemNo), false);
            Sub.DeleteMarkerFromList(Sub.GetItem(ItemNo), false);
        });
        From.DeleteSeqFromList(item, false);
        From.DeleteMarkerFromList(item, false);
    }
    std::vector<TTakenItem> taken;
    for (int i = First; i < From.ItemCount(); ++i) {
        const TDVRawByteString text = From.GetItemTextR(i);
        taken.push_back({text, From.Items().PutObject(i, nullptr)});
    }
    From.Items().DeleteRange(First, From.ItemCount() - First);
    return taken;
}

// Adds the taken items at the end of To (AsRead: as a reader placed them, AddReadItemR), each (with
// the documents inside it) counted in To's lists in its new place.
void PutItemsIn(TCustomDVData& To, std::vector<TTakenItem>& Taken, bool AsRead = false)
{
    for (TTakenItem& taken : Taken) {
        if (taken.Item->SameAsPrev())
            taken.Item->ParaNo = -1;
        TCustomDVItemInfo& moved = *taken.Item;
        if (AsRead)
            To.AddReadItemR(taken.Text, std::move(taken.Item));
        else
            To.AddItemR(taken.Text, std::move(taken.Item));
        // A label measures itself in the style sheet of its document, which is To now (the one it
        // left may go).
        if (auto* label = dynamic_cast<TDVLabelItemInfo*>(&moved)) {
            label->WriteParentDVData(&To);
            label->Changed();
        }
        To.AddSeqInList(To.ItemCount() - 1);
        To.AddMarkerInList(To.ItemCount() - 1);
        bool numbered = false;
        ForEachInnerItem(moved, [&](TCustomDVData& Sub, int ItemNo) {
            Sub.AddSeqInList(ItemNo);
            Sub.AddMarkerInList(ItemNo);
            const TCustomDVItemInfo* inner = Sub.GetItem(ItemNo);
            numbered = numbered || dynamic_cast<const TDVSeqItemInfo*>(inner) || dynamic_cast<const TDVMarkerItemInfo*>(inner);
        });
        // The documents inside were laid out where their markers and fields showed the numbers of
        // the document the item left (a copy restyled apart shows its own): they show To's numbers
        // now, and the item's next layout lays them out again.
        if (numbered)
            moved.SubDocumentsChanged();
    }
}

} // namespace

void TCustomDVData::DrainFrom(TCustomDVData* Victim)
{
    DrainFrom(Victim, false);
}

void TCustomDVData::DrainReadFrom(TCustomDVData* Victim)
{
    DrainFrom(Victim, true);
}

void TCustomDVData::DrainFrom(TCustomDVData* Victim, bool AsRead)
{
    if (!Victim || Victim == this)
        return;
    CheckTagKinds(*this, *Victim);
    // The lists on both sides are counted once, when every item has moved.
    const TDVNumberingBatch numbering;
    // The victim's chain goes: the checkpoints travel with their items and are linked here.
    Victim->FirstCP = nullptr;
    Victim->LastCP = nullptr;
    std::vector<TTakenItem> taken = TakeItemsOut(*Victim, 0);
    PutItemsIn(*this, taken, AsRead);
    if (Victim->NotAddedCP && !NotAddedCP) {
        NotAddedCP = std::move(Victim->NotAddedCP);
        ++CPCount;
    }
    Victim->NotAddedCP.reset();
    Victim->FItems->Clear();
    Victim->CPCount = 0;
    const bool preserved = Victim->State.Contains(dvstPreserveSoftPageBreaks);
    Victim->State.Include(dvstPreserveSoftPageBreaks);
    const auto restore = OnScopeExit([&] { Victim->State.Set(dvstPreserveSoftPageBreaks, preserved); });
    Victim->Clear();
}

void DVDrainTail(TCustomDVData& To, TCustomDVData& Victim, int FirstItemNo)
{
    if (&Victim == &To || FirstItemNo < 0 || FirstItemNo >= Victim.ItemCount())
        return;
    CheckTagKinds(To, Victim);
    const TDVNumberingBatch numbering;
    for (int i = FirstItemNo; i < Victim.ItemCount(); ++i)
        if (TCustomDVItemInfo* item = Victim.GetItem(i); item->Checkpoint)
            Victim.UnlinkCheckpoint(item->Checkpoint.get(), true);
    std::vector<TTakenItem> taken = TakeItemsOut(Victim, FirstItemNo);
    PutItemsIn(To, taken);
}

void TCustomDVData::Inserting(TCustomDVData* DVData, bool Safe)
{
    for (int i = 0; i < ItemCount(); ++i) {
        TDVRawByteString text = GetItemTextR(i);
        GetItem(i)->Inserting(DVData, text, Safe);
        FItems->Put(i, text);
    }
}

void TCustomDVData::SetParagraphStyleToAll(int ParaNo)
{
    for (int i = 0; i < ItemCount(); ++i)
        if (GetItem(i)->StyleNo != dvsBreak)
            GetItem(i)->ParaNo = ParaNo;
}

bool TCustomDVData::CanConcateItems(
    int ItemNo, const TCustomDVItemInfo* Item1, bool IgnorePara, const TCustomDVItemInfo* Item2) const
{
    if (!Item1 || !Item2 || Item1->StyleNo < 0 || Item2->StyleNo < 0)
        return false;
    // A checkpoint on the second item would go with it: such items stay apart.
    if (Item2->Checkpoint)
        return false;
    const bool empty1 = GetItemTextR(ItemNo).isEmpty();
    const bool empty2 = GetItemTextR(ItemNo + 1).isEmpty();
    if ((empty1 || empty2) && (IgnorePara || Item2->SameAsPrev()))
        return true;
    if (Item1->StyleNo != Item2->StyleNo || (!IgnorePara && !Item2->SameAsPrev()))
        return false;
    const TDVStyle* style = GetDVStyle();
    const int textStyle = GetActualStyle(*Item1);
    if (DVIsUnicodeStyle(style, textStyle) != DVIsUnicodeStyle(style, GetActualStyle(*Item2))
        || Item1->ItemOptions.Contains(dvioUnicode) != Item2->ItemOptions.Contains(dvioUnicode))
        return false;
    if (Item1->Hint != Item2->Hint || !DVAreTagsEqual(Item1->Tag, Item2->Tag, TagsArePChars()))
        return false;
    if (empty1 || empty2 || !style)
        return true;
    const TDVProtectOptions protection = style->TextStyles()[textStyle].Protection;
    return !protection.Contains(dvprModifyProtect) && !protection.Contains(dvprConcateProtect);
}

void TCustomDVData::ConcateItems(int ItemNo, TCustomDVItemInfo* Item1, TCustomDVItemInfo* Item2)
{
    const TDVRawByteString& text2 = GetItemTextR(ItemNo + 1);
    if (GetItemTextR(ItemNo).isEmpty() && !text2.isEmpty()) {
        // The joined item holds the second item's text: it takes what says how to read it.
        Item1->StyleNo = Item2->StyleNo;
        Item1->ItemOptions.Set(dvioUnicode, Item2->ItemOptions.Contains(dvioUnicode));
        if (!HasTag(Item1->Tag, TagsArePChars())) {
            Item1->Tag = Item2->Tag;
            Item2->Tag = TDVTag();
        }
    }
    FItems->Put(ItemNo, GetItemTextR(ItemNo) + text2);
    InternalFreeItem(FItems->PutObject(ItemNo + 1, nullptr), false);
    FItems->Delete(ItemNo + 1);
}

void TCustomDVData::NormalizeItemRange(int First, int Last)
{
    First = std::max(First, 0);
    Last = std::min(Last, ItemCount() - 1);
    for (int i = Last; i > First; --i) {
        NormalizeSubDocuments(i);
        if (CanConcateItems(i - 1, GetItem(i - 1), false, GetItem(i)))
            ConcateItems(i - 1, GetItem(i - 1), GetItem(i));
    }
    if (First <= Last)
        NormalizeSubDocuments(First);
}

void TCustomDVData::NormalizeSubDocuments(int ItemNo)
{
    // Normalizing a whole document also normalizes the documents inside each of its items.
    ForEachSubDocument(*GetItem(ItemNo), [](TCustomDVData& sub) {
        sub.NormalizeItemRange(0, sub.ItemCount() - 1);
        return true;
    });
}

TDVRTFReadProperties* TCustomDVData::GetRTFReadProperties()
{
    TCustomDVData* root = OtherRoot();
    return root ? root->GetRTFReadProperties() : nullptr;
}

TDVRTFErrorCode TCustomDVData::LoadRTF(const QString& FileName)
{
    TDVRTFReadProperties* properties = GetRTFReadProperties();
    if (!properties)
        return rtf_ec_Assertion;
    const int before = ItemCount() - 1;
    properties->BasePath = DVFileFolder(FileName);
    const auto clearPath = OnScopeExit([&] { properties->BasePath.clear(); });
    const TDVRTFErrorCode result = properties->ReadFromFile(FileName, this);
    NormalizeItemRange(before, ItemCount() - 1);
    return result;
}

TDVRTFErrorCode TCustomDVData::LoadRTFFromStream(QIODevice& Stream)
{
    TDVRTFReadProperties* properties = GetRTFReadProperties();
    if (!properties)
        return rtf_ec_Assertion;
    const int before = ItemCount() - 1;
    const TDVRTFErrorCode result = properties->ReadFromStream(Stream, this);
    NormalizeItemRange(before, ItemCount() - 1);
    return result;
}

bool TCustomDVData::EnumItems(const TDVEnumItemsProc& Proc, int& UserData1, const QString& UserData2)
{
    bool result = true;
    for (int i = 0; i < ItemCount() && result; ++i) {
        Proc(this, i, UserData1, UserData2, result);
        if (result)
            result = ForEachSubDocument(*GetItem(i), [&](TCustomDVData& sub) { return sub.EnumItems(Proc, UserData1, UserData2); });
    }
    return result;
}

int TCustomDVData::ComparePositions(int ItemNo1, TCustomDVData* DVData2, int ItemNo2)
{
    if (!DVData2)
        throw EDocViewError(DVErrParameterNil);
    TPosition first{GetSourceDVData(), ItemNo1, nullptr};
    TCustomDVData* const second = DVData2->GetSourceDVData();
    for (;;) {
        TPosition pos{second, ItemNo2, nullptr};
        while (pos.DVData != first.DVData && ClimbToParent(pos)) { }
        if (pos.DVData == first.DVData) {
            if (first.ItemNo != pos.ItemNo)
                return first.ItemNo - pos.ItemNo;
            if (first.Location && pos.Location)
                return first.Location->Compare(pos.Location.get());
            return first.Location ? 1 : pos.Location ? -1 : 0;
        }
        if (!ClimbToParent(first))
            throw EDocViewError(DVErrComparePositions);
    }
}

int TCustomDVData::FindItemFrom(int ItemNo, const TCustomDVItemInfo* Item) const
{
    for (int i = std::max(ItemNo, 0); i < ItemCount(); ++i) {
        TCustomDVItemInfo* item = GetItem(i);
        DVCountNumberingWork(1);
        if (item == Item || !ForEachSubDocument(*item, [&](TCustomDVData& sub) { return !Contains(sub, Item); }))
            return i;
    }
    return -1;
}
