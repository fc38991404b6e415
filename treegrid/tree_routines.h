// Routines the tree, its header and its hint window share: blending, text fitting and wrapping, small helpers.
#pragma once

#include "platform/canvas.h"
#include "treegrid/lazy_node.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

// A rectangle given by its four edges, right and bottom exclusive, not necessarily normalised.
struct TLTRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TLTRect&) const = default;
};

enum TBlendRowMode { brmConstant, brmPerPixel, brmMaster, brmTint };

// Blends the rectangle R of Source onto Destination at Target (for brmTint: mixes R of
// Destination with the colour in Bias). Both images must have 32 bits per pixel, else nothing
// happens; the rows are cut to both images. Per channel (blue, green, red, alpha):
// D + (S - D) * a / 256 + Bias, limited to 0..255.
void BlendBitmapRect(const QImage* source, QImage* destination, const QRect& r, QPoint target,
                     TBlendRowMode mode, int constantAlpha, int bias);

// The processor's vector blending is replaced by plain integer code: always available.
bool CpuHasMMX();

// Draws (or with DT_CALCRECT measures) Count characters of Text (all for a negative Count) line
// by line through the canvas's single-line output; only DT_CENTER, DT_RIGHT, DT_VCENTER,
// DT_SINGLELINE, DT_NOCLIP, DT_CALCRECT and DT_RTLREADING are honoured.
void EmulatedDrawText(TCanvas& canvas, const QString& text, int count, QRect& r, unsigned format,
                      bool adjustRight);
// The bounds of Text drawn with Format from R's top-left corner.
void MeasureTextRect(TCanvas& canvas, const QString& text, QRect& r, unsigned format);
// Text broken into lines (joined by LF, no trailing LF) that fit the width of Bounds.
QString WrapTextToWidth(TCanvas& canvas, const QString& text, const QRect& bounds, bool rightToLeft,
                        unsigned format);
// The longest prefix of S that fits in Width together with "..." (EllipsisWidth 0: measured).
QString FitTextWithEllipsis(const TCanvas& canvas, const QString& s, int width, int ellipsisWidth = 0);

// Rectangles of an overlapping move of a W x H drag image by (DX, DY) = last - new position.
struct TDragStripRects
{
    QRect Clip;
    TLTRect Scroll;
    std::optional<QRect> Samp1;
    std::optional<QRect> Samp2;
    std::optional<QRect> Draw1;
    std::optional<QRect> Draw2;
};
TDragStripRects ComputeDragStripRects(int w, int h, int dx, int dy);

TLTRect SortRectCorners(const TLTRect& r);
// The tree that owns a node; nil for nil.
TBaseLazyTree* OwnerTreeOfNode(PLazyNode node);
// Sorts node pointers by address, ascending, between L and R inclusive.
void SortNodeArray(std::vector<PLazyNode>& nodes, int l, int r);
[[noreturn]] void RaiseTreeError(const char* message, int helpContext);
// Stretches a picture onto a rectangle of the canvas in copy mode.
void StretchBitmapToCanvas(TCanvas& canvas, const QRect& r, const QImage& bitmap);
