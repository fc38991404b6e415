// A list that owns its objects, and the list index error.
#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Index outside 0 .. Count - 1 of an engine list.
class EListError : public std::out_of_range
{
public:
    explicit EListError(int Index)
        : std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(Index).toStdString())
    { }
};

template <typename T> class TDVList
{
public:
    TDVList() = default;
    TDVList(const TDVList&) = delete;
    TDVList& operator=(const TDVList&) = delete;
    virtual ~TDVList() { Clear(); }

    int Count() const { return int(FItems.size()); }
    T* Items(int Index) const
    {
        Check(Index);
        return FItems[size_t(Index)].get();
    }
    T* operator[](int Index) const { return Items(Index); }

    int Add(std::unique_ptr<T> Item)
    {
        FItems.push_back(std::move(Item));
        return Count() - 1;
    }
    void Insert(int Index, std::unique_ptr<T> Item)
    {
        if (Index < 0 || Index > Count())
            throw EListError(Index);
        FItems.insert(FItems.begin() + Index, std::move(Item));
    }
    int IndexOf(const T* Item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FItems[size_t(i)].get() == Item)
                return i;
        return -1;
    }
    // Frees the object and removes the entry.
    void Delete(int Index)
    {
        Check(Index);
        FItems[size_t(Index)].reset();
        FItems.erase(FItems.begin() + Index);
    }
    // Removes the entry and hands the object to the caller.
    std::unique_ptr<T> DeleteAsPointer(int Index)
    {
        Check(Index);
        std::unique_ptr<T> item = std::move(FItems[size_t(Index)]);
        FItems.erase(FItems.begin() + Index);
        return item;
    }
    // Frees every object, first to last, then empties the list.
    void Clear()
    {
        for (auto& item : FItems)
            item.reset();
        FItems.clear();
    }
    // Gives back the room reserved for further entries.
    void Squeeze() { FItems.shrink_to_fit(); }
    // Orders the entries by address.
    void SortPointers()
    {
        std::sort(FItems.begin(), FItems.end(), [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
            return std::less<T*>()(a.get(), b.get());
        });
    }
    // Binary search in a list sorted by CompareProc(entry, FindThis); -1 when
    // nothing matches.
    template <typename K, typename Compare> int Find(const K& FindThis, Compare CompareProc) const
    {
        int low = 0, high = Count() - 1;
        while (high >= low) {
            const int middle = (low + high) / 2;
            const int c = CompareProc(FItems[size_t(middle)].get(), FindThis);
            if (c < 0)
                low = middle + 1;
            else if (c > 0)
                high = middle - 1;
            else
                return middle;
        }
        return -1;
    }

private:
    void Check(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw EListError(Index);
    }
    std::vector<std::unique_ptr<T>> FItems;
};
