// The live spelling worker: a thread of the lowest priority that walks a viewer's documents word by word, asks a checker about each word and hands the misspelled ones to the GUI thread to mark.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class TClock;
class TCustomDVData;
class TCustomDVItemInfo;
class TDVStoreSubDVData;
class TDVWordScanner;

class TDVWordEnumThread
{
public:
    // Asked in the worker thread: whether Word, written in text style StyleNo, is misspelled.
    using TCheckWord = std::function<bool(const QString& Word, int StyleNo)>;
    // The milliseconds of quiet after an edit before the worker goes on.
    static constexpr int TypingPauseMs = 50;

    // Root: the viewer's document, walked with the documents inside its items; Clock measures the
    // typing pause (not owned). The thread starts stopped: Reset, then ContinueCheck.
    TDVWordEnumThread(TCustomDVData* Root, TCheckWord CheckWord, TClock* Clock);
    // Finishes the thread.
    ~TDVWordEnumThread();
    TDVWordEnumThread(const TDVWordEnumThread&) = delete;
    TDVWordEnumThread& operator=(const TDVWordEnumThread&) = delete;

    // The rest runs in the GUI thread.

    // Back to the start of the document, nothing pending, words delimited by the document's
    // delimiters as they are now (call while stopped).
    void Reset();
    // Pauses the worker at its next safe point (between words) and waits for it, then marks what
    // it found. ResetNexts forgets the pending restart, and the item it was scanning loses its
    // marks (the scan of it is incomplete).
    void Stop(bool ResetNexts);
    // Applies the pending restart and lets the worker go on once typing pauses.
    void ContinueCheck();
    // Ends the thread (it cannot be continued), marking what it found.
    void Finish();
    // Whether it walks the document or sleeps out the typing pause (neither paused nor ended).
    bool Working() const;
    // The worker goes on from item ItemNo of DVData at character Offs (1-based; 0 or 1: the item's
    // start) once it continues, unless an earlier restart is pending. A place in a document inside
    // an item restarts at the item of the viewer's document that holds it.
    void LaterSetBackTo(TCustomDVData* DVData, int ItemNo, int Offs);
    // After an edited word was left: when the worker already passed item ItemNo of DVData, the
    // item loses its marks; then it is checked again at once (call while stopped).
    void SetBackToCurItem(TCustomDVData* DVData, int ItemNo);
    // DVData goes away: the next restart must happen even when it seems to lie ahead.
    void RemoveDVData(TCustomDVData* DVData);
    // Whether the worker has passed item ItemNo of DVData.
    bool IsChecked(TCustomDVData* DVData, int ItemNo);
    // Marks what the worker found so far (also run from the event loop when it finds something).
    void DrainMarks();
    // Whether the worker has walked the whole document (it waits for a restart).
    bool Done() const;
    // Waits until the worker has walked the whole document and marks what it found; false when it
    // is paused, ended or in a typing pause that has not run out on its clock. For tests and
    // benchmarks.
    bool WaitUntilDone();
    // The processor time the worker thread has used so far, in seconds (0 once it has ended). For
    // benchmarks.
    double ThreadCpuSeconds() const;

    // The editor changed a word the worker may have passed; rescan items without clearing their
    // earlier marks, checking only words not yet marked.
    bool HasModifiedWord = false;
    bool CheckUnchecked = false;

private:
    struct TFrame
    {
        TCustomDVData* DVData = nullptr;
        int ItemNo = 0;
        std::unique_ptr<TDVStoreSubDVData> Store;
    };
    enum TMarkKind { mkClear, mkWord, mkChecked };
    struct TMark
    {
        TMarkKind Kind;
        TCustomDVData* DVData;
        int ItemNo;
        TCustomDVItemInfo* Item;
        int Offs;
        int Length;
    };
    enum TStop { stWorking, stRequested, stAcknowledged, stFinished };

    void Execute();
    // One step of the walk (a word, or into or out of an item); false when the document is done.
    // Runs without the lock.
    bool Step();
    void LeaveSubDocument();
    // The item the walk enters: with CheckUnchecked, the words marked in it already.
    void TakeMarkedWords(const TCustomDVItemInfo& Item);
    bool IsMarkedWord(qsizetype Start) const;
    // The walk keeps what it found and hands it to the GUI thread in batches.
    void Found(TMark Mark);
    void Publish();
    void PublishLocked();
    void ApplyMark(const TMark& Mark);
    void ApplyPendingRestart();
    // The item of the viewer's document that holds item ItemNo of DVData (ItemNo itself there).
    int RootItemOf(TCustomDVData* DVData, int ItemNo) const;
    int CurrentRootItem() const;

    TCustomDVData* FRoot;
    TCheckWord FCheckWord;
    TClock* FClock;
    std::thread FThread;
    // The clock of the worker thread's processor time.
    clockid_t FCpuClock{};
    bool FHasCpuClock = false;
    // Wakes the GUI thread to mark what was found.
    QObject FReceiver;

    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FAcknowledged;
    TStop FStopWorking = stAcknowledged;
    // Set with a stop or the end and read by the walk between words, so that the walk needs the
    // lock only to hand over what it found.
    std::atomic<bool> FInterrupt = false;
    bool FTerminated = false;
    bool FDone = false;
    bool FDelaying = false;
    qint64 FDelayUntil = 0;
    std::vector<TMark> FMarks;

    // The walk (read by the worker; changed by the GUI thread only while the worker is paused).
    std::unique_ptr<TDVWordScanner> FScanner;
    std::vector<TFrame> FFrames;
    TCustomDVData* FCurDVData = nullptr;
    int FCurItemNo = 0;
    bool FCurItemCheckStarted = false;
    QString FCurText;
    qsizetype FScanPos = 0;
    bool FForceSetBack = false;
    // Marks not yet handed over, and the words checked since the last hand-over (worker).
    std::vector<TMark> FFound;
    int FWordsSincePublish = 0;
    // With CheckUnchecked: the marks (offset, length) the current item had when the walk entered
    // it; the GUI thread may add to its marks meanwhile.
    std::vector<std::pair<int, int>> FMarkedWords;

    // The pending restart (GUI thread): an item of the viewer's document, and the offset in it
    // when the place lies in that document itself (0: the item's start).
    int FNextRootItem = -1;
    int FNextOffs = 0;
};
