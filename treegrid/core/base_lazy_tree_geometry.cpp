// Positions of nodes: node at a height, levels and parents, subtree iteration, display rectangles,
// hit tests, widest column content and invalidation.
#include "treegrid/base_lazy_tree.h"
#include "platform/event_guard.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "treegrid/header/lazy_tree_columns.h"

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>

// ---------------------------------------------------------------- positions

PLazyNode TBaseLazyTree::GetNodeAt(int x, int y)
{
    int top = 0;
    return GetNodeAt(x, y, true, top);
}

// Finds the row at a height, ignoring the horizontal position. The cache supplies a starting row
// and the walk covers the rest. The row's top comes back in the same coordinates as y; below the
// last row the result is null and the top is where the rows end.
PLazyNode TBaseLazyTree::GetNodeAt(int, int y, bool relative, int& nodeTop)
{
    if (y < 0)
        y = 0;
    // OffsetY is negative once the tree is scrolled down: y 10 with an offset of -90 is position
    // 100 in the tree.
    long long position = relative ? static_cast<long long>(y) - FImpl->FScroller.OffsetY() : y;
    PLazyNode node = nullptr;
    std::uint32_t top = 0;
    const bool variable = TreeOptions().MiscOptions().Contains(toVariableNodeHeight);
    if (FImpl->FStates.Contains(tsUseCache)) {
        if (!variable) {
            // Rows of one height: the index answers without a walk.
            if (PLazyNode row = FImpl->FCache.RowAt(static_cast<std::uint32_t>(position), top)) {
                nodeTop = relative ? static_cast<int>(top) + FImpl->FScroller.OffsetY() : static_cast<int>(top);
                return row;
            }
        }
        // The variable goes in as the wanted position and comes back as the top of the row found,
        // from which the walk below adds heights.
        std::uint32_t found = static_cast<std::uint32_t>(position);
        node = FImpl->FCache.FindRow(found);
        top = found;
    }
    if (!node) {
        // Without a cached row the walk starts at the first visible row, whose top is 0.
        node = GetFirstVisibleNoInit();
        top = 0;
    }
    const bool showHidden = TreeOptions().PaintOptions().Contains(toShowHiddenNodes);
    const bool above = TreeOptions().PaintOptions().Contains(toChildrenAbove);
    while (node) {
        const int height = variable ? FImpl->RowHeight(node) : node->NodeHeight;
        // With rows of 18, position 40 passes the tops 0 and 18 and stops at the third row, since
        // 40 is below 36 + 18.
        if (position < static_cast<long long>(top) + height)
            break;
        top += height;
        node = TLazyTreePositionCache::NextVisibleRow(node, FImpl->FRoot, showHidden, above);
    }
    nodeTop = relative ? static_cast<int>(top) + FImpl->FScroller.OffsetY() : static_cast<int>(top);
    return node;
}

// Counts the ancestors below the root: a top-level node has level 0, its child level 1. The root
// and null also answer 0.
unsigned TBaseLazyTree::GetNodeLevel(PLazyNode node) const
{
    unsigned level = 0;
    if (!node || node == FImpl->FRoot)
        return 0;
    for (PLazyNode run = node->Parent; run && run != FImpl->FRoot; run = run->Parent)
        ++level;
    return level;
}

int TBaseLazyTree::GetLevelDifference(PLazyNode node1, PLazyNode node2) const
{
    // Positive when the second node lies deeper: levels 1 and 3 give 2. The levels are unsigned,
    // so they are converted first to let the difference go negative.
    return static_cast<int>(GetNodeLevel(node2)) - static_cast<int>(GetNodeLevel(node1));
}

// Climbs through the root as well, so the root counts as a parent of the nodes below it. A node is
// not its own parent.
bool TBaseLazyTree::HasAsParent(PLazyNode node, PLazyNode potentialParent) const
{
    if (!node || !potentialParent || node == potentialParent)
        return false;
    for (PLazyNode run = node->Parent; run; run = run->Parent)
        if (run == potentialParent)
            return true;
    return false;
}

