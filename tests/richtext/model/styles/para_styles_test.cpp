// Paragraph styles: borders and backgrounds in pixels, tab stops, next tab positions, comparison.
#include "style_fixture.h"

#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"

#include <climits>
#include <utility>

using ParaStyleTest = StyleTest;

// Checks paragraph formatting in two ways: by the values that calculations and searches return,
// and by reading back pixels painted on the fixture's image. The drawing tests keep the canvas in
// an inner block, so it is gone before Row and Column look at the image, and they refill the image
// with white between drawings. The tab stop tests ask the sheet for the next stop with screen and
// device both at 96 pixels per inch, so no scaling enters the expected numbers. The last test
// paints through the sheet itself, including its hook for paragraph backgrounds.
TEST_F(ParaStyleTest, BorderTotalWidths)
{
    struct Case
    {
        TDVBorderStyle Style;
        int Width, Internal, Total;
    };
    // Double is two lines and a gap, 2 * 1 + 1 = 3; triple is three lines and two gaps, 3 * 2 + 2
    // * 3 = 12. The thick kinds have one line of double width: 2 + 1 + 4 = 7. Without a style the
    // width counts for nothing.
    const Case cases[] = {{dvbNone, 3, 1, 0}, {dvbSingle, 3, 1, 3}, {dvbDouble, 1, 1, 3}, {dvbTriple, 2, 3, 12},
        {dvbThickInside, 2, 1, 7}, {dvbThickOutside, 2, 1, 7}};
    for (const Case& c : cases) {
        TDVBorder b;
        b.Style = c.Style;
        b.Width = c.Width;
        b.InternalWidth = c.Internal;
        EXPECT_EQ(b.GetTotalWidth(), c.Total) << c.Style;
    }
}

TEST_F(ParaStyleTest, BordersAreDrawnAsNestedFrames)
{
    const QRect rect(10, 10, 20, 10);
    {
        auto canvas = Canvas();
        TDVBorder b;
        b.Color = clRed;
        b.Style = dvbDouble;
        b.Draw(rect, *canvas);
    }
    // Two frames two pixels apart: the inner on the rectangle's edges, the outer 2 pixels out.
    EXPECT_EQ(Column(20, 6, 24, clRed), "..X.X.........X.X.");
    // The right strokes are at x 30 and 32: the edge is taken as 10 + 20, not as QRect::right(),
    // which would be 29.
    EXPECT_EQ(Row(15, 6, 34, clRed), "..X.X...................X.X.");
    EXPECT_EQ(Row(10, 6, 34, clRed), "..X.XXXXXXXXXXXXXXXXXXXXX.X.");

    Image.fill(Qt::white);
    {
        auto canvas = Canvas();
        TDVBorder b;
        b.Color = clRed;
        b.Style = dvbSingle;
        b.VisibleBorders.SetValues(true, false, false, false);
        b.BorderOffsets.SetAll(2);
        b.Draw(rect, *canvas);
    }
    // Only the left side, moved out by its offset: one vertical line.
    EXPECT_EQ(Column(8, 6, 24, clRed), "..." + std::string(14, 'X') + ".");
    // The offset of 2 stretches the line to y 8 at the top and 22 at the bottom. The end pixel at
    // 8 stays unpainted, the one at 22 is painted.
    EXPECT_EQ(Row(8, 0, 40, clRed), std::string(40, '.'));
    EXPECT_EQ(Row(22, 0, 40, clRed), std::string(8, '.') + "X" + std::string(31, '.'));

    // Printing in black and white draws the border black and no background.
    Image.fill(Qt::white);
    {
        auto canvas = Canvas();
        TDVBorder b;
        b.Color = clRed;
        b.Style = dvbSingle;
        b.DrawSaD(rect, *canvas, dvcmBlackAndWhite, nullptr);
        TDVBackgroundRect back;
        back.Color = clYellow;
        back.Draw(QRect(40, 10, 10, 10), *canvas, dvcmBlackAndWhite);
    }
    // 21 pixels, because the corners at x 10 and x 30 are both painted.
    EXPECT_EQ(Row(10, 10, 31, clBlack), std::string(21, 'X'));
    EXPECT_EQ(Row(15, 40, 52, clYellow), std::string(12, '.'));
}

TEST_F(ParaStyleTest, BackgroundCoversTheGrownRectangle)
{
    {
        auto canvas = Canvas();
        TDVBackgroundRect back;
        back.Color = clYellow;
        back.BorderOffsets.Left = 3;
        QRect rect(10, 10, 10, 5);
        // PrepareDraw and Draw together must apply the offset once: the left edge goes from 10 to
        // 7, not to 4.
        back.PrepareDraw(rect);
        back.Draw(rect, *canvas, dvcmColor);
        TDVBackgroundRect none;
        none.Draw(QRect(40, 10, 10, 5), *canvas, dvcmColor);
    }
    // Left moves out by 3; right and bottom edges are included.
    EXPECT_EQ(Row(12, 5, 24, clYellow), "..XXXXXXXXXXXXXX...");
    EXPECT_EQ(Column(12, 8, 18, clYellow), "..XXXXXX..");
    EXPECT_EQ(Row(12, 40, 52, clWhite), std::string(12, 'X'));
}

