/*
 * Draws shapes, edges, images and single pixels through a QPainter that is either made over an
 * image or borrowed from the caller. The canvas keeps its own pen, brush and font and turns them
 * into Qt's terms at each drawing call, so a changed field counts from the next call on. Fills go
 * through FillWithBrush and pen work through WithPenMode, which put the painter's state back
 * afterwards. FOrigin mirrors the painter's translation, so SetOrigin, Save and Restore must
 * change both together. Without a painter nothing is drawn, but the pen position, the origin and
 * DrawEdge's adjusted rectangle are still kept up.
 */
#include "platform/canvas.h"

#include <QBrush>
#include <QColor>
#include <QInternal>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <algorithm>
#include <cstddef>
#include <cstdlib>

// One level of Save, holding the fields the painter knows nothing of. The clip and the
// transformation are kept on the painter's own stack; the pen position and the text backend are
// not saved.
struct TCanvas::SavedState
{
    TFont Font;
    TPen Pen;
    TBrush Brush;
    unsigned TextAlign;
    int TextCharacterExtra;
    QPoint Origin;
    QPoint BrushOrigin;
};

TCanvas::TCanvas() = default;

TCanvas::TCanvas(QImage* image)
    : FImage(image)
{
    // A null image gets no painter, so CanDraw answers false and the canvas only measures. The
    // image must outlive the canvas, whose destructor still ends the painter on it.
    if (image && !image->isNull()) {
        FOwnPainter = std::make_unique<QPainter>(image);
        FPainter = FOwnPainter.get();
        FPainter->setRenderHint(QPainter::Antialiasing, false);
    }
    // This comes after FPainter is set, because PixelsPerInchY reads the painter's device and
    // answers 96 without one.
    Font.SetPixelsPerInch(PixelsPerInchY());
}

TCanvas::TCanvas(QPainter* painter)
    : FPainter(painter)
{
    // The device type is tested first since the static_cast checks nothing itself. On a widget or
    // a printer FImage stays null and Pixel answers clNone.
    if (painter && painter->device() && painter->device()->devType() == QInternal::Image)
        FImage = static_cast<QImage*>(painter->device());
    if (FPainter)
        FPainter->setRenderHint(QPainter::Antialiasing, false);
    Font.SetPixelsPerInch(PixelsPerInchY());
}

TCanvas::~TCanvas()
{
    // Only a painter made here is ended; a borrowed one stays active for its owner.
    if (FOwnPainter)
        FOwnPainter->end();
}

int TCanvas::PixelsPerInchX() const
{
    if (FPainter && FPainter->device())
        return FPainter->device()->logicalDpiX();
    return 96;
}

int TCanvas::PixelsPerInchY() const
{
    if (FPainter && FPainter->device())
        return FPainter->device()->logicalDpiY();
    return 96;
}

TTextBackend& TCanvas::TextBackend() const
{
    return FBackend ? *FBackend : DefaultTextBackend();
}

void TCanvas::SetOrigin(QPoint origin)
{
    // translate adds to the present transformation, so the painter moves by the difference: from
    // 10 to 25 it moves by 15. A clip set earlier keeps its place on the device.
    if (FPainter)
        FPainter->translate(origin - FOrigin);
    FOrigin = origin;
}

void TCanvas::SetClipRect(const QRect& r)
{
    if (FPainter)
        FPainter->setClipRect(r, Qt::ReplaceClip);
}

