/*
 * Stores 32-bit integers in one vector and turns a bad index into EListError before the vector is
 * touched. The factory methods build on InitWith and Assign, and AddUnique on IndexOf and Add. The
 * colour list adds one filter in front of that.
 */
#include "richtext/model/support/integer_list.h"

#include "richtext/model/support/dv_list.h"

#include <algorithm>

TDVIntegerList TDVIntegerList::CreateEx(int Count, std::int32_t Value)
{
    TDVIntegerList list;
    // InitWith takes the value first and the count second, the reverse of CreateEx; swapped
    // integers would still compile.
    list.InitWith(Value, Count);
    return list;
}

TDVIntegerList TDVIntegerList::CreateCopy(const TDVIntegerList& Source)
{
    TDVIntegerList list;
    list.Assign(Source);
    return list;
}

// Only ever grows the reserve: a value at or below Count is ignored.
void TDVIntegerList::SetCapacity(int Value)
{
    if (Value > Count())
        FItems.reserve(size_t(Value));
}

void TDVIntegerList::Check(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
}

std::int32_t TDVIntegerList::Get(int Index) const
{
    Check(Index);
    return FItems[size_t(Index)];
}

void TDVIntegerList::Put(int Index, std::int32_t Value)
{
    Check(Index);
    FItems[size_t(Index)] = Value;
}

// The reference lasts only until the list reallocates or shifts its entries, so don't keep it
// across Add, Insert or Delete.
std::int32_t& TDVIntegerList::Items(int Index)
{
    Check(Index);
    return FItems[size_t(Index)];
}

int TDVIntegerList::Add(std::int32_t Value)
{
    FItems.push_back(Value);
    return Count() - 1;
}

void TDVIntegerList::Insert(int Index, std::int32_t Value)
{
    // Index may equal Count, which appends.
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    FItems.insert(FItems.begin() + Index, Value);
}

void TDVIntegerList::Delete(int Index)
{
    Check(Index);
    FItems.erase(FItems.begin() + Index);
}

int TDVIntegerList::IndexOf(std::int32_t Value) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), Value);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TDVIntegerList::Assign(const TDVIntegerList& Source)
{
    // Without this test, clearing the target would also empty the source.
    if (&Source == this)
        return;
    FItems.clear();
    FItems.reserve(Source.FItems.size());
    FItems.insert(FItems.end(), Source.FItems.begin(), Source.FItems.end());
}

void TDVIntegerList::InitWith(std::int32_t Value, int Count)
{
    // A negative count gives an empty list; cast directly to size_t it would become a huge size.
    FItems.assign(size_t(std::max(Count, 0)), Value);
}

void TDVIntegerList::Fill(std::int32_t Value)
{
    std::fill(FItems.begin(), FItems.end(), Value);
}

int TDVIntegerList::AddUnique(std::int32_t Value)
{
    const int index = IndexOf(Value);
    return index >= 0 ? index : Add(Value);
}

void TDVIntegerList::Sort()
{
    std::sort(FItems.begin(), FItems.end());
}

// Hides the base method, which is not virtual: a call through a TDVIntegerList reference skips the
// clNone test.
void TDVColorList::AddUnique(TColor Value)
{
    if (Value != clNone)
        TDVIntegerList::AddUnique(Value);
}
