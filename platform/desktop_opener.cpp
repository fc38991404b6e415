#include "platform/desktop_opener.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool OpenWithDesktop(const QString& FileName, std::function<void()> OnFailure, std::function<void()> OnEnded)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        const bool isTaken = QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
        if (isTaken && OnEnded)
            Guarded("desktop opener", OnEnded);
        return isTaken;
    }
    // The opener ends once a program has the file, or runs as long as the program does on a
    // desktop it does not know; either way the program's window is not waited for here.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({FileName});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
        [process, OnFailure = std::move(OnFailure), OnEnded = std::move(OnEnded)](
            int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            // An opener ended by the program's own end says nothing about the file.
            if (QCoreApplication::closingDown())
                return;
            Guarded("desktop opener", [&] {
                if (OnEnded)
                    OnEnded();
            });
            if (exitCode != 0 || status != QProcess::NormalExit)
                Guarded("desktop opener", [&] {
                    if (OnFailure)
                        OnFailure();
                });
        });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}
