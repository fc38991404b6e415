// Selection array, range selection, focus and the cut/copy set of a tree.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include <QRect>

#include <algorithm>
#include <vector>


bool TBaseLazyTree::FindNodeInSelection(PLazyNode node, int& index, int low, int high) const
{
    return FImpl->FSelection.Find(node, index, low, high);
}

// MarkRemovedFromSelection leaves its entries in place, so each loop that uses it calls this once
// at the end.
void TBaseLazyTree::PackSelection()
{
    FImpl->FSelection.Pack();
}

// The nodes come in order of their addresses, which says nothing about their order in the tree.
TNodeArray TBaseLazyTree::SelectionArray() const
{
    return FImpl->FSelection.Nodes();
}

// Filters the nodes, sets their vsSelected flag and hands the accepted ones to the selection array
// in one batch. It neither tests FLocked nor repaints nor notifies, so its callers do what they
// need of that themselves. False means that no node was accepted.
bool TBaseLazyTree::TImpl::AddArrayInternal(TNodeArray nodes, bool force)
{
    if (nodes.empty())
        return false;
    const TLTSelectionOptions options = FTree.TreeOptions().SelectionOptions();
    if (!force) {
        // Under the level constraint the first node given while no level is remembered (-1) fixes
        // the level for this batch and later ones, until ResetRangeAnchor sets it back to -1.
        if (options.Contains(toLevelSelectConstraint) && FSelection.FLastSelectionLevel < 0)
            FSelection.FLastSelectionLevel = static_cast<int>(FTree.GetNodeLevel(nodes.front()));
        // The sibling constraint compares parents with the range anchor, so without an anchor the
        // first node takes that part.
        if (options.Contains(toSiblingSelectConstraint) && !FSelection.FRangeAnchor)
            FSelection.FRangeAnchor = nodes.front();
    }
    TNodeArray accepted;
    accepted.reserve(nodes.size());
    for (PLazyNode node : nodes) {
        // Already selected nodes are skipped even when forced, so the array never holds a node twice.
        if (!node || node == FRoot || node->States.Contains(vsSelected))
            continue;
        if (!force) {
            if (node->States.Contains(vsDisabled))
                continue;
            if (options.Contains(toLevelSelectConstraint) &&
                static_cast<int>(FTree.GetNodeLevel(node)) != FSelection.FLastSelectionLevel)
                continue;
            if (options.Contains(toSiblingSelectConstraint) && FSelection.FRangeAnchor &&
                node->Parent != FSelection.FRangeAnchor->Parent)
                continue;
        }
        // The flag is set inside the loop, so a node given twice is skipped the second time: {A,
        // A} leaves one A in accepted. Insert depends on this, because it adds the size of the
        // array to its count.
        node->States += TLazyNodeStates(vsSelected);
        accepted.push_back(node);
    }
    if (accepted.empty())
        return false;
    FSelection.Insert(accepted);
    return true;
}

bool TBaseLazyTree::AddToSelection(PLazyNode node)
{
    if (FImpl->FSelection.FLocked || !FImpl->AddArrayInternal({node}, false))
        return false;
    InvalidateNode(node);
    NotifyChange(node);
    return true;
}

// The notification names the node when exactly one was passed in, and is null for a larger array,
// even if the filter accepted only one of its nodes.
bool TBaseLazyTree::AddArrayToSelection(const TNodeArray& nodes, bool force)
{
    if (FImpl->FSelection.FLocked || !FImpl->AddArrayInternal(nodes, force))
        return false;
    if (nodes.size() == 1) {
        InvalidateNode(nodes.front());
        NotifyChange(nodes.front());
    } else {
        Invalidate();
        NotifyChange(nullptr);
    }
    return true;
}

