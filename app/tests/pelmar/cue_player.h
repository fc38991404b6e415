// The sound cue of the timed test: a looping sound, ended by a short stop sound.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class ICuePlayer
{
public:
    virtual ~ICuePlayer() = default;
    // Starts the looping cue; returns at once.
    virtual void StartCue() = 0;
    // Ends the cue with the stop sound; returns at once.
    virtual void StopCue() = 0;
};

// The cue from "pelmar.wav" and "stop.wav" in the program folder, played by the sound
// service. A file that is missing or cannot be played, or no audio output, is reported
// once through Report (a warning in the log when empty) and replaced by the system beep;
// the caller's timing never waits for the sound.
class TSoundCuePlayer : public ICuePlayer
{
public:
    static inline const QString CueFileName = QStringLiteral("pelmar.wav");
    static inline const QString StopFileName = QStringLiteral("stop.wav");

    explicit TSoundCuePlayer(const QString& AppFolder, std::function<void(const QString&)> Report = {});
    ~TSoundCuePlayer() override;

    void StartCue() override;
    void StopCue() override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
