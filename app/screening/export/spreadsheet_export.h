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
    // Told once the writing has ended, before the document is handed over or any message shows.
    std::function<void()> OnWritten;
    // Asks where to keep the document when no program opens it, starting from the suggested
    // path; answers the chosen path, empty when the user declined. Null: the save dialog.
    std::function<QString(const QString& SuggestedPath)> ChooseSaveFile;
};

inline const QString PelmarTemplateName = QStringLiteral("Templates/PelmarDB.xlt");
inline const QString QuestTemplateName = QStringLiteral("Templates/MoravintelDB.xlt");

// The two export commands: the timed test's and the questionnaire's results of every testee
// of the collection, one row each from row 10 on, in a new untitled document made from the
// template and opened (not saved) in the spreadsheet application. A missing template is
// reported and nothing is opened; any later failure is reported after the document has been
// opened with what was written so far. When no program opens the document, the user is
// offered to save it as a spreadsheet where they choose, instead of leaving it in the
// temporary folder. Answer the file handed to the application or saved (empty when none was).
QString PelmarExport(const TSpreadsheetExportContext& context);
QString OprosnikExport(const TSpreadsheetExportContext& context);
