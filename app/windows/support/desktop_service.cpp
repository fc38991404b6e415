#include "app/windows/support/desktop_service.h"

#include "platform/desktop_opener.h"

#include <QDesktopServices>

namespace {

class TQtDesktopService : public IDesktopService
{
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool OpenFile(const QString& fileName, std::function<void()> OnFailure) override
    {
        return OpenWithDesktop(fileName, std::move(OnFailure));
    }
};

IDesktopService*& Current()
{
    static TQtDesktopService desktop;
    static IDesktopService* current = &desktop;
    return current;
}

} // namespace

bool IDesktopService::OpenFile(const QString& fileName, std::function<void()>)
{
    return OpenUrl(QUrl::fromLocalFile(fileName));
}

IDesktopService& CurrentDesktopService()
{
    return *Current();
}

TDesktopServiceScope::TDesktopServiceScope(IDesktopService& service) : FSaved(Current())
{
    Current() = &service;
}

TDesktopServiceScope::~TDesktopServiceScope()
{
    Current() = FSaved;
}
