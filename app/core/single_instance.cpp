/*
 * Joins the program's single-instance check to a platform lock: one lock object, created on first
 * use, serves both taking and releasing.
 */
#include "app/core/single_instance.h"

#include "platform/instance_lock.h"

namespace {

TInstanceLock& Guard()
{
    static TInstanceLock lock;
    return lock;
}

} // namespace

QString MakeMutexName(const QString& name)
{
    QString result = name;
    result.replace('\\', '_');
    return result;
}

bool IsFirstInstance(const QString& name) { return Guard().Acquire(MakeMutexName(name)); }

void CloseInstanceMutex() { Guard().Release(); }
