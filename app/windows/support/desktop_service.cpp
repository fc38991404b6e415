/*
 * Hands files and addresses to a replaceable desktop service and shows a busy cursor while a file
 * is being decided on. Current holds the service in use, and TDesktopServiceScope swaps it and
 * puts it back.
 */
#include "app/windows/support/desktop_service.h"

#include "platform/busy_work.h"
#include "platform/desktop_opener.h"
#include "platform/event_guard.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>

#include <memory>

namespace {

class TQtDesktopService : public IDesktopService
{
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool OpenFile(const QString& fileName, std::function<void()> OnFailure, std::function<void()> OnEnded) override
    {
        return OpenWithDesktop(fileName, std::move(OnFailure), std::move(OnEnded));
    }
};

IDesktopService*& Current()
{
    static TQtDesktopService desktop;
    static IDesktopService* current = &desktop;
    return current;
}

} // namespace

// The failure callback is never run here: the answer of OpenUrl is known at once, and a refusal is
// reported by returning false.
bool IDesktopService::OpenFile(const QString& fileName, std::function<void()>, std::function<void()> OnEnded)
{
    const bool isTaken = OpenUrl(QUrl::fromLocalFile(fileName));
    if (isTaken && OnEnded)
        OnEnded();
    return isTaken;
}

bool OpenFileShowingBusy(const QString& fileName, std::function<void()> OnFailure, int MaxBusyMs)
{
    // Shared by the desktop's answers and the time limit; the first of them gives the cursor back.
    auto busy = std::make_shared<TBusyCursor>(Qt::BusyCursor);
    QTimer::singleShot(MaxBusyMs, qApp, [busy] { Guarded("desktop decision", [&] { busy->Release(); }); });
    const bool isHanded = CurrentDesktopService().OpenFile(
        fileName,
        [busy, OnFailure = std::move(OnFailure)] {
            // The cursor is given back first, so a message shown by OnFailure does not appear
            // under the busy cursor.
            busy->Release();
            if (OnFailure)
                OnFailure();
        },
        [busy] { busy->Release(); });
    // After a failed hand-over no answer is awaited, so the cursor would otherwise stay busy until
    // the timer fires.
    if (!isHanded)
        busy->Release();
    return isHanded;
}

IDesktopService& CurrentDesktopService()
{
    return *Current();
}

// Saves the previous service before replacing it. Nested scopes have to end in reverse order, and
// service has to outlive its scope.
TDesktopServiceScope::TDesktopServiceScope(IDesktopService& service) : FSaved(Current())
{
    Current() = &service;
}

TDesktopServiceScope::~TDesktopServiceScope()
{
    Current() = FSaved;
}
