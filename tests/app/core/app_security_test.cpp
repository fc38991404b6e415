// Psychologist password: built-in default, enciphered storage, reading and saving.
#include "app/core/app_security.h"

#include <QString>

#include <gtest/gtest.h>

#include <map>

namespace {

// Stands in for the data module's settings rows.
struct TFakeParamStore
{
    std::map<QString, QString> Rows;
    bool SetResult = true;
    bool GetParam(const QString& name, QString& value)
    {
        // A missing row answers false and leaves value as the caller passed it.
        const auto it = Rows.find(name);
        if (it == Rows.end())
            return false;
        value = it->second;
        return true;
    }
    bool SetParam(const QString& name, const QString& value)
    {
        // A refused write leaves the rows as they were, so a test can tell a reported failure from
        // a stored value.
        if (SetResult)
            Rows[name] = value;
        return SetResult;
    }
};

} // namespace

TEST(AppSecurityTest, DefaultIsHeldEncipheredAndSurvivesAReadWithoutARow)
{
    TAppSecurity security;
    EXPECT_EQ(security.PsychologistPassword(), QString("608"));
    EXPECT_EQ(security.EncipheredPassword(), QString("C=E"));

    TFakeParamStore store;
    // Without a row Read reports false, and the password held before stays in force.
    EXPECT_FALSE(security.Read(store));
    EXPECT_EQ(security.PsychologistPassword(), QString("608"));
}

TEST(AppSecurityTest, SaveStoresTheEncipheredTextAndReadTakesItBack)
{
    TFakeParamStore store;
    TAppSecurity saved;
    ASSERT_TRUE(saved.SetPsychologistPassword(QString("усы 42")));
    ASSERT_TRUE(saved.Save(store));
    ASSERT_EQ(store.Rows.count("PsyPassword"), 1u);
    EXPECT_EQ(store.Rows["PsyPassword"], saved.EncipheredPassword());
    // Guards against the plain text reaching the store; the comparison above would also pass if
    // both sides were unenciphered.
    EXPECT_NE(store.Rows["PsyPassword"], QString("усы 42"));

    // A fresh object starts with the default, so the password it reports after Read can only come
    // from the row.
    TAppSecurity read;
    EXPECT_TRUE(read.Read(store));
    EXPECT_EQ(read.PsychologistPassword(), QString("усы 42"));

    store.SetResult = false;
    EXPECT_FALSE(read.Save(store)) << "the store's failure is reported";
}

TEST(AppSecurityTest, PasswordOutsideTheCodePageIsRefusedAndTheOldOneKept)
{
    TAppSecurity security;
    // One character without a place in the code page refuses the whole password; nothing is
    // replaced or cut out.
    EXPECT_FALSE(security.SetPsychologistPassword(QString("pässword")));
    EXPECT_EQ(security.PsychologistPassword(), QString("608"));
    EXPECT_TRUE(security.SetPsychologistPassword(QString()));
    EXPECT_EQ(security.PsychologistPassword(), QString());
}

TEST(AppSecurityTest, EarlierLatin1ValueIsReadAndRewrittenInTheCurrentFormOnSave)
{
    // "у‹1" in the earlier form: the shifted bytes 00, 98 and 3E as U+0000, U+0098 and ">".
    const QString old = QString(QChar(0)) + QChar(0x0098) + ">";
    TFakeParamStore store;
    store.Rows["PsyPassword"] = old;
    TAppSecurity security;
    ASSERT_TRUE(security.Read(store));
    EXPECT_EQ(security.PsychologistPassword(), QString("у‹1"));
    ASSERT_TRUE(security.Save(store));
    // The earlier characters U+0000 and U+0098 are written as U+F000 and U+F098, in the private
    // use area, while the printable ">" stays as it is. Read accepts both forms, but Save writes
    // only this one.
    EXPECT_EQ(store.Rows["PsyPassword"], QString(QChar(0xF000)) + QChar(0xF098) + ">");
}
