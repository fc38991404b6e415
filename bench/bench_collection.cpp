/*
 * Builds a collection filled with generated testees and opens it for the benchmarks.
 * MakeCollection runs the database script, then inserts the testees and, if asked, their test
 * results in one transaction. OpenPortableCollection calls it first and then starts the data
 * module on the same folder. All values are computed from the testee's index, so equal arguments
 * give equal contents.
 */
#include "bench_collection.h"

#include "app/data/main_data_module.h"
#include "platform/local_drive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <cstdio>

namespace {

// Surname and name together repeat after 64 testees; the index appended to the name keeps each one
// distinct.
const char* const Surnames[] = {"Иванов", "Петров", "Сидоров", "Кузнецов", "Смирнов", "Волков", "Соколов", "Лебедев"};
const char* const Names[] = {"Пётр", "Анна", "Олег", "Мария", "Илья", "Ольга", "Денис", "Ирина"};

// Always returns false, so a caller can print the error and leave in one expression.
bool Failed(const QSqlQuery& q)
{
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}

// Both tests' answers of testee i: 48 ratings, and 60 answer times, marks and 20 cue times.
bool StoreResults(QSqlQuery& quest, QSqlQuery& pelmar, int userId, int i)
{
    QString ratings;
    for (int n = 0; n < 48; ++n)
        ratings += QChar(u'1' + (n * 7 + i) % 6);
    quest.bindValue(QStringLiteral(":USER_ID"), userId);
    quest.bindValue(QStringLiteral(":DATE_TEST"), QDate(2026, 1, 1).addDays(i % 300));
    quest.bindValue(QStringLiteral(":DATA"), ratings);
    if (!quest.exec())
        return Failed(quest);
    QStringList times, marks, cues;
    for (int n = 0; n < 60; ++n) {
        // Times lie between 600 and 1499: for testee 0 and n = 30, 1110 modulo 900 is 210, giving
        // 810.
        times << QString::number(600 + (n * 37 + i) % 900);
        // One answer in seven is marked, starting at a place that shifts with the testee; testee 0
        // has marks at 0, 7, 14 and so on up to 56.
        marks << QString::number((n + i) % 7 == 0 ? 1 : 0);
    }
    for (int b = 0; b < 20; ++b)
        cues << QString::number(250 + (b * 53 + i) % 400);
    pelmar.bindValue(QStringLiteral(":DATE"), QDate(2026, 2, 1).addDays(i % 300));
    pelmar.bindValue(QStringLiteral(":TIMES"), times.join(u'/'));
    pelmar.bindValue(QStringLiteral(":MARKS"), marks.join(u'/'));
    pelmar.bindValue(QStringLiteral(":CUES"), cues.join(u'/'));
    pelmar.bindValue(QStringLiteral(":USER_ID"), userId);
    return pelmar.exec() || Failed(pelmar);
}

} // namespace

bool MakeCollection(const QString& dataFolder, int count, bool results)
{
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(QStringLiteral(PELMAR_SOURCE_DIR "/db/make-databases"), {dataFolder + QStringLiteral("/DB")});
    // Waits at most two minutes; a timeout or a non-zero exit code ends the work before a
    // connection is made.
    if (!make.waitForFinished(120000) || make.exitCode() != 0)
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_fill"));
        db.setDatabaseName(dataFolder + QStringLiteral("/DB/") + TMain_DataModule::UserFileName);
        db.setUserName(TMain_DataModule::UserName);
        db.setPassword(TMain_DataModule::Password);
        // The statements below contain Cyrillic text, so the connection has to use UTF-8.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.open())
            return false;
        // All rows are committed together after the loop; a failed insert returns before the
        // commit.
        db.transaction();
        QSqlQuery q(db);
        // A selectable procedure runs as its row is fetched.
        if (!q.exec(QStringLiteral("SELECT * FROM DATABASES_INSERT ('Большая коллекция', '')")) || !q.next()
            || !q.exec(QStringLiteral("SELECT * FROM GROUPS_INSERT ('Группа А')")) || !q.next())
            return false;
        q.prepare(QStringLiteral("SELECT * FROM USERS_INSERT (1, :FIO, :SEX, :AGE, :GROUP_ID)"));
        QSqlQuery quest(db);
        quest.prepare(QStringLiteral("EXECUTE PROCEDURE USERS_TESTDATA_UPDATE (:USER_ID, :DATE_TEST, :DATA)"));
        QSqlQuery pelmar(db);
        pelmar.prepare(
            QStringLiteral("EXECUTE PROCEDURE USERS_PELMARTESTDATA_UPDATE (:DATE, :TIMES, :MARKS, :CUES, :USER_ID)"));
        for (int i = 0; i < count; ++i) {
            q.bindValue(QStringLiteral(":FIO"), QString::fromUtf8(Surnames[i % 8]) + u' ' + QString::fromUtf8(Names[(i / 8) % 8])
                                                   + u' ' + QString::number(i));
            q.bindValue(QStringLiteral(":SEX"), i % 2 ? QStringLiteral("М") : QStringLiteral("Ж"));
            // Ages run from 7 to 76 and then start again: index 69 gives 76, index 70 gives 7.
            q.bindValue(QStringLiteral(":AGE"), 7 + i % 70);
            // Every third testee, beginning with index 0, is stored without a group, as a null of
            // integer type.
            q.bindValue(QStringLiteral(":GROUP_ID"), i % 3 ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)));
            if (!q.exec() || !q.next())
                return Failed(q);
            // The first column of the fetched row is the id of the new testee, which both result
            // statements need.
            if (results && !StoreResults(quest, pelmar, q.value(0).toInt(), i))
                return false;
        }
        db.commit();
        db.close();
    }
    // Qt expects no connection object or query to be alive here, which is why they are confined to
    // the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_fill"));
    return true;
}

bool OpenPortableCollection(const QString& dataFolder, int count, bool results)
{
    if (!MakeCollection(dataFolder, count, results))
        return false;
    SetLocalDriveProbe([](const QString&) { return true; });
    QFile marker(QDir(dataFolder).filePath(QStringLiteral("portable")));
    // The probe and the marker file are in place before InitDataModule runs; if the marker cannot
    // be created, the data module is not started.
    if (!marker.open(QIODevice::WriteOnly) || !InitDataModule(dataFolder)) {
        std::fprintf(stderr, "could not open the collection in %s\n", qPrintable(dataFolder));
        return false;
    }
    return true;
}
