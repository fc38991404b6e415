// Saves a widget's picture for a person to look at: into PELMAR_SCREENSHOTS (or PELMAR_SCREENSHOT_DIR) when set, else a temporary folder.
#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

inline QString SaveScreenshot(QWidget& Widget, const QString& Name, const QString& FallbackFolder)
{
    const QString folder = qEnvironmentVariableIsSet("PELMAR_SCREENSHOTS") ? qEnvironmentVariable("PELMAR_SCREENSHOTS")
        : qEnvironmentVariableIsSet("PELMAR_SCREENSHOT_DIR")                 ? qEnvironmentVariable("PELMAR_SCREENSHOT_DIR")
                                                                             : FallbackFolder;
    QDir().mkpath(folder);
    const QString file = folder + '/' + Name + ".png";
    EXPECT_TRUE(Widget.grab().save(file)) << file.toStdString();
    return file;
}
