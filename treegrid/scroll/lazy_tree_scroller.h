// The scrolling collaborator of a tree: content ranges, scroll offsets, scroll bars, and bringing
// rows and columns into view.
#pragma once

#include "treegrid/input/input_types.h"
#include "treegrid/lazy_node.h"

#include <QPoint>
#include <memory>
#include <optional>

class QAbstractSlider;
class QLabel;
class QWheelEvent;

class TBaseLazyTree;

class TLazyTreeScroller
{
public:
    explicit TLazyTreeScroller(TBaseLazyTree& tree);
    ~TLazyTreeScroller();
    TLazyTreeScroller(const TLazyTreeScroller&) = delete;
    TLazyTreeScroller& operator=(const TLazyTreeScroller&) = delete;

    int OffsetX() const { return FOffsetX; }
    int OffsetY() const { return FOffsetY; }
    // The horizontal offset as a distance from the content's left end. Right to left the content starts at its
    // right end: OffsetX 0 shows that end, and more negative offsets show more of the left.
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
    // The scroll bars moved (an arrow, a page click, the thumb): the offsets follow their thumbs, given as
    // distances from the left and top ends of their grooves.
    void ScrollBarsMoved(int trackX, int trackY);
    // A horizontal page (a click in the bar's groove, Ctrl with the wheel): the client width without the fixed
    // columns, which stay in view.
    int HorizontalPage() const;
    // The horizontal bar took an action: a page click moves its thumb by HorizontalPage.
    void HorizontalBarAction(QAbstractSlider& bar, int action);
    // The reading direction changed: the same offset now counts from the other end.
    void ReadingDirectionChanged();
    bool ScrollIntoView(PLazyNode node, bool center, bool horizontally);
    bool ScrollIntoView(TColumnIndex column, bool center);

    // ---- input (scroll/lazy_tree_auto_scroll.cpp) ----
    // Scrolls by the wheel: rows by the system's wheel lines, a page with Ctrl, sideways with Shift.
    void HandleWheel(QWheelEvent* event);
    // Auto-scroll is allowed while the mouse draws a rubber band or data is dragged over the tree (with
    // toAutoScroll and a quiet header), and while panning.
    bool IsAutoScrollAllowed() const;
    bool IsDropTarget() const;
    // The directions to scroll in for a client point near the edges (none while not allowed); data dragged over the
    // tree gets none until it has asked for them for the auto-scroll delay.
    TScrollDirections GetScrollDirections(int x, int y) const;
    // Arms the auto-scroll timer for a client point, or stops it when no direction remains.
    void StartAutoScroll(int x, int y);
    // Data dragged over the tree rests at a client point: near an edge the auto-scroll timer keeps repeating the
    // drag's move there (which scrolls once the delay has passed), as the platform's drag loop of a drop target
    // does; elsewhere, or at the end of the content, the timer stops.
    void KeepDragScrolling(int x, int y);
    // Auto-scroll ends (timer and states), as when the dragged data leaves or drops.
    void StopAutoScroll();
    // The auto-scroll timer fired: the first time it switches to the running interval, then it scrolls one step.
    void AutoScrollTimer();
    void AutoScrollStep();
    TScrollDirections ScrollDirections() const { return FScrollDirections; }
    // A drag entering the tree starts the wait before it may scroll anew.
    void ResetDragScrollStart() { FDragScrollStart.reset(); }
    // Wheel panning around a client point: the rows follow the mouse's distance from it until stopped.
    void StartWheelPanning(QPoint position);
    void StopWheelPanning();
    bool Panning() const;
    // The panning cursor for the mouse's place relative to the centre.
    void UpdatePanningCursor(int x, int y);
    // True while the scroller itself moves the scroll bars.
    bool ScrollBarsBusy() const { return FScrollBarsBusy; }

private:
    // The directions of the edge zones a client point lies in, towards content not shown yet.
    TScrollDirections EdgeDirections(int x, int y) const;
    // The distance from the content's left end that an offset shows, in the tree's reading direction.
    int EffectiveOffsetFor(int offsetX) const;
    // The offset that shows the content from a distance from its left end (a thumb's from its groove's).
    int OffsetXForTrack(int trackX) const;

    TBaseLazyTree& FTree;
    int FOffsetX = 0;
    int FOffsetY = 0;
    int FEffectiveOffsetX = 0;
    int FRangeX = 0;
    int FRangeY = 0;
    int FBottomSpace = 0;
    bool FHorizontalBarShown = false;
    TScrollDirections FScrollDirections;
    // When data dragged over the tree first asked to scroll (clock milliseconds).
    mutable std::optional<qint64> FDragScrollStart;
    // The small window that marks the centre of wheel panning.
    std::unique_ptr<QLabel> FPanningWindow;
    bool FScrollBarsBusy = false;
};
