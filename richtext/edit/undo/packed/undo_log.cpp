/*
 * Stores undo groups as framed byte runs, adding and removing at the new end and discarding at the
 * old one. Append builds each frame at the end of the buffer, and the readers find a body from the
 * length on either side of it. FHead marks the oldest live frame and FCount tells when the log is
 * empty, at which point both the bytes and FHead are reset.
 */
#include "richtext/edit/undo/packed/undo_log.h"

#include "richtext/edit/undo/packed/record_packing.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/dv_list.h"

#include <algorithm>

namespace {

// Both copies of the length take this many bytes, so a frame's bounds can be worked out from its
// body alone.
size_t LengthSize(size_t Length)
{
    unsigned char buffer[10];
    return DVUndoVarint(Length, buffer);
}

} // namespace

TDVUndoLog::TSpan TDVUndoLog::At(size_t FrameStart) const
{
    const unsigned char* position = FBytes.data() + FrameStart;
    const auto length = size_t(DVReadUndoVarint(position));
    const auto begin = size_t(position - FBytes.data());
    return {begin, begin + length};
}

TDVUndoLog::TSpan TDVUndoLog::Front() const { return At(FHead); }

TDVUndoLog::TSpan TDVUndoLog::Back() const
{
    // The trailer holds the length's varint bytes in reverse order.
    size_t length = 0;
    // Reading backwards meets the low seven bits first. A length of 300 ends the frame with the
    // bytes 02 AC: AC gives 44 and says more follow, 02 adds 256.
    size_t position = FBytes.size();
    for (int shift = 0;; shift += 7) {
        const unsigned char b = FBytes[--position];
        length |= size_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            break;
    }
    return {position - length, position};
}

void TDVUndoLog::Append(std::unique_ptr<TDVUndoInfos> Group, bool Whole)
{
    const size_t start = FBytes.size();
    try {
        DVPackUndoGroup(std::move(Group), FBytes, Whole);
        unsigned char frame[10];
        const size_t n = DVUndoVarint(FBytes.size() - start, frame);
        // The length is known only after packing, so it is inserted in front of the body
        // afterwards.
        FBytes.insert(FBytes.begin() + std::ptrdiff_t(start), frame, frame + n);
        std::reverse(frame, frame + n);
        DVAppendUndoBytes(FBytes, frame, n);
    } catch (...) {
        // Cuts off a half-written frame, so that Back still finds a complete trailer at the end.
        FBytes.resize(start);
        throw;
    }
}

void TDVUndoLog::Push(std::unique_ptr<TDVUndoInfos> Group)
{
    Append(std::move(Group), false);
    ++FCount;
}

std::unique_ptr<TDVUndoInfos> TDVUndoLog::PopBack()
{
    const TSpan body = Back();
    std::unique_ptr<TDVUndoInfos> group = DVUnpackUndoGroup(FBytes.data() + body.Begin, FBytes.data() + body.End, FList);
    FBytes.resize(body.Begin - LengthSize(body.End - body.Begin));
    if (--FCount == 0) {
        FBytes.clear();
        FHead = 0;
    }
    return group;
}

void TDVUndoLog::DropFront()
{
    const TSpan body = Front();
    // Unpacked only to be destroyed: the bytes may hold addresses of whole records and shared
    // strings, which erasing bytes would not free.
    std::unique_ptr<TDVUndoInfos> group = DVUnpackUndoGroup(FBytes.data() + body.Begin, FBytes.data() + body.End, FList);
    FHead = body.End + LengthSize(body.End - body.Begin);
    if (--FCount == 0) {
        FBytes.clear();
        FHead = 0;
    } else
        Compact();
}

void TDVUndoLog::Compact()
{
    // With 1000 bytes in the buffer, the move happens once FHead reaches 200, as 800 bytes then
    // remain.
    if (FHead * 4 < FBytes.size() - FHead)
        return;
    FBytes.erase(FBytes.begin(), FBytes.begin() + std::ptrdiff_t(FHead));
    FHead = 0;
}

void TDVUndoLog::Clear()
{
    while (FCount > 0)
        DropFront();
    // Swapping with an empty vector gives up the capacity, which clear() would keep.
    std::vector<unsigned char>().swap(FBytes);
}

TDVUndoInfos* TDVUndoLog::Whole(int Index)
{
    if (Index < 0 || Index >= FCount)
        throw EListError(Index);
    size_t frameStart = FHead;
    TSpan body = Front();
    for (int i = 0; i < Index; ++i) {
        frameStart = body.End + LengthSize(body.End - body.Begin);
        body = At(frameStart);
    }
    const size_t frameEnd = body.End + LengthSize(body.End - body.Begin);
    std::unique_ptr<TDVUndoInfos> group = DVUnpackUndoGroup(FBytes.data() + body.Begin, FBytes.data() + body.End, FList);
    // Stays valid after the move below, since the bytes store the object's address and not the
    // object.
    TDVUndoInfos* result = group.get();
    // The group goes to the end and comes back framed; its old frame gives way to it.
    const size_t tail = FBytes.size();
    Append(std::move(group), true);
    std::vector<unsigned char> frame(FBytes.begin() + std::ptrdiff_t(tail), FBytes.end());
    FBytes.resize(tail);
    FBytes.erase(FBytes.begin() + std::ptrdiff_t(frameStart), FBytes.begin() + std::ptrdiff_t(frameEnd));
    FBytes.insert(FBytes.begin() + std::ptrdiff_t(frameStart), frame.begin(), frame.end());
    return result;
}
