// How long the timed test takes to open: from the command (the launcher called as the main window's menu
// calls it) to its instruction on screen through a private sound server, or to the refusal without any
// sound device; the first command a second after start-up and the commands after it, with the longest
// time the window's thread was held meanwhile. Beside it, the toolkit's own audio output started on the
// same device. Each case runs in a process of its own, as a program started with or without sound.
//   bench_test_launch [--runs N]
#include "sound_bench_support.h"

#include "app/screening/launcher/test_launcher.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
#include "platform/event_guard.h"
#include "platform/fast_timer.h"
#include "platform/message_box.h"
#include "platform/sound_library.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Thrown once the instruction has shown: the bench ends the launch there.
struct TInstructionReached
{
};

// Notes when the instruction window comes on screen and closes it.
class TInstructionWatch : public QObject
{
public:
    TInstructionWatch() { qApp->installEventFilter(this); }
    ~TInstructionWatch() override { qApp->removeEventFilter(this); }
    TInstructionWatch(const TInstructionWatch&) = delete;
    TInstructionWatch& operator=(const TInstructionWatch&) = delete;

    std::int64_t Shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TPelmarInstr_Form*>(watched))
            Guarded("instruction shown", [&] {
                Shown = TFastTimer::Counter();
                QTimer::singleShot(0, watched, [form = static_cast<TPelmarInstr_Form*>(watched)] { form->reject(); });
            });
        return false;
    }
};

// Notes when the refusal comes, answering it at once.
class TRefusalWatch : public TMessageBoxHandler
{
public:
    TRefusalWatch() { FPrevious = SetMessageBoxHandler(this); }
    ~TRefusalWatch() override { SetMessageBoxHandler(FPrevious); }
    TRefusalWatch(const TRefusalWatch&) = delete;
    TRefusalWatch& operator=(const TRefusalWatch&) = delete;

    TMsgResult Show(const TMessageBoxRequest& request) override
    {
        Shown = TFastTimer::Counter();
        Text = request.Text;
        return request.DefaultButton;
    }

    std::int64_t Shown = 0;
    QString Text;

private:
    TMessageBoxHandler* FPrevious = nullptr;
};

// The longest time between two turns of the window's thread while it runs.
class TThreadHeld
{
public:
    TThreadHeld()
    {
        FTimer.setInterval(2);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const std::int64_t now = TFastTimer::Counter();
            FLongest = std::max(FLongest, now - FLast);
            FLast = now;
        });
    }
    void Start()
    {
        FLast = TFastTimer::Counter();
        FLongest = 0;
        FTimer.start();
    }
    double Stop()
    {
        FTimer.stop();
        FLongest = std::max(FLongest, TFastTimer::Counter() - FLast);
        return Ms(FLongest);
    }

private:
    QTimer FTimer;
    std::int64_t FLast = 0;
    std::int64_t FLongest = 0;
};

struct TLaunch
{
    double ToWindow = 0;
    double Held = 0;
    bool IsRefused = false;
};

TLaunch LaunchOnce(QWidget& mainWindow, const QString& assets)
{
    TInstructionWatch instruction;
    TRefusalWatch refusal;
    TTestLauncherContext context;
    context.MainWindow = &mainWindow;
    context.AppFolder = assets;
    context.ShowPelmarInstruction = [&assets] {
        ShowTestInstruction(assets);
        throw TInstructionReached{};
    };
    TThreadHeld held;
    held.Start();
    const std::int64_t command = TFastTimer::Counter();
    try {
        LaunchTest(PelmarTestKind, TUser{}, context);
    } catch (const TInstructionReached&) {
    }
    TLaunch launch;
    launch.Held = held.Stop();
    launch.IsRefused = refusal.Shown != 0;
    launch.ToWindow = Ms((launch.IsRefused ? refusal.Shown : instruction.Shown) - command);
    mainWindow.show();
    return launch;
}

