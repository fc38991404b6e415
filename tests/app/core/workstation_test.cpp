// Start-up and shutdown order of the workstation.
#include "app/core/workstation.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Steps that record their names; the answers and failures are set per test.
struct TRecorder
{
    // Holds the step names in the order they ran, which is what the tests compare.
    QStringList Log;
    bool FirstInstance = true;
    bool DataModuleOpens = true;
    bool Chosen = true;
    QString Throws; // the step that raises an error

    // The returned steps capture this recorder by pointer, so it must outlive them. A test sets
    // the answers and the failing step on the recorder and then hands the steps to RunWorkstation.
    TWorkstationSteps Steps()
    {
        TWorkstationSteps s;
        // The name is logged before the throw, so a failing step still appears in the log.
        auto step = [this](const QString& name) {
            return [this, name] {
                Log << name;
                if (name == Throws)
                    throw std::runtime_error("failure in " + name.toStdString());
            };
        };
        // The answer is held by reference to the recorder's field and read when the step runs, so
        // passing a temporary here would leave it dangling.
        auto question = [this](const QString& name, const bool& answer) {
            return [this, name, &answer] {
                Log << name;
                if (name == Throws)
                    throw std::runtime_error("failure in " + name.toStdString());
                return answer;
            };
        };
        s.IsFirstInstance = question("guard", FirstInstance);
        s.InitToolkit = step("toolkit");
        s.CreateApplication = step("application");
        s.InitDataModule = question("data module", DataModuleOpens);
        s.GetSettings = step("settings");
        s.ChooseCollection = question("chooser", Chosen);
        s.RunMainWindow = step("main window");
        s.FreeDataModule = step("free data module");
        s.FreeApplication = step("free application");
        s.Finalize = step("finalize");
        // Reports share the log with the steps, so their place relative to the teardown can be
        // checked.
        s.ReportError = [this](const QString& text) { Log << "report: " + text; };
        return s;
    }
};

} // namespace

TEST(RunWorkstation, RunsEveryStepInOrder)
{
    TRecorder r;
    EXPECT_EQ(RunWorkstation(r.Steps()), 0);
    EXPECT_EQ(r.Log, (QStringList{"guard", "toolkit", "application", "data module", "settings",
                                  "chooser", "main window", "free data module",
                                  "free application", "finalize"}));
}

// A refused guard is not an error: the exit code is 0. Nothing was created, so neither the data
// module nor the application is freed, but finalize still runs.
TEST(RunWorkstation, SecondInstanceEndsAtOnce)
{
    TRecorder r;
    r.FirstInstance = false;
    EXPECT_EQ(RunWorkstation(r.Steps()), 0);
    EXPECT_EQ(r.Log, (QStringList{"guard", "finalize"}));
}

// Both early endings share one teardown and differ in the exit code: 1 when the data module does
// not open, 0 when the user cancels the chooser. The data module is freed even though opening it
// failed.
TEST(RunWorkstation, ShutdownRunsInOrderAfterAFailureOrCancel)
{
    const QStringList teardown{"free data module", "free application", "finalize"};
    {
        TRecorder r;
        r.DataModuleOpens = false;
        EXPECT_EQ(RunWorkstation(r.Steps()), 1);
        EXPECT_EQ(r.Log, QStringList({"guard", "toolkit", "application", "data module"}) + teardown);
    }
    {
        TRecorder r;
        r.Chosen = false;
        EXPECT_EQ(RunWorkstation(r.Steps()), 0);
        EXPECT_EQ(r.Log, QStringList({"guard", "toolkit", "application", "data module",
                                      "settings", "chooser"}) + teardown);
    }
}

// The report comes after both free steps and before finalize, and the exit code is 1. The free
// steps run even when the application step itself fails, before the data module was reached.
TEST(RunWorkstation, EscapingErrorIsReportedAfterTheTeardown)
{
    struct TCase
    {
        const char* Step;
        QStringList Before;
    };
    // Each list ends with the failing step, since steps log their name before throwing.
    const TCase cases[] = {
        {"application", {"guard", "toolkit", "application"}},
        {"settings", {"guard", "toolkit", "application", "data module", "settings"}},
        {"main window", {"guard", "toolkit", "application", "data module", "settings", "chooser",
                         "main window"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Step);
        TRecorder r;
        r.Throws = c.Step;
        EXPECT_EQ(RunWorkstation(r.Steps()), 1);
        const QStringList after{"free data module", "free application",
                                "report: failure in " + QString(c.Step), "finalize"};
        EXPECT_EQ(r.Log, c.Before + after);
    }
}

// An error of no known kind is reported in Russian as well.
TEST(RunWorkstation, AnErrorOfNoKnownKindIsReportedAsUnknown)
{
    TRecorder r;
    TWorkstationSteps steps = r.Steps();
    // Replaces a single step with one that throws an int, which is not a std::exception and so
    // carries no message to report. This step does not log its name.
    steps.GetSettings = [] { throw 42; };
    EXPECT_EQ(RunWorkstation(steps), 1);
    // Only the presence of the report is checked here; its position is covered by the test above.
    EXPECT_TRUE(r.Log.contains("report: Неизвестная ошибка.")) << r.Log.join(", ").toStdString();
}
