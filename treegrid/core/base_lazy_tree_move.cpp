// Moving and copying nodes (within a tree or to another through the node stream), re-initialising
// and resetting them.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/stream/lazy_tree_stream.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace {
// Moves, copies, re-initialises and resets nodes. A move inside one tree relinks the existing
// nodes. A move or copy into another tree, and a copy within one tree, write the nodes to chunks
// and read them back through NewConnectedNode, so the results are new nodes. Changes made through
// the stream run inside WithinUpdate, and the tree's cache is invalidated around them. Cache,
// scroll bars and painting are refreshed at once when no update bracket is open, and the structure
// change is reported last.
constexpr const char* kMoveIntoOwnSubtree = "Target node cannot be a child node of the node to be moved.";

// Runs Work inside an update bracket of Tree that is closed also when Work throws.
template <typename Work>
void WithinUpdate(TBaseLazyTree* tree, Work&& work)
{
    // BeginUpdate stands before the guard, so a failure in it does not close a bracket that was
    // never opened.
    tree->BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { tree->EndUpdate(); });
        work();
    }
    // The normal close lies outside the guard's scope; if EndUpdate itself throws, the guard does
    // not close the bracket a second time.
    tree->EndUpdate();
}
} // namespace

// Serves the stream reader as its node factory. The node is linked at its final place before the
// reader fills it.
PLazyNode TBaseLazyTree::TImpl::NewConnectedNode(PLazyNode target, TLTNodeAttachMode mode)
{
    PLazyNode node = FTree.MakeNewNode();
    FTree.ConnectNode(node, target, mode);
    return node;
}

// ---------------------------------------------------------------- moving and copying

void TBaseLazyTree::MoveTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly)
{
    // A null tree makes the call do nothing. The tree's root stands in as target, so the sibling
    // modes become child modes in the overload below.
    if (tree)
        MoveTo(source, tree->FImpl->FRoot, mode, childrenOnly);
}

