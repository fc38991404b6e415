// Expanding and collapsing nodes, content ranges, scroll bars and bringing nodes into view.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/header/lazy_tree_columns.h"

#include <QRect>

#include <algorithm>
#include <cstdint>

void TBaseLazyTree::ToggleNode(PLazyNode node)
{
    if (!node || node == FImpl->FRoot || node->States.Intersects({vsDeleting, vsToggling}))
        return;
    const bool wasToggling = FImpl->FStates.Contains(tsToggling);
    DoStateChange({tsToggling});
    node->States += TLazyNodeStates(vsToggling);
    auto finish = [&] {
        node->States -= TLazyNodeStates(vsToggling);
        if (!wasToggling)
            DoStateChange({}, {tsToggling});
    };
    try {
        bool allowed;
        bool hasChildren = true;
        bool opened = false;
        long long gain = 0;
        if (node->States.Contains(vsExpanded)) {
            allowed = DoCollapsing(node);
            if (allowed) {
                InvalidateCache();
                const bool shown = FImpl->InView(node);
                const unsigned hiddenRows = shown ? CountVisibleChildren(node) : 0;
                AdjustTotalHeight(node, node->NodeHeight, false);
                FImpl->FVisibleCount -= hiddenRows;
                node->States -= TLazyNodeStates(vsExpanded);
                DoCollapsed(node);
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
                if (hasChildren && !node->States.Contains(vsExpanded)) {
                    InvalidateCache();
                    opened = true;
                    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
                        if (IsEffectivelyVisible(child))
                            gain += child->TotalHeight;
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
            if (FImpl->FUpdateCount > 0) {
                FImpl->UpdateRanges();
            } else if (hasChildren) {
                ValidateCache();
                FImpl->UpdateRanges();
                bool repaintAll = true;
                if (opened && HasWindow() && !FImpl->FStates.Intersects({tsExpanding, tsPainting}) &&
                    TreeOptions().AutoOptions().Contains(toAutoScrollOnExpand) &&
                    !TreeOptions().PaintOptions().Contains(toChildrenAbove)) {
                    // Show the new children: all of them when they fit, else the node at the top.
                    if (FImpl->RowHeight(node) + gain <= ClientHeight()) {
                        repaintAll = ScrollIntoView(GetLastVisible(node), false);
                    } else {
                        SetTopNode(node);
                    }
                }
                UpdateScrollBars(true);
                if (repaintAll)
                    Invalidate();
                else
                    InvalidateToBottom(node);
            } else {
                InvalidateNode(node);
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TBaseLazyTree::FullExpand(PLazyNode node)
{
    if (FImpl->FRoot->TotalCount < 2)
        return;
    DoStateChange({tsExpanding});
    BeginUpdate();
    try {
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
    } catch (...) {
        EndUpdate();
        DoStateChange({}, {tsExpanding});
        throw;
    }
    EndUpdate();
    DoStateChange({}, {tsExpanding});
}

void TBaseLazyTree::FullCollapse(PLazyNode node)
{
    if (FImpl->FRoot->TotalCount < 2)
        return;
    DoStateChange({tsCollapsing});
    BeginUpdate();
    try {
        const bool whole = !node || node == FImpl->FRoot;
        // From the last visible node back: nodes inside closed subtrees after it keep their state.
        PLazyNode run = GetLastVisibleNoInit(whole ? nullptr : node);
        if (!run && !whole)
            run = node;
        while (run) {
            if (run->States.Contains(vsExpanded) && run->States.Contains(vsHasChildren))
                ToggleNode(run);
            if (!whole && run == node)
                break;
            run = GetPreviousNoInit(run);
        }
    } catch (...) {
        EndUpdate();
        DoStateChange({}, {tsCollapsing});
        throw;
    }
    EndUpdate();
    DoStateChange({}, {tsCollapsing});
}

void TBaseLazyTree::UpdateScrollBars(bool doRepaint)
{
    UpdateVerticalScrollBar(doRepaint);
    UpdateHorizontalScrollBar(doRepaint);
}

void TBaseLazyTree::TImpl::UpdateRanges()
{
    if (FRoot->TotalHeight < static_cast<std::uint32_t>(FDefaultNodeHeight))
        FRoot->TotalHeight = FDefaultNodeHeight;
    FRangeY = static_cast<int>(FRoot->TotalHeight) - FRoot->NodeHeight + FBottomSpace;
    TLTHeader* header = FTree.Header();
    FRangeX = header && header->ColumnCount() > 0 ? header->TotalWidth() : FTree.GetMaxRightExtent();
}

void TBaseLazyTree::UpdateVerticalScrollBar(bool doRepaint)
{
    FImpl->UpdateRanges();
    if (FImpl->FStates.Contains(tsUpdating))
        return;
    const TScrollStyle bars = FImpl->FScrollBarOptions->ScrollBars();
    const bool always = FImpl->FScrollBarOptions->AlwaysVisible();
    if (bars != ssVertical && bars != ssBoth) {
        if (HasWindow())
            DoShowScrollbar(Qt::Vertical, false);
        ScrollToOffset(FImpl->FOffsetX, FImpl->FOffsetY);
        return;
    }
    const int client = ClientHeight();
    int position = -FImpl->FOffsetY;
    if (HasWindow()) {
        if (client < FImpl->FRangeY || always)
            position = DoShowScrollbar(Qt::Vertical, true, FImpl->FRangeY, std::max(0, client), -FImpl->FOffsetY, client < FImpl->FRangeY);
        else
            position = DoShowScrollbar(Qt::Vertical, false);
    } else if (client >= FImpl->FRangeY) {
        position = 0;
    }
    ScrollToOffset(FImpl->FOffsetX, -position);
}

void TBaseLazyTree::UpdateHorizontalScrollBar(bool doRepaint)
{
    FImpl->UpdateRanges();
    if (FImpl->FStates.Contains(tsUpdating))
        return;
    FImpl->FEffectiveOffsetX = -FImpl->FOffsetX;
    const TScrollStyle bars = FImpl->FScrollBarOptions->ScrollBars();
    FImpl->FHorizontalBarShown = false;
    if (bars != ssHorizontal && bars != ssBoth) {
        if (HasWindow())
            DoShowScrollbar(Qt::Horizontal, false);
        ScrollToOffset(FImpl->FOffsetX, FImpl->FOffsetY);
        return;
    }
    const int client = ClientWidth();
    if (HasWindow()) {
        FImpl->FHorizontalBarShown = client < FImpl->FRangeX || FImpl->FScrollBarOptions->AlwaysVisible();
        if (FImpl->FHorizontalBarShown)
            FImpl->FEffectiveOffsetX = DoShowScrollbar(Qt::Horizontal, true, FImpl->FRangeX, std::max(0, client), FImpl->FEffectiveOffsetX,
                                                client < FImpl->FRangeX);
        else
            FImpl->FEffectiveOffsetX = DoShowScrollbar(Qt::Horizontal, false);
    } else if (client >= FImpl->FRangeX) {
        FImpl->FEffectiveOffsetX = 0;
    }
    ScrollToOffset(-FImpl->FEffectiveOffsetX, FImpl->FOffsetY);
}

bool TBaseLazyTree::ScrollToOffset(int x, int y)
{
    const int minY = std::min(0, ClientHeight() - FImpl->FRangeY);
    const int minX = std::min(0, ClientWidth() - FImpl->FRangeX);
    y = std::clamp(y, minY, 0);
    x = std::clamp(x, minX, 0);
    const int deltaX = x - FImpl->FOffsetX;
    const int deltaY = y - FImpl->FOffsetY;
    if (deltaX == 0 && deltaY == 0)
        return false;
    FImpl->FOffsetX = x;
    FImpl->FOffsetY = y;
    FImpl->FEffectiveOffsetX = -x;
    DoScroll(deltaX, deltaY);
    Invalidate();
    return true;
}

void TBaseLazyTree::TImpl::ExpandParents(PLazyNode node)
{
    for (PLazyNode run = node->Parent; run != FRoot; run = run->Parent)
        if (!run->States.Contains(vsExpanded))
            FTree.ToggleNode(run);
}

bool TBaseLazyTree::ScrollIntoView(PLazyNode node, bool center, bool horizontally)
{
    if (!node || node == FImpl->FRoot)
        return false;
    FImpl->ExpandParents(node);
    TLTHeader* header = Header();
    const TColumnIndex column =
        header && header->ColumnCount() > 0 && header->IsValidColumn(FImpl->FFocusedColumn) ? FImpl->FFocusedColumn : NoColumn;
    const QRect r =
        GetDisplayRect(node, column, !TreeOptions().MiscOptions().Contains(toGridExtensions));
    bool result = false;
    const int client = ClientHeight();
    if (r.isNull()) {
        // Not shown (hidden or invisible): nothing to scroll to.
    } else if (r.top() < 0) {
        result = ScrollToOffset(FImpl->FOffsetX, FImpl->FOffsetY - r.top() + (center ? client / 2 : 0)) || true;
    } else if (r.bottom() + 1 > client || center) {
        int y = FImpl->FOffsetY - (r.bottom() + 1) + (center ? client / 2 : client);
        // A horizontal bar about to appear covers the bottom of the client area.
        if (!(header && header->ColumnCount() > 0) && !FImpl->FHorizontalBarShown && FImpl->FRangeX > ClientWidth())
            y -= FImpl->FWindow->HorizontalScrollBarHeight();
        result = ScrollToOffset(FImpl->FOffsetX, y) || true;
    }
    if (horizontally && column > NoColumn)
        result = ScrollIntoView(column, center) || result;
    return result;
}

bool TBaseLazyTree::ScrollIntoView(TColumnIndex column, bool center)
{
    TLTHeader* header = Header();
    if (!header || header->ColumnCount() == 0 || !header->IsValidColumn(column))
        return false;
    // Fixed columns do not scroll: they are always in view, and the others must clear them.
    TLazyTreeColumns& columns = header->Columns();
    if (columns[column]->Options().Contains(coFixed))
        return true;
    const int fixedWidth = columns.GetVisibleFixedWidth();
    int left = 0, right = 0;
    header->ColumnBounds(column, left, right);
    left -= FImpl->FEffectiveOffsetX;
    right -= FImpl->FEffectiveOffsetX;
    int offset = FImpl->FEffectiveOffsetX;
    if (center)
        offset += left - fixedWidth / 2 - ClientWidth() / 2 + (right - left) / 2;
    else if (right > ClientWidth())
        offset += right - ClientWidth();
    else if (left < fixedWidth)
        offset -= fixedWidth - left;
    if (offset != FImpl->FEffectiveOffsetX)
        ScrollToOffset(-offset, FImpl->FOffsetY);
    return true;
}
