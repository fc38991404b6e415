// The sound cue on a private sound server whose output is recorded: it opens only with a device and both sounds, every cue of the main run sounds, timed from its first sample.
#include "app/screening/pelmar/cue_player.h"

#include "app/screening/pelmar/pelmar_test_form.h"
#include "app/screening/pelmar/wave_samples.h"
#include "platform/timer_service.h"
#include "tests/app/screening/support/window_test_support.h"
#include "tests/support/process_hold.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

namespace {

constexpr int Rate = TPrivateSoundServer::Rate;

double Ms(std::int64_t ticks)
{
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(TFastTimer::Frequency());
}

double FramesMs(std::int64_t frames)
{
    return static_cast<double>(frames) * 1000.0 / Rate;
}

// A wave file of 16-bit samples.
QByteArray Wave(int channels, int rate, const std::vector<std::int16_t>& samples, int bits = 16)
{
    QByteArray data;
    for (const std::int16_t s : samples) {
        if (bits == 16)
            data.append(reinterpret_cast<const char*>(&s), 2);
        else
            data.append(static_cast<char>(s / 256 + 128));
    }
    const auto le32 = [](std::uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto le16 = [](std::uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const int block = channels * bits / 8;
    return "RIFF" + le32(36 + data.size()) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) +
           le32(rate * block) + le16(block) + le16(bits) + "data" + le32(data.size()) + data;
}

TEST(WaveSamples, PcmIsMixedDownAndResampledAndAnythingElseRefused)
{
    const std::vector<std::int16_t> ramp = {0, 16384, -16384, 8192};
    const auto mono = DecodeWaveSamples(Wave(1, 22050, ramp), 44100);
    ASSERT_TRUE(mono);
    EXPECT_EQ(*mono, (std::vector<float>{0, 0.25f, 0.5f, 0, -0.5f, -0.125f, 0.25f, 0.25f}));
    const auto stereo = DecodeWaveSamples(Wave(2, 8000, ramp), 8000);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(*stereo, (std::vector<float>{0.25f, -0.125f}));
    const auto eightBit = DecodeWaveSamples(Wave(1, 8000, {0, 16384}, 8), 8000);
    ASSERT_TRUE(eightBit);
    EXPECT_EQ(*eightBit, (std::vector<float>{0, 0.5f}));

    QByteArray float32 = Wave(1, 8000, ramp);
    float32[20] = 3; // format tag: floating point
    QByteArray noData = Wave(1, 8000, ramp);
    noData.truncate(44);
    QByteArray hugeChunk = Wave(1, 8000, ramp);
    hugeChunk[16] = '\xff'; // a format chunk past the end of the file
    for (const QByteArray& bad : {QByteArray(), QByteArray("RIFF\0\0\0\0WAVE", 12), QByteArray("not a wave file at all"),
                                  float32, noData, hugeChunk, Wave(0, 8000, ramp), Wave(1, 8000, {})})
        EXPECT_FALSE(DecodeWaveSamples(bad, 8000)) << bad.toHex().toStdString();
}

// The player's cue is never heard without a device or without either sound.
TEST(SoundCuePlayer, DoesNotOpenWithoutADeviceOrItsSounds)
{
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    TTempDir folder;
    qputenv("PULSE_SERVER", ("unix:" + folder.FilePath("no-server")).toLocal8Bit());
    TSoundCuePlayer withoutDevice(SourceDir() + "/assets");
    EXPECT_EQ(withoutDevice.Open(), NoSoundMessage);
    withoutDevice.StartCue(); // nothing to play through, and nothing fails
    withoutDevice.StopCue();
    EXPECT_FALSE(withoutDevice.CueOnset());
    if (oldServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", oldServer);

    TPrivateSoundServer server;
    if (!server.Error().isEmpty())
        GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
    QFile::copy(SourceDir() + "/assets/pelmar.wav", folder.FilePath("pelmar.wav"));
    TSoundCuePlayer withoutStop(folder.Path());
    const QString noStop = withoutStop.Open();
    EXPECT_TRUE(noStop.contains("stop.wav") && noStop.endsWith("Тест Pelmar проводится только со звуком."))
        << noStop.toStdString();
    folder.WriteFile("stop.wav", "RIFF, but not a wave");
    EXPECT_TRUE(withoutStop.Open().contains("stop.wav"));
    QFile::remove(folder.FilePath("pelmar.wav"));
    QFile::copy(SourceDir() + "/assets/stop.wav", folder.FilePath("stop.wav"));
    EXPECT_TRUE(withoutStop.Open().contains("pelmar.wav"));
}

// Open only starts the stream; an output lost before it plays at its pace is refused by
// WaitUntilPlaying, and the player opens afresh on the sound server that comes next.
TEST(SoundCuePlayer, AnOutputLostBeforeItPlaysIsRefusedAndANewServerIsFoundNextTime)
{
    TSoundCuePlayer player(SourceDir() + "/assets");
    {
        TPrivateSoundServer lost;
        if (!lost.Error().isEmpty())
            GTEST_SKIP() << "the sound server cannot start here: " << lost.Error().toStdString();
        ASSERT_EQ(player.Open(), "");
        lost.Kill();
        EXPECT_EQ(player.WaitUntilPlaying(), NoSoundMessage);
        player.Close();
    }
    TPrivateSoundServer next;
    ASSERT_EQ(next.Error(), "");
    ASSERT_EQ(player.Open(), "");
    EXPECT_EQ(player.WaitUntilPlaying(), "");
    EXPECT_GT(player.SampleRate(), 0);
}

class SoundServerTest : public TesteeDatabaseTest
{
protected:
    void SetUp() override
    {
        TesteeDatabaseTest::SetUp();
        if (!server.Error().isEmpty())
            GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
        ASSERT_TRUE(recorder.Start()) << recorder.Error().toStdString();
        ASSERT_EQ(player.Open(), "");
        ASSERT_EQ(player.WaitUntilPlaying(), "");
    }

    TPrivateSoundServer server;
    TMonitorRecorder recorder;
    TSoundCuePlayer player{SourceDir() + "/assets"};
};

// The main run through the window, a testee keeping the test's own rhythm: each cue stopped
// about 800 ms after it sounds. The Space keys' times on the stopwatch, and the recorded sounds
// from the run's start on (frames counted from the recording's start).
struct TMainRun
{
    std::vector<std::int64_t> Spaces;
    std::vector<TRecordedSound> Sounds;
    // The stream ran dry somewhere in the run: a gap in the sound (the run goes on).
    bool RanDry = false;
};

TMainRun RunMainRun(TMain_DataModule& dm, const QString& dataFolder, const TUser& testee, TSoundCuePlayer& player,
                    const TMonitorRecorder& recorder)
{
    TMainRun run;
    const std::size_t from = recorder.Samples().size();
    TQtTimerService timers(Qt::PreciseTimer);
    TPelmarRunContext context;
    context.DataModule = &dm;
    context.DataFolder = dataFolder;
    context.CuePlayer = &player;
    context.Timers = &timers;
    context.BlockPauseMs = 300;
    TPelmarTest_Form form(testee, false, std::make_unique<TSentence>(dm, false), context);
    std::int64_t cueSeen = 0;
    std::int64_t shown = TFastTimer::Counter();
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        const std::int64_t now = TFastTimer::Counter();
        if (form.IsPelmar) {
            if (cueSeen == 0)
                cueSeen = now;
            if (Ms(now - cueSeen) >= 800) {
                run.Spaces.push_back(TFastTimer::Counter());
                QTest::keyClick(&form, Qt::Key_Space);
                cueSeen = 0;
                shown = now;
            }
        } else if (form.ReadChar && Ms(now - shown) >= 150) {
            QTest::keyClick(&form, Qt::Key_Right);
            shown = now;
        }
    });
    keys.start(2);
    form.StartTesting();
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 120000));
    keys.stop();
    // The last stop sound reaches the sink a stream latency after its request.
    QTest::qWait(static_cast<int>(player.OutputLatency() * 1000) + 300);
    EXPECT_FALSE(form.IsSoundLost) << "a stream a busy machine held up is not lost";
    run.RanDry = player.Underruns() > 0;
    const std::vector<float> samples = recorder.Samples();
    run.Sounds = FindSounds(std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end()));
    for (TRecordedSound& sound : run.Sounds) {
        sound.Start += static_cast<std::int64_t>(from);
        sound.End += static_cast<std::int64_t>(from);
        if (sound.Loud >= 0)
            sound.Loud += static_cast<std::int64_t>(from);
    }
    return run;
}