void TCanvas::IntersectClipRect(const QRect& r)
{
    if (!FPainter)
        return;
    // With no clip in force there is nothing to intersect with, so the rectangle becomes the clip
    // itself.
    FPainter->setClipRect(r, FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCanvas::SetClipRegion(const QRegion& region)
{
    if (FPainter)
        FPainter->setClipRegion(region, Qt::ReplaceClip);
}

void TCanvas::RemoveClip()
{
    if (FPainter)
        FPainter->setClipping(false);
}

bool TCanvas::HasClip() const
{
    return FPainter && FPainter->hasClipping();
}

QRect TCanvas::ClipRect() const
{
    if (!FPainter)
        return QRect();
    if (FPainter->hasClipping())
        return FPainter->clipBoundingRect().toAlignedRect();
    // The device's area is mapped back into logical coordinates: with the origin at (10, 20), a
    // 100 x 50 device answers a rectangle from (-10, -20) of the same size.
    const QPaintDevice* d = FPainter->device();
    const QRect device(0, 0, d ? d->width() : 0, d ? d->height() : 0);
    return FPainter->deviceTransform().inverted().mapRect(device);
}

void TCanvas::Save()
{
    FSaved.push_back({Font, Pen, Brush, TextAlign, TextCharacterExtra, FOrigin, FBrushOrigin});
    if (FPainter)
        FPainter->save();
}

void TCanvas::Restore()
{
    // A Restore without a matching Save does nothing. FSaved and the painter's stack grow and
    // shrink together, so code that calls save on the painter itself must restore it before the
    // canvas does.
    if (FSaved.empty())
        return;
    SavedState s = FSaved.back();
    FSaved.pop_back();
    if (FPainter)
        FPainter->restore();
    Font.Assign(s.Font);
    Pen = s.Pen;
    Brush = s.Brush;
    TextAlign = s.TextAlign;
    TextCharacterExtra = s.TextCharacterExtra;
    // The painter has just gone back to its old translation. If FOrigin did not follow, the next
    // SetOrigin would move by a wrong difference.
    FOrigin = s.Origin;
    FBrushOrigin = s.BrushOrigin;
}

// ---- shapes ----

void TCanvas::ApplyPen(QPainter& p) const
{
    if (Pen.Style == TPenStyle::psClear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(Pen.Color));
    // Width 0 is Qt's cosmetic pen, one device pixel wide under every transformation; a width of 0
    // or 1 both end here. psInsideFrame has no case of its own below and is drawn solid.
    pen.setWidth(Pen.Width <= 1 ? 0 : Pen.Width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (Pen.Style) {
    case TPenStyle::psDash: pen.setStyle(Qt::DashLine); break;
    case TPenStyle::psDot: pen.setStyle(Qt::DotLine); break;
    case TPenStyle::psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case TPenStyle::psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    p.setPen(pen);
}

QBrush TCanvas::QtBrush() const
{
    const QColor c = ToQColor(Brush.Color);
    switch (Brush.Style) {
    case TBrushStyle::bsClear: return QBrush(Qt::NoBrush);
    case TBrushStyle::bsHorizontal: return QBrush(c, Qt::HorPattern);
    case TBrushStyle::bsVertical: return QBrush(c, Qt::VerPattern);
    case TBrushStyle::bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case TBrushStyle::bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case TBrushStyle::bsCross: return QBrush(c, Qt::CrossPattern);
    case TBrushStyle::bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    // Bit 7 is column 0, so a row of 0x81 paints columns 0 and 7 in the brush colour and the six
    // between in the font colour. The tile is built anew at each call, which lets it follow
    // changes of either colour.
    case TBrushStyle::bsPattern: {
        QImage tile(8, 8, QImage::Format_ARGB32);
        const QRgb one = c.rgba();
        const QRgb zero = ToQColor(Font.Color()).rgba();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                tile.setPixel(x, y, (Brush.Pattern[static_cast<std::size_t>(y)] & (0x80 >> x)) ? one : zero);
        return QBrush(tile);
    }
    case TBrushStyle::bsSolid: break;
    }
    return QBrush(c);
}

// Expects a normalized rectangle, as one with a negative size counts as empty. The painter's
// composition mode is left alone, so a fill made inside WithPenMode follows the pen mode.
void TCanvas::FillWithBrush(const QRect& r)
{
    if (!FPainter || r.isEmpty() || Brush.Style == TBrushStyle::bsClear)
        return;
    if (Brush.Style == TBrushStyle::bsSolid) {
        FPainter->fillRect(r, ToQColor(Brush.Color));
        return;
    }
    // The save keeps the shifted brush origin from outliving this fill. With the origin at 30 and
    // the brush origin at 0, the painter gets -30, which lands on device 0.
    FPainter->save();
    // Patterns line up with the device, whatever the logical origin.
    FPainter->setBrushOrigin(FBrushOrigin - FOrigin);
    FPainter->fillRect(r, QtBrush());
    FPainter->restore();
}

// Runs draw between a save and a restore, so the callback may set pen, brush and composition mode
// freely. It is not called at all without a painter.
void TCanvas::WithPenMode(const std::function<void(QPainter&)>& draw)
{
    if (!FPainter)
        return;
    FPainter->save();
    switch (Pen.Mode) {
    case TPenMode::pmNot: FPainter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case TPenMode::pmXor: FPainter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case TPenMode::pmNotXor: FPainter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    case TPenMode::pmCopy: break;
    }
    draw(*FPainter);
    FPainter->restore();
}

void TCanvas::WithPenAndBrush(const std::function<void(QPainter&)>& draw)
{
    WithPenMode([&](QPainter& p) {
        ApplyPen(p);
        p.setBrush(QtBrush());
        draw(p);
    });
}

// Qt draws a one-pixel outline one pixel beyond the width and height it is given, hence the -1: a
// 10 x 5 rectangle becomes 9 x 4 and its outline covers columns 0 to 9 and rows 0 to 4.
QRect TCanvas::OutlineRect(const QRect& r)
{
    const QRect n = r.normalized();
    return QRect(n.left(), n.top(), n.width() - 1, n.height() - 1);
}

void TCanvas::FillRect(const QRect& r)
{
    FillWithBrush(r.normalized());
}

void TCanvas::FrameRect(const QRect& r)
{
    if (!FPainter || r.isEmpty() || Brush.Style == TBrushStyle::bsClear)
        return;
    const QRect n = r.normalized();
    // The frame is painted with the brush, so a patterned brush gives a patterned frame, and the
    // pen plays no part.
    FillWithBrush(QRect(n.left(), n.top(), n.width(), 1));
    FillWithBrush(QRect(n.left(), n.bottom(), n.width(), 1));
    FillWithBrush(QRect(n.left(), n.top(), 1, n.height()));
    FillWithBrush(QRect(n.right(), n.top(), 1, n.height()));
}

void TCanvas::Rectangle(const QRect& r)
{
    if (!FPainter)
        return;
    const QRect outline = OutlineRect(r);
    // The pen mode applies to the filling as well as to the outline.
    WithPenMode([&](QPainter& p) {
        if (Pen.Style == TPenStyle::psClear) {
            // Without a pen the filled area is one pixel narrower and shorter.
            FillWithBrush(outline);
            return;
        }
        // The filling stops one pixel inside the border. With a thin solid pen no pixel is then
        // painted twice, which matters in the inverting modes, where a second pass would undo the
        // first.
        FillWithBrush(r.normalized().adjusted(1, 1, -1, -1));
        if ((Pen.Style == TPenStyle::psSolid || Pen.Style == TPenStyle::psInsideFrame) && Pen.Width <= 1) {
            // A thin solid outline is four one-pixel bands, as a thin line is: the painter would
            // leave out a corner of an outline that the device's edge cuts.
            const QRect n = r.normalized();
            const QColor color = ToQColor(Pen.Color);
            p.fillRect(QRect(n.left(), n.top(), n.width(), 1), color);
            // The size tests and the shortened side bands keep the bands from overlapping. A 4 x 3
            // rectangle gets two rows of 4 and two sides of 1, and the filling takes the remaining
            // 2 of its 12 pixels.
            if (n.height() > 1)
                p.fillRect(QRect(n.left(), n.bottom(), n.width(), 1), color);
            if (n.height() > 2) {
                p.fillRect(QRect(n.left(), n.top() + 1, 1, n.height() - 2), color);
                if (n.width() > 1)
                    p.fillRect(QRect(n.right(), n.top() + 1, 1, n.height() - 2), color);
            }
            return;
        }
        ApplyPen(p);
        p.setBrush(Qt::NoBrush);
        p.drawRect(outline);
    });
}

void TCanvas::RoundRect(const QRect& r, int cornerWidth, int cornerHeight)
{
    if (!FPainter)
        return;
    WithPenAndBrush([&](QPainter& p) {
        // The corner sizes are whole ellipse diameters while Qt takes radii, so 5 becomes 2.5.
        p.drawRoundedRect(OutlineRect(r), cornerWidth / 2.0, cornerHeight / 2.0);
    });
}

void TCanvas::Ellipse(const QRect& r)
{
    if (!FPainter)
        return;
    WithPenAndBrush([&](QPainter& p) { p.drawEllipse(OutlineRect(r)); });
}

void TCanvas::MoveTo(int x, int y)
{
    FPenPos = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = FPenPos;
    const QPoint to(x, y);
    // The pen position moves before the tests below, so a chain of LineTo calls goes on from the
    // right point even when a segment draws nothing.
    FPenPos = to;
    if (!FPainter || from == to || Pen.Style == TPenStyle::psClear)
        return;
    const bool solid = Pen.Style == TPenStyle::psSolid || Pen.Style == TPenStyle::psInsideFrame;
    if (solid && Pen.Width <= 1 && (from.x() == to.x() || from.y() == to.y())) {
        // A thin straight line is a one-pixel rectangle from the start up to the end point.
        const int length = std::abs(to.x() - from.x()) + std::abs(to.y() - from.y());
        // Going left or up, the rectangle starts one past the end point to leave it out: from x 10
        // to 4 it covers 5 to 10, from 4 to 10 it covers 4 to 9.
        const QRect cells = from.x() == to.x()
            ? QRect(from.x(), from.y() < to.y() ? from.y() : to.y() + 1, 1, length)
            : QRect(from.x() < to.x() ? from.x() : to.x() + 1, from.y(), length, 1);
        WithPenMode([&](QPainter& p) { p.fillRect(cells, ToQColor(Pen.Color)); });
        return;
    }
    if (Pen.Width > 1 || (Pen.Style != TPenStyle::psSolid && Pen.Style != TPenStyle::psInsideFrame)) {
        WithPenMode([&](QPainter& p) {
            ApplyPen(p);
            p.drawLine(from, to);
        });
        return;
    }
    // A thin solid line: every pixel from the start up to, not including, the end point.
    QPolygon pixels;
    // Bresenham's line, with dy held negative so that err weighs both axes. From (0, 0) to (3, 1)
    // it gives (0, 0), (1, 0) and (2, 1). As the end point is left to the next segment, joined
    // lines do not invert their shared pixel twice.
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int err = dx + dy;
    QPoint p = from;
    while (p != to) {
        pixels << p;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.ry() += sy;
        }
    }
    WithPenMode([&](QPainter& painter) {
        painter.setPen(QPen(ToQColor(Pen.Color), 0));
        painter.drawPoints(pixels);
    });
}

void TCanvas::Polygon(const QPolygon& points)
{
    if (!FPainter || points.size() < 2)
        return;
    // Qt joins the last point to the first and, by default, fills by the odd-even rule.
    WithPenAndBrush([&](QPainter& p) { p.drawPolygon(points); });
}

void TCanvas::DrawFocusRect(const QRect& r)
{
    if (!FPainter || r.isEmpty())
        return;
    const QRect n = r.normalized();
    QPolygon dots;
    // Every second pixel is taken by the parity of its logical coordinates, so a second call with
    // the same rectangle and origin hits the same dots and removes them.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            dots << QPoint(x, y);
    };
    for (int x = n.left(); x <= n.right(); ++x) {
        dot(x, n.top());
        // A dot listed twice would be inverted twice and vanish, so a rectangle one pixel high or
        // wide lists its single row or column once. The side loop leaves out the corners for the
        // same reason.
        if (n.bottom() != n.top())
            dot(x, n.bottom());
    }
    for (int y = n.top() + 1; y < n.bottom(); ++y) {
        dot(n.left(), y);
        if (n.right() != n.left())
            dot(n.right(), y);
    }
    FPainter->save();
    FPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
    FPainter->setPen(QPen(Qt::black, 0));
    FPainter->drawPoints(dots);
    FPainter->restore();
}

void TCanvas::InvertRect(const QRect& r)
{
    if (!FPainter || r.isEmpty())
        return;
    FPainter->save();
    // The mode reads only the destination, so the black given as source has no effect. Inverting
    // the same area again brings it back.
    FPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
    FPainter->fillRect(r.normalized(), Qt::black);
    FPainter->restore();
}

void TCanvas::DrawEdge(QRect& r, unsigned edge, unsigned flags)
{
    struct Ring
    {
        bool on;
        TColor topLeft;
        TColor bottomRight;
    };
    const bool soft = flags & BF_SOFT;
    Ring outer{false, 0, 0};
    Ring inner{false, 0, 0};
    // Mono wins over flat and flat over the raised and sunken colours; BF_SOFT changes only the
    // latter. Raised wins where both bits of a ring are set.
    if (flags & BF_MONO) {
        outer = {(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0, clWindowFrame, clWindowFrame};
        inner = {(edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0, clWindow, clWindow};
    } else if (flags & BF_FLAT) {
        outer = {(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0, clBtnShadow, clBtnShadow};
        inner = {(edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0, clBtnFace, clBtnFace};
    } else {
        if (edge & BDR_RAISEDOUTER)
            outer = {true, soft ? clBtnHighlight : cl3DLight, cl3DDkShadow};
        else if (edge & BDR_SUNKENOUTER)
            outer = {true, soft ? cl3DDkShadow : clBtnShadow, clBtnHighlight};
        if (edge & BDR_RAISEDINNER)
            inner = {true, soft ? cl3DLight : clBtnHighlight, clBtnShadow};
        else if (edge & BDR_SUNKENINNER)
            inner = {true, soft ? clBtnShadow : cl3DDkShadow, cl3DLight};
    }
    QRect work = r.normalized();
    auto fill = [&](const QRect& a, TColor c) {
        if (FPainter && !a.isEmpty())
            FPainter->fillRect(a, ToQColor(c));
    };
    // The outer ring goes first because each ring drawn shrinks work for the next. Bottom and
    // right are painted last and so own the top right and bottom left corners.
    for (const Ring& ring : {outer, inner}) {
        if (!ring.on || work.isEmpty())
            continue;
        if (flags & BF_TOP)
            fill(QRect(work.left(), work.top(), work.width(), 1), ring.topLeft);
        if (flags & BF_LEFT)
            fill(QRect(work.left(), work.top(), 1, work.height()), ring.topLeft);
        if (flags & BF_BOTTOM)
            fill(QRect(work.left(), work.bottom(), work.width(), 1), ring.bottomRight);
        if (flags & BF_RIGHT)
            fill(QRect(work.right(), work.top(), 1, work.height()), ring.bottomRight);
        // Only the sides asked for are taken off: EDGE_RAISED with BF_RECT leaves 16 x 6 of a 20 x
        // 10 rectangle.
        work.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0,
                    (flags & BF_BOTTOM) ? -1 : 0);
    }
    if (flags & BF_MIDDLE)
        fill(work, (flags & BF_MONO) ? clWindow : clBtnFace);
    if (flags & BF_ADJUST)
        r = work;
}

// ---- images and pixels ----

void TCanvas::Draw(int x, int y, const QImage& image)
{
    if (FPainter && !image.isNull())
        FPainter->drawImage(QPoint(x, y), image);
}

void TCanvas::CopyRect(const QRect& dest, const QImage& source, const QRect& sourceRect)
{
    if (!FPainter || source.isNull() || dest.isEmpty())
        return;
    FPainter->save();
    // Source mode replaces the destination, alpha included, where Draw and StretchDraw blend.
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    FPainter->drawImage(dest, source, sourceRect);
    FPainter->restore();
}

void TCanvas::StretchDraw(const QRect& dest, const QImage& image)
{
    if (FPainter && !image.isNull() && !dest.isEmpty())
        FPainter->drawImage(dest, image);
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (!FImage || !FPainter)
        return clNone;
    // The image is indexed in device pixels, so the point goes through the painter's
    // transformation first. The alpha is dropped from the answer.
    const QPoint d = FPainter->deviceTransform().map(QPoint(x, y));
    if (!FImage->rect().contains(d))
        return clNone;
    const QColor c = FImage->pixelColor(d);
    return RGBColor(c.red(), c.green(), c.blue());
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    if (!FPainter)
        return;
    FPainter->save();
    // Painted as a one-pixel rectangle, not written into the image, so the origin and the clip
    // hold and devices other than images work too.
    FPainter->setCompositionMode(QPainter::CompositionMode_Source);
    FPainter->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    FPainter->restore();
}
