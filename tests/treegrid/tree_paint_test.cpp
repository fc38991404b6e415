// Painting a tree into an image: the area below the rows, the cell order, selection, grid and tree lines,
// buttons, check images, the drop mark, the rubber band and right-to-left rows.
#include "paint_fixture.h"

#include "treegrid/tree_resources.h"

#include <QStringList>

#include <stdexcept>

namespace {

// With no nodes the whole client is the area below the rows, so the sample row y = 50 shows what
// that area paints for the columns. The fixed widths put column 0 at x 0 to 49 and column 1 at 50
// to 109.
TEST(TreePaint, AnEmptyTreePaintsOnlyItsColumnStrips)
{
    struct TCase
    {
        bool FullVertGridLines;
        bool AutoResize;
        // Colours across x = 0, 49, 50, 109, 110, 199.
        std::vector<QRgb> Expected;
    };
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 128, 0), white = qRgb(255, 255, 255);
    const QRgb grid = qRgb(212, 208, 200);
    // A grid line takes a column's last pixel: 49 = 50 - 1 and 109 = 50 + 60 - 1. That is why the
    // samples come in pairs on either side of a column border.
    const TCase cases[] = {
        {false, false, {red, red, green, green, white, white}},
        {true, false, {red, grid, green, grid, white, white}},
        // Under auto-resize the last column fills the client and has no line.
        {true, true, {red, grid, green, green, green, green}},
    };
    for (const TCase& c : cases) {
        TPaintHarness h;
        h.AddColumn(50)->SetColor(clRed);
        h.AddColumn(60)->SetColor(clGreen);
        // The ordinary vertical lines are on in each case. The first case therefore proves that
        // they stop at the last row unless toFullVertGridLines is set as well.
        TLTPaintOptions paint = h.Tree.TreeOptions().PaintOptions() + toShowVertGridLines;
        paint.Set(toFullVertGridLines, c.FullVertGridLines);
        h.Tree.TreeOptions().SetPaintOptions(paint);
        h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoVisible);
        // Column 1 is named as the one that takes up the spare width. With hoAutoResize it grows
        // past its 60 pixels, which is why x = 199 is expected in its green instead of white.
        h.Tree.Header()->SetAutoSizeIndex(1);
        if (c.AutoResize)
            h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoAutoResize);
        h.Tree.Header()->Columns()[1]->SetWidth(60);
        const QImage image = h.Paint();
        const int xs[] = {0, 49, 50, 109, 110, 199};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(image.pixel(xs[i], 50), c.Expected[static_cast<std::size_t>(i)])
                << "x " << xs[i] << " full " << c.FullVertGridLines << " auto " << c.AutoResize;
    }
}

// The handlers append to one shared log, so the test checks how tree, row and cell events nest as
// well as whether they fire. Handlers with a by-reference result leave it untouched, so the
// default painting runs.
TEST(TreePaint, EventsFireInTheirOrderForEveryCell)
{
    TPaintHarness h;
    h.AddColumn(60);
    h.AddColumn(60);
    // One row with two columns is the smallest tree that shows the cell events grouped by column
    // inside a single pair of row events.
    h.Tree.SetRootNodeCount(1);
    QStringList log;
    TPaintTree& t = h.Tree;
    t.OnBeforePaint = [&](TBaseLazyTree*, TCanvas&) { log << "BeforePaint"; };
    t.OnAfterPaint = [&](TBaseLazyTree*, TCanvas&) { log << "AfterPaint"; };
    t.OnBeforeItemPaint = [&](TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&, bool&) { log << "BeforeItemPaint"; };
    t.OnAfterItemPaint = [&](TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&) { log << "AfterItemPaint"; };
    t.OnBeforeItemErase = [&](TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&, TColor&, TItemEraseAction&) {
        log << "BeforeItemErase";
    };
    t.OnAfterItemErase = [&](TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&) { log << "AfterItemErase"; };
    t.OnBeforeCellPaint = [&](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex c, TLTCellPaintMode, const QRect&,
                              QRect&) { log << QStringLiteral("BeforeCellPaint %1").arg(c); };
    t.OnPaintText = [&](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex c, TLSTTextType) {
        log << QStringLiteral("PaintText %1").arg(c);
    };
    t.OnDrawText = [&](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex c, const QString&, const QRect&, bool&) {
        log << QStringLiteral("DrawText %1").arg(c);
    };
    t.OnAfterCellPaint = [&](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex c, const QRect&) {
        log << QStringLiteral("AfterCellPaint %1").arg(c);
    };
    // This fires once, after the row is finished, because the space below the single row is
    // painted last.
    t.OnPaintBackground = [&](TBaseLazyTree*, TCanvas&, const QRect&, bool&) { log << "PaintBackground"; };
    h.Paint();
    // Each cell measures its text first (the paint-text event may change the font), then paints.
    const QStringList expected{"BeforePaint", "BeforeItemPaint", "BeforeItemErase", "AfterItemErase",
                               "PaintText 0", "BeforeCellPaint 0", "PaintText 0", "DrawText 0", "AfterCellPaint 0",
                               "PaintText 1", "BeforeCellPaint 1", "PaintText 1", "DrawText 1", "AfterCellPaint 1",
                               "AfterItemPaint", "PaintBackground", "AfterPaint"};
    // Comparing the full list also catches an event that fires twice or in addition, which a
    // search for single entries would miss.
    EXPECT_EQ(log, expected);
}

