// Structure operations of the tree: initialisation, child counts, adding, connecting, deleting, brackets.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
// Message of the ELazyTreeError thrown by CheckUserDataSpace.
constexpr const char* kNoUserDataSpace =
    "Cannot set initial user data because there is not enough user data space allocated.";
}

// Asks DoInitNode for the node's initial states and applies them one by one. Children of the root
// are presented with a null parent, so the internal root never reaches that call.
void TBaseLazyTree::InitNode(PLazyNode node)
{
    // Set before DoInitNode runs: callers test this flag before calling InitNode, so code reached
    // from the call does not initialise the same node a second time.
    node->States += TLazyNodeStates(vsInitialized);
    TLazyNodeInitStates initStates;
    DoInitNode(node->Parent == FImpl->FRoot ? nullptr : node->Parent, node, initStates);
    if (initStates.Contains(ivsDisabled))
        node->States += TLazyNodeStates(vsDisabled);
    if (initStates.Contains(ivsHasChildren))
        node->States += TLazyNodeStates(vsHasChildren);
    if (initStates.Contains(ivsSelected))
        FImpl->AddArrayInternal({node}, false);
    if (initStates.Contains(ivsMultiline))
        node->States += TLazyNodeStates(vsMultiline);
    // Acts only when the expanded state differs from the answer. A collapsed node that should be
    // open is toggled; a node already open without being asked for only gets its children created.
    if (node->States.Contains(vsExpanded) != initStates.Contains(ivsExpanded)) {
        if (initStates.Contains(ivsExpanded))
            ToggleNode(node);
        else if (node->States.Contains(vsHasChildren))
            InitChildren(node);
    }
}

// Offers the present child count to DoInitChildren and makes the tree match the count that comes
// back. The root is skipped, as is a node without vsHasChildren.
void TBaseLazyTree::InitChildren(PLazyNode node)
{
    if (!node || node == FImpl->FRoot || !node->States.Contains(vsHasChildren))
        return;
    std::uint32_t count = node->ChildCount;
    DoInitChildren(node, count);
    if (count == 0) {
        DeleteChildren(node, true);
        // Still needed after DeleteChildren, which returns at once when there are no children and
        // then leaves the flag as it was.
        node->States -= TLazyNodeStates(vsHasChildren);
    } else {
        SetChildCount(node, count);
    }
}

