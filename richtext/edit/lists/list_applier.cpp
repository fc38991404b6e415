/*
 * Walks a range of paragraphs backwards and takes each one's list marker off, replaces it or puts
 * a new one in front. A replacement is a deletion followed by an insertion through the document's
 * Do_ calls, with the old marker's properties carried across in between. After each such call the
 * stored selection edges and the item count difference are adjusted, so they match the document
 * before the next step. The lists and the lowest marker position touched are gathered on the way
 * for the caller's renumbering.
 */
#include "richtext/edit/lists/list_applier.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/styles/style_sheet.h"

namespace {

// What a paragraph's marker carried, kept across its replacement.
struct TOldMarker
{
    bool Exists = false;
    int ListNo = -1;
    int Level = 0;
    int StartFrom = 1;
    bool Reset = false;
    bool DeleteProtect = false;
    bool PageBreak = false;
    std::unique_ptr<TDVCPInfo> Checkpoint;
    TDVTag Tag;
};

// Yields 0 for a list number outside the style sheet, which the level clamp turns into level 0.
int LevelCount(const TDVStyle* Sheet, int ListNo)
{
    if (!Sheet || ListNo < 0 || ListNo >= Sheet->ListStyles().Count())
        return 0;
    return Sheet->ListStyles()[ListNo].Levels.Count();
}

} // namespace

// FRemembered marks the first call, since -1 is also a real result: a marker at index 0 gives it.
// Markers at 5 and then 3 leave 4 and then 2.
void TDVListApplier::Remember(int ListNo, int MarkerIndex)
{
    // A marker taken off or put on moves those after it in the list, whatever its list style (a
    // bullet's too): the position counts for every one.
    LastMarkerIndex = FRemembered ? std::min(LastMarkerIndex, MarkerIndex - 1) : MarkerIndex - 1;
    FRemembered = true;
    const TDVStyle* sheet = FData.GetDVStyle();
    if (sheet && ListNo >= 0 && ListNo < sheet->ListStyles().Count() && sheet->ListStyles()[ListNo].HasVariableWidth())
        ListNos.AddUnique(ListNo);
}

// Runs after the deletion, so ItemNo already names the item that followed; an edge on the deleted
// marker lands at that item's start.
void TDVListApplier::ItemDeleted(int ItemNo)
{
    --ItemsAdded;
    for (TDVItemEdge* edge : {&Start, &End}) {
        if (edge->ItemNo > ItemNo)
            --edge->ItemNo;
        else if (edge->ItemNo == ItemNo)
            edge->Offs = FData.GetOffsBeforeItem(ItemNo);
    }
}

// An edge at ItemNo moves too, staying with its text. Replacing marker 4 thus takes an edge on it
// to the start of item 4, then of item 5, and ItemsAdded ends unchanged.
void TDVListApplier::ItemInserted(int ItemNo)
{
    ++ItemsAdded;
    for (TDVItemEdge* edge : {&Start, &End})
        if (edge->ItemNo >= ItemNo)
            ++edge->ItemNo;
}

void TDVListApplier::ApplyListStyle_(
    int First, int Last, int ListNo, int Level, int StartFrom, bool UseStartFrom, TDVEditDVData::TDVParaListOperation Operation)
{
    const TDVStyle* sheet = FData.GetDVStyle();
    bool fullReformat = false;
    // Going up from Last, insertions and deletions shift only paragraphs already handled, so First
    // and the remaining numbers stay valid.
    for (int i = Last; i >= First; --i) {
        if (!FData.IsParaStart(i) || FData.GetItem(i)->GetBoolValue(dvbpFullWidth))
            continue;
        TOldMarker old;
        if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(FData.GetItem(i))) {
            old.Exists = true;
            old.ListNo = marker->ListNo;
            old.Level = marker->Level;
            old.StartFrom = marker->StartFrom;
            old.Reset = marker->Reset;
            old.DeleteProtect = marker->DeleteProtect;
            old.PageBreak = marker->PageBreakBefore();
            if (marker->Checkpoint)
                old.Checkpoint = marker->Checkpoint->CreateCopy(FData.TagsArePChars());
            old.Tag = DVCopyTag(marker->Tag, FData.TagsArePChars());
            // The index must be read while the marker is still in the list.
            if (TDVMarkerList* markers = FData.GetMarkers(false))
                Remember(marker->ListNo, marker->GetIndexInList(markers));
            // The text must start its own paragraph before the marker goes, or it would continue
            // the preceding one.
            if (Operation == TDVEditDVData::dvplopRemove && i + 1 < FData.ItemCount())
                FData.Do_NewLine(i + 1, false, fullReformat, -1);
            FData.Do_DeleteItem(i, fullReformat);
            ItemDeleted(i);
            // The paragraph keeps the page break before it on its first item.
            if (Operation == TDVEditDVData::dvplopRemove && old.PageBreak && i < FData.ItemCount())
                FData.Do_PageBreak(i, true);
        }
        const bool removing = Operation == TDVEditDVData::dvplopRemove;
        if (removing || (Operation == TDVEditDVData::dvplopLevel && !old.Exists) || i >= FData.ItemCount())
            continue;
        int newListNo = ListNo, newLevel, newStartFrom = StartFrom;
        bool newReset;
        if (Operation == TDVEditDVData::dvplopLevel) {
            newListNo = old.ListNo;
            // With three levels, level 2 moved by +1 stays 2, and level 1 moved by -3 becomes 0.
            newLevel = std::clamp(old.Level + Level, 0, std::max(LevelCount(sheet, old.ListNo) - 1, 0));
            newReset = old.Reset;
            newStartFrom = old.StartFrom;
        } else {
            // A negative Level keeps the paragraph's present level, or 0 where it had no marker.
            newLevel = Level >= 0 ? Level : (old.Exists ? old.Level : 0);
            newReset = UseStartFrom && i == First;
        }
        TCustomDVItemInfo* paraFirst = FData.GetItem(i);
        // The marker takes over the paragraph's page break: off the first item before it joins the
        // marker's line, on the marker after, each recorded so that Undo gives it back.
        const bool pageBreak = old.Exists ? old.PageBreak : paraFirst->PageBreakBefore();
        if (!old.Exists)
            FData.Do_PageBreak(i, false);
        auto marker = std::make_unique<TDVMarkerItemInfo>(&FData, newListNo, newLevel, newStartFrom, newReset);
        marker->ParaNo = paraFirst->ParaNo;
        marker->DeleteProtect = old.DeleteProtect;
        marker->Tag = old.Tag;
        marker->Checkpoint = std::move(old.Checkpoint);
        const int paraNo = marker->ParaNo;
        // Ownership passes to the document below; this pointer serves to find the new marker's
        // index.
        TDVMarkerItemInfo* inserted = marker.get();
        TDVRawByteString text;
        FData.Do_InsertItem(i, text, fullReformat, false, std::move(marker));
        ItemInserted(i);
        FData.Do_NewLine(i + 1, true, fullReformat, paraNo);
        if (pageBreak)
            FData.Do_PageBreak(i, true);
        if (TDVMarkerList* markers = FData.GetMarkers(false))
            Remember(newListNo, inserted->GetIndexInList(markers));
    }
}
