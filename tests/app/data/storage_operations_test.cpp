// Reads and writes of collections, testees, groups, content and settings against fresh databases.
#include "tests/app/data/data_module_fixture.h"

#include "app/data/list_databases.h"
#include "app/data/list_groups.h"
#include "util/password_cipher.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <future>
#include <thread>


namespace {

// Sets only the collection and the name. Age, group and sex keep the defaults of TUser, which an
// insert stores as nulls.
TUser NewUser(int dbId, const QString& name)
{
    TUser user;
    user.DB_ID = dbId;
    user.Name = name;
    return user;
}

} // namespace

class StorageOperations : public DataModuleTest
{
protected:
    // The identifier passed in is -1 because the row does not exist yet; the new one is the return
    // value.
    int NewCollection(const QString& name = "c")
    {
        return dm->UpdateDatabase(TypeActionInsert, -1, name, QString());
    }
};

TEST_F(StorageOperations, TesteeWithoutAgeGroupOrSexStoresNullsAndReadsBackAsAbsent)
{
    const int db = NewCollection();
    const int id = dm->UpdateUser(TypeActionInsert, NewUser(db, "Петров"));
    // A failed write answers -1, and the queries below would then look for a row that was never
    // made.
    ASSERT_GT(id, 0);
    TScopedConnection c(dbs.UserFile());
    // The row is counted only if all three columns are null, so one value of 1 proves both that it
    // exists and that nothing was filled in. It is read over a separate connection, which sees
    // only what the module has committed.
    EXPECT_EQ(c.Scalar(QString("select count(*) from USERS where USER_ID = %1 and AGE is null "
                               "and GROUP_ID is null and SEX is null").arg(id)).toInt(), 1);

    ASSERT_TRUE(dm->RefreshUsers(db, id));
    TUser read;
    dm->GetCurrentUser(read);
    EXPECT_EQ(read.User_ID, id);
    // Absent numbers come back as -1 and absent texts as empty strings, so callers must not take
    // -1 for a real age or group.
    EXPECT_EQ(read.Age, -1);
    EXPECT_EQ(read.Group_ID, -1);
    EXPECT_EQ(read.Sex, "");
    EXPECT_EQ(read.Group_Name, "");
    EXPECT_FALSE(read.IsQuestTested);
    EXPECT_FALSE(read.IsPelmarTested);
    EXPECT_FALSE(read.DateTest.isValid());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, TesteeRoundTripWithCyrillicTextUpdateAndDelete)
{
    const int db = NewCollection();
    const int group = dm->UpdateGroup(TypeActionInsert, {-1, QString::fromUtf8("Студенты")});
    TUser user = NewUser(db, QString::fromUtf8("Ёлкина Анна Юрьевна"));
    user.Sex = QString::fromUtf8("Ж");
    user.Age = 42;
    user.Group_ID = group;
    user.User_ID = dm->UpdateUser(TypeActionInsert, user);
    ASSERT_GT(user.User_ID, 0);

    // False does not mean the read failed: with -1 there is no row to locate, although the
    // collection holds one testee.
    ASSERT_TRUE(dm->RefreshUsers(db, -1) == false);
    TUser read;
    // GetUser takes the identifier from the record it is given and fills in the other fields,
    // including the name of the group.
    read.User_ID = user.User_ID;
    ASSERT_TRUE(dm->GetUser(read));
    EXPECT_EQ(read.Name, user.Name);
    EXPECT_EQ(read.Sex, user.Sex);
    EXPECT_EQ(read.Age, 42);
    EXPECT_EQ(read.Group_ID, group);
    EXPECT_EQ(read.Group_Name, QString::fromUtf8("Студенты"));

    // An update writes the absent value too: -1 replaces the stored 42 instead of leaving it
    // alone.
    user.Age = -1;
    user.Name = QString::fromUtf8("Ёлкина А. Ю.");
    EXPECT_EQ(dm->UpdateUser(TypeActionUpdate, user), user.User_ID);
    dm->RefreshUsers(db, user.User_ID);
    // The record still holds 42 and the old name from the first read, so the checks below also
    // show that both are overwritten.
    dm->GetCurrentUser(read);
    EXPECT_EQ(read.Name, user.Name);
    EXPECT_EQ(read.Age, -1);

    // A delete sends only the identifier.
    TUser victim;
    victim.User_ID = user.User_ID;
    EXPECT_EQ(dm->UpdateUser(TypeActionDelete, victim), user.User_ID);
    EXPECT_FALSE(dm->RefreshUsers(db, user.User_ID));
    // The false answer alone would also fit a row that was merely not located. The count of 0
    // shows that it is gone.
    EXPECT_EQ(dm->Users_IBQuery.RecordCount(), 0);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, TestResultsAreStoredAndReportSuccess)
{
    const int db = NewCollection();
    TUser user = NewUser(db, "x");
    user.User_ID = dm->UpdateUser(TypeActionInsert, user);
    user.DateTest = QDateTime(QDate(2026, 3, 4), QTime(15, 16, 17));
    // 48 characters, as many as there are rows in Statements_IBQuery.
    user.TestData = QString(48, '3');
    ASSERT_TRUE(dm->UpdateTestData(user));
    // The two results are written by separate calls, each with a date of its own. The second must
    // not disturb the first, which is why both are read back together below.
    user.Pelmar_DateTest = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    user.Pelmar_TimeAnswers = "100/200/300";
    user.Pelmar_Answers = "0/1/0";
    user.Pelmar_Pelmars = "450";
    ASSERT_TRUE(dm->UpdatePelmarTestData(user));

    dm->RefreshUsers(db, user.User_ID);
    TUser read;
    dm->GetCurrentUser(read);
    EXPECT_TRUE(read.IsQuestTested);
    EXPECT_TRUE(read.IsPelmarTested);
    EXPECT_EQ(read.DateTest, QDateTime(QDate(2026, 3, 4), QTime(0, 0))); // the day only
    EXPECT_EQ(read.TestData, user.TestData);
    // Only the day is compared; nothing is claimed here about the 9:00 that was passed in.
    EXPECT_EQ(read.Pelmar_DateTest.date(), QDate(2026, 3, 5));
    EXPECT_EQ(read.Pelmar_TimeAnswers, "100/200/300");
    EXPECT_EQ(read.Pelmar_Answers, "0/1/0");
    EXPECT_EQ(read.Pelmar_Pelmars, "450");
    EXPECT_TRUE(messages.Requests().empty());
}

