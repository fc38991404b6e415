/*
 * Plays pictures whose bitmap is cut into frames, driven by a timer over a list of animators.
 * DVMakeBitmapAnimator gives a picture its animator and offers it to the document. The list keeps
 * the shortest remaining wait in MinInterval; TimerEvent takes that wait off each animator, moves
 * the due ones to their next frame and invalidates those in view, which leaves the painting to
 * Draw. The picture owns the animator and the list holds bare pointers, so an animator leaves its
 * list when it is destroyed.
 */
#include "richtext/view/animation/animator.h"

#include "platform/canvas.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/view/format/formatted_data.h"

#include <algorithm>

namespace {

const TDVGraphicItemInfo* PictureOf(const TCustomDVItemInfo* Item)
{
    return dynamic_cast<const TDVGraphicItemInfo*>(Item);
}

// Frames of a picture's bitmap: the bitmap cut into cells of the item's image size.
int BitmapFrameCount(const TDVGraphicItemInfo& Picture)
{
    const int w = Picture.GetImageWidth(nullptr), h = Picture.GetImageHeight(nullptr);
    if (w <= 0 || h <= 0 || !Picture.Image)
        return 0;
    // Only whole cells count: a bitmap of 100 by 50 with an image size of 32 by 32 has 3 * 1 = 3
    // frames, and the rest of it is not shown.
    return (Picture.Image->Width() / w) * (Picture.Image->Height() / h);
}

// Where the documents of the animators show: one document's scroll offsets and its control's
// height, read once for a run of animators of the same document.
class TAnimatorView
{
public:
    // Where Animator's picture shows in its control, in client coordinates, when any of it lies
    // within the control's height (its horizontal place is not looked at).
    bool VisibleRect(const TDVAnimator& Animator, QRect& R)
    {
        TCustomDVFormattedData* doc = Animator.DVData;
        if (!doc || !Animator.Item)
            return false;
        // Offsets and height are read once per run of the same document, so this object must not
        // be kept while the document can scroll.
        if (doc != FDoc)
            Read(doc);
        const int no = Animator.Item->DrawItemNo;
        const TDVDrawLines& lines = doc->DrawItems();
        if (no < 0 || no >= lines.Count())
            return false;
        const TDVDrawLineInfo* dli = lines[no];
        const TDVItemList& items = doc->Items();
        // The draw item has to lead back to this very item; a number left from an earlier layout
        // fails here instead of giving another item's place.
        if (dli->ItemNo < 0 || dli->ItemNo >= items.Count() || items.GetObject(dli->ItemNo) != Animator.Item)
            return false;
        const int top = dli->Top - FVOffs;
        // With a control height of 300 and a draw item 40 high, a top from -39 to 299 counts as
        // visible, while -40 and 300 do not.
        if (top + dli->Height <= 0 || top >= FHeight)
            return false;
        const TCustomDVItemInfo& item = *Animator.Item;
        R = QRect(dli->Left - FHOffs + item.GetBorderWidth(), top + item.GetBorderHeight(), item.GetImageWidth(nullptr),
            item.GetImageHeight(nullptr));
        return true;
    }

private:
    void Read(TCustomDVFormattedData* Doc)
    {
        FDoc = Doc;
        // The items' first draw items must be current to be read straight from them.
        Doc->Items().ApplyAllShifts();
        FHOffs = Doc->GetHOffs();
        FVOffs = Doc->GetVOffs();
        // For a document nested in another the height of the root counts; the document's own is
        // used when the root is not a formatted one.
        auto* root = dynamic_cast<TCustomDVFormattedData*>(Doc->GetAbsoluteRootData());
        FHeight = (root ? root : Doc)->GetHeight();
    }

    TCustomDVFormattedData* FDoc = nullptr;
    int FHOffs = 0;
    int FVOffs = 0;
    int FHeight = 0;
};

} // namespace

int DVAnimationInterval(int ItemInterval)
{
    // The product is made in 64 bits because ten times an int can overflow. An interval of 5 gives
    // 50, a negative one gives 0, and 300000000 is cut to INT_MAX.
    return int(std::clamp<long long>(static_cast<long long>(ItemInterval) * 10, 0, INT_MAX));
}

