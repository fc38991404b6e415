// The tree's element painters: lines, buttons, check and node images, drop mark, bevel, border ring, rubber band.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/paint/theme_painter.h"
#include "treegrid/tree_resources.h"
#include "treegrid/tree_routines.h"

#include <QPolygon>

#include <algorithm>
#include <utility>

namespace {

// The band lines of a row under lmBands, built from the deepest level up.
TLineImage BandImage(const TLineImage& lineImage, bool expandedWithChildren)
{
    // The result starts with no line anywhere, so a deepest level that is ltNone or ltTopDown
    // stays empty: it has no deeper level to take a line from.
    TLineImage bands(lineImage.size(), ltNone);
    // The loop must run from the deepest level to level 0, because a level may copy the band
    // already worked out for the level below it. The counter is signed so that it can pass zero
    // and end the loop.
    for (int i = static_cast<int>(lineImage.size()) - 1; i >= 0; --i) {
        const auto level = static_cast<std::size_t>(i);
        // An open node gets a plain left line on all its levels, whatever its tree lines are, so
        // its bands run on into the children.
        if (expandedWithChildren) {
            bands[level] = ltLeft;
            continue;
        }
        switch (lineImage[level]) {
        case ltNone:
        case ltTopDown:
            if (level + 1 < lineImage.size()) {
                // A level without a branch of its own follows its deeper neighbour. With {ltNone,
                // ltNone, ltTopRight}, level 2 becomes ltLeftBottom, level 1 sees ltTopRight and
                // copies that, and level 0 sees ltNone and copies it again. With {ltTopDown,
                // ltTopDownRight}, level 0 becomes ltLeft instead.
                const TLTLineType deeper = lineImage[level + 1];
                bands[level] = deeper != ltNone && deeper != ltTopRight ? ltLeft : bands[level + 1];
            }
            break;
        case ltBottomRight:
        case ltTopDownRight:
        case ltRight:
        case ltTopRight:
            bands[level] = ltLeftBottom;
            break;
        case ltLeft:
        case ltLeftBottom:
            bands[level] = ltNone;
            break;
        }
    }
    return bands;
}

// Fills the band between two rectangles, the one inside the other.
void FillBand(TCanvas& canvas, const QRect& outer, const QRect& inner, TColor color)
{
    // The top and bottom strips take the full width and the side strips just the height of the
    // inner rectangle, so no pixel is filled twice. For a 10 x 10 outer and a centred 6 x 6 inner
    // rectangle that is 20 + 20 + 12 + 12 = 64 pixels. Equal rectangles give four empty strips.
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = color;
    canvas.FillRect(RectLTRB(outer.left(), outer.top(), RectRight(outer), inner.top()));
    canvas.FillRect(RectLTRB(outer.left(), RectBottom(inner), RectRight(outer), RectBottom(outer)));
    canvas.FillRect(RectLTRB(outer.left(), inner.top(), inner.left(), RectBottom(inner)));
    canvas.FillRect(RectLTRB(RectRight(inner), inner.top(), RectRight(outer), RectBottom(inner)));
}

// The inner and outer cut are translated independently and combined; a cut that is neither lowered
// nor raised adds no bit, so two such cuts give 0.
unsigned BevelLines(TBevelCut inner, TBevelCut outer)
{
    const unsigned innerLine = inner == bvLowered ? BDR_SUNKENINNER : inner == bvRaised ? BDR_RAISEDINNER : 0u;
    const unsigned outerLine = outer == bvLowered ? BDR_SUNKENOUTER : outer == bvRaised ? BDR_RAISEDOUTER : 0u;
    return innerLine | outerLine;
}

// Builds the flags that go with BevelLines into DrawEdge. A kind other than soft or flat adds no
// style bit, and an empty edge set leaves out all four sides.
unsigned BevelFlags(TBevelEdges edges, TBevelKind kind)
{
    unsigned flags = kind == bkSoft ? BF_SOFT : kind == bkFlat ? BF_FLAT : 0u;
    const std::pair<TBevelEdge, unsigned> sides[] = {
        {beLeft, BF_LEFT}, {beTop, BF_TOP}, {beRight, BF_RIGHT}, {beBottom, BF_BOTTOM}};
    for (const auto& [edge, flag] : sides)
        if (edges.Contains(edge))
            flags |= flag;
    return flags;
}

} // namespace