// Storing results for a missing testee counts as a failure with a message, unlike UpdateUser,
// which answers the identifier even when no row matches.
TEST_F(StorageOperations, FailedTestResultWritesReportFailure)
{
    TUser gone = NewUser(NewCollection(), "x");
    // An identifier that no row of the fresh database has; the testee was never inserted.
    gone.User_ID = 4711;
    gone.TestData = "1";
    EXPECT_FALSE(dm->UpdateTestData(gone));
    ExpectOneWriteError();
    // Emptied so that the next check counts only the message of the second write.
    messages.Clear();
    gone.Pelmar_Pelmars = "1";
    EXPECT_FALSE(dm->UpdatePelmarTestData(gone));
    ExpectOneWriteError();
}

// The limit lies between the two lengths tried here: 51 letters are refused and 50 are stored.
TEST_F(StorageOperations, TooLongGroupNameGivesMinusOneTheErrorMessageAndNoRow)
{
    EXPECT_EQ(dm->UpdateGroup(TypeActionInsert, {-1, QString(51, QChar(0x0416))}), -1);
    ExpectOneWriteError();
    TScopedConnection c(dbs.UserFile());
    EXPECT_EQ(c.Scalar("select count(*) from GROUPS").toInt(), 0);
    // The write connection is usable again afterwards.
    messages.Clear();
    // Each of these letters takes two bytes in UTF-8, so 50 of them are 100 bytes. The limit
    // therefore counts characters, not encoded bytes.
    EXPECT_GT(dm->UpdateGroup(TypeActionInsert, {-1, QString(50, QChar(0x0416))}), 0);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, FailedCollectionInsertReturnsMinusOne)
{
    // 101 characters are too many for a collection name. The failure must leave no row, so the
    // list below is empty.
    EXPECT_EQ(dm->UpdateDatabase(TypeActionInsert, -1, QString(101, 'n'), QString()), -1);
    ExpectOneWriteError();
    EXPECT_FALSE(dm->RefreshDatabases(-1));
    EXPECT_EQ(dm->DB_IBQuery.RecordCount(), 0);
}

