#include "app/screening/pelmar/cue_player.h"

#include "app/screening/pelmar/output_clock.h"
#include "app/screening/pelmar/wave_samples.h"
#include "platform/event_guard.h"
#include "platform/fast_timer.h"
#include "platform/sound_library.h"

#include <QDir>
#include <QTimer>

#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Asked of the device: room for about 250 ms ahead, so a loaded machine does not let the stream
// run dry; the cue's timing comes from the reported output time, not from the request.
constexpr double WantedLatency = 0.25;
// Buffers that the device reports sounding this much later than the stream's position allows
// mean it played a gap: the stream ran dry (a sound server then waits to refill, tens of
// milliseconds, while its reports alone stray by a few).
constexpr double GapSeconds = 0.010;
// A stream the device has let go (the device or its sound server is gone) is lost. One it keeps may
// go unasked for samples a while, on a busy machine or while the program is held up, and plays on
// when it is asked again; only one not asked through LostWatches watches in a row, each of them a
// sign that the program itself ran meanwhile, is taken as lost as well (a device that hangs).
constexpr int LostWatches = 50;
// A stream fills its room at once when it starts, and may pause a while after that; it is taken
// to play once it has been asked for samples at its pace through two spans of SteadySeconds in a
// row without a gap, which must come within StartMs.
constexpr double SteadySeconds = 0.25;
constexpr int StartMs = 5000;
constexpr int WatchIntervalMs = 200;
constexpr int RealTimePriority = 20;

// What the user-interface thread asks of the reader: a serial number counted up by every
// request, with the request in its lowest bit.
constexpr std::uint64_t CueRequest = 1;
constexpr std::uint64_t StopRequest = 0;

// Runs action on a thread of real-time priority where the system allows it (otherwise of
// ordinary priority): the threads the sound libraries start inside it take that priority over,
// so that a busy machine cannot hold up the samples on their way to the device.
template <typename F>
auto OnRealTimeThread(F action)
{
    decltype(action()) result{};
    std::thread thread([&] {
        sched_param priority{};
        priority.sched_priority = RealTimePriority;
        pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
        result = action();
    });
    thread.join();
    return result;
}

} // namespace

struct TSoundCuePlayer::TImpl
{
    // How the stream's start is judged: still being judged, playing at its pace, or not playing.
    enum class TStreamStart { Judging, Playing, Failed };

    QString AppFolder;
    PaStream* Stream = nullptr;
    std::function<void()> OnFailure;
    bool IsFailureTold = false;
    QTimer Watch;
    // The frames handed out at the last watch, and the watches in a row since the stream was last
    // asked for samples.
    std::int64_t WatchedFrames = 0;
    int SilentWatches = 0;
    int Rate = 0;
    std::vector<float> Cue;
    std::vector<float> Stop;

    // Written by the user-interface thread, read by the reader.
    std::atomic<std::uint64_t> Request{0};
    // Written by the reader.
    std::atomic<std::uint64_t> OnsetSerial{0};
    std::atomic<std::int64_t> Onset{0};
    // Gaps the output times showed.
    std::atomic<int> Underruns{0};
    // Frames handed out since Open.
    std::atomic<std::int64_t> HandedOut{0};
    std::atomic<bool> IsFinished{false};

    // The judge of the stream's start, from Open until WaitUntilPlaying or Close.
    std::thread Judge;
    std::atomic<TStreamStart> Start{TStreamStart::Judging};
    std::mutex JudgeLock;
    std::condition_variable JudgeStopped;
    bool IsJudgeStopping = false;
    // The stream did not play, or was lost: the sound library is started afresh after it.
    bool IsDeviceFailed = false;

    // The reader's own state.
    std::uint64_t SeenRequest = 0;
    const std::vector<float>* Playing = nullptr;
    std::size_t Position = 0;
    bool IsLooping = false;
    std::optional<TOutputClock> Clock;
    // The stream position of the last started cue's first sample while the cue sounds.
    std::optional<std::int64_t> CueFrame;

    // Hands out frameCount samples from outputTime on (seconds of the stream's clock, which at
    // this moment reads currentTime).
    void Fill(float* out, unsigned long frameCount, double outputTime, double currentTime)
    {
        const std::int64_t now = TFastTimer::Counter();
        // The stopwatch reading at a time of the stream's clock.
        const auto counterAt = [&](double soundTime) {
            return now + std::llround((soundTime - currentTime) * static_cast<double>(TFastTimer::Frequency()));
        };
        const int gaps = Clock->Gaps();
        outputTime = Clock->Next(outputTime, static_cast<std::int64_t>(frameCount), currentTime);
        const std::int64_t first = HandedOut.fetch_add(static_cast<std::int64_t>(frameCount), std::memory_order_relaxed);
        if (Clock->Gaps() != gaps) {
            Underruns.fetch_add(1, std::memory_order_relaxed);
            // A cue whose first sample came after the gap sounds that much later than was noted.
            if (CueFrame && *CueFrame >= Clock->GapStart())
                Onset.store(counterAt(Clock->TimeOf(*CueFrame)), std::memory_order_relaxed);
        }

        const std::uint64_t request = Request.load(std::memory_order_acquire);
        if (request != SeenRequest) {
            SeenRequest = request;
            const bool isCue = (request & 1) == CueRequest;
            Playing = isCue ? &Cue : &Stop;
            IsLooping = isCue;
            Position = 0;
            CueFrame.reset();
            if (isCue) {
                CueFrame = first;
                Onset.store(counterAt(outputTime), std::memory_order_relaxed);
                OnsetSerial.store(request, std::memory_order_release);
            }
        }
        for (unsigned long i = 0; i < frameCount; ++i) {
            if (!Playing) {
                out[i] = 0;
                continue;
            }
            out[i] = (*Playing)[Position++];
            if (Position == Playing->size()) {
                Position = 0;
                if (!IsLooping)
                    Playing = nullptr;
            }
        }
    }

