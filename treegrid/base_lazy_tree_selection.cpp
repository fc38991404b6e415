// Selection array, range selection, focus and the cut/copy set of a tree.
#include "treegrid/base_lazy_tree.h"

#include <QRect>

#include <algorithm>
#include <vector>

namespace {
// An entry of FSelection is a node's address, and its lowest bit serves as a removed mark. This
// relies on nodes lying at even addresses. The entry 0x1001, for instance, is the node at 0x1000
// marked as removed. Such an entry must go through address() before it is compared.
constexpr std::uintptr_t kRemovedMark = 1;
std::uintptr_t key(PLazyNode node) { return reinterpret_cast<std::uintptr_t>(node); }
std::uintptr_t address(std::uintptr_t entry) { return entry & ~kRemovedMark; }
} // namespace

// Binary search over FSelection, which is ordered by node address and not by position in the tree.
// A negative low or high stands for that end of the array. With 0x10, 0x20, 0x30 and a search for
// 0x28, low moves to 2, high drops to 1, and index becomes 2, the place where the node would be
// inserted. An empty array gives index 0.
bool TBaseLazyTree::FindNodeInSelection(PLazyNode node, int& index, int low, int high) const
{
    if (low < 0)
        low = 0;
    if (high < 0)
        high = static_cast<int>(FSelection.size()) - 1;
    const std::uintptr_t wanted = key(node);
    while (low <= high) {
        const int middle = (low + high) / 2;
        const std::uintptr_t entry = address(FSelection[middle]);
        if (entry < wanted)
            low = middle + 1;
        else if (entry > wanted)
            high = middle - 1;
        else {
            // A marked entry sets index too but gives false, so the result alone does not tell a
            // marked node from an absent one.
            index = middle;
            return (FSelection[middle] & kRemovedMark) == 0;
        }
    }
    index = low;
    return false;
}

// Must follow a series of MarkRemovedFromSelection calls. The remaining entries keep their
// relative order, so the array stays sorted for the binary search.
void TBaseLazyTree::PackSelection()
{
    FSelection.erase(std::remove_if(FSelection.begin(), FSelection.end(),
                                    [](std::uintptr_t e) { return (e & kRemovedMark) != 0; }),
                     FSelection.end());
    FSelectionCount = static_cast<int>(FSelection.size());
}

// The result is in address order. GetSortedSelection gives tree order at the cost of walking the
// tree.
TNodeArray TBaseLazyTree::SelectionArray() const
{
    TNodeArray result;
    for (std::uintptr_t entry : FSelection)
        if (!(entry & kRemovedMark))
            result.push_back(reinterpret_cast<PLazyNode>(entry));
    return result;
}

// Shared core of the adding methods. It neither checks FSelectionLocked nor repaints nor notifies,
// so callers do that, and it returns true when at least one node was accepted. With force,
// disabled nodes and the level and sibling constraints are ignored.
bool TBaseLazyTree::AddArrayInternal(TNodeArray nodes, bool force)
{
    if (nodes.empty())
        return false;
    const TLTSelectionOptions options = TreeOptions().SelectionOptions();
    if (!force) {
        // The first node offered sets the level for the whole selection, and -1 means that no
        // level is set yet. ResetRangeAnchor releases it again.
        if (options.Contains(toLevelSelectConstraint) && FLastSelectionLevel < 0)
            FLastSelectionLevel = static_cast<int>(GetNodeLevel(nodes.front()));
        if (options.Contains(toSiblingSelectConstraint) && !FRangeAnchor)
            FRangeAnchor = nodes.front();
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
                static_cast<int>(GetNodeLevel(node)) != FLastSelectionLevel)
                continue;
            if (options.Contains(toSiblingSelectConstraint) && FRangeAnchor &&
                node->Parent != FRangeAnchor->Parent)
                continue;
        }
        // Setting the state at once also makes a second occurrence of the node in the same input
        // fail the vsSelected test above.
        node->States += TLazyNodeStates(vsSelected);
        accepted.push_back(node);
    }
    if (accepted.empty())
        return false;
    // Each address appears once in the array: an entry marked removed whose node was freed inside the
    // update bracket gives its place to a new node that took over the address.
    const auto before = [](std::uintptr_t entry, std::uintptr_t wanted) { return address(entry) < wanted; };
    if (accepted.size() == 1) {
        const std::uintptr_t wanted = key(accepted.front());
        const auto it = std::lower_bound(FSelection.begin(), FSelection.end(), wanted, before);
        // Only a marked entry can match here, because selected nodes were skipped above. Writing
        // the plain address takes the mark away.
        if (it != FSelection.end() && address(*it) == wanted)
            *it = wanted;
        else
            FSelection.insert(it, wanted);
    } else {
        // Many nodes are merged in one pass instead of shifting the array for each. With 0x10,
        // 0x21, 0x30 in the array and 0x20, 0x40 to add, 0x21 is the marked form of 0x20 and is
        // dropped, which gives 0x10, 0x20, 0x30, 0x40.
        std::vector<std::uintptr_t> added;
        added.reserve(accepted.size());
        for (PLazyNode node : accepted)
            added.push_back(key(node));
        std::sort(added.begin(), added.end());
        std::vector<std::uintptr_t> merged;
        merged.reserve(FSelection.size() + added.size());
        auto old = FSelection.cbegin();
        for (std::uintptr_t wanted : added) {
            while (old != FSelection.cend() && before(*old, wanted))
                merged.push_back(*old++);
            if (old != FSelection.cend() && address(*old) == wanted)
                ++old;
            merged.push_back(wanted);
        }
        merged.insert(merged.end(), old, FSelection.cend());
        FSelection.swap(merged);
    }
    // Nodes that replaced a marked entry count as well, since marking had already lowered the
    // count.
    FSelectionCount += static_cast<int>(accepted.size());
    return true;
}

