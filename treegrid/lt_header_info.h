// What the tree core asks of its header and columns; the header unit implements it.
#pragma once

#include "treegrid/lazy_node.h"

#include <Qt>

// A tree without a header object behaves as a tree without columns.
class TLTHeaderInfo
{
public:
    virtual ~TLTHeaderInfo() = default;

    // Number of columns (0: the tree has no columns).
    virtual int ColumnCount() const = 0;
    virtual bool IsValidColumn(TColumnIndex column) const = 0;
    virtual bool IsColumnVisible(TColumnIndex column) const = 0;
    // True when the column may be the focused column.
    virtual bool AllowFocus(TColumnIndex column) const = 0;
    // First visible column that may take the focus, or InvalidColumn.
    virtual TColumnIndex FirstVisibleFocusableColumn() const = 0;
    virtual TColumnIndex MainColumn() const = 0;
    virtual TColumnIndex SortColumn() const = 0;
    virtual TSortDirection SortDirection() const = 0;
    // Left edge and right edge (exclusive) of a column in content coordinates; false when invalid.
    virtual bool ColumnBounds(TColumnIndex column, int& left, int& right) const = 0;
    // The column at content position X with its bounds, or InvalidColumn.
    virtual TColumnIndex ColumnFromPosition(int x, int& left, int& right) const = 0;
    // Total width of the visible columns.
    virtual int TotalWidth() const = 0;
    // Horizontal alignment of a column's content (left unless a header says otherwise).
    virtual Qt::Alignment ColumnAlignment(TColumnIndex column) const { return Qt::AlignLeft; }
};
