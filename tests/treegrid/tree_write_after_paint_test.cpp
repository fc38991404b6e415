// A tree whose colours, options and look properties are written after it has painted looks as one written before its
// first paint: in its own picture and on the screen.
#include "glyph_theme.h"
#include "tests/support/write_after_paint.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include "platform/colors.h"
#include "platform/image_list.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Returns a 16 by 16 picture with a one-pixel frame around a plain fill, so that two squares
// differ in both their edge and their middle. It serves as a node image and, in one write case, as
// the tree's background.
QImage Square(QColor fill, QColor frame)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // A QImage made from a size and a format starts with undefined pixels, so the fill has to come
    // before any drawing.
    image.fill(fill);
    QPainter p(&image);
    p.setPen(frame);
    // With a one-pixel pen QPainter draws a rectangle's outline one pixel beyond the given width
    // and height, so 15 covers columns and rows 0 to 15; 16 would push the right and bottom edges
    // off the image.
    p.drawRect(0, 0, 15, 15);
    return image;
}

// A grid of three columns over six top-level rows: the first open with two children, the third closed with one, the
// fifth disabled; row texts, node images, check boxes, grid lines, a border ring and a selected focused row.
struct TTreeScene
{
    // Being the first member, it is constructed before the images and destroyed after them, so the
    // scope lasts as long as the rest of the scene.
    TSysColorsScope Colors{TSysColors::Fixed()};
    // Trees get a pointer to this list, so the scene must outlive each tree it makes.
    TImageList Images;
    // Read on each call of Make, so it has to be set before the call; trees already made do not
    // follow it.
    bool Themed = false;

    TTreeScene()
    {
        // The order of the two squares matters: OnGetImageIndex in Make answers 0 for this one and
        // 1 for the next.
        Images.Add(Square(QColor(40, 160, 60), QColor(20, 40, 120)));
        Images.Add(Square(QColor(240, 150, 20), QColor(120, 40, 20)));
    }

    // Builds a new tree on every call, always with the same content for a given Themed, so two
    // trees from one scene differ only by what is written to them later. The caller owns the
    // result.
    std::unique_ptr<TLazyStringTree> Make()
    {
        auto tree = std::make_unique<TLazyStringTree>();
        TLazyStringTree& t = *tree;
        t.resize(330, 240);
        if (Themed)
            t.SetThemePainter(std::make_unique<TSquareGlyphTheme>());
        TLTHeader* header = t.Header();
        header->SetOptions(header->Options() + hoVisible);
        const char* captions[] = {"Name", "Group", "Score"};
        // The widths add up to 300, less than the tree's 330 pixels.
        const int widths[] = {140, 90, 70};
        for (int i = 0; i < 3; ++i) {
            TLazyTreeColumn* c = header->Columns().Add();
            c->SetText(captions[i]);
            c->SetWidth(widths[i]);
        }
        t.SetBorderWidth(3);
        t.SetImages(&Images);
        t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + toShowHorzGridLines
                                        + toShowVertGridLines);
        t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toCheckSupport);
        // The handlers are all set before the first nodes are created below, so no node can be
        // initialised without them. Index counts from zero among siblings, so 4 is the fifth row,
        // and the null parent limits the disabling to the top level.
        t.OnInitNode = [](TBaseLazyTree* tree, PLazyNode parent, PLazyNode node, TLazyNodeInitStates& states) {
            tree->SetCheckType(node, ctCheckBox);
            if (!parent && node->Index == 4)
                states += ivsDisabled;
        };
        t.OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TLSTTextType type, QString& s) {
            // Static text is answered before the row rules below, so every cell has it, even those
            // whose normal text is empty or left to the default. The "static text" case depends on
            // this answer.
            if (type == ttStatic) {
                s = QStringLiteral("(s)");
                return;
            }
            // The third column of the second row is left to the default text, the fourth row's to nothing.
            if (column == 2 && node->Index == 1 && !node->Parent->Parent)
                return;
            // Only the columns after the first are emptied: the fourth row still shows "Row 3.0"
            // in column 0.
            if (column > 0 && node->Index == 3)
                s.clear();
            else
                s = QStringLiteral("Row %1.%2").arg(node->Index).arg(column);
        };
        t.OnGetImageIndex = [](TBaseLazyTree*, PLazyNode node, TLTImageKind kind, TColumnIndex column, bool&,
                               int& index) {
            // Zero or below takes in the first column and a negative index standing for no column.
            // Rows 0, 2 and 4 get image 0, rows 1, 3 and 5 image 1; for other kinds and columns
            // index stays as it was passed in.
            if (column <= 0 && (kind == ikNormal || kind == ikSelected))
                index = static_cast<int>(node->Index % 2);
        };
        t.SetRootNodeCount(6);
        PLazyNode first = t.GetFirst();
        // The children are given before the node is expanded, so that there is something to open.
        t.SetChildCount(first, 2);
        t.SetExpanded(first, true);
        // Two steps from index 0 reach index 2; this relies on the root count of six set above.
        // The node is never expanded, so its child stays hidden behind a closed button.
        PLazyNode third = first->NextSibling->NextSibling;
        t.SetChildCount(third, 1);
        // The second row is both selected and focused, which gives the selection colour and
        // selection option cases something to change.
        t.SetSelected(first->NextSibling, true);
        t.SetFocusedNode(first->NextSibling);
        return tree;
    }
};

