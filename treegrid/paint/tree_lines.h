// Tree lines, expand buttons, the line brush and the vertical placement of a row's images and button.
#pragma once

#include "platform/canvas.h"
#include "platform/colors.h"
#include "treegrid/lazy_node.h"

#include <QImage>
#include <QRegion>
#include <vector>

class TBaseLazyTree;

enum TLTLineType { ltNone, ltBottomRight, ltTopDown, ltTopDownRight, ltRight, ltTopRight, ltLeft, ltLeftBottom };
using TLineImage = std::vector<TLTLineType>;

enum TLTLineStyle { lsCustomStyle, lsDotted, lsSolid };
enum TLTButtonStyle { bsRectangle, bsTriangle };
enum TLTButtonFillMode { fmTreeColor, fmWindowColor, fmShaded, fmTransparent };

// The line image of a node's row: one entry per indentation level (plus the root level with
// toShowRoot). Answers the number of selected ancestors.
int DetermineLineImage(TBaseLazyTree& tree, PLazyNode node, TLineImage& lineImage);

// The checkerboard of dotted tree lines; the custom line style starts from it.
inline constexpr TBrushPattern DottedLinePattern{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};

// The 8 x 8 pattern of tree lines: a checkerboard for dotted lines, all line colour for solid
// ones, the given pattern for the custom style.
TBrushPattern LinePattern(TLTLineStyle style, const TBrushPattern& custom = DottedLinePattern);

// Lines one pixel thick filled with the pattern: 0 bits in the canvas font colour (the line
// colour), 1 bits in treeColor.
void DrawDottedHLine(TCanvas& canvas, const TBrushPattern& pattern, TColor treeColor, int left, int right, int top);
void DrawDottedVLine(TCanvas& canvas, const TBrushPattern& pattern, TColor treeColor, int top, int bottom, int left);

// One piece of a row's tree lines in the indentation column starting at x.
void DrawLineImagePiece(TCanvas& canvas, const TBrushPattern& pattern, TColor treeColor, int indent, int x,
                        int y, int height, int vAlignment, TLTLineType type, bool reverse);

// Plus, minus and their hot copies, 9 x 9 pixels, with the magenta key colour transparent.
struct TButtonBitmaps
{
    QImage Plus;
    QImage Minus;
    QImage HotPlus;
    QImage HotMinus;
};
TButtonBitmaps PrepareButtonBitmaps(TLTButtonStyle style, TLTButtonFillMode fillMode, TColor treeColor,
                                    TColor lineColor, TColor fontColor);

// The vertical centre of a row's images and button.
int ComputeVAlignment(TNodeAlignment alignment, int align, int rowHeight, int imageHeight, bool showButtons,
                      int buttonHeight);

// The shape of the panning window: every pixel that is not the key colour 0xFF00FF.
QRegion PanningWindowRegion(const QImage& image);
