// The resize handles on their own: places, hits, cursors, the rectangle of a drag and the drawings.
#include "richtext/edit/resize/item_resizer.h"

#include "platform/canvas.h"
#include "platform/cursors.h"
#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/picture_items.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct TResizerFixture
{
    // A picture item of spacing Spacing whose draw item is W x H at (20, 30).
    TResizerFixture(int W, int H, int Spacing = 0)
    {
        Item.Spacing = Spacing;
        DrawItem.Left = 20;
        DrawItem.Top = 30;
        DrawItem.Width = W;
        DrawItem.Height = H;
        DrawItem.ItemNo = 4;
    }
    TDVGraphicItemInfo Item{nullptr};
    TDVDrawLineInfo DrawItem;
};

struct THandleCase
{
    TDVResizeHandleIndex Index;
    int X, Y;
    int Cursor;
};

TEST(ItemResizer, HandlesOfA100By60ItemSit3PxInsideAndOutsideUnder12Px)
{
    TResizerFixture f(100, 60);
    TDVItemResizer r(&f.DrawItem, 7, &f.Item);
    EXPECT_EQ(r.ItemNo(), 4);
    EXPECT_EQ(r.DrawItemNo(), 7);
    const THandleCase inside[] = {
        {dvrhLeftTop, 3, 3, crSizeNWSE},
        {dvrhRightTop, 97, 3, crSizeNESW},
        {dvrhRightBottom, 97, 57, crSizeNWSE},
        {dvrhLeftBottom, 3, 57, crSizeNESW},
        {dvrhTop, 50, 3, crSizeNS},
        {dvrhRight, 97, 30, crSizeWE},
        {dvrhBottom, 50, 57, crSizeNS},
        {dvrhLeft, 3, 30, crSizeWE},
    };
    for (const THandleCase& c : inside) {
        int x = -1, y = -1;
        r.GetResizeHandleCoords(c.Index, true, x, y);
        EXPECT_EQ(QPoint(x, y), QPoint(c.X, c.Y)) << "handle " << c.Index;
        EXPECT_EQ(TDVItemResizer::GetResizeHandleCursor(c.Index), c.Cursor);
    }
    int x = -1, y = -1;
    r.GetResizeHandleCoords(dvrhRight, false, x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(100, 30));

    // Outside by choice, and for an item 11 px wide even when inside is asked for.
    r.Position = dvhpOutside;
    r.GetResizeHandleCoords(dvrhLeftTop, true, x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(-3, -3));
    TResizerFixture small(11, 40);
    TDVItemResizer rs(&small.DrawItem, 0, &small.Item);
    rs.GetResizeHandleCoords(dvrhRightBottom, true, x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(14, 43));
}

TEST(ItemResizer, AHandleIsHitWithin3PxNot4AndTheLowerIndexWinsOnOverlap)
{
    TResizerFixture f(100, 60);
    TDVItemResizer r(&f.DrawItem, 0, &f.Item);
    // The right handle's centre is at item (97, 30), client (117 - 5, 60 - 8) with offsets 5, 8.
    struct
    {
        int Dx, Dy;
        bool Hit;
    } cases[] = {{0, 0, true}, {3, 0, true}, {-3, 3, true}, {4, 0, false}, {0, -4, false}, {3, 4, false}};
    for (const auto& c : cases) {
        TDVResizeHandleIndex index = dvrhLeftTop;
        const bool hit = r.GetResizeHandleAt(112 + c.Dx, 52 + c.Dy, 5, 8, index);
        EXPECT_EQ(hit, c.Hit) << c.Dx << "," << c.Dy;
        if (hit) {
            EXPECT_EQ(index, dvrhRight);
        }
    }
    // A 4 x 4 item: every handle lies around it; the left-top corner covers the top middle.
    TResizerFixture tiny(4, 4);
    TDVItemResizer rt(&tiny.DrawItem, 0, &tiny.Item);
    TDVResizeHandleIndex index = dvrhLeft;
    ASSERT_TRUE(rt.GetResizeHandleAt(20 + 0, 30 - 3, 0, 0, index));
    EXPECT_EQ(index, dvrhLeftTop);
}

// Drags the handle Index of a W x H item (spacing Spacing) from its centre by (Dx, Dy) and answers
// the dragged rectangle in item coordinates.
QRect Drag(int W, int H, int Spacing, TDVResizeHandleIndex Index, int Dx, int Dy, TShiftState Shift = {})
{
    TResizerFixture f(W, H, Spacing);
    TDVItemResizer r(&f.DrawItem, 0, &f.Item);
    int x = 0, y = 0;
    r.GetResizeHandleCoords(Index, true, x, y);
    x += f.DrawItem.Left;
    y += f.DrawItem.Top;
    EXPECT_TRUE(r.MouseDown(x, y, 0, 0));
    EXPECT_TRUE(r.Dragging());
    r.DragTo(Shift, x + Dx, y + Dy, 0, 0);
    return r.DragRect();
}

