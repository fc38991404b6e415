// The tree's clipboard: copy, cut and paste through data objects, inserting transferred nodes, and rendering
// the tree's own format.
#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/clipboard/clipboard_formats.h"
#include "treegrid/clipboard/lazy_tree_mime_data.h"
#include "treegrid/clipboard/tree_registry.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/stream/le_bytes.h"
#include "treegrid/stream/lazy_tree_stream.h"
#include "treegrid/undo_on_failure.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

namespace {
constexpr const char* kClipboardFailed = "Clipboard operation failed.";
constexpr const char* kUnexpectedData = "Stream data corrupt. Unexpected data after node's end position.";

QString TreeDataMimeType()
{
    return TClipboardFormatList::Instance().FindFormat(TreeDataFormat)->MimeType;
}

// The node chunks of "Lazy Tree Data": a 32-bit count, then exactly that many bytes.
QByteArray TreeDataChunks(const QByteArray& data)
{
    // The count must match exactly: ten bytes of data need a count of 6. A shorter or longer rest
    // is rejected before any node is made from it.
    if (data.size() < 4 || ReadLE<std::int32_t>(data, 0) != data.size() - 4)
        throw ELazyTreeError(kUnexpectedData, 2006);
    return data.mid(4);
}
} // namespace

TLazyTreeClipboard& TBaseLazyTree::TImpl::Clipboard()
{
    // Made on first use; asking for the formats or for the registry id is enough to create it.
    if (!FClipboard)
        FClipboard = std::make_unique<TLazyTreeClipboard>(FTree);
    return *FClipboard;
}

TClipboardFormats& TBaseLazyTree::ClipboardFormats()
{
    return FImpl->Clipboard().Formats();
}

int TBaseLazyTree::RegistryId() const
{
    return FImpl->Clipboard().Id();
}

QStringList TBaseLazyTree::GetNativeClipboardFormats()
{
    QStringList formats = TClipboardFormatList::Instance().EnumerateFormats(*this, &ClipboardFormats().Items());
    DoGetUserClipboardFormats(formats);
    return formats;
}

QMimeData* TBaseLazyTree::DoCreateDataObject(bool forClipboard)
{
    QMimeData* data = nullptr;
    // A handler may supply its own object; if it leaves the pointer null, the tree's standard one
    // is used.
    if (OnCreateDataObject)
        OnCreateDataObject(this, data);
    return data ? data : new TLazyTreeMimeData(*this, forClipboard);
}

void TBaseLazyTree::DoGetUserClipboardFormats(QStringList& formats)
{
    if (OnGetUserClipboardFormats)
        OnGetUserClipboardFormats(this, formats);
}

QByteArray TBaseLazyTree::DoRenderOLEData(const QString& format, bool forClipboard)
{
    QByteArray data;
    if (OnRenderOLEData)
        OnRenderOLEData(this, format, forClipboard, data);
    return data;
}

QByteArray TBaseLazyTree::RenderOLEData(const QString& format, bool forClipboard)
{
    // Formats other than the tree's own are left to the handler, and without a handler the answer
    // is empty.
    if (format.compare(TreeDataFormat, Qt::CaseInsensitive) != 0)
        return DoRenderOLEData(format, forClipboard);
    // Clipboard data comes from the nodes marked by cut or copy, other transfers from the current
    // selection. The set is read at the time of rendering, not when the data object was made.
    const TNodeArray nodes = forClipboard ? GetSortedCutCopySet(true) : GetSortedSelection(true);
    const QByteArray chunks = TLazyTreeStream(*this).NodeChunks(nodes);
    if (chunks.isEmpty())
        return {};
    // This is the count that TreeDataChunks checks on the way in. With no chunks the result is
    // wholly empty, without even a count of 0.
    return BytesLE(static_cast<std::int32_t>(chunks.size())) + chunks;
}

TBaseLazyTree* TBaseLazyTree::GetTreeFromDataObject(const QMimeData* dataObject)
{
    const QString reference = TClipboardFormatList::ReferenceMimeType();
    if (!dataObject || !dataObject->hasFormat(reference))
        return nullptr;
    const QByteArray data = dataObject->data(reference);
    // The reference is two 32-bit numbers, the process id and the registry id. A registry id means
    // something only in the process that gave it out, so data from another process yields no tree
    // and is pasted from its bytes.
    if (data.size() != 8 ||
        ReadLE<std::int32_t>(data, 0) != static_cast<std::int32_t>(QCoreApplication::applicationPid()))
        return nullptr;
    return FindRegisteredTree(ReadLE<std::int32_t>(data, 4));
}

// ---------------------------------------------------------------- copy, cut, paste

namespace {
// Puts a new clipboard data object of Tree on the clipboard; answers whether the clipboard took it.
bool PlaceOnClipboard(QMimeData* data)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership here, so the pointer is afterwards only compared, not
    // followed.
    clipboard->setMimeData(data);
    return clipboard->mimeData() == data;
}
} // namespace

void TBaseLazyTree::CopyToClipBoard()
{
    if (SelectedCount() == 0)
        return;
    // Nodes are marked and the state changes only once the clipboard holds the data, so a refused
    // copy leaves the tree as it was.
    if (PlaceOnClipboard(DoCreateDataObject(true))) {
        MarkCutCopyNodes();
        DoStateChange({tsCopyPending});
        Invalidate();
    }
}