// Draws one piece per indent level, either the tree lines as given (lmNormal) or, in the other
// modes, the bands derived from them by BandImage. The two differ in colour and height as well.
void TBaseLazyTree::PaintTreeLines(const TLTPaintInfo& paintInfo, int vAlignment, int indentSize,
                                   const TLineImage& lineImage)
{
    TCanvas& canvas = *paintInfo.Canvas;
    const bool rtl = paintInfo.BidiMode != bdLeftToRight;
    const int indent = FImpl->FIndent;
    const int rowHeight = FImpl->RowHeight(paintInfo.Node);
    const int top = paintInfo.CellRect.top();
    // The x of a piece is its left edge, so right to left starts one indent inside the right edge
    // and steps backwards. With a right edge of 200 and an indent of 18 the pieces lie at 182, 164
    // and so on.
    const int startX = rtl ? RectRight(paintInfo.CellRect) - indent : paintInfo.CellRect.left();
    const int step = rtl ? -indent : indent;
    const TBrushPattern& pattern = FImpl->FPainter.LinePattern();
    // Stops at the smaller of indentSize and the image's length, so a short line image is not read
    // past its end.
    auto drawImage = [&](const TLineImage& image, int height) {
        int x = startX;
        for (int i = 0; i < indentSize && i < static_cast<int>(image.size()); ++i, x += step)
            DrawLineImagePiece(canvas, pattern, FImpl->FColor, indent, x, top, height, top + vAlignment,
                               image[static_cast<std::size_t>(i)], rtl);
    };
    if (FImpl->FLineMode == lmNormal) {
        canvas.Font.SetColor(FImpl->FColors->Color(TLTColors::TreeLineColor));
        drawImage(lineImage, rowHeight);
        return;
    }
    // Bands count as grid lines: when this paint run leaves grid lines out, nothing is drawn here.
    if (!paintInfo.PaintOptions.Contains(poGridLines))
        return;
    PLazyNode node = paintInfo.Node;
    // Expanded alone is not enough: a node whose children are all hidden or that has none shows
    // nothing below it and must close its bands like a collapsed one.
    const bool open = node->States.Contains(vsExpanded) && !node->States.Contains(vsAllChildrenHidden)
                      && node->FirstChild;
    canvas.Font.SetColor(FImpl->FColors->Color(TLTColors::GridLineColor));
    // The bands are one pixel shorter than the row and leave its last pixel line alone: a row of
    // 18 gets pieces of 17.
    drawImage(BandImage(lineImage, open), rowHeight - 1);
}

void TBaseLazyTree::PaintNodeButton(TCanvas& canvas, PLazyNode node, TColumnIndex, const QRect& cellRect,
                                    int buttonX, int buttonY, TBiDiMode bidiMode)
{
    const TButtonBitmaps& buttons = FImpl->FPainter.Buttons();
    // The hot picture needs the option, the hot node and a hit on the button itself; hovering
    // elsewhere on the row keeps the normal one.
    const bool hot = TreeOptions().PaintOptions().Contains(toHotTrack) && node == FImpl->FNodeLinks.FCurrentHotNode
                     && FImpl->FHotNodeButtonHit;
    const bool expanded = node->States.Contains(vsExpanded);
    const QImage& bitmap = expanded ? (hot ? buttons.HotMinus : buttons.Minus) : (hot ? buttons.HotPlus : buttons.Plus);
    // Right to left, the offset counts from the right edge, and the bitmap's width comes off too
    // because Draw takes the left edge. Right edge 200, buttonX 4 and a 9 pixel bitmap give x =
    // 187.
    const int x = bidiMode == bdLeftToRight ? cellRect.left() + buttonX
                                            : RectRight(cellRect) - buttonX - bitmap.width();
    canvas.Draw(x, cellRect.top() + buttonY, bitmap);
}

