// Special folders: overrides, environment, shell numbers and the temporary folder.
#include "platform/special_folders.h"

#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QString>

#include <utility>


// Walks the folder lookups down their order of precedence in one process, where overrides and
// environment variables are shared state, so each step builds on the one before and the end undoes
// both.
TEST(SpecialFoldersTest, OverrideBeatsEnvironmentWhichBeatsTheDefault)
{
    const QByteArray oldUser = qgetenv(UserSettingsFolderEnv);
    const QByteArray oldCommon = qgetenv(CommonDataFolderEnv);
    qunsetenv(CommonDataFolderEnv);
    EXPECT_EQ(CommonDataFolder(), QString("/var/lib"));

    // One value carries a trailing slash to show that it is dropped: "/env/user/" reads back as
    // "/env/user".
    qputenv(UserSettingsFolderEnv, "/env/user/");
    qputenv(CommonDataFolderEnv, "/env/common");
    EXPECT_EQ(UserSettingsFolder(), QString("/env/user"));
    EXPECT_EQ(CommonDataFolder(), QString("/env/common"));

    SetUserSettingsFolderOverride("/set/user");
    SetCommonDataFolderOverride("/set/common/");
    EXPECT_EQ(UserSettingsFolder(), QString("/set/user"));
    EXPECT_EQ(CommonDataFolder(), QString("/set/common"));

    QString path;
    EXPECT_TRUE(SpecialFolderPath(CSIDL_APPDATA, path));
    EXPECT_EQ(path, QString("/set/user"));
    EXPECT_TRUE(SpecialFolderPath(CSIDL_COMMON_APPDATA, path));
    EXPECT_EQ(path, QString("/set/common"));
    // A marker value shows that an unsupported number leaves the caller's string untouched.
    path = "unchanged";
    EXPECT_FALSE(SpecialFolderPath(5, path));
    EXPECT_EQ(path, QString("unchanged"));

    // A null string removes the override, so the environment value set earlier shows through
    // again.
    SetUserSettingsFolderOverride(QString());
    SetCommonDataFolderOverride(QString());
    EXPECT_EQ(UserSettingsFolder(), QString("/env/user"));

    for (auto [name, old] : {std::pair{UserSettingsFolderEnv, oldUser}, std::pair{CommonDataFolderEnv, oldCommon}}) {
        // Null means the variable was unset, which differs from set but empty.
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
    }
}

TEST(SpecialFoldersTest, TempFolderEndsWithASeparator)
{
    const QString temp = TempFolder();
    EXPECT_TRUE(temp.endsWith('/'));
    EXPECT_FALSE(temp.endsWith("//"));
}
