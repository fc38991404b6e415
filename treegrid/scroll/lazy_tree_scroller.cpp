/*
 * Keeps the offsets, the content ranges and the two scroll bars of a tree in agreement. FOffsetX
 * and FOffsetY are zero or negative, while FEffectiveOffsetX is the matching distance from the
 * content's left end, as the horizontal bar counts it. Bar updates, thumb moves and requests to
 * show a row or column all end in ScrollToOffset, which clamps, stores, moves the bars and
 * repaints. Its clamping relies on the ranges, so UpdateRanges must have run after a change of
 * content. FScrollBarsBusy is raised while this code moves the bars itself.
 */
#include "treegrid/scroll/lazy_tree_scroller.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/header/lazy_tree_columns.h"

#include "platform/cursors.h"
#include "platform/event_guard.h"

#include <QAbstractSlider>
#include <QLabel>
#include <QRect>

#include <algorithm>
#include <cstdint>

TLazyTreeScroller::TLazyTreeScroller(TBaseLazyTree& tree) : FTree(tree) {}

// Defined here, where QLabel is a complete type that unique_ptr can delete.
TLazyTreeScroller::~TLazyTreeScroller() = default;

void TLazyTreeScroller::ResetOffsets()
{
    // The header's cells go back to their places with the columns.
    if (TLTHeader* header = FTree.Header(); header && FOffsetX != 0)
        header->Invalidate();
    FOffsetX = 0;
    FOffsetY = 0;
    // Not simply zero: right to left, offset 0 shows the content's right end.
    FEffectiveOffsetX = EffectiveOffsetFor(0);
}

// Right to left with a range of 1000 and a client width of 400, offset 0 gives 600 and offset -600
// gives 0. The lower bound of 0 is for content narrower than the client.
int TLazyTreeScroller::EffectiveOffsetFor(int offsetX) const
{
    if (FTree.BiDiMode() == bdLeftToRight)
        return -offsetX;
    return std::max(0, FRangeX - FTree.ClientWidth() + offsetX);
}

void TLazyTreeScroller::ReadingDirectionChanged()
{
    FEffectiveOffsetX = EffectiveOffsetFor(FOffsetX);
    if (FTree.HasWindow()) {
        // Lowered by the scope guard even if the call below throws; a flag left up would keep
        // reporting that the scroller is moving the bars.
        FScrollBarsBusy = true;
        auto done = OnScopeExit([this] { FScrollBarsBusy = false; });
        FTree.FImpl->FWindow->SetScrollPositions(FEffectiveOffsetX, -FOffsetY);
    }
    FTree.Invalidate();
}

void TLazyTreeScroller::UpdateRanges()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // The total never falls below one default row, even for an empty tree. It includes the root's
    // own height, which is taken off again below because the root is not a row to scroll to.
    if (d.FRoot->TotalHeight < static_cast<std::uint32_t>(d.FDefaultNodeHeight))
        d.FRoot->TotalHeight = d.FDefaultNodeHeight;
    FRangeY = static_cast<int>(d.FRoot->TotalHeight) - d.FRoot->NodeHeight + FBottomSpace;
    TLTHeader* header = FTree.Header();
    FRangeX = header && header->ColumnCount() > 0 ? header->TotalWidth() : FTree.GetMaxRightExtent();
    // Right to left the offset counts from the content's right end, which moves with the width.
    FEffectiveOffsetX = EffectiveOffsetFor(FOffsetX);
}

void TLazyTreeScroller::UpdateVerticalScrollBar()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    // Done before the test for tsUpdating, so that the ranges stay current inside an update
    // bracket while the bars wait.
    UpdateRanges();
    if (d.FStates.Contains(tsUpdating))
        return;
    const TScrollStyle bars = d.FScrollBarOptions->ScrollBars();
    const bool always = d.FScrollBarOptions->AlwaysVisible();
    if (bars != ssVertical && bars != ssBoth) {
        if (FTree.HasWindow())
            FTree.DoShowScrollbar(Qt::Vertical, false);
        // Without a bar the offsets still have to be clamped, since the content may have shrunk.
        FTree.ScrollToOffset(FOffsetX, FOffsetY);
        return;
    }
    const int client = FTree.ClientHeight();
    int position = -FOffsetY;
    if (FTree.HasWindow()) {
        FScrollBarsBusy = true;
        auto done = OnScopeExit([this] { FScrollBarsBusy = false; });
        if (client < FRangeY || always)
            position = FTree.DoShowScrollbar(Qt::Vertical, true, FRangeY, std::max(0, client), -FOffsetY,
                                             client < FRangeY);
        else
            position = FTree.DoShowScrollbar(Qt::Vertical, false);
    } else if (client >= FRangeY) {
        // Without a window there is no bar to answer a position, so content that fits goes back to
        // the top.
        position = 0;
    }
    // The position the bar settled on becomes the offset. The busy flag is down again by now, and
    // ScrollToOffset raises it for its own move.
    FTree.ScrollToOffset(FOffsetX, -position);
}

