/*
 * Runs an Xvfb server for the lifetime of an object and starts the test program again as its
 * client. The constructor waits until the server has reported its display number, so a name that
 * is not empty belongs to a server ready to be named in DISPLAY. RunTests depends on that name.
 */
#include "tests/support/virtual_display.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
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
    // The number may come in pieces, so only the newline marks it as complete: "99\n" becomes
    // ":99". The wait ends early when the server exits or stays silent for 20 seconds.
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
    // A polite end comes first, so that the server can clean up after itself; killing is the
    // fallback.
    FServer.terminate();
    if (!FServer.waitForFinished(10000)) {
        FServer.kill();
        FServer.waitForFinished(10000);
    }
}

bool TVirtualDisplay::RunTests(const QString& Filter, QString& Output, int& ExitCode, int TimeoutMs) const
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FName);
    env.insert("QT_QPA_PLATFORM", "xcb");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"-platform", "xcb", "--gtest_filter=" + Filter});
    const bool isDone = run.waitForFinished(TimeoutMs);
    Output = QString::fromLocal8Bit(run.readAll());
    // The exit code means something only when the run ended in time.
    ExitCode = run.exitCode();
    return isDone;
}
