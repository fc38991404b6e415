/*
 * Runs an action directly when already on the application's thread, since waiting there for a
 * queued call would block the loop that has to run it, and otherwise queues it and waits.
 */
#include "window_thread.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <future>
#include <memory>

bool RunOnWindowThread(const std::function<void()>& action)
{
    if (QThread::currentThread() == qApp->thread()) {
        action();
        return true;
    }
    // Shared with the queued call, so the promise still exists if the action runs after the wait
    // has timed out.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    QMetaObject::invokeMethod(
        qApp,
        [action, done] {
            action();
            done->set_value();
        },
        Qt::QueuedConnection);
    return ran.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
}
