#include "platform/application_ending.h"

#include <QCoreApplication>
#include <QThread>
#include <private/qthread_p.h>

bool ApplicationEnding()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown())
        return true;
    // The toolkit marks the application's thread when it is told to exit; the mark stays until its
    // main event loop runs again.
    return QThreadData::get2(app->thread())->quitNow;
}
