// The viewer's live spelling entries: starting and ending the worker, and telling it about changes.
#include "richtext/view/control/custom_doc_view.h"

#include "platform/event_guard.h"
#include "platform/timer_service.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/spelling/word_enum_thread.h"

#include <QMetaObject>

#include <functional>
#include <utility>

namespace {

// Whether the worker has passed the item, so that its marks are current.
TDVWordEnumThread* WorkerThatChecked(TCustomDocView& View, TCustomDVData* DVData, int ItemNo)
{
    TDVWordEnumThread* worker = View.WordEnumThread();
    return worker && worker->IsChecked(DVData, ItemNo) ? worker : nullptr;
}

// Runs Action on every item of Data and of the documents inside its items.
void ForEachItem(TCustomDVData& Data, const std::function<void(TCustomDVData&, int ItemNo)>& Action)
{
    int unused = 0;
    Data.EnumItems([&](TCustomDVData* DVData, int ItemNo, int&, const QString&, bool&) { Action(*DVData, ItemNo); },
        unused, QString());
}

void RemoveAllMarks(TCustomDVData& Data)
{
    ForEachItem(Data, [](TCustomDVData& DVData, int ItemNo) { DVData.GetItem(ItemNo)->ClearLiveSpellingResult(); });
}

} // namespace

TCustomDocView::TLiveSpellingPause::TLiveSpellingPause(TCustomDocView& View) : FView(View)
{
    ++FView.FLiveSpellingPauses;
    if (FView.FWordEnumThread && FView.FWordEnumThread->Working()) {
        FPaused = FView.FWordEnumThread.get();
        FPaused->Stop(false);
    }
}

TCustomDocView::TLiveSpellingPause::~TLiveSpellingPause()
{
    --FView.FLiveSpellingPauses;
    // The entry may have ended the worker (Clear does).
    if (FPaused && FView.FWordEnumThread.get() == FPaused)
        FPaused->ContinueCheck();
    else if (FView.FLiveSpellingPauses == 0 && std::exchange(FView.FLiveSpellingResumeHeld, false))
        FView.PostLiveSpellingResume();
}

void TCustomDocView::PostLiveSpellingResume()
{
    if (FLiveSpellingResumePosted)
        return;
    FLiveSpellingResumePosted = true;
    QMetaObject::invokeMethod(
        this, [this] { Guarded("Live spelling", [&] { ResumeLiveSpellingWhenIdle(); }); }, Qt::QueuedConnection);
}

void TCustomDocView::ResumeLiveSpellingWhenIdle()
{
    FLiveSpellingResumePosted = false;
    // A viewer entry that runs an event loop keeps the items to itself until it ends.
    if (FLiveSpellingPauses > 0) {
        FLiveSpellingResumeHeld = true;
        return;
    }
    FLiveSpellingWritePause = false;
    if (FWordEnumThread && !FWordEnumThread->Working())
        FWordEnumThread->ContinueCheck();
}

void TCustomDocView::PauseLiveSpellingUntilIdle()
{
    // The change sends the worker back itself.
    FLiveSpellingWritePause = false;
    if (!FWordEnumThread || !FWordEnumThread->Working())
        return;
    FWordEnumThread->Stop(false);
    PostLiveSpellingResume();
}

void TCustomDocView::PauseLiveSpellingForChange(TCustomDVData* DVData, int ItemNo)
{
    if (!FWordEnumThread)
        return;
    if (FWordEnumThread->Working()) {
        FWordEnumThread->Stop(false);
        FLiveSpellingWritePause = true;
        PostLiveSpellingResume();
    }
    if (!FLiveSpellingWritePause)
        return;
    // The item's marks belong to the text that goes; the worker checks it again.
    if (ItemNo < DVData->ItemCount())
        if (TCustomDVItemInfo* item = DVData->Items().GetObjectAsIs(ItemNo))
            item->ClearWordPainters(0);
    FWordEnumThread->LaterSetBackTo(DVData, ItemNo, 0);
}

void TCustomDocView::SetSpellingClock(TClock* Clock)
{
    FSpellingClock = Clock;
}

