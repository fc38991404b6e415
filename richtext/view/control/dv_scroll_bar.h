// The document controls' scroll bar: repainted only when a change of its range, page or position moves what it shows.
#pragma once

#include <QRect>
#include <QScrollBar>

#include <optional>

// A document's range moves with nearly every edit, and on a long document the handle seldom moves by
// a pixel: such a change leaves the bar as it was painted instead of painting it again.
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
    std::optional<TLook> FPainted;
};
