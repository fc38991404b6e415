// Animated pictures in the viewer: frames cut from the bitmap, the list of animators and its limit, the animation timer's ticks and re-arming, the animation modes, repainting only what shows, and the frames on screen (a screenshot when PELMAR_SCREENSHOTS is set).
#include "viewer_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/view/animation/animator.h"

#include <QPainter>

#include <memory>
#include <vector>

namespace {

const QColor FrameColors[] = {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::magenta)};

// A bitmap of Columns x Rows frames of 32 x 32, frame f filled with FrameColors[f].
QImage FrameStrip(int Columns, int Rows = 1)
{
    QImage image(32 * Columns, 32 * Rows, QImage::Format_RGB32);
    for (int f = 0; f < Columns * Rows; ++f) {
        QPainter painter(&image);
        painter.fillRect(QRect(f % Columns * 32, f / Columns * 32, 32, 32), FrameColors[f % 4]);
    }
    return image;
}

class AnimationTest : public ViewerTest
{
protected:
    // A picture of Bitmap showing frames of FrameSize (0: the bitmap's own size), Interval
    // hundredths of a second each, in a paragraph of its own.
    TDVGraphicItemInfo* AddAnimated(const QImage& Bitmap, int Interval, int FrameSize = 32)
    {
        auto item = std::make_unique<TDVGraphicItemInfo>(
            View->DVData(), std::make_unique<TDVBitmapGraphic>(Bitmap), dvvaBaseline);
        item->ImageWidth = FrameSize;
        item->ImageHeight = FrameSize;
        item->Interval = Interval;
        item->ParaNo = 0;
        TDVGraphicItemInfo* picture = item.get();
        View->AddItem(QString(), std::move(item));
        return picture;
    }
    TDVAnimatorList* List() const { return View->DVData()->AnimatorList(); }
    static TDVBitmapAnimator* AnimatorOf(const TDVGraphicItemInfo* Picture)
    {
        return dynamic_cast<TDVBitmapAnimator*>(Picture->Animator());
    }
};

} // namespace

TEST_F(AnimationTest, FramesAreCutFromTheBitmapAndShowForTenTimesTheInterval)
{
    TDVGraphicItemInfo* three = AddAnimated(FrameStrip(3), 10);
    TDVGraphicItemInfo* grid = AddAnimated(FrameStrip(2, 2), 7);
    TDVGraphicItemInfo* single = AddAnimated(FrameStrip(1), 10);
    TDVGraphicItemInfo* still = AddAnimated(FrameStrip(3), 0);
    ASSERT_NE(AnimatorOf(three), nullptr);
    EXPECT_EQ(AnimatorOf(three)->GetFrameCount(), 3);
    EXPECT_EQ(AnimatorOf(three)->Interval, 100);
    EXPECT_EQ(AnimatorOf(grid)->GetFrameCount(), 4);
    EXPECT_EQ(AnimatorOf(grid)->Interval, 70);
    // One frame, or no interval: nothing plays.
    EXPECT_EQ(single->Animator(), nullptr);
    EXPECT_EQ(still->Animator(), nullptr);
    EXPECT_EQ(List()->Count(), 2);
    // Frames wrap around.
    for (int i = 0; i < 3; ++i)
        AnimatorOf(three)->ChangeFrame();
    EXPECT_EQ(AnimatorOf(three)->FrameIndex, 0);
}

