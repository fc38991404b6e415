/*
 * Paints the visible part of the tree row by row through one reusable off-screen bitmap.
 * PaintClient splits the window into fixed and scrolled parts, PaintTree walks the visible nodes
 * of one part, PaintRow goes through the columns, and PaintCell lays out and draws a cell after
 * PrepareCell has painted its colour, selection and focus. A finished row is copied to the target
 * before the next one reuses the bitmap, and PaintAreaBelow fills what is left. TPass carries the
 * state of one such walk, with x as in the tree and y from the row's top.
 */
#include "treegrid/paint/tree_painter.h"

#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/paint/theme_painter.h"
#include "treegrid/tree_routines.h"

#include <QRgb>

#include <algorithm>
#include <cmath>

namespace {

// Every mode other than bdLeftToRight counts as right to left here, including those that differ
// just in reading order or scroll bar.
bool RightToLeft(TBiDiMode mode)
{
    return mode != bdLeftToRight;
}

// Round((indent - width) / 2) with halves to even, as the button column is centred.
int CentredButtonX(int indent, int width)
{
    // An indent of 18 and a button of 9 give 4.5 and so 4; an indent of 16 gives 3.5 and also 4.
    return static_cast<int>(std::nearbyint((indent - width) / 2.0));
}

} // namespace

// Lives for one PaintTree call. PaintTree sets the values of the walk and of the current row,
// PaintRow and PaintCell fill Info for one cell after another, and PaintAreaBelow uses what the
// rows left behind.
struct TLazyTreePainter::TPass
{
    TLTPaintInfo Info;
    // The painted part in tree coordinates; the target point says where its top left corner goes.
    QRect Window;
    // What the rows may draw after the tree's options for hiding selection and focus are applied.
    // Each cell starts from a copy, so what one cell takes away does not reach the next.
    TLTInternalPaintOptions RowOptions;
    bool UseColumns = false;
    bool UseImages = false;
    bool UseStateImages = false;
    bool UseCheckImages = false;
    bool UseBackground = false;
    bool SelectionRectUsed = false;
    // Starts in tree coordinates and is then moved along, so that its y counts from the top of the
    // row being painted.
    QRect SelectionRect;
    TLineImage LineImage;
    // The number of entries in LineImage, thus indentation levels and not pixels.
    int IndentSize = 0;
    int ButtonX = 0;
    int ButtonY = 0;
    int VAlign = 0;
    int RowHeight = 0;
    int BitmapWidth = 0;
    // Where the current row starts in the target. It can lie above the target point when the first
    // row is partly scrolled out.
    int TargetRowTop = 0;
    // The column the first row begins with. PaintAreaBelow starts its strips there, or looks for a
    // column itself while this is negative.
    TColumnIndex FirstColumn = InvalidColumn;
    bool Focused = false;
};

TLazyTreePainter::TLazyTreePainter(TBaseLazyTree& tree) : FTree(tree) {}

TLazyTreePainter::~TLazyTreePainter() = default;

// Builds the button pictures and the line pattern together and marks both valid. Buttons() and
// LinePattern() call it on demand, so a change to the style, colours or theme shows once
// FBitmapsValid is cleared.
void TLazyTreePainter::PrepareBitmaps()
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const TColor treeColor = d.FColor;
    const TColor lineColor = d.FColors->Color(TLTColors::TreeLineColor);
    const TColor fontColor = clWindowText;
    FButtons = PrepareButtonBitmaps(d.FButtonStyle, d.FButtonFillMode, treeColor, lineColor, fontColor);
    if (ILTThemePainter* theme = FTree.ThemesInUse() ? d.FThemePainter.get() : nullptr) {
        const QSize size = theme->GlyphSize();
        // A theme's glyphs replace the buttons just built and may have another size. Painting
        // therefore takes the size from the pictures rather than assuming 9.
        if (!size.isEmpty()) {
            auto glyph = [&](bool expanded, bool hot) {
                QImage img(size, QImage::Format_ARGB32);
                img.fill(Qt::transparent);
                TCanvas c(&img);
                theme->DrawGlyph(c, QRect(QPoint(0, 0), size), expanded, hot);
                return img;
            };
            // The order follows the fields of TButtonBitmaps: plus is the collapsed state, minus
            // the expanded one, then the hot pair.
            FButtons = {glyph(false, false), glyph(true, false), glyph(false, true), glyph(true, true)};
        }
    }
    // A handler that leaves the pattern alone gets dotted lines.
    TBrushPattern custom = DottedLinePattern;
    if (d.FLineStyle == lsCustomStyle)
        FTree.DoGetLineStyle(custom);
    // The leading :: is needed because the member function of the same name hides the free one.
    FLinePattern = ::LinePattern(d.FLineStyle, custom);
    FBitmapsValid = true;
}

const TButtonBitmaps& TLazyTreePainter::Buttons()
{
    if (!FBitmapsValid)
        PrepareBitmaps();
    return FButtons;
}

const TBrushPattern& TLazyTreePainter::LinePattern()
{
    if (!FBitmapsValid)
        PrepareBitmaps();
    return FLinePattern;
}

