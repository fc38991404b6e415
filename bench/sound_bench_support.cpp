/*
 * Plays a cue through a continuously running audio sink and provides the waiting, tick conversion
 * and processor load for timing it. Start and Stop only switch the samples that readData hands out
 * next, so the stream itself is never restarted. The first read after Start estimates the onset,
 * which stays 0 until then.
 */
#include "sound_bench_support.h"

#include "app/screening/pelmar/wave_samples.h"
#include "platform/fast_timer.h"
#include "tests/support/sound_server.h"

#include <QAudioFormat>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cstdio>

bool StartRecording(const TPrivateSoundServer& server, TMonitorRecorder& recorder)
{
    if (!server.Error().isEmpty()) {
        std::printf("no sound server: %s\n", qPrintable(server.Error()));
        return false;
    }
    if (!recorder.Start()) {
        std::printf("no recording: %s\n", qPrintable(recorder.Error()));
        return false;
    }
    return true;
}

void Wait(int ms)
{
    QEventLoop loop;
    // Qt's default coarse timer may be off by about 5%, hence the precise one.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double Ms(std::int64_t ticks)
{
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(TFastTimer::Frequency());
}

TLoad::TLoad()
{
    // hardware_concurrency may return 0 when the count is unknown; one thread still runs then.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        FThreads.emplace_back([this] {
            // volatile keeps the compiler from dropping the counting.
            volatile std::uint64_t spin = 0;
            while (FIsLoading.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
}

TLoad::~TLoad()
{
    // Must precede the joins, which would otherwise wait forever.
    FIsLoading = false;
    for (std::thread& thread : FThreads)
        thread.join();
}

TSinkCue::TSinkCue(const QString& assets)
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    FCue = ReadWaveSamples(assets + "/pelmar.wav", format.sampleRate());
    FStop = ReadWaveSamples(assets + "/stop.wav", format.sampleRate());
    FSink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    // The duration is in microseconds: 150 ms is 6615 frames of 4 bytes, 26460 bytes.
    FSink->setBufferSize(format.bytesForDuration(150000));
    QObject::connect(FSink.get(), &QAudioSink::stateChanged, [this] {
        if (FSink->error() == QAudio::UnderrunError)
            ++FUnderruns;
    });
    open(QIODevice::ReadOnly);
    FSink->start(this);
}

void TSinkCue::Start()
{
    FPlaying = &FCue;
    FPosition = 0;
    FOnset = 0;
}

void TSinkCue::Stop()
{
    FPlaying = &FStop;
    FPosition = 0;
}

qint64 TSinkCue::readData(char* data, qint64 maxSize)
{
    const std::int64_t now = TFastTimer::Counter();
    const qint64 frames = maxSize / 4;
    auto* out = reinterpret_cast<float*>(data);
    if (FPlaying == &FCue && FOnset == 0 && FPosition == 0) {
        const qint64 queued = FSink->bufferSize() - FSink->bytesFree();
        // Bytes become frames, then ticks: 17640 queued bytes are 4410 frames, a tenth of a
        // second. Multiplying before dividing keeps the fraction.
        FOnset = now + queued / 4 * TFastTimer::Frequency() / 44100;
    }
    for (qint64 i = 0; i < frames; ++i) {
        out[i] = FPlaying ? (*FPlaying)[FPosition++] : 0.0f;
        // The cue wraps and repeats until Stop, without moving the onset, which is already set.
        // The stop sound plays once, then a null FPlaying yields silence.
        if (FPlaying && FPosition == FPlaying->size()) {
            FPosition = 0;
            if (FPlaying == &FStop)
                FPlaying = nullptr;
        }
    }
    return frames * 4;
}
