#include "app/windows/support/desktop_service.h"

#include <QDesktopServices>

namespace {

class TQtDesktopService : public IDesktopService
{
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

IDesktopService*& Current()
{
    static TQtDesktopService desktop;
    static IDesktopService* current = &desktop;
    return current;
}

} // namespace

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