TEST_F(ParaStyleTest, TabsStayOrderedByPosition)
{
    TDVTabInfos tabs;
    EXPECT_EQ(tabs.Find(50), -1);
    for (int p : {10, 50, 90})
        tabs.Add().SetPosition(p);
    EXPECT_EQ(tabs.Find(50), 1);
    EXPECT_EQ(tabs.Find(60), -1);
    // The reference must follow its tab when SetPosition reorders the collection: the index goes
    // from 3 to 1, and the tab at 50 moves up to 2.
    TDVTabInfo& moved = tabs.Add();
    moved.SetPosition(200);
    moved.Leader = ".";
    EXPECT_EQ(moved.Index(), 3);
    moved.SetPosition(20);
    EXPECT_EQ(moved.Index(), 1);
    EXPECT_EQ(tabs[2].Position(), 50);
    EXPECT_EQ(moved.GetDisplayName(), "left at 20 (......)");
    tabs[0].Align = dvtaRight;
    EXPECT_EQ(tabs[0].GetDisplayName(), "right at 10");

    TDVTabInfos other;
    other.Add().SetPosition(50);
    other.Add().SetPosition(20);
    // Only tabs equal in position, alignment and leader to one in the other collection stay, which
    // leaves the one at 50.
    tabs.Intersect(other); // the tab at 20 has another leader
    ASSERT_EQ(tabs.Count(), 1);
    EXPECT_EQ(tabs[0].Position(), 50);
    // Index 0 is the tab at 20, although it was added last. AddFrom brings it in and does not
    // double the tab at 50.
    other[0].Align = dvtaCenter;
    tabs.AddFrom(other);
    EXPECT_EQ(tabs.Count(), 2);
    EXPECT_EQ(tabs[tabs.Find(20)].Align, dvtaCenter);
}

TEST_F(ParaStyleTest, NextTabStop)
{
    TDVStyle sheet;
    TParaInfo& para = sheet.ParaStyles()[0];
    const int lm = 5;
    const TDVScreenAndDevice sad = ScreenSaD(lm);
    struct Case
    {
        const char* What;
        int DefTabWidth, X, RightIndent, WrappedIndent;
        bool WithTab;
        TDVBiDiMode Mode;
        int Position;
        const char* Leader;
    };
    // Stops count from the left margin of 5. Default stops are multiples of 48, so past the tab at
    // 100 the next is 3 * 48 = 144. The wrapped indent of 36 acts as a stop of its own, with or
    // without tabs. Right to left, the right indent shifts the default stops: 48 - 20 = 28.
    const Case cases[] = {
        {"default stop strictly beyond", 48, lm + 48, 0, 0, false, dvbdUnspecified, lm + 96, ""},
        {"default stop", 48, lm + 47, 0, 0, false, dvbdUnspecified, lm + 48, ""},
        {"no default width: next pixel", 0, lm + 7, 0, 0, false, dvbdUnspecified, lm + 8, ""},
        {"hanging indent first", 48, lm + 10, 0, 36, true, dvbdUnspecified, lm + 36, ""},
        {"the tab after the indent", 48, lm + 50, 0, 36, true, dvbdUnspecified, lm + 100, "."},
        {"past the last tab", 48, lm + 100, 0, 36, true, dvbdUnspecified, lm + 144, ""},
        {"indent without tabs", 48, lm + 10, 0, 36, false, dvbdUnspecified, lm + 36, ""},
        {"right to left", 48, lm + 5, 20, 0, false, dvbdRightToLeft, lm + 28, ""},
    };
    for (const Case& c : cases) {
        // One sheet serves all rows, so the default width and the tabs are set anew for each.
        sheet.DefTabWidth = c.DefTabWidth;
        para.Tabs.Clear();
        if (c.WithTab) {
            TDVTabInfo& tab = para.Tabs.Add();
            tab.SetPosition(100);
            tab.Leader = ".";
            // Alignment does not shift the returned position: the row that reaches this tab still
            // expects 100 plus the margin.
            tab.Align = dvtaRight;
        }
        const TDVNextTab next = sheet.GetNextTab(0, c.X, c.RightIndent, c.WrappedIndent, c.Mode, sad);
        EXPECT_EQ(next.Position, c.Position) << c.What;
        EXPECT_EQ(next.Leader, c.Leader) << c.What;
    }
}

// A tab position read from a file may be as large or as small as an int goes: the stop lies at the
// furthest length a line takes, and one that far left is passed over for the default stop.
TEST_F(ParaStyleTest, TabPositionsAtTheIntLimitsStayWithinTheLengthsALineTakes)
{
    TDVStyle sheet;
    TParaInfo& para = sheet.ParaStyles()[0];
    const int lm = 5;
    const TDVScreenAndDevice sad = ScreenSaD(lm);
    sheet.DefTabWidth = 48;
    // INT_MAX plus the margin of 5 does not fit an int, so the position has to be limited before
    // the margin is added.
    for (const auto& [position, next] : {std::pair{INT_MAX, lm + DVMaxItemLength}, std::pair{INT_MIN, lm + 48}}) {
        para.Tabs.Clear();
        para.Tabs.Add().SetPosition(position);
        EXPECT_EQ(sheet.GetNextTab(0, lm + 10, 0, 0, dvbdUnspecified, sad).Position, next) << position;
    }
}