// Count is the wanted total, not an increment. Growing appends new nodes through CreateChildren;
// shrinking deletes from the end, so going from 5 to 3 removes the children numbered 4 and 3. A
// null node means the root.
void TBaseLazyTree::SetChildCount(PLazyNode node, std::uint32_t count)
{
    if (TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    if (!node)
        node = FImpl->FRoot;
    // Zero is handled before the comparison with the present count. vsHasChildren is kept here, so
    // a node emptied this way still counts as having children and validation asks InitChildren
    // again.
    if (count == 0) {
        DeleteChildren(node, false);
        return;
    }
    if (count == node->ChildCount)
        return;
    InvalidateCache();
    if (count > node->ChildCount)
        FImpl->CreateChildren(node, count);
    else
        while (node->ChildCount > count && node->LastChild)
            DeleteNode(node->LastChild, true);
    InvalidateCache();
    if (FImpl->FUpdateCount == 0) {
        ValidateCache();
        UpdateScrollBars(true);
        Invalidate();
    }
    NotifyStructureChange(node == FImpl->FRoot ? nullptr : node, crChildAdded);
}

// Numbers the children from 0 along the sibling chain, which settles the work that inserting or
// removing in the middle puts off by setting ChildIndexesStale.
void RenumberChildren(TLazyNode* parent)
{
    parent->ChildIndexesStale = false;
    std::uint32_t index = 0;
    for (PLazyNode child = parent->FirstChild; child; child = child->NextSibling)
        child->Index = index++;
}

// Appends nodes until the parent has newCount children. newCount must not be below ChildCount,
// because the unsigned difference would wrap. With 3 children and newCount 5, two nodes are added
// with the indexes 3 and 4.
void TBaseLazyTree::TImpl::CreateChildren(PLazyNode node, std::uint32_t newCount)
{
    std::uint32_t index = node->LastChild ? node->LastChild->Index + 1 : 0;
    if (!node->LastChild)
        node->States += TLazyNodeStates(vsHasChildren);
    const std::uint32_t added = newCount - node->ChildCount;
    long long heights = 0;
    for (std::uint32_t i = 0; i < added; ++i) {
        PLazyNode child = FTree.MakeNewNode();
        child->Index = index++;
        child->Parent = node;
        child->PrevSibling = node->LastChild;
        if (node->LastChild)
            node->LastChild->NextSibling = child;
        else
            node->FirstChild = child;
        node->LastChild = child;
        heights += child->NodeHeight;
    }
    // The new children may be visible, and the parent's height has to be measured again by
    // MeasureItemHeight.
    node->States -= TLazyNodeStates{vsAllChildrenHidden, vsHeightMeasured};
    // Heights and the visible count change only below an expanded node, while the total count
    // further down changes in either case. The new nodes have no children yet, so each adds
    // exactly one visible node.
    if (node->States.Contains(vsExpanded)) {
        FTree.AdjustTotalHeight(node, heights, true);
        if (node == FRoot || InView(node))
            FVisibleCount += added;
    }
    FTree.AdjustTotalCount(node, added, true);
    node->ChildCount = newCount;
    // Skipped inside an update bracket. AddChild relies on that: it raises the count so that no
    // sort runs before the user data of the new node is stored.
    if (FUpdateCount == 0 && FTree.TreeOptions().AutoOptions().Contains(toAutoSort) && FTree.Header() &&
        FTree.Header()->SortColumn() >= NoColumn)
        FTree.Sort(node, FTree.Header()->SortColumn(), FTree.Header()->SortDirection(), true);
}

// Initialises the node itself and, when recursive, its whole subtree, creating children that are
// announced by vsHasChildren but do not exist yet. The root is never passed to InitNode.
void TBaseLazyTree::ValidateNode(PLazyNode node, bool recursive)
{
    if (!node)
        node = FImpl->FRoot;
    if (node != FImpl->FRoot && !node->States.Contains(vsInitialized))
        InitNode(node);
    if (recursive) {
        if (node->States.Contains(vsHasChildren) && node->ChildCount == 0)
            InitChildren(node);
        for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
            ValidateNode(child, true);
    }
}

// Unlike ValidateNode, leaves the node itself uninitialised and deals with its children; Sort uses
// it without recursion to prepare a single level before comparing.
void TBaseLazyTree::ValidateChildren(PLazyNode node, bool recursive)
{
    if (!node)
        node = FImpl->FRoot;
    if (node->States.Contains(vsHasChildren) && node->ChildCount == 0)
        InitChildren(node);
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
        if (!child->States.Contains(vsInitialized))
            InitNode(child);
        if (recursive)
            ValidateChildren(child, true);
    }
}

// Called before the tree is changed, so that the exception leaves no half-added node behind. Null
// user data needs no space and passes without a check.
void TBaseLazyTree::TImpl::CheckUserDataSpace(void* userData)
{
    if (!userData)
        return;
    EnsureNodeDataSize();
    if (FNodeDataSize < static_cast<int>(sizeof(void*)))
        throw ELazyTreeError(kNoUserDataSpace, 2008);
}

// Writes the pointer at the start of the node's data area, for which CheckUserDataSpace must have
// found room. Null writes nothing and leaves vsInitialUserData unset.
void TBaseLazyTree::TImpl::StoreUserData(PLazyNode node, void* userData)
{
    if (!userData)
        return;
    *static_cast<void**>(FTree.GetNodeData(node)) = userData;
    node->States += TLazyNodeStates(vsInitialUserData);
}

