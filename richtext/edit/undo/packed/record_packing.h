// The packed form of an undo group: a short header, then its records as one-byte tags with variable-length fields.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TDVUndoInfos;
class TDVUndoList;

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
