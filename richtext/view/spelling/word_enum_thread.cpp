/*
 * A worker thread walks a tree of documents item by item and word by word, and the GUI thread
 * applies what it finds as marks on the items. The walk collects its marks in FFound without a
 * lock; publishing moves them under FLock into FMarks, from where DrainMarks takes them. The walk
 * also reads the documents and its own position unlocked, so the GUI thread calls Stop before it
 * changes either and ContinueCheck afterwards. FStopWorking carries that handshake, with FWake
 * rousing the worker and FAcknowledged answering it. A restart place recorded in between takes
 * effect in ApplyPendingRestart.
 */
#include "richtext/view/spelling/word_enum_thread.h"

#include "platform/event_guard.h"
#include "platform/timer_service.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/items/word_painters.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/format/formatted_data.h"
#include "richtext/view/spelling/word_scanner.h"

#include <QMetaObject>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int SymbolCharset = 2;
// The walk hands over what it found once it has this many marks or has checked this many words
// since the last hand-over: a wake-up of the GUI thread per batch, not per word.
constexpr size_t MarksPerHandOver = 256;
constexpr int WordsPerHandOver = 2048;

// Whether the words of a text item are left alone: text in a symbol font, and hyperlinks that
// show an address.
bool SkipsWords(const TCustomDVData& DVData, const TCustomDVItemInfo& Item, const QString& Text)
{
    const TDVStyle* style = DVData.GetDVStyle();
    if (!style)
        return false;
    // A style number outside the list has no font to judge by, so the words of such an item are
    // checked.
    const int styleNo = DVData.GetActualStyle(Item);
    if (styleNo < 0 || styleNo >= style->TextStyles().Count())
        return false;
    const TFontInfo& font = style->TextStyles()[styleNo];
    if (font.Charset == SymbolCharset)
        return true;
    if (!font.Jump)
        return false;
    const QString trimmed = Text.trimmed();
    return DVIsURL(trimmed) || DVIsEmail(trimmed);
}

QString ItemTextOf(const TCustomDVData& DVData, const TCustomDVItemInfo& Item)
{
    if (Item.ItemOptions.Contains(dvioUnicode))
        return DVURawToWide(Item.ItemText);
    return DVUItemTextToWide(Item.ItemText, false, DVData.GetItemCodePage2(Item));
}

} // namespace

TDVWordEnumThread::TDVWordEnumThread(TCustomDVData* Root, TCheckWord CheckWord, TClock* Clock)
    : FRoot(Root)
    , FCheckWord(std::move(CheckWord))
    , FClock(Clock)
{
    Reset();
    FThread = std::thread([this] {
        // The lowest priority a thread of an ordinary process can take: it yields to the GUI
        // thread and to everything else the machine runs.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);
        Guarded("Live spelling", [&] { Execute(); });
        const std::lock_guard lock(FLock);
        // From here on Stop and ContinueCheck return at once, and a GUI thread waiting in Stop is
        // let go.
        FStopWorking = stFinished;
        FCurText.clear();
        FAcknowledged.notify_all();
    });
    FHasCpuClock = pthread_getcpuclockid(FThread.native_handle(), &FCpuClock) == 0;
}