TEST(AnimatorIntervalTest, TheIntervalIsComputedWithoutOverflowAndHeldAtTheLargestTimerInterval)
{
    struct TCase
    {
        int itemInterval;
        int expected;
    };
    const TCase cases[] = {{0, 0}, {1, 10}, {214748364, 2147483640}, {214748365, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const TCase& c : cases)
        EXPECT_EQ(DVAnimationInterval(c.itemInterval), c.expected) << c.itemInterval;
}

TEST(AnimatorListTest, TheListHoldsAtMostMaxCountAndStopsWhenEmptied)
{
    TDVAnimatorList list;
    std::vector<std::unique_ptr<TDVBitmapAnimator>> animators;
    animators.reserve(TDVAnimatorList::MaxCount + 1);
    for (int i = 0; i <= TDVAnimatorList::MaxCount; ++i)
        animators.push_back(std::make_unique<TDVBitmapAnimator>(nullptr, nullptr));
    for (int i = 0; i < TDVAnimatorList::MaxCount; ++i)
        ASSERT_TRUE(list.Add(animators[size_t(i)].get()));
    EXPECT_FALSE(list.Add(animators.back().get()));
    EXPECT_EQ(animators.back()->List, nullptr);
    list.Active = true;
    // Animators leave in any order; the list stays whole and stops when the last one goes.
    animators[5].reset();
    animators[0].reset();
    EXPECT_EQ(list.Count(), TDVAnimatorList::MaxCount - 2);
    EXPECT_TRUE(list.Active);
    animators.clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Active);
}

TEST_F(AnimationTest, ATickSubtractsTheElapsedTimeAndRearmsOnlyWhenTheSmallestIntervalChanges)
{
    TDVGraphicItemInfo* fast = AddAnimated(FrameStrip(3), 10);
    TDVGraphicItemInfo* slow = AddAnimated(FrameStrip(3), 25);
    View->Format();
    View->StartAnimation();
    ASSERT_TRUE(Timers.IsActive(2));
    EXPECT_EQ(Timers.Interval(2), 100);
    EXPECT_EQ(Timers.StartCount(2), 1);
    struct TStep
    {
        int fastFrame, slowFrame, fastLeft, slowLeft, timerInterval, starts;
    };
    const TStep steps[] = {
        {1, 0, 100, 150, 100, 1}, // the smallest interval stays 100: not re-armed
        {2, 0, 100, 50, 50, 2},   // the slow one has 50 left: re-armed at 50
        {2, 1, 50, 250, 50, 2},   // 50 again
        {0, 1, 100, 200, 100, 3},
    };
    for (const TStep& s : steps) {
        Timers.Trigger(2);
        EXPECT_EQ(AnimatorOf(fast)->FrameIndex, s.fastFrame);
        EXPECT_EQ(AnimatorOf(slow)->FrameIndex, s.slowFrame);
        EXPECT_EQ(AnimatorOf(fast)->Interval, s.fastLeft);
        EXPECT_EQ(AnimatorOf(slow)->Interval, s.slowLeft);
        EXPECT_EQ(Timers.Interval(2), s.timerInterval);
        EXPECT_EQ(Timers.StartCount(2), s.starts);
    }
    View->StopAnimation();
    EXPECT_FALSE(Timers.IsActive(2));
}

TEST_F(AnimationTest, OnFormatStartsPlayingDisabledFreesEveryAnimatorAndClearStops)
{
    View->SetAnimationMode(dvaniOnFormat);
    TDVGraphicItemInfo* picture = AddAnimated(FrameStrip(3), 10);
    EXPECT_FALSE(Timers.IsActive(2));
    View->Format();
    EXPECT_TRUE(Timers.IsActive(2));
    View->Clear();
    EXPECT_FALSE(Timers.IsActive(2));
    picture = AddAnimated(FrameStrip(3), 10);
    View->Format();
    EXPECT_TRUE(Timers.IsActive(2));
    View->SetAnimationMode(dvaniDisabled);
    EXPECT_FALSE(Timers.IsActive(2));
    EXPECT_EQ(picture->Animator(), nullptr);
    EXPECT_EQ(List(), nullptr);
    // A disabled viewer makes no animators.
    EXPECT_EQ(AddAnimated(FrameStrip(3), 10)->Animator(), nullptr);
}

