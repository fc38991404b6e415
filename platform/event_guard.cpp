// Reporting what the event-loop guard caught.
#include "platform/event_guard.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

#include <utility>

namespace {

// Guards Hook, which one thread may replace while another reports a failure.
QMutex HookLock;
TGuardReportHook Hook;

// Writes the warning; answers where and the message for the hook. Call only inside a catch block.
std::pair<QString, QString> WarnOfCurrentException(const char* where)
{
    const QString place = QString::fromUtf8(where ? where : "");
    const QString message = CurrentExceptionMessage();
    qWarning("%s failed: %s", qUtf8Printable(place), qUtf8Printable(message));
    return {place, message};
}

} // namespace

// Rethrows the current exception to learn its type; with none being handled, the bare throw would
// terminate the program.
QString CurrentExceptionMessage() noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        // Building the string can itself run out of memory, and nothing may leave a noexcept
        // function.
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
    // After the swap the parameter holds the replaced hook, so the caller can put it back later.
    std::swap(Hook, hook);
    return hook;
}

void LogCurrentException(const char* where) noexcept
{
    try {
        WarnOfCurrentException(where);
    } catch (...) {
        qWarning("Reporting a failure failed");
    }
}

void ReportCurrentException(const char* where) noexcept
{
    try {
        const auto [place, message] = WarnOfCurrentException(where);
        TGuardReportHook hook;
        {
            // Copied under the lock but called after its release, so a hook may itself call
            // SetGuardReportHook without deadlock.
            QMutexLocker locker(&HookLock);
            hook = Hook;
        }
        if (hook)
            hook(place, message);
    } catch (...) {
        qWarning("Reporting a failure failed");
    }
}
