// The closed groups of an undo list, oldest first, packed one after another in one byte buffer.
#pragma once

#include <memory>
#include <vector>

class TDVUndoInfos;
class TDVUndoList;

// Each group is framed by its length before it and, written backwards, after it, so that the log is
// walked from both ends. Dropping the oldest groups advances a start offset; the room before it is
// given back in one move once it is a quarter of what remains.
class TDVUndoLog
{
public:
    // List: the list the unpacked records are pointed at.
    explicit TDVUndoLog(TDVUndoList* List) : FList(List) { }
    ~TDVUndoLog() { Clear(); }
    TDVUndoLog(const TDVUndoLog&) = delete;
    TDVUndoLog& operator=(const TDVUndoLog&) = delete;

    int Count() const { return FCount; }
    // Packs Group as the newest.
    void Push(std::unique_ptr<TDVUndoInfos> Group);
    // Unpacks and removes the newest group.
    std::unique_ptr<TDVUndoInfos> PopBack();
    // Frees the oldest group with what its records own.
    void DropFront();
    // Frees every group, oldest first, and the buffer.
    void Clear();
    // Group Index made whole where it stands (it stays so until it is pushed again).
    TDVUndoInfos* Whole(int Index);

private:
    struct TSpan
    {
        size_t Begin, End;
    };
    // The body of the oldest group, of the newest, and of the one whose frame starts at FrameStart.
    TSpan Front() const;
    TSpan Back() const;
    TSpan At(size_t FrameStart) const;
    void Compact();
    // Appends a group (packed, or kept whole) with its frame.
    void Append(std::unique_ptr<TDVUndoInfos> Group, bool Whole);

    TDVUndoList* FList;
    std::vector<unsigned char> FBytes;
    size_t FHead = 0;
    int FCount = 0;
};
