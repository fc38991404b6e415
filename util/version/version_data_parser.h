// Parses a whole version block in either form, bounds-checked: nothing outside the block is read.
#pragma once

#include "util/version/file_version_info.h"

// EUtFileVersionInfoError "File contains no version information" for a block that is
// malformed anywhere.
TParsedVersionData ParseVersionData(const QByteArray& block);

// The first version block found inside a program or library file's bytes; empty when none reads.
QByteArray FindVersionBlock(QByteArrayView fileBytes);