    static int Callback(const void*, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo* time,
                        PaStreamCallbackFlags flags, void* user)
    {
        // The underflow flag is not taken: through a sound server it is raised where nothing
        // was missed, while the output times show every real gap.
        auto* impl = static_cast<TImpl*>(user);
        const double current = time->currentTime > 0 ? time->currentTime : Pa_GetStreamTime(impl->Stream);
        impl->Fill(static_cast<float*>(output), frameCount, time->outputBufferDacTime, current);
        return paContinue;
    }

    static void Finished(void* user)
    {
        static_cast<TImpl*>(user)->IsFinished.store(true);
    }

    bool IsLost() const
    {
        const TStreamStart start = Start.load();
        if (IsFinished.load() || start == TStreamStart::Failed)
            return true;
        // Pauses while the stream starts are the judge's to weigh.
        return start == TStreamStart::Playing && SilentWatches >= LostWatches;
    }

    // Run by each watch.
    void CheckStream()
    {
        const std::int64_t frames = HandedOut.load();
        SilentWatches = frames == WatchedFrames ? SilentWatches + 1 : 0;
        WatchedFrames = frames;
        // Told to the first one listening: a stream lost between two runs ends the next.
        if (!Stream || IsFailureTold || !OnFailure || !IsLost())
            return;
        IsFailureTold = true;
        IsDeviceFailed = true;
        OnFailure();
    }

    // Opens and starts the stream on the default device; the reason when it cannot, with
    // deviceFailed set when the device (not a sound file) is the reason.
    QString OpenStream(bool& deviceFailed)
    {
        deviceFailed = true;
        if (!WaitForSoundLibrary())
            return NoSoundMessage;
        const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
        const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
        if (!info || info->maxOutputChannels < 1)
            return NoSoundMessage;
        PaStreamParameters output{};
        output.device = device;
        output.channelCount = 1;
        output.sampleFormat = paFloat32;
        output.suggestedLatency = std::max(WantedLatency, info->defaultLowOutputLatency);
        Rate = static_cast<int>(info->defaultSampleRate);
        if (Rate <= 0)
            return NoSoundMessage;
        // Both sounds at the stream's rate before it starts; the test is not run without them.
        try {
            const QDir folder(AppFolder);
            Cue = ReadWaveSamples(folder.filePath(CueFileName), Rate);
            Stop = ReadWaveSamples(folder.filePath(StopFileName), Rate);
        } catch (const std::runtime_error& e) {
            deviceFailed = false;
            return QString::fromStdString(e.what()) + QStringLiteral(" Тест Pelmar проводится только со звуком.");
        }
        if (Pa_OpenStream(&Stream, nullptr, &output, Rate, paFramesPerBufferUnspecified, paNoFlag, &Callback, this) !=
            paNoError) {
            Stream = nullptr;
            return NoSoundMessage;
        }
        Clock.emplace(Rate, GapSeconds);
        Pa_SetStreamFinishedCallback(Stream, &Finished);
        // A busy machine must not keep the reader waiting: it runs at real-time priority where
        // the system allows that (otherwise as any thread).
        const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
        if (api && api->type == paALSA)
            PaAlsa_EnableRealtimeScheduling(Stream, 1);
        if (Pa_StartStream(Stream) != paNoError)
            return NoSoundMessage;
        deviceFailed = false;
        return {};
    }

    // Starts judging whether the stream plays at its pace.
    void StartJudging()
    {
        IsJudgeStopping = false;
        Start = TStreamStart::Judging;
        Judge = std::thread([this] { Start = WaitUntilSteady() ? TStreamStart::Playing : TStreamStart::Failed; });
    }

    void StopJudging()
    {
        if (!Judge.joinable())
            return;
        {
            std::lock_guard lock(JudgeLock);
            IsJudgeStopping = true;
        }
        JudgeStopped.notify_all();
        Judge.join();
    }

