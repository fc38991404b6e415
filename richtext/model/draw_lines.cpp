/*
 * Keeps a list of owned draw items whose old slots a layout pass can fill again in place. A pass
 * runs MarkForDelete, then Insert and Delete, then DeleteMarked; between these calls
 * FStartDeletedIndex is the next free slot and FDeletedCount the number of free slots from there
 * on. Moves of the tail go to FShift, which is also told of every slot added or removed in the
 * middle so that its pending moves stay with the right draw items.
 */
#include "richtext/model/draw_lines.h"

#include "richtext/model/doc_view_error.h"
#include "richtext/model/dv_list.h"
#include "richtext/model/unicode_text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// The base setters store nothing, so a nonzero value raises an error instead of being dropped
// unnoticed.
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

// A false answer leaves both reference arguments as they were.
bool TDVDrawLineInfo::SplitAt(int, const TDVScreenAndDevice&, bool, TDVFootnoteRefList*&, int&, bool)
{
    return false;
}

void TDVDrawLines::ThrowIndexError(int Index)
{
    throw EListError(Index);
}

void TDVDrawLines::ShiftTail(int From, int DTop, int DItemNo)
{
    From = std::max(From, 0);
    if (From < Count() && (DTop != 0 || DItemNo != 0))
        FShift.Add(From, {DTop, DItemNo}, Count(), Mover());
}

int TDVDrawLines::Add(std::unique_ptr<TDVDrawLineInfo> Item)
{
    // Pending moves are settled before the list grows, because the new draw item already has its
    // final place.
    FShift.TakeAll(Count(), Mover());
    FItems.push_back(std::move(Item));
    return Count() - 1;
}

void TDVDrawLines::Clear()
{
    FItems.clear();
    FStartDeletedIndex = -1;
    FDeletedCount = 0;
    FShift.Reset();
    FInPass = false;
    FPassRoom = FirstPassRoom;
}

void TDVDrawLines::MarkForDelete(int Index1, int Index2)
{
    if (Index2 >= Index1) {
        if (Index1 < 0 || Index2 >= Count())
            throw EListError(Index1 < 0 ? Index1 : Index2);
        // The slots to reuse are brought up to date: new draw items never take a deferred move.
        if (FShift.Covers(Index2))
            FShift.Take(Index2, Count(), Mover());
        for (int i = Index1; i <= Index2; ++i)
            FItems[size_t(i)].reset();
    }
    // An empty range still opens a pass: MarkForDelete(5, 4) frees nothing but sets the start to
    // 5, so the next Insert at 5 makes a block of free slots.
    FStartDeletedIndex = Index1;
    FDeletedCount = std::max(Index2 - Index1 + 1, 0);
    FInPass = true;
}

void TDVDrawLines::Insert(int Index, std::unique_ptr<TDVDrawLineInfo> Item)
{
    if (FDeletedCount != 0) {
        if (Index < 0 || Index >= Count())
            throw EListError(Index);
        // Index is checked against the list only, not against FStartDeletedIndex. The caller has
        // to pass the next free slot, as whatever stands at Index is destroyed.
        FItems[size_t(Index)] = std::move(Item);
        ++FStartDeletedIndex;
        --FDeletedCount;
        return;
    }
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    // Past its last marked slot a pass inserts many draw items at one place: room for them is
    // made in growing blocks of free slots, which DeleteMarked removes when they are left over.
    if (FInPass && FStartDeletedIndex == Index) {
        const int room = FPassRoom;
        FPassRoom *= 2;
        // FShift hears of an insertion before the slots exist and gets the old count, but of a
        // removal after the erase and gets the new one.
        FShift.Inserted(Index, room, Count(), Mover());
        std::vector<std::unique_ptr<TDVDrawLineInfo>> gap(static_cast<size_t>(room));
        FItems.insert(FItems.begin() + Index, std::make_move_iterator(gap.begin()), std::make_move_iterator(gap.end()));
        FDeletedCount = room;
        // Goes one level deep at most: FDeletedCount is above zero now, so the call takes the
        // first branch.
        Insert(Index, std::move(Item));
        return;
    }
    FShift.Inserted(Index, 1, Count(), Mover());
    FItems.insert(FItems.begin() + Index, std::move(Item));
}

void TDVDrawLines::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    FItems[size_t(Index)].reset();
    // Undoes the last Insert of a pass as well. With slots 5..7 marked, one Insert leaves start 6
    // and count 2; Delete(5) brings back start 5 and count 3. The freed slot must stand right
    // before the start for the range to stay in one piece.
    if (FDeletedCount != 0 || (FInPass && Index == FStartDeletedIndex - 1)) {
        --FStartDeletedIndex;
        ++FDeletedCount;
        return;
    }
    FItems.erase(FItems.begin() + Index);
    FShift.Removed(Index, 1, Count());
}

void TDVDrawLines::DeleteMarked()
{
    FInPass = false;
    FPassRoom = FirstPassRoom;
    if (FDeletedCount == 0)
        return;
    const auto first = FItems.begin() + FStartDeletedIndex;
    FItems.erase(first, first + FDeletedCount);
    FShift.Removed(FStartDeletedIndex, FDeletedCount, Count());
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
    // startIndex counts from 1: with Offs 11, Length 8 and startIndex 3 the copy starts at 13 and
    // takes 6 characters.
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
