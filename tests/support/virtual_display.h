// A virtual X server for tests that run a part of themselves in windows of a real window system.
#pragma once

#include <QProcess>
#include <QString>

// Starts Xvfb with one screen and stops it on destruction.
class TVirtualDisplay
{
public:
    // Screen: width, height and depth ("640x480x24").
    explicit TVirtualDisplay(const QString& Screen);
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    // Whether Xvfb is installed (scripts/install-deps installs it); without it nothing starts.
    bool Installed() const { return FInstalled; }
    // The display's name (":<number>"), empty when the server did not start; Error says why.
    const QString& Name() const { return FName; }
    const QString& Error() const { return FError; }
    // The server's process (0 when it did not start).
    qint64 ProcessId() const { return FServer.processId(); }

    // Runs this test program again on the display, with the toolkit's X platform, for the tests
    // that Filter names (a GoogleTest filter); waits for it at most TimeoutMs. False when it did
    // not end in time; Output has all it printed and ExitCode how it ended.
    bool RunTests(const QString& Filter, QString& Output, int& ExitCode, int TimeoutMs = 300000) const;

private:
    QProcess FServer;
    bool FInstalled = false;
    QString FName;
    QString FError;
};