// Returns the nearest ancestor that is fully visible and, unless hidden ones are included, not
// effectively hidden. The root is the fallback, so callers can tell "none" by comparing with it
// and not with null.
PLazyNode TBaseLazyTree::GetVisibleParent(PLazyNode node, bool includeHidden) const
{
    if (!node || node == FImpl->FRoot)
        return FImpl->FRoot;
    for (PLazyNode run = node->Parent; run && run != FImpl->FRoot; run = run->Parent)
        if (FullyVisible(run) && (includeHidden || !IsEffectivelyHidden(run)))
            return run;
    return FImpl->FRoot;
}

// Climbs until a node has a next sibling: for the last child of A this is the sibling after A.
// Null means that the subtree ends the tree. Nothing is initialised on the way, so callers can use
// the result as a stop mark.
PLazyNode TBaseLazyTree::TImpl::AfterSubtree(PLazyNode node) const
{
    for (PLazyNode run = node; run && run != FRoot; run = run->Parent)
        if (run->NextSibling)
            return run->NextSibling;
    return nullptr;
}

// Calls back for the node and its descendants in tree order, passing over nodes that lack one of
// the filter's states. Returns the node at which the callback asked to abort, or null when the
// walk ran to its end.
PLazyNode TBaseLazyTree::IterateSubtree(PLazyNode node, const TLTGetNodeProc& callback, void* data,
                                        TLazyNodeStates filter, bool doInit, bool childNodesOnly)
{
    // An iteration started from within a callback must leave tsIterating set for the outer one.
    const bool wasIterating = FImpl->FStates.Contains(tsIterating);
    DoStateChange({tsIterating});
    PLazyNode result = nullptr;
    {
        auto undoOnFailure = UndoOnFailure("Leaving the iterating state", [&] {
            if (!wasIterating)
                DoStateChange({}, {tsIterating});
        });
        PLazyNode stop = nullptr;
        PLazyNode run;
        if (!node || node == FImpl->FRoot) {
            run = doInit ? GetFirst() : GetFirstNoInit();
        } else {
            stop = FImpl->AfterSubtree(node);
            if (doInit && !node->States.Contains(vsInitialized))
                InitNode(node);
            run = node;
            // Leaving out the node itself changes only the start: the walk still goes through all
            // deeper descendants up to the stop node. A node without children gives null and no
            // calls.
            if (childNodesOnly)
                run = doInit ? GetFirstChild(node) : node->FirstChild;
        }
        while (run && run != stop) {
            bool abort = false;
            if (filter.Empty() || run->States.Get().ContainsAll(filter))
                callback(this, run, data, abort);
            if (abort) {
                result = run;
                break;
            }
            // The next node is read from the current one after the callback, so the callback must
            // leave both this node and the stop node in the tree.
            run = doInit ? GetNext(run) : GetNextNoInit(run);
        }
    }
    if (!wasIterating)
        DoStateChange({}, {tsIterating});
    return result;
}

QRect TBaseLazyTree::GetTreeRect()
{
    // A tree smaller than its window still fills the client area.
    return QRect(0, 0, std::max(ClientWidth(), FImpl->FScroller.RangeX()), std::max(ClientHeight(), FImpl->FScroller.RangeY()));
}

