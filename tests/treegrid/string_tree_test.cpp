// The string tree: default texts, shortening with an ellipsis, static texts, multi-line heights, spanning, paths.
#include "paint_fixture.h"

namespace {

// Checks which texts the string tree draws, where, and in what format, mostly from the records the
// test tree keeps in Drawn while the harness paints. SetText installs a handler giving every cell
// the same normal text; tests that need more install their own. Options, columns and handlers are
// set before the nodes are painted or measured, as node initialisation and measuring call back
// into those handlers. The expected positions rest on characters 10 pixels wide and rows 18 high.
// Later tests cover the draw tree, which takes its widths and margins from events, and the
// horizontal range without columns.
void SetText(TPaintTree& tree, const QString& text)
{
    // The text is captured by value because the handler runs during later paints, when the
    // caller's argument may be gone. Other text types keep what the tree passed in.
    tree.OnGetText = [text](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType type, QString& s) {
        if (type == ttNormal)
            s = text;
    };
}

TEST(StringTree, WithoutHandlersEveryCellShowsTheDefaultText)
{
    TPaintHarness h;
    h.AddColumn(90);
    h.AddColumn(90);
    h.Tree.SetRootNodeCount(2);
    h.Paint();
    // Two nodes in two columns make four drawn cells.
    ASSERT_EQ(h.Tree.Drawn.size(), 4u);
    for (const auto& d : h.Tree.Drawn)
        EXPECT_EQ(d.Text, "Node");
    h.Tree.SetDefaultText("Row");
    h.Paint();
    EXPECT_EQ(h.Tree.Drawn.front().Text, "Row");
    EXPECT_EQ(h.Tree.GetNodeText(h.Tree.GetFirst(), 0), "Row");
}

TEST(StringTree, ATextOnePixelTooWideEndsInAnEllipsisOnItsAlignmentsSide)
{
    struct TCase
    {
        TAlignment Alignment;
        int ColumnWidth;
        QString Expected;
        unsigned HorizontalFlag;
    };
    // The second column's text room is its width less the 4-pixel margin and 2 x 4 text margin; "ABCDEFG" is
    // 70 wide.
    const TCase cases[] = {
        {taLeftJustify, 82, "ABCDEFG", DT_LEFT},
        {taRightJustify, 82, "ABCDEFG", DT_RIGHT},
        {taCenter, 82, "ABCDEFG", DT_CENTER},
        {taLeftJustify, 81, "ABC...", DT_LEFT},
        {taRightJustify, 81, "ABC...", DT_RIGHT},
        // A shortened centred text is drawn from the left.
        {taCenter, 81, "ABC...", DT_LEFT},
        // Narrower than "..." (30): nothing is left.
        {taLeftJustify, 41, "", DT_LEFT},
    };
    for (const TCase& c : cases) {
        TPaintHarness h(QSize(300, 100));
        // The first column is the main one and carries the indentation; the second, which is under
        // test, starts at x 100 without it.
        h.AddColumn(100);
        TLazyTreeColumn* column = h.AddColumn(c.ColumnWidth);
        column->SetAlignment(c.Alignment);
        SetText(h.Tree, "ABCDEFG");
        h.Tree.SetRootNodeCount(1);
        h.Paint(QSize(300, 100));
        ASSERT_EQ(h.Tree.Drawn.size(), 2u);
        const auto& d = h.Tree.Drawn[1];
        EXPECT_EQ(d.Text, c.Expected) << c.ColumnWidth << " align " << c.Alignment;
        // DT_LEFT is zero and cannot be tested as a bit. Masking with the other two flags gives
        // zero exactly when the text is left-aligned.
        EXPECT_EQ(d.Format & (DT_CENTER | DT_RIGHT), c.HorizontalFlag) << c.ColumnWidth << " align " << c.Alignment;
        // The left edge is 100 plus the 4-pixel margin and the 4-pixel text margin. The width also
        // loses the text margin on the right, 12 in all.
        EXPECT_EQ(d.Rect, QRect(108, 0, c.ColumnWidth - 12, 18));
    }
}

TEST(StringTree, WithoutColumnsTextsAreClippedNotShortened)
{
    TPaintHarness h(QSize(60, 40));
    SetText(h.Tree, "A long text that does not fit");
    h.Tree.SetRootNodeCount(1);
    h.Paint(QSize(60, 40));
    ASSERT_EQ(h.Tree.Drawn.size(), 1u);
    // At 10 pixels a character the text needs 290 of a 60-pixel window, yet it reaches the drawing
    // whole.
    EXPECT_EQ(h.Tree.Drawn[0].Text, "A long text that does not fit");
}

TEST(StringTree, StaticTextFollowsTheNormalText)
{
    for (bool multiline : {false, true}) {
        // The multi-line state is given when a node is initialised, so each pass starts with a new
        // tree.
        TPaintHarness h;
        h.Tree.StringTreeOptions().SetStringOptions(h.Tree.StringTreeOptions().StringOptions() + toShowStaticText);
        h.Tree.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType type, QString& s) {
            s = type == ttNormal ? QString("abc") : QString("(2)");
        };
        h.Tree.OnInitNode = [multiline](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) {
            if (multiline)
                states += TLazyNodeInitStates(ivsMultiline);
        };
        h.Tree.SetRootNodeCount(1);
        const QImage image = h.Paint();
        ASSERT_EQ(h.Tree.Drawn.size(), 1u) << "static text is drawn directly, not through the text hook";
        // Normal text "abc" from x 26 (30 wide, plus 2 x 4 text margin = NodeWidth 38); the static text starts
        // NodeWidth + TextMargin right of the content's left edge (22 + 42 = 64).
        EXPECT_EQ(image.pixel(65, 9) == qRgb(0, 0, 0), !multiline) << "multi-line nodes have no static text";
    }
}

