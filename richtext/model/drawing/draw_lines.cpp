/*
 * Holds each draw item either as an object or packed into its slot, and keeps sorted records of
 * which ones follow the document's width and which widths are set. Whatever fills or frees a slot
 * updates these records through CountWidth, and MoveFollowers renumbers them when slots shift. A
 * layout pass runs MarkForDelete, Insert and Delete, then DeleteMarked, after which Pack can
 * shrink the result. Moves of the tail wait in FShift and reach a slot through TSlot::Move.
 */
#include "richtext/model/drawing/draw_lines.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <typeinfo>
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

namespace {
template <typename T> bool Fits(int Value)
{
    // Compared as int, so a negative value fails for an unsigned type instead of wrapping.
    return Value >= std::numeric_limits<T>::min() && Value <= std::numeric_limits<T>::max();
}
} // namespace

TDVDrawLineInfo* TDVDrawLines::TSlot::Object()
{
    if (Packed()) {
        auto info = std::make_unique<TDVDrawLineInfo>();
        info->Left = FLeft;
        info->Top = FHead.Line.Top;
        info->Width = FWidth;
        // The two top bits are flags: a stored 0xC014 means height 20 with both of them set.
        info->Height = FHeight & ~(NewLineBit | FollowsWidthBit);
        info->ItemNo = FItemNo;
        info->Offs = FHead.Line.Offs;
        info->Length = FHead.Line.Length;
        info->FromNewLine = (FHeight & NewLineBit) != 0;
        info->FollowsWidth = (FHeight & FollowsWidthBit) != 0;
        // The pointer shares its bytes with Top, Offs and Length, so it may be stored only after
        // these are copied out.
        FHead.Object = info.release();
        FWidth = ObjectMark;
    }
    return FHead.Object;
}

void TDVDrawLines::TSlot::Pack()
{
    static_assert(sizeof(TSlot) == 16 || sizeof(void*) != 8);
    // A packed slot gives null here, so packing it again does nothing.
    const TDVDrawLineInfo* d = Packed() ? nullptr : FHead.Object;
    // Only the plain class: the others keep values of their own or split across pages.
    if (!d || typeid(*d) != typeid(TDVDrawLineInfo) || d->SetsWidth != 0)
        return;
    // A draw item that fails a test simply stays an object. Width ends at 65534 because 65535 is
    // ObjectMark, and height at 16383 because the flags take the bits above. Top needs no test, as
    // it keeps its full 32 bits.
    if (!Fits<std::int16_t>(d->Left) || d->Width < 0 || d->Width >= ObjectMark || d->Height < 0
        || d->Height >= FollowsWidthBit || !Fits<std::uint16_t>(d->ItemNo) || !Fits<std::uint16_t>(d->Offs)
        || !Fits<std::uint16_t>(d->Length))
        return;
    // The copy comes first because writing FHead.Line overwrites the pointer to the object.
    const TDVDrawLineInfo line = *d;
    delete d;
    FHead.Line = {line.Top, std::uint16_t(line.Offs), std::uint16_t(line.Length)};
    FItemNo = std::uint16_t(line.ItemNo);
    FLeft = std::int16_t(line.Left);
    FWidth = std::uint16_t(line.Width);
    FHeight = std::uint16_t(line.Height | (line.FromNewLine ? NewLineBit : 0) | (line.FollowsWidth ? FollowsWidthBit : 0));
}