int TBaseLazyTree::TImpl::ContentOffset(PLazyNode node, TColumnIndex column, bool mainColumn)
{
    int offset = FMargin;
    // Indentation and check box belong to the main column; other columns have only the margin, and
    // callers add image widths themselves where they need them.
    if (!mainColumn)
        return offset;
    // With a margin of 4 and an indent of 18, a node at level 2 starts at 4 + 3 * 18 = 58 when
    // toShowRoot adds a step; a fixed indent gives 22 at any level.
    if (FTree.TreeOptions().PaintOptions().Contains(toFixedIndent))
        offset += FIndent;
    else
        offset += static_cast<int>(FTree.GetNodeLevel(node) + (FTree.TreeOptions().PaintOptions().Contains(toShowRoot) ? 1 : 0)) *
                  FIndent;
    // The check image and both kinds of node image each take 2 pixels of spacing after their
    // width.
    if (FTree.TreeOptions().MiscOptions().Contains(toCheckSupport) && node->CheckType != ctNone && FTree.CheckImageWidth() > 0)
        offset += FTree.CheckImageWidth() + 2;
    int width = 0;
    if (FTree.HasImage(node, true, column, width))
        offset += width + 2;
    if (FTree.HasImage(node, false, column, width))
        offset += width + 2;
    return offset;
}

int TBaseLazyTree::TImpl::ColumnsShift()
{
    return Header().UseColumns() ? FTree.GetRTLOffset() : 0;
}

bool TBaseLazyTree::TImpl::ReadsRightToLeft(TColumnIndex column)
{
    TLTHeader& header = Header();
    return (header.IsValidColumn(column) ? header.Columns()[column]->BiDiMode() : FTree.BiDiMode()) != bdLeftToRight;
}

void TBaseLazyTree::TImpl::SkipContentOffset(QRect& cell, PLazyNode node, TColumnIndex column)
{
    // A negative column stands for a tree without columns, whose single cell carries the
    // indentation as the main column does.
    const int offset = ContentOffset(node, column, column < 0 || column == Header().MainColumn());
    // Right to left the indentation, check box and images come from the cell's right edge, as painting places them.
    if (ReadsRightToLeft(column))
        cell.setRight(cell.right() - offset);
    else
        cell.setLeft(cell.left() + offset);
}

void TBaseLazyTree::TImpl::PlaceText(QRect& space, PLazyNode node, TColumnIndex column, bool followText)
{
    const int textWidth = FTree.DoGetNodeWidth(node, column);
    const bool rightToLeft = ReadsRightToLeft(column);
    TLTHeader& header = Header();
    const TAlignment own = header.IsValidColumn(column) ? header.Columns()[column]->Alignment() : FTree.Alignment();
    // An alignment is set as for left to right reading and mirrored for the other direction, so a
    // left-aligned column places its text at the right edge.
    TAlignment alignment = rightToLeft ? MirroredAlignment(own) : own;
    // A cell narrower than its text shows the text's start.
    if (textWidth > space.width())
        alignment = rightToLeft ? taRightJustify : taLeftJustify;
    // Unless asked to follow the text, a text that fills the space or overflows it leaves the
    // space as it is; otherwise the result may reach beyond the cell.
    if (!followText && textWidth >= space.width())
        return;
    if (alignment == taRightJustify) {
        // QRect's right edge is inclusive: in a space from 10 to 109, a text of 30 starts at 80
        // and ends at 109.
        space.setLeft(space.right() + 1 - textWidth);
    } else if (alignment == taCenter) {
        // Moving the left edge keeps the right one, so the width has to be set afterwards: a text
        // of 30 in 100 pixels from 10 starts at 45.
        space.setLeft(space.left() + (space.width() - textWidth) / 2);
        space.setWidth(textWidth);
    } else {
        space.setWidth(textWidth);
    }
}

