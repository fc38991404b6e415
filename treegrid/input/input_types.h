// The kinds and settings of a tree's input: incremental search, hints, auto-scroll directions and the key table.
#pragma once

#include "platform/flag_set.h"

#include <Qt>

enum TLTIncrementalSearch { isAll, isNone, isInitializedOnly, isVisibleOnly };
enum TLTSearchDirection { sdForward, sdBackward };
enum TLTSearchStart { ssAlwaysStartOver, ssLastHit, ssFocusedNode };

enum TLTHintMode { hmDefault, hmHint, hmHintAndDefault, hmTooltip };
enum THintAnimationType { hatNone, hatFade, hatSlide, hatSystemDefault };

enum TScrollDirection : unsigned { sdLeft, sdUp, sdRight, sdDown };
using TScrollDirections = TFlagSet<TScrollDirection>;

// The keys the tree acts on, whatever Qt key brought them.
enum TTreeKey {
    tkOther, tkBack, tkTab, tkPrior, tkNext, tkEnd, tkHome, tkLeft, tkUp, tkRight, tkDown, tkMultiply, tkAdd,
    tkSubtract, tkDivide, tkA, tkEscape, tkSpace, tkApps, tkF1, tkF2
};

// The one table from Qt keys to the tree's keys (keypad and main keyboard give the same tree key).
TTreeKey TreeKeyFromQt(int qtKey);
