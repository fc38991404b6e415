// The sound cue of the timed test: a looping sound, ended by a short stop sound, timed from its first sample.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// What the test window shows when the cue cannot sound: the test is not valid without it.
inline const QString NoSoundMessage =
    QStringLiteral("Нет устройства вывода звука: тест Pelmar проводится только со звуком.");

class ICuePlayer
{
public:
    virtual ~ICuePlayer() = default;
    // Readies the output for the runs to come; empty when the cue can be played, otherwise
    // the message that says why not. It may take a while and touches no window: callers run it
    // off the window's thread.
    virtual QString Open() { return {}; }
    // Waits until the output that Open readied plays at its pace, which may take a while after
    // Open (callers run it off the window's thread too); empty when it does, otherwise why the
    // cue cannot sound.
    virtual QString WaitUntilPlaying() { return {}; }
    // Releases what Open took.
    virtual void Close() {}
    // Starts the looping cue; returns at once.
    virtual void StartCue() = 0;
    // Ends the cue with the stop sound; returns at once.
    virtual void StopCue() = 0;
    // The stopwatch reading (TFastTimer::Counter) at which the last started cue's first sample
    // sounded; empty while that is not known yet.
    virtual std::optional<std::int64_t> CueOnset() const { return std::nullopt; }
    // Told on the user-interface thread when the output is lost after Open: its device is gone,
    // or has long asked for nothing while the program ran (set and cleared on that thread). An
    // output held up a while that plays on is not lost.
    virtual void SetOnFailure(std::function<void()> OnFailure) {}
};

// The cue from "pelmar.wav" and "stop.wav" in the program folder, played through one output
// stream of the default sound device that stays open from Open to Close. Both files are
// decoded once by Open; starting and stopping the cue only switch what the stream's reader
// hands out next (the cue looped, the stop sound once, silence otherwise), so the device is
// never opened or closed per cue, and the reader notes when the cue's first sample will sound.
// Open starts the stream and returns; whether it then plays at its pace is judged meanwhile and
// told by WaitUntilPlaying. The stream is watched while someone listens for its loss: a stream the
// device ended is lost, one that waits for the device or the program (the stream runs dry, a gap
// in the sound) plays on, and a cue whose start the gap moved is timed from when it sounds.
class TSoundCuePlayer : public ICuePlayer
{
public:
    static inline const QString CueFileName = QStringLiteral("pelmar.wav");
    static inline const QString StopFileName = QStringLiteral("stop.wav");

    explicit TSoundCuePlayer(const QString& AppFolder);
    ~TSoundCuePlayer() override;

    QString Open() override;
    QString WaitUntilPlaying() override;
    void Close() override;
    void StartCue() override;
    void StopCue() override;
    std::optional<std::int64_t> CueOnset() const override;
    void SetOnFailure(std::function<void()> OnFailure) override;

    // The stream's sample rate and its output latency in seconds (both 0 while closed).
    int SampleRate() const;
    double OutputLatency() const;
    // The times the stream ran dry or reported an underrun since Open.
    int Underruns() const;

private:
    // Closes the stream (from any thread; Close also stops watching it).
    void ReleaseStream();

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