// One named write. The name labels failures and the saved pictures; the function receives a tree
// from TTreeScene::Make and makes only the change under test.
struct TWriteCase
{
    const char* Name;
    std::function<void(TLazyStringTree&)> Write;
};

// Has the comparison run one write on trees of the scene and expects no differing pixels. Both
// expectations are non-fatal, so a difference in the tree's own picture does not hide one on the
// screen, and the remaining cases still run.
void ExpectTreeLooksSame(TTreeScene& scene, const TWriteCase& c)
{
    SCOPED_TRACE(c.Name);
    QString name = QStringLiteral("tree_write_%1").arg(QString::fromLatin1(c.Name));
    // "grid line colour" becomes "tree_write_grid_line_colour".
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    const TWriteAfterPaint looks = CompareWriteAfterPaint<TLazyStringTree>(
        [&](QWidget&) { return scene.Make().release(); }, c.Write, {}, TFocusRest::OnControl);
    looks.SaveForReview(name);
    EXPECT_EQ(looks.PictureDifference(), 0) << "pixels of the tree's own picture";
    EXPECT_EQ(looks.ScreenDifference(), 0) << "pixels the screen shows";
}

// Changes the current paint options in a single write, leaving those not named as they are. drop
// is taken away last, so an option given in both sets ends up off; an empty set changes nothing.
void ChangePaintOptions(TLazyStringTree& t, TLTPaintOptions add, TLTPaintOptions drop)
{
    t.TreeOptions().SetPaintOptions(t.TreeOptions().PaintOptions() + add - drop);
}

} // namespace

