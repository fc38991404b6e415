// The printable document of a table cell: the cell's items laid out in the rectangle the printed table gives it, cut into pages when the table is cut, with the footnotes of its content.
#pragma once

#include "richtext/interchange/print/printable_data.h"
#include "richtext/tables/print/table_cell_print_data.h"

#include <memory>

// Makes the printable document of a cell inside the printable document PrintingDVData (none when
// that is not a printable document); the print component registers it for the tables.
std::unique_ptr<TDVTableCellPrintData> DVMakeTableCellPrintData(
    TDVTableCellData& Cell, TCustomDVData* PrintingDVData, const TDVScreenAndDevice& sad);
