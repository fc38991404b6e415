/*
 * Turns the nodes of a tree into nested little-endian chunks and back. Writing recurses, with
 * children placed inside their parent's base chunk and sizes patched in once a body is complete.
 * Reading takes two passes: ReadChecked or ReadNodeChunks validates the whole input, then
 * ReadNodeChunk walks the same bytes without bounds tests of its own. Below the connected node,
 * children are linked without touching ancestor totals, so SettleSubtree must follow to correct
 * counts, heights and visible rows. Nodes stored as selected gather in FSelected, where
 * ReadTopLevel selects them and ReadNodeChunks drops them.
 */
#include "treegrid/stream/lazy_tree_stream.h"

#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/stream/le_bytes.h"
#include "treegrid/stream/tree_stream_check.h"
#include "treegrid/undo_on_failure.h"

#include <QBuffer>
#include <QDataStream>

namespace {
constexpr const char* kFormatWrong = "Unable to load tree structure, the format is wrong.";
constexpr const char* kVersionUnknown = "Unable to load tree structure, the version is unknown.";
constexpr const char* kNotEnoughData = "Unable to load tree structure, not enough data available.";
// Element 3 only holds the place of the version, which SaveToStream writes there, at byte 6.
constexpr std::uint16_t kMagic[6] = {0x2045, 0x0056, 0x0054, 0, 0x0020, 0x2046};
constexpr qint64 kHeaderSize = 12;
// States that describe an operation in progress or follow from other fields; never taken from a stream.
const TLazyNodeStates kNotStored{vsChecking,  vsCutOrCopy,       vsDeleting, vsInitialUserData,
                                 vsClearing,  vsHeightMeasured,  vsToggling, vsAllChildrenHidden};

// Fills in the size of the chunk begun at start once its body is complete. The size field sits 4
// bytes in, and the 8 header bytes don't count: a version-2 leaf's base chunk spans 25 bytes, so
// 17 is stored. It seeks backwards, so the device must be random access.
void PatchSize(QIODevice& stream, qint64 start)
{
    const qint64 end = stream.pos();
    stream.seek(start + 4);
    WriteLE(stream, static_cast<std::int32_t>(end - start - 8));
    stream.seek(end);
}

// A data stream over a device in the byte order of the tree's streams.
void PrepareDataStream(QDataStream& data)
{
    data.setByteOrder(QDataStream::LittleEndian);
    data.setVersion(QDataStream::Qt_6_4);
}
} // namespace

// ---------------------------------------------------------------- writing

void TLazyTreeStream::SaveToStream(QIODevice& stream, PLazyNode node)
{
    // Built in memory first, because PatchSize needs a seekable device while the target may be
    // sequential, and because a save handler that throws midway then leaves the target untouched.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        for (int i = 0; i < 6; ++i)
            WriteLE(buffer, i == 3 ? std::uint16_t(TreeStreamVersion) : kMagic[i]);
        TNodeArray nodes;
        if (node && node != FTree.RootNode())
            nodes.push_back(node);
        else
            for (PLazyNode child = FTree.RootNode()->FirstChild; child; child = child->NextSibling)
                nodes.push_back(child);
        WriteLE(buffer, static_cast<std::uint32_t>(nodes.size()));
        for (PLazyNode n : nodes)
            WriteNode(buffer, n);
    }
    if (stream.write(bytes) != bytes.size())
        throw std::runtime_error("Unable to write the tree structure: " + stream.errorString().toStdString());
}

QByteArray TLazyTreeStream::NodeChunks(const TNodeArray& nodes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    for (PLazyNode node : nodes)
        WriteNode(buffer, node);
    buffer.close();
    return bytes;
}

void TLazyTreeStream::WriteNode(QIODevice& stream, PLazyNode node)
{
    // With this option lazily created nodes are completed before their chunk starts, so that their
    // children are written too. The node comes first because the next test reads its states.
    if (FTree.TreeOptions().MiscOptions().Contains(toInitOnSave)) {
        if (!node->States.Contains(vsInitialized))
            FTree.InitNode(node);
        if (node->States.Contains(vsHasChildren) && !node->FirstChild)
            FTree.InitChildren(node);
    }
    const qint64 start = stream.pos();
    WriteLE(stream, std::int32_t(NodeChunk));
    WriteLE(stream, std::int32_t(0));
    FTree.WriteNodeBody(stream, node);
    PatchSize(stream, start);
}

