/*
 * Draws a button face with an arrow area and opens an optional menu on release. The mouse events
 * go through the virtual Press and Release, which keep the pressed state, and a repaint follows
 * each, so changes made by an override show as well. Overrides need to call these base versions,
 * or the pressed state goes stale.
 */
#include "util/colour/ut_drop_button.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "util/controls/ut_paint.h"

#include <QMenu>
#include <QMouseEvent>

TUtCustomDropButton::TUtCustomDropButton(QWidget* parent) : TUtExCustomControl(parent)
{
    resize(42, 21);
}

void TUtCustomDropButton::SetArrowWidth(int value)
{
    ChangeAndRepaint(FArrowWidth, value);
}

QRect TUtCustomDropButton::ArrowRect() const
{
    return QRect(width() - FArrowWidth, 0, FArrowWidth, height());
}

void TUtCustomDropButton::Paint(TCanvas& canvas)
{
    TButtonFaceState state = TButtonFaceState::Normal;
    // Pressed is tested before focus because a press also takes the focus; the other way round the
    // pressed face would not show.
    if (FIsDown)
        state = TButtonFaceState::Pressed;
    else if (hasFocus())
        state = TButtonFaceState::Defaulted;
    else if (MouseOver())
        state = TButtonFaceState::Hot;
    PaintButtonFace(canvas, *this, rect(), state, hasFocus());
    // A width of zero or less leaves a plain button without divider or arrow.
    if (FArrowWidth <= 0)
        return;

    // The divider and arrow move one pixel down and right with the pressed face.
    const int shift = FIsDown ? 1 : 0;
    const QRect area = ArrowRect().translated(shift, shift);
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = clBtnShadow;
    canvas.FillRect(QRect(area.left(), area.top() + 4, 1, area.height() - 8));
    canvas.Brush.Color = clBtnHighlight;
    canvas.FillRect(QRect(area.left() + 1, area.top() + 4, 1, area.height() - 8));

    canvas.Brush.Color = isEnabled() ? clWindowText : clBtnShadow;
    int left = area.left() + 4;
    int right = area.left() + area.width() - 4;
    // Each row is two pixels narrower than the one above. At the starting size the arrow area
    // begins at x 29, so left is 33 and right 38, giving rows of 5, 3 and 1 pixels from y 9.
    for (int y = height() / 2 - 1 + shift; left < right; ++y, ++left, --right)
        canvas.FillRect(QRect(left, y, right - left, 1));
}

void TUtCustomDropButton::MouseEnter()
{
    TUtExCustomControl::MouseEnter();
    if (isEnabled())
        update();
}

void TUtCustomDropButton::MouseLeave()
{
    TUtExCustomControl::MouseLeave();
    if (isEnabled())
        update();
}

void TUtCustomDropButton::Press(Qt::MouseButton button, const QPoint& at)
{
    setFocus(Qt::MouseFocusReason);
    FIsDown = true;
}

void TUtCustomDropButton::Release(Qt::MouseButton button, const QPoint& at)
{
    FIsDown = false;
    if (FDropDown)
        FDropDown->popup(mapToGlobal(QPoint(0, height())));
}

void TUtCustomDropButton::mousePressEvent(QMouseEvent* event)
{
    Guarded("TUtCustomDropButton::mousePressEvent", [&] {
        Press(event->button(), event->position().toPoint());
        update();
    });
}

void TUtCustomDropButton::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("TUtCustomDropButton::mouseReleaseEvent", [&] {
        Release(event->button(), event->position().toPoint());
        update();
    });
}
