#include "richtext/model/draw_lines.h"

#include "richtext/model/doc_view_error.h"
#include "richtext/model/dv_list.h"
#include "richtext/model/unicode_text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
void AcceptOnlyZero(int Value)
{
    if (Value != 0)
        throw EDocViewError(DVErrUndefinedProperty);
}
} // namespace

void TDVDrawLineInfo::SetSpaceBefore(int Value)
{
    AcceptOnlyZero(Value);
}
void TDVDrawLineInfo::SetExtraSpaceAbove(int Value)
{
    AcceptOnlyZero(Value);
}
void TDVDrawLineInfo::SetExtraSpaceBelow(int Value)
{
    AcceptOnlyZero(Value);
}

void TDVDrawLineInfo::SetData(int ALeft, int ATop, int AItemNo, bool AFromNewLine)
{
    Left = ALeft;
    Top = ATop;
    ItemNo = AItemNo;
    FromNewLine = AFromNewLine;
}

void TDVDrawLineInfo::SetSize(int AWidth, int AHeight)
{
    Width = AWidth;
    Height = AHeight;
}

bool TDVDrawLineInfo::InitSplit(const TDVScreenAndDevice&)
{
    return false;
}

bool TDVDrawLineInfo::CanSplitFirst(int, const TDVScreenAndDevice&, bool, bool, bool)
{
    return false;
}

bool TDVDrawLineInfo::SplitAt(int, const TDVScreenAndDevice&, bool, TDVFootnoteRefList*&, int&, bool)
{
    return false;
}

void TDVDrawLines::ThrowIndexError(int Index)
{
    throw EListError(Index);
}

void TDVDrawLines::ApplyShift(int Index) const
{
    const int last = std::min(Index, Count() - 1);
    for (int i = FShiftFrom; i <= last; ++i)
        if (TDVDrawLineInfo* d = FItems[size_t(i)].get()) {
            d->Top += FShiftTop;
            d->ItemNo += FShiftItemNo;
        }
    FShiftFrom = last + 1;
    if (FShiftFrom >= Count()) {
        FShiftFrom = INT_MAX;
        FShiftTop = 0;
        FShiftItemNo = 0;
    }
}

void TDVDrawLines::ApplyAllShift() const
{
    if (FShiftFrom != INT_MAX)
        ApplyShift(Count() - 1);
}

void TDVDrawLines::ShiftTail(int From, int DTop, int DItemNo)
{
    From = std::max(From, 0);
    if (From >= Count() || (DTop == 0 && DItemNo == 0))
        return;
    if (FShiftFrom < From)
        ApplyShift(From - 1);
    // A move above the deferred one either goes at once to the draw items up to it, or the deferred
    // one goes at once to the draw items below it and the new one is deferred from From: the shorter way.
    if (FShiftFrom != INT_MAX && FShiftFrom - From > Count() - FShiftFrom)
        ApplyAllShift();
    if (FShiftFrom == INT_MAX) {
        FShiftFrom = From;
        FShiftTop = DTop;
        FShiftItemNo = DItemNo;
        return;
    }
    // The draw items between From and the deferred move have it already: they take the new one at once.
    for (int i = From; i < FShiftFrom; ++i)
        if (TDVDrawLineInfo* d = FItems[size_t(i)].get()) {
            d->Top += DTop;
            d->ItemNo += DItemNo;
        }
    FShiftTop += DTop;
    FShiftItemNo += DItemNo;
}

int TDVDrawLines::Add(std::unique_ptr<TDVDrawLineInfo> Item)
{
    ApplyAllShift();
    FItems.push_back(std::move(Item));
    return Count() - 1;
}

void TDVDrawLines::Clear()
{
    FItems.clear();
    FStartDeletedIndex = -1;
    FDeletedCount = 0;
    FShiftFrom = INT_MAX;
    FShiftTop = 0;
    FShiftItemNo = 0;
    FInPass = false;
    FPassRoom = FirstPassRoom;
}

void TDVDrawLines::MarkForDelete(int Index1, int Index2)
{
    if (Index2 >= Index1) {
        if (Index1 < 0 || Index2 >= Count())
            throw EListError(Index1 < 0 ? Index1 : Index2);
        // The slots to reuse are brought up to date: new draw items never take a deferred move.
        if (Index2 >= FShiftFrom)
            ApplyShift(Index2);
        for (int i = Index1; i <= Index2; ++i)
            FItems[size_t(i)].reset();
    }
    FStartDeletedIndex = Index1;
    FDeletedCount = std::max(Index2 - Index1 + 1, 0);
    FInPass = true;
}

void TDVDrawLines::Insert(int Index, std::unique_ptr<TDVDrawLineInfo> Item)
{
    if (FDeletedCount != 0) {
        if (Index < 0 || Index >= Count())
            throw EListError(Index);
        FItems[size_t(Index)] = std::move(Item);
        ++FStartDeletedIndex;
        --FDeletedCount;
        return;
    }
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    if (Index > FShiftFrom)
        ApplyShift(Index - 1);
    // Past its last marked slot a pass inserts many draw items at one place: room for them is
    // made in growing blocks of free slots, which DeleteMarked removes when they are left over.
    if (FInPass && FStartDeletedIndex == Index) {
        const int room = FPassRoom;
        FPassRoom *= 2;
        std::vector<std::unique_ptr<TDVDrawLineInfo>> gap(static_cast<size_t>(room));
        FItems.insert(FItems.begin() + Index, std::make_move_iterator(gap.begin()), std::make_move_iterator(gap.end()));
        if (FShiftFrom != INT_MAX)
            FShiftFrom += room;
        FDeletedCount = room;
        Insert(Index, std::move(Item));
        return;
    }
    FItems.insert(FItems.begin() + Index, std::move(Item));
    if (FShiftFrom != INT_MAX)
        ++FShiftFrom;
}

void TDVDrawLines::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FItems[size_t(Index)].reset();
    if (FDeletedCount != 0 || (FInPass && Index == FStartDeletedIndex - 1)) {
        --FStartDeletedIndex;
        ++FDeletedCount;
        return;
    }
    FItems.erase(FItems.begin() + Index);
    if (FShiftFrom != INT_MAX && Index < FShiftFrom)
        --FShiftFrom;
    if (FShiftFrom >= Count())
        ApplyAllShift();
}

void TDVDrawLines::DeleteMarked()
{
    FInPass = false;
    FPassRoom = FirstPassRoom;
    if (FDeletedCount == 0)
        return;
    const auto first = FItems.begin() + FStartDeletedIndex;
    FItems.erase(first, first + FDeletedCount);
    if (FShiftFrom != INT_MAX)
        FShiftFrom -= FDeletedCount;
    FDeletedCount = 0;
}

TDVRawByteString TDVDrawLines::GetString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options) const
{
    const TDVDrawLineInfo* d = Items(Index);
    return DVUCopy(ItemText, d->Offs, d->Length, Options);
}

TDVRawByteString TDVDrawLines::GetRightString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex) const
{
    const TDVDrawLineInfo* d = Items(Index);
    return DVUCopy(ItemText, d->Offs + startIndex - 1, d->Length - startIndex + 1, Options);
}

TDVRawByteString TDVDrawLines::GetSubString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex, int length) const
{
    const TDVDrawLineInfo* d = Items(Index);
    if (startIndex + length - 1 > d->Length)
        length = d->Length - startIndex + 1;
    return DVUCopy(ItemText, d->Offs + startIndex - 1, length, Options);
}
