// Collection and psychologist passwords through the real user database: every storable
// character, and values of the earlier stored form.
#include "tests/app/data/data_module_fixture.h"

#include "app/core/app_security.h"
#include "app/data/list_databases.h"
#include "platform/code_page.h"
#include "util/password_cipher.h"

#include <QChar>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <vector>


namespace {

// The characters of code page 1251 (every byte but the undefined 98 hexadecimal), cut into
// passwords of the given length; the last one wraps round to the first characters.
std::vector<QString> PasswordsOfEveryCharacter(qsizetype length)
{
    QString all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98)
            all.append(CodePageToText(1251, QByteArray(1, char(b))).value());
    std::vector<QString> passwords;
    for (qsizetype start = 0; start < all.size(); start += length) {
        QString password;
        for (qsizetype i = 0; i < length; ++i)
            password.append(all[(start + i) % all.size()]);
        passwords.push_back(password);
    }
    return passwords;
}

} // namespace

class StoredPasswords : public DataModuleTest
{
protected:
    QString StoredCollectionPassword(int id)
    {
        TScopedConnection c(dbs.UserFile());
        return c.Scalar(QString("select DB_PASSWORD from DATABASES where DB_ID = %1").arg(id)).toString();
    }

    // Writes a stored value as it is, past the workstation's own enciphering.
    void WriteStoredCollectionPassword(int id, const QString& value)
    {
        TScopedConnection c(dbs.UserFile());
        QSqlDatabase db = c.Database();
        ASSERT_TRUE(db.transaction());
        {
            QSqlQuery q(db);
            ASSERT_TRUE(q.prepare("EXECUTE PROCEDURE DATABASES_UPDATE (?, ?, ?)")) << q.lastError().text().toStdString();
            q.addBindValue(id);
            q.addBindValue(QString("old"));
            q.addBindValue(value);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(db.commit());
    }
};

TEST_F(StoredPasswords, EveryStorableCharacterRoundTripsInFullLengthCollectionPasswords)
{
    TListDatabases list(*dm);
    for (const QString& password : PasswordsOfEveryCharacter(20)) {
        const int id = list.Insert({-1, "c", password});
        ASSERT_GT(id, 0) << password.toStdString();
        QString expected;
        ASSERT_TRUE(EncipherPassword(password, expected));
        EXPECT_EQ(StoredCollectionPassword(id), expected);
        list.Refresh(id);
        EXPECT_EQ(list.GetDatabase(id).DB_Password, password);
    }
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StoredPasswords, EveryStorableCharacterRoundTripsInFullLengthPsychologistPasswords)
{
    for (const QString& password : PasswordsOfEveryCharacter(30)) {
        TAppSecurity saved;
        ASSERT_TRUE(saved.SetPsychologistPassword(password));
        ASSERT_TRUE(saved.Save(*dm));
        QString stored;
        ASSERT_TRUE(dm->GetParam(TAppSecurity::ParamName, stored));
        EXPECT_EQ(stored, saved.EncipheredPassword());
        TAppSecurity read;
        ASSERT_TRUE(read.Read(*dm));
        EXPECT_EQ(read.PsychologistPassword(), password);
    }
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(StoredPasswords, EarlierLatin1ValueStillOpensItsCollectionAndIsRewrittenWhenSaved)
{
    const QString password = QString::fromUtf8("Пароль‹у›1");
    // The earlier form: every shifted byte as the character of its number, the zero byte of
    // "у" and the undefined byte of "‹" among them.
    const QString old = QString::fromLatin1("\xDC\xED\xFD\xFB\xF8\x09\x98\x00\xA8\x3E", 10);
    TListDatabases list(*dm);
    const int id = list.Insert({-1, "old", QString()});
    ASSERT_GT(id, 0);
    WriteStoredCollectionPassword(id, old);
    ASSERT_EQ(StoredCollectionPassword(id), old);

    list.Refresh(id);
    TDatabase opened = list.GetDatabase(id);
    EXPECT_EQ(opened.DB_Password, password);

    opened.DB_Name = "renamed";
    ASSERT_EQ(list.Update(opened), id);
    const QString rewritten = StoredCollectionPassword(id);
    EXPECT_EQ(rewritten, QString::fromUtf8("Ьнэыш\t") + QChar(0xF098) + QChar(0xF000) + QString::fromUtf8("Ё>"));
    list.Refresh(id);
    EXPECT_EQ(list.GetDatabase(id).DB_Password, password);
    EXPECT_TRUE(messages.Requests().empty());
}
