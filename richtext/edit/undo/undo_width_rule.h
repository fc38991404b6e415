// The minimum widths that the width rule of editing compares: of one item and of a range, paragraph indents included.
#pragma once

class TDVEditDVData;

// The minimum width of an item's paragraph section with the paragraph indents (0 outside the list).
int DVUndoItemMinWidth(TDVEditDVData& DVData, int ItemNo);
// The minimum width that the items First..Last need, paragraph indents included (0 for an empty range).
int DVUndoRangeMinWidth(TDVEditDVData& DVData, int First, int Last);
// The width of an item before a record changes it, for the record's width rule afterwards; 0, not
// measured, while the group is undone under a reformat lock (the rule is not asked then).
int DVUndoWidthBefore(TDVEditDVData& DVData, int ItemNo);
// The width rule for an item whose minimum width was OldWidth before a change.
bool DVUndoMinWidthChanged(TDVEditDVData& DVData, int ItemNo, int OldWidth);
// Whether a full layout would now choose another width than the document's, when only the items
// FirstItemNo..LastItemNo changed since the last layout. While the document is as wide as its text
// area, no section elsewhere is wider (a change that made one so laid everything out), so only the
// changed sections are measured; a document that a section widened measures them all.
bool DVUndoFullLayoutWidthChanges(TDVEditDVData& DVData, int FirstItemNo, int LastItemNo);
