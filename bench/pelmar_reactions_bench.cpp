// The timed test's stored cue reactions against what a testee did, with the real program: the
// workstation runs on a virtual X display with a private sound server whose sink is recorded. A
// testee played from here answers each sentence with the Right arrow and stops each cue with a
// Space sent through one X connection (XTest) a planned time after the cue's onset found in the
// recording, while the program is now and then stopped (SIGSTOP) for 1.5 or 5 s, before a cue or
// while it sounds, and a Space is held down long enough to repeat. Each stored reaction is compared
// with the time from the recorded onset to the Space sent (the capture path's own delay calibrated
// out first with cues whose output time the sound server reports). Printed per cue of the main run,
// in milliseconds, with the count within 10 ms; the exit status is 0 only when every stored
// reaction is.
//   bench_pelmar_reactions [--program PATH] [--load]
//     PATH: the built workstation (its folder holds the sounds and the instructions);
//     --load: every core spins meanwhile.
#include "sound_bench_support.h"

#include "app/screening/pelmar/cue_player.h"
#include "platform/fast_timer.h"
#include "tests/support/sound_server.h"
#include "tests/support/virtual_display.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr double ToleranceMs = 10;
// A sound that starts this soon after a Space or after the program went on again is the rest of
// the cue that Space stops, with its stop sound: the next cue comes only after the block's pause.
constexpr double SameCueMs = 1500;

std::int64_t Ticks(double ms)
{
    return std::llround(ms * static_cast<double>(TFastTimer::Frequency()) / 1000.0);
}

// Keys sent and windows looked for through one connection to the X server.
class TXDriver
{
public:
    explicit TXDriver(const QString& display) : FDisplay(XOpenDisplay(display.toLocal8Bit().constData()))
    {
        // A window may go between listing it and reading it: not an error here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        int event = 0, error = 0, major = 0, minor = 0;
        if (FDisplay && !XTestQueryExtension(FDisplay, &event, &error, &major, &minor)) {
            XCloseDisplay(FDisplay);
            FDisplay = nullptr;
        }
    }
    ~TXDriver()
    {
        if (FDisplay)
            XCloseDisplay(FDisplay);
    }
    TXDriver(const TXDriver&) = delete;
    TXDriver& operator=(const TXDriver&) = delete;

    bool IsOpen() const { return FDisplay != nullptr; }

    // Presses or releases a key; answers the stopwatch reading at which the server took it
    // (midway between the request and the server's answer, which FLastBracketMs tells apart).
    std::int64_t Key(KeySym sym, bool press)
    {
        const std::int64_t before = TFastTimer::Counter();
        XTestFakeKeyEvent(FDisplay, XKeysymToKeycode(FDisplay, sym), press ? True : False, CurrentTime);
        XSync(FDisplay, False);
        const std::int64_t after = TFastTimer::Counter();
        LastBracketMs = Ms(after - before);
        return before + (after - before) / 2;
    }
    std::int64_t Click(KeySym sym)
    {
        const std::int64_t pressed = Key(sym, true);
        Key(sym, false);
        return pressed;
    }
    void Type(const char* keys)
    {
        for (const char* c = keys; *c; ++c) {
            Click(static_cast<KeySym>(*c));
            QThread::msleep(30);
        }
    }

    // Whether a window on screen bears a title that holds title.
    bool HasWindow(const QString& title) { return Titles().join('\n').contains(title); }

    // The titles of the windows on screen.
    QStringList Titles()
    {
        const Atom name = XInternAtom(FDisplay, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(FDisplay, DefaultRootWindow(FDisplay), &root, &parent, &children, &count))
            return {};
        QStringList titles;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(FDisplay, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, rest = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(FDisplay, children[i], name, 0, 1024, False, utf8, &type, &format, &items, &rest,
                                   &value) == Success &&
                value) {
                titles << QString::fromUtf8(reinterpret_cast<const char*>(value), static_cast<qsizetype>(items));
                XFree(value);
            }
        }
        if (children)
            XFree(children);
        return titles;
    }

    // Waits up to ms for a window whose title holds title.
    bool WaitForWindow(const QString& title, int ms = 30000)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            if (HasWindow(title))
                return true;
            QThread::msleep(50);
        }
        std::printf("no window \"%s\" came; on screen: %s\n", qPrintable(title), qPrintable(Titles().join(" | ")));
        return false;
    }

    double LastBracketMs = 0;

