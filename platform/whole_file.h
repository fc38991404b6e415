// Files written whole or not at all: a new file forced to the disk and read back, and a replacing save that sees a write the disk refused at its end.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Creates the file FileName, which must not exist yet, writes Bytes into it, forces them to the
// disk, closes it and reads it back. Answers 0 when the file holds exactly Bytes; otherwise the
// system's error code (errno; EIO when what was read back differs), and nothing is left of the
// file (an existing file of that name is left alone and answers EEXIST).
int WriteWholeNewFile(const QString& FileName, const QByteArray& Bytes);

// Puts a save file in place only when everything written to it reached its file: what the save
// file still held back is written first, and a write the disk refuses then drops the file, which
// the save file's commit alone would put in place without the refused bytes. False when the file
// was not put in place (the file it was to replace stays as it was).
bool CommitWhole(QSaveFile& File);
