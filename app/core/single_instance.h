// Single-instance guard of the workstation: a named lock held for the program's whole life.
#pragma once

#include <QString>

inline const QString WorkstationMutexName = QStringLiteral("DravikPelmar2Mutex");

// The name with every backslash replaced by an underscore.
QString MakeMutexName(const QString& name);

// Takes the lock named MakeMutexName(name) and keeps it; false when another
// instance holds it or it cannot be made.
bool IsFirstInstance(const QString& name);

// Gives the lock up (the program's very last step; nothing when not held).
void CloseInstanceMutex();
