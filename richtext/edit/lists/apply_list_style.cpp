// Applying, removing and re-levelling lists over the paragraphs of the selection or of the caret, in one undo group.
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/edit_command.h"
#include "richtext/edit/lists/list_applier.h"
#include "richtext/edit/styles/range_reformat.h"

void TDVEditDVData::ApplyListStyle(int AListNo, int AListLevel, int AStartFrom, bool AUseStartFrom, bool ARecursive,
    TDVParaListOperation Operation)
{
    Q_UNUSED(ARecursive);
    if (ItemCount() == 0)
        return;
    TDVListApplier applier(*this);
    TMarkersUpdate update;
    TDVEditCommand command(*this, true);
    BeginUndoSequence(dvutList, true);
    {
        TDVUndoGroupModeScope groupMode(*this);
        int startItem, startOffs, endItem, endOffs;
        GetSelectionBoundsEx(startItem, startOffs, endItem, endOffs, true);
        GetSelectionBoundsEx(applier.Start.ItemNo, applier.Start.Offs, applier.End.ItemNo, applier.End.Offs, false);
        if (startItem >= 0) {
            int startDI, endDI, startDIOffs, endDIOffs;
            GetSelBounds(startDI, endDI, startDIOffs, endDIOffs, true);
            int paraStartDI = -1, paraEndDI = -1;
            if (startDI >= 0)
                GetParaBounds(startDI, endDI, paraStartDI, paraEndDI);
            int first, last;
            ExpandToPara(startItem, endItem, first, last);
            const int oldMinWidth = CalculateParaSectionsMinWidthDef(first, last);
            applier.ApplyListStyle_(first, last, AListNo, AListLevel, AStartFrom, AUseStartFrom, Operation);
            last += applier.ItemsAdded;
            const int newMinWidth = CalculateParaSectionsMinWidthDef(first, last);
            const bool partial = newMinWidth == oldMinWidth
                || (newMinWidth <= DocumentWidth() && oldMinWidth < DocumentWidth());
            DVReformatChangedRange(*this, !partial, paraStartDI, paraEndDI, applier.ItemsAdded);
            DVSelectWithCaretAtEnd(*this, applier.Start, applier.End);
            UpdateView();
            update.ListNos = applier.ListNos;
            update.LastMarkerIndex = applier.LastMarkerIndex;
            update.RangeStart = first;
            update.RangeEnd = last;
        }
        // The paragraphs after the range whose numbers changed width are laid out again inside
        // the group, so that its Undo and Redo lay them out too.
        UpdateAfterMarkersOrSeq(update);
    }
    EndUndoSequence();
    command.ReportChange();
    Invalidate();
}