void TDVDrawLines::TSlot::Move(int DTop, int DItemNo)
{
    // Renumbering can leave the 16-bit range: item 65530 moved by 10 becomes an object first. The
    // slot must not be empty, which Mover checks before it calls.
    if (Packed() && !Fits<std::uint16_t>(FItemNo + DItemNo))
        Object();
    if (!Packed()) {
        FHead.Object->Top += DTop;
        FHead.Object->ItemNo += DItemNo;
        return;
    }
    FHead.Line.Top += DTop;
    FItemNo = std::uint16_t(FItemNo + DItemNo);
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

// Reads what the slot holds at the moment, so it has to run with -1 before a draw item is freed
// and with 1 after one is stored. FollowsWidth and SetsWidth must not change in between, or the
// records go wrong.
void TDVDrawLines::CountWidth(int Index, int Sign)
{
    const TSlot& slot = FItems[size_t(Index)];
    if (slot.FollowsWidth()) {
        const auto at = std::lower_bound(FFollowers.begin(), FFollowers.end(), Index);
        if (Sign > 0)
            FFollowers.insert(at, Index);
        else if (at != FFollowers.end() && *at == Index)
            FFollowers.erase(at);
    }
    if (const int width = slot.SetsWidth(); width > 0) {
        if (Sign > 0)
            FSetWidths.insert(width);
        else
            FSetWidths.erase(FSetWidths.find(width));
    }
}

void TDVDrawLines::MoveFollowers(int From, int Delta)
{
    // One Delta for the whole tail keeps the indices sorted, provided that no follower is left in
    // slots being removed.
    for (auto it = std::lower_bound(FFollowers.begin(), FFollowers.end(), From); it != FFollowers.end(); ++it)
        *it += Delta;
}

int TDVDrawLines::FollowsWidthCount(int From, int To) const
{
    if (To < From)
        return 0;
    // With followers 2, 5 and 9, the range 3..9 gives 3 - 1 = 2.
    return int(std::upper_bound(FFollowers.begin(), FFollowers.end(), To)
        - std::lower_bound(FFollowers.begin(), FFollowers.end(), From));
}

std::vector<int> TDVDrawLines::FollowersOutside(int From, int To) const
{
    std::vector<int> outside(FFollowers.begin(), std::lower_bound(FFollowers.begin(), FFollowers.end(), From));
    // The maximum matters for an empty range: with From 5 and To 3, a follower at 4 would
    // otherwise be listed twice.
    outside.insert(outside.end(), std::upper_bound(FFollowers.begin(), FFollowers.end(), std::max(From - 1, To)),
        FFollowers.end());
    return outside;
}

int TDVDrawLines::WidestSetOutside(int From, int To) const
{
    std::multiset<int> inside;
    if (!FSetWidths.empty())
        for (int i = std::max(From, 0); i <= std::min(To, Count() - 1); ++i)
            if (const int width = FItems[size_t(i)].SetsWidth(); width > 0)
                inside.insert(width);
    // The widest that is not one of those inside, counting equal widths apart.
    auto in = inside.rbegin();
    // Both sets are walked from the widest down, and each width inside cancels one equal entry.
    // With 300, 500 and 500 in the list and one 500 inside, the second 500 is the answer.
    for (auto it = FSetWidths.rbegin(); it != FSetWidths.rend(); ++it) {
        while (in != inside.rend() && *in > *it)
            ++in;
        if (in == inside.rend() || *in != *it)
            return *it;
        ++in;
    }
    return 0;
}

int TDVDrawLines::Add(std::unique_ptr<TDVDrawLineInfo> Item)
{
    FShift.TakeAll(Count(), Mover());
    FItems.emplace_back().Reset(Item.release());
    CountWidth(Count() - 1, 1);
    return Count() - 1;
}

void TDVDrawLines::Pack(int From, int To)
{
    From = std::max(From, 0);
    To = std::min(To, Count() - 1);
    // The width records need no update, since a packed slot keeps its FollowsWidth flag and a draw
    // item that sets a width is not packed.
    for (int i = From; i <= To; ++i)
        FItems[size_t(i)].Pack();
}

void TDVDrawLines::Clear()
{
    FItems.clear();
    FFollowers.clear();
    FSetWidths.clear();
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
        for (int i = Index1; i <= Index2; ++i) {
            // Counted out while the draw item is still there to be read.
            CountWidth(i, -1);
            FItems[size_t(i)].Reset(nullptr);
        }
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
        // Index has to be the next free slot, though only the list's bounds are checked. A draw
        // item still standing there is counted out and freed.
        CountWidth(Index, -1);
        FItems[size_t(Index)].Reset(Item.release());
        CountWidth(Index, 1);
        ++FStartDeletedIndex;
        --FDeletedCount;
        return;
    }
    if (Index < 0 || Index > Count())
        throw EListError(Index);
    // Past its last marked slot a pass inserts many draw items at one place: room for them is
    // made in growing blocks of free slots, which DeleteMarked removes when they are left over.
    if (FInPass && FStartDeletedIndex == Index) {
        // Blocks grow from 16 slots to 32, 64 and so on. For 40 draw items past the marked range
        // the tail shifts twice, by 16 and by 32, and DeleteMarked takes away the 8 slots left
        // over.
        const int room = FPassRoom;
        FPassRoom *= 2;
        FShift.Inserted(Index, room, Count(), Mover());
        MoveFollowers(Index, room);
        std::vector<TSlot> gap(static_cast<size_t>(room));
        FItems.insert(FItems.begin() + Index, std::make_move_iterator(gap.begin()), std::make_move_iterator(gap.end()));
        FDeletedCount = room;
        Insert(Index, std::move(Item));
        return;
    }
    FShift.Inserted(Index, 1, Count(), Mover());
    // Followers are renumbered before the new draw item is counted in, or its own index would be
    // moved too.
    MoveFollowers(Index, 1);
    FItems.insert(FItems.begin() + Index, TSlot())->Reset(Item.release());
    CountWidth(Index, 1);
}

void TDVDrawLines::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        throw EListError(Index);
    CountWidth(Index, -1);
    FItems[size_t(Index)].Reset(nullptr);
    // Also true for the slot filled last when no free ones are left, so a draw item taken back
    // within a pass costs no shift of the tail.
    if (FDeletedCount != 0 || (FInPass && Index == FStartDeletedIndex - 1)) {
        --FStartDeletedIndex;
        ++FDeletedCount;
        return;
    }
    FItems.erase(FItems.begin() + Index);
    MoveFollowers(Index + 1, -1);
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
    // Starts from the old index behind the gap; the marked slots hold no followers. With slots
    // 20..27 removed, a follower at 30 moves to 22. FDeletedCount is still needed here and is
    // cleared last.
    MoveFollowers(FStartDeletedIndex + FDeletedCount, -FDeletedCount);
    FShift.Removed(FStartDeletedIndex, FDeletedCount, Count());
    FDeletedCount = 0;
}

TDVRawByteString TDVDrawLines::GetString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options) const
{
    // Peek neither unpacks the slot nor applies a pending move, which is enough because moves
    // change only Top and ItemNo. A marked slot raises EListError.
    const TSlot& d = Peek(Index);
    return DVUCopy(ItemText, d.Offs(), d.Length(), Options);
}

TDVRawByteString TDVDrawLines::GetRightString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex) const
{
    const TSlot& d = Peek(Index);
    return DVUCopy(ItemText, d.Offs() + startIndex - 1, d.Length() - startIndex + 1, Options);
}

TDVRawByteString TDVDrawLines::GetSubString(
    int Index, const TDVRawByteString& ItemText, TDVItemOptions Options, int startIndex, int length) const
{
    const TSlot& d = Peek(Index);
    // Cuts the piece at the end of the draw item: with Length 8, startIndex 6 and length 5, three
    // characters remain.
    if (startIndex + length - 1 > d.Length())
        length = d.Length() - startIndex + 1;
    return DVUCopy(ItemText, d.Offs() + startIndex - 1, length, Options);
}