// Clears the flag and the array entry together, since the two must agree. The node is not
// repainted here; SetSelected and HandleClickSelection invalidate it themselves.
void TBaseLazyTree::RemoveFromSelection(PLazyNode node)
{
    if (FImpl->FSelection.FLocked || !node || !node->States.Contains(vsSelected))
        return;
    node->States -= TLazyNodeStates(vsSelected);
    FImpl->FSelection.Remove(node);
    if (FImpl->FSelection.Count() == 0)
        ResetRangeAnchor();
    NotifyChange(node);
}

// Meant for loops over many nodes: the count drops at once, but the entry stays until
// PackSelection, so the array is not shifted for each node. Nothing is notified or repainted here.
int TBaseLazyTree::MarkRemovedFromSelection(PLazyNode node)
{
    const int index = FImpl->FSelection.MarkRemoved(node);
    if (index >= 0)
        node->States -= TLazyNodeStates(vsSelected);
    return index;
}

// Clear takes vsSelected off the nodes as well as emptying the array. This does not test the lock
// or notify, which lets SelectNodes clear and refill with a single notification.
void TBaseLazyTree::ClearSelectionInternal()
{
    FImpl->FSelection.Clear();
    ResetRangeAnchor();
    DoStateChange({}, {tsClearPending});
}

void TBaseLazyTree::ClearSelection()
{
    if (FImpl->FSelection.FLocked || FImpl->FDestroying)
        return;
    // A count of zero does not mean an empty array: two entries that are both marked removed give
    // count 0 and size 2. Packing drops them, and no change is reported because no node was
    // selected.
    if (FImpl->FSelection.Count() == 0) {
        PackSelection();
        return;
    }
    if (FImpl->FUpdateCount == 0 && HasWindow())
        Invalidate();
    ClearSelectionInternal();
    NotifyChange(nullptr);
}

// The anchor falls back to the focused node, which may be null, and the level -1 lets the next
// batch choose a new one.
void TBaseLazyTree::ResetRangeAnchor()
{
    FImpl->FSelection.FRangeAnchor = FImpl->FFocusedNode;
    FImpl->FSelection.FLastSelectionLevel = -1;
}

void TBaseLazyTree::SetSelected(PLazyNode node, bool value)
{
    if (FImpl->FSelection.FLocked || !node || node == FImpl->FRoot || value == node->States.Contains(vsSelected))
        return;
    if (value) {
        // The first node selected starts a new range. Without toMultiSelect the earlier selection
        // goes first, so replacing a node notifies twice: null from ClearSelection, then the node
        // from AddToSelection.
        if (FImpl->FSelection.Count() == 0)
            FImpl->FSelection.FRangeAnchor = node;
        else if (!TreeOptions().SelectionOptions().Contains(toMultiSelect))
            ClearSelection();
        AddToSelection(node);
        TLTHeader* header = Header();
        // Selecting a node also repairs a focused column that is unset or hidden: the main column
        // is taken if it is visible and may have the focus, else the first visible column that
        // may.
        if (header && header->ColumnCount() > 0 &&
            (FImpl->FFocusedColumn < 0 || !header->IsColumnVisible(FImpl->FFocusedColumn))) {
            const TColumnIndex main = header->MainColumn();
            if (header->IsColumnVisible(main) && header->AllowFocus(main))
                FImpl->FFocusedColumn = main;
            else
                FImpl->FFocusedColumn = header->FirstVisibleFocusableColumn();
        }
        // ClearSelection above moves the anchor to the focused node, so with no focus it can be
        // null here.
        if (!FImpl->FSelection.FRangeAnchor)
            FImpl->FSelection.FRangeAnchor = node;
    } else {
        RemoveFromSelection(node);
        if (FImpl->FSelection.Count() == 0)
            ResetRangeAnchor();
    }
    if (FImpl->InView(node))
        InvalidateNode(node);
}

