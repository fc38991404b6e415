// Export of a whole collection's results into a spreadsheet made from the program's templates.
#pragma once

#include <QString>

#include <functional>

class ISpreadsheetOpener;
class TMain_DataModule;

struct TSpreadsheetExportContext
{
    // The program folder, whose "Templates" folder holds the templates.
    QString AppFolder;
    // Its testee query (Users_IBQuery) holds the open collection's testees.
    TMain_DataModule* DataModule = nullptr;
    // The open collection's name.
    QString DB_Name;
    // Shows the result; null: the desktop's spreadsheet application.
    ISpreadsheetOpener* Opener = nullptr;
    // Where the new document is written; empty: the temporary folder.
    QString OutputFolder;
    // Told how many testees of how many are written: (0, n) before the first, then after each.
    std::function<void(int Done, int Count)> OnProgress;
};

inline const QString PelmarTemplateName = QStringLiteral("Templates/PelmarDB.xlt");
inline const QString QuestTemplateName = QStringLiteral("Templates/MoravintelDB.xlt");

// The two export commands: the timed test's and the questionnaire's results of every testee
// of the collection, one row each from row 10 on, in a new untitled document made from the
// template and opened (not saved) in the spreadsheet application. A missing template is
// reported and nothing is opened; any later failure is reported after the document has been
// opened with what was written so far. Answer the file handed to the application (empty when
// none was).
QString PelmarExport(const TSpreadsheetExportContext& context);
QString OprosnikExport(const TSpreadsheetExportContext& context);
