/*
 * Turns a local path into a file URL for the desktop.
 */
#include "app/tests/export/spreadsheet_opener.h"

#include <QDesktopServices>
#include <QUrl>

bool TDesktopSpreadsheetOpener::Open(const QString& fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}
