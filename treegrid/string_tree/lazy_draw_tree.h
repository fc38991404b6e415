// The owner-drawn tree: no texts of its own, its cells, widths, margins and hints come from its events.
#pragma once

#include "treegrid/base_lazy_tree.h"

#include <functional>

struct TLazyDrawTreeEvents
{
    std::function<void(TBaseLazyTree*, const TLTPaintInfo&)> OnDrawNode;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, TLTCellContentMarginType, QPoint&)>
        OnGetCellContentMargin;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, TColumnIndex, int&)> OnGetNodeWidth;
    std::function<void(TBaseLazyTree*, PLazyNode, TColumnIndex, QRect&)> OnGetHintSize;
    std::function<void(TBaseLazyTree*, TCanvas&, PLazyNode, const QRect&, TColumnIndex)> OnDrawHint;
};

class TCustomLazyDrawTree : public TBaseLazyTree, public TLazyDrawTreeEvents
{
public:
    using TBaseLazyTree::TBaseLazyTree;

    // The size of a node's hint, and drawing it (the hint window calls them instead of drawing a text).
    virtual void DoGetHintSize(PLazyNode node, TColumnIndex column, QRect& r);
    virtual void DoDrawHint(TCanvas& canvas, PLazyNode node, const QRect& r, TColumnIndex column);

protected:
    void PaintNodeText(TLTPaintInfo& paintInfo) override;
    int DoGetNodeWidth(PLazyNode node, TColumnIndex column) override;
    QPoint DoGetCellContentMargin(PLazyNode node, TColumnIndex column,
                                  TLTCellContentMarginType type = ccmtAllSides) override;
};