// The recording holds the main run's 20 cues, each ended by its stop sound, and each stored
// reaction time runs from the cue's recorded onset to the Space key. A machine so busy that the
// stream runs dry puts a gap into the sound; the run goes on and stores its result, but the
// recording no longer holds the cues as they would sound in one piece: such a run is made again
// (three times at the most), so that the verdict is the program's and not the load's.
TEST_F(SoundServerTest, EveryCueOfTheMainRunSoundsAndIsTimedFromItsOnset)
{
    TMainRun run;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        run = RunMainRun(*dm, dbs.DataFolder(), testee, player, recorder);
        if (!run.RanDry)
            break;
        const qsizetype stored = ReadTestee(testee.User_ID).Pelmar_Pelmars.split('/').size();
        std::cout << "main run " << attempt << ": the stream ran dry on this busy machine; the run went on and stored "
                  << stored << " reactions\n";
        EXPECT_EQ(stored, 20) << "a run whose stream ran dry goes on to its end and stores its result";
        ASSERT_EQ(player.Open(), "");
        ASSERT_EQ(player.WaitUntilPlaying(), "");
    }
    ASSERT_FALSE(run.RanDry) << "the stream ran dry in three runs";
    EXPECT_EQ(player.Underruns(), 0);
    recorder.Stop();
    const std::vector<TRecordedSound>& sounds = run.Sounds;
    const std::vector<std::int64_t>& spaces = run.Spaces;
    const QStringList reactions = ReadTestee(testee.User_ID).Pelmar_Pelmars.split('/');
    ASSERT_EQ(reactions.size(), 20);
    ASSERT_EQ(spaces.size(), 20u);
    ASSERT_EQ(sounds.size(), 20u);
    // Each stored reaction minus the time from the recorded onset to the Space key: the same
    // for every cue but for the whole milliseconds stored and the recording's own jitter on a
    // busy machine (up to about 12 ms at four runnable processes per core), and near 0 but for
    // the capture path's own delay (a few milliseconds). A stopwatch started at the request
    // would be off by the stream's latency, 250 ms.
    std::vector<double> offsets;
    for (std::size_t i = 0; i < sounds.size(); ++i)
        offsets.push_back(reactions[i].toDouble() - Ms(spaces[i] - recorder.FrameTime(sounds[i].Start)));
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    EXPECT_LT(std::abs(median), 10);
    std::vector<double> stopDelays;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(offsets[i], median, 30);
        ASSERT_GE(sounds[i].Loud, 0) << "no stop sound";
        // The stop sound follows the Space key within the stream's latency and a few buffers
        // (a busy machine hands the key over late).
        const double stopAfterSpace = FramesMs(sounds[i].Loud - sounds[i].Start) - reactions[i].toDouble();
        EXPECT_GE(stopAfterSpace, 0);
        EXPECT_LE(stopAfterSpace, player.OutputLatency() * 1000 + 200);
        stopDelays.push_back(stopAfterSpace);
    }
    std::sort(stopDelays.begin(), stopDelays.end());
    const auto stops = std::count_if(sounds.begin(), sounds.end(), [](const TRecordedSound& s) { return s.Loud >= 0; });
    std::cout << "main run on the " << QGuiApplication::platformName().toStdString() << " platform: " << sounds.size()
              << " cues recorded, " << stops << " with their stop sound, " << reactions.size()
              << " reactions stored; reaction minus recorded onset to Space: median " << median << " ms, from "
              << sorted.front() << " to " << sorted.back() << " ms; stop sound after Space: " << stopDelays.front()
              << " to " << stopDelays.back() << " ms\n";
}

