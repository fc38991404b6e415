// Lists bound to a query: column descriptions, row records, cell texts, comparison and the row indicator.
#pragma once

#include "treegrid/header/header_popup_menu.h"
#include "treegrid/header/lazy_tree_column.h"
#include "treegrid/lazy_node.h"

#include <QMetaType>
#include <QRect>
#include <QString>
#include <QVariant>

#include <vector>

class TBaseLazyTree;
class TCanvas;
class TDataQuery;
class TImageList;
class TLTHeader;

// One list column bound to a query field. FieldType is the type of the field's values.
struct TDataColumn
{
    QString FieldName;
    QString Caption;
    QMetaType::Type FieldType = QMetaType::QString;
    bool IsVisible = true;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
    bool IsCanHide = true;
};

// The columns of a bound list, in tree-column order from column 1 on.
class TLTDBColumns
{
public:
    // Appends a copy; answers its index.
    int Add(const TDataColumn& column);
    int Count() const { return static_cast<int>(FColumns.size()); }
    // Copies the description at index into column; an index out of range copies nothing.
    void GetItem(int index, TDataColumn& column) const;

private:
    std::vector<TDataColumn> FColumns;
};

// The node data of a bound list: the row's key and one value per column (null for a database NULL).
struct TRecord
{
    QVariant PK_Value;
    std::vector<QVariant> Values;
};

// Tree column 0 is the row indicator; tree column c shows description c - 1.
constexpr int IndicatorWidth = 12;

// Builds the header: the indicator, one column per description (a date column wide enough for
// its caption beside the sort glyph and for a whole date), the last one taking the rest (never
// too narrow for a whole date when it holds dates).
void SetupDBColumns(TBaseLazyTree* tree, const TLTDBColumns& columns);
// The node's record from the query's current row, after which the query moves on. Answers
// whether the row's key equals wantedKey.
bool LoadDBNode(TBaseLazyTree* tree, TDataQuery& query, const TLTDBColumns& columns, PLazyNode node,
                const QVariant& wantedKey, const TDataColumn& keyColumn);
// The record of a node (null for a node without one).
TRecord* DBRecord(TBaseLazyTree* tree, PLazyNode node);
// The text form of a value: empty for null, integers in decimal, dates in the user's short
// format (followed by the time when it is not midnight).
QString DBValueText(const QVariant& value);
void GetDBNodeText(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column, QString& text);
// Nulls first; dates and numbers (of every integer type) by value; the rest by their text,
// case-sensitive and ordinal. Column 0 or less leaves result as it is.
void CompareDBNodes(TBaseLazyTree* tree, PLazyNode node1, PLazyNode node2, TColumnIndex column, int& result);
int CompareDBValues(const QVariant& a, const QVariant& b);
// A left click sorts by the column, ascending, or flips the direction of the sort column.
void SortByHeaderClick(TLTHeader* header, TColumnIndex column, Qt::MouseButton button);
// Column 0: a raised button face, and on the focused node the row marker of images.
void PaintIndicatorCell(TBaseLazyTree* tree, TCanvas& canvas, PLazyNode node, const TImageList* images,
                        const QRect& cellRect, TColumnIndex column);
// The key of the focused node, or of the first selected one; invalid when there is neither.
QVariant GetFocusedKey(TBaseLazyTree* tree);

// The indicator and the columns that may not be hidden stay out of the header's show/hide menu.
void FilterHeaderPopupItem(TColumnIndex column, const TLTDBColumns& columns, TAddPopupItemType& cmd);
// Releases the node's record.
void FreeDBNode(TBaseLazyTree* tree, PLazyNode node);
