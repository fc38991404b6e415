/*
 * Keeps one cell count per thread, which nested readings share through a depth counter.
 */
#include "richtext/model/storage/reading_cell_count.h"

namespace {

struct TReadingCells
{
    int Depth = 0;
    long long Cells = 0;
};

thread_local TReadingCells CurrentReading;

} // namespace

TDVReadingCellCount::TDVReadingCellCount()
{
    if (CurrentReading.Depth++ == 0)
        CurrentReading.Cells = 0;
}

TDVReadingCellCount::~TDVReadingCellCount()
{
    if (--CurrentReading.Depth == 0)
        CurrentReading.Cells = 0;
}

bool TDVReadingCellCount::Take(long long Cells)
{
    const long long held = CurrentReading.Depth > 0 ? CurrentReading.Cells : 0;
    // Comparing with what is left avoids an overflowing sum: with 99990 held, 10 pass and 11 fail.
    if (Cells < 0 || Cells > DVMaxTableCells - held)
        return false;
    if (CurrentReading.Depth > 0)
        CurrentReading.Cells += Cells;
    return true;
}