void TLazyTreeScroller::UpdateHorizontalScrollBar()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    UpdateRanges();
    if (d.FStates.Contains(tsUpdating))
        return;
    const TScrollStyle bars = d.FScrollBarOptions->ScrollBars();
    // Cleared first, so that the early return and a tree without a window leave it false for
    // ScrollIntoView, which reads it.
    FHorizontalBarShown = false;
    if (bars != ssHorizontal && bars != ssBoth) {
        if (FTree.HasWindow())
            FTree.DoShowScrollbar(Qt::Horizontal, false);
        FTree.ScrollToOffset(FOffsetX, FOffsetY);
        return;
    }
    const int client = FTree.ClientWidth();
    if (FTree.HasWindow()) {
        FScrollBarsBusy = true;
        auto done = OnScopeExit([this] { FScrollBarsBusy = false; });
        FHorizontalBarShown = client < FRangeX || d.FScrollBarOptions->AlwaysVisible();
        if (FHorizontalBarShown)
            FEffectiveOffsetX = FTree.DoShowScrollbar(Qt::Horizontal, true, FRangeX, std::max(0, client),
                                                      FEffectiveOffsetX, client < FRangeX);
        else
            FEffectiveOffsetX = FTree.DoShowScrollbar(Qt::Horizontal, false);
    } else if (client >= FRangeX) {
        FEffectiveOffsetX = 0;
    }
    // FOffsetY goes in unchanged, so deltaY is 0 and ScrollToOffset does not call this method back
    // in turn.
    FTree.ScrollToOffset(OffsetXForTrack(FEffectiveOffsetX), FOffsetY);
}

bool TLazyTreeScroller::ScrollToOffset(int x, int y)
{
    // With a range of 1000 and a client of 400 the lowest offset is -600. Content that fits gives
    // 0, which pins it to its start.
    const int minY = std::min(0, FTree.ClientHeight() - FRangeY);
    const int minX = std::min(0, FTree.ClientWidth() - FRangeX);
    y = std::clamp(y, minY, 0);
    x = std::clamp(x, minX, 0);
    // How far the content moves on the screen: right to left a larger offset shows more of the right.
    const int deltaX = FTree.BiDiMode() == bdLeftToRight ? x - FOffsetX : FOffsetX - x;
    const int deltaY = y - FOffsetY;
    // This return also ends the round trip of bar updates that call here with an offset already in
    // force.
    if (deltaX == 0 && deltaY == 0)
        return false;
    // All three offsets are stored before any call out, so that code run by the calls below finds
    // the new position.
    FOffsetX = x;
    FOffsetY = y;
    FEffectiveOffsetX = EffectiveOffsetFor(x);
    FTree.CancelHint();
    if (FTree.HasWindow()) {
        // The bars follow; their change notices must not scroll again.
        FScrollBarsBusy = true;
        auto done = OnScopeExit([this] { FScrollBarsBusy = false; });
        FTree.FImpl->FWindow->SetScrollPositions(FEffectiveOffsetX, -y);
    }
    FTree.DoScroll(deltaX, deltaY);
    FTree.Invalidate();
    // The header strip lies outside the client area: its cells move with the columns below them.
    TLTHeader* header = FTree.Header();
    if (deltaX != 0 && header)
        header->Invalidate();
    // A running edit moves with its cell.
    FTree.UpdateEditBounds();
    // Without columns the horizontal range is the widest row shown, so it changes with the rows.
    if (deltaY != 0 && !(header && header->ColumnCount() > 0)
        && !FTree.FImpl->FStates.Intersects({tsThumbTracking, tsSizing, tsDrawSelecting}))
        UpdateHorizontalScrollBar();
    // Another row or cell may lie under the resting mouse now.
    if (FTree.HasWindow() && FTree.isVisible()) {
        // The mouse itself did not move, so no move event will come to refresh the hot row.
        const QPoint mouse = FTree.viewport()->mapFromGlobal(CursorPos());
        if (FTree.viewport()->rect().contains(mouse))
            FTree.FImpl->FInput.HandleHotTrack(mouse.x(), mouse.y());
    }
    return true;
}

void TLazyTreeScroller::ScrollBarsMoved(int trackX, int trackY)
{
    FTree.ScrollToOffset(OffsetXForTrack(trackX), -trackY);
}

