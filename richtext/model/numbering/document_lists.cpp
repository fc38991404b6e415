// How a document registers its list markers and sequence fields in the lists of its root and gives paragraphs their markers.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/numbering_watch.h"
#include "richtext/model/numbering/seq_item.h"

namespace {

// What tells the entries of a list apart for counting: a marker's list style, a field's sequence.
int CountingKey(const TDVMarkerItemInfo& Marker)
{
    return Marker.ListNo;
}

QString CountingKey(const TDVSeqItemInfo& Field)
{
    return Field.SeqName.toLower();
}

void PutOff(TDVMarkerList& List, int Index, int ListNo, const TDVStyle* DVStyle)
{
    List.PutOffCounting(Index, ListNo, DVStyle);
}

void PutOff(TDVSeqList& List, int Index, const QString& Name, const TDVStyle*)
{
    List.PutOffCounting(Index, Name);
}

// Recounts a list from a changed position: the sequence or list style of the item there, and,
// when the change took an item of another one away from there (a deletion, a new list style),
// that one too from the first of its items at or after the position. Inside a batch both wait
// for its end.
template <typename TList, typename TKey, typename TSame>
void RecountFrom(TList& List, int Index, const TDVStyle* DVStyle, const TKey& ChangedKey, TSame SameAsChanged)
{
    if (TDVNumberingBatch::Active()) {
        if (Index >= 0 && Index < List.Count())
            PutOff(List, Index, CountingKey(*List.Items(Index)), DVStyle);
        PutOff(List, Index, ChangedKey, DVStyle);
        return;
    }
    List.RecalcCounters(Index, DVStyle);
    for (int i = std::max(Index, 0); i < List.Count(); ++i)
        if (SameAsChanged(*List.Items(i))) {
            if (i != Index)
                List.RecalcCounters(i, DVStyle);
            return;
        }
}

// The nearest item before ItemNo in document order that a list holds.
template <typename TItem, typename TList> TItem* PrevInList(TCustomDVData& DVData, int ItemNo, const TList* List)
{
    return static_cast<TItem*>(DVData.FindPrevItemOfClass(ItemNo, [List](TCustomDVItemInfo& Item) {
        auto* item = dynamic_cast<TItem*>(&Item);
        return item && item->GetIndexInList(List) >= 0;
    }));
}

// Searches a document backwards from ItemNo, going into the documents inside items: a cell with an
// open editor through the editor's document, which holds the cell's items then.
TCustomDVItemInfo* FindPrevInDocument(
    TCustomDVData& DVData, int ItemNo, const std::function<bool(TCustomDVItemInfo&)>& IsOfClass)
{
    for (int i = std::min(ItemNo, DVData.ItemCount() - 1); i >= 0; --i) {
        TCustomDVItemInfo* item = DVData.GetItem(i);
        if (IsOfClass(*item))
            return item;
        std::unique_ptr<TDVStoreSubDVData> location;
        for (TCustomDVData* sub = item->GetSubDVData(location, dvdLast); sub;
             sub = item->GetSubDVData(location, dvdPrev)) {
            TCustomDVData* content = sub->GetDVData();
            if (TCustomDVItemInfo* found = FindPrevInDocument(*content, content->ItemCount() - 1, IsOfClass))
                return found;
        }
    }
    return nullptr;
}

// Counting after a removal is skipped only while the whole document tree goes: a document inside
// an item that is cleared on its own leaves the rest of the root's list to be counted again.
bool TreeClearing(TCustomDVData& DVData, bool Clearing)
{
    const TCustomDVData* root = DVData.GetAbsoluteRootData();
    return Clearing && (!root || root->State.Contains(dvstClearing));
}

// The place after an entry of the list among the few items right before ItemNo in DVData, when no
// item between holds documents of its own: where an item goes that follows others of its list
// closely (items registered one after another), found without probing the list. -1 otherwise.
template <typename TItem, typename TList> int IndexAfterCloseEntry(TCustomDVData& DVData, int ItemNo, TList& List)
{
    constexpr int Reach = 32;
    for (int i = std::min(ItemNo, DVData.ItemCount()) - 1; i >= 0 && i >= ItemNo - Reach; --i) {
        TCustomDVItemInfo* item = DVData.GetItem(i);
        if (auto* entry = dynamic_cast<TItem*>(item))
            if (const int index = entry->GetIndexInList(&List); index >= 0)
                return index + 1;
        std::unique_ptr<TDVStoreSubDVData> location;
        if (item->GetSubDVData(location, dvdFirst))
            return -1;
    }
    return -1;
}

// Where the item at ItemNo goes in a list kept in document order: right after the nearest earlier
// entry. Unless that lies close before it, entries lying directly in DVData are compared by their
// item numbers, halving the list; when a probe meets one that lies elsewhere (inside an item, or
// around this document), the tree is searched back from ItemNo instead.
template <typename TItem, typename TList> int InsertionIndex(TCustomDVData& DVData, int ItemNo, TList& List)
{
    if (const int close = IndexAfterCloseEntry<TItem>(DVData, ItemNo, List); close >= 0)
        return close;
    int low = 0, high = List.Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        TItem* entry = List.Items(middle);
        const int entryNo = DVFindItemNear(DVData, *entry, entry->FCachedPlace);
        if (entryNo < 0) {
            TItem* prev = PrevInList<TItem>(DVData, ItemNo - 1, &List);
            return prev ? List.CachedIndexOf(prev) + 1 : 0;
        }
        if (entryNo < ItemNo)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Puts the item at ItemNo, when it is a TItem the list does not hold yet, right after the nearest
// earlier one the list holds, and counts on from there.
template <typename TItem, typename TList>
void Register(TCustomDVData& DVData, int ItemNo, TList* (TCustomDVData::*GetList)(bool))
{
    auto* item = ItemNo >= 0 && ItemNo < DVData.ItemCount() ? dynamic_cast<TItem*>(DVData.GetItem(ItemNo)) : nullptr;
    TList* list = item ? (DVData.*GetList)(true) : nullptr;
    if (!list || item->GetIndexInList(list) >= 0)
        return;
    const int index = InsertionIndex<TItem>(DVData, ItemNo, *list);
    list->Insert(index, item);
    item->FCachedPlace = {&DVData, ItemNo};
    if (TDVNumberingBatch::Active())
        PutOff(*list, index, CountingKey(*item), DVData.GetDVStyle());
    else
        list->RecalcCounters(index, DVData.GetDVStyle());
}

// Whether a list stays when its last entry goes: a marker list whose numbering another list
// continues keeps that link.
bool KeptWhenEmpty(const TDVMarkerList& List)
{
    return List.Continued();
}

bool KeptWhenEmpty(const TDVSeqList&)
{
    return false;
}

// Takes an item out of its list: an emptied list goes, unless it is kept; otherwise the rest is
// counted again unless the whole tree is being cleared. A kept list is counted once it is empty
// all the same, so that the lists continuing it are.
template <typename TItem, typename TList, typename TSame>
void Unregister(TCustomDVData& DVData, TItem* Item, bool Clearing, TList* (TCustomDVData::*GetList)(bool),
    void (TCustomDVData::*Destroy)(), TSame SameAsItem)
{
    TList* list = Item ? (DVData.*GetList)(false) : nullptr;
    const int index = list ? list->Remove(Item) : -1;
    if (index < 0)
        return;
    if (list->Count() == 0 && !KeptWhenEmpty(*list))
        (DVData.*Destroy)();
    else if (list->Count() == 0 || !TreeClearing(DVData, Clearing))
        RecountFrom(*list, index, DVData.GetDVStyle(), CountingKey(*Item), SameAsItem);
}

} // namespace

TDVMarkerList* TCustomDVData::GetMarkers(bool AllowCreate)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetMarkers(AllowCreate) : nullptr;
}

