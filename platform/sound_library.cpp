#include "platform/sound_library.h"

#include <cstdarg>

#include <alsa/error.h>
#include <portaudio.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// The listing opens every device the sound configuration names, and the sound library writes a
// line for each one this machine lacks; the player says itself what matters.
void IgnoreSoundLibraryErrors(const char*, int, const char*, int, const char*, ...) {}

class TSoundLibrary
{
public:
    TSoundLibrary() = default;
    TSoundLibrary(const TSoundLibrary&) = delete;
    TSoundLibrary& operator=(const TSoundLibrary&) = delete;

    // The program ends: a start still running is waited for, and the library is ended.
    ~TSoundLibrary() { Discard(); }

    void Prepare()
    {
        std::lock_guard lock(FLock);
        if (FState == TState::Idle)
            StartLocked();
    }

    bool Wait()
    {
        std::unique_lock lock(FLock);
        if (FState == TState::Idle)
            StartLocked();
        FChanged.wait(lock, [this] { return FState != TState::Starting; });
        return FState == TState::Started;
    }

    void Discard()
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FState != TState::Starting; });
        if (FWorker.joinable())
            FWorker.join();
        if (FState == TState::Started)
            Pa_Terminate();
        FState = TState::Idle;
    }

private:
    enum class TState { Idle, Starting, Started, Failed };

    void StartLocked()
    {
        // The JACK client library starts a JACK server for any program that asks for one unless
        // the environment says not to, and the listing asks twice (the library's own JACK way and
        // the sound configuration's JACK device); the program plays through neither.
        setenv("JACK_NO_START_SERVER", "1", 0);
        snd_lib_error_set_handler(&IgnoreSoundLibraryErrors);
        if (FWorker.joinable())
            FWorker.join();
        FState = TState::Starting;
        FWorker = std::thread([this] {
            const bool isStarted = Pa_Initialize() == paNoError;
            {
                std::lock_guard lock(FLock);
                FState = isStarted ? TState::Started : TState::Failed;
            }
            FChanged.notify_all();
        });
    }

    std::mutex FLock;
    std::condition_variable FChanged;
    std::thread FWorker;
    TState FState = TState::Idle;
};

TSoundLibrary& TheSoundLibrary()
{
    static TSoundLibrary library;
    return library;
}

} // namespace

void PrepareSoundLibrary()
{
    TheSoundLibrary().Prepare();
}

bool WaitForSoundLibrary()
{
    return TheSoundLibrary().Wait();
}

void DiscardSoundLibrary()
{
    TheSoundLibrary().Discard();
}
