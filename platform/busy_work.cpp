#include "platform/busy_work.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>

#include <exception>
#include <thread>

namespace {

// What the user asks of the windows: keys, clicks, the wheel, touches and closing a window.
bool IsUserRequest(QEvent::Type type)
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

// Drops what the user asks of the windows while it lives; what the program sends itself passes.
class TUserRequestDrop : public QObject
{
public:
    TUserRequestDrop() { qApp->installEventFilter(this); }
    ~TUserRequestDrop() override { qApp->removeEventFilter(this); }
    TUserRequestDrop(const TUserRequestDrop&) = delete;
    TUserRequestDrop& operator=(const TUserRequestDrop&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        bool isDropped = false;
        Guarded("RunBusy.Input", [&] { isDropped = event->spontaneous() && IsUserRequest(event->type()); });
        return isDropped;
    }
};

} // namespace

void RunBusy(const std::function<void()>& work)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    auto restoreCursor = OnScopeExit([] { QGuiApplication::restoreOverrideCursor(); });
    const TUserRequestDrop drop;
    // Twice: the first brings what the window system answers to the requests already made (the
    // parts of windows a closed menu uncovered), the second the paint that answers it.
    QGuiApplication::sync();
    QGuiApplication::sync();

    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &loop, [&loop] { Guarded("RunBusy.Done", [&loop] { loop.quit(); }); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
