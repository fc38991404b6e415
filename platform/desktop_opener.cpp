#include "platform/desktop_opener.h"

#include "platform/event_guard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool OpenWithDesktop(const QString& FileName, std::function<void()> OnFailure)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName));
    // The opener ends once a program has the file, or runs as long as the program does on a
    // desktop it does not know; either way the program's window is not waited for here.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({FileName});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
        [process, OnFailure = std::move(OnFailure)](int exitCode, QProcess::ExitStatus status) {
            process->deleteLater();
            // An opener ended by the program's own end says nothing about the file.
            if (QCoreApplication::closingDown())
                return;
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