// Negative when node1 comes before node2, positive when after, 0 when they are the same. Only the
// sign has a meaning, as siblings with Index 5 and 2 give 3. Two different nodes must both belong
// to the tree, because their parent chains are followed.
int TBaseLazyTree::CompareNodePositions(PLazyNode node1, PLazyNode node2, bool considerChildrenAbove) const
{
    if (node1 == node2)
        return 0;
    const bool above = considerChildrenAbove && TreeOptions().PaintOptions().Contains(toChildrenAbove);
    // An ancestor comes before its descendants unless children are drawn above their parent and
    // the caller wants that considered. Settling this case first ensures that the climb below ends
    // at two different siblings.
    if (HasAsParent(node1, node2))
        return above ? -1 : 1;
    if (HasAsParent(node2, node1))
        return above ? 1 : -1;
    unsigned level1 = GetNodeLevel(node1);
    unsigned level2 = GetNodeLevel(node2);
    // The deeper node climbs to the level of the other: with levels 3 and 1, node1 is replaced by
    // its parent twice. Both then climb together until they share a parent, where Index decides.
    while (level1 > level2) {
        node1 = node1->Parent;
        --level1;
    }
    while (level2 > level1) {
        node2 = node2->Parent;
        --level2;
    }
    while (node1->Parent != node2->Parent) {
        node1 = node1->Parent;
        node2 = node2->Parent;
    }
    return static_cast<int>(node1->Index) - static_cast<int>(node2->Index);
}

// Selects the visible nodes from one end of the range to the other. With visible siblings A to E
// and anchor C, a range to E selects C, D, E; a later one to A, without addOnly, clears these and
// selects A, B, C. C stays the anchor throughout.
void TBaseLazyTree::SelectNodes(PLazyNode startNode, PLazyNode endNode, bool addOnly)
{
    if (FImpl->FSelection.FLocked)
        return;
    FImpl->FSelection.FTempNodeCache.clear();
    // A start that is missing or not fully visible is replaced by the visible node before it, or
    // by the first visible node if there is none.
    if (!startNode || !FullyVisible(startNode)) {
        PLazyNode replacement = startNode ? GetPreviousVisible(startNode) : nullptr;
        startNode = replacement ? replacement : GetFirstVisible();
    }
    if (!startNode || !endNode)
        return;
    // The walk below only goes forward, so the ends are put in display order first, with children
    // above their parent where the tree paints them so.
    if (CompareNodePositions(startNode, endNode, true) > 0)
        std::swap(startNode, endNode);
    // ClearSelectionInternal moves the anchor to the focused node, so the anchor is saved before
    // it runs. Whether anything was selected must also be noted beforehand.
    PLazyNode anchor = FImpl->FSelection.FRangeAnchor;
    const bool cleared = !addOnly && FImpl->FSelection.Count() > 0;
    if (!addOnly)
        ClearSelectionInternal();
    for (PLazyNode run = startNode; run; run = GetNextVisible(run)) {
        FImpl->FSelection.FTempNodeCache.push_back(run);
        if (run == endNode)
            break;
    }
    // The anchor has to be back before the nodes are added, because the sibling constraint tests
    // each node against the anchor's parent.
    FImpl->FSelection.FRangeAnchor = anchor;
    // A cleared selection is reported also when the range adds nothing.
    if (!AddArrayToSelection(FImpl->FSelection.FTempNodeCache, false) && cleared)
        NotifyChange(nullptr);
    FImpl->FSelection.FTempNodeCache.clear();
    if (anchor && anchor->States.Contains(vsSelected))
        FImpl->FSelection.FRangeAnchor = anchor;
}

// Only unselected nodes are collected, so a tree that is already fully selected yields an empty
// batch and no notification.
void TBaseLazyTree::SelectAll(bool visibleOnly)
{
    if (FImpl->FSelection.FLocked || !TreeOptions().SelectionOptions().Contains(toMultiSelect))
        return;
    FImpl->FSelection.FTempNodeCache.clear();
    if (visibleOnly) {
        for (PLazyNode run = GetFirstVisible(); run; run = GetNextVisible(run))
            if (!run->States.Contains(vsSelected))
                FImpl->FSelection.FTempNodeCache.push_back(run);
    } else {
        for (PLazyNode run = GetFirst(); run; run = GetNext(run))
            if (!run->States.Contains(vsSelected))
                FImpl->FSelection.FTempNodeCache.push_back(run);
    }
    AddArrayToSelection(FImpl->FSelection.FTempNodeCache, false);
    FImpl->FSelection.FTempNodeCache.clear();
    Invalidate();
}

