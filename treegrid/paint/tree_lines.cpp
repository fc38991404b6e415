/*
 * Works out and draws the parts of a row that show the tree's structure. DetermineLineImage turns
 * a node's place among its visible siblings and ancestors into one line type per indentation
 * level, and DrawLineImagePiece draws one such type with the pattern from LinePattern. The button
 * bitmaps, the vertical centre shared by images and button, and the panning window's shape are
 * computed independently of that. Nothing is kept between calls: results go back to the caller,
 * who holds them.
 */
#include "treegrid/paint/tree_lines.h"

#include "treegrid/base_lazy_tree.h"
#include "treegrid/custom_lazy_tree_options.h"
#include "treegrid/tree_resources.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstddef>

// The image gets its size even when no lines are shown, because callers take the indentation depth
// from it. A node at level 2 has 2 entries without toShowRoot and 3 with it. Ancestors are counted
// up to, but without, the hidden root node.
int DetermineLineImage(TBaseLazyTree& tree, PLazyNode node, TLineImage& lineImage)
{
    const TLTPaintOptions paint = tree.TreeOptions().PaintOptions();
    const bool showRoot = paint.Contains(toShowRoot);
    const int level = static_cast<int>(tree.GetNodeLevel(node));
    const int count = level + (showRoot ? 1 : 0);
    lineImage.assign(static_cast<std::size_t>(count), ltNone);

    int selectedAncestors = 0;
    for (PLazyNode p = node->Parent; p && p != tree.RootNode(); p = p->Parent)
        if (p->States.Contains(vsSelected))
            ++selectedAncestors;

    // The entries stay ltNone here. The count test also keeps entry() from being called on an
    // empty image, as for a top-level node without toShowRoot.
    if (!paint.Contains(toShowTreeLines)
        || (paint.Contains(toHideTreeLinesIfThemed) && tree.TreeStates().Contains(tsUseThemes)) || count == 0)
        return selectedAncestors;

    // The entry of a level: with toShowRoot the top level has entry 0.
    auto entry = [&](int nodeLevel) -> TLTLineType& {
        return lineImage[static_cast<std::size_t>(nodeLevel - (showRoot ? 0 : 1))];
    };
    auto hasNext = [&](PLazyNode n) { return tree.GetNextVisibleSibling(n) != nullptr; };
    auto hasPrevious = [&](PLazyNode n) { return tree.GetPreviousVisibleSibling(n) != nullptr; };
    const bool topLevel = level == 0;

    // With children above their parent, a node's line leads down to the parent, so an upper half
    // is drawn just where a previous sibling exists. A nested node has a lower half even as the
    // last sibling.
    if (paint.Contains(toChildrenAbove)) {
        if (hasPrevious(node))
            entry(level) = (!topLevel || hasNext(node)) ? ltTopDownRight : ltTopRight;
        else
            entry(level) = (!topLevel || hasNext(node)) ? ltBottomRight : ltRight;
        int l = level - 1;
        // Level 0 has no entry without toShowRoot; the test on l avoids index -1.
        for (PLazyNode p = node->Parent; p && p != tree.RootNode(); p = p->Parent, --l)
            if ((showRoot || l > 0) && hasPrevious(p))
                entry(l) = ltTopDown;
        return selectedAncestors;
    }

    if (!topLevel)
        entry(level) = hasNext(node) ? ltTopDownRight : ltTopRight;
    int l = level - 1;
    PLazyNode topAncestor = node;
    for (PLazyNode p = node->Parent; p && p != tree.RootNode(); p = p->Parent, --l) {
        topAncestor = p;
        // An ancestor's line runs through this row while more siblings follow below it. Level 0 is
        // left to the toShowRoot branch, which needs topAncestor from this loop.
        if (l > 0)
            entry(l) = hasNext(p) ? ltTopDown : ltNone;
    }
    if (showRoot) {
        if (topLevel) {
            const bool previous = hasPrevious(node);
            const bool next = hasNext(node);
            if (!previous && !next)
                lineImage[0] = ltRight;
            else if (!previous)
                lineImage[0] = ltBottomRight;
            else if (!next)
                lineImage[0] = ltTopRight;
            else
                lineImage[0] = ltTopDownRight;
        } else {
            lineImage[0] = hasNext(topAncestor) ? ltTopDown : ltNone;
        }
    }
    return selectedAncestors;
}

TBrushPattern LinePattern(TLTLineStyle style, const TBrushPattern& custom)
{
    switch (style) {
    case lsSolid: return TBrushPattern{};
    case lsCustomStyle: return custom;
    case lsDotted: break;
    }
    return DottedLinePattern;
}

// Both ends are painted and may come in either order: 17 and 8 fill the ten pixels 8..17.
void DrawDottedHLine(TCanvas& canvas, const TBrushPattern& pattern, TColor treeColor, int left, int right, int top)
{
    canvas.Brush.Color = treeColor;
    canvas.Brush.SetPattern(pattern);
    const int l = std::min(left, right);
    const int r = std::max(left, right) + 1;
    canvas.FillRect(QRect(l, top, r - l, 1));
}

void DrawDottedVLine(TCanvas& canvas, const TBrushPattern& pattern, TColor treeColor, int top, int bottom, int left)
{
    canvas.Brush.Color = treeColor;
    canvas.Brush.SetPattern(pattern);
    const int t = std::min(top, bottom);
    const int b = std::max(top, bottom) + 1;
    canvas.FillRect(QRect(left, t, 1, b - t));
}

