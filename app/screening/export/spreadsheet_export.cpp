#include "app/screening/export/spreadsheet_export.h"

#include "app/core/workstation_error.h"
#include "app/data/main_data_module.h"
#include "app/screening/conclusion_text.h"
#include "app/screening/data_module_content.h"
#include "app/screening/export/ods_spreadsheet.h"
#include "app/screening/export/spreadsheet_opener.h"
#include "app/screening/export/spreadsheet_save_dialog.h"
#include "app/screening/pelmar_test_result.h"
#include "app/screening/quest_test_result.h"
#include "platform/event_guard.h"
#include "platform/locale_formats.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <stdlib.h>
#include <unistd.h>

namespace {

const QString ExportCaption = QStringLiteral("Ошибка экспорта в Excel");
constexpr int ModelRow = 10;
constexpr int FirstColB = 1;

enum class TExportKind { Pelmar, Quest };

// The content the scoring reads, read from the database once for the whole export.
class TExportContent : public TResultContent
{
public:
    explicit TExportContent(TMain_DataModule& dataModule) : FSource(dataModule) {}

    QList<int> StatementCategories() override
    {
        if (!FCategories)
            FCategories = FSource.StatementCategories();
        return *FCategories;
    }
    QList<int> MainSentenceMarks() override
    {
        if (!FMarks)
            FMarks = FSource.MainSentenceMarks();
        return *FMarks;
    }
    QString GetXMLTemplates(const QString& Key) override { return FSource.GetXMLTemplates(Key); }
    QString GetCategoryIntepretation(int ID_Category) override { return FSource.GetCategoryIntepretation(ID_Category); }

private:
    TDataModuleContent FSource;
    std::optional<QList<int>> FCategories;
    std::optional<QList<int>> FMarks;
};

TOdsCell DateCell(const QDateTime& date)
{
    if (!date.date().isValid())
        return {};
    return {TOdsCell::ocDate, date.date().toString(Qt::ISODate), QLocale().toString(date.date(), QLocale::ShortFormat)};
}

// A figure as a number cell of the value it is shown with ("0.00"); a value that is no
// number (a division by zero) is written as the text it is shown as.
TOdsCell FigureCell(double value)
{
    const QString shown = FormatFloat00(value);
    if (std::isfinite(value))
        return {TOdsCell::ocNumber, FormatFloat00(value, QLocale::c()), shown};
    return {TOdsCell::ocText, shown, {}};
}

// Columns F to L of a testee with questionnaire answers.
void AddQuestResults(TOdsRow& row, const TUser& user, TResultContent& content)
{
    row.push_back(DateCell(user.DateTest));
    TQuestTestResult result(content);
    if (!result.DoCalculation(user))
        return;
    for (int scale = 0; scale < QuestScaleCount; ++scale)
        row.push_back(FigureCell(static_cast<double>(RoundToHundredths(result.Points()[scale].Value))));
}

// Columns F to L of a testee with timed-test answers.
void AddPelmarResults(TOdsRow& row, const TUser& user, TResultContent& content)
{
    row.push_back(DateCell(user.Pelmar_DateTest));
    TPelmarTestResult result(content);
    if (!result.DoCalculation(user))
        return;
    const TPelmarMeasures m = result.Measures();
    for (double value : {m.AvgTimeR_N, m.AvgTimeR_S, result.PSR(), m.AvgTimeV_N, m.AvgTimeV_S, m.TimeVRate_N})
        row.push_back(FigureCell(value));
}

// Writes the collection's cells; the testee query's cursor is put back where it was.
void FillSheet(TExportKind kind, TOdsSpreadsheet& sheet, const TSpreadsheetExportContext& context)
{
    sheet.SetText("C6", context.DB_Name);
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    sheet.SetText("C5", locale.toString(now.date(), QLocale::ShortFormat) + ' ' +
                            LongTimeText(now.time(), locale));

    TMain_DataModule& dm = *context.DataModule;
    TDataQuery& users = dm.Users_IBQuery;
    const int recNo = users.RecNo();
    auto restore = OnScopeExit([&users, recNo] {
        users.First();
        for (int i = 1; i < recNo && !users.Eof(); ++i)
            users.Next();
    });
    users.First();
    const int count = users.RecordCount();
    const auto progress = [&context, count](int done) {
        if (context.OnProgress)
            context.OnProgress(done, count);
    };
    progress(0);
    // Every testee's row is a copy of the template's model row (row 10), as an auto-fill
    // of B10:L(n + 9) makes them.
    std::vector<TOdsRow> rows;
    rows.reserve(static_cast<std::size_t>(count));
    TExportContent content(dm);
    // What was read before a failure is written all the same.
    try {
        for (int i = 0; i < count; ++i, users.Next()) {
            TUser user;
            dm.GetCurrentUser(user);
            TOdsRow& row = rows.emplace_back();
            row.push_back({TOdsCell::ocText, user.Name, {}});
            if (user.Age >= 0)
                row.push_back({TOdsCell::ocNumber, QString::number(user.Age), QString::number(user.Age)});
            else
                row.emplace_back();
            row.push_back({TOdsCell::ocText, user.Sex, {}});
            row.push_back({TOdsCell::ocText, user.Group_Name, {}});
            if (kind == TExportKind::Quest && user.IsQuestTested)
                AddQuestResults(row, user, content);
            else if (kind == TExportKind::Pelmar && user.IsPelmarTested)
                AddPelmarResults(row, user, content);
            progress(i + 1);
        }
    } catch (...) {
        sheet.SetRows(ModelRow - 1, ModelRow - 1, FirstColB, rows);
        throw;
    }
    sheet.SetRows(ModelRow - 1, ModelRow - 1, FirstColB, rows);
}

QString WriteDocument(const TOdsSpreadsheet& sheet, const QString& folder, const QString& baseName)
{
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    QByteArray path = QFile::encodeName(QDir(dir).filePath(baseName + "-XXXXXX.ots"));
    const int file = mkstemps(path.data(), 4);
    if (file < 0)
        throw EPackageError(QString("Не удалось создать файл в папке %1: %2.")
                                .arg(QDir::toNativeSeparators(dir), SystemErrorText(errno)));
    close(file);
    const QString name = QFile::decodeName(path);
    auto removeOnFailure = OnScopeFail([&name] { QFile::remove(name); });
    sheet.Save(name, true);
    return name;
}

// Where the save dialog starts: the user's documents folder (the home folder when there is
// none) and a name that says what the document holds, such as "Опросник - Клиника.ods".
QString SuggestedSavePath(TExportKind kind, const QString& dbName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString collection;
    for (const QChar ch : dbName)
        collection += ch.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(ch) ? u'_' : ch;
    QString name = kind == TExportKind::Pelmar ? QStringLiteral("Pelmar") : QStringLiteral("Опросник");
    collection = collection.trimmed();
    if (!collection.isEmpty())
        name += QStringLiteral(" - ") + collection;
    return QDir(folder).filePath(name + QStringLiteral(".ods"));
}

// Asks where to keep a document that no program opened, starting from the suggested path;
// answers the chosen path, empty when the user declined.
using TChooseSaveFile = std::function<QString(const QString& SuggestedPath)>;

// Keeps a document that no program opened where the user chooses, as a spreadsheet; asks
// again after a failed save. Answers the saved file, empty when the user declined.
QString SaveWhereChosen(TExportKind kind, const TOdsSpreadsheet& sheet, const QString& dbName,
    const TChooseSaveFile& chooseSaveFile)
{
    const auto choose = [&chooseSaveFile](const QString& suggested) {
        return chooseSaveFile ? chooseSaveFile(suggested)
                              : AskSpreadsheetSavePath(suggested, QApplication::activeWindow());
    };
    QString suggested = SuggestedSavePath(kind, dbName);
    for (;;) {
        const QString chosen = choose(suggested);
        if (chosen.isEmpty())
            return {};
        try {
            sheet.Save(chosen, false);
            return chosen;
        } catch (const std::exception&) {
            ShowMessageBox(ExportCaption, ErrorText(std::current_exception()), TMsgButtons::Ok, TMsgIcon::Error);
            suggested = chosen;
        }
    }
}

QString Export(TExportKind kind, const TSpreadsheetExportContext& context)
{
    // The progress ends before the document is handed over or any message shows.
    bool isWritten = false;
    const auto written = [&context, &isWritten] {
        if (!isWritten && context.OnWritten)
            context.OnWritten();
        isWritten = true;
    };
    const QString templateName = kind == TExportKind::Pelmar ? PelmarTemplateName : QuestTemplateName;
    const QString templatePath = QDir(context.AppFolder).filePath(templateName);
    if (!QFileInfo(templatePath).isFile()) {
        written();
        ShowMessageBox(ExportCaption, QStringLiteral("Не обнаружен файл шаблона. Экспорт в Excel невозможен."),
                       TMsgButtons::Ok, TMsgIcon::Error);
        return {};
    }
    std::optional<TOdsSpreadsheet> sheet;
    QString file;
    QString failure;
    try {
        sheet = TOdsSpreadsheet::Load(templatePath);
        try {
            FillSheet(kind, *sheet, context);
        } catch (const std::exception&) {
            failure = ErrorText(std::current_exception());
        }
        file = WriteDocument(*sheet, context.OutputFolder, QFileInfo(templatePath).completeBaseName());
    } catch (const std::exception&) {
        written();
        ShowMessageBox(ExportCaption, ErrorText(std::current_exception()), TMsgButtons::Ok, TMsgIcon::Error);
        return {};
    }
    written();
    TDesktopSpreadsheetOpener desktop;
    ISpreadsheetOpener& opener = context.Opener ? *context.Opener : desktop;
    // When no program opens it, now or once the desktop has tried, the document is kept where
    // the user chooses, not in the temporary folder.
    auto document = std::make_shared<TOdsSpreadsheet>(std::move(*sheet));
    const auto keepWhereChosen = [kind, document, file, dbName = context.DB_Name,
                                     chooseSaveFile = TChooseSaveFile(context.ChooseSaveFile)] {
        QFile::remove(file);
        return SaveWhereChosen(kind, *document, dbName, chooseSaveFile);
    };
    if (!opener.Open(file, [keepWhereChosen] { keepWhereChosen(); }))
        file = keepWhereChosen();
    if (!failure.isEmpty())
        ShowMessageBox(ExportCaption, failure, TMsgButtons::Ok, TMsgIcon::Error);
    return file;
}

} // namespace

QString PelmarExport(const TSpreadsheetExportContext& context)
{
    return Export(TExportKind::Pelmar, context);
}

QString OprosnikExport(const TSpreadsheetExportContext& context)
{
    return Export(TExportKind::Quest, context);
}