// Every write that changes what the tree paints: colours, the tree's own look, its option sets and scroll bars.
TEST(TreeWriteAfterPaint, AWriteAfterPaintingLooksAsTheSameWriteBeforeIt)
{
    TTreeScene scene;
    const TWriteCase cases[] = {
        {"tree line colour", [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::TreeLineColor, clRed); }},
        {"grid line colour", [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::GridLineColor, clNavy); }},
        {"focused selection colour",
         [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::FocusedSelectionColor, clGreen); }},
        {"unfocused selection colour",
         [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::UnfocusedSelectionColor, clGreen); }},
        {"disabled colour", [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::DisabledColor, clMaroon); }},
        {"border colour", [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::BorderColor, clPurple); }},
        {"colours assigned",
         [](TLazyStringTree& t) {
             // The colours are first gathered in an object built with a null pointer instead of a
             // tree, then reach the tree through one Assign, a different path from the SetColor
             // cases above.
             TLTColors colors(nullptr);
             colors.SetColor(TLTColors::TreeLineColor, clRed);
             colors.SetColor(TLTColors::GridLineColor, clTeal);
             colors.SetColor(TLTColors::BorderColor, clOlive);
             t.Colors().Assign(colors);
         }},
        {"tree colour", [](TLazyStringTree& t) { t.SetColor(clYellow); }},
        {"font",
         [](TLazyStringTree& t) {
             // font() gives a copy, so the new size reaches the tree only through setFont; the
             // other font attributes are kept.
             QFont f = t.font();
             f.setPixelSize(17);
             t.setFont(f);
         }},
        {"indent", [](TLazyStringTree& t) { t.SetIndent(26); }},
        {"margin", [](TLazyStringTree& t) { t.SetMargin(9); }},
        {"text margin", [](TLazyStringTree& t) { t.SetTextMargin(9); }},
        {"button style", [](TLazyStringTree& t) { t.SetButtonStyle(bsTriangle); }},
        {"button fill mode", [](TLazyStringTree& t) { t.SetButtonFillMode(fmShaded); }},
        {"line style", [](TLazyStringTree& t) { t.SetLineStyle(lsSolid); }},
        {"line mode", [](TLazyStringTree& t) { t.SetLineMode(lmBands); }},
        {"check image kind", [](TLazyStringTree& t) { t.SetCheckImageKind(ckDarkCheck); }},
        {"alignment", [](TLazyStringTree& t) { t.SetAlignment(taRightJustify); }},
        {"right to left", [](TLazyStringTree& t) { t.setLayoutDirection(Qt::RightToLeft); }},
        {"default text", [](TLazyStringTree& t) { t.SetDefaultText(QStringLiteral("Empty")); }},
        {"border width", [](TLazyStringTree& t) { t.SetBorderWidth(7); }},
        {"disabled", [](TLazyStringTree& t) { t.setEnabled(false); }},
        {"background picture",
         [](TLazyStringTree& t) {
             // The case writes both the picture and the option that shows it.
             t.SetBackground(Square(QColor(250, 240, 200), QColor(200, 120, 120)));
             ChangePaintOptions(t, {toShowBackground}, {});
         }},
        {"no buttons", [](TLazyStringTree& t) { ChangePaintOptions(t, {}, {toShowButtons}); }},
        {"no tree lines", [](TLazyStringTree& t) { ChangePaintOptions(t, {}, {toShowTreeLines}); }},
        {"no root", [](TLazyStringTree& t) { ChangePaintOptions(t, {}, {toShowRoot}); }},
        {"no grid lines",
         [](TLazyStringTree& t) {
             // Make turns both kinds of grid lines on, so dropping them is a real change.
             ChangePaintOptions(t, {}, {toShowHorzGridLines, toShowVertGridLines});
         }},
        {"full vertical grid lines",
         [](TLazyStringTree& t) { ChangePaintOptions(t, {toFullVertGridLines}, {}); }},
        {"hidden selection",
         [](TLazyStringTree& t) { ChangePaintOptions(t, {toAlwaysHideSelection}, {}); }},
        {"blended selection",
         [](TLazyStringTree& t) { ChangePaintOptions(t, {toUseBlendedSelection}, {}); }},
        {"no blended images",
         [](TLazyStringTree& t) { ChangePaintOptions(t, {}, {toUseBlendedImages}); }},
        {"children above", [](TLazyStringTree& t) { ChangePaintOptions(t, {toChildrenAbove}, {}); }},
        {"fixed indent", [](TLazyStringTree& t) { ChangePaintOptions(t, {toFixedIndent}, {}); }},
        {"theme aware off and on while lines hide under themes",
         [](TLazyStringTree& t) {
             // Two calls are needed: with toThemeAware in both sets of one call, the option would
             // end up off. After the second call it is on again, and toHideTreeLinesIfThemed stays
             // set.
             ChangePaintOptions(t, {toHideTreeLinesIfThemed}, {toThemeAware});
             ChangePaintOptions(t, {toThemeAware}, {});
         }},
        {"full row selection",
         [](TLazyStringTree& t) {
             t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + toFullRowSelect);
         }},
        {"multi-selection",
         [](TLazyStringTree& t) {
             t.TreeOptions().SetSelectionOptions(t.TreeOptions().SelectionOptions() + toMultiSelect);
         }},
        {"no check boxes",
         [](TLazyStringTree& t) { t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() - toCheckSupport); }},
        {"grid extensions",
         [](TLazyStringTree& t) { t.TreeOptions().SetMiscOptions(t.TreeOptions().MiscOptions() + toGridExtensions); }},
        {"spanned columns",
         [](TLazyStringTree& t) { t.TreeOptions().SetAutoOptions(t.TreeOptions().AutoOptions() + toAutoSpanColumns); }},
        {"static text",
         [](TLazyStringTree& t) {
             t.StringTreeOptions().SetStringOptions(t.StringTreeOptions().StringOptions() + toShowStaticText);
         }},
        {"no scroll bars", [](TLazyStringTree& t) { t.ScrollBarOptions().SetScrollBars(ssNone); }},
        {"scroll bars always shown", [](TLazyStringTree& t) { t.ScrollBarOptions().SetAlwaysVisible(true); }},
    };
    for (const TWriteCase& c : cases)
        ExpectTreeLooksSame(scene, c);
}