TDVAnimator::TDVAnimator(TCustomDVData* ADVData, TCustomDVItemInfo* AItem)
{
    Update(ADVData, AItem);
}

TDVAnimator::~TDVAnimator()
{
    // Without this the list would go on using a destroyed animator at the next timer event.
    if (List)
        List->Remove(this);
}

void TDVAnimator::Update(TCustomDVData* ADVData, TCustomDVItemInfo* AItem)
{
    // A null ADVData keeps the present document. One that is not a formatted document sets DVData
    // to null, and the picture then counts as not visible.
    if (ADVData)
        DVData = dynamic_cast<TCustomDVFormattedData*>(ADVData);
    Item = AItem;
}

void TDVAnimator::GetExportImageSize(int& Width, int& Height) const
{
    Width = Item ? Item->GetImageWidth(nullptr) : 0;
    Height = Item ? Item->GetImageHeight(nullptr) : 0;
}

int TDVBitmapAnimator::GetFrameCount() const
{
    const TDVGraphicItemInfo* picture = PictureOf(Item);
    return picture ? BitmapFrameCount(*picture) : 0;
}

void TDVBitmapAnimator::Reset()
{
    const TDVGraphicItemInfo* picture = PictureOf(Item);
    Interval = DVAnimationInterval(picture ? picture->Interval : 0);
    FrameIndex = 0;
}

void TDVBitmapAnimator::ChangeFrame()
{
    const TDVGraphicItemInfo* picture = PictureOf(Item);
    Interval = DVAnimationInterval(picture ? picture->Interval : 0);
    ++FrameIndex;
    // This also brings the index back to 0 when the picture has no frames at all.
    if (FrameIndex >= GetFrameCount())
        FrameIndex = 0;
}

void TDVBitmapAnimator::Draw(int X, int Y, TCanvas& Canvas, bool)
{
    const TDVGraphicItemInfo* picture = PictureOf(Item);
    const int frames = GetFrameCount();
    if (!picture || frames <= 0)
        return;
    // A frame count above zero implies that Image is set and that the image width and height are
    // positive, so the dereference and the divisions below hold.
    const TDVGraphic& graphic = picture->ImageCopy ? *picture->ImageCopy : *picture->Image;
    const auto* bitmap = dynamic_cast<const TDVBitmapGraphic*>(&graphic);
    const QImage image = bitmap ? bitmap->Image() : graphic.ToImage();
    const int w = picture->GetImageWidth(nullptr), h = picture->GetImageHeight(nullptr);
    // At least one column is assumed, as the image drawn may be a copy narrower than one frame.
    // With 3 columns of frames 32 by 20, frame 5 lies in column 2 and row 1, so it is copied from
    // (64, 20).
    const int columns = std::max(1, image.width() / w);
    const int frame = FrameIndex % frames;
    Canvas.CopyRect(QRect(X, Y, w, h), image, QRect(frame % columns * w, frame / columns * h, w, h));
}

void TDVBitmapAnimator::DrawForExport(TCanvas& Canvas)
{
    // An export shows the first frame; the index is put back so that the running animation does
    // not jump.
    const int shown = FrameIndex;
    FrameIndex = 0;
    Draw(0, 0, Canvas, false);
    FrameIndex = shown;
}

TDVAnimatorList::~TDVAnimatorList()
{
    Clear();
}

bool TDVAnimatorList::Add(TDVAnimator* Animator)
{
    // A refused animator is left untouched and stays in no list.
    if (Count() >= MaxCount)
        return false;
    Animator->Reset();
    // The shortest wait can only fall here. Remove does not raise it again; the next TimerEvent or
    // Reset works it out anew.
    MinInterval = std::min(MinInterval, Animator->Interval);
    Animator->FListIndex = Count();
    FItems.push_back(Animator);
    Animator->List = this;
    return true;
}

void TDVAnimatorList::Remove(TDVAnimator* Animator)
{
    // The stored index spares a search. Removing index 1 of four moves the animator at 3 to 1,
    // sets its index to 1 and leaves three.
    const int index = Animator->FListIndex;
    if (Animator->List != this || index < 0 || index >= Count() || FItems[size_t(index)] != Animator)
        return;
    // The last animator takes the place of the one leaving: the order of the list means nothing.
    FItems[size_t(index)] = FItems.back();
    FItems[size_t(index)]->FListIndex = index;
    FItems.pop_back();
    // This has to follow the swap: when the leaving animator is itself the last, the swap has just
    // written its index again.
    Animator->List = nullptr;
    Animator->FListIndex = -1;
    if (FItems.empty())
        Active = false;
}