// Hands out the shared canvas with clip, font, pen and brush reset, since the previous row may
// have changed them. The pixels are not cleared, and the origin is up to the caller. A bitmap of
// 800 x 18 asked for 600 x 40 becomes 800 x 40. Growing destroys the old canvas, so a reference
// must not be kept across calls.
TCanvas& TLazyTreePainter::RowCanvas(int width, int height)
{
    // The bitmap only grows: rows and the area below use its top-left part, so no pass allocates again.
    if (!FRowCanvas || FRowBitmap.width() < width || FRowBitmap.height() < height) {
        // The canvas paints on FRowBitmap and has to go before the bitmap is replaced. The lower
        // bound of 1 below avoids a null image for an empty size.
        FRowCanvas.reset();
        FRowBitmap = QImage(std::max({1, width, FRowBitmap.width()}), std::max({1, height, FRowBitmap.height()}),
                            QImage::Format_ARGB32);
        FRowBitmap.fill(0xFF000000);
        FRowCanvas = std::make_unique<TCanvas>(&FRowBitmap);
    }
    FRowCanvas->SetTextBackend(FTree.FImpl->FTextBackend);
    FRowCanvas->RemoveClip();
    FRowCanvas->Font = TFont::FromQFont(FTree.font(), FTree.logicalDpiY());
    FRowCanvas->Pen = TPen();
    FRowCanvas->Brush = TBrush();
    return *FRowCanvas;
}

void TLazyTreePainter::PaintClient(TCanvas& target, const QRect& updateRect)
{
    if (updateRect.isEmpty())
        return;
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const TLTInternalPaintOptions options{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection,
                                          poDrawDropMark, poGridLines};
    const bool useColumns = d.Header().UseColumns();
    const int rtlOffset = d.ColumnsShift();
    const int offsetY = d.FScroller.OffsetY();
    const int effectiveX = d.FScroller.EffectiveOffsetX();
    // A fixed area wider than the window is painted as far as the window shows it.
    const int fixedWidth = useColumns ? std::min(d.Header().Columns().GetVisibleFixedWidth(), FTree.ClientWidth()) : 0;
    if (fixedWidth > 0) {
        const QRect fixedPart = RectLTRB(0, updateRect.top(), fixedWidth, RectBottom(updateRect));
        // The fixed part leaves out effectiveX and so stays in place under horizontal scrolling,
        // while the rest below is moved by it.
        PaintTree(target, fixedPart.translated(-rtlOffset, -offsetY), fixedPart.topLeft(), options);
        if (FTree.ClientWidth() > fixedWidth) {
            const QRect rest = RectLTRB(fixedWidth, updateRect.top(), FTree.ClientWidth(), RectBottom(updateRect));
            PaintTree(target, rest.translated(effectiveX - rtlOffset, -offsetY), rest.topLeft(), options);
        }
        return;
    }
    PaintTree(target, updateRect.translated(effectiveX - rtlOffset, -offsetY), updateRect.topLeft(), options);
}