// Setting the custom flag makes the tree skip its own cells for that row, yet what the handler
// drew must still reach the final image.
TEST(TreePaint, ACustomDrawnRowGetsNoCellsButIsCopied)
{
    TPaintHarness h;
    h.Tree.SetRootNodeCount(2);
    h.Tree.OnBeforeItemPaint = [&](TBaseLazyTree*, TCanvas& canvas, PLazyNode node, const QRect& r, bool& custom) {
        if (node->Index != 0)
            return;
        // The flag is set for node 0 alone. Row 1 keeps the default painting and serves as the
        // control for the text count below.
        custom = true;
        canvas.Brush.Color = clYellow;
        canvas.FillRect(r);
    };
    const QImage image = h.Paint();
    // Rows are 18 pixels high here, so y = 9 is the middle of the first row, and yellow there can
    // come from the handler's fill alone.
    EXPECT_EQ(image.pixel(100, 9), qRgb(255, 255, 0));
    ASSERT_EQ(h.Tree.Drawn.size(), 1u) << "only the second row has a text";
}

// Row selection colours: the first node is selected and focused; the text cell starts at x 26.
struct TSelectionCase
{
    const char* Name;
    bool Focused;
    bool Blended;
    QRgb Expected;
};

TEST(TreePaint, SelectionColoursFollowFocusAndBlending)
{
    // White under a blue selection, worked through: red and green give 32640 / 256 = 127 after
    // rounding down. Blue adds both products before dividing, (32640 + 32640) / 256 = 255;
    // dividing them separately would give 254.
    const TSelectionCase cases[] = {
        {"focused", true, false, qRgb(0, 0, 255)},
        {"unfocused", false, false, qRgb(0, 255, 0)},
        // (255 x 128 + 0 x 128) div 256 for red and green, 255 for blue.
        {"blended", true, true, qRgb(127, 127, 255)},
    };
    for (const TSelectionCase& c : cases) {
        TPaintHarness h;
        // Focus is a plain flag on the harness's window, so the test can switch it without a real
        // focus change. It has to be set before painting, because the selection colour depends on
        // it.
        h.Window->Focus = c.Focused;
        // Fill and border share one colour per focus state, so the expected value does not depend
        // on where the frame ends and the fill begins.
        h.Tree.Colors().SetColor(TLTColors::FocusedSelectionColor, clBlue);
        h.Tree.Colors().SetColor(TLTColors::FocusedSelectionBorderColor, clBlue);
        h.Tree.Colors().SetColor(TLTColors::UnfocusedSelectionColor, clLime);
        h.Tree.Colors().SetColor(TLTColors::UnfocusedSelectionBorderColor, clLime);
        if (c.Blended)
            h.Tree.TreeOptions().SetPaintOptions(h.Tree.TreeOptions().PaintOptions() + toUseBlendedSelection);
        h.Tree.SetRootNodeCount(2);
        h.Tree.SetSelected(h.Tree.GetFirst(), true);
        const QImage image = h.Paint();
        // Inside the selected text cell, away from the frame and the characters' boxes.
        EXPECT_EQ(image.pixel(27, 2), c.Expected) << c.Name;
        // y = 20 lies in the second row, which covers 18 to 35. It guards against a selection fill
        // that spills over the row border.
        EXPECT_EQ(image.pixel(27, 20), qRgb(255, 255, 255)) << c.Name << ": the second row stays white";
    }
}

