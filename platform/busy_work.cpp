#include "platform/busy_work.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// What the user asks of the windows: keys, clicks, the wheel, touches and closing a window.
bool IsUserRequestType(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// The window system's window of a window or widget (none for other objects).
QWindow* WindowOf(QObject* target)
{
    if (auto* window = qobject_cast<QWindow*>(target))
        return window;
    auto* widget = qobject_cast<QWidget*>(target);
    return widget ? widget->window()->windowHandle() : nullptr;
}

// Whether event comes from the user. The toolkit hands the program's own close of a shown window
// (close()) on as if it came from the window system, but marks the window as closing meanwhile.
bool IsUserRequest(QObject* target, const QEvent* event)
{
    if (!event->spontaneous() || !IsUserRequestType(event->type()))
        return false;
    if (event->type() != QEvent::Close)
        return true;
    QWindow* window = WindowOf(target);
    return !window || !QWindowPrivate::get(window)->inClose;
}

// Drops what the user asks of the windows while it lives; what the program asks itself passes (a
// window it closes closes).
class TUserRequestDrop : public QObject
{
public:
    TUserRequestDrop() { qApp->installEventFilter(this); }
    ~TUserRequestDrop() override { qApp->removeEventFilter(this); }
    TUserRequestDrop(const TUserRequestDrop&) = delete;
    TUserRequestDrop& operator=(const TUserRequestDrop&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool isDropped = false;
        Guarded("RunBusy.Input", [&] { isDropped = IsUserRequest(watched, event); });
        return isDropped;
    }
};

} // namespace

TBusyCursor::TBusyCursor(Qt::CursorShape Shape)
{
    QGuiApplication::setOverrideCursor(QCursor(Shape));
    // Twice: the first brings what the window system answers to the requests already made (the
    // parts of windows a closed menu uncovered), the second the paint that answers it.
    QGuiApplication::sync();
    QGuiApplication::sync();
}

void TBusyCursor::Release()
{
    if (!FHeld)
        return;
    FHeld = false;
    // A program ending takes its cursors with it.
    if (QCoreApplication::instance() && !QCoreApplication::closingDown())
        QGuiApplication::restoreOverrideCursor();
}

void RunBusy(const std::function<void()>& work)
{
    const TUserRequestDrop drop;
    const TBusyCursor busy;

    // The window's thread serves until the work is done, also when the program has asked every
    // event loop to end meanwhile (it is closing): the work still holds what it was given.
    std::exception_ptr failure;
    std::atomic<bool> isDone{false};
    QObject wake;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        isDone = true;
        QMetaObject::invokeMethod(&wake, [] {}, Qt::QueuedConnection);
    });
    while (!isDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
