/*
 * Passes painting, measuring and hint requests on to the event handlers; without a handler the
 * cell and its hint stay undrawn, the margin is zero and the hint rectangle stays as the caller
 * gave it.
 */
#include "treegrid/string_tree/lazy_draw_tree.h"

void TCustomLazyDrawTree::PaintNodeText(TLTPaintInfo& paintInfo)
{
    if (OnDrawNode)
        OnDrawNode(this, paintInfo);
}

int TCustomLazyDrawTree::DoGetNodeWidth(PLazyNode node, TColumnIndex column)
{
    // The handler gets this by reference, so it can add to the margins or replace them.
    int width = 2 * TextMargin();
    if (OnGetNodeWidth)
        OnGetNodeWidth(this, MeasureCanvas(), node, column, width);
    return width;
}

QPoint TCustomLazyDrawTree::DoGetCellContentMargin(PLazyNode node, TColumnIndex column, TLTCellContentMarginType type)
{
    QPoint margin(0, 0);
    if (OnGetCellContentMargin)
        OnGetCellContentMargin(this, MeasureCanvas(), node, column, type, margin);
    return margin;
}

void TCustomLazyDrawTree::DoGetHintSize(PLazyNode node, TColumnIndex column, QRect& r)
{
    if (OnGetHintSize)
        OnGetHintSize(this, node, column, r);
}

void TCustomLazyDrawTree::DoDrawHint(TCanvas& canvas, PLazyNode node, const QRect& r, TColumnIndex column)
{
    if (OnDrawHint)
        OnDrawHint(this, canvas, node, r, column);
}