TEST(TreePaint, FocusRectAndHotTextColour)
{
    TPaintHarness h;
    h.Tree.SetRootNodeCount(2);
    h.Tree.SetFocusedNode(h.Tree.GetFirst());
    h.Tree.TreeOptions().SetPaintOptions(h.Tree.TreeOptions().PaintOptions() + toHotTrack);
    h.Tree.Colors().SetColor(TLTColors::HotColor, clRed);
    // The hot node is written straight into the tree's links in place of a mouse move. It is the
    // second node, so the focus frame on the first and the hot colour do not meet in one row.
    h.Tree.NodeLinks().FCurrentHotNode = h.Tree.GetFirst()->NextSibling;
    // Starts as a value that differs from opaque red, so the check below also fails if the draw
    // event does not come for the second row.
    QRgb hotText = 0;
    // The font colour is read inside the draw event, when the canvas already carries the colour
    // chosen for this cell.
    h.Tree.OnDrawText = [&](TBaseLazyTree*, TCanvas& canvas, PLazyNode node, TColumnIndex, const QString&,
                            const QRect&, bool&) {
        if (node->Index == 1)
            hotText = Rgb(canvas.Font.Color());
    };
    const QImage image = h.Paint();
    // The dotted focus frame inverts the white background on its edge: black dots at the text cell's corner.
    EXPECT_EQ(image.pixel(26, 0), qRgb(0, 0, 0));
    EXPECT_EQ(hotText, qRgb(255, 0, 0));
    h.Window->Focus = false;
    EXPECT_EQ(h.Paint().pixel(26, 0), qRgb(255, 255, 255)) << "no focus frame without the focus";
}

// Both settings run through the same samples. Only the line after the last column may differ
// between them.
TEST(TreePaint, GridLinesSkipTheLastColumnUnderAutoResize)
{
    for (bool autoResize : {false, true}) {
        TPaintHarness h;
        h.AddColumn(50);
        h.AddColumn(60);
        h.Tree.TreeOptions().SetPaintOptions(h.Tree.TreeOptions().PaintOptions() + toShowHorzGridLines
                                             + toShowVertGridLines);
        h.Tree.Header()->SetAutoSizeIndex(1);
        if (autoResize)
            h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoAutoResize);
        h.Tree.Header()->Columns()[1]->SetWidth(60);
        h.Tree.SetRootNodeCount(1);
        const QImage image = h.Paint();
        const QRgb grid = Rgb(clBtnFace);
        // The row covers y 0 to 17, so its horizontal line belongs to the row itself and takes no
        // extra height.
        EXPECT_EQ(image.pixel(30, 17), grid) << "horizontal line on the row's last pixel row";
        EXPECT_EQ(image.pixel(49, 5), grid) << "vertical line after the first column";
        // One comparison covers both settings: without auto-resize x = 109 is the last column's
        // final pixel and has the line. With it the column reaches further right, and x = 109 is
        // inside the cell.
        EXPECT_EQ(image.pixel(109, 5) == grid, !autoResize) << "after the last column, auto-resize " << autoResize;
    }
}

TEST(TreePaint, TreeLineStylesAndButtonPositionsPerLevel)
{
    for (TLTLineStyle style : {lsDotted, lsSolid, lsCustomStyle}) {
        TPaintHarness h;
        // The custom pattern: set bits take the tree colour, so a full pattern hides the lines.
        h.Tree.OnGetLineStyle = [](TBaseLazyTree*, TBrushPattern& pattern) { pattern.fill(0xFF); };
        h.Tree.SetLineStyle(style);
        h.Tree.SetRootNodeCount(2);
        h.Tree.SetChildCount(h.Tree.GetFirst(), 1);
        // Expanding the first node puts its child in the row at y 18 to 35. The child gets a child
        // of its own so that it has a button too, but stays collapsed.
        h.Tree.SetExpanded(h.Tree.GetFirst(), true);
        PLazyNode child = h.Tree.GetFirst()->FirstChild;
        h.Tree.SetChildCount(child, 1);
        const QImage image = h.Paint();
        const QRgb line = Rgb(clBtnShadow), white = qRgb(255, 255, 255);
        // Buttons: 4 pixels into the indentation of the node's level (9 x 9, rectangle frame in the line colour).
        EXPECT_EQ(image.pixel(4, 4), line) << "top-level button";
        EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 0)) << "the plus sign's centre";
        EXPECT_EQ(image.pixel(22, 22), line) << "child button at 22";
        EXPECT_EQ(image.pixel(21, 22), white);
        // The vertical line below the top-level button, at the indentation's middle.
        const QRgb a = image.pixel(9, 15), b = image.pixel(9, 16);
        if (style == lsSolid) {
            EXPECT_EQ(a, line);
            EXPECT_EQ(b, line);
        } else if (style == lsCustomStyle) {
            EXPECT_EQ(a, white);
            EXPECT_EQ(b, white);
        } else {
            // The checks leave open which of the two pixels carries the dot, so the phase of the
            // pattern may shift without breaking the test.
            EXPECT_NE(a, b) << "dotted lines alternate";
            EXPECT_TRUE(a == line || b == line);
        }
    }
}

