// Renumbering: collecting the lists and sequences an edit touches, and laying out again the paragraphs whose numbers changed.
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/lists/markers_update.h"
#include "richtext/edit/styles/range_reformat.h"
#include "richtext/edit/undo/renumber_record.h"
#include "richtext/model/document/inner_items.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Where an entry of a marker or sequence list lies for this document: its number here, -2 when it
// lies at or before Before here, -1 outside this document; the number of the item holding it when
// it lies inside one, wherever that lies (an item of the edited range laid out kept the lines of
// its documents).
template <typename TItem> int PlaceAfter(const TDVEditDVData& Data, TItem* Item, int Before)
{
    int found = DVFindItemNear(Data, *Item, Item->FCachedPlace);
    if (found < 0)
        found = Data.FindItemFrom(0, Item);
    if (found < 0)
        return -1;
    return found <= Before && Data.GetItem(found) == Item ? -2 : found;
}

// For each list entry that lies in a document from item First on, the item there that is the entry
// or holds it in its documents (a table's cells, at any depth): the items are walked once, when an
// entry is first looked for that the document does not show where it was last seen.
class TEntryHolders
{
public:
    TEntryHolders(const TDVEditDVData& Data, int First) : FData(Data), FFirst(First) { }

    // The item from First on that is or holds Entry; -1 when none is.
    int HolderOf(const TCustomDVItemInfo& Entry)
    {
        if (!FWalked)
            Walk();
        const auto found = FHolders.find(&Entry);
        return found == FHolders.end() ? -1 : found->second;
    }

private:
    void Walk()
    {
        FWalked = true;
        for (int i = std::max(FFirst, 0); i < FData.ItemCount(); ++i) {
            TCustomDVItemInfo& item = *FData.GetItem(i);
            Note(item, i);
            ForEachInnerItem(item, [&](TCustomDVData& Sub, int ItemNo) { Note(*Sub.GetItem(ItemNo), i); });
        }
    }
    void Note(const TCustomDVItemInfo& Item, int HolderNo)
    {
        DVCountNumberingWork(1);
        if (dynamic_cast<const TDVMarkerItemInfo*>(&Item) || dynamic_cast<const TDVSeqItemInfo*>(&Item))
            FHolders.emplace(&Item, HolderNo);
    }

    const TDVEditDVData& FData;
    int FFirst;
    bool FWalked = false;
    std::unordered_map<const TCustomDVItemInfo*, int> FHolders;
};

// The items of this document (holding them, for entries inside items) of the entries of a list
// after position From that Changed picks and that lie after item After, or inside items Holders
// walk. Items inserted or deleted
// before them move the entries alike: each is looked for first as far from where it was last seen
// as the one before it had moved; Holders tell the others. Outside tells whether an entry lies
// outside this document (one inside an item: a table's cell).
template <typename TList, typename TChanged>
void CollectPlacesAfter(const TDVEditDVData& Data, TList& List, int From, int After, TEntryHolders& Holders,
    std::vector<int>& ItemNos, bool& Outside, const TChanged& Changed)
{
    const bool inside = const_cast<TDVEditDVData&>(Data).GetAbsoluteRootData() != &Data;
    int moved = 0;
    for (int i = std::max(From + 1, 0); i < List.Count(); ++i) {
        auto* entry = List.Items(i);
        if (!Changed(*entry))
            continue;
        const int seen = entry->FCachedPlace.ItemNo;
        entry->FCachedPlace.ItemNo += moved;
        int itemNo = DVFindItemNear(Data, *entry, entry->FCachedPlace);
        if (itemNo >= 0)
            moved = itemNo - seen;
        if (itemNo < 0) {
            itemNo = Holders.HolderOf(*entry);
            // The entry lies in a document inside the item (a table's cell): the item lays its
            // documents out again, also one inside the edited range, whose layout kept their lines.
            if (itemNo >= 0 && Data.GetItem(itemNo) != entry) {
                // The entries inside one item follow each other: it is told once.
                if (ItemNos.empty() || ItemNos.back() != itemNo) {
                    Data.GetItem(itemNo)->SubDocumentsChanged();
                    ItemNos.push_back(itemNo);
                }
                continue;
            }
            Outside = Outside || (inside && itemNo < 0 && Data.FindItemFrom(0, entry) < 0);
        }
        if (itemNo <= After)
            continue;
        ItemNos.push_back(itemNo);
    }
}

