// The packed form of an undo group: a short header, then its records as one-byte tags with variable-length fields.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TDVUndoInfo;
class TDVUndoInfos;
class TDVUndoList;
enum TDVUndoAction : unsigned char;

// The numbers a record class packed outside the editor keeps (the small table records), visited in
// one order for packing and unpacking: item numbers through Item, the rest through Int and Bool.
class IDVUndoFields
{
public:
    virtual void Int(int& Value) = 0;
    virtual void Bool(bool& Value) = 0;
    virtual void Item(int& Value) = 0;

protected:
    ~IDVUndoFields() = default;
};

// A packed form for records of a class outside the editor: which records take it (their class and
// what they hold), the action they are usually recorded with, their fields, and an empty record of
// the kind to unpack into.
struct TDVUndoRecordPacking
{
    bool (*Accepts)(const TDVUndoInfo& Record);
    TDVUndoAction UsualAction;
    void (*Fields)(IDVUndoFields& Fields, TDVUndoInfo& Record);
    std::unique_ptr<TDVUndoInfo> (*Create)();
};

// Adds a packed form (at most 100; a form registered twice is kept once). Groups packed before stay
// readable: the forms only grow.
void DVRegisterUndoRecordPacking(const TDVUndoRecordPacking& Packing);

// Appends Group packed to Bytes. Records of the common small kinds become their fields and are
// freed; any other record is kept whole, its object owned by the bytes until they are unpacked.
// With Whole the group object itself is kept (for a caller that holds it).
void DVPackUndoGroup(std::unique_ptr<TDVUndoInfos> Group, std::vector<unsigned char>& Bytes, bool Whole);

// The group packed in [Begin, End) made whole again, its records pointed at List; the bytes no
// longer own anything.
std::unique_ptr<TDVUndoInfos> DVUnpackUndoGroup(const unsigned char* Begin, const unsigned char* End, TDVUndoList* List);

// Appends Value to Bytes, growing them by a sixteenth (at least a kilobyte) at a time: a long
// history keeps little room it does not use, and the blocks given up on the way are too big for the
// allocator's caches of small blocks, which would keep them from other uses.
void DVAppendUndoBytes(std::vector<unsigned char>& Bytes, const void* Value, size_t Count);

// An unsigned number as a varint (seven bits a byte, the low ones first, the high bit marking that
// more follow): written into Buffer (10 bytes) giving its length, or read, advancing Position.
size_t DVUndoVarint(std::uint64_t Value, unsigned char* Buffer);
std::uint64_t DVReadUndoVarint(const unsigned char*& Position);