TEST(TreePaint, BandLinesUseTheGridColour)
{
    TPaintHarness h;
    h.Tree.SetLineMode(lmBands);
    h.Tree.SetLineStyle(lsSolid);
    // The band lines get a colour of their own, so red in the image cannot be mistaken for tree
    // lines in clBtnShadow.
    h.Tree.Colors().SetColor(TLTColors::GridLineColor, clRed);
    h.Tree.SetRootNodeCount(2);
    const QImage image = h.Paint();
    // A top-level node's band: a line on the left edge of its indentation and one along its bottom.
    EXPECT_EQ(image.pixel(0, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(10, 16), qRgb(255, 0, 0));
}

TEST(TreePaint, CheckImageIndexPerTypeStateAndLook)
{
    struct TCase
    {
        TCheckType Type;
        TCheckState State;
        // The expected index for the same type and state when the node is disabled, plain, or
        // under the mouse; -1 means no image.
        int Disabled, Enabled, Hot;
    };
    // The indexes run in blocks of four: normal, hot, pressed, disabled. Radio buttons start at 1
    // and 5, check boxes at 9 and 13, the mixed state at 17 for each type tested with it, and
    // buttons at 21. For example, a hot checked box is 13 + 1 = 14. Pressed wins over hot, so both
    // columns then hold the same number.
    const TCase cases[] = {
        {ctCheckBox, csUncheckedNormal, 12, 9, 10},   {ctCheckBox, csUncheckedPressed, 12, 11, 11},
        {ctCheckBox, csCheckedNormal, 16, 13, 14},    {ctCheckBox, csCheckedPressed, 16, 15, 15},
        {ctCheckBox, csMixedNormal, 20, 17, 18},      {ctCheckBox, csMixedPressed, 20, 19, 19},
        {ctTriStateCheckBox, csCheckedNormal, 16, 13, 14},
        {ctRadioButton, csUncheckedNormal, 4, 1, 2},  {ctRadioButton, csUncheckedPressed, 4, 3, 3},
        {ctRadioButton, csCheckedNormal, 8, 5, 6},    {ctRadioButton, csCheckedPressed, 8, 7, 7},
        {ctRadioButton, csMixedNormal, 20, 17, 18},   {ctRadioButton, csMixedPressed, 20, 19, 19},
        {ctButton, csUncheckedNormal, 24, 21, 22},    {ctButton, csCheckedPressed, 24, 23, 23},
        {ctButton, csMixedNormal, 20, 17, 18},        {ctNone, csCheckedNormal, -1, -1, -1},
    };
    TPaintHarness h;
    h.Tree.SetRootNodeCount(1);
    PLazyNode node = h.Tree.GetFirst();
    for (const TCase& c : cases) {
        // Type and state are written directly into the node, so each combination in the table
        // reaches the lookup exactly as listed.
        node->CheckType = c.Type;
        node->CheckState = c.State;
        h.Tree.NodeLinks().FCurrentHotNode = nullptr;
        // Clears the flag that the previous case left behind; without this the enabled and hot
        // checks would see a disabled node.
        node->States -= TLazyNodeStates(vsDisabled);
        EXPECT_EQ(h.Tree.GetCheckImageIndex(node), c.Enabled) << int(c.Type) << "/" << int(c.State);
        h.Tree.NodeLinks().FCurrentHotNode = node;
        EXPECT_EQ(h.Tree.GetCheckImageIndex(node), c.Hot) << int(c.Type) << "/" << int(c.State);
        // The node is still the hot one here, so this check also proves that disabled takes
        // precedence over hot.
        node->States += TLazyNodeStates(vsDisabled);
        EXPECT_EQ(h.Tree.GetCheckImageIndex(node), c.Disabled) << int(c.Type) << "/" << int(c.State);
    }
    // The loop ends with the node still marked hot, so the link is cleared before the tree goes
    // away.
    h.Tree.NodeLinks().FCurrentHotNode = nullptr;
}

TEST(TreePaint, CheckImagesArePaintedFromTheKindsList)
{
    TPaintHarness h;
    h.Tree.TreeOptions().SetMiscOptions(h.Tree.TreeOptions().MiscOptions() + toCheckSupport);
    h.Tree.SetCheckImageKind(ckDarkCheck);
    h.Tree.SetRootNodeCount(3);
    PLazyNode node = h.Tree.GetFirst();
    h.Tree.SetCheckType(node, ctCheckBox);
    h.Tree.SetCheckType(node->NextSibling, ctCheckBox);
    h.Tree.SetCheckState(node->NextSibling, csCheckedNormal);
    const QImage image = h.Paint();
    const TImageList& list = TreeResources().DarkCheckImages;
    // The check image sits after the margin and the indentation, centred on the button's middle (8).
    const int x = 4 + 18, y = 8 - 16 / 2;
    // Compares a painted row with one image of the list. Only fully opaque pixels count, since
    // translucent ones mix with the background. The alpha bits are forced on so that the
    // comparison is about colour alone.
    auto same = [&](int row, int index) {
        const QImage expected = list.Image(index);
        for (int py = 0; py < 16; ++py)
            for (int px = 0; px < 16; ++px)
                if (qAlpha(expected.pixel(px, py)) == 255
                    && image.pixel(x + px, row * 18 + y + py) != (expected.pixel(px, py) | 0xFF000000u))
                    return false;
        return true;
    };
    EXPECT_TRUE(same(0, 9)) << "unchecked box";
    EXPECT_TRUE(same(1, 13)) << "checked box";
    // A counter-check: the unchecked row must not match the checked image, which shows that the
    // comparison can tell the two apart.
    EXPECT_FALSE(same(0, 13));
}

// A node cut for moving has its image blended half and half: an unselected one with the tree's colour, a selected
// one with the image list's default colour (the highlight), as every selected node. A disabled node's image is
// blended from its disabled look.
TEST(TreePaint, CutNodeImagesBlendWithTheirColourAndFollowTheEnabledState)
{
    struct TCase
    {
        const char* Name;
        bool Selected;
        bool Disabled;
        // The colour mixed half and half into the image. Selection decides it; being disabled
        // changes the image that goes into the mix instead.
        TColor BlendColor;
    };
    const TCase cases[] = {
        {"cut", false, false, clWindow},
        {"cut and selected", true, false, clHighlight},
        {"cut and disabled", false, true, clWindow},
        {"cut, selected and disabled", true, true, clHighlight},
    };
    // A colour that the rest of the painting is not expected to use, because the test finds the
    // image by searching for it. The size check on the found rectangle confirms this.
    const QColor imageColour(40, 160, 60);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(imageColour);
    // Declared before the harness, so it is destroyed after the tree that was handed a pointer to
    // it.
    TImageList images;
    images.Add(picture);
    TPaintHarness h;
    h.Tree.SetImages(&images);
    // Only the normal and selected kinds get an image. Other kinds keep their index, so no second
    // picture can disturb the search for the colour.
    h.Tree.OnGetImageIndex = [](TBaseLazyTree*, PLazyNode, TLTImageKind kind, TColumnIndex, bool&, int& index) {
        if (kind == ikNormal || kind == ikSelected)
            index = 0;
    };
    h.Tree.SetRootNodeCount(1);
    PLazyNode node = h.Tree.GetFirst();
    // Where the image lies: the middle of the pixels in its plain colour.
    const QImage plain = h.Paint();
    // Starts as a null rectangle, and uniting it with the first match yields that match. The
    // result is the bounding box of the matching pixels.
    QRect imageRect;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) == imageColour.rgb())
                imageRect |= QRect(x, y, 1, 1);
    ASSERT_EQ(imageRect.size(), QSize(16, 16));
    const QPoint at = imageRect.center();

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one node, so selection and the disabled flag are reset first. The cut
        // flag and the tree's pending state are then set again, which is harmless when they are
        // already on.
        h.Tree.ClearSelection();
        node->States -= TLazyNodeStates(vsDisabled);
        node->States += TLazyNodeStates(vsCutOrCopy);
        h.Tree.DoStateChange({tsCutPending});
        // Selected first: a disabled node cannot be selected, but it stays selected when it becomes disabled.
        h.Tree.SetSelected(node, c.Selected);
        node->States.Set(vsDisabled, c.Disabled);
        ASSERT_EQ(node->States.Contains(vsSelected), c.Selected);
        const QImage image = h.Paint();
        // The disabled look is taken from the image list's own conversion, so the test checks the
        // blending and not the formula for greying.
        const QRgb drawn = c.Disabled ? TImageList::DisabledImage(picture).pixel(0, 0) : imageColour.rgb();
        const QRgb with = Rgb(c.BlendColor);
        // With a white window colour the plain cut case gives (40 + 255) / 2 = 147, (160 + 255) /
        // 2 = 207 and (60 + 255) / 2 = 157, each rounded down.
        EXPECT_EQ(image.pixel(at), qRgb((qRed(drawn) + qRed(with)) / 2, (qGreen(drawn) + qGreen(with)) / 2,
                                        (qBlue(drawn) + qBlue(with)) / 2));
    }
}