// Walks the visible nodes from the one at the window's top until the target's bottom is reached.
// The top left of window, in tree coordinates, lands on targetPoint. The call does nothing while
// another paint is running, since both would write to the same row bitmap.
void TLazyTreePainter::PaintTree(TCanvas& target, const QRect& window, QPoint targetPoint,
                                 TLTInternalPaintOptions options)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    if (d.FStates.Contains(tsPainting) || window.isEmpty())
        return;
    FTree.DoStateChange({tsPainting});
    // Takes tsPainting back on any way out, exceptions included; a state left set would block all
    // later painting.
    auto leavePainting = OnScopeExit([&] { FTree.DoStateChange({}, {tsPainting}); });
    FTree.DoBeforePaint(target);

    const TLTPaintOptions paintOptions = FTree.TreeOptions().PaintOptions();
    const TLTMiscOptions miscOptions = FTree.TreeOptions().MiscOptions();
    TPass pass;
    pass.Window = window;
    pass.Focused = d.FWindow->Focused();
    pass.BitmapWidth = window.width();
    const QRect selRect = d.FNewSelRect.normalized();
    pass.SelectionRectUsed = (d.FStates.Contains(tsDrawSelPending) || d.FStates.Contains(tsDrawSelecting))
                             && !selRect.isEmpty();
    pass.SelectionRect = selRect;
    pass.UseBackground = paintOptions.Contains(toShowBackground) && options.Contains(poBackground)
                         && !d.FBackground.isNull();
    pass.UseImages = d.FImages != nullptr;
    pass.UseStateImages = d.FStateImages != nullptr;
    pass.UseCheckImages = FTree.GetCheckImageList(d.FCheckImageKind) != nullptr && miscOptions.Contains(toCheckSupport);
    pass.UseColumns = d.Header().UseColumns();
    pass.RowOptions = options;
    // Unlike the options of the caller, these also depend on the focus: toHideSelection drops the
    // selection just while the tree is unfocused, toAlwaysHideSelection in both cases.
    if (paintOptions.Contains(toAlwaysHideSelection)
        || (!pass.Focused && paintOptions.Contains(toHideSelection)))
        pass.RowOptions -= TLTInternalPaintOptions(poDrawSelection);
    if (paintOptions.Contains(toHideFocusRect))
        pass.RowOptions -= TLTInternalPaintOptions(poDrawFocusRect);

    int nodeTop = 0;
    // Answers in nodeTop where that node starts, which may be above the window. With window top
    // 100, node top 90 and target y 0 the first row is placed at -10.
    PLazyNode node = FTree.GetNodeAt(0, window.top(), false, nodeTop);
    if (!node)
        nodeTop = window.top();
    // From here on the band's y is relative to the first row, or to the window's top when there is
    // no node.
    if (pass.SelectionRectUsed)
        pass.SelectionRect.translate(0, -nodeTop);
    const int targetBottom = targetPoint.y() + window.height();
    int targetTop = targetPoint.y() - (window.top() - nodeTop);
    const int buttonWidth = Buttons().Plus.width();
    pass.ButtonX = CentredButtonX(d.FIndent, buttonWidth);

    for (; node && targetTop < targetBottom; node = FTree.GetNextVisible(node, true)) {
        const int selectionLevel = DetermineLineImage(FTree, node, pass.LineImage);
        pass.IndentSize = static_cast<int>(pass.LineImage.size());
        // The button belongs in the last indentation column: 3 levels, an indent of 18 and a
        // button of 9 give 2 * 18 + 4 = 40. With toFixedIndent the value set before the loop holds
        // for all rows. Without levels the result is negative.
        if (!paintOptions.Contains(toFixedIndent))
            pass.ButtonX = (pass.IndentSize - 1) * d.FIndent + CentredButtonX(d.FIndent, buttonWidth);
        // A node may come into view uninitialised. This has to precede reading its states,
        // alignment and height below.
        if (!node->States.Contains(vsInitialized))
            FTree.InitNode(node);
        int level = selectionLevel;
        if (node->States.Contains(vsSelected) && !paintOptions.Contains(toChildrenAbove))
            ++level;
        FTree.MeasureItemHeight(nullptr, node);
        const int rowHeight = d.RowHeight(node);
        // The dotted pattern repeats every two pixels, so the parity of the row's place in the
        // tree is enough to let the dots run on from row to row. It must be taken before nodeTop
        // moves on to the next row.
        pass.Info.BrushOrigin = QPoint(window.left() & 1, nodeTop & 1);
        nodeTop += rowHeight;
        pass.TargetRowTop = targetTop;
        // With poSelectedOnly, rows outside a selected subtree are not drawn, but they still take
        // up their height, so the rows after them keep their places.
        if (level > 0 || !options.Contains(poSelectedOnly)) {
            TCanvas& canvas = RowCanvas(pass.BitmapWidth, rowHeight);
            // Lets the painting steps use tree x: window.left() falls on bitmap column 0.
            canvas.SetOrigin(QPoint(-window.left(), 0));
            canvas.SetBrushOrigin(pass.Info.BrushOrigin);
            pass.Info.Canvas = &canvas;
            pass.Info.Node = node;
            pass.RowHeight = rowHeight;
            // Normal images decide the height for centring even when state images are taller.
            const int imageHeight = pass.UseImages ? d.FImages->Height()
                                    : pass.UseStateImages ? d.FStateImages->Height() : 0;
            pass.VAlign = ComputeVAlignment(d.FNodeAlignment, node->Align, rowHeight, imageHeight,
                                            paintOptions.Contains(toShowButtons), Buttons().Plus.height());
            // VAlign is a centre and the button needs its top: a centre of 9 and a button of 9
            // give 9 - 4 = 5.
            pass.ButtonY = pass.VAlign - Buttons().Plus.height() / 2;
            PaintRow(pass, node, rowHeight);
            if (pass.SelectionRectUsed)
                FTree.PaintSelectionRectangle(canvas, window.left(), pass.SelectionRect,
                                              QRect(0, 0, pass.BitmapWidth, rowHeight));
            // The bitmap can be larger than the row, so the source is limited to the part painted
            // just now.
            target.CopyRect(QRect(targetPoint.x(), targetTop, pass.BitmapWidth, rowHeight), FRowBitmap,
                            QRect(0, 0, pass.BitmapWidth, rowHeight));
        }
        targetTop += rowHeight;
        // Done for skipped rows too. After the last row the band's y counts from the top of the
        // area below, as PaintAreaBelow expects.
        if (pass.SelectionRectUsed)
            pass.SelectionRect.translate(0, -rowHeight);
    }
    if (targetTop < targetBottom)
        PaintAreaBelow(pass, target, targetPoint, targetTop);
    FTree.DoAfterPaint(target);
}