TDVSeqList* TCustomDVData::GetSeqList(bool AllowCreate)
{
    TCustomDVData* root = OtherAbsoluteRoot();
    return root ? root->GetSeqList(AllowCreate) : nullptr;
}

void TCustomDVData::DestroyMarkers()
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->DestroyMarkers();
}

void TCustomDVData::DestroySeqList()
{
    if (TCustomDVData* root = OtherAbsoluteRoot())
        root->DestroySeqList();
}

TCustomDVItemInfo* TCustomDVData::FindPrevItemOfClass(
    int ItemNo, const std::function<bool(TCustomDVItemInfo&)>& IsOfClass)
{
    TCustomDVData* doc = this;
    int from = ItemNo;
    for (;;) {
        if (TCustomDVItemInfo* found = FindPrevInDocument(*doc, from, IsOfClass))
            return found;
        std::unique_ptr<TDVStoreSubDVData> location;
        const int parentNo = doc->GetParentInfo(location);
        TCustomDVData* parent = doc->GetAbsoluteParentData();
        if (parentNo < 0 || !parent || parent == doc || parentNo >= parent->ItemCount())
            return nullptr;
        TCustomDVItemInfo* parentItem = parent->GetItem(parentNo);
        for (TCustomDVData* sub = parentItem->GetSubDVData(location, dvdPrev); sub;
             sub = parentItem->GetSubDVData(location, dvdPrev)) {
            TCustomDVData* content = sub->GetDVData();
            if (TCustomDVItemInfo* found = FindPrevInDocument(*content, content->ItemCount() - 1, IsOfClass))
                return found;
        }
        doc = parent;
        from = parentNo - 1;
    }
}

