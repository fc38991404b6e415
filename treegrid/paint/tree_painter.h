// The tree's painting pass: rows into one reused off-screen bitmap, cells in their fixed order, the area below.
#pragma once

#include "platform/canvas.h"
#include "treegrid/paint/paint_info.h"
#include "treegrid/paint/tree_lines.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <memory>

class TBaseLazyTree;

// Mixes the pixels of R (device coordinates, cut to the image) with a colour: every channel becomes
// (colour x factor + pixel x (256 - factor)) div 256.
void BlendImageRect(QImage& image, const QRect& r, TColor color, int factor);

class TLazyTreePainter
{
public:
    explicit TLazyTreePainter(TBaseLazyTree& tree);
    ~TLazyTreePainter();
    TLazyTreePainter(const TLazyTreePainter&) = delete;
    TLazyTreePainter& operator=(const TLazyTreePainter&) = delete;

    void PaintTree(TCanvas& target, const QRect& window, QPoint targetPoint, TLTInternalPaintOptions options);
    // The control's paint handler: the client rectangle UpdateRect, fixed columns without horizontal scroll.
    void PaintClient(TCanvas& target, const QRect& updateRect);

    // Button bitmaps and the tree-line pattern; rebuilt when the styles, colours or the theme change.
    const TButtonBitmaps& Buttons();
    const TBrushPattern& LinePattern();
    void InvalidateBitmaps() { FBitmapsValid = false; }

private:
    struct TPass;
    void PrepareBitmaps();
    // The row bitmap, at least Width x Height, with its canvas.
    TCanvas& RowCanvas(int width, int height);
    void PaintRow(TPass& pass, PLazyNode node, int rowHeight);
    void PaintCell(TPass& pass, bool mainColumn);
    void PrepareCell(TPass& pass, int windowOrgX, int maxWidth);
    void PaintAreaBelow(TPass& pass, TCanvas& target, QPoint targetPoint, int targetTop);

    TBaseLazyTree& FTree;
    QImage FRowBitmap;
    std::unique_ptr<TCanvas> FRowCanvas;
    TButtonBitmaps FButtons;
    TBrushPattern FLinePattern{};
    bool FBitmapsValid = false;
};
