// A scroll bar painted from pieces its style painted once: the groove, and a long handle cut to length.
#pragma once

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStyleOptionSlider>

#include <optional>

class QPainter;
class QScrollBar;
class QStyle;

// A style may take a long time to paint a scroll bar (gradients, shades), and a document's bar
// changes its handle with nearly every key typed at the end of a word that widens the document.
// The pieces are the bar without its handle and arrows, and the longest handle the bar can show;
// a handle of any length is that handle's two ends put together, and the arrows are painted by the
// style each time (whether one shows as usable depends on the position). The pieces are used only
// once they were found to give exactly what the style paints, on two handles of other lengths and
// places, over a clear and an opaque background; otherwise the style paints the bar.
class TScrollBarPieces
{
public:
    // Paints the bar as Option describes it (a bar neither hovered nor pressed) with Painter on
    // Bar; false when the pieces cannot show it exactly, and the style must paint it. A look seen
    // for the first time is painted by the style: the pieces are made on its second paint, so that
    // a bar being resized never makes pieces it will not use.
    bool Paint(QPainter& Painter, const QStyleOptionSlider& Option, const QScrollBar& Bar);

private:
    // What the pieces depend on besides the range, the page and the position.
    struct TKey
    {
        const QStyle* Style = nullptr;
        QRect Rect;
        Qt::Orientation Orientation = Qt::Vertical;
        int State = 0;
        Qt::LayoutDirection Direction = Qt::LeftToRight;
        bool UpsideDown = false;
        qint64 Palette = 0;
        qreal PixelRatio = 1;
        bool operator==(const TKey&) const = default;
    };
    static TKey KeyOf(const QStyleOptionSlider& Option, const QScrollBar& Bar);
    // Makes the pieces for Option's look; false when they do not give what the style paints.
    bool Make(const QStyleOptionSlider& Option, const QScrollBar& Bar);
    // The bar from the pieces on Target (of the bar's size), with the arrows the style paints.
    void Compose(QPainter& Target, const QStyleOptionSlider& Option, const QScrollBar& Bar) const;
    // The handle's rectangle with the room its painting may take beyond it, along the bar.
    QRect HandleRoom(const QStyleOptionSlider& Option, const QScrollBar& Bar) const;

    std::optional<TKey> FKey;
    // The key was painted before: its next paint makes the pieces.
    bool FSeen = false;
    // The pieces exist and are exact.
    bool FExact = false;
    // The bar without handle and arrows; the longest handle alone, and its room.
    QImage FBase;
    QImage FHandle;
    QRect FHandleRoom;
};
