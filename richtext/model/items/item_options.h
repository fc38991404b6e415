// Options of a document item; dvioUnicode tells how its raw text is stored.
#pragma once

#include "platform/flag_set.h"

#include <QByteArray>

enum TDVItemOption {
    dvioSameAsPrev,      // bit value 1
    dvioPageBreakBefore, // 2
    dvioBR,              // 4
    dvioUnicode,         // 8
    dvioGroupWithNext    // 16
};
// One byte: a document holds one set per item.
using TDVItemOptions = TFlagSet<TDVItemOption, std::uint8_t>;
static_assert(dvioGroupWithNext < 8);

// Item text: ANSI bytes of a code page, or UTF-16LE code units (two bytes
// each) when the item options hold dvioUnicode.
using TDVRawByteString = QByteArray;