// The vertical part sits in the middle of the indentation column and the horizontal part runs from
// there to the content side. For x 0 and indent 18 that is 9 to 17, and mirrored 8 to 0.
void DrawLineImagePiece(TCanvas& canvas, const TBrushPattern& pattern, TColor treeColor, int indent, int x,
                        int y, int height, int vAlignment, TLTLineType type, bool reverse)
{
    const int half = indent / 2;
    const int middle = reverse ? x + indent - half - 1 : x + half;
    const int outer = reverse ? x : x + indent - 1;
    const int bottom = y + height - 1;
    auto horizontal = [&] { DrawDottedHLine(canvas, pattern, treeColor, middle, outer, vAlignment); };
    switch (type) {
    case ltBottomRight:
        DrawDottedVLine(canvas, pattern, treeColor, vAlignment, bottom, middle);
        horizontal();
        break;
    case ltTopDown:
        DrawDottedVLine(canvas, pattern, treeColor, y, bottom, middle);
        break;
    case ltTopDownRight:
        DrawDottedVLine(canvas, pattern, treeColor, y, bottom, middle);
        horizontal();
        break;
    case ltRight:
        horizontal();
        break;
    case ltTopRight:
        DrawDottedVLine(canvas, pattern, treeColor, y, vAlignment, middle);
        horizontal();
        break;
    // The band types put the vertical line on the column's outer edge instead of its middle, and
    // ltLeftBottom closes the row with a line across the whole indent.
    case ltLeft:
    case ltLeftBottom: {
        const int edge = reverse ? x + indent - 1 : x;
        DrawDottedVLine(canvas, pattern, treeColor, y, bottom, edge);
        if (type == ltLeftBottom)
            DrawDottedHLine(canvas, pattern, treeColor, x, x + indent - 1, bottom);
        break;
    }
    case ltNone: break;
    }
}

// The pictures are drawn on the key colour, which is cleared at the end, so whatever stays
// unpainted lets the row show through. That includes the inside of a frame drawn with NoBrush. A
// line, fill or font colour equal to the key would vanish as well.
TButtonBitmaps PrepareButtonBitmaps(TLTButtonStyle style, TLTButtonFillMode fillMode, TColor treeColor,
                                    TColor lineColor, TColor fontColor)
{
    constexpr int size = 9;
    const QColor key(255, 0, 255);
    auto blank = [&] {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(key);
        return img;
    };
    TButtonBitmaps b{blank(), blank(), blank(), blank()};
    if (style == bsRectangle && fillMode == fmShaded) {
        b.Plus = TreeBitmapResource(QStringLiteral("LT_XPBUTTONPLUS"));
        b.Minus = TreeBitmapResource(QStringLiteral("LT_XPBUTTONMINUS"));
    } else {
        for (int pass = 0; pass < 2; ++pass) {
            const bool plus = pass == 0;
            QImage& img = plus ? b.Plus : b.Minus;
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, false);
            if (style == bsTriangle) {
                p.setPen(Qt::black);
                p.setBrush(Qt::black);
                const QPolygon shape = plus ? QPolygon({QPoint(2, 0), QPoint(6, 4), QPoint(2, 8)})
                                            : QPolygon({QPoint(0, 2), QPoint(8, 2), QPoint(4, 6)});
                p.drawPolygon(shape);
            } else {
                p.setPen(ToQColor(lineColor));
                if (fillMode == fmTreeColor)
                    p.setBrush(ToQColor(treeColor));
                else if (fillMode == fmWindowColor)
                    p.setBrush(ToQColor(clWindow));
                else
                    p.setBrush(Qt::NoBrush);
                // Without antialiasing the outline covers one pixel more than the given width and
                // height, so size - 1 fills pixels 0..8. The bars below span 2..6 and cross at 4.
                p.drawRect(0, 0, size - 1, size - 1);
                const QColor font = ToQColor(fontColor);
                p.fillRect(QRect(2, size / 2, size - 4, 1), font);
                if (plus)
                    p.fillRect(QRect(size / 2, 2, 1, size - 4), font);
            }
        }
    }
    // The key colour is transparent.
    for (QImage* img : {&b.Plus, &b.Minus}) {
        // Rows are read as 32-bit pixels. The comparison ignores alpha, and 0 means fully
        // transparent.
        for (int y = 0; y < img->height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = 0; x < img->width(); ++x)
                if ((row[x] & 0xFFFFFF) == 0xFF00FF)
                    row[x] = 0;
        }
    }
    b.HotPlus = b.Plus.copy();
    b.HotMinus = b.Minus.copy();
    return b;
}

// For naFromTop and naFromBottom align counts pixels, for naProportional percent of the free
// space. A row of 18 with images of 16 and align 50 gives 2 * 50 / 100 + 8 = 9; align 0 gives 8,
// which puts the image's top at 0. Images take precedence over the button.
int ComputeVAlignment(TNodeAlignment alignment, int align, int rowHeight, int imageHeight, bool showButtons,
                      int buttonHeight)
{
    switch (alignment) {
    case naFromBottom: return rowHeight - align;
    case naFromTop: return align;
    case naProportional: break;
    }
    if (imageHeight > 0)
        return (rowHeight - imageHeight) * align / 100 + imageHeight / 2;
    if (showButtons)
        return (rowHeight - buttonHeight) * align / 100 + buttonHeight / 2;
    return rowHeight * align / 100;
}

// Each run of pixels other than the key becomes a rectangle one pixel high, which takes far fewer
// unions than single pixels. An image made up entirely of the key colour gives an empty region.
QRegion PanningWindowRegion(const QImage& image)
{
    QRegion region;
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (row[x] & 0xFFFFFF) == 0xFF00FF)
                ++x;
            const int start = x;
            while (x < img.width() && (row[x] & 0xFFFFFF) != 0xFF00FF)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}
