// What a tree hands its hint window: the cell the hint is about and the text shown.
#pragma once

#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/lazy_node.h"

#include <QRect>
#include <QString>

class TBaseLazyTree;

enum TLTTooltipLineBreakStyle { hlbDefault, hlbForceSingleLine, hlbForceMultiLine };

struct TLTHintData
{
    TBaseLazyTree* Tree = nullptr;
    // The node, nil for a header hint; the column, below 0 for none.
    PLazyNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    // Draw trees only: the hint size the tree determined.
    QRect HintRect;
    // A ready text; when not empty it is shown as it is.
    QString DefaultHint;
    // The text actually shown.
    QString HintText;
    // Reading direction and alignment of the text: the column's, or the tree's without a column.
    TBiDiMode BidiMode = bdLeftToRight;
    TAlignment Alignment = taLeftJustify;
    TLTTooltipLineBreakStyle LineBreakStyle = hlbDefault;
};
