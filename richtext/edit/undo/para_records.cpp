/*
 * Each Undo passes the recorded paragraph state to the document data method that restores it, and
 * the list record also reports its item range from the length of its list.
 */
#include "richtext/edit/undo/para_records.h"

#include "richtext/edit/edit_dv_data.h"

void TDVUndoParaListInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_ParaList(StartItemNo, List, FR);
}

void TDVUndoParaListInfo::SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData&)
{
    StartItem = StartItemNo;
    EndItem = StartItemNo + List.Count();
}

void TDVUndoNewLineInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_NewLine(ItemNo, WasSameAsPrev, FR, WasParaNo);
}

void TDVUndoBRInfo::Undo(TDVEditDVData& DVData)
{
    // Only fills the argument Do_BR needs; it is not read afterwards.
    bool fullReformat = false;
    DVData.Do_BR(ItemNo, WasBR, fullReformat);
}

void TDVUndoPageBreakInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_PageBreak(ItemNo, WasPageBreak);
}
