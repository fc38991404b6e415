// What the sound benchmarks share: waiting in the event loop, the stopwatch's ticks in
// milliseconds, a load on every core, and the toolkit's own way to stream a cue (an audio sink
// pulling from a reader).
#pragma once

#include <QAudioSink>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class TMonitorRecorder;
class TPrivateSoundServer;

// Whether the private sound server runs and its recording started; prints why not.
bool StartRecording(const TPrivateSoundServer& server, TMonitorRecorder& recorder);
// Runs the event loop for ms milliseconds.
void Wait(int ms);
// Stopwatch ticks (TFastTimer) in milliseconds.
double Ms(std::int64_t ticks);

// Every core spinning while it lives.
class TLoad
{
public:
    TLoad();
    ~TLoad();
    TLoad(const TLoad&) = delete;
    TLoad& operator=(const TLoad&) = delete;

private:
    std::atomic<bool> FIsLoading{true};
    std::vector<std::thread> FThreads;
};

// The other candidate for the cue's stream: one audio sink opened once, pulling from a reader
// that hands out the cue while it is on and silence otherwise. The sink reports no output
// time, so the onset is estimated as the moment the reader hands out the cue's first sample
// plus what the sink holds queued before it.
class TSinkCue : public QIODevice
{
public:
    explicit TSinkCue(const QString& assets);
    void Start();
    void Stop();
    std::int64_t Onset() const { return FOnset; }
    // The times the sink reported that it ran dry.
    int Underruns() const { return FUnderruns; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }
    qint64 bytesAvailable() const override { return 1 << 20; }

private:
    std::unique_ptr<QAudioSink> FSink;
    std::vector<float> FCue;
    std::vector<float> FStop;
    const std::vector<float>* FPlaying = nullptr;
    std::size_t FPosition = 0;
    std::int64_t FOnset = 0;
    int FUnderruns = 0;
};
