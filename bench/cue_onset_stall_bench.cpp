// The cue player's onsets against the recording while the program playing them is held up now and
// then and the machine is busy: a child process of this program plays cues through the cue player
// (each on for 300 to 600 ms, then off for 400 to 800 ms) and prints the onset the player placed for
// each; this process records a private sound server's null sink, stops the child (SIGSTOP) for 1.5
// or 5 s every 8 to 16 s when asked to, and spins every core when asked to. Each cue's recorded onset
// minus the onset the player placed, less the median of that over all cues (the capture path's own
// delay), is its error: printed per cue with --verbose, and as a summary of the errors' size, in
// milliseconds.
//   bench_cue_onset_stalls [--cues N] [--stalls] [--load] [--verbose]
#include "sound_bench_support.h"

#include "app/screening/pelmar/cue_player.h"
#include "platform/fast_timer.h"
#include "tests/support/sound_server.h"

#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// A cue the child played: the onset the player placed and the moment it was asked for.
struct TPlayedCue
{
    std::int64_t Onset;
    std::int64_t Request;
};

// Run in the child: plays cues and prints "cue <onset> <request>" for each (stopwatch readings).
int PlayCues(int cues)
{
    TSoundCuePlayer player(QStringLiteral(PELMAR_SOURCE_DIR "/assets"));
    if (!StartPlaying(player))
        return 1;
    Wait(500);
    std::printf("playing\n");
    for (int i = 0; i < cues; ++i) {
        const std::int64_t request = TFastTimer::Counter();
        player.StartCue();
        Wait(300 + static_cast<int>(QRandomGenerator::global()->bounded(300)));
        if (const std::optional<std::int64_t> onset = player.CueOnset())
            std::printf("cue %lld %lld\n", static_cast<long long>(*onset), static_cast<long long>(request));
        player.StopCue();
        Wait(400 + static_cast<int>(QRandomGenerator::global()->bounded(400)));
    }
    player.Close();
    return 0;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int cues = 150;
    bool isChild = false, isLoaded = false, isStalling = false, isVerbose = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--cues" && i + 1 < argc)
            cues = std::max(1, QByteArray(argv[++i]).toInt());
        else if (argument == "--child")
            isChild = true;
        else if (argument == "--load")
            isLoaded = true;
        else if (argument == "--stalls")
            isStalling = true;
        else if (argument == "--verbose")
            isVerbose = true;
    }
    if (isChild)
        return PlayCues(cues);

    TPrivateSoundServer server;
    TMonitorRecorder recorder;
    if (!StartRecording(server, recorder))
        return 2;
    std::optional<TLoad> load;
    if (isLoaded)
        load.emplace();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(argv[0]), {"--child", "--cues", QString::number(cues)});
    if (!child.waitForStarted(10000)) {
        std::printf("the child did not start: %s\n", qPrintable(child.errorString()));
        return 2;
    }
    QByteArray output;
    std::vector<std::pair<std::int64_t, int>> stalls;
    const auto secondsFromNow = [](int seconds) { return TFastTimer::Counter() + seconds * TFastTimer::Frequency(); };
    std::int64_t nextStall = secondsFromNow(8);
    while (child.state() == QProcess::Running) {
        child.waitForReadyRead(50);
        output += child.readAllStandardOutput();
        if (!isStalling || !output.contains("playing\n") || TFastTimer::Counter() < nextStall)
            continue;
        const int ms = QRandomGenerator::global()->bounded(2) ? 1500 : 5000;
        stalls.emplace_back(TFastTimer::Counter(), ms);
        ::kill(static_cast<pid_t>(child.processId()), SIGSTOP);
        QThread::msleep(static_cast<unsigned long>(ms));
        ::kill(static_cast<pid_t>(child.processId()), SIGCONT);
        nextStall = secondsFromNow(8 + static_cast<int>(QRandomGenerator::global()->bounded(8)));
    }
    output += child.readAllStandardOutput();
    load.reset();
    QThread::msleep(300);
    recorder.Stop();

    std::vector<TPlayedCue> played;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "cue")
            played.push_back({words[1].toLongLong(), words[2].toLongLong()});
        else if (!line.isEmpty() && line != "playing")
            std::printf("%s\n", line.constData());
    }
    // Each cue's recorded onset: the sound that starts nearest the placed onset, not before the request.
    std::vector<std::int64_t> starts;
    for (const TRecordedSound& sound : FindSounds(recorder.Samples()))
        starts.push_back(recorder.FrameTime(sound.Start));
    std::vector<double> delays;
    for (const TPlayedCue& cue : played) {
        std::optional<std::int64_t> nearest;
        for (const std::int64_t start : starts)
            if (start > cue.Request && (!nearest || std::llabs(start - cue.Onset) < std::llabs(*nearest - cue.Onset)))
                nearest = start;
        delays.push_back(nearest ? Ms(*nearest - cue.Onset) : NAN);
    }
    std::vector<double> found;
    std::copy_if(delays.begin(), delays.end(), std::back_inserter(found), [](double d) { return !std::isnan(d); });
    if (found.empty()) {
        std::printf("no cue recorded of %zu played\n", played.size());
        return 1;
    }
    const double captureDelay = Percentile(found, 50);
    std::vector<double> sizes;
    std::size_t stall = 0;
    for (std::size_t i = 0; i < played.size(); ++i) {
        for (; isVerbose && stall < stalls.size() && stalls[stall].first < played[i].Request; ++stall)
            std::printf("   program stopped for %d ms\n", stalls[stall].second);
        const double error = captureDelay - delays[i];
        if (!std::isnan(error))
            sizes.push_back(std::abs(error));
        if (isVerbose)
            std::printf("%3zu %+8.2f%s\n", i + 1, error, std::abs(error) > 5 ? "  <--" : "");
    }
    std::printf("cue onsets placed minus recorded (ms), %zu cues%s%s: capture delay %.2f, |error| p50 %.2f p90 %.2f "
                "p99 %.2f max %.2f, beyond 5 ms %lld, beyond 10 ms %lld, not recorded %zu\n",
                played.size(), isStalling ? ", the player stopped 1.5 or 5 s every 8 to 16 s" : "",
                isLoaded ? ", every core loaded" : "", captureDelay, Percentile(sizes, 50), Percentile(sizes, 90),
                Percentile(sizes, 99), *std::max_element(sizes.begin(), sizes.end()),
                static_cast<long long>(std::count_if(sizes.begin(), sizes.end(), [](double s) { return s > 5; })),
                static_cast<long long>(std::count_if(sizes.begin(), sizes.end(), [](double s) { return s > 10; })),
                played.size() - sizes.size());
    return 0;
}
