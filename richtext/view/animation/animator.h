// Animated pictures: animators that step through the frames of a picture, and the list of a viewer that its animation timer drives.
#pragma once

#include "richtext/model/items/item_animator.h"

#include <climits>
#include <vector>

class TCustomDVData;
class TCustomDVFormattedData;
class TCustomDVItemInfo;
class TDVAnimatorList;

// How long a frame shows, in milliseconds, for a picture interval in hundredths of a second: the
// product in 64 bits, held at the largest timer interval.
int DVAnimationInterval(int ItemInterval);

class TDVAnimator : public IDVAnimator
{
public:
    TDVAnimator(TCustomDVData* ADVData, TCustomDVItemInfo* AItem);
    // Leaves its list; a list left empty stops.
    ~TDVAnimator() override;
    TDVAnimator(const TDVAnimator&) = delete;
    TDVAnimator& operator=(const TDVAnimator&) = delete;

    // The list it belongs to (none when not listed), the frame shown, the milliseconds until the
    // next frame, the picture and the document that holds it.
    TDVAnimatorList* List = nullptr;
    int FrameIndex = 0;
    int Interval = 0;
    TCustomDVItemInfo* Item = nullptr;
    TCustomDVFormattedData* DVData = nullptr;

    void Update(TCustomDVData* ADVData, TCustomDVItemInfo* AItem) override;
    virtual int GetFrameCount() const = 0;
    // What lies behind the picture changed (nothing to keep here).
    virtual void ResetBackground() { }
    // Back to the first frame, its full interval to go.
    virtual void Reset() = 0;
    // The next frame, its full interval to go.
    virtual void ChangeFrame() = 0;
    // The item's image size (its own without a size set).
    void GetExportImageSize(int& Width, int& Height) const override;
    bool ExportIgnoresScale() const override { return false; }

private:
    friend class TDVAnimatorList;
    // Its place in List, so that leaving it takes no search.
    int FListIndex = -1;
};

// Frames of equal size laid out in a grid in a bitmap, read row by row; the item's image size is
// the frame size.
class TDVBitmapAnimator : public TDVAnimator
{
public:
    using TDVAnimator::TDVAnimator;
    int GetFrameCount() const override;
    void Reset() override;
    void ChangeFrame() override;
    void Draw(int X, int Y, TCanvas& Canvas, bool Animation) override;
    // The first frame at (0, 0); the frame shown stays.
    void DrawForExport(TCanvas& Canvas) override;
    bool ExportIgnoresScale() const override { return true; }
};

// The animators of a viewer's documents; the viewer's timer calls TimerEvent after MinInterval.
class TDVAnimatorList
{
public:
    static constexpr int MaxCount = 100000;
    TDVAnimatorList() = default;
    // The animators stay with their pictures, unlisted.
    ~TDVAnimatorList();
    TDVAnimatorList(const TDVAnimatorList&) = delete;
    TDVAnimatorList& operator=(const TDVAnimatorList&) = delete;

    // The timer runs; the interval it runs with; the smallest interval left of any animator.
    bool Active = false;
    int LastMinInterval = INT_MAX;
    int MinInterval = INT_MAX;

    int Count() const { return int(FItems.size()); }
    TDVAnimator* Items(int Index) const { return FItems[size_t(Index)]; }
    // Resets Animator and lists it; false, leaving it unlisted, when the list is full.
    bool Add(TDVAnimator* Animator);
    // Unlists Animator; an emptied list stops.
    void Remove(TDVAnimator* Animator);
    // Unlists every animator, leaving them with their pictures; stops.
    void Clear();
    // Unlists every animator and frees it (its picture stops playing); stops.
    void FreeAnimators();
    // Every animator back to its first frame.
    void Reset();
    void ResetBackground();
    // One tick: MinInterval has passed. Animators whose time ran out show their next frame, and
    // those on screen have their rectangle repainted.
    void TimerEvent();

private:
    std::vector<TDVAnimator*> FItems;
};

// The factory pictures call when they are inserted or change: a bitmap animator for a picture
// with an interval whose bitmap holds more than one frame, none otherwise.
void DVMakeBitmapAnimator(TCustomDVItemInfo* Item, TCustomDVData* DVData, std::unique_ptr<IDVAnimator>& Animator);
// Installs DVMakeBitmapAnimator as the pictures' factory (once; later calls do nothing).
void DVInitAnimation();