// Whether an item of First..Last holds documents (a table's cells).
bool HoldsDocumentsIn(TDVEditDVData& Data, int First, int Last)
{
    for (int i = std::max(First, 0); i <= std::min(Last, Data.ItemCount() - 1); ++i) {
        std::unique_ptr<TDVStoreSubDVData> location;
        if (Data.GetItem(i)->GetSubDVData(location, dvdFirst))
            return true;
    }
    return false;
}

bool HasVariableWidth(const TDVStyle* Sheet, int ListNo)
{
    return Sheet && ListNo >= 0 && ListNo < Sheet->ListStyles().Count() && Sheet->ListStyles()[ListNo].HasVariableWidth();
}

} // namespace

TDVEditDVData::TMarkersUpdate TDVEditDVData::PrepareForUpdateRangeAfterMarkersOrSeq(int StartNo, int EndNo, bool ForDeletion)
{
    TMarkersUpdate update;
    TDVMarkerList* markers = GetMarkers(false);
    TDVSeqList* seqs = GetSeqList(false);
    if (StartNo < 0 || ItemCount() == 0 || (!markers && !seqs))
        return update;
    StartNo = std::min(StartNo, ItemCount() - 1);
    EndNo = std::clamp(EndNo, StartNo, ItemCount() - 1);
    int first, last;
    ExpandToPara(StartNo, EndNo, first, last);
    const TDVStyle* sheet = GetDVStyle();
    bool markerFound = false, seqFound = false;
    // The markers and fields of the paragraphs and of the documents inside their items (a table's
    // cells), in document order.
    std::vector<TCustomDVItemInfo*> numbered;
    for (int i = first; i <= last; ++i) {
        numbered.push_back(GetItem(i));
        ForEachInnerItem(*GetItem(i), [&](TCustomDVData& Sub, int ItemNo) { numbered.push_back(Sub.GetItem(ItemNo)); });
    }
    for (TCustomDVItemInfo* item : numbered) {
        if (auto* marker = markers ? dynamic_cast<TDVMarkerItemInfo*>(item) : nullptr) {
            const int index = marker->GetIndexInList(markers);
            // The markers a deletion takes out of the list, a bullet's as well as a number's, move
            // those after the range back by as many: the position is the one before the range's
            // first marker, whatever its list style.
            if (ForDeletion && !markerFound)
                update.LastMarkerIndex = index - 1;
            markerFound = true;
            if (!HasVariableWidth(sheet, marker->ListNo))
                continue;
            update.ListNos.AddUnique(marker->ListNo);
            if (!ForDeletion)
                update.LastMarkerIndex = index;
        } else if (auto* seq = seqs ? dynamic_cast<TDVSeqItemInfo*>(item) : nullptr) {
            const QString name = seq->SeqName.toLower();
            if (!update.SeqNames.contains(name)) {
                update.SeqNames.append(name);
                update.SeqNames.sort();
            }
            const int index = seqs->CachedIndexOf(seq);
            if (!ForDeletion)
                update.LastSeqIndex = index;
            else if (!seqFound)
                update.LastSeqIndex = index - 1;
            seqFound = true;
        }
    }
    update.RangeStart = first;
    update.RangeEnd = last;
    return update;
}