// Erases the background across the window, then goes through the columns from the first visible
// one, keeping info.CellRect on the current column. Columns left of the window are stepped over,
// and the walk ends at the window's right edge. Without columns there is one cell as wide as the
// row.
void TLazyTreePainter::PaintRow(TPass& pass, PLazyNode node, int rowHeight)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    TCanvas& canvas = *pass.Info.Canvas;
    const QRect window = pass.Window;
    const QRect rowRect(0, 0, std::max(FTree.ClientWidth(), d.FScroller.RangeX()), rowHeight);
    // A true answer means the row is already painted: cells, the closing event and the drop mark
    // are left out, while PaintTree still adds the selection band and copies the row.
    if (FTree.DoBeforeItemPaint(canvas, node, rowRect)) {
        return;
    }
    const TLTPaintOptions paintOptions = FTree.TreeOptions().PaintOptions();
    const TLTSelectionOptions selOptions = FTree.TreeOptions().SelectionOptions();
    TLTPaintInfo& info = pass.Info;
    info.PaintOptions = pass.RowOptions;

    // The row background.
    {
        TRowEraseInfo erase;
        erase.Rect = RectLTRB(window.left(), 0, RectRight(window), rowHeight);
        // The background offset is given in window coordinates, so the row's origin must be too;
        // without it the picture would start anew in each row.
        erase.RowOrigin = QPoint(-d.FScroller.EffectiveOffsetX(), pass.TargetRowTop);
        erase.TreeColor = d.FColor;
        erase.Background = pass.UseBackground ? &d.FBackground : nullptr;
        erase.StaticBackground = paintOptions.Contains(toStaticBackground);
        erase.BackgroundTransparent = d.FBackground.hasAlphaChannel();
        erase.BackgroundOffset = d.FBackgroundOffset;
        // The blended selection needs the finished background under it and is left to PrepareCell.
        erase.FullRowSelected = node->States.Contains(vsSelected) && info.PaintOptions.Contains(poDrawSelection)
                                && selOptions.Contains(toFullRowSelect)
                                && !paintOptions.Contains(toUseBlendedSelection);
        erase.Focused = pass.Focused || paintOptions.Contains(toPopupMode);
        erase.FocusedSelectionColor = d.FColors->Color(TLTColors::FocusedSelectionColor);
        erase.FocusedSelectionBorderColor = d.FColors->Color(TLTColors::FocusedSelectionBorderColor);
        erase.UnfocusedSelectionColor = d.FColors->Color(TLTColors::UnfocusedSelectionColor);
        erase.UnfocusedSelectionBorderColor = d.FColors->Color(TLTColors::UnfocusedSelectionBorderColor);
        erase.SelectionCurveRadius = d.FSelectionCurveRadius;
        erase.HorzGridLines = paintOptions.Contains(toShowHorzGridLines);
        TColor color = d.FColor;
        TItemEraseAction action = eaDefault;
        // Handlers get the colour and the action before they are used. If the action becomes
        // eaColor or eaNone, EraseRowBackground draws no picture and no full-row selection.
        FTree.DoBeforeItemErase(canvas, node, erase.Rect, color, action);
        EraseRowBackground(canvas, erase, action, color);
        FTree.DoAfterItemErase(canvas, node, erase.Rect);
    }

    info.CellRect = rowRect;
    TLazyTreeColumns& columns = d.Header().Columns();
    TColumnIndex column = NoColumn;
    if (pass.UseColumns) {
        column = columns.GetFirstVisibleColumn();
        info.Position = column >= 0 ? columns.Items(column)->Position() : 0;
        if (column >= 0) {
            int left = 0, right = 0;
            columns.Items(column)->GetUnscrolledBounds(left, right);
            info.CellRect = RectLTRB(left, 0, right, rowHeight);
        }
    }
    const TColumnIndex mainColumn = d.Header().MainColumn();
    while ((column >= NoColumn || !pass.UseColumns) && info.CellRect.left() < RectRight(window)) {
        TLazyTreeColumn* c = pass.UseColumns && column >= 0 ? columns.Items(column) : nullptr;
        if (c) {
            info.Column = column;
            info.Position = c->Position();
            if (pass.FirstColumn < 0)
                pass.FirstColumn = column;
            info.BidiMode = c->BiDiMode();
            info.Alignment = c->Alignment();
            info.CaptionAlignment = c->CaptionAlignment();
        } else {
            info.Column = NoColumn;
            info.BidiMode = FTree.BiDiMode();
            info.Alignment = d.FAlignment;
            info.CaptionAlignment = d.FAlignment;
        }
        // Starts afresh for each cell, as the lines below take options away.
        info.PaintOptions = pass.RowOptions;
        const bool editedHere = d.FStates.Contains(tsEditing) && node == d.FFocusedNode
                                && (column == d.FEditColumn || !pass.UseColumns);
        // The selection is kept from under the cell being edited.
        if (editedHere)
            info.PaintOptions -= TLTInternalPaintOptions(poDrawSelection);
        // A column's colour would cover the full-row selection that the erase step has already
        // painted, hence its removal for selected rows.
        if (!pass.UseColumns
            || (node->States.Contains(vsSelected) && selOptions.Contains(toFullRowSelect)
                && info.PaintOptions.Contains(poDrawSelection))
            || (c && c->Options().Contains(coParentColor)))
            info.PaintOptions -= TLTInternalPaintOptions(poColumnColor);
        const bool isMain = column == mainColumn;
        if (RightToLeft(info.BidiMode))
            info.Alignment = MirroredAlignment(info.Alignment);
        TColumnIndex next = InvalidColumn;
        // Hidden columns, and all but the main one under poMainOnly, are passed over without
        // painting.
        if ((c && !c->Options().Contains(coVisible)) || (info.PaintOptions.Contains(poMainOnly) && !isMain)) {
            next = columns.GetNextVisibleColumn(column);
        } else {
            // Asked before PaintCell, which shrinks info.CellRect by the grid lines.
            next = pass.UseColumns ? FTree.GetNextPaintColumn(info) : InvalidColumn;
            if (RectRight(info.CellRect) > window.left())
                PaintCell(pass, isMain);
        }
        if (!pass.UseColumns)
            break;
        // PaintCell has clipped the canvas to its cell; the next cell and the drop mark must not
        // inherit that.
        pass.Info.Canvas->RemoveClip();
        if (info.CellRect.left() >= RectRight(window) || next == InvalidColumn)
            break;
        column = next;
        if (column >= 0 && columns.Items(column)->Options().Contains(coVisible)) {
            int left = 0, right = 0;
            columns.Items(column)->GetUnscrolledBounds(left, right);
            info.CellRect = RectLTRB(left, 0, right, rowHeight);
        }
    }
    FTree.DoAfterItemPaint(canvas, node, rowRect);
    if (node == d.FNodeLinks.FDropTargetNode && paintOptions.Contains(toShowDropmark)
        && pass.RowOptions.Contains(poDrawDropMark))
        FTree.PaintDropMark(canvas, node, rowRect);
}

