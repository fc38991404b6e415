#include "tests/support/virtual_display.h"

#include <QStandardPaths>

TVirtualDisplay::TVirtualDisplay(const QString& Screen)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    FInstalled = !server.isEmpty();
    if (!FInstalled) {
        FError = QStringLiteral("Xvfb is not installed");
        return;
    }
    // The server picks a free display and writes its number to the descriptor named.
    FServer.start(server, {"-displayfd", "1", "-screen", "0", Screen, "-nolisten", "tcp"});
    if (!FServer.waitForStarted(10000)) {
        FError = FServer.errorString();
        return;
    }
    QByteArray number;
    while (!number.contains('\n') && FServer.waitForReadyRead(20000))
        number += FServer.readAllStandardOutput();
    if (number.contains('\n'))
        FName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    else
        FError = QStringLiteral("Xvfb did not say its display");
}

TVirtualDisplay::~TVirtualDisplay()
{
    if (FServer.state() == QProcess::NotRunning)
        return;
    FServer.terminate();
    if (!FServer.waitForFinished(10000)) {
        FServer.kill();
        FServer.waitForFinished(10000);
    }
}
