#include "richtext/model/storage/reading_cell_count.h"

#include "richtext/model/document/inner_items.h"

namespace {

struct TReadingCells
{
    int Depth = 0;
    long long Cells = 0;
    // The document the outermost reading adds to, until the first table read counts its tables:
    // a reading that reads no table does not walk it, and none read is in it before then.
    TCustomDVData* Into = nullptr;
};

thread_local TReadingCells CurrentReading;

} // namespace

long long DVDocumentTableCells(TCustomDVData& Doc, const TCustomDVItemInfo* Except)
{
    long long cells = 0;
    for (int i = 0; i < Doc.ItemCount(); ++i) {
        TCustomDVItemInfo* item = Doc.GetItem(i);
        if (item != Except)
            cells += item->TableCells();
        ForEachSubDocument(*item, [&](TCustomDVData& Sub) {
            cells += DVDocumentTableCells(*Sub.GetDVData(), Except);
            return true;
        });
    }
    return cells;
}

TDVReadingCellCount::TDVReadingCellCount(TCustomDVData* Into)
{
    if (CurrentReading.Depth++ == 0)
        CurrentReading = {1, 0, Into};
}

TDVReadingCellCount::~TDVReadingCellCount()
{
    if (--CurrentReading.Depth == 0)
        CurrentReading = {};
}

bool TDVReadingCellCount::Take(long long Cells)
{
    if (CurrentReading.Depth > 0 && CurrentReading.Into) {
        CurrentReading.Cells = DVDocumentTableCells(*CurrentReading.Into->GetAbsoluteRootData());
        CurrentReading.Into = nullptr;
    }
    const long long held = CurrentReading.Depth > 0 ? CurrentReading.Cells : 0;
    if (Cells < 0 || Cells > DVMaxTableCells - held)
        return false;
    if (CurrentReading.Depth > 0)
        CurrentReading.Cells += Cells;
    return true;
}
