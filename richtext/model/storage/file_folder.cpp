/*
 * Cuts after the later separator; with neither, -1 + 1 keeps nothing.
 */
#include "richtext/model/storage/file_folder.h"

#include <algorithm>

QString DVFileFolder(const QString& FileName)
{
    const qsizetype slash = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return FileName.left(slash + 1);
}
