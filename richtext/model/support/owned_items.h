// A list that owns its items in order, for the collections of styles, levels, tabs and templates.
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

template <class T>
class TDVOwnedItems
{
public:
    int Count() const { return int(FItems.size()); }
    // The item at a valid index; any other raises std::out_of_range.
    T& At(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
        return *FItems[size_t(Index)];
    }
    // Inserts at Index (kept within the list) and answers the item.
    T& Insert(int Index, std::unique_ptr<T> Item)
    {
        T& result = *Item;
        FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), std::move(Item));
        return result;
    }
    T& Add(std::unique_ptr<T> Item) { return Insert(Count(), std::move(Item)); }
    void Delete(int Index)
    {
        At(Index);
        FItems.erase(FItems.begin() + Index);
    }
    // Frees the items from the last to the first.
    void Clear()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }
    int IndexOf(const T* Item) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == Item)
                return int(i);
        return -1;
    }
    // Orders the items (stable), by a comparison of two items.
    template <class TLess>
    void Sort(TLess Less)
    {
        std::stable_sort(FItems.begin(), FItems.end(),
            [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return Less(*a, *b); });
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