// One pass marks the selected nodes removed and collects the others, which are added together
// afterwards. With A and C selected among A, B, C, D, the entries of A and C are packed away and B
// and D are merged in. Constraints and disabled nodes can still keep a collected node out.
void TBaseLazyTree::InvertSelection(bool visibleOnly)
{
    if (FImpl->FSelection.FLocked || !TreeOptions().SelectionOptions().Contains(toMultiSelect))
        return;
    FImpl->FSelection.FTempNodeCache.clear();
    bool removed = false;
    PLazyNode run = visibleOnly ? GetFirstVisibleNoInit() : GetFirstNoInit();
    while (run) {
        if (run->States.Contains(vsSelected)) {
            MarkRemovedFromSelection(run);
            removed = true;
        } else {
            FImpl->FSelection.FTempNodeCache.push_back(run);
        }
        run = visibleOnly ? GetNextVisibleNoInit(run) : GetNextNoInit(run);
    }
    PackSelection();
    // Removals are reported also when none of the collected nodes could be selected.
    const bool added = !FImpl->FSelection.FTempNodeCache.empty() && AddArrayToSelection(FImpl->FSelection.FTempNodeCache, false);
    if (!added && removed)
        NotifyChange(nullptr);
    FImpl->FSelection.FTempNodeCache.clear();
    Invalidate();
}

TNodeArray TBaseLazyTree::GetSortedSelection(bool resolve)
{
    if (FImpl->FSelection.Count() <= 0)
        return {};
    return FImpl->CollectSortedByState(vsSelected, resolve);
}

// No count is kept for this set, so unlike GetSortedSelection it cannot return early when the set
// is empty.
TNodeArray TBaseLazyTree::GetSortedCutCopySet(bool resolve)
{
    return FImpl->CollectSortedByState(vsCutOrCopy, resolve);
}

void TBaseLazyTree::CancelCutOrCopy()
{
    // The flags are cleared node by node, so the whole tree is walked, but only while a cut or
    // copy is pending. The test must come before these states are dropped below.
    if (FImpl->FStates.Intersects({tsCutPending, tsCopyPending}))
        for (PLazyNode run = GetFirstNoInit(); run; run = GetNextNoInit(run))
            run->States -= TLazyNodeStates(vsCutOrCopy);
    DoStateChange({}, {tsCutPending, tsCopyPending});
}

// ---------------------------------------------------------------- focus

