// The folder of a file, in the form the savers and readers hand on to items and hooks.
#pragma once

#include <QString>

// Everything up to and including the last "/" or "\" of FileName (the folder with its trailing
// separator); empty for a name without a folder.
QString DVFileFolder(const QString& FileName);
