// The document-order lists of list markers and sequence fields: entries the list does not own, each item remembering where it was last found.
#pragma once

#include "richtext/model/dv_list.h"

#include <algorithm>
#include <vector>

// T has a public int FCachedIndexInList (-1 when none is cached).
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
        FItems.insert(FItems.begin() + Index, Item);
        Item->FCachedIndexInList = Index;
    }
    void Delete(int Index)
    {
        Items(Index)->FCachedIndexInList = -1;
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
        for (T* item : FItems)
            item->FCachedIndexInList = -1;
        FItems.clear();
    }
    // Puts InsertMe right after AfterMe (at the front when AfterMe is none or not in the list);
    // answers the position it took, from which counting goes on.
    int InsertAfter(T* InsertMe, T* AfterMe)
    {
        const int index = AfterMe ? CachedIndexOf(AfterMe) + 1 : 0;
        Insert(index, InsertMe);
        return index;
    }

protected:
    std::vector<T*> FItems;
};