void TDVAnimatorList::Clear()
{
    for (TDVAnimator* animator : FItems) {
        animator->List = nullptr;
        animator->FListIndex = -1;
    }
    FItems.clear();
    Active = false;
}

void TDVAnimatorList::FreeAnimators()
{
    // The animators are taken out of the list first and lose their link to it before they are
    // released. A destructor that runs during the loop then finds no list and cannot change the
    // vector being walked.
    const std::vector<TDVAnimator*> animators = std::move(FItems);
    FItems.clear();
    Active = false;
    for (TDVAnimator* animator : animators) {
        animator->List = nullptr;
        animator->FListIndex = -1;
        // The picture owns its animator: it lets it go.
        if (auto* picture = dynamic_cast<TDVGraphicItemInfo*>(animator->Item); picture && picture->Animator() == animator)
            picture->ReleaseAnimator();
    }
}

void TDVAnimatorList::Reset()
{
    // An empty list keeps this value, so the first animator added sets the shortest wait.
    MinInterval = INT_MAX;
    for (TDVAnimator* animator : FItems) {
        animator->Reset();
        MinInterval = std::min(MinInterval, animator->Interval);
    }
}

void TDVAnimatorList::ResetBackground()
{
    for (TDVAnimator* animator : FItems)
        animator->ResetBackground();
}

void TDVAnimatorList::TimerEvent()
{
    // The elapsed time is taken to be the shortest wait, not read from a clock. With waits of 100
    // and 250, the first animator becomes due and starts again at its full interval, while the
    // second has 150 left.
    const int elapsed = MinInterval;
    MinInterval = INT_MAX;
    TAnimatorView view;
    for (TDVAnimator* animator : FItems) {
        animator->Interval -= elapsed;
        if (animator->Interval < 1) {
            animator->ChangeFrame();
            QRect r;
            // The frame advances even when the picture is out of view; only the repainting is left
            // out, and the animator's background is reset instead.
            if (view.VisibleRect(*animator, r))
                animator->DVData->InvalidateRect(r);
            else
                animator->ResetBackground();
        }
        MinInterval = std::min(MinInterval, animator->Interval);
    }
}

void DVMakeBitmapAnimator(TCustomDVItemInfo* Item, TCustomDVData* DVData, std::unique_ptr<IDVAnimator>& Animator)
{
    auto* picture = dynamic_cast<TDVGraphicItemInfo*>(Item);
    const bool animated = picture && picture->Interval > 0
        && dynamic_cast<const TDVBitmapGraphic*>(picture->Image.get()) && BitmapFrameCount(*picture) > 1;
    // An animator goes when the picture is no longer animated or when it is of another class; a
    // bitmap animator stays and is started afresh below.
    if (!animated || (Animator && !dynamic_cast<TDVBitmapAnimator*>(Animator.get())))
        Animator.reset();
    if (!animated)
        return;
    if (Animator) {
        auto* animator = static_cast<TDVBitmapAnimator*>(Animator.get());
        animator->Update(DVData, Item);
        animator->Reset();
        return;
    }
    auto* document = dynamic_cast<TCustomDVFormattedData*>(DVData);
    if (!document)
        return;
    auto animator = std::make_unique<TDVBitmapAnimator>(DVData, Item);
    // Animator becomes the owner before the document sees the bare pointer, so a refused animator
    // is destroyed by the reset below.
    TDVAnimator* listed = animator.get();
    Animator = std::move(animator);
    // A document that keeps no animators, or a full list, refuses it.
    if (!document->InsertAnimator(listed))
        Animator.reset();
}

void DVInitAnimation()
{
    // The initializer of a static local runs once, so later calls do not set the factory again.
    static const bool installed = [] {
        DVSetAnimatorFactory(&DVMakeBitmapAnimator);
        return true;
    }();
    (void)installed;
}