// Relies on the index layout that CheckImageIndexFor produces: the theme painter gets a part (0, 1
// or 2) and a state counted from 1 within that part. A checked, hot check box has index 14 and so
// becomes part 1, state 6. The two functions must change together.
void TBaseLazyTree::PaintCheckImage(const TLTPaintInfo& paintInfo)
{
    const TLTImageInfo& info = paintInfo.ImageInfo[iiCheck];
    // Just the system default kind is themed; the other kinds draw from their image list even
    // while themes are in use. ThemesInUse also guarantees that the theme painter exists.
    if (ThemesInUse() && FImpl->FCheckImageKind == ckSystemDefault) {
        TCanvas& canvas = *paintInfo.Canvas;
        const QRect r = RectLTRB(info.XPos - 1, info.YPos, info.XPos + 16, info.YPos + 16);
        // An index outside 1 to 24, such as -1 for no check type, matches no branch and draws
        // nothing.
        const int index = info.Index;
        if (index >= 1 && index <= 8)
            FImpl->FThemePainter->DrawCheck(canvas, r, 0, index);
        else if (index >= 9 && index <= 20)
            FImpl->FThemePainter->DrawCheck(canvas, r, 1, index - 8);
        else if (index >= 21 && index <= 24) {
            // The button part comes first, since the utility picture is laid on top of it.
            FImpl->FThemePainter->DrawCheck(canvas, r, 2, index - 20);
            TreeResources().UtilityImages.Draw(canvas, info.XPos - 1, info.YPos, 4);
        }
        return;
    }
    if (info.Images)
        info.Images->Draw(*paintInfo.Canvas, info.XPos, info.YPos, info.Index);
}

void TBaseLazyTree::PaintNodeImage(TLTPaintInfo& paintInfo, TLTImageInfoIndex slot, bool doOverlay)
{
    TLTImageInfo& info = paintInfo.ImageInfo[slot];
    if (!info.Images)
        return;
    PLazyNode node = paintInfo.Node;
    const TLTPaintOptions paintOptions = TreeOptions().PaintOptions();
    // The node flag covers both cut and copy; the tree's pending state tells them apart, so copied
    // nodes keep their normal look.
    const bool cut = node->States.Contains(vsCutOrCopy) && FImpl->FStates.Contains(tsCutPending);
    // With toGhostedIfUnfocused the tree counts as focused here, so blending does not stop when
    // the focus leaves.
    const bool focused = FImpl->FWindow->Focused() || paintOptions.Contains(toGhostedIfUnfocused);
    TLTImageInfo& overlay = paintInfo.ImageInfo[iiOverlay];
    // Cleared even when no overlay is wanted, because the slot may still hold the index of an
    // image painted before.
    overlay.Index = -1;
    if (doOverlay)
        FillImageInfo(paintInfo, ikOverlay, iiOverlay, FImpl->FImages);
    const bool enabled = !node->States.Contains(vsDisabled) && isEnabled();
    const bool selected = node->States.Contains(vsSelected);
    const TLTSelectionOptions selOptions = TreeOptions().SelectionOptions();
    // Selection by itself blends the image just when neither full row selection nor the grid
    // extensions are on; ghosted and cut images blend regardless of those two.
    const bool blend = focused && paintOptions.Contains(toUseBlendedImages)
                       && (info.Ghosted || cut
                           || (selected && !selOptions.Contains(toFullRowSelect)
                               && !TreeOptions().MiscOptions().Contains(toGridExtensions)));
    // An unselected, cut or ghosted node blends with the tree's colour; any selected node that is not ghosted, cut
    // ones included, with the list's default colour.
    const TColor blendColor = selected && !info.Ghosted ? clDefault : FImpl->FColor;
    TCanvas& canvas = *paintInfo.Canvas;
    // Image and overlay go through the same routine, so both get the same position, blending and
    // enabled look.
    auto draw = [&](const TImageList& images, int index) {
        if (blend)
            images.DrawBlended(canvas, info.XPos, info.YPos, index, blendColor, enabled);
        else
            images.Draw(canvas, info.XPos, info.YPos, index, enabled);
    };
    draw(*info.Images, info.Index);
    // A small overlay index is a number that the image's own list translates into a picture, with
    // a negative answer meaning none. From OverlayCount on, the index is a plain picture index in
    // the overlay's list.
    if (overlay.Index >= 0 && overlay.Index < TImageList::OverlayCount) {
        const int merged = info.Images->Overlay(overlay.Index);
        if (merged >= 0)
            draw(*info.Images, merged);
    } else if (overlay.Index >= TImageList::OverlayCount && overlay.Images) {
        draw(*overlay.Images, overlay.Index);
    }
}