// Appends one child through SetChildCount and returns it, or null when the tree is read-only. The
// user data is in place before the structure change is delivered and before any automatic sort
// compares the node.
PLazyNode TBaseLazyTree::AddChild(PLazyNode parent, void* userData)
{
    if (TreeOptions().MiscOptions().Contains(toReadOnly))
        return nullptr;
    FImpl->CheckUserDataSpace(userData);
    CancelEditNode();
    if (!parent)
        parent = FImpl->FRoot;
    // Initialising the parent can itself create children, so it has to happen before ChildCount is
    // read for the increment below.
    if (parent != FImpl->FRoot && !parent->States.Contains(vsInitialized))
        InitNode(parent);
    // The raised count holds back the sort and the cache update in SetChildCount and
    // CreateChildren until the user data is stored.
    ++FImpl->FUpdateCount;
    {
        auto restore = OnScopeExit([&] { --FImpl->FUpdateCount; });
        SetChildCount(parent, parent->ChildCount + 1);
    }
    parent->States -= TLazyNodeStates(vsAllChildrenHidden);
    // Taken before the sort below, which may move the new node away from the end of the chain.
    PLazyNode result = parent->LastChild;
    FImpl->StoreUserData(result, userData);
    InvalidateCache();
    if (FImpl->FUpdateCount == 0) {
        ValidateCache();
        FImpl->DeliverStructureChange();
        if (TreeOptions().AutoOptions().Contains(toAutoSort) && Header() && Header()->SortColumn() >= NoColumn)
            Sort(parent, Header()->SortColumn(), Header()->SortDirection(), true);
        InvalidateToBottom(parent);
        UpdateScrollBars(true);
    }
    return result;
}

// Creates a node and links it relative to the given one, storing the user data before any
// automatic sort. amNoWhere creates nothing and returns null.
PLazyNode TBaseLazyTree::InsertNode(PLazyNode node, TLTNodeAttachMode mode, void* userData)
{
    if (mode == amNoWhere)
        return nullptr;
    FImpl->CheckUserDataSpace(userData);
    CancelEditNode();
    if (!node)
        node = FImpl->FRoot;
    // The root has no siblings, so inserting beside it means adding a first or last child.
    // ConnectNode makes the same change, but the code below also needs the corrected mode to find
    // the parent to sort.
    if (node == FImpl->FRoot) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    }
    InvalidateCache();
    if ((mode == amAddChildFirst || mode == amAddChildLast) && node != FImpl->FRoot &&
        !node->States.Contains(vsInitialized))
        InitNode(node);
    PLazyNode result = MakeNewNode();
    ConnectNode(result, node, mode);
    FImpl->StoreUserData(result, userData);
    if (FImpl->FUpdateCount == 0) {
        if (TreeOptions().AutoOptions().Contains(toAutoSort) && Header() && Header()->SortColumn() >= NoColumn) {
            PLazyNode parent = (mode == amInsertBefore || mode == amInsertAfter) ? node->Parent : node;
            Sort(parent, Header()->SortColumn(), Header()->SortDirection(), true);
        }
        ValidateCache();
        UpdateScrollBars(true);
        // A node inserted before another takes over its position, so repainting has to start at
        // the new node; otherwise it starts at the given one.
        InvalidateToBottom(mode == amInsertBefore ? result : node);
    }
    NotifyStructureChange(result, crNodeAdded);
    return result;
}

