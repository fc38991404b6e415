// The document-order lists of list markers and sequence fields: entries the list does not own, each item remembering where it was last found.
#pragma once

#include "richtext/model/support/dv_list.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

class TCustomDVData;
class TCustomDVItemInfo;

// Where an entry of such a list was last seen among the items of a document (its registration
// sets it): a hint only, checked before it is used.
struct TDVItemPlace
{
    const TCustomDVData* DVData = nullptr;
    int ItemNo = -1;
};

// Item's number among the items of DVData itself, searched from Place outwards (edits move items by
// a few places); -1 when Place names another document or DVData does not hold Item directly.
// Place follows what is found.
int DVFindItemNear(const TCustomDVData& DVData, const TCustomDVItemInfo& Item, TDVItemPlace& Place);

// The work spent on the lists of markers and sequence fields so far, in the whole process: the list
// entries their counting went over (those it counted and those of other list styles or sequences
// it passed), and the items looked at to find where an entry lies (DVFindItemNear, and the search
// through the documents inside items, TCustomDVData::FindItemFrom).
std::uint64_t DVNumberingWork();
void DVCountNumberingWork(int Entries);

// T has a public int FCachedIndexInList (-1 when none is cached) and a TDVItemPlace FCachedPlace.
template <typename T> class TDVOrderedItemList
{
public:
    TDVOrderedItemList() = default;
    TDVOrderedItemList(const TDVOrderedItemList&) = delete;
    TDVOrderedItemList& operator=(const TDVOrderedItemList&) = delete;
    virtual ~TDVOrderedItemList() = default;

    int Count() const { return int(FItems.size()); }
    T* Items(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw EListError(Index);
        return FItems[size_t(Index)];
    }
    T* operator[](int Index) const { return Items(Index); }
    int IndexOf(const T* Item) const
    {
        if (!FMembers.contains(Item))
            return -1;
        const auto it = std::find(FItems.begin(), FItems.end(), Item);
        return it == FItems.end() ? -1 : int(it - FItems.begin());
    }
    // The item's position: its cached one when the list still holds it there, else a search
    // whose answer is cached; -1 when the list does not hold it.
    int CachedIndexOf(T* Item) const
    {
        const int cached = Item->FCachedIndexInList;
        if (cached >= 0 && cached < Count() && FItems[size_t(cached)] == Item)
            return cached;
        Item->FCachedIndexInList = IndexOf(Item);
        return Item->FCachedIndexInList;
    }
    void Insert(int Index, T* Item)
    {
        if (Index < 0 || Index > Count())
            throw EListError(Index);
        Changing(Index);
        FItems.insert(FItems.begin() + Index, Item);
        FMembers.insert(Item);
        Item->FCachedIndexInList = Index;
    }
    void Delete(int Index)
    {
        T* item = Items(Index);
        Changing(Index);
        item->FCachedIndexInList = -1;
        FMembers.erase(item);
        FItems.erase(FItems.begin() + Index);
    }
    // Takes the item out; its former position, or -1 when the list did not hold it.
    int Remove(T* Item)
    {
        const int index = CachedIndexOf(Item);
        if (index >= 0)
            Delete(index);
        return index;
    }
    void Clear()
    {
        if (Count() > 0)
            Changing(0);
        for (T* item : FItems)
            item->FCachedIndexInList = -1;
        FItems.clear();
        FMembers.clear();
    }

protected:
    // Before the entry at Index goes or one comes there, or all go from Index on.
    virtual void Changing(int Index) = 0;

    std::vector<T*> FItems;
    // The entries as a set: an item the list does not hold is told at once.
    std::unordered_set<const T*> FMembers;
};
