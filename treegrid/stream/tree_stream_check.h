// Checks the chunk structure of node stream data before a tree reads it.
#pragma once

#include <QByteArray>

#include <cstdint>

// Deepest node nesting a stream may carry (the tree's own walks recurse per level).
inline constexpr int MaxStreamDepth = 1000;
// Size of the base chunk body in a stream version.
int BaseChunkSize(int version);

// Checks node chunks from Offset on: exactly Count of them (all that the data can hold when Count is
// negative, as in versions 0 and 1). Every chunk must lie inside its parent, start a node with a node chunk, carry
// exactly one base chunk whose children fill it exactly, keep the height a 16-bit value and
// the check state and type known values. Throws
// ELazyTreeError 2005 for a missing anchor chunk and 2006 for any other fault; answers the number of bytes the
// checked chunks take.
qint64 CheckNodeChunks(const QByteArray& data, qint64 offset, int version, qint64 count);
