// The unit-version registry: records per module, keyword-stripping accessors, providers, and the end.
#include "util/support/unit_versioning.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Feeds version records to registries local to a test, to the registry shared by the process and
// to registries opened under a key of the test's own. A registry refers to the caller's record
// instead of copying it: looking a unit up gives back the same Info address, so records have to
// stay alive while they are looked up. Records are grouped by module handle, while searches and
// counts run over all modules in order. The test that closes the process's registry does so in a
// child process, because the last test still needs it open.
TUnitVersionInfo Record(const QString& rcsFile, const QString& logPath = QStringLiteral("util/colour"))
{
    return {rcsFile, QStringLiteral("$Revision: 1.4 $"), QStringLiteral("$Date: 2004/06/22 10:19:25 $"), logPath,
            QString(), nullptr};
}

// Kept at file scope because the registry is given only the provider's type and creates the object
// itself, leaving the test no instance to ask.
std::vector<TModuleHandle> Released;

class TRecordingProvider : public TCustomUnitVersioningProvider
{
public:
    void ReleaseModuleUnitVersioningInfo(TModuleHandle instance) override { Released.push_back(instance); }
};

} // namespace

TEST(UnitVersion, AccessorsStripTheKeywordsOfTheirLines)
{
    struct TCase
    {
        TUnitVersionInfo Info;
        const char* RCSfile;
        const char* Revision;
        const char* Date;
        QDateTime DateTime;
    };
    // The first row loses its outer blanks, the dollar signs, the keyword and the ",v" suffix; the
    // URL row keeps only what follows the last slash. Dates are read in three layouts, with
    // midnight when no time is given. Text that is no date, such as "yesterday", is still returned
    // by Date but gives an invalid DateTime.
    const TCase cases[] = {
        {{"  $RCSfile: UtColorButton.pas,v $ ", "$Revision: 1.4 $", "$Date: 2004/06/22 10:19:25 $", "", "", nullptr},
         "UtColorButton.pas", "1.4", "2004/06/22 10:19:25", QDateTime(QDate(2004, 6, 22), QTime(10, 19, 25))},
        {{"$URL: https://example.invalid/src/util/colour/ut_color_form.cpp $", "12", "06-22-2004 10:19", "", "",
          nullptr},
         "ut_color_form.cpp", "12", "06-22-2004 10:19", QDateTime(QDate(2004, 6, 22), QTime(10, 19))},
        {{"plain.cpp", " 7 ", "22.06.2004", "", "", nullptr}, "plain.cpp", "7", "22.06.2004",
         QDateTime(QDate(2004, 6, 22), QTime(0, 0))},
        {{"x", "", "yesterday", "", "", nullptr}, "x", "", "yesterday", QDateTime()},
    };
    for (const TCase& c : cases) {
        const TUnitVersion unit(&c.Info);
        EXPECT_EQ(unit.RCSfile(), c.RCSfile);
        EXPECT_EQ(unit.Revision(), c.Revision);
        EXPECT_EQ(unit.Date(), c.Date);
        EXPECT_EQ(unit.DateTime(), c.DateTime) << c.Date;
    }
}

TEST(UnitVersioning, RecordsGoToTheirModuleOnceAndAreFoundOverAllModules)
{
    TUnitVersioning registry;
    const TModuleHandle program = MainInstance();
    const TUnitVersionInfo button = Record(QStringLiteral("$RCSfile: UtColorButton.pas,v $"));
    const TUnitVersionInfo form = Record(QStringLiteral("UtColorForm.pas"));
    const TUnitVersionInfo files = Record(QStringLiteral("UtFileUtils.pas"), QStringLiteral("util/version"));
    registry.AddRecord(program, &button);
    // The same record again for the same module is ignored, which is why Count is 3 below and not
    // 4.
    registry.AddRecord(program, &button);
    registry.AddRecord(program, &form);
    // A second, distinct handle that the registry keeps as a module, unlike the address 1 used in
    // the next test.
    registry.AddRecord(program + 1, &files);
    EXPECT_EQ(registry.ModuleCount(), 2);
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(registry.ModuleAt(0).IndexOfRecord(&form), 1);
    // Positions run on across modules: button 0, form 1, files 2. Names and log paths match
    // regardless of case, but blanks count, so the leading space in " UTIL/VERSION" gives -1.
    EXPECT_EQ(registry.IndexOf(QStringLiteral("utcolorbutton.pas")), 0);
    EXPECT_EQ(registry.IndexOf(QStringLiteral("UtFileUtils.pas"), QStringLiteral(" UTIL/VERSION")), -1);
    EXPECT_EQ(registry.IndexOf(QStringLiteral("UtFileUtils.pas"), QStringLiteral("UTIL/VERSION")), 2);
    EXPECT_EQ(registry.FindUnit(QStringLiteral("UtColorForm.pas"))->Info(), &form);
    // A given log path has to match as well; the file name alone is not enough.
    EXPECT_EQ(registry.FindUnit(QStringLiteral("UtColorForm.pas"), QStringLiteral("elsewhere")), nullptr);

    registry.RegisterProvider<TRecordingProvider>();
    // Registering the same provider type twice has no further effect: Released holds the handle
    // once after the removal.
    registry.RegisterProvider<TRecordingProvider>();
    Released.clear();
    registry.RemoveModule(program);
    EXPECT_EQ(Released, std::vector<TModuleHandle>{program});
    EXPECT_EQ(registry.ModuleCount(), 1);
    // The remaining module moves down to index 0, so module indexes do not survive a removal.
    EXPECT_EQ(registry.ModuleAt(0).Instance(), program + 1);
}

