// The frame a control draws around its client area, and the bevel it may draw inside it.
#pragma once

#include "platform/flag_set.h"

#include <cstdint>

enum TBorderStyle { bsNone, bsSingle };

// The sides a bevel is drawn on.
enum TBevelEdge { beLeft, beTop, beRight, beBottom };
using TBevelEdges = TFlagSet<TBevelEdge, std::uint8_t>;
// How a bevel is drawn: none at all, in the plain three-dimensional colours, softened, or flat.
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
// One line of a bevel (its inner or its outer one).
enum TBevelCut { bvNone, bvLowered, bvRaised };
