// A theme painter for tests: expand glyphs of 12 x 12 pixels, blue when open and red when closed, on silver header items.
#pragma once

#include "platform/colors.h"
#include "treegrid/paint/theme_painter.h"

#include <QRect>
#include <QSize>

class TSquareGlyphTheme : public ILTThemePainter
{
public:
    void DrawHeaderItem(TCanvas& canvas, const QRect& r, TThemeItemState) override
    {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = clSilver;
        canvas.FillRect(r);
    }
    void DrawTreeItem(TCanvas&, const QRect&, TThemeItemState) override {}
    QSize GlyphSize() const override { return QSize(12, 12); }
    void DrawGlyph(TCanvas& canvas, const QRect& r, bool expanded, bool) override
    {
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.Brush.Color = expanded ? clBlue : clRed;
        canvas.FillRect(r);
    }
    void DrawCheck(TCanvas&, const QRect&, int, int) override {}
    void DrawBorder(TCanvas&, const QRect&) override {}
};