double TDVWordEnumThread::ThreadCpuSeconds() const
{
    timespec time{};
    if (!FHasCpuClock || clock_gettime(FCpuClock, &time) != 0)
        return 0;
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

TDVWordEnumThread::~TDVWordEnumThread()
{
    Finish();
}

void TDVWordEnumThread::Execute()
{
    std::unique_lock lock(FLock);
    while (!FTerminated) {
        // The request is answered before the state is tested, so the same pass goes on to sleep
        // below.
        if (FStopWorking == stRequested) {
            FStopWorking = stAcknowledged;
            FAcknowledged.notify_all();
        }
        if (FStopWorking != stWorking || FDone) {
            FWake.wait(lock);
            continue;
        }
        if (FDelaying) {
            // With a pause set at 1000 the deadline is 1050; at 1020 there are 30 ms left and the
            // worker sleeps 10 of them before it looks again.
            const qint64 left = FDelayUntil - FClock->NowMs();
            if (left > 0) {
                // A clock that is not the system's moves on its own schedule: look at it often.
                FWake.wait_for(lock, std::chrono::milliseconds(std::min<qint64>(left, 10)));
                continue;
            }
            FDelaying = false;
            continue;
        }
        // The walk runs without the lock: the GUI thread changes nothing it reads before the
        // worker has acknowledged a stop, and the marks it applies meanwhile belong to items the
        // walk has entered already, whose marks it took when it entered them.
        lock.unlock();
        bool more = true;
        {
            // PublishLocked and the loop's own tests need the lock, so it is taken again however
            // the walk ends.
            const auto relock = OnScopeExit([&] { lock.lock(); });
            // Relaxed order is enough: the flag only ends the loop, and the data is handed over
            // under FLock.
            while (more && !FInterrupt.load(std::memory_order_relaxed))
                more = Step();
        }
        // This comes before the stop is acknowledged at the top of the loop, so the DrainMarks in
        // Stop finds everything the walk collected.
        PublishLocked();
        if (!more) {
            FDone = true;
            FAcknowledged.notify_all();
        }
    }
}

bool TDVWordEnumThread::Step()
{
    const TDVItemList& items = FCurDVData->Items();
    // The end of an item list ends the walk only in the root document; inside an item it leads to
    // that item's next document or back to its parent.
    if (FCurItemNo >= items.Count()) {
        if (FFrames.empty())
            return false;
        LeaveSubDocument();
        return true;
    }
    TCustomDVItemInfo* item = items.GetObjectAsIs(FCurItemNo);
    if (!FCurItemCheckStarted) {
        if (item->StyleNo < 0 || (!CheckUnchecked && item->ItemState.Contains(dvisSpellChecked))) {
            TFrame frame{FCurDVData, FCurItemNo, nullptr};
            if (TCustomDVData* sub = item->GetSubDVData(frame.Store, dvdFirst)) {
                // The frame keeps Store because LeaveSubDocument passes it again to ask the same
                // item for its next document.
                FFrames.push_back(std::move(frame));
                FCurDVData = sub;
                FCurItemNo = 0;
            } else {
                ++FCurItemNo;
            }
            return true;
        }
        FCurText = ItemTextOf(*FCurDVData, *item);
        FScanPos = 0;
        FCurItemCheckStarted = true;
        TakeMarkedWords(*item);
        const bool skips = SkipsWords(*FCurDVData, *item, FCurText);
        // With no text left the scanner finds no word, so the item still takes the normal way out
        // and is reported as checked.
        if (skips)
            FCurText.clear();
        // An item without marks has none to lose (its painters are read before the GUI thread
        // hears of it, like its marks above).
        if ((skips || !CheckUnchecked) && item->WordPaintList)
            Found({mkClear, FCurDVData, FCurItemNo, item, 0, 0});
    }
    qsizetype start = 0, length = 0;
    const auto marked = [this](qsizetype Start) { return IsMarkedWord(Start); };
    if (!FScanner->NextWord(FCurText, FScanPos, start, length, CheckUnchecked ? marked : std::function<bool(qsizetype)>())) {
        // Queued after the item's words, so the GUI thread sets the checked state only once their
        // marks are applied.
        Found({mkChecked, FCurDVData, FCurItemNo, item, 0, 0});
        FCurItemCheckStarted = false;
        ++FCurItemNo;
        return true;
    }
    // The scanner counts from 0 and marks count from 1: a word at index 4 with length 3 becomes
    // offset 5, length 3.
    if (FCheckWord(FCurText.mid(start, length), item->StyleNo))
        Found({mkWord, FCurDVData, FCurItemNo, item, int(start) + 1, int(length)});
    // Correct words leave no mark, so they are counted here; otherwise a few marks could wait
    // through a long stretch of correct text.
    if (++FWordsSincePublish >= WordsPerHandOver)
        Publish();
    return true;
}

void TDVWordEnumThread::TakeMarkedWords(const TCustomDVItemInfo& Item)
{
    FMarkedWords.clear();
    if (!CheckUnchecked || !Item.WordPaintList)
        return;
    for (int i = 0; i < Item.WordPaintList->Count(); ++i) {
        const TDVWordPainter* painter = Item.WordPaintList->Get(i);
        // The list can hold painters of other kinds, and those must not keep a word from being
        // checked.
        if (dynamic_cast<const TDVWordMisspellPainter*>(painter))
            FMarkedWords.emplace_back(painter->StartOffs, painter->Length);
    }
}

bool TDVWordEnumThread::IsMarkedWord(qsizetype Start) const
{
    // A mark with offset 5 and length 3 covers 5 to 7: a word starting at index 4 is marked, one
    // starting at index 7 (offset 8) is not.
    const int index = int(Start) + 1;
    return std::any_of(FMarkedWords.begin(), FMarkedWords.end(),
        [&](const std::pair<int, int>& m) { return m.first <= index && index < m.first + m.second; });
}

void TDVWordEnumThread::LeaveSubDocument()
{
    TFrame& parent = FFrames.back();
    TCustomDVItemInfo* holder = parent.DVData->Items().GetObjectAsIs(parent.ItemNo);
    if (TCustomDVData* next = holder->GetSubDVData(parent.Store, dvdNext)) {
        FCurDVData = next;
        FCurItemNo = 0;
        return;
    }
    // Both values are read before pop_back, which destroys the frame that parent refers to. The
    // extra 1 steps past the item whose documents are now all walked.
    FCurDVData = parent.DVData;
    FCurItemNo = parent.ItemNo + 1;
    FFrames.pop_back();
}

void TDVWordEnumThread::Found(TMark Mark)
{
    FFound.push_back(Mark);
    if (FFound.size() >= MarksPerHandOver)
        Publish();
}

void TDVWordEnumThread::Publish()
{
    // FLock is not recursive, so code that already holds it, as Execute does, calls PublishLocked
    // instead.
    const std::lock_guard lock(FLock);
    PublishLocked();
}

void TDVWordEnumThread::PublishLocked()
{
    FWordsSincePublish = 0;
    if (FFound.empty())
        return;
    // Marks still waiting mean that a queued call has yet to collect them, and it will take these
    // as well; a second call would be wasted.
    const bool wake = FMarks.empty();
    if (wake)
        FMarks.swap(FFound);
    else
        FMarks.insert(FMarks.end(), FFound.begin(), FFound.end());
    FFound.clear();
    if (wake)
        QMetaObject::invokeMethod(&FReceiver, [this] { Guarded("Marking misspelled words", [&] { DrainMarks(); }); },
            Qt::QueuedConnection);
}

void TDVWordEnumThread::DrainMarks()
{
    std::vector<TMark> marks;
    {
        const std::lock_guard lock(FLock);
        // Only the swap needs the lock; applying the marks and repainting does not hold up the
        // worker.
        marks.swap(FMarks);
    }
    for (const TMark& mark : marks)
        ApplyMark(mark);
}

void TDVWordEnumThread::ApplyMark(const TMark& Mark)
{
    const TDVItemList& items = Mark.DVData->Items();
    // A mark applies only while the same item object still stands at its index; after an insertion
    // or deletion it is dropped.
    if (Mark.ItemNo >= items.Count() || items.GetObjectAsIs(Mark.ItemNo) != Mark.Item)
        return;
    switch (Mark.Kind) {
    case mkClear: Mark.Item->ClearLiveSpellingResult(); return;
    case mkChecked: Mark.Item->ItemState.Include(dvisSpellChecked); return;
    case mkWord: break;
    }
    Mark.Item->AddMisspelling(Mark.Offs, Mark.Length);
    // A document that is not formatted, or has nothing laid out yet, keeps the mark but needs no
    // repaint.
    auto* doc = dynamic_cast<TCustomDVFormattedData*>(Mark.DVData);
    if (!doc || doc->DrawItems().Count() == 0)
        return;
    int first = -1, last = -1, offs = 0;
    doc->Item2DrawItem(Mark.ItemNo, Mark.Offs, first, offs);
    // A word can be spread over several draw items, so its start and the position just after it
    // are both looked up: offsets 5 and 8 for offset 5, length 3.
    doc->Item2DrawItem(Mark.ItemNo, Mark.Offs + Mark.Length, last, offs);
    if (first < 0 || last < first)
        return;
    for (int no = first; no <= last; ++no)
        doc->InvalidateDrawItem(no, 3);
}

void TDVWordEnumThread::Reset()
{
    // The lock alone does not keep the walk out, since it runs without it; the worker has to be
    // paused or not yet started.
    const std::lock_guard lock(FLock);
    FScanner = std::make_unique<TDVWordScanner>(FRoot->GetDelimiters());
    FFrames.clear();
    FCurDVData = FRoot;
    FCurItemNo = 0;
    FCurItemCheckStarted = false;
    FForceSetBack = false;
    FDone = false;
    CheckUnchecked = false;
    HasModifiedWord = false;
    FNextRootItem = -1;
    FNextOffs = 0;
}

void TDVWordEnumThread::Stop(bool ResetNexts)
{
    {
        std::unique_lock lock(FLock);
        if (FStopWorking == stFinished)
            return;
        if (ResetNexts) {
            FNextRootItem = -1;
            FNextOffs = 0;
        }
        // When a stop was requested or acknowledged before, there is nothing more to ask for.
        if (FStopWorking == stWorking) {
            FStopWorking = stRequested;
            FInterrupt = true;
            FWake.notify_all();
            // A worker that sleeps out the typing pause or is done reads nothing more; a working
            // one stops at its next word.
            FAcknowledged.wait(lock, [&] { return FStopWorking != stRequested || FDone || FDelaying; });
        }
    }
    // DrainMarks takes FLock itself, so it is called between the two locked sections.
    DrainMarks();
    const std::lock_guard lock(FLock);
    if (ResetNexts && FCurItemCheckStarted && FCurItemNo < FCurDVData->Items().Count())
        FCurDVData->Items().GetObjectAsIs(FCurItemNo)->ClearLiveSpellingResult();
    // The text may change during the stop, so the item is entered anew and scanned from its start
    // unless a restart sets another place.
    FCurItemCheckStarted = false;
}

void TDVWordEnumThread::ContinueCheck()
{
    const std::lock_guard lock(FLock);
    if (FStopWorking == stFinished)
        return;
    // This moves the walk's position, which the worker reads unlocked, so ContinueCheck belongs
    // after a Stop.
    ApplyPendingRestart();
    FInterrupt = false;
    FDelaying = true;
    // A further call starts the pause over: calls at 1000 and 1030 let the worker go on at 1080,
    // not at 1050.
    FDelayUntil = FClock->NowMs() + TypingPauseMs;
    FStopWorking = stWorking;
    // Without a restart pending, a walk that had reached the end finds it again in its first step
    // and is done once more.
    FDone = false;
    FWake.notify_all();
}

bool TDVWordEnumThread::Working() const
{
    const std::lock_guard lock(FLock);
    return FStopWorking == stWorking;
}

void TDVWordEnumThread::Finish()
{
    // Makes a second call harmless, such as the destructor's after an explicit Finish.
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard lock(FLock);
        FTerminated = true;
        FInterrupt = true;
        FWake.notify_all();
    }
    // Joined without the lock, because the thread takes FLock once more on its way out.
    FThread.join();
    FHasCpuClock = false;
    DrainMarks();
}

