// The minimum widths that the width rule of editing compares: of one item and of a range, paragraph indents included.
#pragma once

class TDVEditDVData;

// The minimum width of an item's paragraph section with the paragraph indents (0 outside the list).
int DVUndoItemMinWidth(TDVEditDVData& DVData, int ItemNo);
// The minimum width that the items First..Last need, paragraph indents included (0 for an empty range).
int DVUndoRangeMinWidth(TDVEditDVData& DVData, int First, int Last);
// The width rule for an item whose minimum width was OldWidth before a change.
bool DVUndoMinWidthChanged(TDVEditDVData& DVData, int ItemNo, int OldWidth);