// Takes the widest content among the visited rows. A cancelled operation ends the walk early, and
// the result is then the widest seen so far.
int TBaseLazyTree::GetMaxColumnWidth(TColumnIndex column, bool useSmartColumnWidth)
{
    TLTHeader* header = Header();
    // Once operations are cancelled nothing is measured; the column's present width is the answer,
    // or 0 without such a column.
    if (OperationCanceled()) {
        int left = 0, right = 0;
        return header && header->ColumnBounds(column, left, right) ? right - left : 0;
    }
    BeginOperation();
    int result = 0;
    {
        // Ends the operation on an exception as well, so that every BeginOperation has its
        // EndOperation.
        auto restore = OnScopeExit([&] { EndOperation(); });
        if (OnBeforeGetMaxColumnWidth)
            OnBeforeGetMaxColumnWidth(this, column, useSmartColumnWidth);
        const bool mainColumn = !header || header->ColumnCount() == 0 || column == header->MainColumn();
        PLazyNode node = nullptr;
        PLazyNode stop = nullptr;
        // The smart way measures only the rows from the top node to the bottom node of the window.
        // The other way visits every visible row and initialises nodes as it goes, which costs
        // more on a large tree.
        if (useSmartColumnWidth) {
            node = TopNode();
            PLazyNode bottom = BottomNode();
            stop = bottom ? GetNextVisible(bottom) : nullptr;
        } else {
            node = GetFirstVisible();
        }
        for (; node && node != stop && !OperationCanceled(); node = GetNextVisible(node)) {
            int width = FImpl->ContentOffset(node, column, mainColumn) + DoGetNodeWidth(node, column) +
                        DoGetCellContentMargin(node, column, ccmtAllSides).x();
            // Images take room in every column; the main column's offset counted them already.
            int imageWidth = 0;
            if (!mainColumn && HasImage(node, true, column, imageWidth))
                width += imageWidth + 2;
            if (!mainColumn && HasImage(node, false, column, imageWidth))
                width += imageWidth + 2;
            result = std::max(result, width);
        }
        // The vertical grid line needs a pixel of its own beside the content.
        if (TreeOptions().PaintOptions().Contains(toShowVertGridLines))
            ++result;
        if (OnAfterGetMaxColumnWidth)
            OnAfterGetMaxColumnWidth(this, column, result);
    }
    return result;
}

void TBaseLazyTree::GetTextInfo(PLazyNode, TColumnIndex, QFont& font, QRect& r, QString& text)
{
    // The node and column are not looked at: the answer is the tree's own font with an empty
    // rectangle and no text.
    font = this->font();
    r = QRect();
    text.clear();
}

QRect TBaseLazyTree::GetDisplayRect(PLazyNode node, TColumnIndex column, bool textOnly, bool unclipped,
                                    bool applyCellContentMargin)
{
    if (!node || node == FImpl->FRoot)
        return QRect();
    if (!node->States.Contains(vsInitialized))
        InitNode(node);
    // A node hidden itself or inside a closed or hidden ancestor has no row, hence no rectangle.
    // The test comes after initialisation, which may change the node's states.
    if (!FImpl->InView(node))
        return QRect();
    std::uint32_t top = 0;
    // The cache gives a row at or before the node together with its top, so only the heights
    // between them are added. Without it, every visible row above the node is summed.
    if (FImpl->FStates.Contains(tsUseCache)) {
        PLazyNode run = FImpl->FCache.FindRow(node, top, [this](PLazyNode a, PLazyNode b) {
            return CompareNodePositions(a, b, true);
        });
        while (run && run != node) {
            top += FImpl->RowHeight(run);
            run = GetNextVisibleNoInit(run);
        }
    } else {
        for (PLazyNode run = GetPreviousVisibleNoInit(node); run; run = GetPreviousVisibleNoInit(run))
            top += FImpl->RowHeight(run);
    }
    const int height = FImpl->RowHeight(node);
    int left = 0;
    int right = std::max(ClientWidth(), FImpl->FScroller.RangeX());
    TLTHeader* header = Header();
    const bool hasColumn = column > NoColumn && header && header->IsValidColumn(column);
    if (hasColumn) {
        // Client coordinates: the column's bounds move with the horizontal scroll unless it is fixed.
        int l = 0, r = 0;
        header->Columns().GetColumnBounds(column, l, r);
        left = l;
        right = r - 1;
    }
    QRect result(QPoint(left, static_cast<int>(top)), QPoint(right - 1, static_cast<int>(top) + height - 1));
    // The two offsets have opposite signs: scrolling right makes the horizontal one positive,
    // scrolling down makes the vertical one negative.
    if (!hasColumn)
        result.translate(-FImpl->FScroller.EffectiveOffsetX(), FImpl->FScroller.OffsetY());
    else
        result.translate(0, FImpl->FScroller.OffsetY());
    if (textOnly) {
        const TColumnIndex cell = hasColumn ? column : NoColumn;
        FImpl->SkipContentOffset(result, node, cell);
        if (applyCellContentMargin) {
            const QPoint margin = DoGetCellContentMargin(node, column, ccmtAllSides);
            result.adjust(margin.x(), margin.y(), -margin.x(), -margin.y());
        }
        // Keeps one text line, centred in the row: a height of 18 and a font height of 12 leave 6
        // spare pixels, so the top moves down by 3.
        if (unclipped) {
            const int fontHeight = FImpl->FWindow->FontHeight();
            const int spare = result.height() - fontHeight;
            result.setTop(result.top() + spare / 2);
            result.setHeight(fontHeight);
        }
        FImpl->PlaceText(result, node, cell, unclipped);
    }
    return result;
}

