// Spreadsheet export: the cells written for a collection, read back from the document (and through the spreadsheet application when installed).
#include "app/tests/export/spreadsheet_export.h"

#include "app/tests/export/ods_spreadsheet.h"
#include "app/tests/export/spreadsheet_opener.h"
#include "tests/app/tests/support/window_test_support.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class TRecordingOpener : public ISpreadsheetOpener
{
public:
    // Reports success without starting anything. The names kept here are how the tests find the
    // written document, and an empty list shows that nothing was opened.
    bool Open(const QString& fileName) override
    {
        Files << fileName;
        return true;
    }
    QStringList Files;
};

class SpreadsheetExport : public TesteeDatabaseTest
{
protected:
    void SetUp() override
    {
        TesteeDatabaseTest::SetUp();
        // The expected texts use the decimal comma, as in "1,00". The default locale holds for the
        // whole process, so TearDown sets the C locale for the tests that follow.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        // Each test gets its own copy of the templates, so it can delete or spoil one without
        // touching the source folder.
        appFolder.MakeDir("Templates");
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
        user.User_ID = dm->UpdateUser(TypeActionInsert, user);
        EXPECT_GT(user.User_ID, 0);
        // The returned record carries the new User_ID, which the Store methods below need to
        // update the right testee.
        return user;
    }

    // Questionnaire answers giving scale c the mean c + 1.
    QString AnswersByScale()
    {
        // Each answer is its statement's category plus one, so all answers of scale c are equal
        // and their mean is c + 1 however many statements the scale has. Categories 0 to 5 give
        // the digits 1 to 6, one character each, which keeps answer n at position n - 1.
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
        QStringList times;
        QStringList marks;
        QStringList pelmars;
        // 20 blocks give 20 reaction times and 60 answer times. The timed row expected from them
        // has 100 and 400 with the ratio 0,25, then the sums of a block's three answers, 3 * 100 =
        // 300 and 3 * 200 = 600, with the ratio 0,50.
        for (int b = 1; b <= 20; ++b) {
            // Block 20 also divides by 5 and is kept out by the second condition, leaving blocks
            // 5, 10 and 15.
            const bool special = b % 5 == 0 && b < 20;
            pelmars << (special ? "400" : "100");
            for (int s = 0; s < 3; ++s) {
                times << (special ? "200" : "100");
                marks << "0";
            }
        }
        user.Pelmar_DateTest = QDateTime(QDate(2026, 3, 4), QTime());
        user.Pelmar_TimeAnswers = times.join('/');
        user.Pelmar_Answers = marks.join('/');
        user.Pelmar_Pelmars = pelmars.join('/');
        ASSERT_TRUE(dm->UpdatePelmarTestData(user));
    }

    void StoreQuestData(TUser& user, const QString& answers)
    {
        user.TestData = answers;
        user.DateTest = QDateTime(QDate(2026, 2, 3), QTime());
        ASSERT_TRUE(dm->UpdateTestData(user));
    }

    // The written document as the program left it.
    TOdsSpreadsheet Written()
    {
        // Fits tests that export once. With no file opened, value(0) gives an empty name instead
        // of reading past the end of the list.
        EXPECT_EQ(opener.Files.size(), 1);
        return TOdsSpreadsheet::Load(opener.Files.value(0));
    }

    QStringList Row(TOdsSpreadsheet& sheet, int row)
    {
        // Columns B to L are 11 cells, which is why an empty row is compared with 11 empty
        // strings.
        QStringList cells;
        for (char col = 'B'; col <= 'L'; ++col)
            cells << sheet.Text(QString(QLatin1Char(col)) + QString::number(row));
        return cells;
    }

    // Both exports share these cells. The time of export changes with each run, so only its form
    // is checked, and the hour may have one digit or two.
    void ExpectHeader(TOdsSpreadsheet& sheet)
    {
        EXPECT_EQ(sheet.Text("C6"), "Отдел кадров");
        EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d)").match(sheet.Text("C5")).hasMatch())
            << sheet.Text("C5").toStdString();
    }

    TTempDir appFolder;
    TTempDir output;
    TRecordingOpener opener;
    TSpreadsheetExportContext context;
};

