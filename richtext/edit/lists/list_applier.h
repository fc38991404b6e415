// Puts list markers on, off or to other levels for the paragraphs of an item range of an edit document, recording undo; the selection's edges follow.
#pragma once

#include "richtext/edit/lists/markers_update.h"
#include "richtext/edit/styles/text_style_converter.h"

class TDVEditDVData;

class TDVListApplier
{
public:
    explicit TDVListApplier(TDVEditDVData& Data) : FData(Data) { }

    // The selection's edges as stored (Start may lie after End).
    TDVItemEdge Start;
    TDVItemEdge End;
    // Items inserted minus items deleted.
    int ItemsAdded = 0;
    // Variable-width lists met or applied, and the marker-list position after which their numbers
    // may have changed: before the lowest position of the markers met, taken or put, of any list
    // style, as the walk from the last paragraph up moves the positions taken before.
    TDVIntegerList ListNos;
    int LastMarkerIndex = -1;

    // Walks the paragraphs of First..Last from the last to the first. Level is a level (a level
    // delta for dvplopLevel); Reset goes on the first paragraph only, with UseStartFrom.
    void ApplyListStyle_(int First, int Last, int ListNo, int Level, int StartFrom, bool UseStartFrom,
        TDVEditDVData::TDVParaListOperation Operation);

private:
    void Remember(int ListNo, int MarkerIndex);
    void ItemDeleted(int ItemNo);
    void ItemInserted(int ItemNo);

    TDVEditDVData& FData;
    bool FRemembered = false;
};
