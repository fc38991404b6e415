// Repainting parts of the control (links, draw items) and what lies behind an item.
#include "paint_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/custom_item_info.h"

#include <QWidget>

namespace {

// Gives the document a control and a scroll position. The two offsets differ, 2 and 3, so a
// swapped or forgotten one shows in the expected rectangles. Doc does not own Control, and a
// QWidget can be created only once a QApplication exists.
class RepaintTest : public PaintTest
{
protected:
    RepaintTest()
    {
        Doc.Control = &Control;
        Doc.HOffs = 2;
        Doc.VOffs = 3;
    }
    QWidget Control;
};

} // namespace

TEST_F(RepaintTest, LinkRepaintsEachOfItsPiecesWithAMargin)
{
    Doc.AreaWidth = 60;
    // Too long for an area of 60, so the link wraps into two pieces and needs two rectangles. "dd"
    // has the same style but is a separate link, which the id check below keeps out of the
    // expected list.
    Doc.AddNL(QStringLiteral("aaaa bbbb"), 4, 0);
    Doc.AddNL(QStringLiteral("cc"), 0, -1);
    Doc.AddNL(QStringLiteral("dd"), 4, -1);
    Doc.Format(false);
    int startJumpNo = 0;
    Doc.BuildJumpsCoords(startJumpNo, nullptr);
    const int id = Doc.GetItem(0)->JumpID;
    std::vector<QRect> expected;
    for (const auto& jump : Doc.Jumps())
        if (jump->id == id)
            expected.push_back(QRect(jump->l - 2 - 5, jump->t - 3 - 5, jump->w + 10, jump->h + 10));
    ASSERT_EQ(expected.size(), 2u);
    Doc.InvalidateJumpRect(id);
    EXPECT_EQ(Doc.Repainted, expected);

    // A full redraw repaints the whole control instead, and nothing is repainted without a control.
    Doc.Repainted.clear();
    Sheet.FullRedraw = true;
    Doc.InvalidateJumpRect(id);
    // The fixture records a repaint only when it is given a rectangle, so an empty list means that
    // no partial repaint was requested.
    EXPECT_TRUE(Doc.Repainted.empty());
    Sheet.FullRedraw = false;
    Doc.Control = nullptr;
    Doc.InvalidateJumpRect(id);
    EXPECT_TRUE(Doc.Repainted.empty());
}

TEST_F(RepaintTest, DrawItemRepaintsItsRectangleGrownBySpacing)
{
    Doc.AddNL(QStringLiteral("abc"), 0, 0);
    Doc.Format(false);
    Doc.InvalidateDrawItem(0, 4);
    const TDVDrawLineInfo& d = Item(0);
    // A spacing of 4 on each side adds 8 to the size: an item at 5, 5 of 30 by 10 gives -1, -2 and
    // 38 by 18.
    EXPECT_EQ(Doc.Repainted, (std::vector<QRect>{QRect(d.Left - 4 - 2, d.Top - 4 - 3, d.Width + 8, d.Height + 8)}));
}

TEST_F(RepaintTest, ItemBackgroundIsTheParagraphColourOrTheDocumentBackgroundBehindTheImage)
{
    TParaInfo& coloured = Sheet.ParaStyles().Add();
    coloured.Background.Color = clAqua;
    Doc.AddNL(QStringLiteral("ab"), 0, Sheet.ParaStyles().Count() - 1);
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    Doc.AddPictureEx("p", std::make_unique<TDVBitmapGraphic>(picture), 0, dvvaBaseline);
    Doc.Format(false);

    QRect r;
    TColor color = clNone;
    std::unique_ptr<QImage> bmp;
    // Starts as true, and the colour as clNone, so the checks after the first call cannot pass on
    // the initial values.
    bool useBitmap = true;
    Doc.GetItemBackground(0, r, true, color, bmp, useBitmap);
    EXPECT_EQ(color, clAqua);
    EXPECT_FALSE(useBitmap);

    // No background picture: the document colour.
    Doc.GetItemBackground(1, r, true, color, bmp, useBitmap);
    EXPECT_EQ(color, clWhite);
    EXPECT_FALSE(useBitmap);

    // A stretched red picture: drawn behind the picture's image rectangle.
    TDVBackground background(false);
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    background.AssignImage(std::make_unique<TDVBitmapGraphic>(red));
    background.Style = bsStretched;
    Doc.Background = &background;
    Doc.GetItemBackground(1, r, true, color, bmp, useBitmap);
    EXPECT_TRUE(useBitmap);
    const TDVDrawLineInfo& d = *Doc.DrawItems()[Doc.GetItem(1)->DrawItemNo];
    const TCustomDVItemInfo& item = *Doc.GetItem(1);
    EXPECT_EQ(r, QRect(d.Left + item.GetBorderWidth(), d.Top + item.GetBorderHeight(), 8, 6));
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->size(), QSize(8, 6));
    // The item's own picture is black, so red at the centre shows that the bitmap holds what lies
    // behind it.
    EXPECT_EQ(bmp->pixelColor(4, 3), QColor(Qt::red));
}

TEST_F(RepaintTest, AOneLineDocumentAnswersItsOnlyDrawItemForAnyLine)
{
    Doc.AddNL(QStringLiteral("abc"), 0, 0);
    Doc.Format(false);
    ASSERT_EQ(Doc.DrawItems().Count(), 1);
    // Covers lines above the text, on it and far below it: with a single draw item there is no
    // neighbour to choose, whatever the option.
    for (int option = 0; option <= 3; ++option)
        for (int line : {0, 5, 6, 1000}) {
            SCOPED_TRACE(testing::Message() << "option " << option << ", line " << line);
            EXPECT_EQ(Doc.GetDrawItemNo(line, option), 0);
        }
    EXPECT_EQ(Doc.GetFirstItemVisible(), 0);
}
