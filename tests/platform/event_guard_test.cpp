// The event-loop guard, the scope guards, and a check that every event handler override in the
// project runs its work through the guard.
#include "platform/event_guard.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Checks Guarded, which catches what an action throws and reports it through a replaceable hook,
// and the scope guards, which run a function when a scope ends. It also scans the project's
// sources as plain text for event handlers whose body does not call Guarded. The hook outlives a
// single test, so whoever replaces it must put the previous one back: TReportRecorder does so in
// its destructor, and the test of a throwing hook does it by hand.
struct TReport
{
    QString Where;
    QString Message;
};

// Collects the guard's reports while it lives.
class TReportRecorder
{
public:
    TReportRecorder()
    {
        // The hook keeps a pointer to this object, so a recorder must stay where it was built and
        // not be copied.
        FPrevious = SetGuardReportHook([this](const QString& where, const QString& message) {
            Reports.push_back({where, message});
        });
    }
    // This runs before Reports is destroyed, so the hook cannot write into a dead vector. Nested
    // recorders restore correctly when they end in reverse order.
    ~TReportRecorder() { SetGuardReportHook(FPrevious); }

    std::vector<TReport> Reports;

private:
    TGuardReportHook FPrevious;
};

// Definitions of Qt event handlers (xxxEvent, event, eventFilter with a Q...Event* parameter)
// in source text whose body does not call Guarded: "file:line name" for each.
QStringList UnguardedHandlers(const QString& fileName, const QString& text)
{
    // The pattern must end in an opening brace, so declarations that end in a semicolon are passed
    // over. The parameter list may not contain parentheses of its own.
    static const QRegularExpression head(
        QStringLiteral(R"(\b(\w*Event|event|eventFilter)\s*\(([^()]*\bQ\w*Event\s*\*[^()]*)\)\s*(const\s*)?(override\s*)?(final\s*)?\{)"));
    QStringList found;
    auto it = head.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        // The match has already consumed the opening brace, so counting starts at one and stops
        // just past the brace that closes the body.
        int depth = 1;
        qsizetype pos = match.capturedEnd();
        const qsizetype bodyStart = pos;
        while (pos < text.size() && depth > 0) {
            if (text[pos] == u'{')
                ++depth;
            else if (text[pos] == u'}')
                --depth;
            ++pos;
        }
        const QStringView body = QStringView(text).mid(bodyStart, pos - bodyStart);
        // One call anywhere in the body is enough. The reported line is the number of line breaks
        // before the handler's name plus one.
        if (!body.contains(QStringLiteral("Guarded(")))
            found << QStringLiteral("%1:%2 %3")
                         .arg(fileName)
                         .arg(text.left(match.capturedStart()).count(u'\n') + 1)
                         .arg(match.captured(1));
    }
    return found;
}

} // namespace

TEST(EventGuard, ReportsWhereAndWhatAndAnswersWhetherTheActionRanThrough)
{
    TReportRecorder recorder;
    int ran = 0;
    EXPECT_TRUE(Guarded("painting", [&] { ++ran; }));
    EXPECT_FALSE(Guarded("painting", [] { throw std::runtime_error("List index out of bounds (3)"); }));
    // An int carries no message, so the report falls back to a fixed text; the exception is still
    // caught and the answer is still false.
    EXPECT_FALSE(Guarded("timer 4", [] { throw 42; }));
    EXPECT_EQ(ran, 1);
    // The checks below index the reports, so a wrong count must end the test.
    ASSERT_EQ(recorder.Reports.size(), 2u);
    EXPECT_EQ(recorder.Reports[0].Where, "painting");
    EXPECT_EQ(recorder.Reports[0].Message, "List index out of bounds (3)");
    EXPECT_EQ(recorder.Reports[1].Where, "timer 4");
    EXPECT_EQ(recorder.Reports[1].Message, "Unknown error.");
}

// A caller that takes the failure tells the user itself: it gets the error, and the hook, which
// would tell the user as well, is not asked.
TEST(EventGuard, ACallerThatTakesTheFailureGetsTheErrorAndTheHookIsNotAsked)
{
    TReportRecorder recorder;
    std::exception_ptr failure;
    EXPECT_TRUE(Guarded("key", [] {}, &failure));
    EXPECT_FALSE(failure);
    EXPECT_FALSE(Guarded("key", [] { throw std::range_error("no such block"); }, &failure));
    ASSERT_TRUE(failure);
    // Rethrowing shows that the exception kept its own type and was not reduced to a base class.
    EXPECT_THROW(std::rethrow_exception(failure), std::range_error);
    EXPECT_TRUE(recorder.Reports.empty());
}