void TDVEditDVData::TMarkersUpdate::Merge(const TMarkersUpdate& Other)
{
    // Numbers may have changed from the earlier of the two positions on.
    if (Other.ListNos.Count() > 0)
        LastMarkerIndex = ListNos.Count() > 0 ? std::min(LastMarkerIndex, Other.LastMarkerIndex) : Other.LastMarkerIndex;
    if (!Other.SeqNames.isEmpty())
        LastSeqIndex = !SeqNames.isEmpty() ? std::min(LastSeqIndex, Other.LastSeqIndex) : Other.LastSeqIndex;
    for (int i = 0; i < Other.ListNos.Count(); ++i)
        ListNos.AddUnique(Other.ListNos[i]);
    for (const QString& name : Other.SeqNames)
        if (!SeqNames.contains(name))
            SeqNames.append(name);
    SeqNames.sort();
    if (RangeStart < 0) {
        RangeStart = Other.RangeStart;
        RangeEnd = Other.RangeEnd;
    }
}

void TDVEditDVData::UpdateAfterMarkersOrSeq(const TMarkersUpdate& Update)
{
    TDVMarkerList* markers = GetMarkers(false);
    TDVSeqList* seqs = GetSeqList(false);
    if ((!markers && !seqs) || Update.Empty())
        return;
    int lastItem = -1;
    bool outside = false, inRange = false;
    const auto consider = [&](auto* Item) {
        const int place = PlaceAfter(*this, Item, Update.RangeEnd);
        outside = outside || place == -1;
        inRange = inRange || place == -2;
        lastItem = std::max(lastItem, place);
    };
    if (markers && Update.ListNos.Count() > 0) {
        const int index = FindLastMarkerIndex(Update.LastMarkerIndex, Update.ListNos);
        if (index >= 0)
            consider(markers->Items(index));
    }
    if (seqs && !Update.SeqNames.isEmpty()) {
        const int index = FindLastSeqIndex(Update.LastSeqIndex, Update.SeqNames);
        if (index >= 0)
            consider(seqs->Items(index));
    }
    if (outside) {
        // Numbers after this document changed (this one lies inside an item, a cell being edited):
        // it lays out again its own paragraphs and items holding renumbered entries (a table
        // inside the cell), which the root cannot reach while the cell is edited here, and has the
        // root lay out again what holds the others, wherever it lies.
        if (auto* root = dynamic_cast<TDVEditDVData*>(GetAbsoluteRootData()); root && root != this) {
            DVLayOutRenumbered(*this, Update, Update.RangeEnd);
            Do_ReformateRange(-1, -1, true);
            root->Invalidate();
        }
        return;
    }
    // Renumbered entries all in the range were laid out with it, unless they lie inside its items.
    if (lastItem < 0 && !(inRange && HoldsDocumentsIn(*this, Update.RangeStart, Update.RangeEnd)))
        return;
    auto record = std::make_unique<TDVUndoRenumberInfo>();
    record->Update = Update;
    AddUndoInfo(std::move(record));
    DVLayOutRenumbered(*this, Update, Update.RangeEnd);
}

void TDVEditDVData::UpdateRangeAfterMarkersOrSeq(int StartNo, int EndNo)
{
    UpdateAfterMarkersOrSeq(PrepareForUpdateRangeAfterMarkersOrSeq(StartNo, EndNo, false));
}

