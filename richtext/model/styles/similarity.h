// Similarity scores used to find the existing style nearest to imported formatting.
#pragma once

#include "platform/colors.h"
#include "richtext/model/drawing/dv_color.h"

// Weight for equal values, less (below zero too) as they part; rounded
// halves to even. Raises std::overflow_error beyond 32 bits.
int DVGetIntSimilarity(int a, int b, int Weight);
int DVGetColorSimilarity(TColor Color1, TColor Color2, int Weight, int Base);