// Links a detached node, together with any subtree it carries, into the sibling chain, then adds
// its totals to the new parent. Indexes are not renumbered here: ChildIndexesStale is set only
// when siblings follow the new node.
void TBaseLazyTree::ConnectNode(PLazyNode node, PLazyNode destination, TLTNodeAttachMode mode)
{
    if (destination == FImpl->FRoot) {
        if (mode == amInsertBefore)
            mode = amAddChildFirst;
        else if (mode == amInsertAfter)
            mode = amAddChildLast;
    }
    PLazyNode parent = nullptr;
    switch (mode) {
    case amInsertBefore:
        parent = destination->Parent;
        // Both nodes carry the same number for now: inserting before index 3 leaves two nodes
        // numbered 3 until the children are numbered again, hence the stale flag.
        node->Index = destination->Index.Stored();
        node->PrevSibling = destination->PrevSibling;
        node->NextSibling = destination;
        if (destination->PrevSibling)
            destination->PrevSibling->NextSibling = node;
        else
            parent->FirstChild = node;
        destination->PrevSibling = node;
        parent->ChildIndexesStale = true;
        break;
    case amInsertAfter:
        parent = destination->Parent;
        // Correct at once when the destination was the last child; otherwise the following
        // siblings are each one too low and the flag is set.
        node->Index = destination->Index.Stored() + 1;
        node->PrevSibling = destination;
        node->NextSibling = destination->NextSibling;
        if (destination->NextSibling) {
            destination->NextSibling->PrevSibling = node;
            parent->ChildIndexesStale = true;
        } else {
            parent->LastChild = node;
        }
        destination->NextSibling = node;
        break;
    case amAddChildFirst:
        parent = destination;
        node->Index = 0;
        node->PrevSibling = nullptr;
        node->NextSibling = parent->FirstChild;
        if (parent->FirstChild)
            parent->FirstChild->PrevSibling = node;
        else
            parent->LastChild = node;
        parent->FirstChild = node;
        if (node->NextSibling)
            parent->ChildIndexesStale = true;
        break;
    case amAddChildLast:
        parent = destination;
        node->Index = parent->LastChild ? parent->LastChild->Index.Stored() + 1 : 0;
        node->NextSibling = nullptr;
        node->PrevSibling = parent->LastChild;
        if (parent->LastChild)
            parent->LastChild->NextSibling = node;
        else
            parent->FirstChild = node;
        parent->LastChild = node;
        break;
    case amNoWhere:
        return;
    }
    node->Parent = parent;
    ++parent->ChildCount;
    parent->States += TLazyNodeStates(vsHasChildren);
    // TotalCount includes the node itself, so a node with four descendants adds 5. Height is added
    // only if the parent is expanded and the node effectively visible.
    AdjustTotalCount(parent, node->TotalCount, true);
    if (parent->States.Contains(vsExpanded) && IsEffectivelyVisible(node))
        AdjustTotalHeight(parent, node->TotalHeight, true);
    if (FImpl->InView(node))
        FImpl->FVisibleCount += 1 + CountVisibleChildren(node);
    // These states describe an operation at the node's former place and must not survive the move.
    node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsClearing};
    // One visible child is enough to clear the flag. A hidden child sets it only when it is the
    // sole child; beside others, the present value still holds.
    if (parent != FImpl->FRoot) {
        if (IsEffectivelyVisible(node))
            parent->States -= TLazyNodeStates(vsAllChildrenHidden);
        else if (parent->ChildCount == 1)
            parent->States += TLazyNodeStates(vsAllChildrenHidden);
    }
}

