// Opens a written spreadsheet in the desktop's spreadsheet application (a fake records the files in tests).
#pragma once

#include <QString>

class ISpreadsheetOpener
{
public:
    virtual ~ISpreadsheetOpener() = default;
    // Asks the desktop to open the file; false when it could not be handed over.
    virtual bool Open(const QString& fileName) = 0;
};

// The desktop's application for the file's type.
class TDesktopSpreadsheetOpener : public ISpreadsheetOpener
{
public:
    bool Open(const QString& fileName) override;
};