bool TDVWordEnumThread::Done() const
{
    const std::lock_guard lock(FLock);
    return FDone;
}

bool TDVWordEnumThread::WaitUntilDone()
{
    {
        std::unique_lock lock(FLock);
        while (FStopWorking == stWorking && !FDone) {
            // A pause that has not run out on the clock would be waited for in vain.
            if (FDelaying && FClock->NowMs() < FDelayUntil)
                return false;
            FAcknowledged.wait_for(lock, std::chrono::milliseconds(10));
        }
        if (!FDone)
            return false;
    }
    DrainMarks();
    return true;
}

void TDVWordEnumThread::LaterSetBackTo(TCustomDVData* DVData, int ItemNo, int Offs)
{
    const std::lock_guard lock(FLock);
    DVData = DVData->GetSourceDVData();
    // The place is kept as the item of the viewer's document that holds it, so that the earliest
    // of several places wins wherever they lie, and a document freed meanwhile is never read.
    const int rootItem = RootItemOf(DVData, ItemNo);
    // An offset means something only in the root document; a place inside a nested document
    // restarts at the start of the holding item.
    const int offs = DVData == FRoot ? std::max(Offs, 0) : 0;
    // With item 5, offset 8 pending, item 5 at offset 3 or item 3 at any offset replaces it, while
    // item 5 at offset 12 does not.
    if (FNextRootItem < 0 || rootItem < FNextRootItem || (rootItem == FNextRootItem && offs < FNextOffs)) {
        FNextRootItem = rootItem;
        FNextOffs = offs;
    }
}

