/*
 * Fills one row's area before its cells are drawn and offers the helpers cell painting needs for
 * clipping, font notifications and images. EraseRowBackground takes one of three ways: a given
 * colour, a picture over the tree colour, or the tree colour with the full-row selection; with a
 * picture the selection rectangle is left out. PlaceImage uses up the content rectangle as it
 * goes, so the order of the calls decides the order of the images.
 */
#include "treegrid/paint/row_background.h"

#include <QPainter>
#include <QSize>

#include <utility>

namespace {

// For a positive m the result lies in 0..m-1, while % keeps the sign of a: FloorMod(-15, 20) is 5,
// not -15.
int FloorMod(int a, int m)
{
    const int r = a % m;
    return r < 0 ? r + m : r;
}

} // namespace

void EraseRowBackground(TCanvas& canvas, const TRowEraseInfo& info, TItemEraseAction action, TColor color)
{
    const QRect r = info.Rect;
    if (r.isEmpty() || action == eaNone)
        return;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    if (action == eaColor) {
        canvas.Brush.Color = color;
        canvas.FillRect(r);
        return;
    }
    if (info.Background && !info.Background->isNull()) {
        const QImage& pic = *info.Background;
        canvas.Brush.Color = info.TreeColor;
        canvas.FillRect(r);
        QPainter* p = canvas.Handle();
        if (!p)
            return;
        p->save();
        // Tiles can reach past the row on all sides, so they are cut to it inside the clip already
        // set; restore() below brings that clip back.
        p->setClipRect(r, Qt::IntersectClip);
        // The picture's place in row coordinates.
        const QPoint origin = info.BackgroundOffset - info.RowOrigin;
        if (info.StaticBackground) {
            if (info.BackgroundTransparent)
                canvas.Draw(origin.x(), origin.y(), pic);
            else
                canvas.CopyRect(QRect(origin, pic.size()), pic, pic.rect());
        } else {
            // The first tile starts at or before the left edge. With r.left() 10, origin 25 and
            // width 20 it starts at 10 - 5 = 5, and the next one at 25.
            const int startX = r.left() - FloorMod(r.left() - origin.x(), pic.width());
            const int startY = r.top() - FloorMod(r.top() - origin.y(), pic.height());
            for (int y = startY; y <= r.bottom(); y += pic.height())
                for (int x = startX; x <= r.right(); x += pic.width()) {
                    if (info.BackgroundTransparent)
                        canvas.Draw(x, y, pic);
                    else
                        canvas.CopyRect(QRect(QPoint(x, y), pic.size()), pic, pic.rect());
                }
        }
        p->restore();
        return;
    }
    canvas.Brush.Color = info.TreeColor;
    canvas.FillRect(r);
    if (!info.FullRowSelected)
        return;
    QRect sel = r;
    if (info.HorzGridLines)
        sel.setHeight(sel.height() - 1);
    canvas.Brush.Color = info.Focused ? info.FocusedSelectionColor : info.UnfocusedSelectionColor;
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Color = info.Focused ? info.FocusedSelectionBorderColor : info.UnfocusedSelectionBorderColor;
    if (info.SelectionCurveRadius > 0)
        canvas.RoundRect(sel, info.SelectionCurveRadius, info.SelectionCurveRadius);
    else
        canvas.Rectangle(sel);
}

void SetCanvasClipRegion(TCanvas& canvas, const QRect& rect, const QRegion* region)
{
    if (region)
        canvas.SetClipRegion(QRegion(rect) & *region);
    else
        canvas.SetClipRect(rect);
}

TFontChangeRedirect::TFontChangeRedirect(TFont& font, std::function<void()> handler)
    : FFont(font)
    , FPrevious(std::move(font.OnChange))
{
    FFont.OnChange = std::move(handler);
}

// The font must outlive this object, and nested redirections of one font have to end in reverse
// order to bring the first handler back.
TFontChangeRedirect::~TFontChangeRedirect()
{
    FFont.OnChange = std::move(FPrevious);
}

QPoint PlaceImage(QRect& contentRect, QSize imageSize, int vAlignment, bool rightToLeft)
{
    const int top = vAlignment - imageSize.height() / 2;
    if (rightToLeft) {
        // right() is inclusive: content 0..99 and an image 16 wide give x 84 and leave 0..81.
        const int x = contentRect.right() + 1 - imageSize.width();
        contentRect.setRight(contentRect.right() - imageSize.width() - 2);
        return QPoint(x, top);
    }
    const int x = contentRect.left();
    contentRect.setLeft(contentRect.left() + imageSize.width() + 2);
    return QPoint(x, top);
}
