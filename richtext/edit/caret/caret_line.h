// The caret stops of one screen line: every place the caret may stand on it, and the one it stands at.
#pragma once

class TCustomDVFormattedData;
class TDVCharPosCollection;

// Builds the stops of the screen line of draw item CaretDrawItemNo for a caret at draw item offset
// T + 2 (T -2: before a non-text item, -1: at a text draw item's start or after a non-text item).
// A list marker that starts the line gives no stop: a caret on it moves to the draw item after it
// (CaretDrawItemNo changes). Answers the index of the caret's stop in Stops, -1 when none matched.
int DVBuildCaretStops(TCustomDVFormattedData& Data, int& CaretDrawItemNo, int T, TDVCharPosCollection& Stops);