void TBaseLazyTree::CutToClipBoard()
{
    // Copying is allowed in a read-only tree, but cutting is not, since a later paste would move
    // the nodes out.
    if (SelectedCount() == 0 || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (PlaceOnClipboard(DoCreateDataObject(true))) {
        MarkCutCopyNodes();
        // The cut state replaces a pending copy. PasteFromClipboard reads it to choose moving the
        // nodes over reading them from bytes.
        DoStateChange({tsCutPending}, {tsCopyPending});
        Invalidate();
    }
}

void TBaseLazyTree::FlushClipboard()
{
    if (!FImpl->FStates.Intersects({tsCutPending, tsCopyPending}))
        return;
    DoStateChange({tsClipboardFlushing});
    auto leave = OnScopeExit([&] { FImpl->FStates -= TLazyTreeStates(tsClipboardFlushing); });
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto* ours = dynamic_cast<const TLazyTreeMimeData*>(clipboard->mimeData());
    // Content placed since by someone else is left alone, and so is an object that a handler
    // supplied in place of the standard one.
    if (ours && ours->Owner() == this) {
        auto* rendered = new QMimeData;
        // Every format is rendered into a plain object before the clipboard is given it, because
        // setMimeData destroys the old object that is being read. The reference format is left
        // out, as the flushed data must no longer lead back to this tree.
        for (const QString& format : ours->formats())
            if (format != TClipboardFormatList::ReferenceMimeType())
                rendered->setData(format, ours->data(format));
        clipboard->setMimeData(rendered);
    }
    CancelCutOrCopy();
}

bool TBaseLazyTree::PasteFromClipboard()
{
    if (TreeOptions().MiscOptions().Contains(toReadOnly))
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        throw ELazyTreeError(kClipboardFailed, 2007);
    // Null when the data came from another process or carries no reference; the paste then reads
    // the bytes.
    TBaseLazyTree* source = GetTreeFromDataObject(data);
    const bool result = ProcessOLEData(source, data, FocusedNode(), DefaultPasteMode(),
                                       source && source->TreeStates().Contains(tsCutPending));
    if (source) {
        // Within one tree only the cut state is dropped, so pasting again inserts copies instead
        // of moving the nodes once more.
        if (source == this)
            DoStateChange({}, {tsCutPending});
        else
            source->FinishCutOrCopy();
    }
    return result;
}

bool TBaseLazyTree::ProcessOLEData(TBaseLazyTree* source, const QMimeData* dataObject, PLazyNode targetNode,
                                   TLTNodeAttachMode mode, bool optimized)
{
    if (!dataObject || !dataObject->hasFormat(TreeDataMimeType()) ||
        TreeOptions().MiscOptions().Contains(toReadOnly))
        return false;
    bool result = false;
    BeginUpdate();
    {
        // Closes the bracket if something below throws; the ordinary way out reaches the EndUpdate
        // at the end.
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { EndUpdate(); });
        // The root has no siblings, so inserting before or after it becomes adding a first or last
        // child.
        if (!targetNode || targetNode == FImpl->FRoot) {
            targetNode = FImpl->FRoot;
            if (mode == amInsertBefore)
                mode = amAddChildFirst;
            else if (mode == amInsertAfter)
                mode = amAddChildLast;
        } else {
            // A target that was never opened gets its own children first, so the new ones come beside them.
            if (!targetNode->States.Contains(vsInitialized))
                InitNode(targetNode);
            if (targetNode->States.Contains(vsHasChildren) && !targetNode->FirstChild)
                InitChildren(targetNode);
        }
        if (optimized && source) {
            const TNodeArray nodes = source->FImpl->FStates.Contains(tsOLEDragging)
                                         ? source->GetSortedSelection(true)
                                         : source->GetSortedCutCopySet(true);
            // Nodes go one by one to the same place: the order of going keeps their order there.
            const bool ascending = mode == amInsertBefore || mode == amAddChildLast;
            // Take A and B with target T. Inserting before T in ascending order gives A T, then A
            // B T. Inserting after T in descending order gives T B, then T A B.
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                PLazyNode node = nodes[ascending ? i : nodes.size() - 1 - i];
                // A node cannot be moved next to itself or into its own subtree. Such a node is
                // skipped and the others still move.
                if (node != targetNode && !HasAsParent(targetNode, node))
                    source->MoveTo(node, targetNode, mode, false);
            }
            result = true;
        } else {
            const TChangeReason reason = source == this ? crNodeCopied : crNodeAdded;
            const QByteArray chunks = TreeDataChunks(dataObject->data(TreeDataMimeType()));
            // Each node after the first follows the last one kept where the mode would reverse their order.
            const bool follow = mode == amAddChildFirst || mode == amInsertAfter;
            PLazyNode last = nullptr;
            // The first callback makes the node that a chunk is read into, and the second decides
            // whether it stays. With amAddChildFirst, A becomes the first child and B is put after
            // A; adding B as first child too would give B A.
            TLazyTreeStream(*this).ReadNodeChunks(
                chunks,
                [&] {
                    return last && follow ? FImpl->NewConnectedNode(last, amInsertAfter)
                                          : FImpl->NewConnectedNode(targetNode, mode);
                },
                [&](PLazyNode node) {
                    // Handlers see null instead of the internal root. The parent is fetched before
                    // a refused node is deleted, because the notification then needs it.
                    PLazyNode parent = node->Parent == FImpl->FRoot ? nullptr : node->Parent;
                    if (DoNodeCopying(node, parent)) {
                        // Only accepted nodes are remembered, so last does not point to a deleted
                        // one. If the first node is refused, the next is again placed by the mode.
                        last = node;
                        DoNodeCopied(node);
                        NotifyStructureChange(node, reason);
                    } else {
                        DeleteNode(node, true);
                        NotifyStructureChange(parent, reason);
                    }
                });
            // Readable data counts as success even when every node was refused.
            result = true;
        }
    }
    EndUpdate();
    return result;
}
