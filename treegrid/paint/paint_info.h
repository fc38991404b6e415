// The record handed to every painting step of a tree, its option sets and the small painting enumerations.
#pragma once

#include "platform/canvas.h"
#include "platform/flag_set.h"
#include "platform/image_list.h"
#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/lazy_node.h"

#include <QPoint>
#include <QRect>
#include <array>

// What one painting pass (and each of its cells) may draw.
enum TLTInternalPaintOption : unsigned {
    poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poDrawDropMark, poGridLines, poMainOnly,
    poSelectedOnly
};
using TLTInternalPaintOptions = TFlagSet<TLTInternalPaintOption>;

enum TLTImageKind { ikNormal, ikSelected, ikState, ikOverlay };
// The image slots of a cell, in this order.
enum TLTImageInfoIndex { iiNormal, iiState, iiCheck, iiOverlay };

struct TLTImageInfo
{
    int Index = -1;
    int XPos = 0;
    int YPos = 0;
    bool Ghosted = false;
    TImageList* Images = nullptr;
};

enum TLTCellPaintMode { cpmPaint, cpmGetContentMargin };
enum TLTDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TLTLineMode { lmNormal, lmBands };
enum TLTDrawSelectionMode { smDottedRectangle, smBlendedRectangle };
enum TCheckImageKind {
    ckLightCheck, ckDarkCheck, ckLightTick, ckDarkTick, ckFlat, ckXP, ckCustom, ckSystemFlat, ckSystemDefault
};

struct TLTPaintInfo
{
    TCanvas* Canvas = nullptr;
    TLTInternalPaintOptions PaintOptions;
    PLazyNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    TColumnPosition Position = 0;
    // The cell and what is left of it for the content, in row-bitmap coordinates (x as in the tree).
    QRect CellRect;
    QRect ContentRect;
    int NodeWidth = 0;
    TAlignment Alignment = taLeftJustify;
    TAlignment CaptionAlignment = taLeftJustify;
    TBiDiMode BidiMode = bdLeftToRight;
    QPoint BrushOrigin;
    std::array<TLTImageInfo, 4> ImageInfo;
};

// Rectangles by their four edges (right and bottom exclusive), as the painting steps reason about them.
inline int RectRight(const QRect& r) { return r.x() + r.width(); }
inline int RectBottom(const QRect& r) { return r.y() + r.height(); }
inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}
inline void SetRectLeft(QRect& r, int left) { r = RectLTRB(left, r.y(), RectRight(r), RectBottom(r)); }
inline void SetRectRight(QRect& r, int right) { r = RectLTRB(r.x(), r.y(), right, RectBottom(r)); }
inline void SetRectBottom(QRect& r, int bottom) { r = RectLTRB(r.x(), r.y(), RectRight(r), bottom); }