TEST_F(ParaStyleTest, ComparisonAndSearches)
{
    TParaInfos styles;
    TParaInfo& a = styles.Add();
    TParaInfo& b = styles.Add();
    // IsEqual passes over widow and orphan control, IsSimpleEqual does not.
    b.Options = dvpaoWidowOrphanControl;
    EXPECT_TRUE(a.IsEqual(b, {}));
    EXPECT_FALSE(a.IsSimpleEqual(b, false, false));
    b.Options = {};
    b.Border.Style = dvbSingle;
    b.Border.Width = 3;
    EXPECT_FALSE(a.IsEqual(b, {}));
    // The set names properties to ignore. The width differs too, so leaving out the style alone is
    // not enough.
    EXPECT_FALSE(a.IsEqual(b, {dvpiBorder_Style}));
    EXPECT_TRUE(a.IsEqual(b, {dvpiBorder_Style, dvpiBorder_Width}));
    TParaInfo& c = styles.Add();
    c.Alignment = dvaRight;
    EXPECT_EQ(styles.FindStyleWithAlignment(0, dvaRight), 2);
    EXPECT_EQ(styles.FindStyleWithAlignment(1, dvaRight), -1); // style 2 lacks the border
    EXPECT_EQ(styles.FindStyleWithAlignment(2, dvaRight), 2);
    TParaInfo wanted;
    wanted.Alignment = dvaRight;
    wanted.SpaceAfter = 40;
    // Listed properties are compared with the wanted style, the rest with style 0. The space of 40
    // therefore matters only once it is listed.
    EXPECT_EQ(styles.FindSuchStyle(0, wanted, {dvpiAlignment}), 2);
    EXPECT_EQ(styles.FindSuchStyle(0, wanted, {dvpiAlignment, dvpiSpaceAfter}), -1);

    // Copying selected properties: one option, the border width.
    TParaInfo target;
    b.Options = {dvpaoNoWrap, dvpaoKeepWithNext};
    // Only what is listed is copied: of the two options just the one, and the width without the
    // double style.
    target.AssignSelectedProperties(b, {dvpiKeepWithNext, dvpiBorder_Width});
    EXPECT_EQ(target.Options, TDVParaOptions(dvpaoKeepWithNext));
    EXPECT_EQ(target.Border.Width, 3);
    EXPECT_EQ(target.Border.Style, dvbNone);
}

TEST_F(ParaStyleTest, CheckpointsAndPageBreaksDrawnByTheSheet)
{
    struct Document : IDVStyleDocument
    {
        int GetWidth() const override { return 100; }
    } document;
    TDVStyle sheet;
    {
        auto canvas = Canvas();
        // The two calls differ in item number and flag: the first draws in lime with a circle, the
        // second in green without.
        sheet.DrawCheckpoint(*canvas, 20, 10, 5, 50, &document, 3, 0, true, nullptr);
        sheet.DrawCheckpoint(*canvas, 20, 40, 5, 50, &document, -1, 0, false, nullptr);
        sheet.DrawPageBreak(*canvas, 25, 0, dvpbPageBreak, nullptr, &document, 0);
    }
    // A dotted line from Left to Left + Width, a small circle around the point for an item.
    const std::string dotted = Row(10, 5, 55, clLime);
    EXPECT_NE(dotted.find('X'), std::string::npos);
    EXPECT_NE(dotted.find('.'), std::string::npos);
    EXPECT_EQ(Row(10, 56, 70, clLime), std::string(14, '.'));
    EXPECT_NE(Column(18, 8, 13, clLime).find('X'), std::string::npos);
    EXPECT_NE(Row(40, 5, 55, clGreen).find('X'), std::string::npos);
    EXPECT_EQ(Column(18, 38, 40, clGreen) + Column(18, 41, 43, clGreen), "...."); // no circle without an item
    // The page break: a line to 8 pixels before the width, then a triangle down to the right.
    EXPECT_EQ(Row(25, 0, 92, clBtnShadow), std::string(92, 'X'));
    EXPECT_EQ(Row(25, 93, 100, clBtnShadow), std::string(7, '.'));
    EXPECT_EQ(Column(92, 26, 33, clBtnShadow), std::string(7, 'X'));

    bool asked = false;
    // Clearing DoDefault suppresses the sheet's own painting, so the red background set below must
    // not appear.
    sheet.OnDrawParaBack = [&](TDVStyle&, TCanvas&, int ParaNo, const QRect&, bool& DoDefault) {
        asked = ParaNo == 1;
        DoDefault = false;
    };
    sheet.ParaStyles()[1].Background.Color = clRed;
    Image.fill(Qt::white);
    {
        auto canvas = Canvas();
        sheet.DrawParaBack(*canvas, 1, QRect(0, 0, 10, 10), dvcmColor, false);
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(Row(5, 0, 10, clRed), std::string(10, '.'));
}