private:
    Display* FDisplay;
};

// The workstation's folder in a temporary place: the program, its sounds and instructions, the
// portable marker and fresh databases with one collection holding one testee.
class TProgramFolder
{
public:
    explicit TProgramFolder(const QString& program)
    {
        const QDir from = QFileInfo(program).dir();
        const QDir to(FDir.path());
        for (const QString& file : {QFileInfo(program).fileName(), QStringLiteral("pelmar.wav"),
                                    QStringLiteral("stop.wav"), QStringLiteral("Instr.rtf"),
                                    QStringLiteral("PelmarInstr.rtf")})
            if (!QFile::copy(from.filePath(file), to.filePath(file))) {
                FError = "cannot copy " + from.filePath(file);
                return;
            }
        FProgram = to.filePath(QFileInfo(program).fileName());
        QFile(to.filePath("portable")).open(QIODevice::WriteOnly);
        if (QProcess::execute(PELMAR_SOURCE_DIR "/db/make-databases", {to.filePath("DB")}) != 0) {
            FError = "the databases could not be made";
            return;
        }
        if (!Sql("INSERT INTO DATABASES (DB_ID, DB_NAME, DB_PASSWORD) VALUES (1, 'Bench', '');\n"
                 "INSERT INTO USERS (USER_ID, DB_ID, FIO, SEX, AGE, GROUP_ID) VALUES (1, 1, 'Bench', 'M', 30, NULL);\n"
                 "COMMIT;\n"))
            FError = "the testee could not be added";
    }

    QString Error() const { return FError; }
    QString Program() const { return FProgram; }
    QString Path() const { return FDir.path(); }

    // The testee's stored cue reactions (read once the program has ended).
    QStringList Reactions() const
    {
        QString output;
        Sql("SET LIST ON;\nSELECT PELMAR_PELMARS FROM USERS WHERE USER_ID = 1;\n", &output);
        const QString value = output.section("PELMAR_PELMARS", 1).trimmed();
        return value.isEmpty() || value == "<null>" ? QStringList() : value.split('/');
    }

private:
    bool Sql(const QString& script, QString* output = nullptr) const
    {
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start("isql-fb", {"-q", "-b", "-ch", "UTF8", "-user", "SYSDBA", QDir(FDir.path()).filePath("DB/Pelmar.FDB")});
        if (!isql.waitForStarted(10000))
            return false;
        isql.write(script.toUtf8());
        isql.closeWriteChannel();
        isql.waitForFinished(60000);
        if (output)
            *output = QString::fromUtf8(isql.readAll());
        return isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
    }

    QTemporaryDir FDir;
    QString FProgram;
    QString FError;
};

// What the testee does at a cue, in ms from its onset: the Space's press and how long it is held,
// and a stall of the program (from StallFrom for StallMs) while the cue sounds, or one of
// StallBeforeMs that begins 2.3 s after the previous cue's Space (in the next block), before this
// cue comes.
struct TCuePlan
{
    const char* What;
    int SpaceAt;
    int HoldMs = 80;
    int StallFrom = 0;
    int StallMs = 0;
    int StallBeforeMs = 0;
};

const TCuePlan TrainingPlans[] = {{"ordinary", 600}, {"ordinary", 700}};

const TCuePlan MainPlans[] = {
    {"ordinary", 600},
    {"ordinary", 750},
    {"ordinary", 520},
    {"Space in a 1.5 s stall", 664, 80, 200, 1500},
    {"after the stall", 650},
    {"after the stall", 725},
    {"Space in a 5 s stall", 698, 80, 300, 5000},
    {"after the stall", 650},
    {"after the stall", 725},
    {"after the stall", 900},
    {"Space held 1 s", 550, 1000},
    {"ordinary", 600},
    {"a 5 s stall before the cue", 700, 80, 0, 0, 5000},
    {"after the stall", 640},
    {"a 1.5 s stall before the cue", 820, 80, 0, 0, 1500},
    {"after the stall", 580},
    {"a 5 s stall from the onset", 700, 80, 20, 5000},
    {"after the stall", 760},
    {"Space held 1.2 s", 480, 1200},
    {"ordinary", 630},
};