// The answer of an update or delete does not tell whether a row was there. Only a failed write
// gives -1, so a caller that needs to know must look the row up.
TEST_F(StorageOperations, UpdateAndDeleteOfAMissingRowAnswerTheGivenIdentifier)
{
    const int db = NewCollection();
    TUser user = NewUser(db, "x");
    user.User_ID = 4711;
    EXPECT_EQ(dm->UpdateDatabase(TypeActionUpdate, 4711, "n", ""), 4711);
    EXPECT_EQ(dm->UpdateDatabase(TypeActionDelete, 4711, {}, {}), 4711);
    EXPECT_EQ(dm->UpdateUser(TypeActionUpdate, user), 4711);
    EXPECT_EQ(dm->UpdateUser(TypeActionDelete, user), 4711);
    EXPECT_EQ(dm->UpdateGroup(TypeActionUpdate, {4711, "g"}), 4711);
    EXPECT_EQ(dm->UpdateGroup(TypeActionDelete, {4711, "g"}), 4711);
    EXPECT_TRUE(messages.Requests().empty());
}

// Another program holds a testee's row in a transaction of its own: a write of the row says so at
// once instead of waiting for it (the holder lets go by itself only after a long while), and once
// the row is free the same write goes through.
TEST_F(StorageOperations, AWriteThatMeetsARowLockedElsewhereFailsAtOnce)
{
    const int db = NewCollection();
    TUser user = NewUser(db, QString::fromUtf8("Петров"));
    user.User_ID = dm->UpdateUser(TypeActionInsert, user);
    ASSERT_GT(user.User_ID, 0);

    // The first promise tells the test that the row is locked, or why it could not be. The second
    // tells the holder that the write has been answered.
    std::promise<QString> locked;
    std::promise<void> answered;
    std::shared_future<void> released = answered.get_future().share();
    std::thread holder([&] {
        QString error;
        try {
            // Opened inside the thread because a Qt database connection may be used only from the
            // thread that created it.
            TScopedConnection other(dbs.UserFile());
            QSqlDatabase connection = other.Database();
            // The update stays uncommitted inside this transaction, and that is what keeps the row
            // locked.
            connection.transaction();
            QSqlQuery update(connection);
            if (!update.exec(QString("execute procedure USERS_DB_UPDATE (%1, %2)").arg(user.User_ID).arg(db)))
                error = update.lastError().text();
            // Sent only after the update has run, so the test cannot try its write before the lock
            // is held. An empty text means success.
            locked.set_value(error);
            // The limit keeps a waiting write from hanging the test. Such a write would go through
            // once the row is released after 30 seconds, answer the identifier instead of -1 and
            // so fail the check below.
            released.wait_for(std::chrono::seconds(30));
            connection.rollback();
        } catch (const std::exception& e) {
            if (error.isEmpty())
                locked.set_value(QString::fromUtf8(e.what()));
        }
    });
    // Blocks until the holder has reported. The text is checked only after the join, because
    // leaving the test early with a running thread would end the whole process.
    const QString lockError = locked.get_future().get();
    user.Name = QString::fromUtf8("Петрова");
    const int written = dm->UpdateUser(TypeActionUpdate, user);
    // Must come before the join, which would otherwise wait until the holder's 30 seconds have run
    // out.
    answered.set_value();
    holder.join();
    ASSERT_TRUE(lockError.isEmpty()) << lockError.toStdString();

    EXPECT_EQ(written, -1);
    ExpectOneWriteError();
    // The server's own wording has to reach the message box, so this also tells a lock conflict
    // from other write errors.
    EXPECT_TRUE(messages.Requests().front().Text.contains("update conflicts with concurrent update"))
        << messages.Requests().front().Text.toStdString();
    messages.Clear();
    // The very same record is sent again, which shows that the failed attempt left the write
    // connection usable.
    EXPECT_EQ(dm->UpdateUser(TypeActionUpdate, user), user.User_ID);
    TScopedConnection c(dbs.UserFile());
    EXPECT_EQ(c.Scalar(QString("select FIO from USERS where USER_ID = %1").arg(user.User_ID)).toString(), user.Name);
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, RefreshLocatesTheGivenRowOrAnswersFalse)
{
    const int first = NewCollection("first");
    const int second = NewCollection(QString::fromUtf8("вторая"));
    // With -1 the list is still loaded, as the count of 2 shows; the answer is false only because
    // no row was asked for.
    EXPECT_FALSE(dm->RefreshDatabases(-1));
    EXPECT_EQ(dm->DB_IBQuery.RecordCount(), 2);
    EXPECT_FALSE(dm->RefreshDatabases(9999));
    ASSERT_TRUE(dm->RefreshDatabases(second));
    int id = 0;
    // Filled beforehand to show that GetCurrentDatabase really writes the empty password instead
    // of leaving the argument as it was.
    QString name, password = "untouched";
    dm->GetCurrentDatabase(id, name, password);
    EXPECT_EQ(id, second);
    EXPECT_EQ(name, QString::fromUtf8("вторая"));
    EXPECT_EQ(password, "");

    name = "keep";
    // A lookup that finds nothing leaves the caller's values alone, so the name set above must
    // survive both calls.
    EXPECT_FALSE(dm->GetDatabase(-1, name, password));
    EXPECT_FALSE(dm->GetDatabase(9999, name, password));
    EXPECT_EQ(name, "keep");
    EXPECT_TRUE(dm->GetDatabase(first, name, password));
    EXPECT_EQ(name, "first");

    EXPECT_EQ(dm->UpdateDatabase(TypeActionDelete, first, {}, {}), first);
    // The deleted row can no longer be located, but the list is reloaded and still holds the other
    // collection.
    EXPECT_FALSE(dm->RefreshDatabases(first));
    EXPECT_EQ(dm->DB_IBQuery.RecordCount(), 1);
}