void TBaseLazyTree::GetHitTestInfoAt(int x, int y, bool relative, THitInfo& hitInfo)
{
    hitInfo = THitInfo();
    const int width = std::max(ClientWidth(), FImpl->FScroller.RangeX());
    const int height = std::max(ClientHeight(), FImpl->FScroller.RangeY());
    if (x < 0)
        hitInfo.HitPositions += hiToLeft;
    else if (x > width)
        hitInfo.HitPositions += hiToRight;
    if (y < 0)
        hitInfo.HitPositions += hiAbove;
    else if (y > height)
        hitInfo.HitPositions += hiBelow;
    // A point outside the tree reports only on which sides it lies, without a node or column.
    if (!hitInfo.HitPositions.Empty())
        return;
    TLTHeader* header = Header();
    // Fixed columns stay where they are when the tree scrolls sideways.
    const int fixedWidth = header ? header->Columns().GetVisibleFixedWidth() : 0;
    // From here on x is a tree position for scrolling columns, while over the fixed ones it stays
    // as given.
    if (relative && x >= fixedWidth)
        x += FImpl->FScroller.EffectiveOffsetX();
    int nodeTop = 0;
    // The height is converted here and passed as absolute, so nodeTop comes back in tree
    // coordinates, as the splitter test below needs it.
    PLazyNode node = GetNodeAt(x, relative ? y - FImpl->FScroller.OffsetY() : y, false, nodeTop);
    if (node && !node->States.Contains(vsInitialized))
        InitNode(node);
    hitInfo.HitNode = node;
    int columnLeft = 0;
    int columnRight = width;
    if (header && header->ColumnCount() > 0) {
        hitInfo.HitColumn = header->ColumnFromPosition(x, columnLeft, columnRight);
        if (node && hitInfo.HitColumn >= 0 && TreeOptions().AutoOptions().Contains(toAutoSpanColumns)) {
            // Empty cells to the left take the hit; empty cells to the right widen the cell.
            TColumnIndex column = hitInfo.HitColumn;
            int l = 0, r = 0;
            // Steps left one column at a time while the cell is empty. If columns 1 and 2 are
            // empty, a hit in column 2 goes to column 0, and columnLeft moves with it. The first
            // column ends the search.
            while (DoGetCellIsEmpty(node, column)) {
                TColumnIndex previous = header->ColumnFromPosition(columnLeft - 1, l, r);
                if (previous < 0 || columnLeft <= 0)
                    break;
                column = previous;
                columnLeft = l;
            }
            hitInfo.HitColumn = column;
            // Asking that each step moves the right edge further keeps the loop from standing
            // still at the last column.
            while (header->ColumnFromPosition(columnRight, l, r) >= 0 &&
                   DoGetCellIsEmpty(node, header->ColumnFromPosition(columnRight, l, r)) && r > columnRight)
                columnRight = r;
        }
    }
    // The node stays in the result even when only the column is missing; the positions alone then
    // say that nothing was hit.
    if (!node || hitInfo.HitColumn == InvalidColumn) {
        hitInfo.HitPositions = THitPositions(hiNowhere);
        return;
    }
    hitInfo.HitPositions += hiOnItem;
    const int absoluteY = relative ? y - FImpl->FScroller.OffsetY() : y;
    // For a row with top 36 and height 18, heights 36 and 37 are the upper splitter and 51 to 53
    // the lower one.
    if (TreeOptions().MiscOptions().Contains(toNodeHeightResize)) {
        if (absoluteY - nodeTop < 2)
            hitInfo.HitPositions += hiUpperSplitter;
        else if (nodeTop + FImpl->RowHeight(node) - absoluteY <= 3)
            hitInfo.HitPositions += hiLowerSplitter;
    }
    GetHitPositionLTR(hitInfo, x, columnLeft, columnRight);
}