// The toolkit's audio output on the default device: from asking for it until it first asks for samples.
double PeerStart()
{
    class TSilence : public QIODevice
    {
    public:
        std::int64_t FirstRead = 0;

    protected:
        qint64 readData(char* data, qint64 maxSize) override
        {
            if (!FirstRead)
                FirstRead = TFastTimer::Counter();
            std::fill(data, data + maxSize, 0);
            return maxSize;
        }
        qint64 writeData(const char*, qint64) override { return -1; }
        qint64 bytesAvailable() const override { return 1 << 20; }
    };
    const std::int64_t start = TFastTimer::Counter();
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return Ms(TFastTimer::Counter() - start);
    TSilence silence;
    silence.open(QIODevice::ReadOnly);
    QAudioSink sink(device, format);
    sink.start(&silence);
    for (int i = 0; i < 500 && !silence.FirstRead && sink.error() == QAudio::NoError; ++i)
        Wait(2);
    const double ms = Ms((silence.FirstRead ? silence.FirstRead : TFastTimer::Counter()) - start);
    sink.stop();
    return ms;
}

int RunCase(bool withDevice, int runs)
{
    std::unique_ptr<TPrivateSoundServer> server;
    TTempDir nowhere;
    if (withDevice) {
        server = std::make_unique<TPrivateSoundServer>();
        if (!server->Error().isEmpty()) {
            std::printf("no sound server: %s\n", qPrintable(server->Error()));
            return 1;
        }
    } else {
        qputenv("PULSE_SERVER", ("unix:" + nowhere.FilePath("no-server")).toLocal8Bit());
    }
    // The program starts: it prepares the sound library first, as the workstation does.
    PrepareSoundLibrary();
    const QString assets = QStringLiteral(PELMAR_SOURCE_DIR "/assets");
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    mainWindow.show();
    Wait(1000);

    std::vector<TLaunch> launches;
    for (int i = 0; i < runs; ++i) {
        launches.push_back(LaunchOnce(mainWindow, assets));
        Wait(300);
    }
    const double peer = PeerStart();
    const char* what = withDevice ? "to the instruction, through a sound server" : "to the refusal, without a device ";
    const TLaunch& first = launches.front();
    std::vector<double> later;
    for (std::size_t i = 1; i < launches.size(); ++i)
        later.push_back(launches[i].ToWindow);
    std::sort(later.begin(), later.end());
    double held = 0;
    int refused = 0;
    for (const TLaunch& l : launches) {
        held = std::max(held, l.Held);
        refused += l.IsRefused;
    }
    std::printf("%s: first command %7.1f ms", what, first.ToWindow);
    if (!later.empty())
        std::printf(", next %d: median %7.1f ms (%.1f to %.1f)", static_cast<int>(later.size()),
                    later[later.size() / 2], later.front(), later.back());
    std::printf("; window's thread held at most %.1f ms; refused %d of %d\n", held, refused, runs);
    std::printf("%43s toolkit's audio output %s in %7.1f ms; ours / toolkit's (first command) %.2f\n", "",
                withDevice ? "started" : "found no device", peer, first.ToWindow / std::max(peer, 0.001));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 5;
    QString only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
        if (QByteArray(argv[i]) == "--case")
            only = QString::fromLocal8Bit(argv[i + 1]);
    }
    QApplication app(argc, argv);
    if (!only.isEmpty())
        return RunCase(only == "device", runs);
    std::printf("timed test command to its first window, ms (a process per case, %d commands each)\n", runs);
    std::fflush(stdout);
    int result = 0;
    for (const char* name : {"device", "none"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QString::fromLocal8Bit(argv[0]), {"--case", name, "--runs", QString::number(runs)});
        child.waitForFinished(-1);
        result |= child.exitCode();
    }
    std::printf("goal: under 500 ms to the instruction or the refusal on an idle machine, the window's thread never "
                "held for long\n");
    return result;
}
