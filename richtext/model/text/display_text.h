// The text actually drawn for a piece of item text: capitals, hyphens and zero-width characters.
#pragma once

#include "platform/flag_set.h"
#include "richtext/model/items/item_options.h"

// Special characters that are drawn when special characters are shown.
enum TDVSpecialCharacter { dvscSpace, dvscNBSP, dvscParagraph, dvscSoftHyphen };
using TDVSpecialCharacters = TFlagSet<TDVSpecialCharacter>;

// Process-wide; all four are set at start.
extern TDVSpecialCharacters ShownSpecialCharacters;

class TFontInfo;

// Caret1 and Caret2 are 1-based and follow deleted zero-width characters.
void DVUGetDisplayText(const TDVRawByteString& s, const TFontInfo& Style, bool IsLineEnd,
    TDVRawByteString& Result, int& Caret1, int& Caret2, bool RemoveZeroWidth, bool ShowSpecial);
void DVUGetDisplayTextSimple(const TDVRawByteString& s, const TFontInfo& Style, bool IsLineEnd,
    TDVRawByteString& Result, bool RemoveZeroWidth, bool ShowSpecial);
