// Single character indices over a document and the documents inside its items, as plain edit controls count text.
#pragma once

#include <QString>

class TCustomDVData;
class TCustomDVFormattedData;

// What a paragraph or line break counts as (1: CR, 2: CR LF), and the character of a non-text item.
inline int DVLinearBreakChars = 1;
inline constexpr QChar DVLinearNonTextChar = QLatin1Char(' ');

int DVGetLinearItemLength(TCustomDVData& DVData, int ItemNo);
int DVGetLinearTextLength(TCustomDVData& DVData);
// The index of (TargetDVData, ItemNo, Offs) counted from the start of RootDVData (before the first
// break); Pos accumulates, so a call starts with Pos 0 and then discounts the first break.
bool DocViewToLinear(TCustomDVData& RootDVData, TCustomDVData* TargetDVData, int ItemNo, int Offs, int& Pos);
// The position of index Pos (Pos is used up on the way); false beyond the end.
bool LinearToDocView(TCustomDVData& DVData, int& Pos, int& Offs, int& ItemNo, TCustomDVData*& FoundDVData);
// The selection of the innermost chosen document: Start and a Length that is negative when it was
// made backwards; 0 and 0 without a selection.
void DVGetLinearSelection(TCustomDVFormattedData& Root, int& Start, int& Length);
// Selects Start .. Start + Length when both ends lie in one document that can show a selection.
void DVSetLinearSelection(TCustomDVFormattedData& Root, int Start, int Length);
// The characters Start .. Start + Length - 1 (a negative Length: to the end).
QString DVGetLinearTextRange(TCustomDVData& Root, int Start, int Length);
// The selection as a lower and an upper index, and set from two indices: Start -1 removes the
// selection, 0 with End -1 selects everything.
void DVGetLinearSelectionBounds(TCustomDVFormattedData& Root, int& Lower, int& Upper);
void DVSetLinearSelectionBounds(TCustomDVFormattedData& Root, int Start, int End);