// The main run as above, in a window of a real X server (a virtual one) instead of the headless
// platform: the test program runs that test again on the X server, with its own sound server
// and recording.
TEST(SoundCuePlayer, MainRunSoundsInAWindowOfAnXServer)
{
    TVirtualDisplay display(QStringLiteral("1280x1024x24"));
    if (!display.Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): the main run under an X server is not tried";
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    QString output;
    int exitCode = -1;
    ASSERT_TRUE(display.RunTests("SoundServerTest.EveryCueOfTheMainRunSoundsAndIsTimedFromItsOnset", output, exitCode))
        << output.toStdString();
    if (output.contains("the sound server cannot start here"))
        GTEST_SKIP() << output.section("the sound server cannot start here", 1, 1).section('\n', 0, 0).prepend("the sound server cannot start here").toStdString();
    std::cout << output.section("main run on the", 1, 1).section('\n', 0, 0).prepend("main run on the").toStdString()
              << "\n";
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("main run on the xcb platform: 20 cues recorded, 20 with their stop sound"))
        << output.toStdString();
}

// A device that goes away during the run ends it, through the window's failure handling.
TEST_F(SoundServerTest, LostServerIsReported)
{
    bool isLost = false;
    player.SetOnFailure([&] { isLost = true; });
    player.StartCue();
    QTest::qWait(200);
    EXPECT_FALSE(isLost);
    server.Kill();
    EXPECT_TRUE(QTest::qWaitFor([&] { return isLost; }, 3000));
}