bool TBaseLazyTree::AddToSelection(PLazyNode node)
{
    if (FSelectionLocked || !AddArrayInternal({node}, false))
        return false;
    InvalidateNode(node);
    NotifyChange(node);
    return true;
}

// The size of the input, not the number of accepted nodes, decides between a single-node update
// and a full repaint with a null node in the notification.
bool TBaseLazyTree::AddArrayToSelection(const TNodeArray& nodes, bool force)
{
    if (FSelectionLocked || !AddArrayInternal(nodes, force))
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

// Does not repaint the row; SetSelected and HandleClickSelection do so after the call.
void TBaseLazyTree::RemoveFromSelection(PLazyNode node)
{
    if (FSelectionLocked || !node || !node->States.Contains(vsSelected))
        return;
    node->States -= TLazyNodeStates(vsSelected);
    int index = 0;
    if (FindNodeInSelection(node, index)) {
        FSelection.erase(FSelection.begin() + index);
        --FSelectionCount;
    }
    // Once nothing is selected, the old anchor and level must not restrict what is selected next.
    if (FSelectionCount == 0)
        ResetRangeAnchor();
    NotifyChange(node);
}

// Leaves the entry in its place, so the indexes of other entries stay valid and nothing is shifted
// while many nodes are removed. FSelectionCount drops at once and is therefore smaller than the
// array until PackSelection runs.
int TBaseLazyTree::MarkRemovedFromSelection(PLazyNode node)
{
    int index = -1;
    if (FindNodeInSelection(node, index)) {
        node->States -= TLazyNodeStates(vsSelected);
        FSelection[index] |= kRemovedMark;
        --FSelectionCount;
        return index;
    }
    return -1;
}

void TBaseLazyTree::ClearSelectionInternal()
{
    // Marked entries are not followed: their node may already be freed, and the set bit makes the
    // value a wrong pointer.
    for (auto it = FSelection.rbegin(); it != FSelection.rend(); ++it)
        if (!(*it & kRemovedMark))
            reinterpret_cast<PLazyNode>(*it)->States -= TLazyNodeStates(vsSelected);
    ResetRangeAnchor();
    FSelection.clear();
    FSelection.shrink_to_fit();
    FSelectionCount = 0;
    DoStateChange({}, {tsClearPending});
}

void TBaseLazyTree::ClearSelection()
{
    if (FSelectionLocked || FDestroying)
        return;
    // A count of zero can still leave marked entries in the array, and these are dropped without a
    // notification.
    if (FSelectionCount == 0) {
        PackSelection();
        return;
    }
    if (FUpdateCount == 0 && HasWindow())
        Invalidate();
    ClearSelectionInternal();
    NotifyChange(nullptr);
}

// The anchor falls back to the focused node, which may be null. Code that needs the old anchor has
// to save it first, as SelectNodes does.
void TBaseLazyTree::ResetRangeAnchor()
{
    FRangeAnchor = FFocusedNode;
    FLastSelectionLevel = -1;
}

void TBaseLazyTree::SetSelected(PLazyNode node, bool value)
{
    if (FSelectionLocked || !node || node == FRoot || value == node->States.Contains(vsSelected))
        return;
    if (value) {
        // The first selected node becomes the anchor of later ranges. Without toMultiSelect the
        // earlier selection is cleared before the new node is added.
        if (FSelectionCount == 0)
            FRangeAnchor = node;
        else if (!TreeOptions().SelectionOptions().Contains(toMultiSelect))
            ClearSelection();
        AddToSelection(node);
        TLTHeader* header = Header();
        // Selecting also moves the column focus off a missing or hidden column, to the main column
        // if that is visible and focusable, otherwise to the first column that is.
        if (header && header->ColumnCount() > 0 &&
            (FFocusedColumn < 0 || !header->IsColumnVisible(FFocusedColumn))) {
            const TColumnIndex main = header->MainColumn();
            if (header->IsColumnVisible(main) && header->AllowFocus(main))
                FFocusedColumn = main;
            else
                FFocusedColumn = header->FirstVisibleFocusableColumn();
        }
        if (!FRangeAnchor)
            FRangeAnchor = node;
    } else {
        RemoveFromSelection(node);
        if (FSelectionCount == 0)
            ResetRangeAnchor();
    }
    if (InView(node))
        InvalidateNode(node);
}

// Negative when node1 comes first, positive when node2 does, and zero for the same node. Both
// nodes must be non-null and belong to the same tree.
int TBaseLazyTree::CompareNodePositions(PLazyNode node1, PLazyNode node2, bool considerChildrenAbove) const
{
    if (node1 == node2)
        return 0;
    const bool above = considerChildrenAbove && TreeOptions().PaintOptions().Contains(toChildrenAbove);
    // A node and its ancestor are settled first, because lifting them to one level below would end
    // at the same node and give 0.
    if (HasAsParent(node1, node2))
        return above ? -1 : 1;
    if (HasAsParent(node2, node1))
        return above ? 1 : -1;
    unsigned level1 = GetNodeLevel(node1);
    unsigned level2 = GetNodeLevel(node2);
    // The deeper node is replaced by its ancestor on the other's level: a node on level 3 compared
    // with one on level 1 climbs two parents.
    while (level1 > level2) {
        node1 = node1->Parent;
        --level1;
    }
    while (level2 > level1) {
        node2 = node2->Parent;
        --level2;
    }
    // Both climb until they are siblings, whose Index decides. Child 5 of the first root node
    // against child 1 of the third becomes 0 - 2 = -2, so the former comes first.
    while (node1->Parent != node2->Parent) {
        node1 = node1->Parent;
        node2 = node2->Parent;
    }
    return static_cast<int>(node1->Index) - static_cast<int>(node2->Index);
}

void TBaseLazyTree::SelectNodes(PLazyNode startNode, PLazyNode endNode, bool addOnly)
{
    if (FSelectionLocked)
        return;
    FTempNodeCache.clear();
    // A start node that is missing or not fully visible is replaced by the visible node before it,
    // or by the first visible one.
    if (!startNode || !FullyVisible(startNode)) {
        PLazyNode replacement = startNode ? GetPreviousVisible(startNode) : nullptr;
        startNode = replacement ? replacement : GetFirstVisible();
    }
    if (!startNode || !endNode)
        return;
    // The walk below only goes forward, so the range must start at the upper node. Passing true
    // makes the comparison follow the displayed order with children above their parents.
    if (CompareNodePositions(startNode, endNode, true) > 0)
        std::swap(startNode, endNode);
    // Saved because ClearSelectionInternal moves the anchor to the focused node.
    PLazyNode anchor = FRangeAnchor;
    const bool cleared = !addOnly && FSelectionCount > 0;
    // Clearing has to come before the adding, which skips nodes that are still selected.
    if (!addOnly)
        ClearSelectionInternal();
    for (PLazyNode run = startNode; run; run = GetNextVisible(run)) {
        FTempNodeCache.push_back(run);
        if (run == endNode)
            break;
    }
    // Restored before the nodes are added, since the sibling constraint compares each node's
    // parent with the anchor's.
    FRangeAnchor = anchor;
    // A cleared selection is reported also when the range adds nothing.
    if (!AddArrayToSelection(FTempNodeCache, false) && cleared)
        NotifyChange(nullptr);
    FTempNodeCache.clear();
    if (anchor && anchor->States.Contains(vsSelected))
        FRangeAnchor = anchor;
}

// Nodes are added without force, so disabled nodes and those outside the constraints stay
// unselected.
void TBaseLazyTree::SelectAll(bool visibleOnly)
{
    if (FSelectionLocked || !TreeOptions().SelectionOptions().Contains(toMultiSelect))
        return;
    FTempNodeCache.clear();
    if (visibleOnly) {
        for (PLazyNode run = GetFirstVisible(); run; run = GetNextVisible(run))
            if (!run->States.Contains(vsSelected))
                FTempNodeCache.push_back(run);
    } else {
        for (PLazyNode run = GetFirst(); run; run = GetNext(run))
            if (!run->States.Contains(vsSelected))
                FTempNodeCache.push_back(run);
    }
    AddArrayToSelection(FTempNodeCache, false);
    FTempNodeCache.clear();
    Invalidate();
}

// Swaps the state in a single walk. Selected nodes are only marked on the way, unselected ones are
// collected and added after the walk, so no node is turned twice.
void TBaseLazyTree::InvertSelection(bool visibleOnly)
{
    if (FSelectionLocked || !TreeOptions().SelectionOptions().Contains(toMultiSelect))
        return;
    FTempNodeCache.clear();
    bool removed = false;
    PLazyNode run = visibleOnly ? GetFirstVisibleNoInit() : GetFirstNoInit();
    while (run) {
        if (run->States.Contains(vsSelected)) {
            MarkRemovedFromSelection(run);
            removed = true;
        } else {
            FTempNodeCache.push_back(run);
        }
        run = visibleOnly ? GetNextVisibleNoInit(run) : GetNextNoInit(run);
    }
    PackSelection();
    // Removals are reported also when none of the collected nodes could be selected.
    const bool added = !FTempNodeCache.empty() && AddArrayToSelection(FTempNodeCache, false);
    // AddArrayToSelection has already notified when it added something, so this avoids a second
    // notification.
    if (!added && removed)
        NotifyChange(nullptr);
    FTempNodeCache.clear();
    Invalidate();
}

// Walks the tree from the top, so the result is in tree order. With resolve, the walk jumps over
// the subtree of each hit: if A and its child B both have the state, the result is A alone instead
// of A and B.
TNodeArray TBaseLazyTree::CollectSortedByState(TLazyNodeState state, bool resolve)
{
    TNodeArray result;
    PLazyNode run = GetFirstNoInit();
    while (run) {
        if (run->States.Contains(state)) {
            result.push_back(run);
            if (resolve) {
                run = AfterSubtree(run);
                continue;
            }
        }
        run = GetNextNoInit(run);
    }
    return result;
}

TNodeArray TBaseLazyTree::GetSortedSelection(bool resolve)
{
    if (FSelectionCount <= 0)
        return {};
    return CollectSortedByState(vsSelected, resolve);
}

// There is no count for this set, so the whole tree is walked even when it is empty.
TNodeArray TBaseLazyTree::GetSortedCutCopySet(bool resolve)
{
    return CollectSortedByState(vsCutOrCopy, resolve);
}

void TBaseLazyTree::CancelCutOrCopy()
{
    if (FStates.Intersects({tsCutPending, tsCopyPending}))
        for (PLazyNode run = GetFirstNoInit(); run; run = GetNextNoInit(run))
            run->States -= TLazyNodeStates(vsCutOrCopy);
    DoStateChange({}, {tsCutPending, tsCopyPending});
}

// ---------------------------------------------------------------- focus

void TBaseLazyTree::ChangeFocusedNode(PLazyNode node, bool ask)
{
    // An editor that refuses to close keeps the focus where it is.
    if (!EndEditNode())
        return;
    if (node == FRoot)
        node = nullptr;
    // A refused change leaves FFocusedNode untouched. There is no return value, so callers compare
    // the field afterwards.
    if (node != FFocusedNode && (!ask || DoFocusChanging(FFocusedNode, node, FFocusedColumn, FFocusedColumn))) {
        PLazyNode old = FFocusedNode;
        // With auto-expand, moving to a sibling collapses the expanded node that loses the focus.
        if (old && TreeOptions().AutoOptions().Contains(toAutoExpand) && node && node->Parent == old->Parent &&
            old->States.Contains(vsExpanded))
            ToggleNode(old);
        else if (old)
            InvalidateNode(old);
        FFocusedNode = node;
    }
    // Runs also when the focus did not change, so focusing the same node again still expands it
    // and scrolls to it.
    if (FFocusedNode) {
        TLTHeader* header = Header();
        if (header && header->ColumnCount() > 0 && !header->IsValidColumn(FFocusedColumn))
            FFocusedColumn = header->MainColumn();
        if (TreeOptions().AutoOptions().Contains(toAutoExpand) && !FFocusedNode->States.Contains(vsExpanded))
            ToggleNode(FFocusedNode);
        InvalidateNode(FFocusedNode);
        // Centring is left out while a mouse button is down, as it would move the row under the
        // pointer.
        if (FUpdateCount == 0 && !TreeOptions().AutoOptions().Contains(toDisableAutoscrollOnFocus))
            ScrollIntoView(FFocusedNode,
                           TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView) &&
                               !FStates.Intersects({tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown}));
    }
    // With nothing selected, the anchor follows the focus, so a later Shift range starts at the
    // focused node.
    if (FSelectionCount == 0)
        ResetRangeAnchor();
}

