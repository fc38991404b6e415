// Rights and procedures of the user database, called as the workstation's user.
#include "tests/support/databases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>


// The connection is a member initialised from the base class's dbs, which is already constructed
// by then. GoogleTest builds a new fixture object for each test, and the tests count whole tables,
// so they rely on starting without rows from one another.
class UserDatabase : public TFreshDatabasesTest
{
protected:
    TScopedConnection user{dbs.UserFile()};

    // The procedure returns a row, so it is called through select and the new DB_ID is read from
    // it. The name is placed inside an SQL literal and must not contain an apostrophe.
    int insertCollection(const QString& name)
    {
        return user.Scalar("select DB_ID from DATABASES_INSERT('" + name + "', '')").toInt();
    }
};

TEST_F(UserDatabase, WorkstationUserCannotChangeTablesDirectly)
{
    // The list covers inserting, updating and deleting rows, creating a table, dropping a
    // procedure and moving a generator, because each of these needs a right of its own.
    for (const QString& sql : {
             QString("insert into DATABASES (DB_ID, DB_NAME) values (100, 'x')"),
             QString("insert into GROUPS (GROUP_ID, GROUP_NAME) values (100, 'x')"),
             QString("insert into SETTINGS (PARAM_NAME, PARAM_VALUE) values ('a', 'b')"),
             QString("update USERS set FIO = 'x'"),
             QString("delete from DATABASES"),
             QString("create table T (X integer)"),
             QString("drop procedure SETTINGS_UPDATE"),
             QString("set generator GEN_USERS_ID to 100")}) {
        SCOPED_TRACE(sql.toStdString());
        const QString error = user.Exec(sql);
        // Exec returns the error text, empty on success. The server words a refusal in two ways
        // depending on the statement, so either is accepted.
        EXPECT_TRUE(error.contains("no permission") || error.contains("no privilege"))
            << error.toStdString();
    }
    // The content database is a separate file with its own rights, so it is checked through its
    // own connection.
    TScopedConnection content(dbs.ContentFile());
    EXPECT_TRUE(content.Exec("insert into XML_TEMPLATES (ID, XML_TEMPLATE) values ('x', 'y')")
                    .contains("no permission"));
    EXPECT_TRUE(content.Exec("delete from STATEMENTS").contains("no permission"));
}

TEST_F(UserDatabase, CyrillicTextSurvivesAProcedureCall)
{
    // The name mixes Cyrillic letters, Ё, angle quotes and the numero sign, so a wrong character
    // set anywhere on the way would change it.
    const QString name = QString::fromUtf8("Коллекция «Ёлка» №1");
    QSqlDatabase d = user.Database();
    ASSERT_TRUE(d.transaction());
    QSqlQuery q(d);
    // Bound parameters take the text through the driver's conversion, unlike the other tests,
    // which write values into the SQL text.
    ASSERT_TRUE(q.prepare("SELECT * FROM DATABASES_INSERT (:DB_NAME, :DB_PASSWORD)"));
    q.bindValue(":DB_NAME", name);
    q.bindValue(":DB_PASSWORD", QString());
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    const int id = q.value("DB_ID").toInt();
    // The cursor of the select is released before the commit, so no open result set hangs on the
    // transaction.
    q.finish();
    ASSERT_TRUE(d.commit());
    EXPECT_EQ(user.Scalar(QString("select DB_NAME from DATABASES where DB_ID = %1").arg(id))
                  .toString(), name);
}

TEST_F(UserDatabase, SettingsUpdateKeepsOneRowPerName)
{
    ASSERT_EQ(user.Exec("execute procedure SETTINGS_UPDATE('PsyPassword', 'one')"), "");
    // The same name a second time has to replace the value: a plain insert would leave two rows,
    // and ignoring the call would leave 'one'.
    ASSERT_EQ(user.Exec("execute procedure SETTINGS_UPDATE('PsyPassword', 'two')"), "");
    EXPECT_EQ(user.Scalar("select count(*) from SETTINGS").toInt(), 1);
    EXPECT_EQ(user.Scalar("select PARAM_VALUE from SETTINGS").toString(), "two");
}

TEST_F(UserDatabase, DeletingACollectionDeletesItsTesteesOnly)
{
    const int gone = insertCollection("gone");
    const int kept = insertCollection("kept");
    // Two testees go into the collection to be deleted and one into the other, so exactly one must
    // remain, with the DB_ID of the kept collection.
    for (int db : {gone, gone, kept})
        user.Scalar(QString("select USER_ID from USERS_INSERT(%1, 'x', NULL, NULL, NULL)").arg(db));
    ASSERT_EQ(user.Exec(QString("execute procedure DATABASES_DELETE(%1)").arg(gone)), "");
    EXPECT_EQ(user.Scalar("select count(*) from USERS").toInt(), 1);
    EXPECT_EQ(user.Scalar("select DB_ID from USERS").toInt(), kept);
    EXPECT_EQ(user.Scalar("select count(*) from DATABASES").toInt(), 1);
}

TEST_F(UserDatabase, DeletingAGroupKeepsItsTesteesWithoutAGroup)
{
    const int db = insertCollection("c");
    const int group = user.Scalar("select GROUP_ID from groups_insert('g')").toInt();
    // The testee starts with a group, so the null found after the deletion comes from
    // groups_delete and not from the insert.
    user.Scalar(QString("select USER_ID from USERS_INSERT(%1, 'x', 'М', 30, %2)").arg(db).arg(group));
    ASSERT_EQ(user.Exec(QString("execute procedure groups_delete(%1)").arg(group)), "");
    EXPECT_EQ(user.Scalar("select count(*) from GROUPS").toInt(), 0);
    EXPECT_EQ(user.Scalar("select count(*) from USERS where GROUP_ID is null").toInt(), 1);
}

TEST_F(UserDatabase, StoringTestDataForAMissingTesteeFails)
{
    // No testee is inserted in this test, so 999 matches no row; an update that touched nothing
    // without an error would lose the results unnoticed.
    EXPECT_NE(user.Exec("execute procedure USERS_TESTDATA_UPDATE(999, '2026-01-02', '1')"), "");
    EXPECT_NE(user.Exec("execute procedure users_pelmartestdata_update"
                        "('2026-01-02', '1', '0', '5', 999)"), "");
}

TEST_F(UserDatabase, TesteesNeedAnExistingCollectionAndGroup)
{
    // The second call needs a real collection, so that the missing group 77 is the only reason
    // left for it to fail.
    const int db = insertCollection("c");
    EXPECT_NE(user.Exec("select * from USERS_INSERT(-1, 'x', NULL, NULL, NULL)"), "");
    EXPECT_NE(user.Exec(QString("select * from USERS_INSERT(%1, 'x', NULL, NULL, 77)").arg(db)), "");
}
