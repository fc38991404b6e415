// Expanding and collapsing nodes, one at a time or whole subtrees, and the expansion of a node's ancestors.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/header/lazy_tree_columns.h"

#include <QRect>

#include <algorithm>
#include <cstdint>

// Opens a closed node or closes an open one, once DoExpanding or DoCollapsing allows it. The
// vsToggling mark makes a nested call for the same node return at once, so code run from those
// calls cannot toggle the node again halfway through.
void TBaseLazyTree::ToggleNode(PLazyNode node)
{
    if (!node || node == FImpl->FRoot || node->States.Intersects({vsDeleting, vsToggling}))
        return;
    // A toggle of another node can run inside this one. Only the outermost call clears tsToggling,
    // so the state lasts until the whole chain has ended.
    const bool wasToggling = FImpl->FStates.Contains(tsToggling);
    DoStateChange({tsToggling});
    node->States += TLazyNodeStates(vsToggling);
    auto finish = [&] {
        node->States -= TLazyNodeStates(vsToggling);
        if (!wasToggling)
            DoStateChange({}, {tsToggling});
    };
    {
        // The guard covers an exception; the ordinary way out calls finish after this block.
        // Without either, the node would keep vsToggling and refuse every later toggle.
        auto undoOnFailure = UndoOnFailure("Ending a toggle", [&] { finish(); });
        bool allowed;
        bool hasChildren = true;
        bool opened = false;
        long long gain = 0;
        // With the children above their parent, the parent's row keeps its place where it can: the vertical
        // offset changes as the toggle animation shows (not inside updates, full expansions or paints).
        const bool keepRow = FImpl->FUpdateCount == 0 && HasWindow()
                             && !FImpl->FStates.Intersects({tsExpanding, tsCollapsing, tsPainting})
                             && TreeOptions().PaintOptions().Contains(toChildrenAbove);
        int rowKeepingShift = 0;
        if (node->States.Contains(vsExpanded)) {
            allowed = DoCollapsing(node);
            if (allowed) {
                // TotalHeight includes the node's own row: a total of 90 with a NodeHeight of 18
                // gives a change of -72.
                const int heightChange = -static_cast<int>(node->TotalHeight - node->NodeHeight);
                if (keepRow)
                    rowKeepingShift = FImpl->PlanToggle(node, heightChange).UpperShift;
                if (FImpl->FUpdateCount == 0 && !FImpl->FStates.Contains(tsCollapsing)
                    && TreeOptions().AnimationOptions().Contains(toAnimatedToggle))
                    AnimateToggle(node, heightChange);
                InvalidateCache();
                // The rows are counted while the node is still marked expanded. A node that is not
                // in view has no rows in FVisibleCount, so nothing is subtracted for it.
                const bool shown = FImpl->InView(node);
                const unsigned hiddenRows = shown ? CountVisibleChildren(node) : 0;
                AdjustTotalHeight(node, node->NodeHeight, false);
                FImpl->FVisibleCount -= hiddenRows;
                node->States -= TLazyNodeStates(vsExpanded);
                DoCollapsed(node);
                if (shown)
                    FImpl->FocusClosedNode(node);
                // With vsHasChildren set again and no children left, the next opening passes
                // through InitChildren and builds them anew.
                if (TreeOptions().AutoOptions().Contains(toAutoFreeOnCollapse) && node->FirstChild) {
                    DeleteChildren(node, false);
                    node->States += TLazyNodeStates(vsHasChildren);
                }
            }
        } else {
            allowed = DoExpanding(node);
            if (allowed) {
                if (!node->States.Contains(vsInitialized))
                    InitNode(node);
                if (node->States.Contains(vsHasChildren) && node->ChildCount == 0)
                    InitChildren(node);
                hasChildren = node->FirstChild != nullptr;
                // The expanded state is tested again because the initialisation above ran after
                // the first test; adding the gain to a node already open would count its children
                // twice.
                if (hasChildren && !node->States.Contains(vsExpanded)) {
                    InvalidateCache();
                    opened = true;
                    // Each child brings its whole open subtree: visible children with total
                    // heights of 18, 18 and 54 make a gain of 90.
                    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
                        if (IsEffectivelyVisible(child))
                            gain += child->TotalHeight;
                    if (keepRow)
                        rowKeepingShift = FImpl->PlanToggle(node, static_cast<int>(gain)).UpperShift;
                    if (FImpl->FUpdateCount == 0 && !FImpl->FStates.Intersects({tsExpanding, tsPainting})
                        && TreeOptions().AnimationOptions().Contains(toAnimatedToggle))
                        AnimateToggle(node, static_cast<int>(gain));
                    node->States += TLazyNodeStates(vsExpanded);
                    AdjustTotalHeight(node, gain, true);
                    if (FImpl->InView(node))
                        FImpl->FVisibleCount += CountVisibleChildren(node);
                    DoExpanded(node);
                }
            }
        }
        if (allowed) {
            InvalidateCache();
            // Inside an update bracket only the scroll ranges follow; cache validation, scrolling
            // and repainting are not done here.
            if (FImpl->FUpdateCount > 0) {
                FImpl->FScroller.UpdateRanges();
            } else if (hasChildren) {
                // The cache is validated before anything below asks for node positions, which the
                // toggle has just changed.
                ValidateCache();
                FImpl->FScroller.UpdateRanges();
                bool repaintAll = true;
                // With a client height of 300 and a row of 18, a gain of 270 fits (288) and the
                // last new row is scrolled in; a gain of 290 does not, so the node goes to the
                // top.
                if (opened && HasWindow() && !FImpl->FStates.Intersects({tsExpanding, tsPainting}) &&
                    TreeOptions().AutoOptions().Contains(toAutoScrollOnExpand) &&
                    !TreeOptions().PaintOptions().Contains(toChildrenAbove)) {
                    // Show the new children: all of them when they fit, else the node at the top.
                    if (FImpl->RowHeight(node) + gain <= ClientHeight()) {
                        repaintAll = ScrollIntoView(GetLastVisible(node), false);
                    } else {
                        SetTopNode(node);
                    }
                } else if (rowKeepingShift != 0) {
                    // The shift was planned before the heights changed, but is applied only now
                    // that the scroller knows the new range.
                    SetOffsetY(OffsetY() + rowKeepingShift);
                }
                UpdateScrollBars(true);
                if (repaintAll)
                    Invalidate();
                else
                    InvalidateToBottom(node);
            } else {
                // The node turned out to have no children, so no other row moved and repainting
                // its own is enough.
                ValidateCache();
                InvalidateNode(node);
            }
        }
    }
    finish();
}

