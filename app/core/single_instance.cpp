#include "app/core/single_instance.h"

#include "platform/instance_lock.h"

namespace {

TInstanceLock& Guard()
{
    static TInstanceLock lock;
    return lock;
}

} // namespace

QString MakeMutexName(const QString& AName)
{
    QString name = AName;
    name.replace('\\', '_');
    return name;
}

bool IsFirstInstance(const QString& AName) { return Guard().Acquire(MakeMutexName(AName)); }

void CloseInstanceMutex() { Guard().Release(); }