void TLazyTreeStream::WriteBaseAndUserData(QIODevice& stream, PLazyNode node)
{
    const qint64 start = stream.pos();
    WriteLE(stream, std::int32_t(BaseChunk));
    WriteLE(stream, std::int32_t(0));
    std::uint32_t children = 0;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        ++children;
    WriteLE(stream, children);
    WriteLE(stream, std::uint32_t(node->NodeHeight));
    WriteLE(stream, static_cast<std::uint16_t>((node->States.Get() - kNotStored).Bits()));
    WriteLE(stream, std::uint8_t(node->Align));
    WriteLE(stream, std::uint8_t(node->CheckState));
    WriteLE(stream, std::uint8_t(node->CheckType));
    // These four bytes complete the 17-byte body: 4 + 4 + 2 + 1 + 1 + 1 + 4. ReadBase ignores
    // them, yet the children start behind them.
    WriteLE(stream, std::uint32_t(0));
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        WriteNode(stream, child);
    PatchSize(stream, start);

    // Collected apart so that a save handler that writes nothing leaves no empty chunk.
    QByteArray user;
    {
        QBuffer buffer(&user);
        buffer.open(QIODevice::WriteOnly);
        QDataStream data(&buffer);
        PrepareDataStream(data);
        FTree.DoSaveNode(node, data);
    }
    if (!user.isEmpty())
        WriteChunk(stream, UserChunk, user);
}

void TLazyTreeStream::WriteChunk(QIODevice& stream, std::int32_t type, const QByteArray& body)
{
    WriteLE(stream, type);
    WriteLE(stream, static_cast<std::int32_t>(body.size()));
    stream.write(body);
}

// ---------------------------------------------------------------- reading

int TLazyTreeStream::ReadChecked(QIODevice& stream, QByteArray& data, qint64& offset)
{
    const qint64 start = stream.pos();
    data = stream.readAll();
    if (data.size() < kHeaderSize)
        throw ELazyTreeError(kNotEnoughData, 2004);
    for (int i : {0, 1, 2, 5})
        if (ReadLE<std::uint16_t>(data, 2 * i) != kMagic[i])
            throw ELazyTreeError(kFormatWrong, 2002);
    const int version = ReadLE<std::uint16_t>(data, 6);
    if (version > TreeStreamVersion)
        throw ELazyTreeError(kVersionUnknown, 2003);
    offset = kHeaderSize;
    qint64 count = -1;
    // Versions 0 and 1 start their nodes at byte 12; version 2 puts the count there and starts at
    // byte 16. A version-2 stream with a single leaf takes 16 + 33 = 49 bytes.
    if (version == 2) {
        if (data.size() < kHeaderSize + 4)
            throw ELazyTreeError(kNotEnoughData, 2004);
        count = ReadLE<std::uint32_t>(data, kHeaderSize);
        offset += 4;
    }
    // What follows the counted nodes is cut off here and handed back below by seeking, so that the
    // next reader of a random-access device finds it. On a sequential device readAll has consumed
    // it.
    data.truncate(offset + CheckNodeChunks(data, offset, version, count));
    if (!stream.isSequential())
        stream.seek(start + data.size());
    return version;
}

void TLazyTreeStream::LoadFromStream(QIODevice& stream)
{
    if (FTree.TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    QByteArray data;
    qint64 offset = 0;
    // Checking comes before Clear: data that fails throws here with the old nodes still in place.
    const int version = ReadChecked(stream, data, offset);
    FTree.BeginUpdate();
    {
        // Covers everything up to the closing brace; the ordinary EndUpdate stands outside so that
        // success and failure each close the bracket once.
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { FTree.EndUpdate(); });
        FTree.Clear();
        ReadTopLevel(data, offset, version, FTree.RootNode());
        FTree.DoNodeCopied(nullptr);
    }
    FTree.EndUpdate();
}

void TLazyTreeStream::AddFromStream(QIODevice& stream, PLazyNode target)
{
    if (FTree.TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (!target)
        target = FTree.RootNode();
    QByteArray data;
    qint64 offset = 0;
    const int version = ReadChecked(stream, data, offset);
    FTree.BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { FTree.EndUpdate(); });
        ReadTopLevel(data, offset, version, target);
        FTree.DoNodeCopied(target == FTree.RootNode() ? nullptr : target);
    }
    FTree.EndUpdate();
}

