// The caret's collaborator of the edit document: its display, the custom caret's interval and what the caret forgets with the layout.
#pragma once

#include "richtext/edit/caret/caret_display.h"
#include "richtext/edit/edit_part.h"

class TDVEditCaret : public TDVEditPart
{
public:
    explicit TDVEditCaret(TDVEditDVData& Data);

    TDVCaretDisplay Display;
    // The custom caret's interval in milliseconds; 0 or less: the standard caret.
    int CustomCaretInterval = 0;

    // The caret line is gone with the layout: the caret is hidden and the custom caret stopped.
    void ClearTemporal() override;
};

// The caret collaborator of Data, made on first use.
TDVEditCaret& DVEditCaret(const TDVEditDVData& Data);