// Takes a node out of its parent's chain and totals without freeing it; node->Parent keeps its old
// value. Focus and range anchor are dropped first, so this also happens for nodes being cleared.
void TBaseLazyTree::DisconnectNode(PLazyNode node, bool keepFocus, bool reindex)
{
    PLazyNode parent = node->Parent;
    if (node == FImpl->FFocusedNode && !keepFocus) {
        FImpl->FFocusedNode = nullptr;
        DoFocusChanged(nullptr, FImpl->FFocusedColumn);
    }
    if (node == FImpl->FSelection.FRangeAnchor)
        ResetRangeAnchor();
    // DeleteChildren has already unlinked such a node and sets the parent's counts and totals
    // itself, so subtracting here would count it twice.
    if (node->States.Contains(vsDeleting))
        return;
    node->States -= TLazyNodeStates(vsChecking);
    // Visibility is judged while the node is still linked, and the subtractions mirror the
    // additions in ConnectNode.
    if (parent->States.Contains(vsExpanded) && IsEffectivelyVisible(node))
        AdjustTotalHeight(parent, -static_cast<long long>(node->TotalHeight), true);
    if (FImpl->InView(node))
        FImpl->FVisibleCount -= 1 + CountVisibleChildren(node);
    AdjustTotalCount(parent, -static_cast<long long>(node->TotalCount), true);
    --parent->ChildCount;
    if (node->PrevSibling)
        node->PrevSibling->NextSibling = node->NextSibling;
    else
        parent->FirstChild = node->NextSibling;
    if (node->NextSibling)
        node->NextSibling->PrevSibling = node->PrevSibling;
    else
        parent->LastChild = node->PrevSibling;
    // Only siblings after the node change their number, so removing the last child leaves the
    // indexes valid. A caller passing false must have the chain marked by a later removal.
    if (reindex && node->NextSibling)
        parent->ChildIndexesStale = true;
    node->PrevSibling = nullptr;
    node->NextSibling = nullptr;
    if (parent->ChildCount == 0) {
        if (parent != FImpl->FRoot)
            parent->States -= TLazyNodeStates{vsHasChildren, vsAllChildrenHidden, vsExpanded};
        else
            parent->States -= TLazyNodeStates(vsAllChildrenHidden);
    }
    // Inside an update bracket the flag is only noted as outdated, and EndUpdate brings all of
    // them up to date in one go.
    if (parent != FImpl->FRoot && !parent->States.Contains(vsClearing)) {
        if (FImpl->FUpdateCount > 0)
            DoStateChange({tsUpdateHiddenChildrenNeeded});
        else
            UpdateAllChildrenHiddenFlag(parent);
    }
}