TEST_F(StorageOperations, CollectionPasswordsAreStoredEncipheredAndReadBackPlain)
{
    TListDatabases list(*dm);
    // One letter, a mix of letters, quotation marks and a digit, and the empty password, which has
    // its own rule below.
    const QString passwords[] = {QString::fromUtf8("у"), QString::fromUtf8("Пароль‹у›1"), ""};
    for (const QString& password : passwords) {
        SCOPED_TRACE(password.toStdString());
        const int id = list.Insert({-1, "c", password});
        ASSERT_GT(id, 0);
        TScopedConnection c(dbs.UserFile());
        const QString stored =
            c.Scalar(QString("select DB_PASSWORD from DATABASES where DB_ID = %1").arg(id)).toString();
        QString expected;
        // The expected value comes from the same cipher function the passwords are meant to pass
        // through, so the test does not repeat the cipher's details.
        ASSERT_TRUE(EncipherPassword(password, expected));
        EXPECT_EQ(stored, expected);
        if (password.isEmpty()) {
            // An empty password stays empty when enciphered, so a collection without one has no
            // text in the column.
            EXPECT_EQ(stored, "");
        } else {
            EXPECT_NE(stored, password);
        }
        list.Refresh(id);
        EXPECT_EQ(list.GetDatabase(id).DB_Password, password);
    }
    EXPECT_TRUE(messages.Requests().empty());
}

// A password with characters the code page lacks cannot be enciphered. Insert and Update must then
// refuse the whole record, not just the password.
TEST_F(StorageOperations, PasswordOutsideTheCodePageIsRefusedAndNothingWritten)
{
    TListDatabases list(*dm);
    const int id = list.Insert({-1, "c", "ok"});
    EXPECT_EQ(list.Insert({-1, "d", QString::fromUtf8("密码")}), -1);
    // The new name is valid, but it must not be stored either: the collection is still called "c"
    // at the end.
    EXPECT_EQ(list.Update({id, "renamed", QString::fromUtf8("密码")}), -1);
    ASSERT_EQ(messages.Requests().size(), 2u);
    EXPECT_EQ(messages.Requests()[0].Text, PasswordCharsetMessage());
    list.Refresh(-1);
    // One row means that the refused insert of "d" left nothing behind.
    EXPECT_EQ(list.DBDataset().RecordCount(), 1);
    const TDatabase kept = list.GetDatabase(id);
    EXPECT_EQ(kept.DB_Name, "c");
    EXPECT_EQ(kept.DB_Password, "ok");
}

