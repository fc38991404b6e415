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

private:
    QProcess FServer;
    bool FInstalled = false;
    QString FName;
    QString FError;
};
