/*
 * Skips scroll bar repaints that would show the same picture, by comparing the bar's current look
 * with the one recorded at its last paint. sliderChange makes that comparison and passes a change
 * to QScrollBar when the look differs. paintEvent records the look, then tries the cached pieces
 * and falls back to the style.
 */
#include "richtext/view/control/dv_scroll_bar.h"

#include "platform/event_guard.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TDVScrollBar::TDVScrollBar(Qt::Orientation Orientation, QWidget* parent)
    : QScrollBar(Orientation, parent)
{ }

TDVScrollBar::TLook TDVScrollBar::CurrentLook() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    TLook look;
    look.Handle = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    look.Empty = option.minimum == option.maximum;
    // The ends are compared apart from the handle, whose rectangle is rounded to pixels and may be
    // equal for position 0 and position 1.
    look.AtMinimum = option.sliderPosition <= option.minimum;
    look.AtMaximum = option.sliderPosition >= option.maximum;
    return look;
}

void TDVScrollBar::sliderChange(SliderChange change)
{
    const bool mayKeepLook =
        change == SliderRangeChange || change == SliderStepsChange || change == SliderValueChange;
    // Returning here skips the base class's update(). A hidden or never painted bar has no valid
    // picture to keep, so it goes on to the base.
    if (mayKeepLook && isVisible() && FPainted && *FPainted == CurrentLook())
        return;
    QScrollBar::sliderChange(change);
}

void TDVScrollBar::paintEvent(QPaintEvent* event)
{
    Guarded("Scroll bar paint", [&] {
        FPainted = CurrentLook();
        if (!PaintFromPieces())
            QScrollBar::paintEvent(event);
    });
}

bool TDVScrollBar::PaintFromPieces()
{
    // A hovered or pressed part is painted by the style as QScrollBar asks it.
    if (underMouse() || isSliderDown() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    option.state &= ~QStyle::State_Sunken;
    QPainter painter(this);
    // The painter ends when this returns, so on false QScrollBar::paintEvent can open its own on
    // the same widget.
    return FPieces.Paint(painter, option, *this);
}