void TLazyTreeStream::ReadTopLevel(const QByteArray& data, qint64 offset, int version, PLazyNode target)
{
    // A reading that threw can have left nodes here that don't concern this one.
    FSelected.clear();
    FTree.InvalidateCache();
    for (qint64 pos = offset; pos < data.size();) {
        PLazyNode node = FTree.MakeNewNode();
        FTree.ConnectNode(node, target, amAddChildLast);
        ReadIntoConnected(data, pos, version, node);
    }
    // Added in one go after the nodes are settled; without multi-selection the stored marks are
    // dropped.
    if (FTree.TreeOptions().SelectionOptions().Contains(toMultiSelect) && !FSelected.empty())
        FTree.AddArrayToSelection(FSelected, true);
    FSelected.clear();
}

void TLazyTreeStream::ReadNodeChunks(const QByteArray& chunks, const std::function<PLazyNode()>& makeNode,
                                     const std::function<void(PLazyNode)>& done)
{
    CheckNodeChunks(chunks, 0, TreeStreamVersion, -1);
    FTree.InvalidateCache();
    for (qint64 pos = 0; pos < chunks.size();) {
        PLazyNode node = makeNode();
        if (!node)
            return;
        ReadIntoConnected(chunks, pos, TreeStreamVersion, node);
        // Nodes that travel between trees arrive unselected: the selection belongs to the source.
        FSelected.clear();
        done(node);
    }
}

void TLazyTreeStream::ReadIntoConnected(const QByteArray& data, qint64& offset, int version, PLazyNode node)
{
    // Taken before the reading, because ReadBase overwrites the node's states and heights, and
    // SettleSubtree must know what the ancestors had already counted for the bare node.
    const PLazyNode parent = node->Parent;
    const std::uint32_t oldHeight = node->TotalHeight;
    const bool heightCounted = parent->States.Contains(vsExpanded) && FTree.IsEffectivelyVisible(node);
    const bool rowCounted = FTree.FImpl->InView(node);
    const std::size_t selectedBefore = FSelected.size();
    // A node that fails half-way (its load handler threw) goes again with what was read of it.
    auto rollback = OnScopeFail([&] {
        Guarded("Removing a partly read node", [&] {
            // Order matters: the selection entries go before the nodes they point to, and the
            // totals are settled before DeleteNode so that it starts from matching ones.
            FSelected.resize(selectedBefore);
            SettleSubtree(node, oldHeight, heightCounted, rowCounted);
            FTree.DeleteNode(node, true);
        });
    });
    ReadNodeChunk(data, offset, version, node, 1);
    rollback.Dismiss();
    SettleSubtree(node, oldHeight, heightCounted, rowCounted);
}

// Relies on the preceding check for sizes and counts, and moves offset behind the chunk for the
// caller's next node. Children are read whole before a user chunk that follows the base chunk, so
// the parent's load handler then finds them linked.
void TLazyTreeStream::ReadNodeChunk(const QByteArray& data, qint64& offset, int version, PLazyNode node, int depth)
{
    const qint64 end = offset + 8 + ReadLE<std::int32_t>(data, offset + 4);
    for (qint64 pos = offset + 8; pos < end;) {
        const auto type = ReadLE<std::int32_t>(data, pos);
        const auto size = ReadLE<std::int32_t>(data, pos + 4);
        const qint64 body = pos + 8;
        if (type == BaseChunk) {
            ReadBase(data, body, version, node);
            const std::uint32_t children = ReadLE<std::uint32_t>(data, body);
            qint64 child = body + BaseChunkSize(version);
            for (std::uint32_t i = 0; i < children; ++i) {
                // Each child exists only once its chunk is read, so the count always matches the links.
                PLazyNode created = FTree.MakeNewNode();
                // Linked by hand rather than through ConnectNode, which leaves the ancestors'
                // totals to one SettleSubtree at the end. ChildCount still holds the old number
                // here, so the first child gets index 0.
                created->Parent = node;
                created->Index = node->ChildCount;
                created->PrevSibling = node->LastChild;
                if (node->LastChild)
                    node->LastChild->NextSibling = created;
                else
                    node->FirstChild = created;
                node->LastChild = created;
                ++node->ChildCount;
                ReadNodeChunk(data, child, version, created, depth + 1);
            }
        } else {
            // The tree works on a copy limited to this chunk, and pos moves on by the stored size,
            // so reading too little or too much can't shift the next chunk.
            QByteArray bytes = data.mid(body, size);
            QBuffer chunk(&bytes);
            chunk.open(QIODevice::ReadOnly);
            FTree.ReadChunk(chunk, version, node, type, size);
        }
        pos = body + size;
    }
    offset = end;
}