// A paint-text handler that gives the canvas a brush has its text drawn on that brush, the normal and the static
// text alike; otherwise texts are drawn over the cell as painted, whatever brush the cell's painting left behind.
TEST(StringTree, APaintTextHandlersBrushIsItsTextsBackground)
{
    for (const bool brush : {false, true}) {
        SCOPED_TRACE(brush ? "a handler's brush" : "no brush");
        TPaintHarness h;
        h.Tree.StringTreeOptions().SetStringOptions(h.Tree.StringTreeOptions().StringOptions() + toShowStaticText);
        h.Tree.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType type, QString& s) {
            s = type == ttNormal ? QString("a b") : QString("c d");
        };
        // Leaves a red brush on the canvas before any text is drawn. Red showing behind a text
        // would mean that this brush had leaked into the text drawing.
        h.Tree.OnBeforeCellPaint = [](TBaseLazyTree*, TCanvas& canvas, PLazyNode, TColumnIndex, TLTCellPaintMode,
                                      const QRect&, QRect&) {
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.Brush.Color = clRed;
        };
        h.Tree.OnPaintText = [brush](TBaseLazyTree*, TCanvas& canvas, PLazyNode, TColumnIndex, TLSTTextType type) {
            if (!brush)
                return;
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.Brush.Color = type == ttNormal ? clYellow : clAqua;
        };
        h.Tree.SetRootNodeCount(1);
        const QImage image = h.Paint();
        // The blanks of "a b" from x 26 and of "c d" from x 64 (see above), on the text line from y 4.
        EXPECT_EQ(image.pixel(40, 9), Rgb(brush ? clYellow : clWindow));
        EXPECT_EQ(image.pixel(78, 9), Rgb(brush ? clAqua : clWindow));
    }
}

TEST(StringTree, MultiLineNodesGetTheHeightOfTheirWrappedText)
{
    struct TCase
    {
        QString Text;
        int Height;
    };
    // The main column 100 wide leaves 70 pixels (7 characters) after the indentation and margins; lines are 10 high.
    const TCase cases[] = {{"aaa", 10}, {"aaa bbb", 10}, {"aaa bbb ccc", 20}, {"aaa bbb ccc ddd eee", 30}};
    for (const TCase& c : cases) {
        TPaintHarness h;
        h.AddColumn(100);
        h.Tree.TreeOptions().SetMiscOptions(h.Tree.TreeOptions().MiscOptions() + toVariableNodeHeight);
        SetText(h.Tree, c.Text);
        h.Tree.OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) {
            states += TLazyNodeInitStates(ivsMultiline);
        };
        // The node's height is what this handler answers, and it passes the question back to the
        // tree's own text measuring. A single line gives 10, so the result may be lower than a
        // default row of 18.
        h.Tree.OnMeasureItem = [&](TBaseLazyTree* tree, QPainter*, PLazyNode node, int& height) {
            height = static_cast<TPaintTree*>(tree)->ComputeNodeHeight(nullptr, node, 0);
        };
        h.Tree.SetRootNodeCount(1);
        h.Paint();
        EXPECT_EQ(h.Tree.NodeHeight(h.Tree.GetFirst()), c.Height) << c.Text.toStdString();
        ASSERT_FALSE(h.Tree.Drawn.empty());
        EXPECT_TRUE(h.Tree.Drawn[0].Format & DT_WORDBREAK);
        EXPECT_TRUE(h.Tree.Drawn[0].Format & DT_END_ELLIPSIS);
    }
}