    // Waits a span of SteadySeconds; false when the judging is stopped meanwhile.
    bool WaitSpan()
    {
        std::unique_lock lock(JudgeLock);
        return !JudgeStopped.wait_for(lock, std::chrono::duration<double>(SteadySeconds),
                                      [this] { return IsJudgeStopping; });
    }

    // Waits until the stream plays at its pace; a gap while it started does not count.
    bool WaitUntilSteady()
    {
        const std::int64_t give = StartMs * (TFastTimer::Frequency() / 1000);
        const std::int64_t start = TFastTimer::Counter();
        const auto span = static_cast<std::int64_t>(SteadySeconds * Rate);
        int pacedSpans = 0;
        while (TFastTimer::Counter() - start < give) {
            const std::int64_t frames = HandedOut.load();
            const int gaps = Underruns.load();
            if (!WaitSpan())
                return false;
            const std::int64_t asked = HandedOut.load() - frames;
            const bool isPaced = Underruns.load() == gaps && asked > span * 2 / 3 && asked < span * 4 / 3;
            pacedSpans = isPaced ? pacedSpans + 1 : 0;
            if (pacedSpans == 2) {
                Underruns = 0;
                return true;
            }
        }
        return false;
    }
};

TSoundCuePlayer::TSoundCuePlayer(const QString& AppFolder) : FImpl(std::make_unique<TImpl>())
{
    FImpl->AppFolder = AppFolder;
    FImpl->Watch.setInterval(WatchIntervalMs);
    QObject::connect(&FImpl->Watch, &QTimer::timeout,
                     [impl = FImpl.get()] { Guarded("TSoundCuePlayer.Watch", [impl] { impl->CheckStream(); }); });
}

TSoundCuePlayer::~TSoundCuePlayer()
{
    Close();
}

QString TSoundCuePlayer::Open()
{
    ReleaseStream();
    bool deviceFailed = false;
    const QString problem = OnRealTimeThread([this, &deviceFailed] { return FImpl->OpenStream(deviceFailed); });
    if (!problem.isEmpty()) {
        FImpl->IsDeviceFailed = deviceFailed;
        ReleaseStream();
        return problem;
    }
    FImpl->StartJudging();
    return {};
}

QString TSoundCuePlayer::WaitUntilPlaying()
{
    if (!FImpl->Stream)
        return NoSoundMessage;
    if (FImpl->Judge.joinable())
        FImpl->Judge.join();
    if (FImpl->Start == TImpl::TStreamStart::Playing)
        return {};
    FImpl->IsDeviceFailed = true;
    return NoSoundMessage;
}

void TSoundCuePlayer::Close()
{
    FImpl->Watch.stop();
    ReleaseStream();
}

void TSoundCuePlayer::ReleaseStream()
{
    FImpl->StopJudging();
    if (FImpl->Stream) {
        Pa_CloseStream(FImpl->Stream);
        FImpl->Stream = nullptr;
    }
    // A device that failed may have gone or been replaced: the next Open lists the devices again.
    if (FImpl->IsDeviceFailed) {
        DiscardSoundLibrary();
        FImpl->IsDeviceFailed = false;
    }
    FImpl->Rate = 0;
    FImpl->IsFailureTold = false;
    FImpl->IsFinished = false;
    FImpl->Underruns = 0;
    FImpl->HandedOut = 0;
    FImpl->SeenRequest = FImpl->Request.load();
    FImpl->Playing = nullptr;
    FImpl->CueFrame.reset();
    FImpl->Clock.reset();
}

void TSoundCuePlayer::StartCue()
{
    const std::uint64_t serial = (FImpl->Request.load() | 1) + 1;
    FImpl->Request.store(serial | CueRequest, std::memory_order_release);
}

void TSoundCuePlayer::StopCue()
{
    const std::uint64_t serial = (FImpl->Request.load() | 1) + 1;
    FImpl->Request.store(serial | StopRequest, std::memory_order_release);
}

std::optional<std::int64_t> TSoundCuePlayer::CueOnset() const
{
    const std::uint64_t request = FImpl->Request.load(std::memory_order_acquire);
    if ((request & 1) != CueRequest || FImpl->OnsetSerial.load(std::memory_order_acquire) != request)
        return std::nullopt;
    return FImpl->Onset.load(std::memory_order_relaxed);
}

void TSoundCuePlayer::SetOnFailure(std::function<void()> OnFailure)
{
    FImpl->OnFailure = std::move(OnFailure);
    FImpl->Watch.stop();
    FImpl->WatchedFrames = FImpl->HandedOut.load();
    FImpl->SilentWatches = 0;
    if (FImpl->OnFailure && FImpl->Stream)
        FImpl->Watch.start();
}

int TSoundCuePlayer::SampleRate() const
{
    return FImpl->Rate;
}

double TSoundCuePlayer::OutputLatency() const
{
    const PaStreamInfo* info = FImpl->Stream ? Pa_GetStreamInfo(FImpl->Stream) : nullptr;
    return info ? info->outputLatency : 0;
}

int TSoundCuePlayer::Underruns() const
{
    return FImpl->Underruns.load();
}