// Deletes the subtree first, then unlinks and frees the node. When the parent is being cleared,
// notification, hidden flags and cache are left to the DeleteChildren call in progress, which
// handles them once for all children.
void TBaseLazyTree::DeleteNode(PLazyNode node, bool reindex)
{
    if (!node || node == FImpl->FRoot)
        return;
    // Kept because the node is freed before the parent is last used.
    PLazyNode parent = node->Parent;
    const bool parentClearing = parent->States.Contains(vsClearing);
    // Children of a node being cleared go with it; the clearing operation checked read-only.
    if (!parentClearing && TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    // An edit of this node or of a node below it ends before the node goes away.
    if (FImpl->FStates.Contains(tsEditing) && (FImpl->FFocusedNode == node || HasAsParent(FImpl->FFocusedNode, node)))
        CancelEditNode();
    InvalidateCache();
    if (!parentClearing)
        NotifyStructureChange(parent == FImpl->FRoot ? nullptr : parent, crChildDeleted);
    // Within a bracket the selection entry is only marked, and PackSelection removes the marked
    // entries when the bracket closes.
    if (node->States.Contains(vsSelected)) {
        if (FImpl->FUpdateCount > 0) {
            MarkRemovedFromSelection(node);
        } else {
            RemoveFromSelection(node);
            // A delayed report would come after the node is gone: deliver it now.
            if (FImpl->FStates.Contains(tsChangePending))
                DoChange(FImpl->FLastChangedNode);
        }
    } else {
        InvalidateToBottom(parent);
    }
    DoStateChange({}, {tsHint});
    // Runs before DisconnectNode, so that the node's totals have shrunk to itself alone when they
    // are taken from the parent.
    if (node->FirstChild)
        DeleteChildren(node, false);
    DisconnectNode(node, false, reindex);
    DoFreeNode(node);
    if (!parentClearing) {
        UpdateAllChildrenHiddenFlag(parent);
        InvalidateCache();
        if (FImpl->FUpdateCount == 0) {
            ValidateCache();
            UpdateScrollBars(true);
            Invalidate();
        }
    }
}

// Removes all children from last to first, keeping vsClearing set meanwhile so that DeleteNode
// skips its per-node work. Without children it returns before touching any flag, even when
// resetHasChildren is true. Read-only is ignored while the tree is being destroyed.
void TBaseLazyTree::DeleteChildren(PLazyNode node, bool resetHasChildren)
{
    if (!node)
        node = FImpl->FRoot;
    if (!node->FirstChild || (TreeOptions().MiscOptions().Contains(toReadOnly) && !FImpl->FDestroying))
        return;
    ++FImpl->FUpdateCount;
    {
        // Covers failure only; on success the flag and the count are put back further down, in
        // step with the final updates.
        auto restore = OnScopeFail([&] { node->States -= TLazyNodeStates(vsClearing); --FImpl->FUpdateCount; });
        InvalidateCache();
        node->States += TLazyNodeStates(vsClearing);
        // Children of a collapsed or out-of-view node were never part of FVisibleCount, so there
        // is nothing to subtract for them.
        const bool counted = node == FImpl->FRoot || (FImpl->InView(node) && node->States.Contains(vsExpanded));
        // The children to go next are fetched while this one is freed: after a sort, neighbours in the
        // chain lie anywhere in memory. A long chain is read from the node blocks first, so that the
        // fetching can run well ahead.
        TChildPrefetcher prefetcher(
            node->ChildIndexesStale || ChainFollowsBlocks(node->LastChild, FImpl->FNodePool.BlockSize(), false)
                ? TNodeOrder()
                : ChildrenByIndex(FImpl->FNodePool.Ranges(), node),
            FImpl->UserDataOffset(), static_cast<std::size_t>(std::max(0, FImpl->FNodeDataSize)));
        while (PLazyNode child = node->LastChild) {
            prefetcher.Step(child);
            child->States += TLazyNodeStates(vsDeleting);
            // The child is unlinked here because DisconnectNode returns early for nodes marked
            // vsDeleting. This also moves the loop on to the next child.
            node->LastChild = child->PrevSibling;
            if (node->LastChild)
                node->LastChild->NextSibling = nullptr;
            else
                node->FirstChild = nullptr;
            if (counted && IsEffectivelyVisible(child))
                FImpl->FVisibleCount -= 1 + CountVisibleChildren(child);
            // The child's own visible descendants were counted above; keep them from being counted twice.
            child->States -= TLazyNodeStates(vsExpanded);
            DeleteNode(child, true);
        }
    }
    node->States -= TLazyNodeStates(vsClearing);
    if (resetHasChildren)
        node->States -= TLazyNodeStates(vsHasChildren);
    if (node != FImpl->FRoot)
        node->States -= TLazyNodeStates(vsExpanded);
    // The loop does not lower ChildCount, so it is set outright, and the totals below are set to
    // the node alone instead of being reduced child by child.
    node->ChildCount = 0;
    node->FirstChild = nullptr;
    node->LastChild = nullptr;
    node->ChildIndexesStale = false;
    if (node == FImpl->FRoot) {
        FImpl->FRoot->TotalCount = 1;
        FImpl->FRoot->TotalHeight = FImpl->FRoot->NodeHeight;
    } else {
        AdjustTotalCount(node, 1, false);
        AdjustTotalHeight(node, node->NodeHeight, false);
    }
    --FImpl->FUpdateCount;
    InvalidateCache();
    if (FImpl->FUpdateCount == 0) {
        PackSelection();
        ValidateCache();
        UpdateScrollBars(true);
        Invalidate();
    }
    NotifyStructureChange(node, crChildDeleted);
}

void TBaseLazyTree::DeleteSelectedNodes()
{
    if (FImpl->FSelection.Count() == 0 || TreeOptions().MiscOptions().Contains(toReadOnly))
        return;
    FImpl->DeleteSortedNodes(GetSortedSelection(true));
}

// Nodes must be ordered so that descendants come after their ancestors. Working backwards then
// deletes a descendant before its ancestor; the other way round, the array would still hold nodes
// already freed with their parent.
void TBaseLazyTree::TImpl::DeleteSortedNodes(const TNodeArray& nodes)
{
    if (nodes.empty())
        return;
    FTree.BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { FTree.EndUpdate(); });
        // From the last, so that siblings are numbered again once per parent.
        for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
            // For two nodes under A followed by one under B, the flags from last to first are
            // true, false, true: each parent is marked at its last remaining deletion.
            const bool reindex = i == 0 || nodes[i]->Parent != nodes[i - 1]->Parent;
            FTree.DeleteNode(nodes[i], reindex);
        }
    }
    FTree.EndUpdate();
}