TEST(ItemResizer, DraggingGivesTheRectangleOfTheMovedSides)
{
    const TShiftState ctrl = TShiftState::FromBits(1u << ssCtrl);
    const TShiftState shift = TShiftState::FromBits(1u << ssShift);
    struct
    {
        const char* Name;
        int W, H, Spacing;
        TDVResizeHandleIndex Index;
        int Dx, Dy;
        TShiftState Shift;
        QRect Expected;
    } cases[] = {
        // A corner keeps the aspect ratio: 100 x 50 dragged to (150, 60) gives 150 x 75.
        {"corner", 100, 50, 0, dvrhRightBottom, 50, 10, {}, QRect(0, 0, 150, 75)},
        {"corner up-left", 100, 50, 0, dvrhLeftTop, -10, 20, {}, QRect(-10, -5, 110, 55)},
        // Spacing is left out of the ratio: 102 x 52 holds a 100 x 50 picture.
        {"corner with spacing", 102, 52, 1, dvrhRightBottom, 48, 8, {}, QRect(0, 0, 150, 75)},
        {"side", 100, 50, 0, dvrhRight, 30, 7, {}, QRect(0, 0, 130, 50)},
        {"side with Shift", 100, 50, 0, dvrhRight, 100, 0, shift, QRect(0, 0, 200, 100)},
        {"side with Ctrl", 100, 50, 0, dvrhRight, 10, 0, ctrl, QRect(-10, 0, 120, 50)},
        {"bottom with Ctrl", 100, 50, 0, dvrhBottom, 0, 5, ctrl, QRect(0, -5, 100, 60)},
        {"past the left edge", 100, 50, 0, dvrhRight, -150, 0, {}, QRect(0, 0, 2, 50)},
        {"past the top edge", 100, 50, 0, dvrhTop, 0, 80, {}, QRect(0, 48, 100, 2)},
        // Mirrored past the centre, the pair shrinks to 2 px at the centre instead of turning over.
        {"Ctrl past the centre", 100, 50, 0, dvrhRight, -80, 0, ctrl, QRect(49, 0, 2, 50)},
        {"Ctrl left past the centre", 100, 50, 0, dvrhLeft, 90, 0, ctrl, QRect(49, 0, 2, 50)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Drag(c.W, c.H, c.Spacing, c.Index, c.Dx, c.Dy, c.Shift), c.Expected) << c.Name;
}

TEST(ItemResizer, MouseUpTakesTheSizeUnlessTheDragWasCancelled)
{
    TResizerFixture f(100, 50);
    TDVItemResizer r(&f.DrawItem, 0, &f.Item);
    ASSERT_FALSE(r.MouseDown(60, 60, 0, 0));
    ASSERT_TRUE(r.MouseDown(117, 55, 0, 0));
    r.DragTo({}, 147, 55, 0, 0);
    r.CancelDrag();
    EXPECT_FALSE(r.Dragging());
    r.MouseUp(147, 55, 0, 0);
    EXPECT_EQ(QSize(r.Width(), r.Height()), QSize(100, 50));
    EXPECT_FALSE(r.DragCancelled());

    ASSERT_TRUE(r.MouseDown(117, 55, 0, 0));
    r.DragTo({}, 147, 55, 0, 0);
    r.MouseUp(147, 55, 0, 0);
    EXPECT_FALSE(r.Dragging());
    EXPECT_EQ(QSize(r.Width(), r.Height()), QSize(130, 50));
}

int CountDifferent(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(ItemResizer, HandlesAreBlackFramesWithInvertedInsidesAndTheDragFrameToggles)
{
    TResizerFixture f(100, 60);
    TDVItemResizer r(&f.DrawItem, 0, &f.Item);
    QImage white(200, 120, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage image = white;
    {
        TCanvas canvas(&image);
        r.Draw(canvas, 0, 0);
    }
    // The left-top handle is centred on client (23, 33): a black 6 x 6 frame, its 4 x 4 inside
    // inverted (white turns black), nothing around it.
    for (int y = 27; y <= 39; ++y)
        for (int x = 17; x <= 29; ++x) {
            const bool inHandle = x >= 20 && x <= 25 && y >= 30 && y <= 35;
            EXPECT_EQ(QColor(image.pixel(x, y)) == Qt::black, inHandle) << x << "," << y;
        }
    EXPECT_EQ(CountDifferent(white, image), 8 * 36);

    ASSERT_TRUE(r.MouseDown(117, 60, 0, 0));
    r.DragTo({}, 137, 60, 0, 0);
    EXPECT_EQ(r.DragFrameRect(0, 0), QRect(20, 30, 120, 60));
    QImage framed = white;
    {
        TCanvas canvas(&framed);
        r.XorDrawing(canvas, 0, 0);
        EXPECT_GT(CountDifferent(white, framed), 100);
        EXPECT_EQ(QColor(framed.pixel(70, 50)), Qt::white) << "the frame is not filled";
        r.XorDrawing(canvas, 0, 0);
    }
    EXPECT_EQ(CountDifferent(white, framed), 0) << "drawn twice the frame is gone";
}

} // namespace
