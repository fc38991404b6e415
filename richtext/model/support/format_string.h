// The one formatter of list-marker and field texts: "%s", "%n:s" and "%%" only, anything else written as it stands.
#pragma once

#include <QString>
#include <QStringList>

// "%s" takes the next argument, "%n:s" argument n (the next one is then n + 1), "%%" is one "%".
// A placeholder naming a missing argument, and every other "%" sequence, is written literally, so
// that format texts read from files can never make formatting fail.
QString DVFormatString(const QString& Format, const QStringList& Args);
