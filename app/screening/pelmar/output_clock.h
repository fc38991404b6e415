// When each sample of an output stream sounds, from when the device asks for the samples and the output times it reports.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

// Fed, per buffer handed to the device, the time the device reports the buffer's first sample will
// sound, the time it is handed over (both in seconds of the device's clock) and its length in
// frames. Between gaps the device plays the samples at its pace and keeps its room full: it asks
// for each buffer a fixed lead before the buffer's first sample sounds, unless the request is
// handled late. So the time a buffer is handed over minus its position's time (in seconds at the
// stream's rate) is the same for every buffer asked for promptly, and more for one handled late:
// its least over the last WindowSeconds, plus the lead, is when the stream's samples sound. The
// lead is learnt from the reports: each report minus that least time is the lead give or take the
// report's error. A sound server's reports scatter by a millisecond or two, but for seconds at a
// time (after the stream ran dry, or a request handled late) they stray by tens of milliseconds:
// the clock takes the lead where most of the last LeadSeconds of reports agree (the median of
// those within AgreeSeconds of the middle of the shortest span that holds half of them), so no
// stray report is followed.
//
// A buffer handed over when the clock says its first sample should already have sounded (by more
// than GapSeconds) shows a gap: the stream ran dry, and the buffer sounds when the device reports,
// not before the moment it is handed over. The device then fills its room at once, asking for the
// next buffers faster than it plays them: until it asks at its pace again, and WindowSeconds
// after that (when the first requests at its pace may still be handled late), the clock goes no
// later than from that first buffer at the stream's rate. A device that plays later without the
// stream running dry (its own gap) asks later as well, which the clock follows within
// WindowSeconds.
class TOutputClock
{
public:
    // The stream time over which the least time of handing over is taken: a few requests.
    static constexpr double WindowSeconds = 0.5;
    // The stream time of reports the lead is learnt from: longer than reports stray for.
    static constexpr double LeadSeconds = 60.0;
    // How far reports that agree may scatter.
    static constexpr double AgreeSeconds = 0.005;

    TOutputClock(int Rate, double GapSeconds) : FRate(Rate), FGapSeconds(GapSeconds) {}

    // Takes the report for a buffer of frames handed over at currentTime, and answers when its
    // first sample sounds.
    double Next(double reportedTime, std::int64_t frames, double currentTime);
    // The gaps noted so far.
    int Gaps() const { return FGaps; }
    // When the sample at position sounds, for a position since the last gap.
    double TimeOf(std::int64_t position) const;

private:
    // A time of the stream minus the time of its position.
    struct TOffset
    {
        std::int64_t Position;
        double Offset;
    };

    // Starts the clock afresh at the buffer at position, the first one after a gap.
    void Restart(std::int64_t position, double reportedTime, double currentTime);
    // Takes a buffer at position handed over at currentTime, its report being reportedTime.
    void Learn(std::int64_t position, double reportedTime, double currentTime);
    // When the samples sound minus the time of their position.
    double Offset() const;

    int FRate;
    double FGapSeconds;
    std::int64_t FPosition = 0;
    int FGaps = 0;
    bool FIsStarted = false;
    // The offset the buffers sound at since the last gap while the device fills its room, and the
    // position up to which it still bounds the clock once the device asks at its pace.
    double FStart = 0;
    bool FIsFilling = false;
    std::int64_t FStartUntil = 0;
    // Where the last buffer began, and when it was handed over.
    std::int64_t FLastPosition = 0;
    double FLastHandedOver = 0;
    // The buffers handed over in the last WindowSeconds since the device filled its room, with the
    // offset each was handed over at, those a later buffer undercut left out: the first holds the
    // least.
    std::deque<TOffset> FHandedOver;
    // The leads shown in the last LeadSeconds, a twentieth of a second apart, and where they agree.
    std::deque<TOffset> FLeads;
    double FLead = 0;
    // Room for the leads' values while they are sorted, kept so that the device's thread does not
    // ask for memory each time.
    std::vector<double> FLeadValues;
};
