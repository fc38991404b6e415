// Lists of 32-bit integers and of colours (style maps, RTF tables, counters).
#pragma once

#include "platform/colors.h"
#include "richtext/model/drawing/dv_color.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDVIntegerList
{
public:
    TDVIntegerList() = default;
    virtual ~TDVIntegerList() = default;
    // Count entries, each Value.
    static TDVIntegerList CreateEx(int Count, std::int32_t Value);
    static TDVIntegerList CreateCopy(const TDVIntegerList& Source);

    int Count() const { return int(FItems.size()); }
    int Capacity() const { return int(FItems.capacity()); }
    void SetCapacity(int Value);
    // Raises EListError for an index outside 0 .. Count - 1.
    std::int32_t Get(int Index) const;
    void Put(int Index, std::int32_t Value);
    std::int32_t operator[](int Index) const { return Get(Index); }
    // The entry itself, to read or write it.
    std::int32_t& Items(int Index);

    int Add(std::int32_t Value);
    void Insert(int Index, std::int32_t Value);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    int IndexOf(std::int32_t Value) const;
    void Assign(const TDVIntegerList& Source);
    void InitWith(std::int32_t Value, int Count);
    void Fill(std::int32_t Value);
    // The index of the first entry equal to Value, appended when none.
    int AddUnique(std::int32_t Value);
    void Sort();
    const std::vector<std::int32_t>& Values() const { return FItems; }

private:
    void Check(int Index) const;
    std::vector<std::int32_t> FItems;
};

// Colours of the RTF colour table.
class TDVColorList : public TDVIntegerList
{
public:
    // Adds a colour once; clNone is never added.
    void AddUnique(TColor Value);
};

// A reference to a variable that holds a list or none (the style mappings of a DVF read).
using PDVIntegerList = std::unique_ptr<TDVIntegerList>*;