void TCustomDVData::AddMarkerInList(int ItemNo)
{
    Register<TDVMarkerItemInfo>(*this, ItemNo, &TCustomDVData::GetMarkers);
}

void TCustomDVData::DeleteMarkerFromList(TCustomDVItemInfo* Item, bool Clearing)
{
    auto* marker = Item && Item->StyleNo == dvsListMarker ? dynamic_cast<TDVMarkerItemInfo*>(Item) : nullptr;
    Unregister(*this, marker, Clearing, &TCustomDVData::GetMarkers, &TCustomDVData::DestroyMarkers,
        [&](const TDVMarkerItemInfo& m) { return m.ListNo == marker->ListNo; });
}

void TCustomDVData::AddSeqInList(int ItemNo)
{
    Register<TDVSeqItemInfo>(*this, ItemNo, &TCustomDVData::GetSeqList);
}

void TCustomDVData::DeleteSeqFromList(TCustomDVItemInfo* Item, bool Clearing)
{
    auto* field = dynamic_cast<TDVSeqItemInfo*>(Item);
    const QString name = field ? field->SeqName.toLower() : QString();
    Unregister(*this, field, Clearing, &TCustomDVData::GetSeqList, &TCustomDVData::DestroySeqList,
        [&](const TDVSeqItemInfo& f) { return f.SeqName.toLower() == name; });
}

int TCustomDVData::MarkerListPlace(int ItemNo)
{
    TDVMarkerList* list = GetMarkers(false);
    return list ? InsertionIndex<TDVMarkerItemInfo>(*this, ItemNo, *list) : 0;
}

int TCustomDVData::SeqListPlace(int ItemNo)
{
    TDVSeqList* list = GetSeqList(false);
    return list ? InsertionIndex<TDVSeqItemInfo>(*this, ItemNo, *list) : 0;
}

