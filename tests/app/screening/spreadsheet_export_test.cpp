// Spreadsheet export: the cells written for a collection, read back from the document (and through the spreadsheet application when installed).
#include "app/screening/export/spreadsheet_export.h"

#include "app/screening/export/ods_spreadsheet.h"
#include "app/screening/export/spreadsheet_opener.h"
#include "app/screening/export/zip_package.h"
#include "platform/event_guard.h"
#include "tests/app/screening/qstring_printer.h"
#include "tests/app/screening/support/window_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Records the files handed over; answers with Accept (false: no program opens them).
class TRecordingOpener : public ISpreadsheetOpener
{
public:
    // The callback is ignored, so a refusal reaches the export through the return value alone.
    bool Open(const QString& fileName, std::function<void()>) override
    {
        Files << fileName;
        return Accept;
    }
    // Filled in call order, also when Accept is false, so a test can tell that the opener was
    // asked even though it refused.
    QStringList Files;
    bool Accept = true;
};

// Sets up an export around the base class's single testee: templates in one temporary folder,
// written documents in another, and the recording opener in place of the desktop's. A test stores
// results, refreshes the testee list, calls OprosnikExport or PelmarExport with the context, then
// reads the document back.
class SpreadsheetExport : public TesteeDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because it creates dm and fills DB_ID and testee; the context
        // below takes a plain pointer to dm.
        TesteeDatabaseTest::SetUp();
        // The expected cell texts are Russian, such as "1,00" and "03.02.2026", so the default
        // locale must not depend on the machine. It is process-wide, hence the reset in TearDown.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        appFolder.MakeDir("Templates");
        // The tests work on copies, so that one of them can delete or overwrite a template without
        // harming the sources.
        for (const QString name : {"PelmarDB.xlt", "MoravintelDB.xlt"})
            ASSERT_TRUE(QFile::copy(SourceDir() + "/assets/Templates/" + name, appFolder.FilePath("Templates/" + name)));
        context.AppFolder = appFolder.Path();
        context.DataModule = dm.get();
        context.DB_Name = "Отдел кадров";
        context.Opener = &opener;
        context.OutputFolder = output.Path();
    }

    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        TesteeDatabaseTest::TearDown();
    }

    // Adds a testee to the collection; -1 values stay absent.
    TUser AddTestee(const QString& name, int age, const QString& sex)
    {
        TUser user;
        user.DB_ID = DB_ID;
        user.Name = name;
        user.Age = age;
        user.Sex = sex;
        // The insert returns the new key; the returned user carries it so that a test can store
        // results for it or focus it in the list.
        user.User_ID = dm->UpdateUser(TypeActionInsert, user);
        EXPECT_GT(user.User_ID, 0);
        return user;
    }

    // Questionnaire answers giving scale c the mean c + 1.
    QString AnswersByScale()
    {
        // Each statement is answered with its own category plus 1, so all answers of one scale are
        // equal and the mean is exact: a statement in category 3 gets "4", and scale 3 averages
        // 4.00.
        TScopedConnection c(dbs.ContentFile());
        QString answers;
        for (int n = 1; n <= 48; ++n)
            answers += QString::number(
                c.Scalar(QString("select CATEGORY from STATEMENTS where NUMSTATEMENT = %1").arg(n)).toInt() + 1);
        return answers;
    }

    // Reaction times 100 ms (400 ms in blocks 5, 10, 15), answer times 100 ms (200 ms in those blocks).
    void StorePelmarData(TUser& user)
    {
        // Twenty blocks of three answers give 20 reaction times, 60 answer times and 60 marks,
        // each list joined by '/'. The export is expected to show 100 and 400 for the reaction
        // times with their ratio 100 / 400 = 0.25, then 3 * 100 = 300 and 3 * 200 = 600 for the
        // answers of a block with their ratio 0.50.
        QStringList times;
        QStringList marks;
        QStringList pelmars;
        for (int b = 1; b <= 20; ++b) {
            // Block 20 is divisible by 5 too but stays ordinary, which leaves 5, 10 and 15 as the
            // special ones.
            const bool special = b % 5 == 0 && b < 20;
            pelmars << (special ? "400" : "100");
            for (int s = 0; s < 3; ++s) {
                times << (special ? "200" : "100");
                marks << "0";
            }
        }
        // A null QTime with a valid date means midnight; the tests compare the date alone.
        user.Pelmar_DateTest = QDateTime(QDate(2026, 3, 4), QTime());
        user.Pelmar_TimeAnswers = times.join('/');
        user.Pelmar_Answers = marks.join('/');
        user.Pelmar_Pelmars = pelmars.join('/');
        ASSERT_TRUE(dm->UpdatePelmarTestData(user));
    }

    // The caller's user is changed as well and keeps the answers and the date, so the other test's
    // data can be stored for the same testee afterwards.
    void StoreQuestData(TUser& user, const QString& answers)
    {
        user.TestData = answers;
        user.DateTest = QDateTime(QDate(2026, 2, 3), QTime());
        ASSERT_TRUE(dm->UpdateTestData(user));
    }

    // The written document as the program left it.
    TOdsSpreadsheet Written()
    {
        // This check does not stop the test, so value(0) is used below: it yields an empty name
        // instead of reading past the end when nothing was handed over.
        EXPECT_EQ(opener.Files.size(), 1);
        return TOdsSpreadsheet::Load(opener.Files.value(0));
    }

    // Gives the shown texts of columns B to L, eleven cells, with the six figures in G to L. A
    // blank cell becomes an empty string, so a blank row equals QStringList(11, QString()).
    QStringList Row(TOdsSpreadsheet& sheet, int row)
    {
        QStringList cells;
        for (char col = 'B'; col <= 'L'; ++col)
            cells << sheet.Text(QString(QLatin1Char(col)) + QString::number(row));
        return cells;
    }

    // Reads the same cells as Row but returns the stored value type, which tells a real number or
    // date from text that merely looks like one. A blank cell has the type "".
    QStringList Types(TOdsSpreadsheet& sheet, int row)
    {
        QStringList types;
        for (char col = 'B'; col <= 'L'; ++col)
            types << sheet.ValueType(QString(QLatin1Char(col)) + QString::number(row));
        return types;
    }

    // Holds for tests that leave DB_Name as SetUp set it. The export time changes from run to run,
    // so its form is matched instead of its value; the hour may have one digit.
    void ExpectHeader(TOdsSpreadsheet& sheet)
    {
        EXPECT_EQ(sheet.Text("C6"), "Отдел кадров");
        EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d)").match(sheet.Text("C5")).hasMatch())
            << sheet.Text("C5").toStdString();
    }

    TTempDir appFolder;
    // Kept apart from appFolder, so a test can list it and see exactly what an export left behind.
    TTempDir output;
    TRecordingOpener opener;
    TSpreadsheetExportContext context;
};

