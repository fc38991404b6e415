// Header painting: the off-screen header bitmap, the button looks of the four styles, caption layout and drawing.
#include "treegrid/header/lazy_tree_columns.h"

#include "platform/canvas.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/header/lt_header.h"
#include "treegrid/paint/paint_info.h"
#include "treegrid/paint/theme_painter.h"
#include "treegrid/tree_resources.h"
#include "treegrid/tree_routines.h"

#include <algorithm>

namespace {

// The two arguments that PaintHeader passes to DrawEdge: the kind of edge, and which sides to draw
// and how.
struct TEdgeLook
{
    unsigned Edge;
    unsigned Flags;
};

// Normal, pressed and hot edges of the three edge-drawn styles.
struct TStyleEdges
{
    TEdgeLook Normal;
    TEdgeLook Pressed;
    TEdgeLook Hot;
};

// Flags that list left, top and bottom leave the right side out on purpose; PaintHeader adds
// BF_RIGHT where a column needs it. Pressed edges use BF_RECT and therefore have their right side
// in any case. hsXPStyle shares the hsPlates values but is drawn by DrawXPStyleButton instead.
TStyleEdges EdgesOf(TLTHeaderStyle style)
{
    switch (style) {
    case hsThickButtons: {
        const TEdgeLook normal{EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_SOFT | BF_ADJUST};
        return {normal, {EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST | BF_FLAT}, normal};
    }
    case hsFlatButtons: {
        const TEdgeLook normal{BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST};
        return {normal, {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST}, normal};
    }
    case hsPlates:
    case hsXPStyle:
        break;
    }
    return {{BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST},
            {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST},
            {BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST}};
}

void Line(TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2)
{
    canvas.Pen = TPen{color};
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// The top three rows of a utility image: a piece of the orange hot underline.
QImage UnderlinePiece(int index, int width)
{
    return TreeResources().UtilityImages.Image(index).copy(0, 0, width, 3);
}

} // namespace

// Draws a button, or the empty header background, from plain fills, lines and small images.
// Pressed takes precedence over hover in both the colour and the border, and the splitter is left
// out in these two states.
void TLazyTreeColumns::DrawXPStyleButton(TCanvas& canvas, const QRect& r, bool drawSplitter, bool down, bool hover)
{
    const int left = r.left();
    const int top = r.top();
    const int right = RectRight(r);
    const int bottom = RectBottom(r);
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = down ? RGBColor(222, 223, 216) : hover ? RGBColor(250, 248, 243) : RGBColor(235, 234, 219);
    canvas.FillRect(r);
    if (drawSplitter && !down && !hover) {
        Line(canvas, RGBColor(199, 197, 178), right - 2, top + 3, right - 2, bottom - 5);
        Line(canvas, clWhite, right - 1, top + 3, right - 1, bottom - 5);
    }
    if (down) {
        // Three nested lines, each one pixel further in and lighter than the last, give the sunken
        // look. The outer one runs along all four sides, the inner two along the left and top.
        canvas.Pen = TPen{RGBColor(165, 165, 151)};
        canvas.MoveTo(left, top);
        canvas.LineTo(left, bottom - 1);
        canvas.LineTo(right - 1, bottom - 1);
        canvas.LineTo(right - 1, top - 1);
        canvas.Pen = TPen{RGBColor(193, 194, 184)};
        canvas.MoveTo(left + 1, bottom - 2);
        canvas.LineTo(left + 1, top);
        canvas.LineTo(right - 1, top);
        canvas.Pen = TPen{RGBColor(208, 209, 201)};
        canvas.MoveTo(left + 2, bottom - 2);
        canvas.LineTo(left + 2, top + 1);
        canvas.LineTo(right - 1, top + 1);
    } else if (hover) {
        const int y = bottom - 3;
        // Above 32 pixels there is room for both 16 pixel end pieces, with copies of the middle
        // piece between them.
        if (r.width() > 32) {
            canvas.Draw(left, y, UnderlinePiece(6, 16));
            for (int x = left + 16; x + 16 < right - 16; x += 16)
                canvas.Draw(x, y, UnderlinePiece(7, 16));
            canvas.Draw(right - 16, y, UnderlinePiece(8, 16));
        } else {
            // On a narrow button the end pieces overlap, so the left one is cut to half the width
            // and drawn over the right one: at width 20 the right piece covers 4 to 20 and the
            // left one then 0 to 10. Below 16 the right piece starts outside the button, and the
            // clip rectangle set by PaintHeader cuts it off.
            canvas.Draw(right - 16, y, UnderlinePiece(8, 16));
            canvas.Draw(left, y, UnderlinePiece(6, r.width() / 2));
        }
    } else {
        Line(canvas, RGBColor(224, 222, 207), left, bottom - 3, right, bottom - 3);
        Line(canvas, RGBColor(213, 210, 195), left, bottom - 2, right, bottom - 2);
        Line(canvas, RGBColor(203, 199, 184), left, bottom - 1, right, bottom - 1);
    }
}

// Draws a caption into the box worked out by ComputeCaptionLayout. Text that does not fit is
// shortened with an ellipsis unless it is wrapped, as wrapped text has already been broken to the
// width.
void TLazyTreeColumns::DrawCaption(TCanvas& canvas, const QString& caption, const QRect& r, bool enabled, bool hot,
                                   unsigned drawFormat, bool wrapped)
{
    QString text = caption;
    if (!wrapped && canvas.TextWidth(text) > r.width())
        text = FitTextWithEllipsis(canvas, text, r.width());
    canvas.Brush.Style = TBrushStyle::bsClear;
    QRect box = r;
    if (enabled) {
        canvas.Font.SetColor(hot ? Tree()->Colors().Color(TLTColors::HeaderHotColor) : FHeader->Font().Color());
        canvas.DrawText(text, box, drawFormat);
        return;
    }
    // A disabled caption is drawn twice for an engraved look: light and one pixel down and right,
    // then dark at its real place. The dark copy has to come second to lie on top.
    box.translate(1, 1);
    canvas.Font.SetColor(clBtnHighlight);
    canvas.DrawText(text, box, drawFormat);
    box = r;
    canvas.Font.SetColor(clBtnShadow);
    canvas.DrawText(text, box, drawFormat);
}

// Draws the part r of the header into FHeaderBitmap and copies it to the target in one step, so
// half-drawn buttons do not show. Columns are visited in display order; for each visible one the
// button, caption and glyphs are drawn in turn, then what a handler has claimed. hOffset shifts
// the columns that are not fixed.
void TLazyTreeColumns::PaintHeader(TCanvas& target, const QRect& r, int hOffset)
{
    TBaseLazyTree* tree = Tree();
    TLTHeader& header = *FHeader;
    const QRect headerRect = header.HeaderRect();
    if (!tree || r.isEmpty() || headerRect.isEmpty())
        return;
    const int width = std::max(RectRight(r), RectRight(headerRect));
    const int height = RectBottom(headerRect);
    // The bitmap is kept between calls. Its width just grows, so a narrower header reuses it,
    // while a change of height replaces it.
    if (FHeaderBitmap.width() < width || FHeaderBitmap.height() != height)
        FHeaderBitmap = QImage(width, height, QImage::Format_ARGB32);
    TCanvas canvas(&FHeaderBitmap);
    canvas.SetTextBackend(tree->TextBackend());
    canvas.Font = header.Font();

    const bool ownerDraw = header.Options().Contains(hoOwnerDraw);
    // Advanced drawing needs both handlers, one to claim elements and one to draw them. When both
    // are set, the simple OnHeaderDraw is not used.
    const bool advanced = ownerDraw && tree->OnAdvancedHeaderDraw && tree->OnHeaderDrawQueryElements;
    const bool simple = ownerDraw && tree->OnHeaderDraw && !advanced;
    ILTThemePainter* theme = tree->ThemesInUse() ? tree->ThemePainter() : nullptr;
    const TLTHeaderStyle style = header.Style();
    const TStyleEdges edges = EdgesOf(style);

    THeaderPaintInfo info;
    info.TargetCanvas = &canvas;
    bool backgroundDone = false;
    if (advanced) {
        // This first query is about the strip as a whole, before any column. Only a claim on the
        // background matters here; the columns ask again for themselves.
        THeaderPaintElements claimed;
        info.PaintRectangle = r;
        tree->DoHeaderDrawQueryElements(info, claimed);
        if (claimed.Contains(hpeBackground)) {
            tree->DoAdvancedHeaderDraw(info, THeaderPaintElements{hpeBackground});
            backgroundDone = true;
        }
    }
    if (!backgroundDone) {
        if (theme) {
            theme->DrawHeaderItem(canvas, r, TThemeItemState::tisNormal);
        } else if (style == hsXPStyle) {
            DrawXPStyleButton(canvas, headerRect, false, false, false);
        } else {
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.Brush.Color = header.Background();
            canvas.FillRect(r);
        }
    }

    // A column filling the header up to a bevel leaves its right border to the bevel's lines, except thick buttons.
    const bool showRightBorder = style == hsThickButtons || !header.Options().Contains(hoAutoResize)
                                 || tree->BevelSize(beRight) == 0;
    int runningX = r.left() + (tree->BiDiMode() == bdRightToLeft ? tree->GetRTLOffset() : 0);
    int previousRight = runningX;
    const int lastPosition = Count() - 1;
    TImageList* images = header.Images();
    TImageList& utility = TreeResources().UtilityImages;
    for (TColumnIndex index : FPositionToIndex) {
        TLazyTreeColumn* column = Items(index);
        if (!column->Options().Contains(coVisible))
            continue;
        // The offset is applied once, at the first scrolling column, and then zeroed; the columns
        // after it follow through runningX. This relies on the fixed columns coming first in the
        // display order.
        if (!column->Options().Contains(coFixed)) {
            runningX += hOffset;
            hOffset = 0;
        }
        QRect cell = RectLTRB(runningX, r.top(), runningX + column->Width(), RectBottom(r));
        runningX += column->Width();
        // cell is where the column would lie, button the part not covered by columns to its left.
        // With a fixed column of 50 and an offset of -30, the next column of width 100 has its
        // cell at 20 to 120 but its button at 50 to 120.
        QRect button = RectLTRB(previousRight, r.top(), std::max(RectRight(cell), previousRight), RectBottom(r));
        previousRight = RectRight(button);
        // A column wholly scrolled beneath the fixed ones is skipped: with a cell of 20 to 40 and
        // a button starting at 50 there is nothing to show.
        if (RectRight(cell) < r.left() || RectRight(cell) < button.left())
            continue;
        // The columns that follow begin no further left, so the loop can stop here.
        if (cell.left() > RectRight(r))
            break;
        button = button.intersected(r);
        if (button.isEmpty())
            continue;
        // The caption is laid out in the full cell, so without this clip a partly scrolled column
        // would write over the fixed ones.
        canvas.SetClipRect(button);

        const TLTColumnOptions options = column->Options();
        // Starts afresh, so that glyph positions and the drop mark of the previous column do not
        // carry over.
        info = THeaderPaintInfo();
        info.TargetCanvas = &canvas;
        info.Column = column;
        info.PaintRectangle = cell;
        info.IsHoverIndex = index == FHoverIndex && header.Options().Contains(hoHotTrack) && options.Contains(coEnabled);
        info.IsDownIndex = index == FDownIndex;
        // The dragged column shows no mark on itself, as dropping it there moves nothing.
        if (options.Contains(coShowDropMark) && index == FDropTarget && index != FDragIndex)
            info.DropMark = FDropBefore ? dmmLeft : dmmRight;
        info.IsEnabled = options.Contains(coEnabled) && tree->isEnabled();
        info.ShowHeaderGlyph = header.Options().Contains(hoShowImages) && images && column->ImageIndex() >= 0;
        info.ShowSortGlyph = index == header.SortColumn() && header.Options().Contains(hoShowSortGlyphs);
        info.ShowRightBorder = showRightBorder;
        const bool wrapped = options.Contains(coWrapCaption);

        THeaderPaintElements claimed;
        // In simple mode an owner-drawn column gets no button, because DoHeaderDraw below paints
        // its whole cell. In the other modes such a column is drawn like the rest.
        if (!(column->Style() == vsOwnerDraw && simple)) {
            if (advanced)
                tree->DoHeaderDrawQueryElements(info, claimed);
            // When the right border is left to the bevel, this affects just the column at the last
            // position; the others still need a line towards their neighbour.
            const bool rightBorder = showRightBorder || static_cast<int>(column->Position()) < lastPosition;
            const unsigned rightFlag = rightBorder ? static_cast<unsigned>(BF_RIGHT) : 0u;
            if (claimed.Contains(hpeBackground)) {
                tree->DoAdvancedHeaderDraw(info, THeaderPaintElements{hpeBackground});
            } else if (theme) {
                theme->DrawHeaderItem(canvas, button, info.IsDownIndex ? TThemeItemState::tisPressed
                                                      : info.IsHoverIndex ? TThemeItemState::tisHot
                                                                          : TThemeItemState::tisNormal);
            } else if (style == hsXPStyle) {
                DrawXPStyleButton(canvas, button, rightBorder, info.IsDownIndex, info.IsHoverIndex);
            } else {
                QRect edgeRect = button;
                if (info.IsDownIndex)
                    canvas.DrawEdge(edgeRect, edges.Pressed.Edge, edges.Pressed.Flags);
                else if (style == hsPlates && info.IsHoverIndex && options.Contains(coAllowClick))
                    canvas.DrawEdge(edgeRect, edges.Hot.Edge, edges.Hot.Flags | rightFlag);
                else
                    canvas.DrawEdge(edgeRect, edges.Normal.Edge, edges.Normal.Flags | rightFlag);
            }
        }
        if (column->Style() == vsOwnerDraw && simple) {
            tree->DoHeaderDraw(canvas, column, cell, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
            // The clip is taken off on this way out of the loop too, before the next column sets
            // its own.
            canvas.RemoveClip();
            continue;
        }

        // Keeps the content two pixels clear of the button's edges. A handler drawing the
        // foreground receives this reduced rectangle, the one drawing the background the full
        // cell.
        info.PaintRectangle.adjust(2, 2, -2, -2);
        // An ampersand in a caption is drawn as it is instead of underlining the next letter.
        unsigned format = DT_NOPREFIX;
        if (column->CaptionAlignment() == taRightJustify)
            format |= DT_RIGHT;
        else if (column->CaptionAlignment() == taCenter)
            format |= DT_CENTER;
        if (column->BiDiMode() != bdLeftToRight)
            format |= DT_RTLREADING;
        // Has to run before the caption is drawn: besides the positions it refreshes CaptionText,
        // which is what a wrapped column draws below.
        column->ComputeCaptionLayout(canvas, info.PaintRectangle, info.ShowHeaderGlyph, info.ShowSortGlyph,
                                     info.GlyphPos, info.SortGlyphPos, info.TextRectangle, format);
        // The content moves one pixel with a pressed button. The rectangle itself stays, so a drop
        // mark does not move.
        if (info.IsDownIndex) {
            info.TextRectangle.translate(1, 1);
            info.GlyphPos += QPoint(1, 1);
            info.SortGlyphPos += QPoint(1, 1);
        }

        column->SetHasImage(false);
        if (!claimed.Contains(hpeHeaderGlyph) && info.ShowHeaderGlyph) {
            // The sort glyph has priority when both do not fit: a header glyph at x 10 and 16 wide
            // is left out if the sort glyph starts at 20, since 20 is below 26.
            const bool overlaps = info.ShowSortGlyph && column->BiDiMode() == bdLeftToRight
                                  && info.SortGlyphPos.x() < info.GlyphPos.x() + images->Width();
            if (!overlaps) {
                QSize size(images->Width(), images->Height());
                if (column->CheckBox()) {
                    TImageList* checks = tree->GetCheckImageList(tree->CheckImageKind());
                    if (checks) {
                        checks->Draw(canvas, info.GlyphPos.x(), info.GlyphPos.y(),
                                     TBaseLazyTree::GetCheckImageIndex(column->CheckType(), column->CheckState(),
                                                                       info.IsEnabled));
                        size = QSize(checks->Width(), checks->Height());
                    }
                } else {
                    images->Draw(canvas, info.GlyphPos.x(), info.GlyphPos.y(), column->ImageIndex(), info.IsEnabled);
                }
                column->SetHasImage(true);
                // HandleClick tests this rectangle for hits on the icon or check box, so it takes
                // the size of the check image when one is drawn.
                column->SetImageRect(QRect(info.GlyphPos, size));
            }
        }
        if (!claimed.Contains(hpeText) && !column->Text().isEmpty())
            DrawCaption(canvas, wrapped ? column->CaptionText() : column->Text(), info.TextRectangle, info.IsEnabled,
                        info.IsHoverIndex && header.Options().Contains(hoHotTrack) && !theme, format, wrapped);
        if (!claimed.Contains(hpeSortGlyph) && info.ShowSortGlyph) {
            const bool ascending = header.SortDirection() == sdAscending;
            const int glyph = theme ? (ascending ? 5 : 4) : (ascending ? 3 : 2);
            utility.Draw(canvas, info.SortGlyphPos.x(), info.SortGlyphPos.y(), glyph);
        }
        if (!claimed.Contains(hpeDropMark) && info.DropMark != dmmNone) {
            const QRect p = info.PaintRectangle;
            const int y = (p.top() + RectBottom(p) - utility.Height()) / 2;
            if (info.DropMark == dmmLeft)
                utility.Draw(canvas, p.left(), y, 0);
            else
                utility.Draw(canvas, RectRight(p) - 16, y, 1);
        }
        // Claimed elements are drawn after the built-in ones and so lie on top of them. The
        // background is taken out, as it has been drawn at the start, beneath the content.
        const THeaderPaintElements foreground = claimed - THeaderPaintElements{hpeBackground};
        if (!foreground.Empty()) {
            // Changes that the handler makes to the canvas must not reach the columns drawn after
            // this one.
            canvas.Save();
            tree->DoAdvancedHeaderDraw(info, foreground);
            canvas.Restore();
        }
        canvas.RemoveClip();
    }
    target.CopyRect(r, FHeaderBitmap, r);
}

// Places the header glyph, caption and sort glyph inside client in three steps: wanted x positions
// by alignment, then a fit into the real width, then the y positions. Coordinates are relative to
// client until the results are stored. With nothing to show it returns early and leaves the
// results untouched.
void TLazyTreeColumn::ComputeCaptionLayout(TCanvas& canvas, const QRect& client, bool useHeaderGlyph,
                                           bool useSortGlyph, QPoint& glyphPos, QPoint& sortGlyphPos,
                                           QRect& textBounds, unsigned drawFormat)
{
    const bool hasText = !FText.isEmpty();
    if (!hasText && !useHeaderGlyph && !useSortGlyph)
        return;
    const int w = client.width();
    const int h = client.height();
    QSize g(0, 0);
    if (useHeaderGlyph) {
        TBaseLazyTree* tree = Tree();
        // A column with a check box reserves the size of the check image instead of its own image.
        // Without a list the size stays zero, but the glyph still takes part in the layout.
        const TImageList* list = FCheckBox && tree ? tree->GetCheckImageList(tree->CheckImageKind())
                                                   : Header()->Images();
        if (list)
            g = QSize(list->Width(), list->Height());
    }
    QSize s(0, 0);
    if (useSortGlyph)
        s = QSize(TreeResources().UtilityImages.Width(), TreeResources().UtilityImages.Height());
    const bool rtl = FBiDiMode != bdLeftToRight;
    // Mirrored here once, so the cases below mean the visible side. What remains to depend on rtl
    // is the place of the sort glyph: after the text for left to right, before it otherwise.
    const TAlignment alignment = rtl ? MirroredAlignment(CaptionAlignment()) : CaptionAlignment();
    const bool wrap = FOptions.Contains(coWrapCaption);
    const bool sideLayout = FLayout == blGlyphLeft || FLayout == blGlyphRight;

    // A wrapped caption takes the whole width; its height is known once it is wrapped to the width it gets (below).
    QSize t(0, 0);
    int textSpacing = 0;
    // Without text the spacing is zero as well, so a lone glyph does not keep a gap for a missing
    // caption.
    if (hasText) {
        textSpacing = FSpacing;
        if (wrap) {
            t = QSize(w, 0);
        } else {
            FCaptionText = FText;
            t = canvas.TextExtent(FText);
            t.rwidth() += 2;
        }
    }
    int glyphX = 0, glyphY = 0, textX = 0, textY = 0, sortX = 0;
    const int sortY = (h - s.height()) / 2;
    const bool sortGlyphOnly = useSortGlyph && !hasText && !useHeaderGlyph;
    // A sort glyph on its own is centred whatever the alignment, and needs just sortY for its
    // height.
    if (sortGlyphOnly) {
        sortX = (w - s.width()) / 2;
    } else {
        int minX = 0, maxX = 0;
        switch (alignment) {
        case taLeftJustify:
            // Builds from the left edge, with minX as the next free place and maxX as the end of
            // the content. Margin 4, spacing 4, a glyph of 16 and a text of 50 give glyphX 4,
            // textX 24 and maxX 78, where a left-to-right sort glyph goes.
            minX = FMargin;
            if (useSortGlyph && rtl) {
                sortX = minX;
                minX += s.width() + FSpacing;
            }
            if (sideLayout) {
                if (useHeaderGlyph && FLayout == blGlyphLeft) {
                    glyphX = minX;
                    minX += g.width() + FSpacing;
                }
                textX = minX;
                maxX = minX + t.width() + textSpacing;
                if (useHeaderGlyph && FLayout == blGlyphRight) {
                    glyphX = maxX;
                    maxX += g.width() + FSpacing;
                }
            } else {
                textX = minX;
                if (!useHeaderGlyph) {
                    maxX = minX + t.width() + textSpacing;
                } else {
                    // With the glyph above or below the text it is centred in the column, but not
                    // pushed left past the start of the content.
                    glyphX = std::max((w - g.width()) / 2, minX);
                    maxX = std::max(textX + t.width() + textSpacing, glyphX + g.width() + FSpacing);
                }
            }
            if (useSortGlyph && !rtl)
                sortX = maxX;
            break;
        case taRightJustify:
            // The mirror image of the case above, working inwards from the right. With width 100,
            // margin and spacing 4, a sort glyph of 16 and a text of 30, sortX is 80, maxX drops
            // to 76 and textX is 46.
            maxX = w - FMargin;
            if (useSortGlyph && !rtl) {
                sortX = maxX - s.width();
                maxX = sortX - FSpacing;
            }
            if (sideLayout) {
                if (useHeaderGlyph && FLayout == blGlyphRight) {
                    glyphX = maxX - g.width();
                    maxX = glyphX - FSpacing;
                }
                textX = maxX - t.width();
                minX = textX - textSpacing;
                if (useHeaderGlyph && FLayout == blGlyphLeft) {
                    glyphX = minX - g.width();
                    minX = glyphX - FSpacing;
                }
            } else {
                textX = maxX - t.width();
                if (!useHeaderGlyph) {
                    minX = textX - textSpacing;
                } else {
                    glyphX = (w - g.width()) / 2;
                    if (maxX < glyphX + g.width() + FSpacing)
                        glyphX = maxX - g.width() - FSpacing;
                    minX = std::min(textX - textSpacing, glyphX - FSpacing);
                }
            }
            if (useSortGlyph && rtl)
                sortX = minX - s.width();
            break;
        case taCenter:
            if (sideLayout) {
                // Glyph and text are centred as one block, without counting the sort glyph. Width
                // 100, glyph 16, spacing 4 and text 40 give l 20, glyphX 20 and textX 40; the sort
                // glyph follows at 84.
                int l = (w - g.width() - textSpacing - t.width()) / 2;
                if (useHeaderGlyph && FLayout == blGlyphLeft) {
                    glyphX = l;
                    l += g.width() + textSpacing;
                }
                textX = l;
                if (useHeaderGlyph && FLayout == blGlyphRight)
                    glyphX = l + t.width() + textSpacing;
            } else {
                glyphX = (w - g.width()) / 2;
                textX = (w - t.width()) / 2;
                // In the stacked layouts the text gives way by half the sort glyph, so that text
                // and sort glyph together sit near the middle.
                if (useSortGlyph)
                    textX -= s.width() / 2;
            }
            minX = textX;
            maxX = textX + t.width();
            if (useHeaderGlyph) {
                minX = std::min(minX, glyphX);
                maxX = std::max(maxX, glyphX + g.width());
            }
            if (useSortGlyph)
                sortX = rtl ? minX - FSpacing - s.width() : maxX + FSpacing;
            break;
        }
    }

    // From here the wanted positions are squeezed into the real width, and space is granted in the
    // order sort glyph, header glyph, text. In the left-aligned example above at width 60, a sort
    // glyph of 16 moves from 78 to 40, the limit becomes 36, the glyph stays at 4 and the text
    // gets 24 to 36, cut from 50 to 12.
    int minX = FMargin;
    int maxX = w - FMargin;
    if (useSortGlyph) {
        if (!rtl) {
            if (sortX + s.width() > maxX)
                sortX = maxX - s.width();
            // Taken before sortX is raised to the left margin. In a very narrow column the limit
            // may then fall below minX, which leaves the text no room instead of letting it run
            // under the glyph.
            maxX = sortX - FSpacing;
            sortX = std::max(sortX, minX);
        } else {
            minX = sortX + s.width() + FSpacing;
        }
        sortGlyphPos = QPoint(sortX, sortY) + client.topLeft();
    }
    if (useHeaderGlyph) {
        if (glyphX + g.width() > maxX)
            glyphX = maxX - g.width();
        if (FLayout == blGlyphRight)
            maxX = glyphX - FSpacing;
        // Applied after the limit on the right, so in a column too narrow for the glyph its left
        // side stays visible.
        glyphX = std::max(glyphX, minX);
        if (FLayout == blGlyphLeft)
            minX = glyphX + g.width() + FSpacing;
    }
    textBounds = QRect(0, 0, 0, 0);
    if (hasText) {
        textX = std::max(textX, minX);
        // The inner maximum turns a negative remainder into an empty width; the text is then
        // simply not given any space.
        textBounds = QRect(textX, 0, std::max(0, std::min(t.width(), maxX - textX)), 0);
        if (wrap) {
            // Always from the column's text: a caption wrapped for another width, margin or font is never wrapped
            // again, and the height comes from the lines that are drawn.
            FCaptionText = WrapTextToWidth(canvas, FText, textBounds, (drawFormat & DT_RTLREADING) != 0, drawFormat);
            QRect measured = client;
            MeasureTextRect(canvas, FCaptionText, measured, drawFormat);
            t.setHeight(measured.height());
        }
    }
    if (!sortGlyphOnly) {
        if (sideLayout || !useHeaderGlyph) {
            glyphY = (h - g.height()) / 2;
            // Text higher than the column starts at the top, so its first lines stay visible: a
            // height of 30 in 20 gives 0, not -5.
            textY = t.height() < h ? (h - t.height()) / 2 : 0;
        } else if (FLayout == blGlyphTop) {
            // Glyph and text are centred as one stack. Height 60, glyph 16, text 20 and spacing 4
            // put the glyph at 10 and the text at 30.
            glyphY = (h - g.height() - t.height() - textSpacing) / 2;
            textY = glyphY + g.height() + textSpacing;
        } else {
            textY = (h - g.height() - t.height() - textSpacing) / 2;
            glyphY = textY + t.height() + textSpacing;
        }
    }
    // Positions are stored just for parts in use, so the caller may read glyphPos or sortGlyphPos
    // only for a glyph it asked for.
    if (useHeaderGlyph)
        glyphPos = QPoint(glyphX, glyphY) + client.topLeft();
    if (hasText) {
        textBounds.moveTop(textY);
        textBounds.setHeight(t.height());
        textBounds.translate(client.topLeft());
    }
}