// A stream held up plays on when it is asked for samples again and is not lost, whether the whole
// program was held (a busy machine, the program stopped a moment) or its sound server; only a
// server that stays held, never asking for samples again while the program runs, loses it.
TEST_F(SoundServerTest, AStreamHeldUpPlaysOnAndOneNeverAskedAgainIsLost)
{
    bool isLost = false;
    player.SetOnFailure([&] { isLost = true; });
    struct THold
    {
        const char* Name;
        std::function<void()> Begin;
        std::function<bool()> IsOver;
    };
    std::unique_ptr<TProcessHold> program;
    QElapsedTimer serverHeld;
    const THold holds[] = {
        {"the program held for 1.5 s",
         [&] {
             program = std::make_unique<TProcessHold>(1500);
             ASSERT_TRUE(program->StopHere());
         },
         [&] { return program->IsOver(); }},
        {"the sound server held for 1.5 s",
         [&] {
             server.Pause();
             serverHeld.start();
         },
         [&] {
             if (serverHeld.elapsed() < 1500)
                 return false;
             server.Resume();
             return true;
         }},
    };
    for (const THold& hold : holds) {
        SCOPED_TRACE(hold.Name);
        player.StartCue();
        hold.Begin();
        ASSERT_TRUE(QTest::qWaitFor(hold.IsOver, 60000));
        // Asked for samples again: the next cue's onset is known.
        player.StopCue();
        player.StartCue();
        EXPECT_TRUE(QTest::qWaitFor([&] { return player.CueOnset().has_value(); }, 60000));
        QTest::qWait(500); // the stream is watched a few times more
        EXPECT_FALSE(isLost);
        player.StopCue();
    }

    server.Pause();
    EXPECT_TRUE(QTest::qWaitFor([&] { return isLost; }, 120000));
    server.Resume();
}

} // namespace