// Walks forward with the initialising GetNext, so children that ToggleNode has just created are
// visited and opened in their turn. A null node or the root means the whole tree.
void TBaseLazyTree::FullExpand(PLazyNode node)
{
    if (FImpl->FRoot->TotalCount < 2)
        return;
    DoStateChange({tsExpanding});
    BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Ending a full expand", [&] {
            EndUpdate();
            DoStateChange({}, {tsExpanding});
        });
        // New children land inside the subtree, so the node after it can be fixed before the walk.
        // Null means the walk runs to the end of the tree.
        PLazyNode stop = node && node != FImpl->FRoot ? FImpl->AfterSubtree(node) : nullptr;
        PLazyNode run = node && node != FImpl->FRoot ? node : GetFirst();
        if (run && !run->States.Contains(vsInitialized))
            InitNode(run);
        while (run && run != stop) {
            // Every closed node is toggled: one without children is asked (the expanding
            // event) but stays closed.
            if (!run->States.Contains(vsExpanded))
                ToggleNode(run);
            run = GetNext(run);
        }
    }
    // The update ends while tsExpanding is still set, so work done by EndUpdate still sees a full
    // expansion; the failure path keeps the same order.
    EndUpdate();
    DoStateChange({}, {tsExpanding});
}

void TBaseLazyTree::FullCollapse(PLazyNode node)
{
    if (FImpl->FRoot->TotalCount < 2)
        return;
    DoStateChange({tsCollapsing});
    BeginUpdate();
    {
        auto undoOnFailure = UndoOnFailure("Ending a full collapse", [&] {
            EndUpdate();
            DoStateChange({}, {tsCollapsing});
        });
        const bool whole = !node || node == FImpl->FRoot;
        // From the last visible node back: nodes inside closed subtrees after it keep their state.
        PLazyNode run = GetLastVisibleNoInit(whole ? nullptr : node);
        // A node without visible rows below it starts the walk itself.
        if (!run && !whole)
            run = node;
        // Going backwards closes descendants before their ancestors. It also keeps the walk valid
        // when closing frees children, since those were already passed.
        while (run) {
            if (run->States.Contains(vsExpanded) && run->States.Contains(vsHasChildren))
                ToggleNode(run);
            // The given node is closed too before the walk stops; for the whole tree the walk ends
            // when no previous node is left.
            if (!whole && run == node)
                break;
            run = GetPreviousNoInit(run);
        }
    }
    EndUpdate();
    DoStateChange({}, {tsCollapsing});
}

// Climbs from the nearest ancestor outwards. Toggles below a still closed ancestor leave
// FVisibleCount alone, and the toggle that brings the branch into view counts its rows. The node
// must lie below the root, where the climb ends; a refused toggle leaves that ancestor closed.
void TBaseLazyTree::TImpl::ExpandParents(PLazyNode node)
{
    for (PLazyNode run = node->Parent; run != FRoot; run = run->Parent)
        if (!run->States.Contains(vsExpanded))
            FTree.ToggleNode(run);
}

