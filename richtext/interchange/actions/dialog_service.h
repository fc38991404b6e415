// The dialogs the document commands open (print, file save, font, and their own windows), behind a service that tests replace.
#pragma once

#include "platform/font.h"

#include <QString>

class QDialog;
class QWidget;

enum TDVAPrintRange { dvprAllPages, dvprSelection, dvprPageNums };

// What the print dialog offers and what the user chose.
struct TDVAPrintDialogData
{
    int MinPage = 1;
    int MaxPage = 1;
    int FromPage = 1;
    int ToPage = 1;
    bool SelectionEnabled = false;
    TDVAPrintRange Range = dvprAllPages;
    int Copies = 1;
    bool Collate = false;
};

// What the save dialog is opened with and what the user chose. Filter is in the commands' form:
// description and pattern pairs separated by "|", patterns separated by ";"; FilterIndex counts
// from 1.
struct TDVASaveDialogData
{
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;
};

class TDVADialogService
{
public:
    virtual ~TDVADialogService() = default;
    // Shows the print dialog for the process-wide printer; false when cancelled.
    virtual bool ExecutePrintDialog(TDVAPrintDialogData& Data) = 0;
    // Shows the save dialog; false when cancelled.
    virtual bool ExecuteSaveDialog(TDVASaveDialogData& Data) = 0;
    // Shows the font dialog on Font; false when cancelled.
    virtual bool ExecuteFontDialog(TFont& Font) = 0;
    // Shows one of the commands' own windows modally: its result code.
    virtual int ExecuteWindow(QDialog& Window) = 0;
};

// The toolkit's dialogs.
class TDVAQtDialogService : public TDVADialogService
{
public:
    bool ExecutePrintDialog(TDVAPrintDialogData& Data) override;
    bool ExecuteSaveDialog(TDVASaveDialogData& Data) override;
    bool ExecuteFontDialog(TFont& Font) override;
    int ExecuteWindow(QDialog& Window) override;
};

// The service in use (the toolkit's unless set), and a replacement (none: the toolkit's again)
// answering the one it replaces.
TDVADialogService& DVADialogs();
TDVADialogService* SetDVADialogs(TDVADialogService* Service);

// Makes the answer of a save dialog agree with the formats it offered: a typed extension that
// one of the formats names (a pattern "*.ext", in any case) chooses that format, the chosen one
// when it names it too; a name whose extension no format names, or that has none, gets the
// chosen format's first extension (DefaultExt when it has none). Answers whether FileName changed.
bool DVAMatchSaveFormat(TDVASaveDialogData& Data);

// A filter of the commands' form as the toolkit's file dialog takes it:
// "text|*.htm;*.html" becomes "text (*.htm *.html)", entries separated by ";;".
QString DVAQtFilter(const QString& Filter);
