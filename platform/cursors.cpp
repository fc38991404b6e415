/*
 * Turns cursor numbers into Qt cursors, first through a fixed switch and then through a table that
 * callers fill, and applies them to widgets. The table and the replaceable position source are
 * function-local statics, built on first use and shared by all callers.
 */
#include "platform/cursors.h"

#include <QHash>
#include <QWidget>

#include <utility>

namespace {

QHash<int, QCursor>& Registered()
{
    static QHash<int, QCursor> table;
    return table;
}

std::function<QPoint()>& PosSource()
{
    static std::function<QPoint()> source;
    return source;
}

} // namespace

QCursor CursorFor(TCursor cursor)
{
    switch (cursor) {
    case crNone: return QCursor(Qt::BlankCursor);
    case crCross: return QCursor(Qt::CrossCursor);
    case crIBeam: return QCursor(Qt::IBeamCursor);
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    case crUpArrow: return QCursor(Qt::UpArrowCursor);
    case crHourGlass: return QCursor(Qt::WaitCursor);
    case crDrag:
    case crMultiDrag: return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo: return QCursor(Qt::ForbiddenCursor);
    case crHSplit: return QCursor(Qt::SplitHCursor);
    case crVSplit: return QCursor(Qt::SplitVCursor);
    case crAppStart: return QCursor(Qt::BusyCursor);
    case crHelp: return QCursor(Qt::WhatsThisCursor);
    case crHandPoint: return QCursor(Qt::PointingHandCursor);
    case crSizeAll: return QCursor(Qt::SizeAllCursor);
    // crArrow has no case: it ends at the arrow below unless a shape was registered for it.
    default: break;
    }
    const auto it = Registered().constFind(cursor);
    if (it != Registered().constEnd())
        return it.value();
    return QCursor(Qt::ArrowCursor);
}

// Replaces an earlier shape of the same number. For a number with a case in CursorFor, such as -3,
// the built-in shape still wins.
void RegisterCursor(TCursor cursor, const QCursor& shape)
{
    Registered().insert(cursor, shape);
}

bool IsCursorRegistered(TCursor cursor)
{
    return Registered().contains(cursor);
}

void SetWidgetCursor(QWidget* widget, TCursor cursor)
{
    if (!widget)
        return;
    // Unsetting lets the widget show its parent's cursor again, where setting an arrow would
    // override it.
    if (cursor == crDefault)
        widget->unsetCursor();
    else
        widget->setCursor(CursorFor(cursor));
}

QPoint CursorPos()
{
    if (PosSource())
        return PosSource()();
    return QCursor::pos();
}

// An empty function brings back the real mouse position.
void SetCursorPosSource(std::function<QPoint()> source)
{
    PosSource() = std::move(source);
}