TEST_F(StorageOperations, ListsOpenAndCloseTheirQuery)
{
    {
        // The constructor opens the query and the destructor closes it. The block ends both lists
        // while the module lives on, so the queries can be checked afterwards.
        TListDatabases databases(*dm);
        EXPECT_TRUE(dm->DB_IBQuery.Active());
        TListGroups groups(*dm);
        EXPECT_TRUE(dm->Groups_IBQuery.Active());
    }
    EXPECT_FALSE(dm->DB_IBQuery.Active());
    EXPECT_FALSE(dm->Groups_IBQuery.Active());
}

TEST_F(StorageOperations, GroupListCarriesIdsAndDeletingAGroupClearsItsTestees)
{
    TListGroups groups(*dm);
    // The stale entry shows that GetListGroups replaces the contents of the list and does not
    // append to them.
    TGroupItems items{{"stale", 1}};
    groups.GetListGroups(items);
    EXPECT_TRUE(items.isEmpty());

    const int a = groups.Insert({-1, QString::fromUtf8("Группа А")});
    const int b = groups.Insert({-1, "B"});
    groups.GetListGroups(items);
    ASSERT_EQ(items.size(), 2);
    // Identifiers are matched by name, not by position, so the test does not depend on the order
    // of the groups.
    for (const TGroupItem& item : items)
        EXPECT_EQ(item.Group_ID, item.Text == "B" ? b : a);

    TGroup group;
    EXPECT_TRUE(groups.GetGroup(b, group));
    EXPECT_EQ(group.Group_Name, "B");
    group.Group_Name = "BB";
    EXPECT_EQ(groups.Update(group), b);
    groups.Refresh(b);
    dm->GetCurrentGroup(group);
    EXPECT_EQ(group.Group_Name, "BB");

    const int db = NewCollection();
    TUser user = NewUser(db, "x");
    // The testee is put into the group about to be deleted. The delete must clear this reference
    // and keep the testee.
    user.Group_ID = b;
    user.User_ID = dm->UpdateUser(TypeActionInsert, user);
    EXPECT_EQ(groups.Delete(group), b);
    dm->RefreshUsers(db, user.User_ID);
    TUser read;
    dm->GetCurrentUser(read);
    // The absent group reads as -1, the same as for a testee who never had one.
    EXPECT_EQ(read.Group_ID, -1);
    groups.Refresh(-1);
    EXPECT_FALSE(groups.GetGroup(b, group));
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, TemplatesMatchKeysWithoutCaseAndUnknownKeysAreEmpty)
{
    {
        // The template is added over an owner's connection, which the block closes before the
        // module looks the key up.
        TScopedConnection owner(dbs.ContentFile(), "SYSDBA", "masterkey");
        ASSERT_EQ(owner.Exec(QString::fromUtf8(
                      "insert into XML_TEMPLATES (ID, XML_TEMPLATE) values "
                      "('TEST_CASE_KEY', '<dvxml>Заключение $FIO$</dvxml>')")), "");
    }
    EXPECT_EQ(dm->GetXMLTemplates("test_case_key"), QString::fromUtf8("<dvxml>Заключение $FIO$</dvxml>"));
    EXPECT_EQ(dm->GetXMLTemplates("Test_Case_Key"), QString::fromUtf8("<dvxml>Заключение $FIO$</dvxml>"));
    // The key must match as a whole: this one is only the beginning of the stored key and finds
    // nothing.
    EXPECT_EQ(dm->GetXMLTemplates("test_case"), "");
    EXPECT_TRUE(dm->XMLTemplates_IBQuery.Active()); // stays open for the next lookups
}

TEST_F(StorageOperations, TemplateTextComesBackExactlyAlsoWithALeadingByteOrderMark)
{
    // A decoder may take a leading U+FEFF for a byte order mark and drop it. The text has to come
    // back with it, so the full string is compared.
    const QString marked = QChar(0xFEFF) + QString("<dvxml/>");
    {
        TScopedConnection owner(dbs.ContentFile(), "SYSDBA", "masterkey");
        ASSERT_EQ(owner.Exec("insert into XML_TEMPLATES (ID, XML_TEMPLATE) values ('MARKED', '" + marked + "')"), "");
    }
    EXPECT_EQ(dm->GetXMLTemplates("marked"), marked);
}

