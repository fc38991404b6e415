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
    // A local file: false when it could not be handed over; when the desktop says later that no
    // program took it, OnFailure runs from the event loop. Unless replaced, OpenUrl's answer.
    virtual bool OpenFile(const QString& fileName, std::function<void()> OnFailure);
};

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