TEST(TreePaint, DropMarkIsTheHexagonAboveOrBelowTheRow)
{
    // dmOnNode is the control: neither mark may appear, so each red check must come out false for
    // it.
    for (TLTDropMode mode : {dmAbove, dmBelow, dmOnNode}) {
        TPaintHarness h(QSize(100, 100));
        h.Tree.SetDefaultNodeHeight(20);
        h.Tree.SetRootNodeCount(1);
        h.Tree.Colors().SetColor(TLTColors::DropMarkColor, clRed);
        h.Tree.NodeLinks().FDropTargetNode = h.Tree.GetFirst();
        h.Tree.SetLastDropMode(mode);
        // The texts are emptied so that no characters fall on the sampled points.
        h.Tree.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType, QString& s) { s.clear(); };
        const QImage image = h.Paint(QSize(100, 100));
        const QRgb red = qRgb(255, 0, 0);
        // Above: (2, 0), (98, 0), (98, 6), (94, 2), (6, 2), (2, 6): the top bar and the two end posts.
        const bool above = mode == dmAbove, below = mode == dmBelow;
        EXPECT_EQ(image.pixel(50, 1) == red, above) << int(mode);
        EXPECT_EQ(image.pixel(3, 4) == red, above) << int(mode) << " left post";
        EXPECT_EQ(image.pixel(50, 4) == red, false) << "inside the hexagon's notch";
        EXPECT_EQ(image.pixel(1, 1) == red, false);
        // In the 20-pixel row the mark below has its bar near the bottom edge, sampled at y = 18.
        // Its post reaches upwards, sampled at y = 14.
        EXPECT_EQ(image.pixel(50, 18) == red, below) << int(mode);
        EXPECT_EQ(image.pixel(3, 14) == red, below) << int(mode) << " left post below";
    }
}

