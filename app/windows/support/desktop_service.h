// Opening files and addresses with the desktop's own handlers, behind a service that tests replace.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands a file or an address to the program the desktop opens it with.
class IDesktopService
{
public:
    virtual ~IDesktopService() = default;
    // Whether the desktop took it.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // A local file: false when it could not be handed over; otherwise OnEnded runs once the
    // desktop has decided (from the event loop, or before the answer), and when it says that no
    // program took the file, OnFailure runs after it. Unless replaced, OpenUrl's answer, decided
    // at once.
    virtual bool OpenFile(const QString& fileName, std::function<void()> OnFailure,
                          std::function<void()> OnEnded = {});
};

// How long at most the busy cursor shows while the desktop decides on a file: a desktop that
// starts the program itself decides only when the program ends.
inline constexpr int DesktopDecisionMs = 10000;

// Hands a local file to the current service with the busy cursor showing until the desktop has
// decided, at most MaxBusyMs; the cursor is back before OnFailure runs and when the file could
// not be handed over. The answer is OpenFile's.
bool OpenFileShowingBusy(const QString& fileName, std::function<void()> OnFailure, int MaxBusyMs = DesktopDecisionMs);

// The service in use: the desktop's own unless replaced.
IDesktopService& CurrentDesktopService();

// Replaces the service for one scope.
class TDesktopServiceScope
{
public:
    explicit TDesktopServiceScope(IDesktopService& service);
    ~TDesktopServiceScope();
    TDesktopServiceScope(const TDesktopServiceScope&) = delete;
    TDesktopServiceScope& operator=(const TDesktopServiceScope&) = delete;

private:
    IDesktopService* FSaved;
};
