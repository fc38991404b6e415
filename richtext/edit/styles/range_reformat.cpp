/*
 * Layout of changed items runs with the selection marked invalid, and the selection is then set
 * again from item edges.
 */
#include "richtext/edit/styles/range_reformat.h"

#include "richtext/edit/edit_dv_data.h"

void DVReformatChangedRange(TDVEditDVData& Data, bool Full, int ParaStartDI, int ParaEndDI, int ItemsAdded)
{
    // A flag the caller had already set stays set afterwards; only one set here is removed.
    const bool wasInvalid = Data.State.Contains(dvstInvalidSelection);
    Data.State.Include(dvstInvalidSelection);
    if (Full || ParaStartDI < 0 || ParaEndDI < ParaStartDI)
        Data.Format(false);
    else
        Data.FormatParas(ParaStartDI, ParaEndDI, ItemsAdded, false);
    if (!wasInvalid)
        Data.State.Exclude(dvstInvalidSelection);
}

void DVSelectWithCaretAtEnd(TDVEditDVData& Data, TDVItemEdge Start, TDVItemEdge End)
{
    // An edge outside the item list leaves the selection untouched, without notifying anyone.
    if (Start.ItemNo < 0 || End.ItemNo < 0 || End.ItemNo >= Data.ItemCount() || Start.ItemNo >= Data.ItemCount())
        return;
    Data.RestoreSelBounds(Start.ItemNo, End.ItemNo, Start.Offs, End.Offs);
    Data.DoOnSelection(true);
}