// Lays the cell out first: images take their space from the content rectangle in the order check,
// state, normal, starting at the reading side. Then the grid lines are drawn and cut off the
// rectangles, PrepareCell paints the backdrop, and lines, button, images and text follow on top.
// The caller has to set node, column, alignment, options and CellRect in Info beforehand.
void TLazyTreePainter::PaintCell(TPass& pass, bool mainColumn)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    TLTPaintInfo& info = pass.Info;
    TCanvas& canvas = *info.Canvas;
    PLazyNode node = info.Node;
    const TLTPaintOptions paintOptions = FTree.TreeOptions().PaintOptions();
    const bool rtl = RightToLeft(info.BidiMode);

    info.NodeWidth = FTree.DoGetNodeWidth(node, info.Column);
    info.ContentRect = info.CellRect;
    if (rtl)
        SetRectRight(info.ContentRect, RectRight(info.ContentRect) - d.FMargin);
    else
        SetRectLeft(info.ContentRect, info.ContentRect.left() + d.FMargin);

    // Each call narrows ContentRect by the image and its gap, so the next image lands beside it.
    // With a margin of 4 and images 16 wide, a check image goes to 4, a normal one to 22, and the
    // content starts at 40.
    auto place = [&](TLTImageInfo& slot, const TImageList* images) {
        const QPoint at = PlaceImage(info.ContentRect, QSize(images->Width(), images->Height()), pass.VAlign, rtl);
        slot.XPos = at.x();
        slot.YPos = at.y();
    };
    TLTImageInfo& check = info.ImageInfo[iiCheck];
    // Info is reused from cell to cell. Without resetting the index, a cell could show the image
    // of the one before it.
    check.Index = -1;
    if (mainColumn && pass.UseCheckImages) {
        check.Index = FTree.GetCheckImageIndex(node);
        check.Images = FTree.GetCheckImageList(d.FCheckImageKind);
        if (check.Index >= 0) {
            place(check, check.Images);
            check.Ghosted = false;
        }
    }
    info.ImageInfo[iiState].Index = -1;
    if (pass.UseStateImages) {
        FTree.FillImageInfo(info, ikState, iiState, d.FStateImages);
        if (info.ImageInfo[iiState].Index >= 0)
            place(info.ImageInfo[iiState], info.ImageInfo[iiState].Images);
    }
    info.ImageInfo[iiNormal].Index = -1;
    if (pass.UseImages) {
        FTree.FillImageInfo(info, node->States.Contains(vsSelected) ? ikSelected : ikNormal, iiNormal, d.FImages);
        if (info.ImageInfo[iiNormal].Index >= 0)
            place(info.ImageInfo[iiNormal], info.ImageInfo[iiNormal].Images);
    }
    // The indentation comes last, as one shift of everything placed so far. Two levels of 18 move
    // the images from 4 and 22 to 40 and 58 and the content from 40 to 76; right to left the shift
    // is negative. With toFixedIndent one level is used whatever the depth.
    if (mainColumn) {
        const int levels = paintOptions.Contains(toFixedIndent) ? 1 : pass.IndentSize;
        const int shift = (rtl ? -1 : 1) * levels * d.FIndent;
        if (rtl)
            SetRectRight(info.ContentRect, RectRight(info.ContentRect) + shift);
        else
            SetRectLeft(info.ContentRect, info.ContentRect.left() + shift);
        for (int slot : {iiNormal, iiState, iiCheck})
            info.ImageInfo[slot].XPos += shift;
    }
    if (pass.UseColumns)
        canvas.SetClipRect(info.CellRect);

    const TColor gridColor = d.FColors->Color(TLTColors::GridLineColor);
    if (info.PaintOptions.Contains(poGridLines) && paintOptions.Contains(toShowHorzGridLines)) {
        // The line takes the cell's last pixel row. Both rectangles then lose that row, so that
        // colours, selection and text do not paint over it: in a row of 18 the line is at 17 and
        // the cell ends above it.
        const int y = RectBottom(info.CellRect) - 1;
        int from = info.CellRect.left();
        int to = RectRight(info.CellRect);
        // In band mode the line spares the indentation, where the bands' own edges are drawn.
        if (mainColumn && d.FLineMode == lmBands) {
            if (rtl)
                to = RectRight(info.CellRect) - pass.IndentSize * d.FIndent - 1;
            else {
                from = info.CellRect.left() + pass.IndentSize * d.FIndent;
                to = RectRight(info.CellRect) - 1;
            }
        }
        canvas.Pen = TPen{gridColor};
        canvas.MoveTo(from, y);
        canvas.LineTo(to, y);
        SetRectBottom(info.CellRect, RectBottom(info.CellRect) - 1);
        SetRectBottom(info.ContentRect, RectBottom(info.ContentRect) - 1);
    }
    if (pass.UseColumns && info.PaintOptions.Contains(poGridLines) && paintOptions.Contains(toShowVertGridLines)) {
        TLazyTreeColumns& columns = d.Header().Columns();
        const bool lastUnderAutoResize = d.Header().Options().Contains(hoAutoResize)
                                         && info.Position + 1 >= columns.PositionToIndex().size();
        // Under hoAutoResize the column at the last position gets no line at its right edge and
        // keeps its full width.
        if (!lastUnderAutoResize) {
            // Right to left, an empty cell has no line but still gives up the pixel, so the width
            // does not depend on the content.
            if (!rtl || !FTree.DoGetCellIsEmpty(node, info.Column)) {
                canvas.Pen = TPen{gridColor};
                canvas.MoveTo(RectRight(info.CellRect) - 1, info.CellRect.top());
                canvas.LineTo(RectRight(info.CellRect) - 1, RectBottom(info.CellRect));
            }
            SetRectRight(info.CellRect, RectRight(info.CellRect) - 1);
            SetRectRight(info.ContentRect, RectRight(info.ContentRect) - 1);
        }
    }

    // Has to follow the grid lines, because it fills the rectangles they have just shrunk.
    PrepareCell(pass, pass.Window.left(), pass.BitmapWidth);

    // Lines go first so that the button and check image lie over them. The button is left out if
    // the node has no children, or if all of them are hidden and toAutoHideButtons is set.
    if (mainColumn) {
        if (paintOptions.Contains(toShowTreeLines)
            && !(paintOptions.Contains(toHideTreeLinesIfThemed) && FTree.ThemesInUse()))
            FTree.PaintTreeLines(info, pass.VAlign, pass.IndentSize, pass.LineImage);
        if (paintOptions.Contains(toShowButtons) && node->States.Contains(vsHasChildren)
            && (!node->States.Contains(vsAllChildrenHidden)
                || !FTree.TreeOptions().AutoOptions().Contains(toAutoHideButtons)))
            FTree.PaintNodeButton(canvas, node, info.Column, info.CellRect, pass.ButtonX, pass.ButtonY,
                                  info.BidiMode);
        if (check.Index >= 0)
            FTree.PaintCheckImage(info);
    }
    if (info.ImageInfo[iiState].Index >= 0)
        FTree.PaintNodeImage(info, iiState, false);
    if (info.ImageInfo[iiNormal].Index >= 0)
        FTree.PaintNodeImage(info, iiNormal, true);
    const bool editedHere = d.FStates.Contains(tsEditing) && node == d.FFocusedNode
                            && (info.Column == d.FEditColumn || !pass.UseColumns);
    // The editor shows the text of the edited cell, which is why it is not drawn beneath.
    if (!editedHere)
        FTree.PaintNodeText(info);
    FTree.DoAfterCellPaint(canvas, node, info.Column, info.CellRect);
}