// Returns the rectangle marked for repainting, empty when there was nothing to mark, which
// RepaintNode relies on. Asking for the rectangle initialises the node.
QRect TBaseLazyTree::InvalidateNode(PLazyNode node)
{
    if (FImpl->FUpdateCount > 0 || !HasWindow() || !node || node == FImpl->FRoot)
        return QRect();
    QRect r = GetDisplayRect(node, NoColumn, false);
    if (!r.isEmpty())
        FImpl->FWindow->Invalidate(r);
    return r;
}

void TBaseLazyTree::InvalidateColumn(TColumnIndex column)
{
    TLTHeader* header = Header();
    if (FImpl->FUpdateCount > 0 || !HasWindow() || !header || !header->IsValidColumn(column))
        return;
    int left = 0, right = 0;
    header->Columns().GetColumnBounds(column, left, right);
    // The bounds' right edge is exclusive, so the difference is the width. The strip covers the
    // whole client height, including the area below the last row.
    FImpl->FWindow->Invalidate(QRect(left, 0, right - left, ClientHeight()));
}

void TBaseLazyTree::RepaintNode(PLazyNode node)
{
    // Paints at once, but only if the node had a row to mark; during an update bracket nothing
    // happens.
    if (!InvalidateNode(node).isEmpty())
        FImpl->FWindow->UpdateNow();
}

void TBaseLazyTree::InvalidateChildren(PLazyNode node, bool recursive)
{
    if (FImpl->FUpdateCount > 0 || !HasWindow())
        return;
    if (node && node != FImpl->FRoot) {
        InvalidateNode(node);
    }
    // Children without a row give an empty rectangle and mark nothing, yet the walk still
    // initialises them; the recursive form does so for the whole subtree, closed nodes included.
    for (PLazyNode child = GetFirstChild(node); child; child = GetNextSibling(child)) {
        InvalidateNode(child);
        if (recursive)
            InvalidateChildren(child, true);
    }
}

void TBaseLazyTree::InvalidateToBottom(PLazyNode node)
{
    if (FImpl->FUpdateCount > 0 || !HasWindow())
        return;
    // Null and the root have no row to start from, so the whole client area is meant.
    if (!node || node == FImpl->FRoot) {
        FImpl->FWindow->Invalidate(QRect());
        return;
    }
    if (!node->States.Contains(vsInitialized) || !FImpl->InView(node))
        return;
    QRect r = GetDisplayRect(node, NoColumn, false);
    // Children shown above their expanded parent are part of what changes.
    if (TreeOptions().PaintOptions().Contains(toChildrenAbove) && node->States.Contains(vsExpanded))
        r.setTop(r.top() - static_cast<int>(node->TotalHeight) - FImpl->RowHeight(node));
    // A row that starts below the client area needs no repaint. Otherwise the rectangle is
    // stretched to the full width and down to the last pixel, one less than the sizes since
    // QRect's edges are inclusive.
    if (r.top() < ClientHeight()) {
        r.setBottom(ClientHeight() - 1);
        r.setLeft(0);
        r.setRight(ClientWidth() - 1);
        FImpl->FWindow->Invalidate(r);
    }
}