TEST(StringTree, EmptyCellsAreSpannedByTheTextBeforeThem)
{
    TPaintHarness h(QSize(300, 40));
    h.AddColumn(100);
    h.AddColumn(50);
    h.AddColumn(50);
    h.Tree.TreeOptions().SetAutoOptions(h.Tree.TreeOptions().AutoOptions() + toAutoSpanColumns);
    // Only the first column has text. The empty cells after it are taken into its cell and draw
    // nothing themselves, which is why one record is expected.
    h.Tree.OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TLSTTextType, QString& s) {
        s = column == 0 ? QString("first") : QString();
    };
    h.Tree.SetRootNodeCount(1);
    h.Paint(QSize(300, 40));
    ASSERT_EQ(h.Tree.Drawn.size(), 1u);
    // The three columns add up to 200, and the text margin on the right takes 4.
    EXPECT_EQ(RectRight(h.Tree.Drawn[0].Rect), 200 - 4) << "the cell reaches over both empty columns";
}

TEST(StringTree, PathsHintsTooltipsAndSearch)
{
    TPaintHarness h;
    h.Tree.setToolTip("tree hint");
    h.Tree.OnGetText = [](TBaseLazyTree* tree, PLazyNode node, TColumnIndex, TLSTTextType, QString& s) {
        // Names each node after its level, so the chain built below reads A, B, C from the top
        // down.
        s = QString(QChar('A' + static_cast<int>(tree->GetNodeLevel(node))));
    };
    h.Tree.SetRootNodeCount(1);
    h.Tree.SetChildCount(h.Tree.GetFirst(), 1);
    h.Tree.SetChildCount(h.Tree.GetFirst()->FirstChild, 1);
    PLazyNode c = h.Tree.GetFirst()->FirstChild->FirstChild;
    EXPECT_EQ(h.Tree.Path(c, 0, ttNormal, '/'), "A/B/C/");
    // Every name in a path is followed by the delimiter, the last one included; without a node the
    // delimiter alone is left.
    EXPECT_EQ(h.Tree.Path(nullptr, 0, ttNormal, '/'), "/");
    // Starts with a style other than the expected one, so the check below proves that the call
    // sets it.
    TLTTooltipLineBreakStyle style = hlbForceMultiLine;
    EXPECT_EQ(h.Tree.DoGetNodeTooltip(c, 0, style), "C");
    EXPECT_EQ(style, hlbDefault);
    // With no hint handler set, the node's hint is the tool tip of the whole tree.
    EXPECT_EQ(h.Tree.DoGetNodeHint(c, 0, style), "tree hint");
    // The result reads like a comparison: zero is a match and anything else a miss.
    EXPECT_EQ(h.Tree.DoIncrementalSearch(c, "C"), 0);
    EXPECT_EQ(h.Tree.DoIncrementalSearch(c, "c"), 1) << "the match is case-sensitive";
}

TEST(StringTree, TheMainColumnsWidthIsMeasuredOnceUntilTheNodeIsInvalidated)
{
    TPaintHarness h;
    int asked = 0;
    QString text = "abc";
    h.Tree.OnGetText = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, TLSTTextType, QString& s) {
        ++asked;
        s = text;
    };
    h.Tree.SetRootNodeCount(1);
    PLazyNode node = h.Tree.GetFirst();
    const QRect before = h.Tree.GetDisplayRect(node, NoColumn, true);
    // The tree is not told of this change, so it goes on answering with the width it measured
    // before. InvalidateNode drops that width, and the next request measures three more
    // characters, 30 pixels.
    text = "abcdef";
    EXPECT_EQ(h.Tree.GetDisplayRect(node, NoColumn, true), before) << "the cached width";
    h.Tree.InvalidateNode(node);
    EXPECT_EQ(h.Tree.GetDisplayRect(node, NoColumn, true).width(), before.width() + 30);
    EXPECT_GT(asked, 0);
}

} // namespace