TEST(UnitVersioning, ModulesWhoseFileIsGoneAreDropped)
{
    TUnitVersioning registry;
    const TUnitVersionInfo info = Record(QStringLiteral("a.cpp"));
    registry.AddRecord(MainInstance(), &info);
    registry.AddRecord(1, &info); // no module is loaded at address 1
    EXPECT_EQ(ModuleFileName(MainInstance()), QCoreApplication::applicationFilePath());
    EXPECT_EQ(ModuleFileName(1), QString());
    EXPECT_EQ(registry.ModuleCount(), 1);
    EXPECT_EQ(registry.ModuleAt(0).Instance(), MainInstance());
}

TEST(UnitVersioning, TheLibrarysUnitsAreRegisteredUntilTheRegistryCloses)
{
    TUnitVersioning* registry = SharedUnitVersionRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_NE(registry->FindUnit(QStringLiteral("unit_versioning.cpp"), QStringLiteral("util/support")), nullptr);
    // This style runs the test binary anew for the child instead of continuing from a bare fork,
    // which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 needs both late calls to return normally after the close and the shared registry
    // to be null. The parent's registry is untouched.
    EXPECT_EXIT(
        {
            CloseUnitVersionRegistry();
            const TUnitVersionInfo info = Record(QStringLiteral("late.cpp"));
            AddUnitVersionRecord(MainInstance(), &info);
            RemoveModuleUnitVersions(MainInstance());
            std::exit(SharedUnitVersionRegistry() == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(UnitVersioning, RegistriesOpenedUnderOneKeyShareTheirUnitsUntilTheLastCloses)
{
    static std::atomic<int> counter{0};
    // Process id and counter keep the key apart from those of parallel runs and of repeats within
    // one process.
    const QString key = QStringLiteral("PelmarTest_%1_%2").arg(getpid()).arg(counter++);
    const TUnitVersionInfo first = Record(QStringLiteral("first.cpp"));
    const TUnitVersionInfo second = Record(QStringLiteral("second.cpp"));

    // Held by pointer so that it can be closed before the registries declared after it. The first
    // to open a key creates the registry; later ones receive the same address without owning it.
    auto owner = std::make_unique<TSharedUnitVersionRegistry>(key);
    TSharedUnitVersionRegistry other(key);
    ASSERT_NE(owner->Registry(), nullptr);
    EXPECT_TRUE(owner->OwnsRegistry());
    EXPECT_EQ(other.Registry(), owner->Registry());
    EXPECT_FALSE(other.OwnsRegistry());
    owner->Registry()->AddRecord(MainInstance(), &first);
    other.Registry()->AddRecord(MainInstance(), &second);
    EXPECT_EQ(owner->Registry()->Count(), 2);

    // A module that did not create the registry leaves it to the others when it ends.
    TSharedUnitVersionRegistry leaving(key);
    EXPECT_EQ(leaving.Registry(), owner->Registry());
    leaving.Close();
    EXPECT_EQ(leaving.Registry(), nullptr);
    EXPECT_EQ(other.Registry(), owner->Registry());
    const TUnitVersion* found = other.Registry()->FindUnit(QStringLiteral("first.cpp"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Info(), &first);

    // With leaving already closed, this drops the second of three users and the next line the
    // last, even though the creator goes first.
    owner.reset();
    other.Close();
    // The last close freed the shared block: the key starts afresh.
    TSharedUnitVersionRegistry fresh(key);
    ASSERT_NE(fresh.Registry(), nullptr);
    EXPECT_TRUE(fresh.OwnsRegistry());
    EXPECT_EQ(fresh.Registry()->Count(), 0);
}

TEST(UnitVersioning, NamesLeftByEndedProcessesAreRemovedAndThoseOfRunningOnesKept)
{
    // Opening the shared registry first ensures that the live block and semaphore exist for the
    // checks at the end.
    ASSERT_NE(SharedUnitVersionRegistry(), nullptr);
    const QString live = UnitVersionProcessKey();
    ASSERT_TRUE(live.startsWith(QStringLiteral("%1_").arg(getpid())));
    // The 1 stands for the underscore, so at least one character must follow it.
    ASSERT_GT(live.size(), QString::number(getpid()).size() + 1) << "the key holds the start time";
    // This process's id with another start time: a killed process that had the id before.
    const QByteArray stale = QStringLiteral("%1_1").arg(getpid()).toUtf8();
    // POSIX names start with a slash. Linux lists them in /dev/shm without it, and semaphores with
    // a "sem." prefix, hence mid(1) and the prefix in the checks below.
    const QByteArray staleBlock = "/shmzur_unitversioning_" + stale;
    const QByteArray staleMutex = "/MutexZUR_UnitVersioning_" + stale;
    const int handle = shm_open(staleBlock.constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(handle, 0);
    // Closing the handle does not remove the name, which stays behind as it would after a killed
    // process. The same holds for sem_close.
    close(handle);
    sem_t* sem = sem_open(staleMutex.constData(), O_CREAT, 0600, 0);
    ASSERT_NE(sem, SEM_FAILED);
    sem_close(sem);

    RemoveStaleUnitVersionNames();

    const QDir shm(QStringLiteral("/dev/shm"));
    EXPECT_FALSE(shm.exists(QString::fromUtf8(staleBlock.mid(1))));
    EXPECT_FALSE(shm.exists(QStringLiteral("sem.") + QString::fromUtf8(staleMutex.mid(1))));
    EXPECT_TRUE(shm.exists(QStringLiteral("shmzur_unitversioning_") + live));
    EXPECT_TRUE(shm.exists(QStringLiteral("sem.MutexZUR_UnitVersioning_") + live));
    // The registry of this process still works.
    EXPECT_NE(SharedUnitVersionRegistry()->FindUnit(QStringLiteral("unit_versioning.cpp"), QStringLiteral("util/support")),
              nullptr);
}
