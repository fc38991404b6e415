/*
 * Orders stored cell positions row by row, and creates and empties the layout record, whose
 * printing part exists only on request.
 */
#include "richtext/tables/table_types.h"

#include "richtext/tables/print/table_cell_print_data.h"

int TDVTableStoreSubDVData::Compare(const TDVStoreSubDVData* StoreSub) const
{
    const auto* other = static_cast<const TDVTableStoreSubDVData*>(StoreSub);
    // The column counts only within one row: row 1, column 5 against row 2, column 0 gives -1.
    return Row != other->Row ? Row - other->Row : Col - other->Col;
}

TDVTableItemFormattingInfo::TDVTableItemFormattingInfo(bool CreateRows)
{
    if (CreateRows)
        Rows = std::make_unique<std::vector<std::unique_ptr<TDVTableCellPrintData>>>();
}

TDVTableItemFormattingInfo::~TDVTableItemFormattingInfo() = default;

void TDVTableItemFormattingInfo::Clear()
{
    for (TDVIntegerList* list : {&ColWidths, &RowHeights, &ColStarts, &RowStarts})
        *list = TDVIntegerList();
}

void TDVTableItemFormattingInfo::QuickClear()
{
    ColWidths.Clear();
    RowHeights.Clear();
    ColStarts.Clear();
    RowStarts.Clear();
}