void TDVWordEnumThread::SetBackToCurItem(TCustomDVData* DVData, int ItemNo)
{
    if (!HasModifiedWord)
        return;
    HasModifiedWord = false;
    DVData = DVData->GetSourceDVData();
    {
        const std::lock_guard lock(FLock);
        const int edited = RootItemOf(DVData, ItemNo);
        // The walk has yet to reach this item and will check the new text then.
        if (edited > CurrentRootItem())
            return;
        if (edited < CurrentRootItem())
            DVData->GetItem(ItemNo)->ClearLiveSpellingResult();
        CheckUnchecked = false;
        FNextRootItem = -1;
        FNextOffs = 0;
    }
    // Called without the lock, which LaterSetBackTo takes itself.
    LaterSetBackTo(DVData, ItemNo, 0);
    const std::lock_guard lock(FLock);
    ApplyPendingRestart();
}

void TDVWordEnumThread::RemoveDVData(TCustomDVData* DVData)
{
    const std::lock_guard lock(FLock);
    // The frames are the documents above the current one, so this also catches the removal of a
    // document that holds the one being walked.
    if (FCurDVData == DVData || std::any_of(FFrames.begin(), FFrames.end(), [&](const TFrame& f) { return f.DVData == DVData; }))
        FForceSetBack = true;
}