TEST_F(AnimationTest, APictureOnScreenShowsItsNextFrameAndOneOffScreenOnlyCountsOn)
{
    TDVGraphicItemInfo* top = AddAnimated(FrameStrip(3), 10);
    AddLines(40);
    TDVGraphicItemInfo* below = AddAnimated(FrameStrip(3), 10);
    View->Format();
    View->StartAnimation();
    const QImage before = Grab();
    // The first picture is at the top-left margin: its first frame is red.
    EXPECT_EQ(before.pixelColor(20, 20), QColor(Qt::red));
    Timers.Trigger(2);
    // The frame changed on screen through a repaint of the picture's rectangle.
    EXPECT_EQ(Grab().pixelColor(20, 20), QColor(Qt::green));
    EXPECT_EQ(AnimatorOf(below)->FrameIndex, 1);
    EXPECT_EQ(AnimatorOf(top)->FrameIndex, 1);
}

TEST_F(AnimationTest, OnlyPicturesOnScreenAreRepainted)
{
    // A picture's frame change repaints its rectangle: the viewport receives a paint event for a
    // picture on screen and none for one below the window.
    AddLines(40);
    AddAnimated(FrameStrip(3), 10);
    View->Format();
    View->StartAnimation();
    Grab();
    QApplication::processEvents();
    int paints = 0;
    struct TCounter : QObject
    {
        int* Count;
        explicit TCounter(int* c) : Count(c) { }
        bool eventFilter(QObject*, QEvent* e) override
        {
            *Count += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    View->viewport()->installEventFilter(&counter);
    Timers.Trigger(2);
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(List()->Items(0)->FrameIndex, 1);
    // Scrolled into view, the next tick repaints it.
    View->ScrollTo(View->DocumentHeight());
    QApplication::processEvents();
    paints = 0;
    Timers.Trigger(2);
    QApplication::processEvents();
    EXPECT_EQ(paints, 1);
    View->viewport()->removeEventFilter(&counter);
}

TEST_F(AnimationTest, ThreeTicksShowThreeFrames)
{
    View->resize(120, 60);
    AddAnimated(FrameStrip(3), 10);
    View->Format();
    View->StartAnimation();
    QImage sheet(3 * 120 + 20, 60, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    for (int tick = 0; tick < 3; ++tick) {
        const QImage frame = Grab();
        EXPECT_EQ(frame.pixelColor(20, 20), FrameColors[tick]) << tick;
        painter.drawImage(tick * 130, 0, frame);
        Timers.Trigger(2);
    }
    painter.end();
    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(sheet.save(folder + QStringLiteral("/viewer_animation_three_ticks.png")));
    }
}

TEST_F(AnimationTest, AColourChangeRepaintsAnimationsOnTheNewColour)
{
    // An animator that counts how often what lies behind its picture was said to change.
    struct TBackgroundCountingAnimator : TDVBitmapAnimator
    {
        using TDVBitmapAnimator::TDVBitmapAnimator;
        int Resets = 0;
        void ResetBackground() override { ++Resets; }
    };
    TDVGraphicItemInfo* picture = AddAnimated(FrameStrip(3), 10);
    View->Format();
    View->StartAnimation();
    TBackgroundCountingAnimator counting(View->DVData(), picture);
    ASSERT_TRUE(View->DVData()->InsertAnimator(&counting));
    std::vector<TDVRepaintReason> repaints;
    View->DVData()->OnRepaint = [&](QWidget*, TDVRepaintReason Reason, const QRect*) { repaints.push_back(Reason); };
    View->SetColor(clYellow);
    EXPECT_EQ(counting.Resets, 1);
    EXPECT_EQ(repaints, std::vector<TDVRepaintReason>{dvrrInvalidate});
    // The same colour again changes nothing.
    View->SetColor(clYellow);
    EXPECT_EQ(counting.Resets, 1);
    EXPECT_EQ(repaints.size(), 1u);
    // The next frame shows on the new colour.
    Timers.Trigger(2);
    const QImage image = Grab();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(60, 20), QColor(Qt::yellow));
}