// With a theme painter the expand buttons are the theme's glyphs while the tree is theme aware; clearing the option
// brings the tree's own buttons back, and the explorer look follows its option as well.
TEST(TreeWriteAfterPaint, ThemeOptionsWrittenAfterPaintingLookAsWrittenBefore)
{
    TTreeScene scene;
    // Must be set before the loop, since each case makes its trees through Make, which installs
    // the theme painter only when this is true.
    scene.Themed = true;
    const TWriteCase cases[] = {
        {"theme aware cleared", [](TLazyStringTree& t) { ChangePaintOptions(t, {}, {toThemeAware}); }},
        {"explorer theme",
         [](TLazyStringTree& t) { ChangePaintOptions(t, {toUseExplorerTheme}, {}); }},
        {"tree line colour", [](TLazyStringTree& t) { t.Colors().SetColor(TLTColors::TreeLineColor, clRed); }},
    };
    for (const TWriteCase& c : cases)
        ExpectTreeLooksSame(scene, c);
}

// The tree enters tsUseThemes only while it is theme aware and a theme painter paints for it.
TEST(TreeWriteAfterPaint, ThemesAreInUseOnlyWithAThemePainterAndTheOption)
{
    TTreeScene scene;
    for (bool themed : {false, true}) {
        SCOPED_TRACE(themed ? "with a theme painter" : "without a theme painter");
        scene.Themed = themed;
        // Declared after the scene, so it is destroyed first, while the image list it points to
        // still exists.
        std::unique_ptr<TLazyStringTree> tree = scene.Make();
        ShowAndPaint(*tree);
        TCustomLazyTreeOptions& options = tree->TreeOptions();
        // Make does not touch toThemeAware, so this expects the option to be on by default: with a
        // painter the state is entered, without one it is not.
        EXPECT_EQ(tree->TreeStates().Contains(tsUseThemes), themed);
        options.SetPaintOptions(options.PaintOptions() - toThemeAware);
        // Expected in both passes: without the option, even an installed theme painter does not
        // keep themes in use.
        EXPECT_FALSE(tree->TreeStates().Contains(tsUseThemes));
        EXPECT_FALSE(tree->ThemesInUse());
        options.SetPaintOptions(options.PaintOptions() + toThemeAware);
        // Putting the option back must restore the state only in the pass with a painter; in the
        // other pass it stays off, which shows that the option alone is not enough.
        EXPECT_EQ(tree->TreeStates().Contains(tsUseThemes), themed);
        EXPECT_EQ(tree->ThemesInUse(), themed);
    }
}
