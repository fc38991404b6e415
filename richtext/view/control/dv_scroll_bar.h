// The document controls' scroll bar: repainted only when a change of its range, page or position moves what it shows.
#pragma once

#include "richtext/view/control/scroll_bar_pieces.h"

#include <QRect>
#include <QScrollBar>

#include <optional>

// A document's range moves with nearly every edit, and on a long document the handle seldom moves by
// a pixel: such a change leaves the bar as it was painted instead of painting it again. A bar the
// mouse neither hovers nor presses is painted from pieces its style painted once, where they give
// what the style paints.
class TDVScrollBar : public QScrollBar
{
public:
    explicit TDVScrollBar(Qt::Orientation Orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a change of the range, the page or the position can alter in the painted bar.
    struct TLook
    {
        QRect Handle;
        bool Empty = false;
        bool AtMinimum = false;
        bool AtMaximum = false;
        bool operator==(const TLook&) const = default;
    };
    TLook CurrentLook() const;
    // Paints the bar from its pieces; false when the style must paint it.
    bool PaintFromPieces();
    std::optional<TLook> FPainted;
    TScrollBarPieces FPieces;
};