bool TDVWordEnumThread::IsChecked(TCustomDVData* DVData, int ItemNo)
{
    const std::lock_guard lock(FLock);
    // The root item being walked does not count as passed, not even for its inner documents that
    // are finished: with the walk inside root item 7, only places up to item 6 are.
    return RootItemOf(DVData->GetSourceDVData(), ItemNo) < CurrentRootItem() || FDone;
}

int TDVWordEnumThread::RootItemOf(TCustomDVData* DVData, int ItemNo) const
{
    while (DVData && DVData != FRoot) {
        std::unique_ptr<TDVStoreSubDVData> location;
        const int parentItem = DVData->GetParentInfo(location);
        TCustomDVData* parent = DVData->GetParentData();
        // A document with no way up to the root gives item 0, so a restart for it covers the whole
        // document.
        if (parentItem < 0 || !parent)
            return 0;
        DVData = parent->GetSourceDVData();
        ItemNo = parentItem;
    }
    return ItemNo;
}

int TDVWordEnumThread::CurrentRootItem() const
{
    // The first frame is the outermost one, so its item is the root item that holds the walk
    // however deep it is.
    return FFrames.empty() ? FCurItemNo : FFrames.front().ItemNo;
}

void TDVWordEnumThread::ApplyPendingRestart()
{
    if (FNextRootItem < 0) {
        if (FForceSetBack) {
            FFrames.clear();
            FCurDVData = FRoot;
            FCurItemNo = 0;
            FCurItemCheckStarted = false;
            FForceSetBack = false;
        }
        return;
    }
    const int rootItem = FNextRootItem, nextOffs = FNextOffs;
    FNextRootItem = -1;
    FNextOffs = 0;
    const int current = CurrentRootItem();
    // A place ahead of the walk needs no move, because the walk comes to it; a forced restart
    // moves there all the same, as the current position can no longer be used.
    if (FForceSetBack || rootItem <= current) {
        FFrames.clear();
        FCurDVData = FRoot;
        // Items may have been deleted since the place was recorded; an index equal to the count
        // makes the next step find the end.
        FCurItemNo = std::min(rootItem, FRoot->Items().Count());
        FCurItemCheckStarted = false;
        // Within the viewer's document an item left behind is scanned again from the word
        // holding the offset; its marks before that word stay.
        if (rootItem < current && nextOffs > 1 && FCurItemNo < FRoot->Items().Count()) {
            TCustomDVItemInfo* item = FRoot->Items().GetObjectAsIs(FCurItemNo);
            if (item->StyleNo >= 0) {
                FCurText = ItemTextOf(*FRoot, *item);
                qsizetype pos = std::min<qsizetype>(nextOffs - 1, FCurText.size());
                // In "one twoo three" offset 7 gives position 6, which moves back to 4, the start
                // of "twoo"; the painters are then cleared from offset 5.
                while (pos > 0 && FScanner->IsWordChar(FCurText[pos - 1]))
                    --pos;
                FScanPos = pos;
                // Step takes the item as entered already and so sends no clearing mark, which
                // would remove the marks before the position too.
                FCurItemCheckStarted = true;
                TakeMarkedWords(*item);
                if (!CheckUnchecked)
                    item->ClearWordPainters(int(pos) + 1);
            }
        }
    }
    FForceSetBack = false;
    FDone = false;
}
