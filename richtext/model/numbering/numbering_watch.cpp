#include "richtext/model/numbering/numbering_watch.h"

#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"

#include <algorithm>

namespace {

thread_local std::vector<TDVNumberingWatch*> Watches;

TDVNumberingEntry EntryOf(const TDVMarkerItemInfo& Marker)
{
    return {Marker.ListNo, Marker.Level, QString(), Marker.Reset, Marker.Reset ? Marker.StartFrom : 0};
}

TDVNumberingEntry EntryOf(const TDVSeqItemInfo& Field)
{
    return {-1, 0, Field.SeqName.toLower(), Field.Reset, Field.Reset ? Field.StartFrom : 0};
}

// The entries of List from First to Last - 1.
template <typename TList> std::vector<TDVNumberingEntry> EntriesOf(const TList& List, int First, int Last)
{
    std::vector<TDVNumberingEntry> entries;
    entries.reserve(size_t(std::max(Last - First, 0)));
    for (int i = First; i < Last; ++i)
        entries.push_back(EntryOf(*List.Items(i)));
    DVCountNumberingWork(int(entries.size()));
    return entries;
}

} // namespace

TDVNumberingWatch::TDVNumberingWatch()
{
    Watches.push_back(this);
}

TDVNumberingWatch::~TDVNumberingWatch()
{
    std::erase(Watches, this);
}

const TDVNumberingWatch::TChangedList* TDVNumberingWatch::Find(const void* List) const
{
    const auto found = std::find_if(FChanged.begin(), FChanged.end(), [&](const TChangedList& c) { return c.List == List; });
    return found == FChanged.end() ? nullptr : &*found;
}

template <typename TList> void TDVNumberingWatch::Note(const TList& List, int Index)
{
    Index = std::clamp(Index, 0, List.Count());
    for (TChangedList& changed : FChanged)
        if (changed.List == &List) {
            // The entries before the first position changed so far are still those of the start.
            if (Index < changed.From) {
                std::vector<TDVNumberingEntry> earlier = EntriesOf(List, Index, changed.From);
                changed.Before.insert(changed.Before.begin(), earlier.begin(), earlier.end());
                changed.From = Index;
            }
            return;
        }
    FChanged.push_back({&List, EntriesOf(List, Index, List.Count()), Index});
}

void TDVNumberingWatch::Changing(const TDVMarkerList& List, int Index)
{
    for (TDVNumberingWatch* watch : Watches)
        watch->Note(List, Index);
}

void TDVNumberingWatch::Changing(const TDVSeqList& List, int Index)
{
    for (TDVNumberingWatch* watch : Watches)
        watch->Note(List, Index);
}

void TDVNumberingWatch::Going(const void* List, bool HoldsEntries)
{
    // A list that kept all its entries' values is compared with whatever list the document has
    // afterwards, also one made later at the same address: to the document it is the same list.
    if (!HoldsEntries)
        return;
    for (TDVNumberingWatch* watch : Watches)
        if (const TChangedList* changed = watch->Find(List); !changed || changed->From > 0)
            watch->FLost = true;
}

template <typename TList> int TDVNumberingWatch::Compare(const TList* Before, const TList* Now) const
{
    if (!Before && !Now)
        return -1;
    if (FLost)
        return 0;
    const TChangedList* changed = Before ? Find(Before) : nullptr;
    if (Before == Now && !changed)
        return -1;
    // Another list than the document had: only the values of all the entries of the one it had
    // tell what changed.
    const bool same = Before == Now;
    if (Before && (!changed || (!same && changed->From > 0)))
        return 0;
    // Entries from the first position changed on may be others than before, which count after
    // other entries, though the values at each position are the same up to the first that differs:
    // unless no value differs, the numbering changed from there on.
    const int from = same ? changed->From : 0;
    const int beforeCount = changed ? from + int(changed->Before.size()) : 0;
    const int nowCount = Now ? Now->Count() : 0;
    int at = from;
    for (; at < beforeCount && at < nowCount; ++at)
        if (!(changed->Before[size_t(at - from)] == EntryOf(*Now->Items(at))))
            break;
    DVCountNumberingWork(at - from);
    return at == beforeCount && at == nowCount ? -1 : from;
}

int TDVNumberingWatch::FirstChange(const TDVMarkerList* Before, const TDVMarkerList* Now) const
{
    return Compare(Before, Now);
}

int TDVNumberingWatch::FirstChange(const TDVSeqList* Before, const TDVSeqList* Now) const
{
    return Compare(Before, Now);
}
