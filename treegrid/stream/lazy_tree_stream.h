// The tree's node stream: a header, then nested length-prefixed chunks per node (structure, states, user data).
#pragma once

#include "treegrid/lazy_node.h"

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <functional>

class TBaseLazyTree;

// Chunk types of the node stream.
enum : std::int32_t { NodeChunk = 1, BaseChunk = 2, CaptionChunk = 3, UserChunk = 4 };

// The version written; 0, 1 and 2 are read.
inline constexpr int TreeStreamVersion = 2;

// Writes and reads the nodes of one tree. Input is checked completely before the tree changes: sizes and
// counts are bound by the data that remains, and a bad stream leaves the tree as it was.
class TLazyTreeStream
{
public:
    explicit TLazyTreeStream(TBaseLazyTree& tree) : FTree(tree) {}

    // The header and the chunk of Node (nil: every top-level node).
    void SaveToStream(QIODevice& stream, PLazyNode node);
    // Clears the tree (after the header proved valid) and reads the nodes.
    void LoadFromStream(QIODevice& stream);
    // Appends the stream's nodes as last children of Target (nil: the root).
    void AddFromStream(QIODevice& stream, PLazyNode target);

    // The node chunks of Nodes one after the other, without a header (how nodes travel between trees).
    QByteArray NodeChunks(const TNodeArray& nodes);
    // Reads version-2 node chunks: for each, MakeNode answers a node already connected in the tree (nil ends
    // the reading) and the chunk is read into it; Done then sees the node. Checked first: throws on bad data
    // before anything is asked.
    void ReadNodeChunks(const QByteArray& chunks, const std::function<PLazyNode()>& makeNode,
                        const std::function<void(PLazyNode)>& done);

    // Writes one node chunk (the tree's WriteNodeBody fills it).
    void WriteNode(QIODevice& stream, PLazyNode node);
    // The base chunk with the node's children, then the user data chunk when the save event wrote any.
    void WriteBaseAndUserData(QIODevice& stream, PLazyNode node);
    // A complete chunk with the given body.
    static void WriteChunk(QIODevice& stream, std::int32_t type, const QByteArray& body);
    // The tree's reading of a chunk other than the base chunk: user data, or skipped.
    bool ReadUserChunk(QIODevice& chunk, PLazyNode node, std::int32_t chunkType, std::int32_t chunkSize);

private:
    // Reads the rest of the device into Data, checks the header and the chunks, and puts the device behind what
    // was read; answers the version, Offset the first node chunk (Data ends after the last one).
    int ReadChecked(QIODevice& stream, QByteArray& data, qint64& offset);
    // Reads checked top-level node chunks from Offset to the end as last children of Target.
    void ReadTopLevel(const QByteArray& data, qint64 offset, int version, PLazyNode target);
    void ReadIntoConnected(const QByteArray& data, qint64& offset, int version, PLazyNode node);
    void ReadNodeChunk(const QByteArray& data, qint64& offset, int version, PLazyNode node, int depth);
    void ReadBase(const QByteArray& data, qint64 offset, int version, PLazyNode node);
    // Recomputes the totals of a subtree that was read into a connected node and tells its ancestors.
    void SettleSubtree(PLazyNode node, std::uint32_t oldHeight, bool heightCounted, bool rowCounted);

    TBaseLazyTree& FTree;
    TNodeArray FSelected;
};
