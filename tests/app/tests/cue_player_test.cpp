// The sound cue on a private sound server whose output is recorded: it opens only with a device and both sounds, every cue sounds, timed from its first sample.
#include "app/tests/pelmar/cue_player.h"

#include "app/tests/pelmar/pelmar_test_form.h"
#include "app/tests/pelmar/wave_samples.h"
#include "platform/timer_service.h"
#include "tests/app/tests/support/window_test_support.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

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
    }

    // The recorded sounds after the recorder has stopped.
    std::vector<TRecordedSound> Sounds()
    {
        recorder.Stop();
        return FindSounds(recorder.Samples());
    }

    TPrivateSoundServer server;
    TMonitorRecorder recorder;
    TSoundCuePlayer player{SourceDir() + "/assets"};
};

// A testee runs the main run through the window at the test's own rhythm: each cue stopped about
// 800 ms after it sounds. The recording holds 20 cues, each ended by its stop sound, and each
// stored reaction time runs from the cue's recorded onset to the Space key.
TEST_F(SoundServerTest, EveryCueOfTheMainRunSoundsAndIsTimedFromItsOnset)
{
    TQtTimerService timers(Qt::PreciseTimer);
    TPelmarRunContext context;
    context.DataModule = dm.get();
    context.DataFolder = dbs.DataFolder();
    context.CuePlayer = &player;
    context.Timers = &timers;
    context.BlockPauseMs = 300;
    TPelmarTest_Form form(testee, false, std::make_unique<TSentence>(*dm, false), context);
    std::int64_t cueSeen = 0;
    std::int64_t shown = TFastTimer::Counter();
    std::vector<std::int64_t> spaces;
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        const std::int64_t now = TFastTimer::Counter();
        if (form.IsPelmar) {
            if (cueSeen == 0)
                cueSeen = now;
            if (Ms(now - cueSeen) >= 800) {
                spaces.push_back(TFastTimer::Counter());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 120000));
    keys.stop();
    QTest::qWait(300);
    EXPECT_EQ(player.Underruns(), 0);

    const QStringList reactions = ReadTestee(testee.User_ID).Pelmar_Pelmars.split('/');
    ASSERT_EQ(reactions.size(), 20);
    ASSERT_EQ(spaces.size(), 20u);
    const std::vector<TRecordedSound> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 20u);
    // Each stored reaction minus the time from the recorded onset to the Space key: the same
    // for every cue but for the whole milliseconds stored and the recording's own jitter on a
    // busy machine, and near 0 but for the capture path's own delay (a few milliseconds; a
    // stopwatch started at the request would be off by the stream's latency, 250 ms).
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
        EXPECT_NEAR(offsets[i], median, 15);
        ASSERT_GE(sounds[i].Loud, 0) << "no stop sound";
        // The stop sound follows the Space key within the stream's latency and a buffer.
        const double stopAfterSpace = FramesMs(sounds[i].Loud - sounds[i].Start) - reactions[i].toDouble();
        EXPECT_GE(stopAfterSpace, 0);
        EXPECT_LE(stopAfterSpace, player.OutputLatency() * 1000 + 100);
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

// A random interval of 100 to 2,000 ms, evenly spread over its scale (as many from 100 to 450 ms
// as from 450 to 2,000), so that the short intervals, where a request meets a buffer half
// handed out, are well covered while the run stays under five minutes.
int RandomIntervalMs()
{
    return static_cast<int>(std::lround(100.0 * std::pow(20.0, QRandomGenerator::global()->generateDouble())));
}

// 200 cues started and stopped at random intervals while every core is busy: all 200 sound in
// full, each with its stop sound, and the stream never runs dry.
TEST_F(SoundServerTest, EveryCueSoundsOnALoadedMachine)
{
    std::atomic<bool> isLoading{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&isLoading] {
            volatile std::uint64_t spin = 0;
            while (isLoading.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    const double stopMs = FramesMs(static_cast<std::int64_t>(ReadWaveSamples(SourceDir() + "/assets/stop.wav", Rate).size()));
    std::vector<double> cueLengths;
    for (int i = 0; i < 200; ++i) {
        const std::int64_t start = TFastTimer::Counter();
        player.StartCue();
        QTest::qWait(RandomIntervalMs());
        player.StopCue();
        cueLengths.push_back(Ms(TFastTimer::Counter() - start));
        // The stop sound, then the pause: the silence before the next cue is at least the pause
        // less a buffer, whichever buffers the requests are taken with.
        QTest::qWait(static_cast<int>(std::ceil(stopMs)) + RandomIntervalMs());
    }
    isLoading = false;
    for (std::thread& thread : load)
        thread.join();
    EXPECT_EQ(player.Underruns(), 0);
    // The last stop sound reaches the sink a stream latency after its request.
    QTest::qWait(static_cast<int>(player.OutputLatency() * 1000) + 200);

    // A cue that broke off for a moment would be found as two sounds.
    const std::vector<TRecordedSound> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 200u);
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(sounds[i].Loud, 0) << "no stop sound";
        // The cue sounded without a gap from its onset to the stop sound (each request is taken
        // with the stream's next buffer).
        EXPECT_NEAR(FramesMs(sounds[i].Loud - sounds[i].Start), cueLengths[i], 70);
    }
}

// The main run as above, in a window of a real X server (a virtual one) instead of the headless
// platform: the test program runs that test again on the X server, with its own sound server
// and recording.
TEST(SoundCuePlayer, MainRunSoundsInAWindowOfAnXServer)
{
    const QString server = QStandardPaths::findExecutable("Xvfb");
    if (server.isEmpty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): the main run under an X server is not tried";
    QProcess display;
    display.start(server, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    ASSERT_TRUE(display.waitForStarted(5000)) << display.errorString().toStdString();
    QByteArray number;
    while (!number.contains('\n') && display.waitForReadyRead(10000))
        number += display.readAllStandardOutput();
    ASSERT_TRUE(number.contains('\n')) << "Xvfb did not say its display";
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"-platform", "xcb", "--gtest_filter=SoundServerTest.EveryCueOfTheMainRunSoundsAndIsTimedFromItsOnset"});
    const bool isDone = run.waitForFinished(300000);
    const QString output = QString::fromLocal8Bit(run.readAll());
    display.terminate();
    display.waitForFinished(5000);
    ASSERT_TRUE(isDone) << output.toStdString();
    if (output.contains("the sound server cannot start here"))
        GTEST_SKIP() << output.section("the sound server cannot start here", 1, 1).section('\n', 0, 0).prepend("the sound server cannot start here").toStdString();
    std::cout << output.section("main run on the", 1, 1).section('\n', 0, 0).prepend("main run on the").toStdString()
              << "\n";
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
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

} // namespace
