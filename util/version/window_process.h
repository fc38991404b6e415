// Finds the process that shows a window: this program's own windows directly, other X11 windows through the X server (the window's _NET_WM_PID property).
#pragma once

#include <QString>
#include <qwindowdefs.h>

#include <functional>
#include <optional>

// A window: the toolkit's window id (QWidget::winId), which is the X11 window id on an X server.
using TWindowHandle = WId;

// The id of the process that shows a window: none when there is no such window, 0 when the
// window does not name its process.
using TWindowProcessLookup = std::function<std::optional<qint64>(TWindowHandle window)>;

// Through the X server of the display (empty: the one $DISPLAY names). The X client library is
// loaded for the call and freed afterwards. Raises EUtError "Library not found: <name>",
// "Function not found: <library>.<function>" or "The display "<name>" cannot be reached".
std::optional<qint64> X11WindowProcessId(TWindowHandle window, const QString& display = {});
// This program for one of its own windows (any platform), else X11WindowProcessId.
std::optional<qint64> WindowProcessId(TWindowHandle window);
