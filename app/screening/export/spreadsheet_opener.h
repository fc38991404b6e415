// Opens a written spreadsheet in the desktop's spreadsheet application (a fake records the files in tests).
#pragma once

#include <QString>

#include <functional>

class ISpreadsheetOpener
{
public:
    virtual ~ISpreadsheetOpener() = default;
    // Asks the desktop to open the file; false when it could not be handed over. A failure the
    // desktop reports later calls OnFailure from the event loop.
    virtual bool Open(const QString& fileName, std::function<void()> OnFailure) = 0;
};

// The desktop's application for the file's type (OpenWithDesktop).
class TDesktopSpreadsheetOpener : public ISpreadsheetOpener
{
public:
    bool Open(const QString& fileName, std::function<void()> OnFailure) override;
};
