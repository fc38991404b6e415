// The most table cells a table, and one reading of a document, may make, and the count a reading keeps of those it made.
#pragma once

// The most cells (grid positions: cells and the positions merged cells cover) of one table, and of
// all the tables one reading of a document makes, nested tables included. An empty cell costs
// about 2.5 KB and 40 microseconds through loading, layout, pagination and printing: this many
// still do all of that in a few seconds and some 300 MB, while a few bytes of a file (a "rows"
// attribute, a row definition repeated) could otherwise ask for gigabytes.
inline constexpr long long DVMaxTableCells = 100000;

// While one exists on a thread, the tables that readers make there count their cells against
// DVMaxTableCells together: the outermost reading (a document, a table stream, RTF) opens the
// count, the readings inside it (a cell's document, a nested table's stream) join it, and it closes
// with the outermost one, also when that ends by an exception.
class TDVReadingCellCount
{
public:
    TDVReadingCellCount();
    ~TDVReadingCellCount();
    TDVReadingCellCount(const TDVReadingCellCount&) = delete;
    TDVReadingCellCount& operator=(const TDVReadingCellCount&) = delete;

    // Counts Cells more cells for the reading in progress and answers whether its tables stay
    // within DVMaxTableCells in all; when they would not (or Cells is negative), nothing is counted.
    // Outside any reading, whether Cells alone stay within it.
    static bool Take(long long Cells);
};
