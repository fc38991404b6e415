// Reporting what the event-loop guard caught.
#include "platform/event_guard.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {

QMutex HookLock;
TGuardReportHook Hook;

} // namespace

QString CurrentExceptionMessage() noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        try {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return {};
        }
    } catch (...) {
        return QStringLiteral("Unknown error.");
    }
}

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
        const QString message = CurrentExceptionMessage();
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