TEST(TreePaint, BlendedRubberBandWithItsFrame)
{
    TPaintHarness h;
    h.Tree.SetDrawSelectionMode(smBlendedRectangle);
    h.Tree.Colors().SetColor(TLTColors::SelectionRectangleBlendColor, clBlue);
    h.Tree.Colors().SetColor(TLTColors::SelectionRectangleBorderColor, clRed);
    h.Tree.SetRootNodeCount(1);
    // A QRect built from two points includes both corners, so the band is 50 by 50 pixels. It
    // starts in the first row and ends well below it, so both the row and the empty area have to
    // blend it.
    h.Tree.SetNewSelRect(QRect(QPoint(100, 10), QPoint(149, 59)));
    // The rectangle alone is not the whole setup: the tree must also be in the drawing-selection
    // state while it paints. The last line of the test takes it out again.
    h.Tree.DoStateChange({tsDrawSelecting});
    const QImage image = h.Paint();
    EXPECT_EQ(image.pixel(100, 10), qRgb(255, 0, 0)) << "frame";
    EXPECT_EQ(image.pixel(120, 12), qRgb(127, 127, 255)) << "blended inside the first row";
    EXPECT_EQ(image.pixel(120, 40), qRgb(127, 127, 255)) << "blended below the rows";
    EXPECT_EQ(image.pixel(160, 40), qRgb(255, 255, 255));
    h.Tree.DoStateChange({}, {tsDrawSelecting});
}