void TLazyTreeStream::ReadBase(const QByteArray& data, qint64 offset, int version, PLazyNode node)
{
    TLazyNodeStates states;
    qint64 fields = offset + 8;
    if (version >= 2) {
        states = TLazyNodeStates::FromBits(ReadLE<std::uint16_t>(data, fields));
        fields += 2;
    } else {
        const auto byte = ReadLE<std::uint8_t>(data, fields);
        // Older versions hold the states in one byte: 0x85 yields the bits 0x05 plus vsVisible,
        // and its top bit adds vsSelected.
        states = TLazyNodeStates::FromBits(byte & 0x7F) + TLazyNodeStates(vsVisible);
        if (byte & 0x80)
            states += TLazyNodeStates(vsSelected);
        fields += 1;
    }
    states -= kNotStored;
    // Selection is taken out of the states and queued, because the nodes are to join it through
    // AddArrayToSelection.
    if (states.Contains(vsSelected)) {
        states -= TLazyNodeStates(vsSelected);
        FSelected.push_back(node);
    }
    // A count of 0 keeps the stored flag, so a node can announce children not yet created.
    if (ReadLE<std::uint32_t>(data, offset) > 0)
        states += TLazyNodeStates(vsHasChildren);
    node->States = states;
    node->NodeHeight = static_cast<std::uint16_t>(ReadLE<std::uint32_t>(data, offset + 4));
    node->TotalHeight = node->NodeHeight;
    node->Align = ReadLE<std::uint8_t>(data, fields);
    node->CheckState = ReadLE<std::uint8_t>(data, fields + 1);
    node->CheckType = ReadLE<std::uint8_t>(data, fields + 2);
}

bool TLazyTreeStream::ReadUserChunk(QIODevice& chunk, PLazyNode node, std::int32_t chunkType, std::int32_t chunkSize)
{
    if (chunkType != UserChunk)
        return false;
    if (chunkSize <= 0)
        return true;
    QDataStream data(&chunk);
    PrepareDataStream(data);
    FTree.DoLoadNode(node, data);
    return chunk.pos() > 0;
}

// The ancestors already count the connected node once, and perhaps its old height and row, so only
// differences go up. A node read with two leaves has TotalCount 3 and adds 2. With an old height
// of 18 counted and 40 now, they gain 22; if it was read as hidden, they lose 18.
void TLazyTreeStream::SettleSubtree(PLazyNode node, std::uint32_t oldHeight, bool heightCounted, bool rowCounted)
{
    const std::function<void(PLazyNode)> recount = [&](PLazyNode n) {
        n->TotalCount = 1;
        n->TotalHeight = n->NodeHeight;
        // Children come first, since a node's totals sum up theirs; a collapsed node still counts
        // them but adds none of their height.
        for (PLazyNode child = n->FirstChild; child; child = child->NextSibling) {
            recount(child);
            n->TotalCount += child->TotalCount;
            if (n->States.Contains(vsExpanded) && FTree.IsEffectivelyVisible(child))
                n->TotalHeight += child->TotalHeight;
        }
        if (n->FirstChild)
            FTree.UpdateAllChildrenHiddenFlag(n);
    };
    recount(node);
    const PLazyNode parent = node->Parent;
    FTree.AdjustTotalCount(parent, static_cast<long long>(node->TotalCount) - 1, true);
    const bool counted = parent->States.Contains(vsExpanded) && FTree.IsEffectivelyVisible(node);
    FTree.AdjustTotalHeight(parent,
                            (counted ? static_cast<long long>(node->TotalHeight) : 0) -
                                (heightCounted ? static_cast<long long>(oldHeight) : 0),
                            true);
    // A node in view brings its own row and those CountVisibleChildren finds; the row it had
    // before the reading comes off.
    const long long rows = FTree.FImpl->InView(node) ? 1 + static_cast<long long>(FTree.CountVisibleChildren(node)) : 0;
    FTree.FImpl->FVisibleCount = static_cast<std::uint32_t>(FTree.FImpl->FVisibleCount + rows - (rowCounted ? 1 : 0));
    FTree.UpdateAllChildrenHiddenFlag(parent);
}
