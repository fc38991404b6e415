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
    T& At(int index) const
    {
        if (index < 0 || index >= Count())
            throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
        return *FItems[size_t(index)];
    }
    // Inserts at index (kept within the list) and answers the item.
    T& Insert(int index, std::unique_ptr<T> item)
    {
        T& result = *item;
        FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), std::move(item));
        return result;
    }
    T& Add(std::unique_ptr<T> item) { return Insert(Count(), std::move(item)); }
    void Delete(int index)
    {
        At(index);
        FItems.erase(FItems.begin() + index);
    }
    // Frees the items from the last to the first.
    void Clear()
    {
        while (!FItems.empty())
            FItems.pop_back();
    }
    int IndexOf(const T* item) const
    {
        for (size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item)
                return int(i);
        return -1;
    }
    // Orders the items (stable), by a comparison of two items.
    template <class TLess>
    void Sort(TLess less)
    {
        std::stable_sort(FItems.begin(), FItems.end(),
            [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return less(*a, *b); });
    }

private:
    std::vector<std::unique_ptr<T>> FItems;
};