// One cue as the testee met it.
struct TCue
{
    const TCuePlan* Plan;
    std::int64_t Frame;
    std::int64_t Space = 0;
    // How long the X server took to take the Space (its time is known within half of that).
    double SpaceBracketMs = 0;
};

// The testee of one run of the test window: answers, cues, stalls.
class TTestee
{
public:
    TTestee(TXDriver& x, const TMonitorRecorder& recorder, double captureDelayMs, qint64 pid)
        : FX(x), FRecorder(recorder), FCaptureDelayMs(captureDelayMs), FPid(pid)
    {
    }

    // Plays one run until its window closes; the cues met, in order.
    std::vector<TCue> Run(const TCuePlan* plans, std::size_t planCount)
    {
        std::vector<TCue> cues;
        FScanned = FRecorder.Samples().size();
        FQuiet = 1 << 30;
        std::int64_t nextRight = TFastTimer::Counter() + Ticks(500);
        std::int64_t ignoreUntil = 0;
        std::int64_t nextWindowCheck = 0;
        std::multimap<std::int64_t, std::function<void()>> actions;
        bool isCueOn = false;
        bool isStopped = false;
        std::int64_t lastSpace = TFastTimer::Counter();
        const auto stop = [&] {
            ::kill(static_cast<pid_t>(FPid), SIGSTOP);
            isStopped = true;
        };
        // The program goes on again; after a stall in a cue, the rest of that cue sounds first.
        const auto resume = [&](bool isInCue) {
            ::kill(static_cast<pid_t>(FPid), SIGCONT);
            isStopped = false;
            if (isInCue)
                ignoreUntil = std::max(ignoreUntil, TFastTimer::Counter() + Ticks(SameCueMs));
            nextRight = TFastTimer::Counter() + Ticks(400);
        };
        for (;;) {
            const std::int64_t now = TFastTimer::Counter();
            if (!isStopped && now >= nextWindowCheck) {
                const QStringList titles = FX.Titles();
                if (!titles.join('\n').contains(QStringLiteral("Тестирование")) && actions.empty()) {
                    std::printf("the run's window closed after %zu cues; on screen: %s\n", cues.size(),
                                qPrintable(titles.join(" | ")));
                    break;
                }
                nextWindowCheck = now + Ticks(200);
            }
            if (const std::optional<std::int64_t> onset = NextSound()) {
                const std::int64_t heard = FRecorder.FrameTime(*onset) - Ticks(FCaptureDelayMs);
                if (heard < ignoreUntil || cues.size() >= planCount)
                    std::printf("  a sound %.0f ms after the last Space, taken as that cue's\n", Ms(heard - lastSpace));
                if (heard >= ignoreUntil && cues.size() < planCount) {
                    std::printf("  cue %zu heard: %s\n", cues.size() + 1, plans[cues.size()].What);
                    const TCuePlan& plan = plans[cues.size()];
                    cues.push_back({&plan, *onset});
                    const std::size_t index = cues.size() - 1;
                    isCueOn = true;
                    if (plan.StallMs > 0) {
                        actions.emplace(heard + Ticks(plan.StallFrom), stop);
                        actions.emplace(heard + Ticks(plan.StallFrom + plan.StallMs), [&] { resume(true); });
                    }
                    actions.emplace(heard + Ticks(plan.SpaceAt), [&, index] {
                        cues[index].Space = FX.Key(XK_space, true);
                        cues[index].SpaceBracketMs = FX.LastBracketMs;
                        lastSpace = cues[index].Space;
                    });
                    actions.emplace(heard + Ticks(plan.SpaceAt + plan.HoldMs), [&] {
                        FX.Key(XK_space, false);
                        isCueOn = false;
                        ignoreUntil = std::max(ignoreUntil, TFastTimer::Counter() + Ticks(SameCueMs));
                        nextRight = TFastTimer::Counter() + Ticks(300);
                        // A stall planned before the next cue: after this block's pause has begun.
                        if (cues.size() < planCount && plans[cues.size()].StallBeforeMs > 0) {
                            const int length = plans[cues.size()].StallBeforeMs;
                            actions.emplace(lastSpace + Ticks(2300), stop);
                            actions.emplace(lastSpace + Ticks(2300 + length), [&] { resume(false); });
                        }
                    });
                }
            }
            while (!actions.empty() && actions.begin()->first <= TFastTimer::Counter()) {
                const auto action = actions.begin()->second;
                actions.erase(actions.begin());
                action();
            }
            if (!isCueOn && !isStopped && TFastTimer::Counter() >= nextRight) {
                FX.Click(XK_Right);
                nextRight = TFastTimer::Counter() + Ticks(350 + QRandomGenerator::global()->bounded(350));
            }
            QThread::usleep(500);
        }
        return cues;
    }

private:
    // The first frame of a sound that began since the last call (30 ms of silence before it).
    std::optional<std::int64_t> NextSound()
    {
        const std::vector<float> samples = FRecorder.Samples(FScanned);
        std::optional<std::int64_t> found;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) < 0.01f) {
                ++FQuiet;
                continue;
            }
            if (FQuiet >= TPrivateSoundServer::Rate * 30 / 1000 && !found)
                found = static_cast<std::int64_t>(FScanned + i);
            FQuiet = 0;
        }
        FScanned += samples.size();
        return found;
    }

    TXDriver& FX;
    const TMonitorRecorder& FRecorder;
    double FCaptureDelayMs;
    qint64 FPid;
    std::size_t FScanned = 0;
    int FQuiet = 0;
};