void TCustomDocView::StartLiveSpelling()
{
    if (!Flags.Contains(dvflRoot) || !OnSpellingCheck || !FStyle)
        return;
    if (FWordEnumThread) {
        FWordEnumThread->Stop(true);
    } else {
        if (!FSpellingClock) {
            FOwnSpellingClock = std::make_unique<TSystemClock>();
            FSpellingClock = FOwnSpellingClock.get();
        }
        FWordEnumThread = std::make_unique<TDVWordEnumThread>(
            FDVData.get(),
            [this](const QString& Word, int StyleNo) {
                bool misspelled = false;
                OnSpellingCheck(Word, StyleNo, misspelled);
                return misspelled;
            },
            FSpellingClock);
    }
    RemoveAllMarks(*FDVData);
    FWordEnumThread->Reset();
    FLiveSpellingWritePause = false;
    FWordEnumThread->ContinueCheck();
}

void TCustomDocView::ClearLiveSpellingResults()
{
    if (!FWordEnumThread)
        return;
    FWordEnumThread->Finish();
    FWordEnumThread.reset();
    RemoveAllMarks(*FDVData);
    InvalidateWithEditors();
}

void TCustomDocView::LiveSpellingValidateWord(const QString& AWord)
{
    const TLiveSpellingPause pause(*this);
    bool changed = false;
    ForEachItem(*FDVData, [&](TCustomDVData& DVData, int ItemNo) {
        changed = DVData.GetItem(ItemNo)->ValidateMisspelledWord(DVData.GetItemTextW(ItemNo), AWord) || changed;
    });
    if (changed)
        InvalidateView();
}

void TCustomDocView::LaterSetBackLiveSpellingTo(TCustomDVData* DVData, int ItemNo, int Offs, bool ClearPainters)
{
    if (!FWordEnumThread)
        return;
    const TLiveSpellingPause pause(*this);
    if (ClearPainters)
        DVData->GetSourceDVData()->GetItem(ItemNo)->ClearWordPainters(Offs);
    FWordEnumThread->LaterSetBackTo(DVData, ItemNo, Offs);
}

void TCustomDocView::RemoveDVDataFromLiveSpelling(TCustomDVData* DVData)
{
    if (FWordEnumThread)
        FWordEnumThread->RemoveDVData(DVData);
}

void TCustomDocView::AdjustLiveSpellingOnKeyPress(TCustomDVData* DVData, int ItemNo, int Index, QChar ch)
{
    const TLiveSpellingPause pause(*this);
    TDVWordEnumThread* worker = WorkerThatChecked(*this, DVData, ItemNo);
    if (!worker)
        return;
    TCustomDVData* source = DVData->GetSourceDVData();
    if (source->GetItem(ItemNo)->AdjustWordPaintersOnInsert(Index, source->GetItemTextW(ItemNo), ch, source)) {
        worker->HasModifiedWord = false;
        worker->CheckUnchecked = true;
        worker->LaterSetBackTo(source, ItemNo, 0);
    } else {
        worker->HasModifiedWord = true;
    }
}

void TCustomDocView::AdjustLiveSpellingOnDelete(TCustomDVData* DVData, int ItemNo, int Index, int Count)
{
    const TLiveSpellingPause pause(*this);
    TDVWordEnumThread* worker = WorkerThatChecked(*this, DVData, ItemNo);
    if (!worker)
        return;
    TCustomDVData* source = DVData->GetSourceDVData();
    if (source->GetItem(ItemNo)->AdjustWordPaintersOnDelete(Index, Count)) {
        worker->HasModifiedWord = false;
        worker->CheckUnchecked = true;
        worker->LaterSetBackTo(source, ItemNo, 0);
    } else {
        worker->HasModifiedWord = true;
    }
}

void TCustomDocView::LiveSpellingCheckCurrentItem(TCustomDVData* DVData, int ItemNo)
{
    if (!FWordEnumThread || !FWordEnumThread->HasModifiedWord)
        return;
    const TLiveSpellingPause pause(*this);
    FWordEnumThread->HasModifiedWord = false;
    FWordEnumThread->CheckUnchecked = true;
    FWordEnumThread->LaterSetBackTo(DVData, ItemNo, 0);
}

void TCustomDocView::ContinueLiveSpelling()
{
    if (!FWordEnumThread)
        return;
    FWordEnumThread->Stop(false);
    FLiveSpellingWritePause = false;
    FWordEnumThread->ContinueCheck();
}
