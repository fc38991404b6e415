// The tree's scrolling operations, carried out by its scroller.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

// The flag has no effect, since both callees ignore it; repainting comes from ScrollToOffset when
// an offset changes. Each callee recomputes the ranges itself, so either may also be called alone.
void TBaseLazyTree::UpdateScrollBars(bool doRepaint)
{
    UpdateVerticalScrollBar(doRepaint);
    UpdateHorizontalScrollBar(doRepaint);
}

void TBaseLazyTree::UpdateVerticalScrollBar(bool)
{
    FImpl->FScroller.UpdateVerticalScrollBar();
}

void TBaseLazyTree::UpdateHorizontalScrollBar(bool)
{
    FImpl->FScroller.UpdateHorizontalScrollBar();
}

// False means that the clamped offsets equal the current ones and nothing was done.
bool TBaseLazyTree::ScrollToOffset(int x, int y)
{
    return FImpl->FScroller.ScrollToOffset(x, y);
}

bool TBaseLazyTree::ScrollIntoView(PLazyNode node, bool center, bool horizontally)
{
    return FImpl->FScroller.ScrollIntoView(node, center, horizontally);
}

bool TBaseLazyTree::ScrollIntoView(TColumnIndex column, bool center)
{
    return FImpl->FScroller.ScrollIntoView(column, center);
}
