#include "platform/application_ending.h"

#include <QCoreApplication>
#include <QThread>
#include <private/qobject_p.h>
#include <private/qthread_p.h>

namespace {

// The mark the toolkit sets on a thread told to leave its event loops. The toolkit exports no
// type information for the private part of its threads, which the sanitizers' check of dynamic
// types would look up at this read (and fail to link without): the read goes unchecked.
__attribute__((no_sanitize("vptr"))) bool QuitMarked(QThread* Thread)
{
    return reinterpret_cast<QThreadPrivate*>(QObjectPrivate::get(Thread))->data->quitNow;
}

} // namespace

bool ApplicationEnding()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown())
        return true;
    // The toolkit marks the application's thread when it is told to exit; the mark stays until its
    // main event loop runs again.
    return QuitMarked(app->thread());
}
