// The recorded paragraph primitives: paragraph styles of a range, paragraph starts, line breaks and page breaks.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/primitives/new_record.h"
#include "richtext/edit/undo/para_records.h"
#include "richtext/edit/undo/undo_width_rule.h"
#include "richtext/model/support/integer_list.h"

#include <algorithm>

namespace {

std::unique_ptr<TDVUndoParaListInfo> NewParaListRecord(int StartItemNo)
{
    auto record = std::make_unique<TDVUndoParaListInfo>();
    record->Action = dvuPara;
    record->StartItemNo = StartItemNo;
    return record;
}

} // namespace

bool TDVEditDVData::Do_Para(int FirstItemNo, int EndItemNo, bool& FullReformat, int ParaNo)
{
    FullReformat = false;
    EndItemNo = std::min(EndItemNo, ItemCount() - 1);
    if (FirstItemNo < 0 || EndItemNo < FirstItemNo)
        return false;
    auto record = NewParaListRecord(FirstItemNo);
    for (int i = FirstItemNo; i <= EndItemNo; ++i)
        record->List.Add(GetItem(i)->ParaNo);
    if (!SetParaNoOfRange(FirstItemNo, EndItemNo, ParaNo, FullReformat))
        return false;
    AddUndoInfo(std::move(record));
    return true;
}

// Each item keeps its own former style in the record, so that undoing a range of several styles
// gives every item its style back.
bool TDVEditDVData::Do_ParaList(int StartItemNo, const TDVIntegerList& ParaList, bool& FullReformat)
{
    FullReformat = false;
    const int endItemNo = std::min(StartItemNo + ParaList.Count(), ItemCount()) - 1;
    if (StartItemNo < 0 || endItemNo < StartItemNo)
        return false;
    auto record = NewParaListRecord(StartItemNo);
    bool changed = false;
    for (int i = StartItemNo; i <= endItemNo; ++i) {
        record->List.Add(GetItem(i)->ParaNo);
        changed = changed || GetItem(i)->ParaNo != ParaList[i - StartItemNo];
    }
    if (!changed)
        return false;
    const int before = DVUndoRangeMinWidth(*this, StartItemNo, endItemNo);
    AddUndoInfo(std::move(record));
    for (int i = StartItemNo; i <= endItemNo; ++i)
        GetItem(i)->ParaNo = ParaList[i - StartItemNo];
    FullReformat = NeedsFullReformat(before, DVUndoRangeMinWidth(*this, StartItemNo, endItemNo));
    return true;
}

void TDVEditDVData::Do_NewLine(int ItemNo, bool SameAsPrev, bool& FullReformat, int ParaNo)
{
    FullReformat = false;
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->GetBoolValue(dvbpFullWidth) || item->SameAsPrev() == SameAsPrev)
        return;
    if (SameAsPrev) {
        bool brReformat = false;
        Do_BR(ItemNo, false, brReformat);
        Do_PageBreak(ItemNo, false);
    }
    int lastAffected = -1;
    if (ItemNo + 1 < ItemCount() && !GetItem(ItemNo + 1)->CanBeBorderStart())
        lastAffected = GetParaEndItemNo(ItemNo + 1);
    auto record = DVNewUndoRecord<TDVUndoNewLineInfo>(dvuNewLine, ItemNo);
    record->WasSameAsPrev = item->SameAsPrev();
    record->WasParaNo = item->ParaNo;
    record->LastAffectedItemNo = lastAffected;
    AddUndoInfo(std::move(record));
    const int endItemNo = lastAffected != -1 ? lastAffected : ItemNo;
    if (SameAsPrev && ItemNo > 0)
        Do_Para(ItemNo, endItemNo, FullReformat, GetItem(ItemNo - 1)->ParaNo);
    else if (ParaNo != -1)
        Do_Para(ItemNo, endItemNo, FullReformat, ParaNo);
    item->SetSameAsPrev(SameAsPrev);
}

void TDVEditDVData::Do_BR(int ItemNo, bool BR, bool& FullReformat)
{
    FullReformat = false;
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (BR) {
        // A line break continues a paragraph: never on a full-width item.
        if (!item->CanBeBorderStart() || item->GetBoolValue(dvbpFullWidth))
            return;
    } else if (!item->BR()) {
        return;
    }
    const int before = DVUndoItemMinWidth(*this, ItemNo);
    auto record = DVNewUndoRecord<TDVUndoBRInfo>(dvuBR, ItemNo);
    record->WasBR = item->BR();
    AddUndoInfo(std::move(record));
    item->SetBR(BR);
    FullReformat = NeedsFullReformat(before, DVUndoItemMinWidth(*this, ItemNo));
}

// A page break goes before a paragraph only: setting it on an item that continues one would drop
// its line break for good. The page break of a list paragraph is its marker's: an item that
// continues the marker's paragraph passes the change on to it, while an item that starts a
// paragraph itself keeps its own flag, also where a marker stands before it for a moment (a marker
// being put in front of it, or one an undo puts back).
void TDVEditDVData::Do_PageBreak(int ItemNo, bool PageBreak)
{
    if (ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == dvsListMarker && GetItem(ItemNo)->SameAsPrev())
        --ItemNo;
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (PageBreak ? (item->PageBreakBefore() || !item->CanBeBorderStart()) : !item->PageBreakBefore())
        return;
    auto record = DVNewUndoRecord<TDVUndoPageBreakInfo>(dvuPageBreak, ItemNo);
    record->WasPageBreak = item->PageBreakBefore();
    AddUndoInfo(std::move(record));
    item->SetPageBreakBefore(PageBreak);
}
