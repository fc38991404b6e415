/*
 * Turns query rows into the cells of a list and handles the list's header. SetupDBColumns builds
 * the tree columns from the descriptions; LoadDBNode copies one row into a TRecord owned by its
 * node, and from then on text, sorting and the focused key come from that record and not from the
 * query. Tree column c goes with description and value c - 1, as column 0 is the indicator.
 * FreeDBNode has to run for a node that goes away, because the node data is only a pointer to the
 * record.
 */
#include "app/windows/lists/db_columns.h"

#include "app/data/data_query.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/image_list.h"
#include "platform/locale_formats.h"
#include "treegrid/base_lazy_tree.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

// The first column added answers 0 and shows as tree column 1.
int TLTDBColumns::Add(const TDataColumn& column)
{
    FColumns.push_back(column);
    return Count() - 1;
}

void TLTDBColumns::GetItem(int index, TDataColumn& column) const
{
    // An index out of range leaves the caller's struct as it was, so defaults can be set
    // beforehand, as FilterHeaderPopupItem does.
    if (index >= 0 && index < Count())
        column = FColumns[static_cast<std::size_t>(index)];
}

namespace {

// The width a cell needs to show the last day of a year whole in the list's font: the text,
// the margins around it and the grid line.
int DateCellWidth(TBaseLazyTree* tree)
{
    TCanvas canvas;
    canvas.SetTextBackend(tree->TextBackend());
    canvas.Font = TFont::FromQFont(tree->font(), tree->logicalDpiY());
    // Day and month have two digits here, and midnight makes DBValueText leave the time out, so no
    // room is kept for a time of day.
    const QString date = DBValueText(QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    return 2 * tree->Margin() + 2 * tree->TextMargin() + canvas.TextWidth(date) + 1;
}

// The width a column needs to show its caption whole beside the sort glyph, as the header lays
// it out, in the header's font.
int CaptionWidth(TBaseLazyTree* tree, TLazyTreeColumn& column)
{
    TCanvas canvas;
    canvas.SetTextBackend(tree->TextBackend());
    canvas.Font = tree->Header()->Font();
    const int caption = canvas.TextWidth(column.Text()) + 2;
    const int headerHeight = tree->Header()->Height();
    int width = caption;
    // Widens pixel by pixel until the layout gives the text its full width and ends it left of the
    // sort glyph. A caption of 80 starts with a rectangle 76 wide. If nothing fits, the answer is
    // MaxWidth, or the caption's own width when that is already larger.
    for (; width < column.MaxWidth(); ++width) {
        QPoint glyph, sortGlyph;
        QRect text;
        // The header lays a cell's caption out 2 pixels inside its frame.
        column.ComputeCaptionLayout(canvas, QRect(2, 2, width - 4, headerHeight - 4), false, true, glyph, sortGlyph,
                                    text, DT_CENTER | DT_NOPREFIX);
        if (text.width() >= caption && text.right() < sortGlyph.x())
            break;
    }
    return width;
}

} // namespace

void SetupDBColumns(TBaseLazyTree* tree, const TLTDBColumns& columns)
{
    TLTHeader* header = tree->Header();
    TLazyTreeColumns& treeColumns = header->Columns();
    treeColumns.Clear();
    TLazyTreeColumn* indicator = treeColumns.Add();
    // Minimum and maximum are equal, which pins the indicator's width.
    indicator->SetMinWidth(IndicatorWidth);
    indicator->SetMaxWidth(IndicatorWidth);
    indicator->SetWidth(IndicatorWidth);
    indicator->SetOptions(indicator->Options() + coFixed - coAllowClick - coDraggable - coResizable - coShowDropMark);
    for (int i = 0; i < columns.Count(); ++i) {
        TDataColumn description;
        columns.GetItem(i, description);
        TLazyTreeColumn* column = treeColumns.Add();
        column->SetText(description.Caption);
        column->SetOptions(description.IsVisible ? column->Options() + coVisible : column->Options() - coVisible);
        column->SetAlignment(description.Alignment);
        column->SetWidth(description.Width);
        // A date column starts wide enough for its caption and a whole date. The last column takes
        // what the others leave: it never gets too narrow for a whole date, and shows its caption
        // whole once the window is wide enough.
        if (description.FieldType == QMetaType::QDateTime || description.FieldType == QMetaType::QDate) {
            // CaptionWidth measures the text set above, so that has to come first. With a cell of
            // 77, a caption of 90 and a described width of 50, an inner column becomes 90 wide,
            // while the last one gets 77 as its minimum.
            const int cell = DateCellWidth(tree);
            if (i == columns.Count() - 1)
                column->SetMinWidth(cell);
            else
                column->SetWidth(std::max({description.Width, cell, CaptionWidth(tree, *column)}));
        }
    }
    // The count includes the indicator: three descriptions make four columns, and index 3 is the
    // last.
    header->SetAutoSizeIndex(treeColumns.Count() - 1);
    header->SetOptions(header->Options() + hoAutoResize);
}

TRecord* DBRecord(TBaseLazyTree* tree, PLazyNode node)
{
    // The node keeps ownership of the record: the answer is good only until LoadDBNode or
    // FreeDBNode runs on the same node.
    auto* slot = static_cast<TRecord**>(tree->GetNodeData(node));
    return slot ? *slot : nullptr;
}

bool LoadDBNode(TBaseLazyTree* tree, TDataQuery& query, const TLTDBColumns& columns, PLazyNode node,
                const QVariant& wantedKey, const TDataColumn& keyColumn)
{
    auto* slot = static_cast<TRecord**>(tree->GetNodeData(node));
    if (!slot)
        return false;
    // A node loaded again drops its old record first. The slot must hold null or a record made
    // here, as delete acts on whatever it finds.
    delete *slot;
    *slot = new TRecord;
    TRecord& record = **slot;
    record.Values.resize(static_cast<std::size_t>(columns.Count()));
    for (int i = 0; i < columns.Count(); ++i) {
        TDataColumn description;
        columns.GetItem(i, description);
        record.Values[static_cast<std::size_t>(i)] = query.FieldByName(description.FieldName);
    }
    record.PK_Value = query.FieldByName(keyColumn.FieldName);
    // Keys are compared by value, so an int 7 finds a 64-bit 7. A null key in the row or an
    // invalid wantedKey never matches, though CompareDBValues calls two nulls equal.
    const bool matched = wantedKey.isValid() && !record.PK_Value.isNull() && CompareDBValues(record.PK_Value, wantedKey) == 0;
    // Each call uses up one row, so the caller must put the query on the first row and load the
    // nodes in row order.
    if (!query.Eof())
        query.Next();
    return matched;
}

QString DBValueText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    const QLocale locale;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        QString text = locale.toString(dateTime.date(), QLocale::ShortFormat);
        // 31 December 2026 at 0:00 shows as the date alone, at 8:30 with the time after it.
        if (dateTime.time() != QTime(0, 0))
            text += QLatin1Char(' ') + LongTimeText(dateTime.time(), locale);
        return text;
    }
    default:
        return value.toString();
    }
}