// Empties the tree inside one update bracket, which is closed on failure as well.
void TBaseLazyTree::Clear()
{
    if (TreeOptions().MiscOptions().Contains(toReadOnly) && !FImpl->FDestroying)
        return;
    BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Closing an update bracket", [&] { EndUpdate(); });
        InterruptValidation();
        CancelEditNode();
        if (FImpl->FStates.Intersects({tsCutPending, tsCopyPending}))
            CancelCutOrCopy();
        ClearSelection();
        // The stored node pointers are reset before the nodes are freed, so that none is left
        // pointing at a deleted node.
        FImpl->FFocusedNode = nullptr;
        FImpl->FNodeLinks.FLastSelected = nullptr;
        FImpl->FNodeLinks.FCurrentHotNode = nullptr;
        FImpl->FNodeLinks.FDropTargetNode = nullptr;
        FImpl->FLastChangedNode = nullptr;
        FImpl->FSelection.FRangeAnchor = nullptr;
        FImpl->FNodeLinks.FCheckNode = nullptr;
        FImpl->FNodeLinks.FLastDragTarget = nullptr;
        FImpl->FNodeLinks.FLastSearchNode = nullptr;
        FImpl->FNodeLinks.FHeightTrackNode = nullptr;
        DeleteChildren(FImpl->FRoot, true);
        FImpl->FScroller.ResetOffsets();
    }
    EndUpdate();
}

// Opens a bracket that may be nested. Only the outermost one reports usBegin and stops redrawing;
// each needs a matching EndUpdate.
void TBaseLazyTree::BeginUpdate()
{
    if (!FImpl->FDestroying) {
        if (FImpl->FUpdateCount == 0) {
            DoUpdating(usBegin);
            if (HasWindow() && isVisible())
                FImpl->FWindow->SetRedraw(false);
        } else {
            DoUpdating(usUpdate);
        }
    }
    ++FImpl->FUpdateCount;
    DoStateChange({tsUpdating});
}

// Closes one bracket. The outermost close carries out what was put off: hidden flags, selection
// packing, cache, pending notifications, automatic sort and redrawing, in that order.
void TBaseLazyTree::EndUpdate()
{
    if (FImpl->FUpdateCount > 0)
        --FImpl->FUpdateCount;
    if (FImpl->FDestroying)
        return;
    if (FImpl->FUpdateCount == 0 && FImpl->FStates.Contains(tsUpdating)) {
        if (FImpl->FStates.Contains(tsUpdateHiddenChildrenNeeded)) {
            UpdateAllChildrenHiddenFlags();
            DoStateChange({}, {tsUpdateHiddenChildrenNeeded});
        }
        DoStateChange({}, {tsUpdating});
        PackSelection();
        InvalidateCache();
        ValidateCache();
        if (HasWindow())
            UpdateScrollBars(false);
        // Kept apart so that it also runs when a notification below throws; otherwise the window
        // would stay with redrawing switched off.
        auto finish = [this] {
            if (TreeOptions().AutoOptions().Contains(toAutoSort) && Header() &&
                Header()->SortColumn() >= NoColumn)
                SortTree(Header()->SortColumn(), Header()->SortDirection(), true);
            if (HasWindow()) {
                FImpl->FWindow->SetRedraw(true);
                Invalidate();
            }
        };
        {
            auto undoOnFailure = UndoOnFailure("Finishing an update bracket", [&] { finish(); });
            if (FImpl->FStates.Contains(tsStructureChangePending))
                DoStructureChange(FImpl->FLastStructureChangeNode, FImpl->FLastStructureChangeReason);
            if (FImpl->FStates.Contains(tsChangePending))
                DoChange(FImpl->FLastChangedNode);
        }
        finish();
    }
    DoUpdating(FImpl->FUpdateCount == 0 ? usEnd : usUpdate);
}

