/*
 * Turns middle-button drags into scrolling by filtering the mouse events of the widget that got
 * the press. While idle, the filter on the scroller's viewport hands a middle press to the control
 * that PanningTarget names. Start records the press point and the scroll positions, and each move
 * computes the new position from those records. A middle release, another press or the end of the
 * source widget leads to Stop, which undoes what Start set up.
 */
#include "richtext/view/control/mouse_panning.h"

#include "platform/event_guard.h"
#include "richtext/view/control/dv_scroller.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>

TDVMousePanning::TDVMousePanning(TDVScroller& Scroller)
    : QObject(&Scroller)
    , FScroller(Scroller)
    , FViewport(Scroller.viewport())
{
    Scroller.viewport()->installEventFilter(this);
}

TDVMousePanning::~TDVMousePanning()
{
    // Without this, destruction during a pan would leave the override cursor on the application's
    // cursor stack.
    Stop();
}

bool TDVMousePanning::Start(QWidget& Source, QPoint Start)
{
    if (!FScroller.Pannable() || Active() || FScroller.IsDraggingFromHere()
        || (FScroller.VScrollMax() <= 0 && FScroller.HScrollMax() <= 0))
        return false;
    FActive = true;
    FSource = &Source;
    // A source that goes away (a cell editor closing) ends the panning.
    FSourceGone = connect(&Source, &QObject::destroyed, this, [this] { Stop(); });
    FStart = Start;
    // Stored finer than a scroll position, so that small moves count: position 5 with a step of 10
    // becomes 50.
    FStartV = FScroller.VScrollPos() * FScroller.VSmallStep();
    FStartH = FScroller.HScrollPos();
    // The viewport has carried the filter since construction and must keep it after Stop, to see
    // the next press.
    if (&Source != FViewport)
        Source.installEventFilter(this);
    QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
    QToolTip::hideText();
    return true;
}

void TDVMousePanning::Stop()
{
    if (!FActive)
        return;
    FActive = false;
    disconnect(FSourceGone);
    if (FSource && FSource != FViewport)
        FSource->removeEventFilter(this);
    FSource = nullptr;
    // Pops the one cursor that Start pushed; the FActive test above keeps the two calls paired.
    QGuiApplication::restoreOverrideCursor();
}

bool TDVMousePanning::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    bool handled = false;
    Guarded("Panning with the middle button", [&] {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const QPoint global = mouse->globalPosition().toPoint();
        if (!Active()) {
            // A middle press on the scroller's own viewport pans the control it names.
            if (type != QEvent::MouseButtonPress || mouse->button() != Qt::MiddleButton
                || Watched != FViewport)
                return;
            TDVScroller* target = FScroller.PanningTarget();
            handled = target && target->StartPanning(*FViewport, global);
            return;
        }
        if (Watched != FSource)
            return;
        handled = true;
        if (type == QEvent::MouseMove) {
            // Measured from the press, not from the last move, so rounding does not build up: from
            // 50 with a step of 10, a move of 27 gives 77 / 10, position 7.
            const QPoint moved = global - FStart;
            if (FScroller.VScrollMax() > 0)
                FScroller.WriteVPos((FStartV + moved.y()) / std::max(1, FScroller.VSmallStep()), true);
            if (FScroller.HScrollMax() > 0)
                FScroller.SetHPos(FStartH + moved.x());
        } else if (type == QEvent::MouseButtonRelease ? mouse->button() == Qt::MiddleButton : true) {
            // Releasing the middle button, or pressing any button, ends it.
            Stop();
        }
    });
    return handled;
}