namespace {

// Lays out again the paragraphs of Data after item After whose entries Update renumbered, and the
// items holding such entries in their documents; whether renumbered entries lie outside Data.
bool LayOutRenumberedIn(TDVEditDVData& Data, const TDVEditDVData::TMarkersUpdate& Update, int After)
{
    std::vector<int> itemNos;
    bool outside = false;
    // Items holding entries are looked for from the edited range on.
    TEntryHolders holders(Data, Update.RangeStart >= 0 ? std::min(Update.RangeStart, After + 1) : After + 1);
    TDVMarkerList* markers = Update.ListNos.Count() > 0 ? Data.GetMarkers(false) : nullptr;
    if (markers)
        CollectPlacesAfter(Data, *markers, Update.LastMarkerIndex, After, holders, itemNos, outside,
            [&](const TDVMarkerItemInfo& Marker) { return Update.ListNos.IndexOf(Marker.ListNo) >= 0; });
    TDVSeqList* seqs = Update.SeqNames.isEmpty() ? nullptr : Data.GetSeqList(false);
    if (seqs)
        CollectPlacesAfter(Data, *seqs, Update.LastSeqIndex, After, holders, itemNos, outside,
            [&](const TDVSeqItemInfo& Field) { return Update.SeqNames.contains(Field.SeqName, Qt::CaseInsensitive); });
    std::sort(itemNos.begin(), itemNos.end());
    std::vector<std::pair<int, int>> runs;
    for (const int itemNo : itemNos) {
        int first, last;
        Data.ExpandToPara(itemNo, itemNo, first, last);
        if (!runs.empty() && first <= runs.back().second + 1)
            runs.back().second = std::max(runs.back().second, last);
        else
            runs.emplace_back(first, last);
    }
    // The runs renumber the draw items after them, and one that changes the document's width lays
    // out again the lines that follow the width (or the whole document, which forgets the caret and
    // the selection): the caret's line may be another, and the caret and the selection come back
    // at their items.
    const bool caret = Data.CaretDrawItemNo >= 0 && !runs.empty();
    int startNo = -1, startOffs = 0, endNo = -1, endOffs = 0;
    if (caret)
        Data.GetSelectionBounds(startNo, startOffs, endNo, endOffs, false);
    for (const auto& [first, last] : runs) {
        int firstDI, lastDI;
        Data.Item2FirstDrawItem(first, firstDI);
        Data.Item2LastDrawItem(last, lastDI);
        if (firstDI >= 0 && lastDI >= firstDI)
            Data.FormatParasExact(firstDI, lastDI, 0, false, false);
    }
    if (caret && endNo >= 0) {
        DVPlaceCaretAtItem(Data, endNo, endOffs);
        if (startNo != endNo || startOffs != endOffs)
            DVSelectWithCaretAtEnd(Data, {startNo, startOffs}, {endNo, endOffs});
    }
    return outside;
}

} // namespace

void DVLayOutRenumbered(TDVEditDVData& Data, const TDVEditDVData::TMarkersUpdate& Update, int After)
{
    // Renumbered entries lie outside this document (one inside an item, a table's cell): the
    // documents of the cell editors this one lies in (a cell editor open in another's cell) lay out
    // what they hold, as their cells' content is theirs while they are open, and the root lays out
    // what holds the others, wherever it lies.
    auto* root = dynamic_cast<TDVEditDVData*>(Data.GetAbsoluteRootData());
    if (!LayOutRenumberedIn(Data, Update, After) || !root || root == &Data)
        return;
    for (TCustomDVData* up = Data.GetAbsoluteParentData(); up && up != root; up = up->GetAbsoluteParentData())
        if (auto* editor = dynamic_cast<TDVEditDVData*>(up)) {
            LayOutRenumberedIn(*editor, Update, -1);
            editor->Invalidate();
        }
    LayOutRenumberedIn(*root, Update, -1);
    root->Invalidate();
}

void DVLayOutRenumberedFrom(TDVEditDVData& Data, int FirstMarker, int FirstSeq, int After)
{
    // Entries before the first position changed count as they did: only the lists and sequences
    // of those from there on may have other numbers.
    TDVEditDVData::TMarkersUpdate update;
    if (TDVMarkerList* markers = Data.GetMarkers(false); markers && FirstMarker >= 0)
        for (int i = FirstMarker; i < markers->Count(); ++i)
            if (HasVariableWidth(Data.GetDVStyle(), markers->Items(i)->ListNo))
                update.ListNos.AddUnique(markers->Items(i)->ListNo);
    if (TDVSeqList* seqs = Data.GetSeqList(false); seqs && FirstSeq >= 0)
        for (int i = FirstSeq; i < seqs->Count(); ++i)
            if (const QString name = seqs->Items(i)->SeqName.toLower(); !update.SeqNames.contains(name))
                update.SeqNames.append(name);
    if (update.Empty() || Data.ItemCount() == 0)
        return;
    update.LastMarkerIndex = FirstMarker - 1;
    update.LastSeqIndex = FirstSeq - 1;
    DVLayOutRenumbered(Data, update, After);
}