// Mixes color into the 32-bit pixels of r with factor out of 256, so factor has to be in 0..256.
// Half (128) of 200 over 100 gives (25600 + 12800) >> 8 = 150. Alpha is kept, and parts of r
// outside the image are ignored.
void BlendImageRect(QImage& image, const QRect& r, TColor color, int factor)
{
    const TColor rgb = ColorToRGB(color);
    const int cr = GetRValue(rgb) * factor;
    const int cg = GetGValue(rgb) * factor;
    const int cb = GetBValue(rgb) * factor;
    const int rest = 256 - factor;
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba((cr + qRed(p) * rest) >> 8, (cg + qGreen(p) * rest) >> 8, (cb + qBlue(p) * rest) >> 8,
                            qAlpha(p));
        }
    }
}

// Paints what lies under the cell's content: column colour, selection, hot state and focus
// rectangle, in this order. windowOrgX and maxWidth map tree coordinates to the row bitmap for the
// blended selection, which bypasses the canvas.
void TLazyTreePainter::PrepareCell(TPass& pass, int windowOrgX, int maxWidth)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    TLTPaintInfo& info = pass.Info;
    TCanvas& canvas = *info.Canvas;
    PLazyNode node = info.Node;
    const TLTPaintOptions paintOptions = FTree.TreeOptions().PaintOptions();
    const TLTSelectionOptions selOptions = FTree.TreeOptions().SelectionOptions();
    ILTThemePainter* theme = FTree.ThemesInUse() && paintOptions.Contains(toUseExplorerTheme)
                             ? d.FThemePainter.get() : nullptr;
    QRect fullRow;
    if (theme) {
        // Spans the whole row, so themed items drawn cell by cell look like one continuous piece.
        fullRow = RectLTRB(0, info.CellRect.top(), d.FScroller.RangeX(), RectBottom(info.CellRect));
        if (paintOptions.Contains(toShowVertGridLines))
            SetRectRight(fullRow, RectRight(fullRow) - 1);
    }
    if (info.PaintOptions.Contains(poColumnColor) && info.Column >= 0) {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = d.Header().Columns().Items(info.Column)->Color();
        canvas.FillRect(info.CellRect);
    }
    FTree.DoBeforeCellPaint(canvas, node, info.Column, cpmPaint, info.CellRect, info.ContentRect);

    // Taken after the event, so the content rectangle is used as it stands then. Unless
    // toGridExtensions asks for the whole content area, the selection is narrowed to the node's
    // width on the side the text is aligned to; content too narrow for it stays as it is.
    QRect inner = info.ContentRect;
    if (!FTree.TreeOptions().MiscOptions().Contains(toGridExtensions)) {
        const int w = info.NodeWidth;
        switch (info.Alignment) {
        case taLeftJustify:
            if (inner.left() + w < RectRight(inner))
                SetRectRight(inner, inner.left() + w);
            break;
        case taRightJustify:
            if (inner.width() > w)
                SetRectLeft(inner, RectRight(inner) - w);
            break;
        case taCenter:
            if (inner.width() > w) {
                // Content from 20 to 120 and a width of 40 give (20 + 120 - 40) / 2 = 50, so the
                // selection covers 50 to 90.
                const int left = (inner.left() + RectRight(inner) - w) / 2;
                inner = RectLTRB(left, inner.top(), left + w, RectBottom(inner));
            }
            break;
        }
    }
    const bool focused = pass.Focused || paintOptions.Contains(toPopupMode);
    // With full-row selection every cell takes part, otherwise just the one in the focused column.
    const bool cellOfFocus = info.Column == d.FFocusedColumn || selOptions.Contains(toFullRowSelect);
    const bool hotHere = paintOptions.Contains(toHotTrack) && node == d.FNodeLinks.FCurrentHotNode
                         && (info.Column == d.FCurrentHotColumn || selOptions.Contains(toFullRowSelect));
    const bool blended = CpuHasMMX() && paintOptions.Contains(toUseBlendedSelection);
    auto themedRect = [&] {
        if (FTree.TreeOptions().MiscOptions().Contains(toGridExtensions) || selOptions.Contains(toFullRowSelect))
            return fullRow.intersected(info.CellRect);
        return inner;
    };
    auto paintSelection = [&](TColor brush, TColor pen) {
        if (inner.isEmpty())
            return;
        if (blended) {
            // Writing to the bitmap directly ignores the canvas's origin and clip, so both are
            // applied by hand. With windowOrgX 200, a cell at 250 starts at bitmap column 50. The
            // bitmap may be larger than the row, hence the limit to maxWidth and RowHeight.
            const QRect r = inner.translated(-windowOrgX, 0).intersected(QRect(0, 0, maxWidth, pass.RowHeight));
            BlendImageRect(FRowBitmap, r, brush, d.FSelectionBlendFactor);
            return;
        }
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = brush;
        canvas.Pen = TPen{pen};
        canvas.RoundRect(inner, d.FSelectionCurveRadius, d.FSelectionCurveRadius);
    };
    if (cellOfFocus && info.PaintOptions.Contains(poDrawSelection)) {
        // Being the drop target outranks being selected. A target that is not selected is coloured
        // just for a drop on the node itself, not above or below it.
        if (node == d.FNodeLinks.FDropTargetNode) {
            if (d.FLastDropMode == dmOnNode || node->States.Contains(vsSelected))
                paintSelection(d.FColors->Color(TLTColors::DropTargetColor),
                               d.FColors->Color(TLTColors::DropTargetBorderColor));
            else
                canvas.Brush.Style = TBrushStyle::bsClear;
        } else if (node->States.Contains(vsSelected)) {
            const TColor brush = focused ? d.FColors->Color(TLTColors::FocusedSelectionColor)
                                         : d.FColors->Color(TLTColors::UnfocusedSelectionColor);
            const TColor pen = focused ? d.FColors->Color(TLTColors::FocusedSelectionBorderColor)
                                       : d.FColors->Color(TLTColors::UnfocusedSelectionBorderColor);
            if (theme) {
                // A hot selected cell is drawn once, further down, in its combined state.
                if (!hotHere && !inner.isEmpty())
                    theme->DrawTreeItem(canvas, themedRect(), focused ? TThemeItemState::tisSelected
                                                                       : TThemeItemState::tisSelectedNotFocused);
            } else {
                paintSelection(brush, pen);
            }
        }
    }
    if (theme && hotHere)
        theme->DrawTreeItem(canvas, themedRect(),
                            node->States.Contains(vsSelected) && !paintOptions.Contains(toAlwaysHideSelection)
                                ? TThemeItemState::tisHotSelected : TThemeItemState::tisHot);
    // The rectangle belongs to the focused column. The exception is a themed full-row selection
    // without extended focus: there each cell draws the same row-wide rectangle, and with columns
    // its clip leaves the part inside the cell.
    if (cellOfFocus && info.PaintOptions.Contains(poDrawFocusRect) && focused && node == d.FFocusedNode
        && (info.Column == d.FFocusedColumn
            || (!selOptions.Contains(toExtendedFocus) && selOptions.Contains(toFullRowSelect) && theme))) {
        QRect r = inner;
        if (theme && !selOptions.Contains(toExtendedFocus) && selOptions.Contains(toFullRowSelect))
            r = fullRow;
        else if (FTree.TreeOptions().MiscOptions().Contains(toGridExtensions))
            r = info.CellRect;
        if (theme)
            r.adjust(1, 1, -1, -1);
        if (!r.isEmpty())
            canvas.DrawFocusRect(r);
    }
}