void GetDBNodeText(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column, QString& text)
{
    if (column < 1)
        return;
    const TRecord* record = DBRecord(tree, node);
    // With three values, column 3 still passes and reads index 2, while column 4 leaves text
    // untouched.
    if (!record || column > static_cast<int>(record->Values.size()))
        return;
    text = DBValueText(record->Values[static_cast<std::size_t>(column - 1)]);
}

namespace {

bool IsDateValue(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

// Every integer type a query may hand out counts as a number.
bool IsIntegerValue(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QDateTime AsDateTime(const QVariant& v)
{
    // A plain date counts as the start of its day, so it can be compared with a date and time and
    // sorts before a later hour of that day.
    return v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

template <class T>
int Sign(const T& a, const T& b)
{
    // Uses < alone; a subtraction could overflow for 64-bit values.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int CompareDBValues(const QVariant& a, const QVariant& b)
{
    // Nulls are settled first, so the conversions below get only real values.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull && bNull)
        return 0;
    if (aNull)
        return -1;
    if (bNull)
        return 1;
    if (IsDateValue(a) && IsDateValue(b))
        return Sign(AsDateTime(a), AsDateTime(b));
    if (IsIntegerValue(a) && IsIntegerValue(b)) {
        // Signed and unsigned values compare as their mathematical numbers.
        const bool aUnsigned = a.metaType().id() == QMetaType::ULongLong || a.metaType().id() == QMetaType::ULong;
        const bool bUnsigned = b.metaType().id() == QMetaType::ULongLong || b.metaType().id() == QMetaType::ULong;
        // Narrower unsigned types fit into qlonglong and need no special care. A negative signed
        // value is sorted out before the conversion: -1 against an unsigned 5 answers -1 here,
        // while as an unsigned number -1 would become the largest one.
        if (aUnsigned || bUnsigned) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            if (!aUnsigned && x < 0)
                return -1;
            if (!bUnsigned && y < 0)
                return 1;
            return Sign(a.toULongLong(), b.toULongLong());
        }
        return Sign(a.toLongLong(), b.toLongLong());
    }
    // QString::compare promises only a sign, hence the reduction to -1, 0 or 1. As text, "10"
    // comes before "9".
    const int text = QString::compare(DBValueText(a), DBValueText(b), Qt::CaseSensitive);
    return text < 0 ? -1 : (text > 0 ? 1 : 0);
}

void CompareDBNodes(TBaseLazyTree* tree, PLazyNode node1, PLazyNode node2, TColumnIndex column, int& result)
{
    if (column < 1)
        return;
    const TRecord* a = DBRecord(tree, node1);
    const TRecord* b = DBRecord(tree, node2);
    const auto index = static_cast<std::size_t>(column - 1);
    // A missing record or value is compared as this null, so it sorts first in ascending order.
    const QVariant none;
    result = CompareDBValues(a && index < a->Values.size() ? a->Values[index] : none,
                             b && index < b->Values.size() ? b->Values[index] : none);
}

void SortByHeaderClick(TLTHeader* header, TColumnIndex column, Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !header->IsValidColumn(column))
        return;
    // A click on column 2, already sorted ascending, turns it descending; a click on column 3 then
    // starts ascending again.
    if (header->SortColumn() == column) {
        header->SetSortDirection(header->SortDirection() == sdAscending ? sdDescending : sdAscending);
    } else {
        header->SetSortColumn(column);
        header->SetSortDirection(sdAscending);
    }
    // The choice stays in the header, where TDBListBinding::Load reads it, so a reload keeps the
    // order.
    header->Treeview()->SortTree(header->SortColumn(), header->SortDirection(), true);
}

void PaintIndicatorCell(TBaseLazyTree* tree, TCanvas& canvas, PLazyNode node, const TImageList* images,
                        const QRect& cellRect, TColumnIndex column)
{
    if (column != 0)
        return;
    QRect r = cellRect;
    canvas.DrawEdge(r, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    // Drawn after the edge, because BF_MIDDLE fills the inside and would cover the marker.
    if (images && node == tree->FocusedNode())
        images->Draw(canvas, cellRect.left() - 3, cellRect.top(), 19, true);
}

QVariant GetFocusedKey(TBaseLazyTree* tree)
{
    if (tree->RootNodeCount() == 0)
        return {};
    PLazyNode node = tree->FocusedNode();
    if (!node)
        node = tree->GetFirstSelected();
    // A node without a record gives an invalid key, the same as no node at all.
    const TRecord* record = node ? DBRecord(tree, node) : nullptr;
    return record ? record->PK_Value : QVariant();
}

void FilterHeaderPopupItem(TColumnIndex column, const TLTDBColumns& columns, TAddPopupItemType& cmd)
{
    if (column <= 0) {
        cmd = apHidden;
        return;
    }
    TDataColumn description;
    // A column without a description counts as one that may be hidden; for it cmd stays as the
    // caller set it.
    description.IsCanHide = true;
    columns.GetItem(column - 1, description);
    if (!description.IsCanHide)
        cmd = apHidden;
}

void FreeDBNode(TBaseLazyTree* tree, PLazyNode node)
{
    auto* slot = static_cast<TRecord**>(tree->GetNodeData(node));
    if (!slot)
        return;
    // The slot is nulled so that DBRecord answers null and a second call deletes nothing.
    delete *slot;
    *slot = nullptr;
}
