// The timed test's cue on a loaded machine: cues started and stopped at random intervals of 100
// to 2,000 ms (as many from 100 to 450 ms as from 450 to 2,000) while every core spins, recorded
// from a private sound server's null sink. A cue counts as whole when it sounds without a break
// from its onset to its stop sound, for as long as it was on (within 70 ms). Printed for the cue
// player and for the toolkit's own way to stream a cue, an audio sink pulling from a reader, their
// rounds interleaved: the cues heard whole of those played, the times each stream ran dry, and
// the ratio of whole cues.
//   bench_cue_stress [--cues N] [--round M]   N cues per side (200), M cues per side and round (20)
#include "sound_bench_support.h"

#include "app/screening/pelmar/cue_player.h"
#include "app/screening/pelmar/wave_samples.h"
#include "platform/fast_timer.h"
#include "tests/support/sound_server.h"

#include <QApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = TPrivateSoundServer::Rate;
constexpr double WholeToleranceMs = 70;

double FramesMs(std::int64_t frames)
{
    return static_cast<double>(frames) * 1000.0 / Rate;
}

int RandomIntervalMs()
{
    return static_cast<int>(std::lround(100.0 * std::pow(20.0, QRandomGenerator::global()->generateDouble())));
}

struct TSide
{
    const char* Name;
    std::function<void()> Start;
    std::function<void()> Stop;
    std::function<int()> Underruns;
    int Played = 0;
    int Whole = 0;
};

// Plays count cues of a side and answers how long each was on.
std::vector<double> PlayRound(const TSide& side, int count, double stopMs)
{
    std::vector<double> lengths;
    for (int i = 0; i < count; ++i) {
        const std::int64_t start = TFastTimer::Counter();
        side.Start();
        Wait(RandomIntervalMs());
        side.Stop();
        lengths.push_back(Ms(TFastTimer::Counter() - start));
        Wait(static_cast<int>(std::ceil(stopMs)) + RandomIntervalMs());
    }
    return lengths;
}

// The whole cues of a round's recording: each cue takes the sounds up to the first that holds a
// stop sound; it is whole when that is its only sound and it lasted as long as the cue was on.
int WholeCues(const std::vector<TRecordedSound>& sounds, const std::vector<double>& lengths)
{
    int whole = 0;
    std::size_t next = 0;
    for (const double length : lengths) {
        const std::size_t first = next;
        while (next < sounds.size() && sounds[next].Loud < 0)
            ++next;
        if (next == sounds.size())
            break;
        const TRecordedSound& sound = sounds[next++];
        if (next - first == 1 && std::abs(FramesMs(sound.Loud - sound.Start) - length) <= WholeToleranceMs)
            ++whole;
    }
    return whole;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int cues = 200;
    int round = 20;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--cues")
            cues = std::max(1, QByteArray(argv[i + 1]).toInt());
        else if (QByteArray(argv[i]) == "--round")
            round = std::max(1, QByteArray(argv[i + 1]).toInt());
    }

    TPrivateSoundServer server;
    TMonitorRecorder recorder;
    if (!StartRecording(server, recorder))
        return 1;
    const QString assets = QStringLiteral(PELMAR_SOURCE_DIR "/assets");
    TSoundCuePlayer player(assets);
    QString problem = player.Open();
    if (problem.isEmpty())
        problem = player.WaitUntilPlaying();
    if (!problem.isEmpty()) {
        std::printf("the cue player cannot play: %s\n", qPrintable(problem));
        return 1;
    }
    TSinkCue sink(assets);
    const double stopMs =
        FramesMs(static_cast<std::int64_t>(ReadWaveSamples(assets + "/stop.wav", Rate).size()));
    // The last stop sound of a round reaches the sink a stream latency after its request.
    const int settleMs = static_cast<int>(player.OutputLatency() * 1000) + 400;
    std::vector<TSide> sides{
        {"cue player (one stream)", [&] { player.StartCue(); }, [&] { player.StopCue(); },
         [&] { return player.Underruns(); }},
        {"audio sink (pulling a reader)", [&] { sink.Start(); }, [&] { sink.Stop(); },
         [&] { return sink.Underruns(); }}};
    std::printf("%d cues per side in rounds of %d, every core of %u spinning; stream latency %.1f ms\n", cues, round,
                std::max(1u, std::thread::hardware_concurrency()), player.OutputLatency() * 1000);
    Wait(settleMs);
    {
        TLoad load;
        for (int played = 0; played < cues; played += round) {
            const int count = std::min(round, cues - played);
            for (TSide& side : sides) {
                const std::size_t from = recorder.Samples().size();
                const std::vector<double> lengths = PlayRound(side, count, stopMs);
                Wait(settleMs);
                const std::vector<float> all = recorder.Samples();
                const std::vector<float> samples(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
                side.Played += count;
                side.Whole += WholeCues(FindSounds(samples), lengths);
            }
            std::printf("  after %d: %s %d/%d whole, %s %d/%d whole\n", played + count, sides[0].Name,
                        sides[0].Whole, sides[0].Played, sides[1].Name, sides[1].Whole, sides[1].Played);
            std::fflush(stdout);
        }
    }
    recorder.Stop();
    for (const TSide& side : sides)
        std::printf("%-32s %d/%d cues whole, %d underruns\n", side.Name, side.Whole, side.Played, side.Underruns());
    std::printf("whole cues, cue player / audio sink: %.2f\n",
                sides[1].Whole > 0 ? static_cast<double>(sides[0].Whole) / sides[1].Whole : 0.0);
    std::printf("goal: the cue player %d/%d whole with 0 underruns\n", cues, cues);
    return 0;
}