#include "treegrid/string_tree/lazy_draw_tree.h"

namespace {

TEST(DrawTree, CellsWidthsAndMarginsComeFromItsEvents)
{
    TLazyDrawTreeHarness h;
    TCustomLazyDrawTree& tree = h.Tree;
    std::vector<QRect> drawn;
    tree.OnDrawNode = [&](TBaseLazyTree*, const TLTPaintInfo& info) { drawn.push_back(info.ContentRect); };
    // The handler adds to the width it is handed instead of replacing it, so the 2 x 4 of text
    // margin stays in the result.
    tree.OnGetNodeWidth = [](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, int& width) { width += 30; };
    tree.OnGetCellContentMargin = [](TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex,
                                     TLTCellContentMarginType, QPoint& margin) { margin = QPoint(3, 1); };
    tree.SetRootNodeCount(2);
    QImage image(200, 100, QImage::Format_ARGB32);
    {
        TCanvas canvas(&image);
        tree.PaintTree(canvas, image.rect(), QPoint(0, 0), TPaintHarness::AllOptions());
    }
    ASSERT_EQ(drawn.size(), 2u);
    // The content margin of 3 is not in this rectangle; it shows only in the text rectangle below,
    // which moves by it and keeps its full width of 38.
    EXPECT_EQ(drawn[0].left(), 22) << "after the margin and the indentation";
    // The text rectangle: after the content offset and the margin, as wide as the node (2 x 4 + 30).
    const QRect text = tree.GetDisplayRect(tree.GetFirst(), NoColumn, true, false, true);
    EXPECT_EQ(text.topLeft(), QPoint(22 + 3, 1));
    EXPECT_EQ(text.width(), 38);
}

} // namespace

TEST(StringTree, WithoutColumnsTheHorizontalRangeIsTheWidestRowInTheWindow)
{
    // A client of 60 x 40 shows rows 0 to 2 of 18 pixels; the long row (20 characters of 10) is row 1 or row 4.
    for (int longRow : {1, 4}) {
        SCOPED_TRACE(longRow);
        TPaintHarness h(QSize(60, 40));
        h.Tree.OnGetText = [longRow](TBaseLazyTree*, PLazyNode node, TColumnIndex, TLSTTextType type, QString& s) {
            if (type == ttNormal)
                s = static_cast<int>(node->Index) == longRow ? QString(20, 'W') : QString("ab");
        };
        h.Tree.SetRootNodeCount(6);
        // Nothing is painted in this test; this call works out the range for the rows now in the
        // window.
        h.Tree.UpdateScrollBars(true);
        const int shortExtent = h.Tree.Indent() + 2 * h.Tree.TextMargin() + 20 + h.Tree.Margin();
        // With margins of 4 and an indentation of 18 the two extents are 50 and 230, so only the
        // long row is wider than the client.
        const int longExtent = h.Tree.Indent() + 2 * h.Tree.TextMargin() + 200 + h.Tree.Margin();
        EXPECT_EQ(h.Tree.RangeX(), longRow < 3 ? longExtent : shortExtent);
        // Rows 0 to 2 end at 54, so this offset puts row 1 above the window, while row 4, from 72
        // to 89, is in it.
        h.Tree.SetOffsetY(-4 * 18);
        EXPECT_EQ(h.Tree.RangeX(), longRow < 3 ? shortExtent : longExtent) << "the range follows the rows shown";
        // Brings the long row back into the window first, since the horizontal range, and with it
        // the furthest offset, depends on the rows shown.
        h.Tree.SetOffsetY(longRow < 3 ? 0 : -4 * 18);
        // Far more than the range allows, so the offset stops at the range less the client width,
        // 230 - 60 = 170.
        h.Tree.SetOffsetX(-1000);
        EXPECT_EQ(h.Tree.EffectiveOffsetX(), longExtent - 60) << "scrolled to show the long row's end";
    }
}
