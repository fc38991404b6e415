// When the timed test's cue really sounds, against the instant its reaction stopwatch starts: a private
// sound server's null sink is recorded while cues are started and stopped, and each cue's onset in the
// recording (frames mapped to the stopwatch's clock through the least-delayed capture chunk) is compared
// with the stopwatch's start. The capture path's own delay is calibrated out first with cues whose first
// sample's output time the stream reports. Printed for the cue player and, in the same run, for a looping
// sound effect started on request (the stopwatch then starts at the request) and for the other stream
// candidate, an audio sink pulling from the same kind of reader, in milliseconds; with the time the cue
// player took to open and how long after the stop's request its stop sound came.
//   bench_cue_onset [--cues N]
#include "sound_bench_support.h"

#include "app/screening/pelmar/cue_player.h"
#include "platform/fast_timer.h"
#include "tests/support/sound_server.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Starts a cue and answers the stopwatch's start for it (called once the cue has played a while).
struct TCueDriver
{
    std::function<void()> Start;
    std::function<std::int64_t(std::int64_t request)> StopwatchStart;
    std::function<void()> Stop;
};

// The stopwatch's start of each cue played and when its stop was asked for.
struct TCues
{
    std::vector<std::int64_t> Starts;
    std::vector<std::int64_t> Stops;
};

// Plays cues cues.
TCues PlayCues(const TCueDriver& driver, int cues)
{
    TCues played;
    for (int i = 0; i < cues; ++i) {
        const std::int64_t request = TFastTimer::Counter();
        driver.Start();
        Wait(300 + static_cast<int>(QRandomGenerator::global()->bounded(300)));
        played.Starts.push_back(driver.StopwatchStart(request));
        played.Stops.push_back(TFastTimer::Counter());
        driver.Stop();
        Wait(500 + static_cast<int>(QRandomGenerator::global()->bounded(300)));
    }
    return played;
}