TEST(TreePaint, RightToLeftRowIsMirrored)
{
    // Builds a fresh harness for each direction and returns copies of the image and the recorded
    // texts, because the harness ends with the call. The image is exactly one row, 200 by 18
    // pixels.
    auto paintRow = [](bool rtl) {
        TPaintHarness h;
        h.AddColumn(200);
        h.Tree.SetLineStyle(lsSolid);
        if (rtl)
            h.Tree.setLayoutDirection(Qt::RightToLeft);
        // The direction is set on the tree and on the column, since the row's layout and the
        // text's reading order are both checked.
        h.Tree.Header()->Columns()[0]->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
        h.Tree.SetRootNodeCount(1);
        h.Tree.SetChildCount(h.Tree.GetFirst(), 1);
        h.Tree.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType, QString& s) { s = "ab"; };
        QImage image = h.Paint(QSize(200, 18));
        return std::make_pair(image, h.Tree.Drawn);
    };
    const auto [ltr, ltrText] = paintRow(false);
    const auto [rtl, rtlText] = paintRow(true);
    // Button and tree lines mirror pixel for pixel.
    for (int x = 0; x < 22; ++x)
        for (int y = 0; y < 18; ++y)
            ASSERT_EQ(ltr.pixel(x, y), rtl.pixel(199 - x, y)) << x << "," << y;
    ASSERT_EQ(ltrText.size(), 1u);
    ASSERT_EQ(rtlText.size(), 1u);
    // The text runs from 26 to 195 and leaves 4 pixels free at the far end. Mirrored in 200 pixels
    // it starts at 200 - 26 - 170 = 4.
    EXPECT_EQ(ltrText[0].Rect, QRect(26, 0, 170, 18));
    EXPECT_EQ(rtlText[0].Rect, QRect(4, 0, 170, 18)) << "the text keeps the margins from the right";
    EXPECT_TRUE(rtlText[0].Format & DT_RTLREADING);
    EXPECT_TRUE(rtlText[0].Format & DT_RIGHT) << "left alignment reads as right";
}

// The columns are narrower than the window, so right to left they move to the right edge by 300 -
// 110 = 190 pixels. Hit test and bounds must agree on that offset.
TEST(TreePaint, RightToLeftOffsetInHitTestAndColumnBounds)
{
    TPaintHarness h(QSize(300, 100));
    h.AddColumn(50);
    h.AddColumn(60);
    h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoVisible);
    h.Tree.setLayoutDirection(Qt::RightToLeft);
    h.Tree.UpdateHorizontalScrollBar(false);
    ASSERT_EQ(h.Tree.RangeX(), 110);
    TLazyTreeColumns& columns = h.Tree.Header()->Columns();
    // Column 0 covers x 190 to 239 and so contains 200, while x = 20 is in the free space to the
    // left of the columns.
    EXPECT_EQ(columns.ColumnFromPosition(QPoint(200, 0), false), 0);
    EXPECT_EQ(columns.ColumnFromPosition(QPoint(20, 0), false), InvalidColumn);
    int left = 0, right = 0;
    columns.GetColumnBounds(1, left, right);
    // 190 + 50 = 240. The right bound is exclusive: 240 + 60 = 300 is the window's width.
    EXPECT_EQ(left, 240);
    EXPECT_EQ(right, 300);
}

TEST(TreePaint, AThrowingHandlerLeavesThePaintStateClean)
{
    TPaintHarness h;
    h.Tree.SetRootNodeCount(1);
    // Throws in the middle of a pass, when the cell has been drawn but the row and the tree have
    // not finished. The exception must reach the caller, and the painting state must still be left
    // on the way out.
    h.Tree.OnAfterCellPaint = [](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, const QRect&) {
        throw std::runtime_error("cell");
    };
    EXPECT_THROW(h.Paint(), std::runtime_error);
    EXPECT_FALSE(h.Tree.TreeStates().Contains(tsPainting));
    h.Tree.OnAfterCellPaint = nullptr;
    EXPECT_EQ(h.Paint().pixel(199, 99), qRgb(255, 255, 255)) << "the next pass paints";
}

} // namespace