// Opens the timed test for the focused testee from the main window's menu, with the keyboard:
// the menu bar takes the focus on Alt, its third menu holds the tests' submenu, Pelmar first.
void StartTimedTest(TXDriver& x)
{
    const KeySym keys[] = {XK_Alt_L, XK_Right, XK_Right, XK_Down, XK_Right, XK_Return};
    for (const KeySym key : keys) {
        x.Click(key);
        QThread::msleep(300);
    }
}

// The capture path's delay: the median of thirty cues' recorded onset after the onset the sound
// server reported for them.
std::optional<double> CaptureDelayMs(const TMonitorRecorder& recorder)
{
    TSoundCuePlayer player(QStringLiteral(PELMAR_SOURCE_DIR "/assets"));
    QString problem = player.Open();
    if (problem.isEmpty())
        problem = player.WaitUntilPlaying();
    if (!problem.isEmpty()) {
        std::printf("the cue player cannot play: %s\n", qPrintable(problem));
        return std::nullopt;
    }
    Wait(500);
    const std::size_t before = FindSounds(recorder.Samples()).size();
    std::vector<std::int64_t> onsets;
    for (int i = 0; i < 30; ++i) {
        player.StartCue();
        Wait(400);
        onsets.push_back(player.CueOnset().value_or(0));
        player.StopCue();
        Wait(600);
    }
    player.Close();
    const std::vector<TRecordedSound> sounds = FindSounds(recorder.Samples());
    if (sounds.size() != before + onsets.size()) {
        std::printf("calibration: %zu sounds recorded for %zu cues\n", sounds.size() - before, onsets.size());
        return std::nullopt;
    }
    std::vector<double> delays;
    for (std::size_t i = 0; i < onsets.size(); ++i)
        delays.push_back(Ms(recorder.FrameTime(sounds[before + i].Start) - onsets[i]));
    std::sort(delays.begin(), delays.end());
    std::printf("capture path delay %.2f ms (%.2f to %.2f over %zu cues)\n", delays[delays.size() / 2],
                delays.front(), delays.back(), delays.size());
    return delays[delays.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString program = QStringLiteral(PELMAR_BINARY_DIR "/app/pelmar");
    bool isLoaded = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--program" && i + 1 < argc)
            program = QString::fromLocal8Bit(argv[++i]);
        else if (QByteArray(argv[i]) == "--load")
            isLoaded = true;
    }

    TProgramFolder folder(program);
    if (!folder.Error().isEmpty()) {
        std::printf("%s\n", qPrintable(folder.Error()));
        return 2;
    }
    TVirtualDisplay display(QStringLiteral("1280x1024x24"));
    if (display.Name().isEmpty()) {
        std::printf("no X server: %s\n", qPrintable(display.Error()));
        return 2;
    }
    TPrivateSoundServer server;
    TMonitorRecorder recorder;
    if (!StartRecording(server, recorder))
        return 2;
    const std::optional<double> captureDelay = CaptureDelayMs(recorder);
    if (!captureDelay)
        return 2;
    TXDriver x(display.Name());
    if (!x.IsOpen()) {
        std::printf("no XTest on %s\n", qPrintable(display.Name()));
        return 2;
    }

    std::optional<TLoad> load;
    if (isLoaded)
        load.emplace();
    QProcess workstation;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.Name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", folder.Path());
    env.insert("HOME", folder.Path());
    workstation.setProcessEnvironment(env);
    workstation.setProcessChannelMode(QProcess::ForwardedChannels);
    workstation.start(folder.Program(), {});
    if (!workstation.waitForStarted(10000)) {
        std::printf("the workstation did not start: %s\n", qPrintable(workstation.errorString()));
        return 2;
    }
    const qint64 pid = workstation.processId();
    const auto end = [&] {
        workstation.terminate();
        if (!workstation.waitForFinished(20000)) {
            workstation.kill();
            workstation.waitForFinished(10000);
        }
    };

    // Waits for a window and answers it with Return once it has settled.
    const auto confirm = [&x](const QString& title) {
        if (!x.WaitForWindow(title))
            return false;
        QThread::msleep(500);
        x.Click(XK_Return);
        return true;
    };
    // The collection, then the timed test for the testee from the main window's menu.
    if (!confirm(QStringLiteral("Выбор базы данных")) || !x.WaitForWindow(QStringLiteral("Bench")))
        return end(), 2;
    QThread::msleep(500);
    StartTimedTest(x);
    if (!confirm(QStringLiteral("Инструкция")))
        return end(), 2;

    // The testee's keys leave, and the X server takes them, at once on a loaded machine too (where
    // the system allows real-time priority): their times are known within a millisecond.
    if (geteuid() == 0) {
        QProcess::execute("chrt", {"-a", "-f", "-p", "30", QString::number(display.ProcessId())});
        sched_param priority{};
        priority.sched_priority = 30;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    }
    TTestee testee(x, recorder, *captureDelay, pid);
    if (!x.WaitForWindow(QStringLiteral("Тестирование")))
        return end(), 2;
    testee.Run(TrainingPlans, std::size(TrainingPlans));
    if (!confirm(QStringLiteral("Начало тестирования")) || !x.WaitForWindow(QStringLiteral("Тестирование")))
        return end(), 2;
    const std::vector<TCue> cues = testee.Run(MainPlans, std::size(MainPlans));
    if (x.WaitForWindow(QStringLiteral("Введите пароль психолога"))) {
        QThread::msleep(300);
        x.Type("608");
        x.Click(XK_Return);
    }
    QThread::msleep(1000);
    end();
    load.reset();
    recorder.Stop();

    const QStringList stored = folder.Reactions();
    std::printf("%-30s %8s %8s %8s %8s\n", "cue of the main run", "Space", "stored", "error", "sent in");
    int within = 0;
    int uncertain = 0;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        const double sent = Ms(cues[i].Space - recorder.FrameTime(cues[i].Frame)) + *captureDelay;
        const bool hasStored = static_cast<qsizetype>(i) < stored.size();
        const double error = hasStored ? stored[static_cast<qsizetype>(i)].toDouble() - sent : 0;
        const bool isWithin = hasStored && std::abs(error) <= ToleranceMs;
        within += isWithin ? 1 : 0;
        uncertain += cues[i].SpaceBracketMs > 1 ? 1 : 0;
        std::printf("%2zu %-27s %8.1f %8s %+8.1f %8.2f%s\n", i + 1, cues[i].Plan->What, sent,
                    hasStored ? qPrintable(stored[static_cast<qsizetype>(i)]) : "-", error, cues[i].SpaceBracketMs,
                    isWithin ? "" : "  <--");
    }
    std::printf("%d of %zu stored reactions within %.0f ms of the Space sent (%lld stored, %zu cues heard, %d Spaces "
                "taken by the X server in more than 1 ms%s)\n",
                within, std::size(MainPlans), ToleranceMs, static_cast<long long>(stored.size()), cues.size(),
                uncertain, isLoaded ? ", every core loaded" : "");
    return within == static_cast<int>(std::size(MainPlans)) ? 0 : 1;
}
