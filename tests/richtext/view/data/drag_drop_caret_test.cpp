// The drop caret: where it stands for text, pictures and empty items, placing it at a point, hiding it, and its inverted bar.
#include "richtext/view/format/format_fixture.h"

#include "platform/canvas.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/view/data/drag_drop_caret.h"

#include <QImage>

namespace {

// A root that shows a drop caret, as the editor does, and records where it was scrolled.
class TCaretDocument : public TTestDocument
{
public:
    using TTestDocument::TTestDocument;
    TDVDragDropCaretInfo Caret;
    // When false, the document answers null for its caret; Caret itself stays readable, so a test
    // can check that nothing was written to it.
    bool HasCaret = true;
    std::vector<QRect> Shown;
    TDVDragDropCaretInfo* GetDragDropCaretInfo() override { return HasCaret ? &Caret : nullptr; }
    void ShowRectangle(int Left, int Top, int Width, int Height) override { Shown.push_back(QRect(Left, Top, Width, Height)); }
};

class DragDropCaretTest : public FormatTest
{
protected:
    DragDropCaretTest()
    {
        // Line 1: "abc" [picture 20x16] ""; line 2: "de".
        QImage picture(20, 16, QImage::Format_RGB32);
        picture.fill(Qt::green);
        Target.AreaWidth = 300;
        Target.AddNL(QStringLiteral("abc"), 0, 0);
        Target.AddPictureEx("picture", std::make_unique<TDVBitmapGraphic>(picture), -1, dvvaBaseline);
        // The paragraph number -1 continues the line, so the empty item stands behind the picture.
        // Each of the four items becomes one draw item with the same number.
        Target.AddNL(QString(), 0, -1);
        Target.AddNL(QStringLiteral("de"), 0, 0);
        Target.Format(false);
    }
    const TDVDrawLineInfo& DrawItem(int No) { return *Target.DrawItems()[No]; }
    TCaretDocument Target{&Sheet};
};

TEST_F(DragDropCaretTest, StandsBeforeOrAfterTheCharactersAndItemsOfItsPosition)
{
    struct TCase
    {
        int ItemNo, Offs;
        int DrawItemNo;
        int XFromLeft; // -1: the right edge of the draw item
    };
    // Text offsets count from 1 and a character is 10 wide: offset 2 of "abc" is after "a" at 10,
    // offset 4 after "c" at 30. A picture has offset 0 for its left edge and 1 for its right edge.
    const TCase cases[] = {
        {0, 1, 0, 0}, {0, 2, 0, 10}, {0, 4, 0, 30}, {1, 0, 1, 0}, {1, 1, 1, -1}, {2, 1, 2, 0}, {3, 3, 3, 20},
    };
    for (const TCase& c : cases) {
        Target.SetDragDropCaret(c.ItemNo, c.Offs);
        const TDVDrawLineInfo& d = DrawItem(c.DrawItemNo);
        EXPECT_EQ(Target.Caret.X, c.XFromLeft < 0 ? d.Left + d.Width : d.Left + c.XFromLeft) << c.ItemNo << "," << c.Offs;
        EXPECT_EQ(Target.Caret.Y, d.Top);
        EXPECT_EQ(Target.Caret.Height, d.Height);
        EXPECT_EQ(Target.Caret.ItemNo, c.ItemNo);
        EXPECT_EQ(Target.Caret.ItemOffs, c.Offs);
        EXPECT_EQ(Target.Caret.DVData, &Target);
        EXPECT_FALSE(Target.Caret.Shown) << "placing alone draws nothing";
    }
}

TEST_F(DragDropCaretTest, FollowsThePointScrollsToItAndHides)
{
    Target.VOffs = 3;
    const TDVDrawLineInfo& de = DrawItem(3);
    // The point is in client coordinates, so the scroll offset of 3 is taken off the document's
    // top. X is 12 into "de", nearer to the boundary at 10 than to the one at 20.
    Target.SetDragDropCaretTo(de.Left + 12, de.Top + 2 - 3);
    EXPECT_EQ(Target.Caret.ItemNo, 3);
    EXPECT_EQ(Target.Caret.ItemOffs, 2) << "between d and e, the nearest boundary";
    EXPECT_TRUE(Target.Caret.Shown);
    // The caret's rectangle is in client coordinates, 2 wide and a pixel taller than the line. The
    // rectangle scrolled to, checked next, is in document coordinates, without the offset of 3 and
    // 1 wide.
    EXPECT_EQ(Target.GetDragDropCaretRect(), QRect(de.Left + 10, de.Top - 3, 2, de.Height + 1));
    EXPECT_EQ(Target.Shown, std::vector<QRect>{QRect(de.Left + 10, de.Top, 1, de.Height)});

    Target.RemoveDragDropCaret();
    EXPECT_FALSE(Target.Caret.Shown);
    EXPECT_TRUE(Target.GetDragDropCaretRect().isEmpty());
}

TEST_F(DragDropCaretTest, ADocumentWithoutACaretShowsNone)
{
    Target.HasCaret = false;
    Target.SetDragDropCaretTo(10, 10);
    Target.SetDragDropCaret(0, 2);
    // The item number of a caret that was not placed yet: neither call has written to it.
    EXPECT_EQ(Target.Caret.ItemNo, -1);
    EXPECT_TRUE(Target.Shown.empty());
    EXPECT_TRUE(Target.GetDragDropCaretRect().isEmpty());
}

TEST(DragDropCaretDrawingTest, InvertsEveryEvenRowAndUndoesItselfWhenDrawnAgain)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    const QRect bar(3, 1, 2, 5); // rows 1..5
    DVDrawDragDropCaret(canvas, bar);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The bar covers columns 3 and 4 and rows 1 to 5, of which rows 2 and 4 are even and
            // turn black; rows 1, 3 and 5 stay white.
            const bool inverted = x >= 3 && x <= 4 && y >= 2 && y <= 4 && y % 2 == 0;
            EXPECT_EQ(QColor(image.pixel(x, y)), inverted ? QColor(Qt::black) : QColor(Qt::white)) << x << "," << y;
        }
    // Inverting the same pixels twice restores them, so a caret can be taken away without a saved
    // background, provided the same rectangle is drawn again.
    DVDrawDragDropCaret(canvas, bar);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(QColor(image.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
}

} // namespace