void TBaseLazyTree::SetFocusedNode(PLazyNode node)
{
    PLazyNode old = FFocusedNode;
    ChangeFocusedNode(node, true);
    if (FFocusedNode == node && old != node)
        DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::SetFocusedColumn(TColumnIndex column)
{
    if (column == FFocusedColumn)
        return;
    // Asked before the edit is cancelled, so a refusal leaves the editor open.
    if (!DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, column))
        return;
    CancelEditNode();
    FFocusedColumn = column;
    if (FFocusedNode && !TreeOptions().AutoOptions().Contains(toDisableAutoscrollOnFocus) &&
        ScrollIntoView(FFocusedNode, TreeOptions().SelectionOptions().Contains(toCenterScrollIntoView), true))
        InvalidateNode(FFocusedNode);
    Invalidate();
    DoFocusChanged(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::SetFocusedNodeAndColumn(PLazyNode node, TColumnIndex column)
{
    TLTHeader* header = Header();
    // A column that may not take the focus is replaced by the current one, and the node change
    // still goes ahead.
    if (header && header->ColumnCount() > 0 && !header->AllowFocus(column))
        column = FFocusedColumn;
    const TColumnIndex oldColumn = FFocusedColumn;
    PLazyNode oldNode = FFocusedNode;
    // Set before the node changes, because ChangeFocusedNode reads and checks this field. It is
    // put back below if the node change is refused.
    FFocusedColumn = column;
    ChangeFocusedNode(node, true);
    if (FFocusedNode == (node == FRoot ? nullptr : node)) {
        CancelEditNode();
        if (oldNode != FFocusedNode || oldColumn != column)
            DoFocusChanged(FFocusedNode, FFocusedColumn);
    } else {
        FFocusedColumn = oldColumn;
    }
}

// ---------------------------------------------------------------- mouse-driven selection

void TBaseLazyTree::HandleClickSelection(PLazyNode, PLazyNode newNode, Qt::KeyboardModifiers shift,
                                         bool dragPending)
{
    if (!newNode || newNode == FRoot)
        return;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool extend = shift.testFlag(Qt::ShiftModifier);
    if (ctrl && extend) {
        SelectNodes(FRangeAnchor, newNode, true);
        Invalidate();
    } else if (ctrl) {
        // Under the sibling constraint the anchor defines the permitted parent, so a Ctrl click
        // must not move it.
        if (!TreeOptions().SelectionOptions().Contains(toSiblingSelectConstraint))
            FRangeAnchor = newNode;
        // A drag may follow, so the toggle is only noted as a state and the selection stays as it
        // is for now.
        if (dragPending) {
            DoStateChange({tsToggleFocusedSelection});
        } else if (newNode->States.Contains(vsSelected)) {
            RemoveFromSelection(newNode);
            InvalidateNode(newNode);
        } else {
            AddToSelection(newNode);
        }
    } else if (extend) {
        SelectNodes(FRangeAnchor ? FRangeAnchor : GetFirst(), newNode, false);
        Invalidate();
    } else {
        // Other selected nodes are left alone here; clearing them is up to the caller.
        if (!newNode->States.Contains(vsSelected)) {
            AddToSelection(newNode);
            InvalidateNode(newNode);
        }
        FRangeAnchor = newNode;
    }
}

// Updates the selection while a rubber band is dragged. Only nodes that entered or left the band
// between the two rectangles are changed, and the caller learns from the result whether anything
// was, since no repaint happens here.
bool TBaseLazyTree::CollectSelectedNodes(const QRect& oldRect, const QRect& newRect, bool ctrl)
{
    if (!FStates.Contains(tsDrawSelecting) || !FRoot->FirstChild || FSelectionLocked)
        return false;
    // Dragging up or left gives rectangles with negative sizes, which the tests below could not
    // handle.
    const QRect oldBand = oldRect.normalized();
    const QRect newBand = newRect.normalized();
    const bool simple = TreeOptions().SelectionOptions().Contains(toSimpleDrawSelection);
    TLTHeader* header = Header();
    const bool hasColumns = header && header->ColumnCount() > 0;
    const TColumnIndex mainColumn = hasColumns ? header->MainColumn() : NoColumn;
    int columnLeft = 0;
    int columnRight = std::max(ClientWidth(), FRangeX);
    if (hasColumns)
        header->ColumnBounds(mainColumn, columnLeft, columnRight);
    const bool span = TreeOptions().AutoOptions().Contains(toAutoSpanColumns);

    auto inside = [&](PLazyNode node, int top, int height, const QRect& band) {
        // A row at top 40 with height 20 covers 40 to 59, so a band starting at 60 or ending at 39
        // misses it.
        if (band.isEmpty() || band.top() >= top + height || band.bottom() < top)
            return false;
        // Simple mode takes a row by its vertical position alone; otherwise the band must also
        // touch the node's content.
        if (simple)
            return true;
        const int left = columnLeft + ContentOffset(node, mainColumn, true);
        int right = std::min(columnRight, left + DoGetNodeWidth(node, mainColumn));
        if (span && hasColumns) {
            // Empty cells right of the main column take the content span with them.
            int l = 0, r = 0;
            for (TColumnIndex next = header->ColumnFromPosition(columnRight, l, r);
                 next >= 0 && r > columnRight && DoGetCellIsEmpty(node, next);
                 next = header->ColumnFromPosition(r, l, r))
                right = r;
        }
        return band.left() < right && band.right() >= left;
    };

    FTempNodeCache.clear();
    bool changed = false;
    // Covers both bands, so rows that the band has just left are visited too.
    const int first = std::min(oldBand.top(), newBand.top());
    const int last = std::max(oldBand.bottom(), newBand.bottom());
    int top = 0;
    PLazyNode node = GetNodeAt(0, std::max(0, first), false, top);
    while (node && top <= last) {
        const int height = RowHeight(node);
        const bool wasInside = inside(node, top, height, oldBand);
        const bool isInside = inside(node, top, height, newBand);
        if (wasInside != isInside) {
            const bool selected = node->States.Contains(vsSelected);
            // With Ctrl, each crossing of the band's edge flips the node: a selected node is
            // removed on entering and added again on leaving. Without Ctrl, nodes inside are
            // selected and those outside are not.
            if (ctrl ? selected : !isInside) {
                if (selected) {
                    MarkRemovedFromSelection(node);
                    changed = true;
                }
            } else if (!selected) {
                FTempNodeCache.push_back(node);
                changed = true;
            }
        }
        top += height;
        node = GetNextVisibleNoInit(node);
    }
    if (changed) {
        PackSelection();
        // The internal method is used because AddArrayToSelection would send its own notification;
        // one follows for additions and removals together.
        AddArrayInternal(FTempNodeCache, false);
        FTempNodeCache.clear();
        NotifyChange(nullptr);
    }
    return changed;
}

// ---------------------------------------------------------------- cut/copy set

void TBaseLazyTree::MarkCutCopyNodes()
{
    if (FSelectionCount <= 0)
        return;
    // Resolved, so a selected node stands for its whole subtree and selected nodes below it get no
    // mark of their own.
    for (PLazyNode node : GetSortedSelection(true))
        if (!node->States.Contains(vsDisabled))
            node->States += TLazyNodeStates(vsCutOrCopy);
}

// Carries out the removal half of a cut. A pending copy returns at once and deletes nothing.
void TBaseLazyTree::FinishCutOrCopy()
{
    if (!FStates.Contains(tsCutPending))
        return;
    PLazyNode node = GetFirstNoInit();
    while (node) {
        if (node->States.Contains(vsCutOrCopy)) {
            // The next node is fetched before the deletion and lies outside the subtree, so the
            // walk never continues from a deleted node.
            PLazyNode next = AfterSubtree(node);
            DeleteNode(node);
            node = next;
        } else {
            node = GetNextNoInit(node);
        }
    }
    DoStateChange({}, {tsCutPending});
}
