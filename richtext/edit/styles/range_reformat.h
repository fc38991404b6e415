// Lays out again the paragraphs that a style or list operation changed, and gives the selection and the caret back.
#pragma once

#include "richtext/edit/styles/text_style_converter.h"

class TDVEditDVData;

// A full layout when Full, else the paragraphs of the old draw items ParaStartDI..ParaEndDI after
// ItemsAdded items were added (negative: removed); the selection counts as invalid meanwhile, so
// nothing is painted: the caller paints once the selection is given back.
void DVReformatChangedRange(TDVEditDVData& Data, bool Full, int ParaStartDI, int ParaEndDI, int ItemsAdded);
// Selects Start..End (Start may lie after End: a backward selection), with the caret at End, which
// the current styles follow, scrolled into view.
void DVSelectWithCaretAtEnd(TDVEditDVData& Data, TDVItemEdge Start, TDVItemEdge End);