// Fills the target from below the last row to the bottom, again through the row bitmap. Unlike in
// the rows, x is the target's here, so column positions and the selection band have to be shifted
// from tree to target. The tree colour, the picture or the column strips are used unless the
// background event reports that it has painted the area.
void TLazyTreePainter::PaintAreaBelow(TPass& pass, TCanvas& target, QPoint targetPoint, int targetTop)
{
    TBaseLazyTree::TImpl& d = *FTree.FImpl;
    const int targetBottom = targetPoint.y() + pass.Window.height();
    const QRect area(targetPoint.x(), targetTop, pass.Window.width(), targetBottom - targetTop);
    TCanvas& canvas = RowCanvas(area.width(), area.height());
    canvas.SetOrigin(QPoint(-area.left(), 0));
    const QRect local = RectLTRB(area.left(), 0, RectRight(area), area.height());
    if (!FTree.DoPaintBackground(canvas, local)) {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        if (pass.UseBackground) {
            TRowEraseInfo erase;
            erase.Rect = local;
            erase.RowOrigin = QPoint(0, targetTop - targetPoint.y());
            erase.TreeColor = d.FColor;
            erase.Background = &d.FBackground;
            erase.StaticBackground = FTree.TreeOptions().PaintOptions().Contains(toStaticBackground);
            erase.BackgroundTransparent = d.FBackground.hasAlphaChannel();
            erase.BackgroundOffset = d.FBackgroundOffset;
            EraseRowBackground(canvas, erase, eaDefault, d.FColor);
        } else if (pass.UseColumns) {
            TLazyTreeColumns& columns = d.Header().Columns();
            const TLTPaintOptions paintOptions = FTree.TreeOptions().PaintOptions();
            const bool fullLines = pass.RowOptions.Contains(poGridLines) && paintOptions.Contains(toFullVertGridLines)
                                   && paintOptions.Contains(toShowVertGridLines);
            const bool autoResize = d.Header().Options().Contains(hoAutoResize);
            // A column's strip lies where the rows above show it: its place in the tree moved as the window is.
            const int shift = targetPoint.x() - pass.Window.left();
            auto stripBounds = [&](TColumnIndex column, int& left, int& right) {
                columns.Items(column)->GetUnscrolledBounds(left, right);
                left += shift;
                right += shift;
            };
            TColumnIndex column = pass.FirstColumn;
            int left = 0, right = 0;
            if (column < 0) {
                // No row was painted with columns, so the first one that reaches into the area is
                // looked up here.
                for (column = columns.GetFirstVisibleColumn(); column >= 0;
                     column = columns.GetNextVisibleColumn(column)) {
                    stripBounds(column, left, right);
                    if (right > area.left())
                        break;
                }
            }
            // Columns narrower than the window leave room beside them (left of the first column when right to
            // left): every pixel outside the strips gets the tree colour.
            int filledTo = area.left();
            for (; column >= 0; column = columns.GetNextVisibleColumn(column)) {
                const TLazyTreeColumn* c = columns.Items(column);
                stripBounds(column, left, right);
                if (left >= RectRight(area))
                    break;
                if (left > filledTo) {
                    canvas.Brush.Color = d.FColor;
                    canvas.FillRect(RectLTRB(filledTo, 0, left, area.height()));
                }
                QRect strip = RectLTRB(left, 0, right, area.height());
                const bool last = c->Position() + 1 >= columns.PositionToIndex().size();
                // The strip gives up its last pixel to the line, since it is filled after the line
                // is drawn. The last column under hoAutoResize has no line, as in the rows.
                if (fullLines && !(last && autoResize)) {
                    canvas.Pen = TPen{d.FColors->Color(TLTColors::GridLineColor)};
                    canvas.MoveTo(right - 1, 0);
                    canvas.LineTo(right - 1, area.height());
                    SetRectRight(strip, right - 1);
                }
                canvas.Brush.Color = c->Options().Contains(coParentColor) ? d.FColor : c->Color();
                canvas.FillRect(strip);
                // The maximum keeps the mark from moving back when a strip ends left of the area.
                filledTo = std::max(filledTo, right);
            }
            canvas.Brush.Color = d.FColor;
            canvas.FillRect(RectLTRB(filledTo, 0, RectRight(area), area.height()));
        } else {
            canvas.Brush.Color = d.FColor;
            canvas.FillRect(local);
        }
    }
    // The band lies where the rows above show it, in the window's coordinates here.
    if (pass.SelectionRectUsed)
        FTree.PaintSelectionRectangle(canvas, area.left(),
                                      pass.SelectionRect.translated(targetPoint.x() - pass.Window.left(), 0),
                                      QRect(0, 0, area.width(), area.height()));
    // Source and target have the same size, so the pixels are copied without scaling.
    target.CopyRect(area, FRowBitmap, QRect(0, 0, area.width(), area.height()));
}
