// The window services a tree needs: client size, invalidation, redraw switching and scroll bars.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QImage;

class TBaseLazyTree;

// The default serves the tree's own widget; tests replace it with fixed sizes.
class TLazyTreeWindow
{
public:
    explicit TLazyTreeWindow(TBaseLazyTree* tree) : FTree(tree) {}
    virtual ~TLazyTreeWindow() = default;

    // True once the widget has a native window (it was shown at least once).
    virtual bool HasWindow() const;
    virtual QSize ClientSize() const;
    virtual int HorizontalScrollBarHeight() const;
    // Height of a line of the tree's font.
    virtual int FontHeight() const;
    // Invalidates a rectangle of the client area; an empty rectangle means all of it.
    virtual void Invalidate(const QRect& rect);
    virtual void UpdateNow();
    // Repaints a rectangle of the header strip (header coordinates) above the client area.
    virtual void InvalidateHeader(const QRect& rect);
    virtual void SetRedraw(bool on);
    // Shows a frame of a running animation at once (the client area paints the frame instead of its rows).
    virtual void ShowAnimationFrame(const QImage& frame);
    // Whether the tree has the keyboard focus (selection and focus rectangle colours follow it).
    virtual bool Focused() const;
    // Shows or hides a scroll bar with its range; answers the position the bar accepted.
    // The position is a distance from the top left, whichever end the bar starts at on the screen.
    virtual int SetScrollBar(Qt::Orientation orientation, int maximum, int page, int position, bool visible,
                             bool enabled);
    // How far one click on a scroll bar's arrow moves the content, sideways and up or down.
    virtual void SetLineSteps(int horizontal, int vertical);
    // Moves the scroll bars' thumbs to the offsets (positive distances from the top left).
    virtual void SetScrollPositions(int x, int y);
    // Where the scroll bars' thumbs are: their distances from the left and top ends of their grooves.
    virtual QPoint TrackPositions() const;

protected:
    TBaseLazyTree* FTree;
};