TEST_F(SpreadsheetExport, EmptyCollectionWritesOnlyDateAndName)
{
    const int empty = dm->UpdateDatabase(TypeActionInsert, -1, "Пустая", QString());
    dm->RefreshUsers(empty, -1);
    context.DB_Name = "Пустая";
    const QString file = OprosnikExport(context);
    EXPECT_EQ(opener.Files, QStringList{file});
    // The document handed to the opener has the template ending, whereas a copy saved by the user
    // ends in .ods.
    EXPECT_TRUE(file.endsWith(".ots"));
    TOdsSpreadsheet sheet = Written();
    EXPECT_EQ(sheet.Text("C6"), "Пустая");
    // Testees start at row 10, under the headings of row 9, so these are the rows the first two
    // would take.
    EXPECT_EQ(Row(sheet, 10), QStringList(11, QString()));
    EXPECT_EQ(Row(sheet, 11), QStringList(11, QString()));
    EXPECT_EQ(sheet.Text("B9"), "Ф.И.О.") << "the template's headings stay";
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(SpreadsheetExport, QuestionnaireRowOfOneTestee)
{
    StoreQuestData(testee, AnswersByScale());
    // The list is reloaded after the answers are stored, since the export works from the data
    // module's testee query.
    dm->RefreshUsers(DB_ID, -1);
    OprosnikExport(context);
    TOdsSpreadsheet sheet = Written();
    ExpectHeader(sheet);
    // Shown texts follow the locale, as in "6,00", while the stored values checked further down
    // use a point, "6.00". The age has no decimals in either form.
    EXPECT_EQ(Row(sheet, 10), (QStringList{"Иванов Иван Иванович", "34", "М", "", "03.02.2026", "1,00", "2,00",
                                           "3,00", "4,00", "5,00", "6,00"}));
    EXPECT_EQ(Types(sheet, 10), (QStringList{"string", "float", "string", "string", "date", "float", "float", "float",
                                             "float", "float", "float"}));
    EXPECT_EQ(sheet.Date("F10"), QDate(2026, 2, 3));
    EXPECT_EQ(sheet.Number("C10"), "34");
    EXPECT_EQ(sheet.Number("L10"), "6.00");
    EXPECT_EQ(Row(sheet, 11), QStringList(11, QString()));
}

// The second testee's questionnaire answers must not leak into this export: her row holds a name
// and a sex, and the other nine cells are blank.
TEST_F(SpreadsheetExport, TimedTestRowsFollowTheQueryAndTesteesWithoutTheTestGetOnlyTheirData)
{
    StorePelmarData(testee);
    TUser second = AddTestee("Петрова Анна", -1, "Ж");
    StoreQuestData(second, QString(48, '6')); // the other test only
    ASSERT_TRUE(dm->RefreshUsers(DB_ID, second.User_ID)); // the list's focus does not matter
    PelmarExport(context);
    TOdsSpreadsheet sheet = Written();
    ExpectHeader(sheet);
    EXPECT_EQ(Row(sheet, 10), (QStringList{"Иванов Иван Иванович", "34", "М", "", "04.03.2026", "100,00", "400,00",
                                           "0,25", "300,00", "600,00", "0,50"}));
    EXPECT_EQ(Types(sheet, 10), (QStringList{"string", "float", "string", "string", "date", "float", "float", "float",
                                             "float", "float", "float"}));
    EXPECT_EQ(sheet.Date("F10"), QDate(2026, 3, 4));
    EXPECT_EQ((QStringList{sheet.Number("G10"), sheet.Number("I10"), sheet.Number("L10")}),
              (QStringList{"100.00", "0.25", "0.50"}));
    // No age is an empty cell, not "-1".
    EXPECT_EQ(Row(sheet, 11), (QStringList{"Петрова Анна", "", "Ж", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(sheet.ValueType("C11"), "");
    EXPECT_EQ(Row(sheet, 12), QStringList(11, QString()));
    // The testee query's cursor is where the list left it.
    EXPECT_EQ(dm->Users_IBQuery.FieldByName("USER_ID").toInt(), second.User_ID);
}

// A thousand testees in one transaction, each with both tests: testee i is i days older, its
// ratings give scale c the mean (c + i) mod 6 + 1, and its timed test is the fixture's scaled
// by k = i mod 9 + 1. Every cell of both exports is checked against these figures, and the
// progress reports every testee.
TEST_F(SpreadsheetExport, AThousandTesteesAreWrittenCellForCell)
{
    constexpr int Count = 1000;
    // The categories are read once into memory, and the inner scope closes this connection before
    // the testees are written.
    QList<int> categories;
    {
        TScopedConnection content(dbs.ContentFile());
        for (int n = 1; n <= 48; ++n)
            categories << content.Scalar(QString("select CATEGORY from STATEMENTS where NUMSTATEMENT = %1").arg(n)).toInt();
    }
    {
        // The rows go in through a separate connection to the users file, so they must be
        // committed before dm reloads the list further down.
        TScopedConnection users(dbs.UserFile());
        QSqlDatabase db = users.Database();
        ASSERT_TRUE(db.transaction());
        QSqlQuery insert(db);
        // This procedure is queried with SELECT because it hands back the new key as a row, which
        // next() has to fetch after exec(). The two updates return nothing that is read here.
        insert.prepare("SELECT * FROM USERS_INSERT (:DB_ID, :FIO, :SEX, :AGE, NULL)");
        QSqlQuery quest(db);
        quest.prepare("EXECUTE PROCEDURE USERS_TESTDATA_UPDATE (:USER_ID, :DATE_TEST, :DATA)");
        QSqlQuery pelmar(db);
        pelmar.prepare("EXECUTE PROCEDURE USERS_PELMARTESTDATA_UPDATE (:DATE, :TIMES, :MARKS, :CUES, :USER_ID)");
        for (int i = 0; i < Count; ++i) {
            insert.bindValue(":DB_ID", DB_ID);
            // Leading zeros give the index a fixed place and width in the name, from which the
            // check of the rows recovers it.
            insert.bindValue(":FIO", QString("Тестируемый %1").arg(i, 4, 10, QLatin1Char('0')));
            insert.bindValue(":SEX", i % 2 ? "М" : "Ж");
            insert.bindValue(":AGE", 10 + i % 80);
            ASSERT_TRUE(insert.exec() && insert.next()) << insert.lastError().text().toStdString();
            const int id = insert.value(0).toInt();
            QString ratings;
            // Adding i rotates the scales: with i = 1, category 0 gets rating 2 and category 5
            // wraps round to (5 + 1) % 6 + 1 = 1. The result stays between 1 and 6, one digit for
            // each statement.
            for (int n = 0; n < 48; ++n)
                ratings += QString::number((categories[n] + i) % 6 + 1);
            quest.bindValue(":USER_ID", id);
            quest.bindValue(":DATE_TEST", QDate(2025, 1, 1).addDays(i));
            quest.bindValue(":DATA", ratings);
            ASSERT_TRUE(quest.exec()) << quest.lastError().text().toStdString();
            // k runs from 1 to 9; for i = 4 it is 5, which makes an ordinary cue 500 and a special
            // one 2000.
            const int k = i % 9 + 1;
            QStringList times, marks, cues;
            for (int b = 1; b <= 20; ++b) {
                const bool special = b % 5 == 0 && b < 20;
                cues << QString::number((special ? 400 : 100) * k);
                for (int n = 0; n < 3; ++n) {
                    times << QString::number((special ? 200 : 100) * k);
                    marks << "0";
                }
            }
            pelmar.bindValue(":DATE", QDate(2025, 1, 1).addDays(i));
            pelmar.bindValue(":TIMES", times.join('/'));
            pelmar.bindValue(":MARKS", marks.join('/'));
            pelmar.bindValue(":CUES", cues.join('/'));
            pelmar.bindValue(":USER_ID", id);
            ASSERT_TRUE(pelmar.exec()) << pelmar.lastError().text().toStdString();
        }
        ASSERT_TRUE(db.commit());
    }
    // The fixture's testee has neither test and would take a row of its own; without it the
    // collection holds exactly the generated testees.
    ASSERT_TRUE(testee.User_ID > 0 && dm->UpdateUser(TypeActionDelete, testee) != -1);
    dm->RefreshUsers(DB_ID, -1);
    QList<int> progress;
    // One list gathers the reports of both exports, so their order is checked along with their
    // values.
    context.OnProgress = [&](int done, int count) {
        EXPECT_EQ(count, Count);
        progress << done;
    };
    const QString questFile = OprosnikExport(context);
    const QString pelmarFile = PelmarExport(context);
    ASSERT_EQ(opener.Files, (QStringList{questFile, pelmarFile}));
    // An export starts its reports at 0 and goes up to 1000, which makes 1001 calls; the whole
    // sequence is expected twice.
    QList<int> expectedProgress;
    for (int done = 0; done <= Count; ++done)
        expectedProgress << done;
    EXPECT_EQ(progress, expectedProgress + expectedProgress);
    TOdsSpreadsheet quests = TOdsSpreadsheet::Load(questFile);
    TOdsSpreadsheet pelmars = TOdsSpreadsheet::Load(pelmarFile);
    // QString::number ignores the default locale and writes a point, as the stored values do.
    const auto figure = [](double value) { return QString::number(value, 'f', 2); };
    // The order of the rows is not presumed. A row names its testee, and the set refuses a second
    // row for the same one.
    QSet<int> seen;
    for (int row = 10; row < 10 + Count; ++row) {
        const QString name = quests.Text(QString("B%1").arg(row));
        // "Тестируемый " is 12 characters long, so the rest is the number: "Тестируемый 0042"
        // gives 42.
        const int i = name.mid(12).toInt();
        ASSERT_TRUE(name.startsWith("Тестируемый ") && !seen.contains(i)) << row << name.toStdString();
        seen << i;
        const QString age = QString::number(10 + i % 80);
        const QDate date = QDate(2025, 1, 1).addDays(i);
        // The name comes from the questionnaire document, so this also demands that both exports
        // put the same testee in the same row.
        for (TOdsSpreadsheet* sheet : {&quests, &pelmars}) {
            const auto cell = [row](char col) { return QString(QLatin1Char(col)) + QString::number(row); };
            EXPECT_EQ(sheet->Text(cell('B')), name);
            EXPECT_EQ(sheet->Number(cell('C')), age) << row;
            EXPECT_EQ(sheet->Text(cell('D')), i % 2 ? "М" : "Ж");
            EXPECT_EQ(sheet->Text(cell('E')), "");
            EXPECT_EQ(sheet->Date(cell('F')), date) << row;
        }
        QStringList questFigures, pelmarFigures;
        // Repeats the rotation used for the ratings: i = 2 gives 3.00, 4.00, 5.00, 6.00, 1.00 and
        // 2.00.
        for (int c = 0; c < 6; ++c)
            questFigures << figure((c + i) % 6 + 1);
        const int k = i % 9 + 1;
        // The times grow with k while the two ratios cancel it out: k = 5 gives 500.00, 2000.00,
        // 0.25, 1500.00, 3000.00 and 0.50.
        pelmarFigures << figure(100 * k) << figure(400 * k) << "0.25" << figure(300 * k) << figure(600 * k) << "0.50";
        QStringList questCells, pelmarCells;
        for (char col = 'G'; col <= 'L'; ++col) {
            questCells << quests.Number(QString(QLatin1Char(col)) + QString::number(row));
            pelmarCells << pelmars.Number(QString(QLatin1Char(col)) + QString::number(row));
        }
        EXPECT_EQ(questCells, questFigures) << row;
        EXPECT_EQ(pelmarCells, pelmarFigures) << row;
    }
    // Row 1010 is the first one after the testees and must be blank, so no extra row was written.
    EXPECT_EQ(quests.ValueType(QString("B%1").arg(10 + Count)), "");
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(SpreadsheetExport, MissingTemplateIsReportedAndNothingOpens)
{
    // OprosnikExport needs MoravintelDB.xlt and PelmarExport needs PelmarDB.xlt, so the file
    // removed has to match the export called.
    QFile::remove(appFolder.FilePath("Templates/MoravintelDB.xlt"));
    dm->RefreshUsers(DB_ID, -1);
    EXPECT_TRUE(OprosnikExport(context).isEmpty());
    EXPECT_TRUE(opener.Files.isEmpty());
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
    EXPECT_EQ(messages.Requests()[0].Text, "Не обнаружен файл шаблона. Экспорт в Excel невозможен.");
    EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Error);
}

TEST_F(SpreadsheetExport, TemplateThatIsNoSpreadsheetIsReported)
{
    QFile::remove(appFolder.FilePath("Templates/PelmarDB.xlt"));
    // The template exists this time, so the failure comes from its content. It gets the same
    // caption as a missing one, and again nothing reaches the opener.
    appFolder.WriteFile("Templates/PelmarDB.xlt", "not a package");
    dm->RefreshUsers(DB_ID, -1);
    EXPECT_TRUE(PelmarExport(context).isEmpty());
    EXPECT_TRUE(opener.Files.isEmpty());
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
}

// No program opens the document: the user is asked where to keep it, starting from a readable
// name in a folder of theirs; it is kept there as a spreadsheet with every cell, nothing stays in
// the temporary folder, and a save that fails is reported and asked for again.
TEST_F(SpreadsheetExport, WithoutAProgramToOpenItTheDocumentIsSavedWhereTheUserChooses)
{
    StoreQuestData(testee, AnswersByScale());
    dm->RefreshUsers(DB_ID, -1);
    opener.Accept = false;
    TTempDir chosen;
    QStringList asked;
    // The first path fails because its folder does not exist; the second can be written. The list
    // holds no third answer, so the export must stop asking once a save succeeds.
    QStringList answers{chosen.FilePath("no-such-folder/Опросник.ods"), chosen.FilePath("Опросник.ods")};
    context.ChooseSaveFile = [&](const QString& suggested) {
        asked << suggested;
        return answers.takeFirst();
    };
    const QString saved = OprosnikExport(context);
    EXPECT_EQ(saved, chosen.FilePath("Опросник.ods"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(QFileInfo(asked[0]).fileName(), "Опросник - Отдел кадров.ods");
    EXPECT_TRUE(QFileInfo(QFileInfo(asked[0]).path()).isDir());
    EXPECT_EQ(asked[1], chosen.FilePath("no-such-folder/Опросник.ods")) << "asked again from the failed choice";
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
    EXPECT_TRUE(messages.Requests()[0].Text.contains("no-such-folder")) << messages.Requests()[0].Text.toStdString();
    EXPECT_EQ(opener.Files.size(), 1) << "the desktop was asked first";
    EXPECT_TRUE(QDir(output.Path()).entryList(QDir::Files).isEmpty()) << "nothing is left in the temporary folder";
    // This entry of the package states the document's type. The saved copy has to call itself a
    // spreadsheet, not a template, to match its .ods ending.
    EXPECT_EQ(TZipPackage::Read(saved).Entry("mimetype"), TOdsSpreadsheet::SpreadsheetMimeType.toUtf8());
    TOdsSpreadsheet sheet = TOdsSpreadsheet::Load(saved);
    ExpectHeader(sheet);
    EXPECT_EQ(Row(sheet, 10), (QStringList{"Иванов Иван Иванович", "34", "М", "", "03.02.2026", "1,00", "2,00",
                                           "3,00", "4,00", "5,00", "6,00"}));

    // Declined: nothing is kept anywhere; a collection name that no file name may hold is made one.
    messages.Clear();
    asked.clear();
    context.DB_Name = "Отдел: кадры/2026";
    // An empty answer means that the user declined. That is no failure, so the export returns an
    // empty name and shows no message.
    context.ChooseSaveFile = [&](const QString& suggested) {
        asked << suggested;
        return QString();
    };
    EXPECT_EQ(PelmarExport(context), "");
    ASSERT_EQ(asked.size(), 1);
    // The colon and the slash each become an underscore and the blank after the colon is kept:
    // "Отдел: кадры/2026" turns into "Отдел_ кадры_2026".
    EXPECT_EQ(QFileInfo(asked[0]).fileName(), "Pelmar - Отдел_ кадры_2026.ods");
    EXPECT_TRUE(messages.Requests().empty());
    EXPECT_TRUE(QDir(output.Path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(QDir(chosen.Path()).entryList(QDir::Files), QStringList{"Опросник.ods"});
}

// A document that cannot be written, in the temporary folder or where the user chose, is reported
// naming the file or folder and saying why, all of it in Russian.
TEST_F(SpreadsheetExport, ADocumentThatCannotBeWrittenIsReportedInRussian)
{
    StoreQuestData(testee, AnswersByScale());
    dm->RefreshUsers(DB_ID, -1);
    TTempDir chosen;
    // A plain file of this name lets the last case use a path that runs through something that is
    // no folder.
    chosen.WriteFile("file", "x");
    struct TCase
    {
        const char* Name;
        // Where the document is written first; the first case points it at a folder that was never
        // created.
        QString OutputFolder;
        QString Chosen; // empty: the document goes to the desktop
        QString Reason;
    };
    const TCase cases[] = {
        {"no temporary folder", chosen.FilePath("gone"), {}, "Нет такого файла или папки"},
        {"the chosen folder is missing", output.Path(), chosen.FilePath("gone/Опросник.ods"),
         "Нет такого файла или папки"},
        {"the chosen folder is a file", output.Path(), chosen.FilePath("file/Опросник.ods"),
         "Часть пути не является папкой"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Clear();
        context.OutputFolder = c.OutputFolder;
        // Without a chosen path the opener would accept, so the failure has to come from writing
        // to the output folder. With one, the opener refuses and the save dialog is used.
        opener.Accept = c.Chosen.isEmpty();
        // The second, empty answer declines when the export asks again after the failed save,
        // which ends it with a single message.
        QStringList answers{c.Chosen, {}};
        context.ChooseSaveFile = [&answers](const QString&) { return answers.takeFirst(); };
        EXPECT_EQ(OprosnikExport(context), "");
        ASSERT_EQ(messages.Requests().size(), 1u);
        EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
        QString text = messages.Requests()[0].Text;
        const QString named = c.Chosen.isEmpty() ? c.OutputFolder : c.Chosen;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(named))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.Reason)) << text.toStdString();
        // The path may hold Latin letters of its own, so it is cut out once its presence has been
        // checked. A Latin letter still left would belong to a message that was not translated.
        text.remove(QDir::toNativeSeparators(named));
        EXPECT_FALSE(text.contains(QRegularExpression("[A-Za-z]"))) << text.toStdString();
    }
}

// The desktop's opener (xdg-open) was there but no program took the document: it stayed in the
// temporary folder and no save dialog came. The opener's answer decides: a failure offers the
// save dialog and leaves nothing in the temporary folder; a success leaves the document there for
// the program that opened it.
TEST_F(SpreadsheetExport, WhenTheDesktopsOpenerFailsTheDocumentIsSavedWhereTheUserChooses)
{
    StoreQuestData(testee, AnswersByScale());
    dm->RefreshUsers(DB_ID, -1);
    TTempDir bin;
    const QByteArray formerPath = qgetenv("PATH");
    // PATH belongs to the whole process, so it is restored on every way out of the test, also when
    // an ASSERT returns early.
    const auto restorePath = OnScopeExit([&] { qputenv("PATH", formerPath); });
    // The folder goes in front, so that the test's own xdg-open is found before an installed one.
    qputenv("PATH", QFile::encodeName(bin.Path()) + ':' + formerPath);
    // With no opener in the context the export turns to the desktop's, which is what this test
    // exercises.
    context.Opener = nullptr;
    // The failing round comes first because it leaves the output folder empty. The successful one
    // leaves its document there, which would spoil the check for an empty folder in a later round.
    for (const int exitCode : {4, 0}) {
        SCOPED_TRACE(exitCode);
        // An opener that notes the file it was given and answers with exitCode.
        const QString handed = bin.FilePath(QString("handed-%1").arg(exitCode));
        QFile script(bin.FilePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // QString::arg fills %1 and %2 and leaves printf's %s alone. The format has no newline, so
        // the noted text equals the path exactly.
        script.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(handed).arg(exitCode).toUtf8());
        // Closing writes out the buffered script; Linux also refuses to run a file that is still
        // open for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        TTempDir chosen;
        QStringList asked;
        context.ChooseSaveFile = [&](const QString& suggested) {
            asked << suggested;
            return chosen.FilePath("Опросник.ods");
        };
        // A process from the round before may still belong to the application, so those already
        // there are noted and taken out to find the one started now.
        const QList<QProcess*> earlier = qApp->findChildren<QProcess*>();
        const QString file = OprosnikExport(context);
        EXPECT_EQ(QFileInfo(file).path(), output.Path()) << "handed over from the temporary folder";
        EXPECT_TRUE(asked.isEmpty()) << "the opener answers once it has ended";
        QList<QProcess*> openers = qApp->findChildren<QProcess*>();
        openers.removeIf([&](QProcess* p) { return earlier.contains(p); });
        ASSERT_EQ(openers.size(), 1);
        bool ended = false;
        // The end of the process is reported through the event loop, which does not run between
        // the export's return and this line, so the signal cannot slip by in between.
        QObject::connect(openers[0], &QProcess::finished, [&ended] { ended = true; });
        // Events are handled in slices of up to 20 ms for about a minute at most; a process that
        // does not end fails the ASSERT instead of hanging the test.
        const QDeadlineTimer deadline(60000);
        while (!ended && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(ended);
        QFile given(handed);
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(given.readAll()), file);
        if (exitCode != 0) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(QFileInfo(asked[0]).fileName(), "Опросник - Отдел кадров.ods");
            EXPECT_TRUE(QDir(output.Path()).entryList(QDir::Files).isEmpty()) << "nothing is left in the temporary folder";
            TOdsSpreadsheet sheet = TOdsSpreadsheet::Load(chosen.FilePath("Опросник.ods"));
            EXPECT_EQ(Row(sheet, 10).value(0), "Иванов Иван Иванович");
        } else {
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(QDir(output.Path()).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
            EXPECT_FALSE(QFileInfo::exists(chosen.FilePath("Опросник.ods")));
        }
        EXPECT_TRUE(messages.Requests().empty());
    }
}

// What the spreadsheet application itself makes of the documents: converted to CSV (the cells
// as shown) and to its own spreadsheet format (the cells' types) headless. Blanks, a tab and a
// control character in names are kept, or replaced, without spoiling the document.
TEST_F(SpreadsheetExport, SpreadsheetApplicationReadsTheCells)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    StoreQuestData(testee, AnswersByScale());
    StorePelmarData(testee);
    // OpenDocument collapses runs of plain blanks, so the double blank here and the name of two
    // blanks below show whether they are written in a form that survives.
    AddTestee("Петрова  Анна", 27, "Ж");
    // XML 1.0 does not allow U+0001, so it is expected back as U+FFFD, while the tab is kept.
    AddTestee(QString("Сидоров\tОлег") + QChar(1), -1, "М");
    AddTestee("  ", 5, "М");
    dm->RefreshUsers(DB_ID, -1);
    const QString quest = OprosnikExport(context);
    const QString pelmar = PelmarExport(context);
    ASSERT_FALSE(quest.isEmpty());
    ASSERT_FALSE(pelmar.isEmpty());

    TTempDir converted;
    // Converts both documents in one run. A profile inside the temporary folder keeps the run
    // apart from an application the user may have open, and the returned output helps to explain a
    // failed check.
    const auto convert = [&](const QString& filter) {
        QProcess process;
        process.setWorkingDirectory(converted.Path());
        process.start(soffice, {"--headless", "--norestore",
                                "-env:UserInstallation=file://" + converted.FilePath("profile"), "--convert-to",
                                filter, "--outdir", converted.Path(), quest, pelmar});
        EXPECT_TRUE(process.waitForFinished(240000)) << process.errorString().toStdString();
        return QString::fromUtf8(process.readAll());
    };
    const QString csvLog = convert("csv:Text - txt - csv (StarCalc):44,34,76");
    const auto lines = [&](const QString& document) {
        QFile csv(converted.FilePath(QFileInfo(document).completeBaseName() + ".csv"));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << csvLog.toStdString();
        return QString::fromUtf8(csv.readAll()).split('\n');
    };
    // The three rows without results, in the order the query gives them.
    const auto others = [](const QStringList& lines) {
        // An index here is one less than the sheet's row, so this takes rows 11 to 13. Sorting
        // makes the comparison independent of the query's order.
        QStringList rows = lines.mid(10, 3);
        rows.sort();
        return rows.join('|');
    };
    const QString rest = ",  ,5,М,,,,,,,,|,Петрова  Анна,27,Ж,,,,,,,,|,Сидоров\tОлег\uFFFD,,М,,,,,,,,";
    const QStringList questLines = lines(quest);
    ASSERT_GE(questLines.size(), 13);
    EXPECT_TRUE(questLines[4].startsWith(",Дата экспорта:,")) << questLines[4].toStdString();
    EXPECT_TRUE(questLines[5].startsWith(",База данных:,Отдел кадров,")) << questLines[5].toStdString();
    // The figures contain a comma, so the CSV puts them in quotes; the leading comma stands for
    // the empty column A.
    EXPECT_EQ(questLines[9].toStdString(), ",Иванов Иван Иванович,34,М,,03.02.2026,\"1,00\",\"2,00\",\"3,00\",\"4,00\",\"5,00\",\"6,00\"");
    EXPECT_EQ(others(questLines).toStdString(), rest.toStdString());
    const QStringList pelmarLines = lines(pelmar);
    ASSERT_GE(pelmarLines.size(), 13);
    EXPECT_EQ(pelmarLines[9].toStdString(),
              ",Иванов Иван Иванович,34,М,,04.03.2026,\"100,00\",\"400,00\",\"0,25\",\"300,00\",\"600,00\",\"0,50\"");
    EXPECT_EQ(others(pelmarLines).toStdString(), rest.toStdString());

    // Numbers and dates are numbers and dates to the application, so it can sort and average them.
    const QString odsLog = convert("ods");
    const QStringList types{"string", "float", "string", "string", "date", "float", "float", "float", "float", "float",
                            "float"};
    for (const QString& document : {quest, pelmar}) {
        TOdsSpreadsheet again = TOdsSpreadsheet::Load(converted.FilePath(QFileInfo(document).completeBaseName() + ".ods"));
        EXPECT_EQ(Types(again, 10), types) << odsLog.toStdString();
        QStringList names;
        // These rows may come in any order, so the age is checked where the name turns up and the
        // names are sorted before they are compared.
        for (int row = 11; row <= 13; ++row) {
            names << again.Text(QString("B%1").arg(row));
            if (names.last() == "Петрова  Анна") {
                EXPECT_EQ(again.Number(QString("C%1").arg(row)), "27");
            }
        }
        names.sort();
        EXPECT_EQ(names.join('|').toStdString(), ("  |Петрова  Анна|Сидоров\tОлег" + QString(QChar(0xFFFD))).toStdString());
    }
}

} // namespace
