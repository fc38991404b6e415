// Reporting what the event-loop guard caught.
#include "platform/event_guard.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

QMutex HookLock;
TGuardReportHook Hook;

QString MessageOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

} // namespace

TGuardReportHook SetGuardReportHook(TGuardReportHook hook)
{
    QMutexLocker locker(&HookLock);
    std::swap(Hook, hook);
    return hook;
}

void ReportCurrentException(const char* where) noexcept
{
    try {
        const QString place = QString::fromUtf8(where ? where : "");
        const QString message = MessageOf(std::current_exception());
        qWarning("%s failed: %s", qUtf8Printable(place), qUtf8Printable(message));
        TGuardReportHook hook;
        {
            QMutexLocker locker(&HookLock);
            hook = Hook;
        }
        if (hook)
            hook(place, message);
    } catch (...) {
        qWarning("Reporting a failure failed");
    }
}
