/*
 * Draws one-pixel relief frames with canvas fills and push-button faces with the widget's style.
 * Both report the room left inside, Frame3D by shrinking its rectangle and PaintButtonFace by its
 * return value, so that further drawing can go on inward.
 */
#include "util/controls/ut_paint.h"

#include "platform/canvas.h"

#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QWidget>

void Frame3D(TCanvas& canvas, QRect& r, TColor topColor, TColor bottomColor)
{
    if (r.isEmpty())
        return;
    const TBrush saved = canvas.Brush;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = topColor;
    // For r at (0, 0) of 10 by 10, topColor covers 0 to 8 along the top and left and bottomColor 0
    // to 9 along the right and bottom, so bottomColor owns the top-right and bottom-left corners;
    // r ends as 8 by 8 at (1, 1).
    canvas.FillRect(QRect(r.left(), r.top(), r.width() - 1, 1));
    canvas.FillRect(QRect(r.left(), r.top(), 1, r.height() - 1));
    canvas.Brush.Color = bottomColor;
    canvas.FillRect(QRect(r.right(), r.top(), 1, r.height()));
    canvas.FillRect(QRect(r.left(), r.bottom(), r.width(), 1));
    canvas.Brush = saved;
    r.adjust(1, 1, -1, -1);
}

QRect PaintButtonFace(TCanvas& canvas, const QWidget& widget, const QRect& r, TButtonFaceState state, bool focused)
{
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.rect = r;
    // initFrom takes hover and focus from the widget itself; they are cleared so that the
    // arguments decide these two instead.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.state |= QStyle::State_Raised;
    switch (state) {
    case TButtonFaceState::Pressed:
        option.state |= QStyle::State_Sunken;
        option.state &= ~QStyle::State_Raised;
        break;
    case TButtonFaceState::Defaulted:
        option.features |= QStyleOptionButton::DefaultButton;
        break;
    case TButtonFaceState::Hot:
        option.state |= QStyle::State_MouseOver;
        break;
    case TButtonFaceState::Normal:
        break;
    }
    QPainter& painter = *canvas.Handle();
    widget.style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, &widget);
    const QRect content = widget.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &widget);
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&widget);
        focus.rect = content;
        widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
    }
    return content.adjusted(1, 1, -1, -1);
}