TEST_F(SpreadsheetExport, EmptyCollectionWritesOnlyDateAndName)
{
    const int empty = dm->UpdateDatabase(TypeActionInsert, -1, "Пустая", QString());
    // The export reads the testee query, so the query must first be pointed at the new collection;
    // otherwise it would still hold the fixture's testees.
    dm->RefreshUsers(empty, -1);
    context.DB_Name = "Пустая";
    const QString file = OprosnikExport(context);
    EXPECT_EQ(opener.Files, QStringList{file});
    EXPECT_TRUE(file.endsWith(".ots"));
    TOdsSpreadsheet sheet = Written();
    EXPECT_EQ(sheet.Text("C6"), "Пустая");
    // Row 9 holds the headings and data begins in row 10, so both the first data row and the one
    // after it must be blank.
    EXPECT_EQ(Row(sheet, 10), QStringList(11, QString()));
    EXPECT_EQ(Row(sheet, 11), QStringList(11, QString()));
    EXPECT_EQ(sheet.Text("B9"), "Ф.И.О.") << "the template's headings stay";
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(SpreadsheetExport, QuestionnaireRowOfOneTestee)
{
    // Stored before the refresh, so that the query the export reads already has the answers.
    StoreQuestData(testee, AnswersByScale());
    dm->RefreshUsers(DB_ID, -1);
    OprosnikExport(context);
    TOdsSpreadsheet sheet = Written();
    ExpectHeader(sheet);
    EXPECT_EQ(Row(sheet, 10), (QStringList{"Иванов Иван Иванович", "34", "М", "", "2026-02-03", "1,00", "2,00",
                                           "3,00", "4,00", "5,00", "6,00"}));
    // The questionnaire's date is a true date cell: Text gives it in ISO form, and Date gives the
    // value itself. The timed test's export below yields "04.03.2026" as its text instead.
    EXPECT_EQ(sheet.Date("F10"), QDate(2026, 2, 3));
    EXPECT_EQ(Row(sheet, 11), QStringList(11, QString()));
}

TEST_F(SpreadsheetExport, TimedTestRowsFollowTheQueryAndTesteesWithoutTheTestGetOnlyTheirData)
{
    StorePelmarData(testee);
    TUser second = AddTestee("Петрова Анна", -1, "Ж");
    StoreQuestData(second, QString(48, '6')); // the other test only
    // Puts the query on the second testee. An export starting from the current record would miss
    // the first one, and the last check of this test needs a position other than the first.
    ASSERT_TRUE(dm->RefreshUsers(DB_ID, second.User_ID)); // the list's focus does not matter
    PelmarExport(context);
    TOdsSpreadsheet sheet = Written();
    ExpectHeader(sheet);
    EXPECT_EQ(Row(sheet, 10), (QStringList{"Иванов Иван Иванович", "34", "М", "", "04.03.2026", "100,00", "400,00",
                                           "0,25", "300,00", "600,00", "0,50"}));
    // No age is an empty cell, not "-1".
    EXPECT_EQ(Row(sheet, 11), (QStringList{"Петрова Анна", "", "Ж", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(Row(sheet, 12), QStringList(11, QString()));
    // The testee query's cursor is where the list left it.
    EXPECT_EQ(dm->Users_IBQuery.FieldByName("USER_ID").toInt(), second.User_ID);
}

TEST_F(SpreadsheetExport, MissingTemplateIsReportedAndNothingOpens)
{
    // The questionnaire export uses this template and the timed test's export uses PelmarDB.xlt,
    // so each failure test harms the one its export needs.
    QFile::remove(appFolder.FilePath("Templates/MoravintelDB.xlt"));
    dm->RefreshUsers(DB_ID, -1);
    EXPECT_TRUE(OprosnikExport(context).isEmpty());
    EXPECT_TRUE(opener.Files.isEmpty());
    // Asserted, because the lines below read the first request.
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
    EXPECT_EQ(messages.Requests()[0].Text, "Не обнаружен файл шаблона. Экспорт в Excel невозможен.");
    EXPECT_EQ(messages.Requests()[0].Icon, TMsgIcon::Error);
}

TEST_F(SpreadsheetExport, TemplateThatIsNoSpreadsheetIsReported)
{
    QFile::remove(appFolder.FilePath("Templates/PelmarDB.xlt"));
    // The template is present but cannot be read as a document, so the export gets past the check
    // for a missing file and fails while loading. It must still return an empty name and open
    // nothing.
    appFolder.WriteFile("Templates/PelmarDB.xlt", "not a package");
    dm->RefreshUsers(DB_ID, -1);
    EXPECT_TRUE(PelmarExport(context).isEmpty());
    EXPECT_TRUE(opener.Files.isEmpty());
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
}

// What the spreadsheet application itself makes of the documents: converted to CSV headless.
TEST_F(SpreadsheetExport, SpreadsheetApplicationReadsTheCells)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // One testee has both tests and the other neither, so each document shows a full row and a row
    // with personal data only.
    StoreQuestData(testee, AnswersByScale());
    StorePelmarData(testee);
    TUser second = AddTestee("Петрова Анна", 27, "Ж");
    dm->RefreshUsers(DB_ID, -1);
    // Two documents are written here, so Written(), which expects a single one, does not fit; the
    // returned names are used instead.
    const QString quest = OprosnikExport(context);
    const QString pelmar = PelmarExport(context);
    ASSERT_FALSE(quest.isEmpty());
    ASSERT_FALSE(pelmar.isEmpty());

    TTempDir converted;
    QProcess process;
    process.setWorkingDirectory(converted.Path());
    // One run converts both documents. The profile lies in the temporary folder, so an office
    // suite already open does not take over the request.
    process.start(soffice, {"--headless", "--norestore",
                            "-env:UserInstallation=file://" + converted.FilePath("profile"), "--convert-to",
                            "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", converted.Path(), quest, pelmar});
    ASSERT_TRUE(process.waitForFinished(240000)) << process.errorString().toStdString();
    const auto lines = [&](const QString& document) {
        // The converter keeps the document's name and changes only the ending; completeBaseName
        // likewise drops just the last suffix.
        QFile csv(converted.FilePath(QFileInfo(document).completeBaseName() + ".csv"));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << process.readAll().toStdString();
        return QString::fromUtf8(csv.readAll()).split('\n');
    };
    const QStringList questLines = lines(quest);
    // Index 10 is read below, so at least 11 lines are needed.
    ASSERT_GE(questLines.size(), 11);
    // Line i of the CSV is row i + 1 of the sheet, so index 4 is row 5. The leading comma is the
    // empty column A.
    EXPECT_TRUE(questLines[4].startsWith(",Дата экспорта:,")) << questLines[4].toStdString();
    EXPECT_TRUE(questLines[5].startsWith(",База данных:,Отдел кадров,")) << questLines[5].toStdString();
    // The date cell appears as the application formats it, 03.02.2026, not in the ISO form read
    // above. Values with a decimal comma are quoted, because the comma also separates the fields.
    EXPECT_EQ(questLines[9], ",Иванов Иван Иванович,34,М,,03.02.2026,\"1,00\",\"2,00\",\"3,00\",\"4,00\",\"5,00\",\"6,00\"");
    // The eight commas after the sex stand for the empty columns E to L.
    EXPECT_EQ(questLines[10], ",Петрова Анна,27,Ж,,,,,,,,");
    const QStringList pelmarLines = lines(pelmar);
    ASSERT_GE(pelmarLines.size(), 11);
    EXPECT_EQ(pelmarLines[9],
              ",Иванов Иван Иванович,34,М,,04.03.2026,\"100,00\",\"400,00\",\"0,25\",\"300,00\",\"600,00\",\"0,50\"");
    EXPECT_EQ(pelmarLines[10], ",Петрова Анна,27,Ж,,,,,,,,");
}

} // namespace