TEST(EventGuard, AThrowingHookIsOnlyLoggedAndTheHookCanBeRemoved)
{
    TGuardReportHook previous = SetGuardReportHook([](const QString&, const QString&) {
        throw std::runtime_error("hook");
    });
    // If the hook's own exception got out of Guarded, the test would fail here instead of
    // receiving false.
    EXPECT_FALSE(Guarded("x", [] { throw std::runtime_error("first"); }));
    // An empty hook means none is set. The value returned here is the throwing hook, so it is
    // ignored; the one to restore is already in previous.
    SetGuardReportHook({});
    EXPECT_FALSE(Guarded("x", [] { throw std::runtime_error("second"); }));
    SetGuardReportHook(previous);
}

TEST(ScopeGuards, ExitRunsAlwaysFailRunsOnlyOnExceptionsDismissRunsNeither)
{
    struct TCase
    {
        bool OnlyOnFailure;
        bool Throw;
        bool Dismiss;
        bool Expected;
    };
    // A fail guard stays quiet on a normal exit, and dismissal wins even when an exception is
    // thrown, as the last case shows.
    const TCase cases[] = {
        {false, false, false, true}, {false, true, false, true}, {true, false, false, false},
        {true, true, false, true},   {false, true, true, false}, {true, true, true, false},
    };
    for (const TCase& c : cases) {
        // Declared outside the try block because the guard writes to it while the block is being
        // left, and it is read after that.
        bool ran = false;
        try {
            if (c.OnlyOnFailure) {
                auto guard = OnScopeFail([&] { ran = true; });
                if (c.Dismiss)
                    guard.Dismiss();
                if (c.Throw)
                    throw std::runtime_error("x");
            } else {
                auto guard = OnScopeExit([&] { ran = true; });
                if (c.Dismiss)
                    guard.Dismiss();
                if (c.Throw)
                    throw std::runtime_error("x");
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(ran, c.Expected) << c.OnlyOnFailure << c.Throw << c.Dismiss;
    }
}

TEST(ScopeGuards, AFailGuardInsideADestructorDuringUnwindingSeesOnlyNewExceptions)
{
    // A destructor that runs while another exception unwinds must not mistake that one for its own.
    bool ran = false;
    struct TCleanup
    {
        bool* Ran;
        ~TCleanup()
        {
            // This guard is created while "outer" is already unwinding and nothing new is thrown
            // before it ends. It must therefore compare with the state at its creation; asking
            // only whether an exception is in flight would set Ran.
            auto guard = OnScopeFail([this] { *Ran = true; });
        }
    };
    try {
        TCleanup cleanup{&ran};
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(ran);
}

TEST(EventGuard, TheScannerFindsAnUnguardedOverride)
{
    const QString sample = QStringLiteral(
        "void TA::paintEvent(QPaintEvent* event)\n{\n    Guarded(\"paint\", [&] { Paint(); });\n}\n"
        "void TA::keyPressEvent(QKeyEvent* event)\n{\n    if (x) { Key(); }\n}\n"
        "    void resizeEvent(QResizeEvent* event) override;\n"
        "    bool eventFilter(QObject* o, QEvent* e) override { return Filter(o, e); }\n");
    EXPECT_EQ(UnguardedHandlers("a.cpp", sample),
              (QStringList{"a.cpp:5 keyPressEvent", "a.cpp:10 eventFilter"}));
}

TEST(EventGuard, EveryEventHandlerOverrideInTheProjectGoesThroughTheGuard)
{
    QStringList unguarded;
    // Counted because a wrong source path would yield no files, and an empty list of findings
    // would then pass.
    int files = 0;
    // Only these folders are scanned, with their subfolders; handlers in a new top-level folder go
    // unchecked until it is added here.
    for (const char* folder : {"platform", "util", "treegrid", "richtext", "app"}) {
        // PELMAR_SOURCE_DIR must be defined as a string literal, since it is joined to the slash
        // at compile time.
        QDirIterator it(QStringLiteral(PELMAR_SOURCE_DIR "/") + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            // Findings are gathered over all files, so one failure message lists every handler at
            // once.
            unguarded << UnguardedHandlers(file.fileName(), QString::fromUtf8(file.readAll()));
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_TRUE(unguarded.isEmpty()) << unguarded.join(u'\n').toStdString();
}