// Undoes EffectiveOffsetFor for content at least as wide as the client: right to left, with a
// width of 400 and a range of 1000, track 600 gives 0 and track 0 gives -600.
int TLazyTreeScroller::OffsetXForTrack(int trackX) const
{
    if (FTree.BiDiMode() == bdLeftToRight)
        return -trackX;
    return FTree.ClientWidth() - FRangeX + trackX;
}

int TLazyTreeScroller::HorizontalPage() const
{
    TLTHeader* header = FTree.Header();
    const int fixedWidth = header ? header->Columns().GetVisibleFixedWidth() : 0;
    // Fixed columns as wide as the window still leave a page that moves.
    return std::max(1, FTree.ClientWidth() - fixedWidth);
}

// Qt reports the action before it applies the slider position to the value, so value() is still
// the old one and the position set here replaces Qt's own page step.
void TLazyTreeScroller::HorizontalBarAction(QAbstractSlider& bar, int action)
{
    if (action == QAbstractSlider::SliderPageStepAdd)
        bar.setSliderPosition(bar.value() + HorizontalPage());
    else if (action == QAbstractSlider::SliderPageStepSub)
        bar.setSliderPosition(bar.value() - HorizontalPage());
}

bool TLazyTreeScroller::ScrollIntoView(PLazyNode node, bool center, bool horizontally)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (!node || node == d.FRoot)
        return false;
    // Must come before the rectangle is taken, as a row under a collapsed parent has no place on
    // the screen.
    d.ExpandParents(node);
    TLTHeader* header = FTree.Header();
    const TColumnIndex column =
        header && header->ColumnCount() > 0 && header->IsValidColumn(d.FFocusedColumn) ? d.FFocusedColumn : NoColumn;
    const QRect r = FTree.GetDisplayRect(node, column, !FTree.TreeOptions().MiscOptions().Contains(toGridExtensions));
    bool result = false;
    const int client = FTree.ClientHeight();
    if (r.isNull()) {
        // Not shown (hidden or invisible): nothing to scroll to.
    } else if (r.top() < 0) {
        // The result tells that the row was out of view, even if clamping left no movement. A top
        // of -30 at offset -100 leads to -70; centring adds half the client height.
        result = FTree.ScrollToOffset(FOffsetX, FOffsetY - r.top() + (center ? client / 2 : 0)) || true;
    } else if (r.bottom() + 1 > client || center) {
        // QRect::bottom() is the last pixel inside, hence the + 1. With a bottom of 449, a client
        // of 400 and an offset of -100 the new offset is -150, which puts the row's lower edge on
        // the client's.
        int y = FOffsetY - (r.bottom() + 1) + (center ? client / 2 : client);
        // A horizontal bar about to appear covers the bottom of the client area.
        if (!(header && header->ColumnCount() > 0) && !FHorizontalBarShown && FRangeX > FTree.ClientWidth())
            y -= d.FWindow->HorizontalScrollBarHeight();
        result = FTree.ScrollToOffset(FOffsetX, y) || true;
    }
    // The column call stands first in the ||, because a true result would otherwise skip it.
    if (horizontally && column > NoColumn)
        result = ScrollIntoView(column, center) || result;
    return result;
}

bool TLazyTreeScroller::ScrollIntoView(TColumnIndex column, bool center)
{
    TLTHeader* header = FTree.Header();
    if (!header || header->ColumnCount() == 0 || !header->IsValidColumn(column))
        return false;
    // Fixed columns do not scroll: they are always in view, and the others must clear them.
    TLazyTreeColumns& columns = header->Columns();
    if (columns[column]->Options().Contains(coFixed))
        return true;
    const int fixedWidth = columns.GetVisibleFixedWidth();
    int left = 0, right = 0;
    header->ColumnBounds(column, left, right);
    // From here on the bounds are relative to the client's left edge, and offset is corrected by
    // how far they miss the visible part.
    left -= FEffectiveOffsetX;
    right -= FEffectiveOffsetX;
    int offset = FEffectiveOffsetX;
    const int client = FTree.ClientWidth();
    // Centres the column in the space beside the fixed columns: bounds 500 to 600, a client of 400
    // and fixed columns of 100 add 300, leaving the column at 200 to 300. Without centring, an
    // overhang on the right is handled before one hidden under the fixed columns.
    if (center)
        offset += left - fixedWidth / 2 - client / 2 + (right - left) / 2;
    else if (right > client)
        offset += right - client;
    else if (left < fixedWidth)
        offset -= fixedWidth - left;
    // The offset was worked out as a distance from the left end and is turned back into the tree's
    // reading direction.
    if (offset != FEffectiveOffsetX)
        FTree.ScrollToOffset(OffsetXForTrack(offset), FOffsetY);
    return true;
}