void TBaseLazyTree::PaintDropMark(TCanvas& canvas, PLazyNode, const QRect& r)
{
    const TLTDropMode mode = FImpl->FLastDropMode;
    if (mode != dmAbove && mode != dmBelow)
        return;
    // Pen and brush are changed below, so the state is saved to keep them from leaking into later
    // painting.
    canvas.Save();
    const int left = r.left();
    const int right = RectRight(r);
    const int top = r.top();
    const int bottom = RectBottom(r);
    // Without an outline the mark covers just the filled polygon: a thin bar along the row's edge,
    // two pixels in from either side, whose ends widen into points towards the row's inside.
    canvas.Pen.Style = TPenStyle::psClear;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = FImpl->FColors->Color(TLTColors::DropMarkColor);
    if (mode == dmAbove)
        canvas.Polygon(QPolygon({QPoint(left + 2, top), QPoint(right - 2, top), QPoint(right - 2, top + 6),
                                 QPoint(right - 6, top + 2), QPoint(left + 6, top + 2), QPoint(left + 2, top + 6)}));
    else
        canvas.Polygon(QPolygon({QPoint(left + 2, bottom - 1), QPoint(right - 2, bottom - 1),
                                 QPoint(right - 2, bottom - 8), QPoint(right - 7, bottom - 3),
                                 QPoint(left + 7, bottom - 3), QPoint(left + 2, bottom - 8)}));
    canvas.Restore();
}

void TBaseLazyTree::PaintBorder(TCanvas& canvas)
{
    const TImpl& d = *FImpl;
    QRect inner;
    // The areas are nested: the bevel lies outside the ring, and the ring encloses the inner
    // rectangle that BorderRing hands back through its argument.
    const QRect ring = d.BorderRing(inner);
    const QRect bevel = d.BevelRect(ring);
    if (bevel != ring) {
        // The lines are a pixel each at the bevel's outer edge; a wider bevel shows the button face inside them.
        FillBand(canvas, bevel, ring, clBtnFace);
        QRect lines = bevel;
        canvas.DrawEdge(lines, BevelLines(d.FBevelInner, d.FBevelOuter), BevelFlags(d.FBevelEdges, d.FBevelKind));
    }
    if (d.FBorderWidth > 0)
        FillBand(canvas, ring, inner, d.FColors->Color(TLTColors::BorderColor));
}

void TBaseLazyTree::PaintSelectionRectangle(TCanvas& canvas, int windowOrgX, const QRect& selectionRect,
                                            const QRect& targetRect)
{
    // The rubber band can be dragged in any direction, so its corners may come in reversed order.
    const QRect selection = selectionRect.normalized();
    // Blending writes pixels directly and so needs a canvas backed by an image; otherwise a focus
    // rectangle stands in for it.
    if ((FImpl->FDrawSelectionMode == smBlendedRectangle || FImpl->FStates.Contains(tsUseThemes)) && CpuHasMMX()
        && canvas.Image()) {
        // The target is moved sideways by the window origin to match the selection's coordinates.
        // A selection that misses it gets neither blend nor frame.
        const QRect inside = selection.intersected(targetRect.translated(windowOrgX, 0));
        if (inside.isEmpty())
            return;
        // BlendImageRect works on the image rather than through the canvas, so the canvas origin
        // has to be added by hand.
        BlendImageRect(*canvas.Image(), inside.translated(canvas.Origin()),
                       FImpl->FColors->Color(TLTColors::SelectionRectangleBlendColor), FImpl->FSelectionBlendFactor);
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = FImpl->FColors->Color(TLTColors::SelectionRectangleBorderColor);
        // The frame follows the whole selection, not the clipped part, so no false border appears
        // where the target area cuts it off.
        canvas.FrameRect(selection);
        return;
    }
    canvas.DrawFocusRect(selection);
}
