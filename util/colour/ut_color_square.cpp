/*
 * Draws a filled colour cell and turns mouse presses and releases on it into events. Hovering and
 * the outside highlight are kept in separate flags but drawn alike, so ending one does not hide
 * the other. FPressed links a press to its release to decide what counts as a click.
 */
#include "util/colour/ut_color_square.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/controls/ut_paint.h"

#include <QMouseEvent>

TUtColorSquare::TUtColorSquare(QWidget* parent) : TUtExGraphicControl(parent)
{
    resize(18, 18);
}

void TUtColorSquare::SetColor(TColor value)
{
    if (ChangeAndRepaint(FColor, value) && OnChange)
        OnChange(this);
}

void TUtColorSquare::SetBorderStyle(TBorderStyle value)
{
    ChangeAndRepaint(FBorderStyle, value);
}

void TUtColorSquare::SetHighlighted(bool value)
{
    ChangeAndRepaint(FHighlighted, value);
}

void TUtColorSquare::Paint(TCanvas& canvas)
{
    QRect r = rect();
    if (FBorderStyle == TBorderStyle::bsSingle) {
        Frame3D(canvas, r, clBtnFace, clBtnFace);
        Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
        Frame3D(canvas, r, cl3DDkShadow, clBtnFace);
    }
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = FColor;
    canvas.FillRect(r);
    // The mark is drawn last, over the border and the edge of the fill, and a disabled square does
    // not show it.
    if ((FInside || FHighlighted) && isEnabled()) {
        QRect hot = rect();
        Frame3D(canvas, hot, cl3DDkShadow, cl3DDkShadow);
        Frame3D(canvas, hot, clBtnHighlight, clBtnHighlight);
        Frame3D(canvas, hot, cl3DDkShadow, cl3DDkShadow);
    }
}

void TUtColorSquare::MouseEnter()
{
    TUtExGraphicControl::MouseEnter();
    FInside = true;
    update();
}

void TUtColorSquare::MouseLeave()
{
    FInside = false;
    update();
    TUtExGraphicControl::MouseLeave();
}

void TUtColorSquare::mousePressEvent(QMouseEvent* event)
{
    Guarded("TUtColorSquare::mousePressEvent", [&] { FPressed = true; });
}

void TUtColorSquare::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("TUtColorSquare::mouseReleaseEvent", [&] {
        // A press inside that is dragged out and released there is no click. A right-button
        // release skips OnClick but still reports through OnColorClick.
        const bool clicked = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        FPressed = false;
        if (clicked && OnClick)
            OnClick(this);
        if (OnColorClick)
            OnColorClick(this, event->button(), event->modifiers(), FColor);
    });
}

// Qt sends the second press of a double click as this event instead of a press. FPressed therefore
// stays false, and the second release does not fire OnClick again.
void TUtColorSquare::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded("TUtColorSquare::mouseDoubleClickEvent", [&] {
        if (OnDblClick)
            OnDblClick(this);
    });
}
