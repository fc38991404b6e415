#include "sound_server.h"

#include "platform/fast_timer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr float SilenceLevel = 0.01f;
constexpr float StopLevel = 0.5f;
constexpr int SilenceFrames = TPrivateSoundServer::Rate * 30 / 1000;

bool IsRealTimeAllowed()
{
    return geteuid() == 0 && !QStandardPaths::findExecutable("chrt").isEmpty();
}

// The command run at a real-time priority, as a desktop's sound server runs its device threads.
QStringList RealTime(const QStringList& command)
{
    return QStringList{"chrt", "-f", "20"} + command;
}

// Whether the server that env leads to plays a stream.
bool HasStream(const QProcessEnvironment& env)
{
    QProcess list;
    list.setProcessEnvironment(env);
    list.start("pactl", {"list", "short", "sink-inputs"});
    return list.waitForFinished(2000) && !list.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

TPrivateSoundServer::TPrivateSoundServer()
{
    FOldServer = qgetenv("PULSE_SERVER");
    const QDir dir(FDir.path());
    for (const char* sub : {"run", "home", "state", "config"})
        dir.mkpath(sub);
    QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile script(dir.filePath("server.pa"));
    if (!script.open(QIODevice::WriteOnly)) {
        FError = "cannot write " + script.fileName();
        return;
    }
    script.write(QString("load-module module-native-protocol-unix\n"
                         "load-module module-null-sink sink_name=%1 rate=%2 channels=2\n"
                         "load-module module-remap-source master=%1.monitor source_name=%1_capture channels=1\n"
                         "set-default-sink %1\n"
                         "set-default-source %1_capture\n")
                     .arg(SinkName)
                     .arg(Rate)
                     .toUtf8());
    script.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    env.insert("PULSE_RUNTIME_PATH", dir.filePath("run/pulse"));
    env.insert("PULSE_STATE_PATH", dir.filePath("state"));
    env.insert("PULSE_CONFIG_PATH", dir.filePath("config"));
    env.remove("PULSE_SERVER");
    FDaemon.setProcessEnvironment(env);
    FDaemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Not a system-wide server, even for root (which the server allows with a warning); no
    // configuration but the script; it stays until it is stopped.
    QStringList command = {"pulseaudio", "-n", "-F", script.fileName(), "--daemonize=no", "--system=false",
                           "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=false", "--log-level=error",
                           "--log-target=stderr"};
    if (IsRealTimeAllowed())
        command = RealTime(command);
    FDaemon.start(command.takeFirst(), command);
    if (!FDaemon.waitForStarted(5000)) {
        FError = "the sound server could not be started: " + FDaemon.errorString();
        return;
    }
    const QString socket = dir.filePath("run/pulse/native");
    for (int i = 0; i < 100 && !QFileInfo::exists(socket) && FDaemon.state() == QProcess::Running; ++i)
        QThread::msleep(50);
    if (!QFileInfo::exists(socket)) {
        FError = "the sound server did not come up: " + QString::fromLocal8Bit(FDaemon.readAllStandardOutput());
        Kill();
        return;
    }
    // The server takes its main thread, which passes every client's samples on to the sink,
    // back to ordinary priority: on a busy machine that thread alone could leave a stream
    // waiting for a tenth of a second. All its threads run at real-time priority here.
    if (IsRealTimeAllowed())
        QProcess::execute("chrt", {"-a", "-f", "-p", "20", QString::number(FDaemon.processId())});
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    // A silent stream of low latency keeps the sink running in short blocks, as a desktop's
    // sink with its clients does: an idle sink wakes up only every few seconds, and a stream
    // that joins it can wait that long before it plays.
    QProcessEnvironment silenceEnv = QProcessEnvironment::systemEnvironment();
    silenceEnv.insert("PULSE_SERVER", "unix:" + socket);
    FSilence.setProcessEnvironment(silenceEnv);
    FSilence.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FSilence.start("pacat", {"--playback", "--raw", "--format=s16le", "--channels=1",
                             "--rate=" + QString::number(Rate), "--latency-msec=10", "/dev/zero"});
    if (!FSilence.waitForStarted(5000)) {
        FError = "the silent stream could not be started: " + FSilence.errorString();
        Kill();
        return;
    }
    // Ready once the sink plays that stream.
    for (int i = 0; i < 50 && !HasStream(silenceEnv); ++i)
        QThread::msleep(50);
}

TPrivateSoundServer::~TPrivateSoundServer()
{
    Kill();
    if (FOldServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", FOldServer);
}

void TPrivateSoundServer::Kill()
{
    if (FSilence.state() != QProcess::NotRunning) {
        FSilence.kill();
        FSilence.waitForFinished(5000);
    }
    if (FDaemon.state() == QProcess::NotRunning)
        return;
    FDaemon.kill();
    FDaemon.waitForFinished(5000);
}

void TPrivateSoundServer::Pause()
{
    if (FDaemon.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(FDaemon.processId()), SIGSTOP);
}

void TPrivateSoundServer::Resume()
{
    if (FDaemon.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(FDaemon.processId()), SIGCONT);
}

TMonitorRecorder::~TMonitorRecorder()
{
    Stop();
}

bool TMonitorRecorder::Start()
{
    FThread = std::thread([this] { Read(); });
    while (FState.load() == 0)
        QThread::msleep(5);
    return FState.load() == 1;
}

void TMonitorRecorder::Stop()
{
    FIsStopping = true;
    if (FThread.joinable())
        FThread.join();
}

void TMonitorRecorder::Read()
{
    // The arrival of each chunk is its time: noted at real-time priority where that is allowed,
    // so that a busy machine does not delay the noting.
    if (IsRealTimeAllowed()) {
        sched_param priority{};
        priority.sched_priority = 20;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    }
    QStringList command = {"parec", "--raw", "--format=float32le", "--channels=1",
                           "--rate=" + QString::number(TPrivateSoundServer::Rate), "--latency-msec=2", "-d",
                           TPrivateSoundServer::SinkName + ".monitor"};
    // At real-time priority where that is allowed, so that a busy machine does not make the
    // recording drop what the device played.
    if (IsRealTimeAllowed())
        command = RealTime(command);
    QProcess reader;
    reader.start(command.takeFirst(), command);
    if (!reader.waitForStarted(5000)) {
        FError = "the recorder could not be started: " + reader.errorString();
        FState = 2;
        return;
    }
    FState = 1;
    QByteArray pending;
    std::int64_t frames = 0;
    while (!FIsStopping && reader.state() == QProcess::Running) {
        if (!reader.waitForReadyRead(50))
            continue;
        const std::int64_t arrival = TFastTimer::Counter();
        pending += reader.readAll();
        const qsizetype whole = pending.size() / 4 * 4;
        std::vector<float> samples(static_cast<std::size_t>(whole / 4));
        std::memcpy(samples.data(), pending.constData(), static_cast<std::size_t>(whole));
        pending.remove(0, whole);
        frames += static_cast<std::int64_t>(samples.size());
        const std::lock_guard lock(FLock);
        FSamples.insert(FSamples.end(), samples.begin(), samples.end());
        FChunks.push_back({frames, arrival});
    }
    reader.kill();
    reader.waitForFinished(2000);
}

std::vector<float> TMonitorRecorder::Samples() const
{
    const std::lock_guard lock(FLock);
    return FSamples;
}

std::vector<float> TMonitorRecorder::Samples(std::size_t first) const
{
    const std::lock_guard lock(FLock);
    if (first >= FSamples.size())
        return {};
    return std::vector<float>(FSamples.begin() + static_cast<std::ptrdiff_t>(first), FSamples.end());
}

std::vector<TMonitorRecorder::TChunk> TMonitorRecorder::Chunks() const
{
    const std::lock_guard lock(FLock);
    return FChunks;
}

std::int64_t TMonitorRecorder::FrameTime(std::int64_t frame) const
{
    const std::lock_guard lock(FLock);
    const std::int64_t perFrame = TFastTimer::Frequency() / TPrivateSoundServer::Rate;
    std::int64_t best = INT64_MAX;
    for (const TChunk& chunk : FChunks)
        if (chunk.EndFrame >= frame && chunk.EndFrame - frame <= TPrivateSoundServer::Rate)
            best = std::min(best, chunk.Arrival - (chunk.EndFrame - frame) * perFrame);
    return best;
}

std::vector<TRecordedSound> FindSounds(const std::vector<float>& samples)
{
    std::vector<TRecordedSound> sounds;
    std::int64_t quiet = SilenceFrames;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float level = std::fabs(samples[i]);
        const auto at = static_cast<std::int64_t>(i);
        if (level < SilenceLevel) {
            ++quiet;
            continue;
        }
        if (quiet >= SilenceFrames)
            sounds.push_back({at, at, -1});
        quiet = 0;
        sounds.back().End = at;
        if (level > StopLevel && sounds.back().Loud < 0)
            sounds.back().Loud = at;
    }
    return sounds;
}
