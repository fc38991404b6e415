/*
 * Passes the file and failure callback straight to the platform's desktop opener.
 */
#include "app/screening/export/spreadsheet_opener.h"

#include "platform/desktop_opener.h"

bool TDesktopSpreadsheetOpener::Open(const QString& fileName, std::function<void()> OnFailure)
{
    return OpenWithDesktop(fileName, std::move(OnFailure));
}
