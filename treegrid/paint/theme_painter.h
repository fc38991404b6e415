// Themed painting of the tree's parts: the interface the tree paints through while themes are in use.
#pragma once

#include "platform/canvas.h"

#include <QRect>
#include <QSize>

enum class TThemeItemState { tisNormal, tisHot, tisPressed, tisSelected, tisSelectedNotFocused, tisHotSelected };

// A tree without a theme painter paints everything itself; with one (and toThemeAware) the header items,
// selected and hot rows, expand glyphs, system check boxes and the border come from it.
class ILTThemePainter
{
public:
    virtual ~ILTThemePainter() = default;
    virtual void DrawHeaderItem(TCanvas& canvas, const QRect& r, TThemeItemState state) = 0;
    virtual void DrawTreeItem(TCanvas& canvas, const QRect& r, TThemeItemState state) = 0;
    // The size of the expand glyphs; an empty size keeps the tree's own 9 x 9 buttons.
    virtual QSize GlyphSize() const = 0;
    virtual void DrawGlyph(TCanvas& canvas, const QRect& r, bool expanded, bool hot) = 0;
    // Kind 0 radio button, 1 check box, 2 push button; the state number counts from 1 as in the check lists.
    virtual void DrawCheck(TCanvas& canvas, const QRect& r, int kind, int stateNumber) = 0;
    virtual void DrawBorder(TCanvas& canvas, const QRect& r) = 0;
};