// Enters a nestable mode. The outermost call first stops the timers, drops pending edit and scroll
// states and delivers outstanding notifications, so nothing delayed carries over into it.
void TBaseLazyTree::BeginSynch()
{
    if (FImpl->FDestroying)
        return;
    if (FImpl->FSynchUpdateCount == 0) {
        DoUpdating(usBeginSynch);
        // Relies on the timer identifiers from ExpandTimer to SearchTimer being consecutive.
        for (int id = ExpandTimer; id <= SearchTimer; ++id)
            StopTimer(id);
        FImpl->FInput.ResetSearch();
        DoStateChange({}, {tsEditPending, tsScrolling, tsScrollPending});
        if (FImpl->FStates.Contains(tsStructureChangePending))
            DoStructureChange(FImpl->FLastStructureChangeNode, FImpl->FLastStructureChangeReason);
        if (FImpl->FStates.Contains(tsChangePending))
            DoChange(FImpl->FLastChangedNode);
    } else {
        DoUpdating(usSynch);
    }
    ++FImpl->FSynchUpdateCount;
    DoStateChange({tsSynchMode});
}

// Leaves one level; the state is cleared before usEndSynch is reported, so code reached from that
// report already sees the mode as ended.
void TBaseLazyTree::EndSynch()
{
    if (FImpl->FSynchUpdateCount > 0)
        --FImpl->FSynchUpdateCount;
    if (FImpl->FDestroying)
        return;
    if (FImpl->FSynchUpdateCount == 0) {
        DoStateChange({}, {tsSynchMode});
        DoUpdating(usEndSynch);
    } else {
        DoUpdating(usSynch);
    }
}

void TBaseLazyTree::MeasureItemHeight(QPainter* canvas, PLazyNode node)
{
    if (!node || node == FImpl->FRoot || node->States.Contains(vsHeightMeasured))
        return;
    // Set before the call, so that a request arriving during measuring returns at once.
    // CreateChildren clears the flag to have the node measured again.
    node->States += TLazyNodeStates(vsHeightMeasured);
    int height = node->NodeHeight;
    DoMeasureItem(canvas, node, height);
    if (height != node->NodeHeight)
        SetNodeHeight(node, height);
}

// Position of the node in a top-down walk of the whole tree, whether or not nodes are expanded.
// Null and the root give 0, the same as the first node.
std::uint32_t TBaseLazyTree::AbsoluteIndex(PLazyNode node)
{
    std::uint32_t result = 0;
    if (!node || node == FImpl->FRoot)
        return 0;
    while (node && node != FImpl->FRoot) {
        if (!node->States.Contains(vsInitialized))
            InitNode(node);
        // Each earlier sibling adds its whole subtree, and each step up to a real parent adds one
        // for that parent. If A has two children and B follows with two, the second child of B
        // gets 1 for its sibling, 1 for B and 3 for A, giving 5.
        for (PLazyNode sibling = node->PrevSibling; sibling; sibling = sibling->PrevSibling)
            result += sibling->TotalCount;
        node = node->Parent;
        if (node != FImpl->FRoot)
            ++result;
    }
    return result;
}
