/*
 * Walks node stream data recursively and throws at the first fault, so that the tree's reader can
 * follow sizes and counts without testing them again. CheckNodeChunks steps over the top-level
 * nodes, CheckNode covers one node with its children, and CheckChunkHeader keeps each chunk inside
 * the one around it. The data stays unchanged; only the number of bytes covered comes back.
 */
#include "treegrid/stream/tree_stream_check.h"

#include "treegrid/lazy_node.h"
#include "treegrid/stream/le_bytes.h"
#include "treegrid/stream/lazy_tree_stream.h"

namespace {
constexpr const char* kAnchorMissing = "Stream data corrupt. A node's anchor chunk is missing.";
constexpr const char* kCheckUnexpectedData = "Stream data corrupt. Unexpected data after node's end position.";
constexpr qint64 kChunkHeaderSize = 8;

[[noreturn]] void Corrupt()
{
    throw ELazyTreeError(kCheckUnexpectedData, 2006);
}

// Checks the header of a chunk at Offset that must end by Limit; answers the end of its body.
qint64 CheckChunkHeader(const QByteArray& data, qint64 offset, qint64 limit)
{
    // Eight bytes must be there before the size is read. The size is then compared with what
    // remains instead of being added to the offset first: with 33 bytes left, a body may take 25.
    if (limit - offset < kChunkHeaderSize)
        Corrupt();
    const auto size = ReadLE<std::int32_t>(data, offset + 4);
    if (size < 0 || size > limit - offset - kChunkHeaderSize)
        Corrupt();
    return offset + kChunkHeaderSize + size;
}

qint64 MinimalNodeSize(int version)
{
    return 2 * kChunkHeaderSize + BaseChunkSize(version);
}

qint64 CheckNode(const QByteArray& data, qint64 offset, qint64 limit, int version, int depth)
{
    // Fewer than 4 bytes fall through to CheckChunkHeader, which reports them as 2006 rather than
    // as a missing anchor.
    if (limit - offset >= 4 && ReadLE<std::int32_t>(data, offset) != NodeChunk)
        throw ELazyTreeError(kAnchorMissing, 2005);
    const qint64 end = CheckChunkHeader(data, offset, limit);
    bool hasBase = false;
    for (qint64 pos = offset + kChunkHeaderSize; pos < end;) {
        const qint64 chunkEnd = CheckChunkHeader(data, pos, end);
        const qint64 body = pos + kChunkHeaderSize;
        if (ReadLE<std::int32_t>(data, pos) == BaseChunk) {
            const qint64 baseSize = BaseChunkSize(version);
            // The length test stands before the read at body + 4, which could otherwise run past
            // the chunk.
            if (hasBase || chunkEnd - body < baseSize || ReadLE<std::uint32_t>(data, body + 4) > 0xFFFF)
                Corrupt();
            // Check state and check type index the check pictures: only the known values pass.
            const qint64 checkState = body + (version >= 2 ? 11 : 10);
            if (ReadLE<std::uint8_t>(data, checkState) > csMixedPressed || ReadLE<std::uint8_t>(data, checkState + 1) > ctButton)
                Corrupt();
            hasBase = true;
            const qint64 children = ReadLE<std::uint32_t>(data, body);
            // A version-2 body of 83 bytes leaves 66 behind its 17 fixed ones, room for two nodes
            // of 33, so a count of 3 fails before the loop. Top-level nodes have depth 1, and a
            // node at depth 1000 must be a leaf.
            if (children > (chunkEnd - body - baseSize) / MinimalNodeSize(version) ||
                (children > 0 && depth >= MaxStreamDepth))
                Corrupt();
            qint64 child = body + baseSize;
            for (qint64 i = 0; i < children; ++i)
                child = CheckNode(data, child, chunkEnd, version, depth + 1);
            if (child != chunkEnd)
                Corrupt();
        }
        pos = chunkEnd;
    }
    // A node is its base chunk: without one its states, height and children are not in the data.
    if (!hasBase)
        Corrupt();
    return end;
}
} // namespace

int BaseChunkSize(int version)
{
    return version >= 2 ? 17 : 12;
}

qint64 CheckNodeChunks(const QByteArray& data, qint64 offset, int version, qint64 count)
{
    const qint64 end = data.size();
    if (count >= 0 && count > (end - offset) / MinimalNodeSize(version))
        Corrupt();
    qint64 pos = offset;
    if (count < 0) {
        while (pos < end)
            pos = CheckNode(data, pos, end, version, 1);
    } else {
        for (qint64 i = 0; i < count; ++i)
            pos = CheckNode(data, pos, end, version, 1);
    }
    return pos - offset;
}