// Recorded onset minus stopwatch start for each cue that sounded (matched within 300 ms after
// its stopwatch start, or before it for a stream that reports a late onset); with stopDelays,
// also the recorded stop sound's start after the stop's request for each.
std::vector<double> OnsetErrors(const TMonitorRecorder& recorder, std::size_t firstSound, const TCues& cues,
                                double captureDelayMs, std::vector<double>* stopDelays = nullptr)
{
    const std::vector<TRecordedSound> sounds = FindSounds(recorder.Samples());
    std::vector<double> errors;
    for (std::size_t c = 0; c < cues.Starts.size(); ++c) {
        for (std::size_t s = firstSound; s < sounds.size(); ++s) {
            const double error = Ms(recorder.FrameTime(sounds[s].Start) - cues.Starts[c]) - captureDelayMs;
            if (error > -150 && error < 300) {
                errors.push_back(error);
                if (stopDelays && sounds[s].Loud >= 0)
                    stopDelays->push_back(Ms(recorder.FrameTime(sounds[s].Loud) - cues.Stops[c]) - captureDelayMs);
                break;
            }
        }
    }
    return errors;
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void Print(const char* what, const std::vector<double>& errors, int cues)
{
    if (errors.empty()) {
        std::printf("%-34s %3d of %3d onsets found\n", what, 0, cues);
        return;
    }
    const double p1 = Percentile(errors, 1), p50 = Percentile(errors, 50), p99 = Percentile(errors, 99);
    std::printf("%-34s %3zu of %3d onsets   p1 %7.2f   p50 %7.2f   p99 %7.2f   spread %6.2f\n", what, errors.size(),
                cues, p1, p50, p99, p99 - p1);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int cues = 50;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--cues")
            cues = std::max(1, QByteArray(argv[i + 1]).toInt());

    TPrivateSoundServer server;
    TMonitorRecorder recorder;
    if (!StartRecording(server, recorder))
        return 1;
    const QString assets = QStringLiteral(PELMAR_SOURCE_DIR "/assets");

    TSoundCuePlayer player(assets);
    const std::int64_t openStart = TFastTimer::Counter();
    QString problem = player.Open();
    const double openMs = Ms(TFastTimer::Counter() - openStart);
    if (problem.isEmpty())
        problem = player.WaitUntilPlaying();
    const double playingMs = Ms(TFastTimer::Counter() - openStart);
    if (!problem.isEmpty()) {
        std::printf("the cue player cannot play: %s\n", qPrintable(problem));
        return 1;
    }
    std::printf("cue onset minus reaction stopwatch start (ms), %d cues, stream %d Hz, output latency %.1f ms, "
                "opened in %.0f ms, playing at its pace after %.0f ms\n",
                cues, player.SampleRate(), player.OutputLatency() * 1000, openMs, playingMs);
    Wait(500);
    const TCueDriver stream{[&] { player.StartCue(); },
                            [&](std::int64_t request) { return player.CueOnset().value_or(request); },
                            [&] { player.StopCue(); }};
    // The capture path's delay: the median of ten cues' recorded onset after their reported one.
    const TCues calibration = PlayCues(stream, 10);
    std::vector<double> raw = OnsetErrors(recorder, 0, calibration, 0);
    if (raw.size() != calibration.Starts.size()) {
        std::printf("calibration: only %zu of %zu cues recorded\n", raw.size(), calibration.Starts.size());
        return 1;
    }
    const double captureDelay = Percentile(raw, 50);
    std::printf("capture path delay %.2f ms (p1 %.2f, p99 %.2f of %zu calibration cues)\n", captureDelay,
                Percentile(raw, 1), Percentile(raw, 99), raw.size());

    std::size_t before = FindSounds(recorder.Samples()).size();
    const TCues streamCues = PlayCues(stream, cues);
    std::vector<double> stopDelays;
    const std::vector<double> streamErrors = OnsetErrors(recorder, before, streamCues, captureDelay, &stopDelays);
    const int underruns = player.Underruns();
    player.Close();

    // The audio sink candidate.
    std::vector<double> sinkErrors;
    {
        TSinkCue sink(assets);
        Wait(1000);
        before = FindSounds(recorder.Samples()).size();
        const TCueDriver sinkDriver{[&] { sink.Start(); },
                                    [&](std::int64_t request) { return sink.Onset() ? sink.Onset() : request; },
                                    [&] { sink.Stop(); }};
        const TCues sinkCues = PlayCues(sinkDriver, cues);
        Wait(300);
        sinkErrors = OnsetErrors(recorder, before, sinkCues, captureDelay);
    }

    // The sound effect of old: a looping effect played on request, the stopwatch started then.
    QSoundEffect cue;
    QSoundEffect stop;
    cue.setSource(QUrl::fromLocalFile(assets + "/pelmar.wav"));
    cue.setLoopCount(QSoundEffect::Infinite);
    stop.setSource(QUrl::fromLocalFile(assets + "/stop.wav"));
    for (int i = 0; i < 50 && (cue.status() != QSoundEffect::Ready || stop.status() != QSoundEffect::Ready); ++i)
        Wait(20);
    Wait(300);
    before = FindSounds(recorder.Samples()).size();
    const TCueDriver effect{[&] { cue.play(); }, [](std::int64_t request) { return request; },
                            [&] {
                                cue.stop();
                                stop.play();
                            }};
    const TCues effectCues = PlayCues(effect, cues);
    Wait(300);
    recorder.Stop();
    const std::vector<double> effectErrors = OnsetErrors(recorder, before, effectCues, captureDelay);

    Print("cue player (one stream, onset)", streamErrors, cues);
    Print("audio sink (hand-out + queued)", sinkErrors, cues);
    Print("looping sound effect (request)", effectErrors, cues);
    std::printf("underruns of the cue player's stream: %d\n", underruns);
    if (!stopDelays.empty())
        std::printf("cue player's stop sound after the stop's request: %zu of %d, p1 %.1f, p50 %.1f, p99 %.1f ms\n",
                    stopDelays.size(), cues, Percentile(stopDelays, 1), Percentile(stopDelays, 50),
                    Percentile(stopDelays, 99));
    std::printf("goal: every onset found, spread (p99 - p1) under 2 ms, |p50| under 5 ms\n");
    return 0;
}
