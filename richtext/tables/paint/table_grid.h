// The process-wide look of the grid that shows invisible table borders: the pen in editable and in read-only tables, and its colour.
#pragma once

#include "platform/canvas.h"

struct TDVTableGridSettings
{
    TPenStyle TableGridPenStyle = TPenStyle::psDot;
    TPenStyle TableGridReadOnlyPenStyle = TPenStyle::psClear;
    TColor TableGridColor = clBtnFace;
};

// The settings every table uses (writable).
TDVTableGridSettings& DVTableGrid();
