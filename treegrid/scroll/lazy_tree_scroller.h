// The scrolling collaborator of a tree: content ranges, scroll offsets, scroll bars, and bringing
// rows and columns into view.
#pragma once

#include "treegrid/lazy_node.h"

class TBaseLazyTree;

class TLazyTreeScroller
{
public:
    explicit TLazyTreeScroller(TBaseLazyTree& tree) : FTree(tree) {}
    TLazyTreeScroller(const TLazyTreeScroller&) = delete;
    TLazyTreeScroller& operator=(const TLazyTreeScroller&) = delete;

    int OffsetX() const { return FOffsetX; }
    int OffsetY() const { return FOffsetY; }
    int EffectiveOffsetX() const { return FEffectiveOffsetX; }
    int RangeX() const { return FRangeX; }
    int RangeY() const { return FRangeY; }
    int BottomSpace() const { return FBottomSpace; }
    void SetBottomSpace(int value) { FBottomSpace = value; }
    // Back to the top left without scrolling (the rows are gone).
    void ResetOffsets();

    // Recomputes the content size without touching the scroll bars.
    void UpdateRanges();
    void UpdateVerticalScrollBar();
    void UpdateHorizontalScrollBar();
    // Clamps the offsets to the content, reports and repaints; answers whether anything moved.
    bool ScrollToOffset(int x, int y);
    bool ScrollIntoView(PLazyNode node, bool center, bool horizontally);
    bool ScrollIntoView(TColumnIndex column, bool center);

private:
    TBaseLazyTree& FTree;
    int FOffsetX = 0;
    int FOffsetY = 0;
    int FEffectiveOffsetX = 0;
    int FRangeX = 0;
    int FRangeY = 0;
    int FBottomSpace = 0;
    bool FHorizontalBarShown = false;
};