int TCustomDVData::SetListMarkerInfo(
    int AItemNo, int AListNo, int AListLevel, int AStartFrom, int AParaNo, bool AUseStartFrom)
{
    const bool inDocument = AItemNo >= 0 && AItemNo < ItemCount();
    const int first = inDocument ? GetFirstParaItem(AItemNo) : ItemCount();
    TCustomDVItemInfo* firstItem = inDocument ? GetItem(first) : nullptr;
    if (firstItem && firstItem->GetBoolValue(dvbpFullWidth))
        return -1;
    if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(firstItem)) {
        const int oldListNo = marker->ListNo;
        TDVMarkerList* list = GetMarkers(false);
        const int index = list ? marker->GetIndexInList(list) : -1;
        if (index >= 0)
            TDVNumberingWatch::Changing(*list, index);
        marker->ListNo = AListNo;
        marker->Level = AListLevel;
        marker->StartFrom = AStartFrom;
        marker->Reset = AUseStartFrom;
        if (index >= 0)
            RecountFrom(*list, index, GetDVStyle(), oldListNo,
                [&](const TDVMarkerItemInfo& m) { return m.ListNo == oldListNo; });
        return first;
    }
    auto marker = std::make_unique<TDVMarkerItemInfo>(this, AListNo, AListLevel, AStartFrom, AUseStartFrom);
    TDVRawByteString text;
    marker->Inserting(this, text, false);
    if (firstItem) {
        marker->ParaNo = firstItem->ParaNo;
        // The marker now starts the paragraph, and a page break before it goes with it.
        marker->SetPageBreakBefore(firstItem->PageBreakBefore());
        firstItem->SetSameAsPrev(true);
    } else {
        marker->ParaNo = AParaNo >= 0 ? AParaNo : (ItemCount() > 0 ? GetItem(ItemCount() - 1)->ParaNo : 0);
    }
    TDVMarkerItemInfo* inserted = marker.get();
    Items().InsertObject(first, text, std::move(marker));
    inserted->Inserted(this, first);
    AddMarkerInList(first);
    return first;
}

int TCustomDVData::GetListMarkerInfo(int AItemNo, int& AListNo, int& AListLevel, int& AStartFrom, bool& AUseStartFrom)
{
    if (AItemNo < 0 || AItemNo >= ItemCount())
        return -1;
    const int first = GetFirstParaItem(AItemNo);
    const auto* marker = dynamic_cast<const TDVMarkerItemInfo*>(GetItem(first));
    if (!marker)
        return -1;
    AListNo = marker->ListNo;
    AListLevel = marker->Level;
    AStartFrom = marker->StartFrom;
    AUseStartFrom = marker->Reset;
    return first;
}

void TCustomDVData::RemoveListMarker(int ItemNo)
{
    if (ItemNo < 0 || ItemNo >= ItemCount())
        return;
    const int first = GetFirstParaItem(ItemNo);
    TCustomDVItemInfo* marker = GetItem(first);
    if (marker->StyleNo != dvsListMarker)
        return;
    const bool pageBreak = marker->PageBreakBefore();
    DeleteItems(first, 1);
    if (first < ItemCount() && !GetItem(first)->ParaStart(false)) {
        TCustomDVItemInfo* next = GetItem(first);
        next->ItemOptions.Exclude(dvioSameAsPrev).Exclude(dvioBR);
        next->SetPageBreakBefore(pageBreak);
    }
}

void TCustomDVData::RefreshListMarkers()
{
    if (TDVMarkerList* markers = GetMarkers(false); markers && GetDVStyle())
        markers->RecalcDisplayStrings(GetDVStyle());
}

void TCustomDVData::RecalcMarker(int AItemNo, bool AllowCreateList)
{
    auto* marker = AItemNo >= 0 && AItemNo < ItemCount() ? dynamic_cast<TDVMarkerItemInfo*>(GetItem(AItemNo)) : nullptr;
    TDVMarkerList* list = marker ? GetMarkers(AllowCreateList) : nullptr;
    if (!list)
        return;
    const int index = marker->GetIndexInList(list);
    if (TDVNumberingBatch::Active() && index >= 0)
        list->PutOffCounting(index, marker->ListNo, GetDVStyle());
    else
        list->RecalcCounters(index, GetDVStyle());
}

int TCustomDVData::FindLastMarkerIndex(int Index, const TDVIntegerList& ListNos)
{
    const TDVMarkerList* list = GetMarkers(false);
    if (!list)
        return -1;
    for (int i = list->Count() - 1; i > Index && i >= 0; --i)
        if (ListNos.IndexOf(list->Items(i)->ListNo) >= 0)
            return i;
    return -1;
}

int TCustomDVData::FindLastSeqIndex(int Index, const QStringList& SeqNames)
{
    const TDVSeqList* list = GetSeqList(false);
    if (!list)
        return -1;
    for (int i = list->Count() - 1; i > Index && i >= 0; --i)
        if (SeqNames.contains(list->Items(i)->SeqName, Qt::CaseInsensitive))
            return i;
    return -1;
}
