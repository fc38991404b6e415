#include "process_hold.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <unistd.h>

bool TProcessHold::StartHelper(bool isStopping)
{
    if (!FDir.isValid())
        return false;
    const QString pid = QString::number(::getpid());
    // The process counts as held once its state reads "stopped"; the mark is made after the
    // process was continued, so whoever sees it has been held.
    const QString script = QStringLiteral("%1until [ \"$(cut -d' ' -f3 /proc/%2/stat)\" = T ]; do sleep 0.01; done; "
                                          "sleep %3; kill -CONT %2; : > '%4'")
                               .arg(isStopping ? QStringLiteral("kill -STOP %1; ").arg(pid) : QString())
                               .arg(pid)
                               .arg(FMs / 1000.0)
                               .arg(FDir.filePath("over"));
    return QProcess::startDetached("sh", {"-c", script});
}

bool TProcessHold::Start()
{
    return StartHelper(true);
}

bool TProcessHold::StopHere()
{
    if (!StartHelper(false))
        return false;
    std::raise(SIGSTOP);
    return true;
}

bool TProcessHold::IsOver() const
{
    return QFileInfo::exists(FDir.filePath("over"));
}
