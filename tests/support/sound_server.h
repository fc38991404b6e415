// A private sound server for tests and benchmarks: a null sink whose monitor is recorded, and the sounds found in the recording.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A sound server of this process alone: its own runtime folder, a null sink as the default
// output (never suspended) kept running by a silent stream of low latency, its monitor remapped
// into an input, started by the constructor and stopped by the destructor. While it runs, this
// process's sound clients reach it and no other.
class TPrivateSoundServer
{
public:
    static constexpr int Rate = 48000;
    static inline const QString SinkName = QStringLiteral("pelmar_cue_sink");

    TPrivateSoundServer();
    ~TPrivateSoundServer();
    TPrivateSoundServer(const TPrivateSoundServer&) = delete;
    TPrivateSoundServer& operator=(const TPrivateSoundServer&) = delete;

    // Empty when the server runs, otherwise why it could not start.
    QString Error() const { return FError; }
    // Ends the server at once, as a device that goes away.
    void Kill();
    // Holds the server (it answers nothing and asks for no samples) until Resume, as a server that
    // hangs or that a busy machine holds up.
    void Pause();
    void Resume();

private:
    QTemporaryDir FDir;
    QProcess FDaemon;
    QProcess FSilence;
    QString FError;
    QByteArray FOldServer;
};

// Records the sink's monitor (mono, float, TPrivateSoundServer::Rate) from Start to Stop on a
// thread of its own, noting on the stopwatch's clock (TFastTimer::Counter) when each chunk came.
class TMonitorRecorder
{
public:
    struct TChunk
    {
        std::int64_t EndFrame;
        std::int64_t Arrival;
    };

    TMonitorRecorder() = default;
    ~TMonitorRecorder();
    // False (with the reason in Error) when the recorder did not start.
    bool Start();
    void Stop();
    QString Error() const { return FError; }

    std::vector<float> Samples() const;
    // The samples recorded from the one at index first on.
    std::vector<float> Samples(std::size_t first) const;
    std::vector<TChunk> Chunks() const;
    // The stopwatch reading when frame was captured, through the least-delayed chunk within a
    // second after it (the capture path's own delay stays in).
    std::int64_t FrameTime(std::int64_t frame) const;

private:
    void Read();

    std::thread FThread;
    std::atomic<bool> FIsStopping{false};
    std::atomic<int> FState{0};
    QString FError;
    mutable std::mutex FLock;
    std::vector<float> FSamples;
    std::vector<TChunk> FChunks;
};

// A sound in a recording: from its first frame over the threshold to its last before a silence.
struct TRecordedSound
{
    std::int64_t Start = 0;
    std::int64_t End = 0;
    // The first frame louder than the cue ever is (the stop sound), -1 when none.
    std::int64_t Loud = -1;
};

// The sounds of samples, separated by at least 30 ms of silence.
std::vector<TRecordedSound> FindSounds(const std::vector<float>& samples);