namespace {

TEST(TreePaint, ContentMarginsComeFromTheBeforeCellPaintEvent)
{
    TPaintHarness h;
    h.Tree.SetRootNodeCount(1);
    TPaintTree& probe = h.Tree;
    PLazyNode node = h.Tree.GetFirst();
    EXPECT_EQ(probe.DoGetCellContentMargin(node, NoColumn, ccmtAllSides), QPoint(0, 0)) << "no handler, no margin";
    // Starts with a different mode from the expected one, so the later check proves that the
    // margin query itself raised the event.
    TLTCellPaintMode seen = cpmPaint;
    h.Tree.OnBeforeCellPaint = [&](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, TLTCellPaintMode mode,
                                   const QRect&, QRect& content) {
        seen = mode;
        // The margin is how far the handler shrinks the content rectangle: 2 + 5 = 7 across and 1
        // + 3 = 4 down for all sides. The other two queries return one corner's share, (2, 1) or
        // (5, 3).
        content.adjust(2, 1, -5, -3);
    };
    EXPECT_EQ(probe.DoGetCellContentMargin(node, NoColumn, ccmtAllSides), QPoint(7, 4));
    EXPECT_EQ(seen, cpmGetContentMargin);
    EXPECT_EQ(probe.DoGetCellContentMargin(node, NoColumn, ccmtTopLeftOnly), QPoint(2, 1));
    EXPECT_EQ(probe.DoGetCellContentMargin(node, NoColumn, ccmtBottomRightOnly), QPoint(5, 3));
}

} // namespace

namespace {

TEST(TreePaint, AStaticBackgroundSitsAtItsOffsetOnEachAxis)
{
    TPaintHarness h;
    h.Tree.TreeOptions().SetPaintOptions(h.Tree.TreeOptions().PaintOptions() + toShowBackground + toStaticBackground);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    h.Tree.SetBackground(picture);
    h.Tree.SetBackgroundOffsetX(30);
    h.Tree.SetBackgroundOffsetY(40);
    EXPECT_EQ(h.Tree.BackgroundOffset(), QPoint(30, 40));
    // Changing X after both offsets are set shows that the setter keeps the other axis, and the
    // painting below uses the new value.
    h.Tree.SetBackgroundOffsetX(35);
    EXPECT_EQ(h.Tree.BackgroundOffsetY(), 40) << "one axis moves alone";
    const QRgb blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    const QImage image = h.Paint();
    // The 20 by 20 picture at (35, 40) covers x 35 to 54 and y 40 to 59. The points lie just
    // inside and just outside these edges, and white beyond them shows that the picture is not
    // tiled.
    const struct
    {
        int X, Y;
        QRgb Expected;
    } points[] = {{34, 45, white}, {35, 45, blue}, {54, 59, blue}, {55, 50, white}, {40, 39, white}, {40, 60, white}};
    for (const auto& p : points)
        EXPECT_EQ(image.pixel(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
}

} // namespace

// Below the last row each column's colour lies under the column as the rows show it: a window given in tree
// coordinates paints the same whatever the tree's sideways scroll, in both reading directions.
TEST(TreePaint, TheAreaBelowTheRowsPaintsTheColumnsWhereTheRowsShowThem)
{
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        // The window is narrower than the three columns, 200 against 450 pixels, so there is room
        // to scroll sideways.
        TPaintHarness h(QSize(200, 100));
        h.Tree.setLayoutDirection(direction);
        const TColor colours[] = {clAqua, clYellow, clLime};
        for (const TColor colour : colours)
            h.AddColumn(150)->SetColor(colour);
        h.Tree.Header()->SetOptions(h.Tree.Header()->Options() + hoVisible);
        h.Tree.SetRootNodeCount(1);
        h.Tree.UpdateHorizontalScrollBar(false);
        ASSERT_EQ(h.Tree.RangeX(), 450);
        // The image spans the full width of the tree and not just the client, so columns outside
        // the visible part are compared too.
        const QImage unscrolled = h.Paint(QSize(450, 100));
        ASSERT_EQ(unscrolled.pixel(200, 90), Rgb(clYellow)) << "column 1 below the row";
        // The offset is not a multiple of the 150-pixel columns, so a stray shift would show. At x
        // = 200, for instance, the colour would come from 370, which is column 2 instead of column
        // 1.
        h.Tree.SetOffsetX(-170);
        // Makes sure that the offset was accepted as given; otherwise the comparison could pass
        // without any scrolling.
        ASSERT_EQ(h.Tree.OffsetX(), -170);
        EXPECT_EQ(h.Paint(QSize(450, 100)), unscrolled);
    }
}