void TBaseLazyTree::ChangeFocusedNode(PLazyNode node, bool ask)
{
    // If the edit does not end, the focus stays as it was. This method returns nothing, so its
    // callers compare FFocusedNode afterwards to learn whether the change took place.
    if (!EndEditNode())
        return;
    // Focusing the root means having no focused node.
    if (node == FImpl->FRoot)
        node = nullptr;
    // With ask false, DoFocusChanging is not consulted. A refusal skips only this block: the steps
    // below still run for the node that keeps the focus.
    if (node != FImpl->FFocusedNode && (!ask || DoFocusChanging(FImpl->FFocusedNode, node, FImpl->FFocusedColumn, FImpl->FFocusedColumn))) {
        PLazyNode old = FImpl->FFocusedNode;
        // With toAutoExpand, moving to a sibling toggles the expanded node that loses the focus.
        // In other cases it only needs repainting.
        if (old && TreeOptions().AutoOptions().Contains(toAutoExpand) && node && node->Parent == old->Parent &&
            old->States.Contains(vsExpanded))
            ToggleNode(old);
        else if (old)
            InvalidateNode(old);
        FImpl->FFocusedNode = node;
    }
    // This also runs when the node already had the focus, so focusing it again scrolls it back
    // into view.
    if (FImpl->FFocusedNode) {
        TLTHeader* header = Header();
        if (header && header->ColumnCount() > 0 && !header->IsValidColumn(FImpl->FFocusedColumn))
            FImpl->FFocusedColumn = header->MainColumn();
        if (TreeOptions().AutoOptions().Contains(toAutoExpand) && !FImpl->FFocusedNode->States.Contains(vsExpanded))
            ToggleNode(FImpl->FFocusedNode);
        InvalidateNode(FImpl->FFocusedNode);
        // Scrolling is left out while an update is open. The row is not centred while a mouse
        // button is down, so a click does not carry it away from the pointer.
        if (FImpl->FUpdateCount == 0 && !TreeOptions().AutoOptions().Contains(toDisableAutoscrollOnFocus))
            ScrollIntoView(FImpl->FFocusedNode,
                           TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView) &&
                               !FImpl->FStates.Intersects({tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown}));
    }
    // With nothing selected the anchor follows the focus, so a range selected next starts at the
    // focused node.
    if (FImpl->FSelection.Count() == 0)
        ResetRangeAnchor();
}

// Moves the focus up to the given node when it lies somewhere below it; a focus elsewhere is left
// alone.
void TBaseLazyTree::TImpl::FocusClosedNode(PLazyNode node)
{
    PLazyNode focused = FFocusedNode;
    if (!focused || !FTree.HasAsParent(focused, node))
        return;
    // Otherwise the space bar would check a box nobody sees and the keys would move from an invisible row.
    const bool carrySelection = focused->States.Contains(vsSelected)
                                && !FTree.TreeOptions().SelectionOptions().Contains(toMultiSelect);
    // The focus change can be refused, so the selection moves only if the node really got the
    // focus. With toMultiSelect the selection is left as it is.
    FTree.SetFocusedNode(node);
    if (carrySelection && FFocusedNode == node) {
        FTree.ClearSelection();
        FTree.AddToSelection(node);
    }
}

void TBaseLazyTree::SetFocusedNode(PLazyNode node)
{
    PLazyNode old = FImpl->FFocusedNode;
    ChangeFocusedNode(node, true);
    if (FImpl->FFocusedNode == node && old != node)
        DoFocusChanged(FImpl->FFocusedNode, FImpl->FFocusedColumn);
}

void TBaseLazyTree::SetFocusedColumn(TColumnIndex column)
{
    if (column == FImpl->FFocusedColumn)
        return;
    if (!DoFocusChanging(FImpl->FFocusedNode, FImpl->FFocusedNode, FImpl->FFocusedColumn, column))
        return;
    // The edit is cancelled only after the change was accepted, so a refusal leaves it running.
    CancelEditNode();
    FImpl->FFocusedColumn = column;
    if (FImpl->FFocusedNode && !TreeOptions().AutoOptions().Contains(toDisableAutoscrollOnFocus) &&
        ScrollIntoView(FImpl->FFocusedNode, TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView), true))
        InvalidateNode(FImpl->FFocusedNode);
    Invalidate();
    DoFocusChanged(FImpl->FFocusedNode, FImpl->FFocusedColumn);
}

void TBaseLazyTree::SetFocusedNodeAndColumn(PLazyNode node, TColumnIndex column)
{
    TLTHeader* header = Header();
    // A column that may not have the focus does not stop the node change; the current column is
    // kept instead.
    if (header && header->ColumnCount() > 0 && !header->AllowFocus(column))
        column = FImpl->FFocusedColumn;
    const TColumnIndex oldColumn = FImpl->FFocusedColumn;
    PLazyNode oldNode = FImpl->FFocusedNode;
    // The column is set first because ChangeFocusedNode passes FFocusedColumn to DoFocusChanging.
    // If the node is then refused, the old column is put back below.
    FImpl->FFocusedColumn = column;
    ChangeFocusedNode(node, true);
    // ChangeFocusedNode turns the root into null, so the comparison must do the same to recognise
    // success.
    if (FImpl->FFocusedNode == (node == FImpl->FRoot ? nullptr : node)) {
        CancelEditNode();
        if (oldNode != FImpl->FFocusedNode || oldColumn != column)
            DoFocusChanged(FImpl->FFocusedNode, FImpl->FFocusedColumn);
    } else {
        FImpl->FFocusedColumn = oldColumn;
    }
}

