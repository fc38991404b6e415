// A drawing surface with the state of a classic device context, painted through QPainter.
#pragma once

#include "platform/colors.h"
#include "platform/font.h"
#include "platform/text/fixed_text_backend.h"
#include "platform/text/qt_text_backend.h"
#include "platform/text/text_backend.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Text-in-rectangle options.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_EDITCONTROL = 0x2000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_RTLREADING = 0x20000;

// Text output options.
constexpr unsigned ETO_OPAQUE = 0x2;
constexpr unsigned ETO_CLIPPED = 0x4;
constexpr unsigned ETO_RTLREADING = 0x80;

// Text alignment of TextOut and ExtTextOut relative to the reference point.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
constexpr unsigned TA_RTLREADING = 256;

// Edges: the outer and inner border, raised or sunken.
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
// Which sides and how.
constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x800;
constexpr unsigned BF_SOFT = 0x1000;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// How the pen meets what is there: copy, invert the destination, xor with it.
enum class TPenMode { pmCopy, pmNot, pmXor, pmNotXor };

struct TPen
{
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
};

enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross, bsPattern };

// Rows of an 8 x 8 monochrome pattern, bit 7 the leftmost pixel.
using TBrushPattern = std::array<std::uint8_t, 8>;

struct TBrush
{
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
    // With bsPattern: 0 bits are painted in the font (text) colour, 1 bits in Color.
    TBrushPattern Pattern{};

    void SetPattern(const TBrushPattern& rows)
    {
        Pattern = rows;
        Style = TBrushStyle::bsPattern;
    }
};

class TCanvas
{
public:
    // A canvas that only measures text.
    TCanvas();
    // Paints on an image (32-bit pixel access available).
    explicit TCanvas(QImage* image);
    // Paints through a painter that someone else began (a widget or a printer); pixel
    // access works when the painter's device is an image.
    explicit TCanvas(QPainter* painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont Font;
    TPen Pen;
    TBrush Brush;
    unsigned TextAlign = TA_LEFT | TA_TOP;
    // Extra pixels after every character of measured and drawn text.
    int TextCharacterExtra = 0;

    QPainter* Handle() const { return FPainter; }
    // The image behind the canvas, or null.
    QImage* Image() const { return FImage; }
    bool CanDraw() const { return FPainter != nullptr; }
    // The device's resolution across and down (96 without a device); PixelsPerInch is the
    // vertical one, which the canvas font follows.
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;
    int PixelsPerInch() const { return PixelsPerInchY(); }

    // The text backend of this canvas (the program-wide one unless set).
    TTextBackend& TextBackend() const;
    void SetTextBackend(std::shared_ptr<TTextBackend> backend) { FBackend = std::move(backend); }

    // Logical (0, 0) lies at Origin on the device.
    QPoint Origin() const { return FOrigin; }
    void SetOrigin(QPoint origin);
    void SetBrushOrigin(QPoint origin) { FBrushOrigin = origin; }
    QPoint BrushOrigin() const { return FBrushOrigin; }

    // Clipping in logical coordinates.
    void SetClipRect(const QRect& r);
    void IntersectClipRect(const QRect& r);
    void SetClipRegion(const QRegion& region);
    void RemoveClip();
    bool HasClip() const;
    // The clip's bounds, or the whole device when there is no clip.
    QRect ClipRect() const;
    // Saves font, pen, brush, alignment, origin and clip; Restore brings back the last save.
    void Save();
    void Restore();

    // Shapes. Rectangles exclude their right and bottom edges; lines exclude their end point.
    void FillRect(const QRect& r);
    void FrameRect(const QRect& r);
    void Rectangle(const QRect& r);
    void RoundRect(const QRect& r, int cornerWidth, int cornerHeight);
    void Ellipse(const QRect& r);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint PenPos() const { return FPenPos; }
    void Polygon(const QPolygon& points);
    // A dotted rectangle drawn by inverting pixels: drawing it twice restores the surface.
    void DrawFocusRect(const QRect& r);
    // Inverts every pixel of the rectangle.
    void InvertRect(const QRect& r);
    // A three-dimensional edge (BDR_*/EDGE_*) on the sides in flags (BF_*), in system colours.
    void DrawEdge(QRect& r, unsigned edge, unsigned flags);

    // Images: drawn with their alpha, copied exactly, or stretched into a rectangle.
    void Draw(int x, int y, const QImage& image);
    void CopyRect(const QRect& dest, const QImage& source, const QRect& sourceRect);
    void StretchDraw(const QRect& dest, const QImage& image);

    // 32-bit pixel access in logical coordinates; clNone outside the image or without one.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Text.
    TTextMetrics TextMetrics() const;
    QSize TextExtent(const QString& text) const;
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;
    // Units that fit in maxExtent and the cumulative extent after every UTF-16 unit.
    QSize TextExtentEx(const QString& text, int maxExtent, int* fit, QVector<int>* extents) const;
    // The advance of every UTF-16 unit as drawn, the character extra included (a cluster's on its first unit).
    QVector<int> TextAdvances(const QString& text) const { return UnitAdvances(text); }
    // Adds extra pixels after every character of text to the advances of its UTF-16 units (not
    // after a low surrogate). Characters drawn together stop at the one before: a negative extra
    // takes an advance down to 0 at most, so that no character starts before the one it follows.
    static void AddCharacterExtra(const QString& text, int extra, QVector<int>& advances);
    // Text at a point by TextAlign; a non-clear brush paints the text's cell first. The text is
    // one run, shaped and in visual order, right to left with TA_RTLREADING; an underlined or
    // struck-out font gets its lines across the whole run, spaces included.
    void TextOut(int x, int y, const QString& text);
    // TextOut with an optional rectangle (painted with the brush colour with ETO_OPAQUE, clipping
    // with ETO_CLIPPED), right to left also with ETO_RTLREADING, and optional advances, one per
    // UTF-16 unit, that place the run's clusters (fewer than the text's units throw
    // std::invalid_argument).
    void ExtTextOut(int x, int y, unsigned options, const QRect* rect, const QString& text,
                    std::span<const int> advances = {});
    // Text in a rectangle with DT_* options; answers the height of the text. With DT_CALCRECT
    // nothing is drawn and r becomes the bounds of the text.
    int DrawText(const QString& text, QRect& r, unsigned flags);
    // A text drawn clipped into a rectangle at a point.
    void TextRect(const QRect& r, int x, int y, const QString& text);

private:
    struct SavedState;
    void ApplyPen(QPainter& p) const;
    QBrush QtBrush() const;
    void FillWithBrush(const QRect& r);
    void WithPenMode(const std::function<void(QPainter&)>& draw);
    // Draws in the pen's mode with the pen and the brush set.
    void WithPenAndBrush(const std::function<void(QPainter&)>& draw);
    // The rectangle a shape's outline is drawn on: the right and bottom edges stay outside.
    static QRect OutlineRect(const QRect& r);
    // The lines of an underlined or struck-out font under a run of the given width.
    void DrawTextLines(QPoint topLeft, int width, const TTextMetrics& metrics);
    QVector<int> UnitAdvances(const QString& text) const;

    std::unique_ptr<QPainter> FOwnPainter;
    QPainter* FPainter = nullptr;
    QImage* FImage = nullptr;
    std::shared_ptr<TTextBackend> FBackend;
    QPoint FOrigin;
    QPoint FBrushOrigin;
    QPoint FPenPos;
    std::vector<SavedState> FSaved;
};