// Scales count from 0 and categories from 1: scale 0 reads category 1 and scale 5 reads category
// 6.
TEST_F(StorageOperations, InterpretationOfScaleZeroIsCategoryOne)
{
    TScopedConnection c(dbs.ContentFile());
    for (int scale = 0; scale < 6; ++scale)
        EXPECT_EQ(dm->GetCategoryIntepretation(scale),
                  c.Scalar(QString("select CATEGORY_INTERPRETATION from INTERPRETATIONS "
                                   "where ID_CATEGORY = %1").arg(scale + 1)).toString());
    // Scales 6 and -1 would be categories 7 and 0. Neither is found, and the answer is an empty
    // text instead of an error.
    EXPECT_EQ(dm->GetCategoryIntepretation(6), "");
    EXPECT_EQ(dm->GetCategoryIntepretation(-1), "");
}

TEST_F(StorageOperations, SettingsParamsReadOneRowAndWriteInPlace)
{
    QString value = "untouched";
    // A missing setting answers false and leaves the argument alone, so a caller can put its
    // default there first.
    EXPECT_FALSE(dm->GetParam("PsyPassword", value));
    EXPECT_EQ(value, "untouched");
    // The shared query must be closed after a miss as well as after a hit; the same check follows
    // the successful read below.
    EXPECT_FALSE(dm->Query_IBQuery.Active());

    EXPECT_TRUE(dm->SetParam("PsyPassword", "first"));
    // The second write replaces the value in the same row, so the count below stays at 1.
    EXPECT_TRUE(dm->SetParam("PsyPassword", QString::fromUtf8("второй")));
    TScopedConnection c(dbs.UserFile());
    EXPECT_EQ(c.Scalar("select count(*) from SETTINGS").toInt(), 1);
    EXPECT_TRUE(dm->GetParam("PsyPassword", value));
    EXPECT_EQ(value, QString::fromUtf8("второй"));
    EXPECT_FALSE(dm->Query_IBQuery.Active());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, SettingsParamWithSeveralRowsCountsAsMissing)
{
    {
        // Only a damaged file can hold two rows of one name: the key is dropped to make one.
        TScopedConnection owner(dbs.UserFile(), "SYSDBA", "masterkey");
        ASSERT_EQ(owner.Exec("alter table SETTINGS drop constraint PK_SETTINGS"), "");
        ASSERT_EQ(owner.Exec("insert into SETTINGS values ('PsyPassword', 'one')"), "");
        ASSERT_EQ(owner.Exec("insert into SETTINGS values ('PsyPassword', 'two')"), "");
    }
    QString value = "untouched";
    // With two rows there is no telling which value counts, so GetParam answers as for a missing
    // setting, without a message, and still closes its query.
    EXPECT_FALSE(dm->GetParam("PsyPassword", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_FALSE(dm->Query_IBQuery.Active());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StorageOperations, ContentComesInTheOrderOfTheTest)
{
    TDataQuery& statements = dm->Statements_IBQuery;
    statements.Open();
    ASSERT_EQ(statements.RecordCount(), 48);
    // The numbers must run from 1 to 48 without a gap or a repeat, so a wrong order shows at the
    // first row out of place.
    int expected = 1;
    for (statements.First(); !statements.Eof(); statements.Next())
        EXPECT_EQ(statements.FieldByName("NUMSTATEMENT").toInt(), expected++);

    TDataQuery& sentences = dm->Sentences_IBQuery;
    for (int training : {0, 1}) {
        // The parameter selects training or test sentences and is set before each Open; the
        // ISTRAINING check shows that the new value was used.
        sentences.SetParam("IsTraining", training);
        sentences.Open();
        ASSERT_GT(sentences.RecordCount(), 0);
        int position = 0;
        for (sentences.First(); !sentences.Eof(); sentences.Next(), ++position) {
            // Sentences come in blocks of three, both numbers counting from 1. Position 4 gives
            // block 4 / 3 + 1 = 2 and sentence 4 % 3 + 1 = 2.
            EXPECT_EQ(sentences.FieldByName("BLOCK").toInt(), position / 3 + 1);
            EXPECT_EQ(sentences.FieldByName("NUMSENT").toInt(), position % 3 + 1);
            EXPECT_EQ(sentences.FieldByName("ISTRAINING").toInt(), training);
        }
        // The test proper has 60 sentences, which makes 20 blocks. For training no number is
        // fixed; the loop only has to visit every row.
        EXPECT_EQ(position, training ? sentences.RecordCount() : 60);
    }
}