// ---------------------------------------------------------------- mouse-driven selection

void TBaseLazyTree::HandleClickSelection(PLazyNode, PLazyNode newNode, Qt::KeyboardModifiers shift,
                                         bool dragPending)
{
    if (!newNode || newNode == FImpl->FRoot)
        return;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool extend = shift.testFlag(Qt::ShiftModifier);
    // Ctrl with Shift adds the range to what is selected. A null anchor is allowed here, since
    // SelectNodes then starts at the first visible node.
    if (ctrl && extend) {
        SelectNodes(FImpl->FSelection.FRangeAnchor, newNode, true);
        Invalidate();
    } else if (ctrl) {
        // Under the sibling constraint the anchor decides whose children may be selected, so a
        // Ctrl click must not move it.
        if (!TreeOptions().SelectionOptions().Contains(toSiblingSelectConstraint))
            FImpl->FSelection.FRangeAnchor = newNode;
        // While a drag may still begin, only a state is recorded and the selection stays whole.
        // Toggling at once could unselect the very node about to be dragged.
        if (dragPending) {
            DoStateChange({tsToggleFocusedSelection});
        } else if (newNode->States.Contains(vsSelected)) {
            RemoveFromSelection(newNode);
            InvalidateNode(newNode);
        } else {
            AddToSelection(newNode);
        }
    } else if (extend) {
        SelectNodes(FImpl->FSelection.FRangeAnchor ? FImpl->FSelection.FRangeAnchor : GetFirst(), newNode, false);
        Invalidate();
    } else {
        // This branch only adds the node; other selected nodes are not unselected here.
        if (!newNode->States.Contains(vsSelected)) {
            AddToSelection(newNode);
            InvalidateNode(newNode);
        }
        FImpl->FSelection.FRangeAnchor = newNode;
    }
}