void TBaseLazyTree::MoveTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly)
{
    if (mode == amNoWhere || !source || source == FImpl->FRoot || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (!target) {
        target = FImpl->FRoot;
        mode = amAddChildFirst;
    }
    // Source may be its own target in one case: its children are put beside it, which moves them
    // up one level. Other moves of a node onto itself are dropped.
    const bool siblingMode = mode == amInsertBefore || mode == amInsertAfter;
    if (target == source && !(childrenOnly && siblingMode))
        return;
    TBaseLazyTree* targetTree = TreeFromNode(target);
    if (target == targetTree->FImpl->FRoot) {
        // The root has no siblings, so inserting before it means first top-level node and
        // inserting after it means last.
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    } else {
        if (!target->States.Contains(vsInitialized))
            targetTree->InitNode(target);
        // Lazy children are created before anything is attached. Creation is triggered by a child
        // count of 0, so a node attached first would keep the target's own children from being
        // made.
        if (target->States.Contains(vsHasChildren) && target->ChildCount == 0)
            targetTree->InitChildren(target);
    }
    // The handler can refuse the move while nothing has been relinked yet. It sees nullptr instead
    // of the internal root.
    if (!DoNodeMoving(source, target == targetTree->FImpl->FRoot ? nullptr : target))
        return;
    if (targetTree == this) {
        // Checked before the first disconnect, so the exception leaves the links as they were.
        if (HasAsParent(target, source))
            throw ELazyTreeError(kMoveIntoOwnSubtree, 2001);
        InvalidateCache();
        if (!childrenOnly) {
            DisconnectNode(source, true, true);
            ConnectNode(source, target, mode);
            DoNodeMoved(source);
        } else if (mode == amAddChildFirst) {
            // Taking children from the end keeps their order, as each goes in front of the one
            // before: for 1, 2, 3 the target gets 3, then 2 3, then 1 2 3. The loop ends because
            // DisconnectNode takes each child out of source's list.
            while (PLazyNode child = source->LastChild) {
                DisconnectNode(child, true, false);
                ConnectNode(child, target, mode);
                DoNodeMoved(child);
            }
        } else {
            while (PLazyNode child = source->FirstChild) {
                DisconnectNode(child, true, false);
                ConnectNode(child, target, mode);
                DoNodeMoved(child);
            }
        }
        InvalidateCache();
        if (FImpl->FUpdateCount == 0) {
            ValidateCache();
            UpdateScrollBars(true);
            Invalidate();
        }
        NotifyStructureChange(source, crNodeMoved);
        return;
    }
    // Into another tree: the nodes travel in the node stream's chunks; the source is freed afterwards.
    TNodeArray moved = childrenOnly ? TNodeArray() : TNodeArray{source};
    if (childrenOnly)
        for (PLazyNode child = source->FirstChild; child; child = child->NextSibling)
            moved.push_back(child);
    // The chunks are complete before either tree changes.
    const QByteArray chunks = TLazyTreeStream(*this).NodeChunks(moved);
    PLazyNode last = nullptr;
    targetTree->InvalidateCache();
    // The target is filled before the source is deleted. If reading throws, the deletion below is
    // not reached and the source nodes stay.
    WithinUpdate(targetTree, [&] {
        TImpl& impl = *targetTree->FImpl;
        TLazyTreeStream(*targetTree).ReadNodeChunks(
            chunks, [&] { return impl.NewConnectedNode(target, mode); },
            [&](PLazyNode node) {
                last = node;
                DoNodeMoved(node);
            });
    });
    WithinUpdate(this, [&] {
        if (childrenOnly)
            DeleteChildren(source, false);
        else
            DeleteNode(source, true);
    });
    targetTree->InvalidateCache();
    if (targetTree->FImpl->FUpdateCount == 0) {
        targetTree->ValidateCache();
        targetTree->UpdateScrollBars(true);
        targetTree->Invalidate();
    }
    // Source may be gone by now, so the last node read is reported; with nothing read there is no
    // notification.
    if (last)
        targetTree->NotifyStructureChange(last, crNodeMoved);
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly)
{
    return tree ? CopyTo(source, tree->FImpl->FRoot, mode, childrenOnly) : nullptr;
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly)
{
    if (mode == amNoWhere || !source || source == FImpl->FRoot)
        return nullptr;
    if (!target) {
        target = FImpl->FRoot;
        mode = amAddChildFirst;
    }
    TBaseLazyTree* targetTree = TreeFromNode(target);
    // The target tree's read-only option decides here, since the source is merely read.
    if (targetTree->TreeOptions().MiscOptions().Contains(toReadOnly))
        return nullptr;
    if (target == targetTree->FImpl->FRoot) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    } else if (!target->States.Contains(vsInitialized)) {
        targetTree->InitNode(target);
    }
    TNodeArray copied = childrenOnly ? TNodeArray() : TNodeArray{source};
    if (childrenOnly)
        for (PLazyNode child = source->FirstChild; child; child = child->NextSibling)
            copied.push_back(child);
    // Writing the chunks before the first new node is linked keeps a copy into the source's own
    // subtree finite: the copy cannot contain itself.
    const QByteArray chunks = TLazyTreeStream(*this).NodeChunks(copied);
    targetTree->InvalidateCache();
    // With childrenOnly the caller gets target back, even if each copy is refused. Otherwise the
    // result is the new node, or null if it was refused.
    PLazyNode result = childrenOnly ? target : nullptr;
    PLazyNode lastCopy = nullptr;
    WithinUpdate(targetTree, [&] {
        TImpl& impl = *targetTree->FImpl;
        TLazyTreeStream(*targetTree).ReadNodeChunks(
            chunks, [&] { return impl.NewConnectedNode(target, mode); },
            [&](PLazyNode copy) {
                // The handler is asked about the finished copy, already linked in the target tree,
                // so refusing it means deleting it again.
                if (!DoNodeCopying(copy, target == impl.FRoot ? nullptr : target)) {
                    targetTree->DeleteNode(copy, true);
                    return;
                }
                DoNodeCopied(copy);
                lastCopy = copy;
                if (!childrenOnly)
                    result = copy;
            });
    });
    targetTree->InvalidateCache();
    if (targetTree->FImpl->FUpdateCount == 0) {
        targetTree->ValidateCache();
        targetTree->UpdateScrollBars(true);
        targetTree->Invalidate();
    }
    // Within one tree the original is reported, in another tree the last copy kept. If no copy was
    // kept, nothing is reported.
    if (lastCopy)
        targetTree->NotifyStructureChange(targetTree == this ? source : lastCopy, crNodeCopied);
    return result;
}

// ---------------------------------------------------------------- re-initialising and resetting

void TBaseLazyTree::ReinitNode(PLazyNode node, bool recursive)
{
    if (!node || node == FImpl->FRoot)
        return;
    // Expansion and selection flags are not in this set. InitNode then runs even though
    // vsInitialized may already be set.
    node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsHeightMeasured};
    InitNode(node);
    if (recursive)
        ReinitChildren(node, true);
}

// Calls ReinitNode for each direct child, which calls back here when recursive, so the pair walks
// the whole subtree. Null or the root means the top-level nodes, without InitChildren for the
// root.
void TBaseLazyTree::ReinitChildren(PLazyNode node, bool recursive)
{
    if (node && node != FImpl->FRoot)
        InitChildren(node);
    else
        node = FImpl->FRoot;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
        ReinitNode(child, recursive);
}

// Returns a node to its state before initialisation, so a later initialising walk sets it up
// afresh and asks for its children again. Null or the root clears the whole tree. An edit is
// cancelled first, before its node can be deleted.
void TBaseLazyTree::ResetNode(PLazyNode node)
{
    CancelEditNode();
    if (!node || node == FImpl->FRoot) {
        Clear();
        return;
    }
    DoResetNode(node);
    DeleteChildren(node, false);
    node->States -= TLazyNodeStates{vsInitialized, vsChecking, vsCutOrCopy, vsDeleting, vsExpanded,
                                    vsHasChildren, vsHeightMeasured};
    InvalidateNode(node);
}