// Updates the selection as the drag rectangle goes from oldRect to newRect. Only nodes that enter
// or leave the rectangle are touched. Nothing is invalidated here; the result tells whether
// anything changed.
bool TBaseLazyTree::CollectSelectedNodes(const QRect& oldRect, const QRect& newRect, bool ctrl)
{
    if (!FImpl->FStates.Contains(tsDrawSelecting) || !FImpl->FRoot->FirstChild || FImpl->FSelection.FLocked)
        return false;
    // Dragging up or to the left gives negative sizes, which normalizing turns round before the
    // edges are compared.
    const QRect oldBand = oldRect.normalized();
    const QRect newBand = newRect.normalized();
    const bool simple = TreeOptions().SelectionOptions().Contains(toSimpleDrawSelection);
    TLTHeader* header = Header();
    const bool hasColumns = header && header->ColumnCount() > 0;
    const TColumnIndex mainColumn = hasColumns ? header->MainColumn() : NoColumn;
    int columnLeft = 0;
    int columnRight = std::max(ClientWidth(), FImpl->FScroller.RangeX());
    if (hasColumns)
        header->ColumnBounds(mainColumn, columnLeft, columnRight);
    // Empty cells right of a main column read left to right take its content span with them.
    const bool span = TreeOptions().AutoOptions().Contains(toAutoSpanColumns) && !FImpl->ReadsRightToLeft(mainColumn);

    auto inside = [&](PLazyNode node, int top, int height, const QRect& band) {
        // The bottom of a QRect is inclusive. A row at top 40 with height 20 covers 40 to 59, so a
        // band starting at 60 or ending at 39 misses it, while one ending at 40 touches it.
        if (band.isEmpty() || band.top() >= top + height || band.bottom() < top)
            return false;
        // In simple mode the vertical overlap is enough, wherever the content lies in the row.
        if (simple)
            return true;
        // The node's content where the main column shows it (mirrored right to left).
        QRect content(QPoint(columnLeft, top), QPoint(columnRight - 1, top + height - 1));
        FImpl->SkipContentOffset(content, node, mainColumn);
        FImpl->PlaceText(content, node, mainColumn, false);
        const int left = content.left();
        int right = RectRight(content);
        // If the main column ends at 100, the next one is empty up to 180 and the one after holds
        // text, right becomes 180 and the loop stops there.
        if (span && hasColumns) {
            int l = 0, r = 0;
            for (TColumnIndex next = header->ColumnFromPosition(columnRight, l, r);
                 next >= 0 && r > columnRight && DoGetCellIsEmpty(node, next);
                 next = header->ColumnFromPosition(r, l, r))
                right = r;
        }
        return band.left() < right && band.right() >= left;
    };

    FImpl->FSelection.FTempNodeCache.clear();
    bool changed = false;
    // Rows outside both bands cannot have changed, so the walk covers only the span from the upper
    // top to the lower bottom.
    const int first = std::min(oldBand.top(), newBand.top());
    const int last = std::max(oldBand.bottom(), newBand.bottom());
    int top = 0;
    PLazyNode node = GetNodeAt(0, std::max(0, first), false, top);
    while (node && top <= last) {
        const int height = FImpl->RowHeight(node);
        const bool wasInside = inside(node, top, height, oldBand);
        const bool isInside = inside(node, top, height, newBand);
        if (wasInside != isInside) {
            const bool selected = node->States.Contains(vsSelected);
            // With Ctrl each crossing toggles: a node selected before the drag is unselected when
            // the band reaches it and selected again when the band leaves. Without Ctrl, entering
            // selects and leaving unselects.
            if (ctrl ? selected : !isInside) {
                if (selected) {
                    MarkRemovedFromSelection(node);
                    changed = true;
                }
            } else if (!selected) {
                FImpl->FSelection.FTempNodeCache.push_back(node);
                changed = true;
            }
        }
        top += height;
        node = GetNextVisibleNoInit(node);
    }
    if (changed) {
        // Marked entries are dropped first, then the collected nodes go in as one batch.
        // AddArrayInternal is called directly so that removals and additions share the single
        // notification below.
        PackSelection();
        FImpl->AddArrayInternal(FImpl->FSelection.FTempNodeCache, false);
        FImpl->FSelection.FTempNodeCache.clear();
        NotifyChange(nullptr);
    }
    return changed;
}

// ---------------------------------------------------------------- cut/copy set

void TBaseLazyTree::MarkCutCopyNodes()
{
    if (FImpl->FSelection.Count() <= 0)
        return;
    // A disabled node gets no mark of its own, even when it is selected.
    for (PLazyNode node : GetSortedSelection(true))
        if (!node->States.Contains(vsDisabled))
            node->States += TLazyNodeStates(vsCutOrCopy);
}

void TBaseLazyTree::FinishCutOrCopy()
{
    // Only a cut removes nodes; after a copy this does nothing.
    if (!FImpl->FStates.Contains(tsCutPending))
        return;
    PLazyNode node = GetFirstNoInit();
    while (node) {
        if (node->States.Contains(vsCutOrCopy)) {
            // The successor is taken before the deletion and from beyond the subtree, because the
            // children go with the node. If A with children A1 and A2 is marked and B follows, the
            // walk continues at B.
            PLazyNode next = FImpl->AfterSubtree(node);
            DeleteNode(node);
            node = next;
        } else {
            node = GetNextNoInit(node);
        }
    }
    DoStateChange({}, {tsCutPending});
}
