// Deleting the selection: whether it may be deleted, and the deletion with its persistent checkpoints, list markers, joins and reformat.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_command.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/lists/markers_update.h"
#include "richtext/view/data/drag_drop_caret.h"

#include <algorithm>

namespace {

// Whether deleting the part From..To (item offsets) of an item leaves its protection intact.
bool CanDeleteFromItem(const TCustomDVFormattedData& D, int ItemNo, int From, int To)
{
    const int before = D.GetOffsBeforeItem(ItemNo);
    const int after = D.GetOffsAfterItem(ItemNo);
    if (From >= To)
        return true;
    if (D.GetItem(ItemNo)->StyleNo < 0)
        return !D.IsProtected(ItemNo, dvprDeleteProtect);
    const bool whole = From <= before && To >= after;
    if (whole)
        return !D.IsProtected(ItemNo, dvprDeleteProtect);
    return !D.IsProtected(ItemNo, dvprModifyProtect);
}

// Whether a normalised selection holds nothing that can go: its ends meet where one item ends and
// the next begins, and the next goes on in the same line or one of them is full-width (a table or a
// break keeps the paragraph breaks around it).
bool SelectsNothing(const TCustomDVFormattedData& D, int StartNo, int StartOffs, int EndNo, int EndOffs)
{
    if (StartNo == EndNo)
        return StartOffs >= EndOffs;
    if (EndNo != StartNo + 1 || StartOffs < D.GetOffsAfterItem(StartNo) || EndOffs > D.GetOffsBeforeItem(EndNo))
        return false;
    const TCustomDVItemInfo* end = D.GetItem(EndNo);
    return !end->ParaStart(true) || end->GetBoolValue(dvbpFullWidth)
        || D.GetItem(StartNo)->GetBoolValue(dvbpFullWidth);
}

} // namespace

bool TDVEditDVData::CanDelete()
{
    if (!SelectionExists(false, false)) {
        if (TCustomDVItemInfo* partial = PartialSelectedItem())
            return partial->CanDeletePartiallySelected();
        return true;
    }
    if (TCustomDVData* chosen = GetChosenDVData()) {
        if (auto* edit = dynamic_cast<TDVEditDVData*>(chosen))
            return edit->CanDelete();
        return false;
    }
    int startNo, startOffs, endNo, endOffs;
    GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    if (startNo < 0 || endNo < 0)
        return true;
    for (int i = startNo + 1; i < endNo; ++i)
        if (IsProtected(i, dvprDeleteProtect))
            return false;
    if (startNo == endNo) {
        if (!CanDeleteFromItem(*this, startNo, startOffs, endOffs))
            return false;
    } else if (!CanDeleteFromItem(*this, startNo, startOffs, GetOffsAfterItem(startNo))
        || !CanDeleteFromItem(*this, endNo, GetOffsBeforeItem(endNo), endOffs)) {
        return false;
    }
    // Paragraphs that may not change: only whole paragraph-starting items from their start, and
    // only up to the end of a paragraph.
    if (IsItemParaProtected(startNo)) {
        if (startOffs > GetOffsBeforeItem(startNo) || !GetItem(startNo)->CanBeBorderStart())
            return false;
        if (startNo == endNo && startOffs == endOffs)
            return false;
    }
    if (IsItemParaProtected(endNo)) {
        if (endOffs < GetOffsAfterItem(endNo))
            return false;
        if (endNo + 1 < ItemCount() && !GetItem(endNo + 1)->CanBeBorderStart())
            return false;
    }
    const int curParaNo = FCurParaStyleNo;
    if (curParaNo >= 0 && curParaNo < GetDVStyle()->ParaStyles().Count() && IsParaProtected(curParaNo, dvpaoReadOnly))
        return false;
    // A paragraph holding a persistent checkpoint may not be joined to the one before it.
    int firstStart = -1;
    for (int i = startNo + 1; i <= endNo; ++i)
        if (GetItem(i)->CanBeBorderStart()) {
            firstStart = i;
            break;
        }
    if (firstStart >= 0) {
        const int last = GetParaEndItemNo(endNo);
        for (int i = firstStart; i <= last; ++i)
            if (DVHasPersistentCP(*GetItem(i)))
                return false;
    }
    return true;
}

bool TDVEditDVData::DeleteSelection()
{
    if (!SelectionExists(false, false)) {
        TCustomDVItemInfo* partial = PartialSelectedItem();
        if (!partial)
            return true;
        if (!partial->CanDeletePartiallySelected()) {
            Beep();
            return false;
        }
        partial->DeletePartiallySelected();
        return true;
    }
    if (!CanDelete() || GetChosenDVData()) {
        Beep();
        return false;
    }
    int startNo, startOffs, endNo, endOffs;
    GetSelectionBounds(startNo, startOffs, endNo, endOffs, true);
    // Nothing to delete: the selection only becomes the caret, and no undo step is recorded.
    if (SelectsNothing(*this, startNo, startOffs, endNo, endOffs)) {
        SetSelectionBounds(startNo, startOffs, startNo, startOffs);
        return true;
    }

    // A drop position of a drag in progress: inside the selection refuses; after it, it follows
    // the deletion (kept as its item object and the offset in it).
    TDVDragDropCaretInfo* drop = GetDragDropCaretInfo();
    TCustomDVItemInfo* dropItem = nullptr;
    int dropOffs = 0;
    bool dropAtCaret = false;
    // The drop position stood on an item that goes: it ends where the caret will be.
    const auto forgetDropItem = [&](const TCustomDVItemInfo* Deleted) {
        if (dropItem == Deleted) {
            dropItem = nullptr;
            dropAtCaret = true;
        }
    };
    if (drop && drop->DVData == this && drop->ItemNo >= 0 && drop->ItemNo < ItemCount()) {
        const bool afterStart = drop->ItemNo > startNo || (drop->ItemNo == startNo && drop->ItemOffs > startOffs);
        const bool beforeEnd = drop->ItemNo < endNo || (drop->ItemNo == endNo && drop->ItemOffs < endOffs);
        if (afterStart && beforeEnd) {
            Beep();
            return false;
        }
        if (afterStart) {
            dropItem = GetItem(drop->ItemNo);
            dropOffs = drop->ItemOffs;
        }
    }

    TDVEditCommand command(*this, true);
    BeginUndoSequence(dvutDelete, true);
    const TDVDrawSelection sel = Selection();
    int paraFirst, paraLast;
    GetParaBounds(std::min(sel.StartNo, sel.EndNo), std::max(sel.StartNo, sel.EndNo), paraFirst, paraLast);
    const bool keepTag = GetItem(endNo)->StyleNo == FCurTextStyleNo;
    const TDVTag keptTag = keepTag ? DVCopyTag(GetItem(endNo)->Tag, TagsArePChars()) : TDVTag();

    // A start before an item that continues a paragraph stands at the end of the item before it.
    if (startOffs <= GetOffsBeforeItem(startNo) && startNo > 0 && GetItem(startNo)->SameAsPrev()
        && GetItem(startNo - 1)->StyleNo != dvsListMarker) {
        --startNo;
        startOffs = GetOffsAfterItem(startNo);
    }
    SkipItemMarker(startNo, startOffs, true);
    SkipItemMarker(endNo, endOffs, true);
    Deselect(nullptr, false);
    TMarkersUpdate numbering = PrepareForUpdateRangeAfterMarkersOrSeq(startNo, endNo, true);

    bool fullReformat = false;
    bool fr = false;
    const auto note = [&] { fullReformat = fullReformat || fr; };

    // The persistent checkpoint that must survive moves to the first selected item.
    int cpSource = -1;
    if (DVHasPersistentCP(*GetItem(startNo)) && startOffs < GetOffsAfterItem(startNo)) {
        cpSource = startNo;
    } else {
        bool paraStartMet = false;
        for (int i = startNo + 1; i < endNo && cpSource < 0 && !paraStartMet; ++i) {
            if (GetItem(i)->CanBeBorderStart())
                paraStartMet = true;
            else if (DVHasPersistentCP(*GetItem(i)))
                cpSource = i;
        }
        if (cpSource < 0 && !paraStartMet && endNo > startNo && !GetItem(endNo)->CanBeBorderStart()
            && endOffs >= GetOffsAfterItem(endNo) && DVHasPersistentCP(*GetItem(endNo)))
            cpSource = endNo;
    }
    if (cpSource > startNo && !DVHasPersistentCP(*GetItem(startNo)))
        Do_MoveCP(cpSource, startNo);

    int removed = 0;
    int maxDeletedWidth = 0;
    // The first and last items keep part of their paragraph sections, which the deletion joins: the
    // joined section can be wider than the document, or narrower when one of them set its width.
    const int oldEdgeWidth =
        std::max(CalculateParaSectionsMinWidthDef(startNo, startNo), CalculateParaSectionsMinWidthDef(endNo, endNo));
    bool lastKept = false;
    if (endNo > startNo) {
        // The last item loses its selected head, or goes.
        if (endOffs >= GetOffsAfterItem(endNo)) {
            maxDeletedWidth = std::max(maxDeletedWidth, CalculateMinItemWidthPlusEx(endNo));
            forgetDropItem(GetItem(endNo));
            Do_DeleteItem(endNo, fr);
            note();
            ++removed;
        } else {
            lastKept = true;
            if (GetItem(endNo)->StyleNo >= 0 && endOffs > 1) {
                const TDVRawByteString oldText = GetItemTextR(endNo);
                if (dropItem == GetItem(endNo))
                    dropOffs -= endOffs - 1;
                Do_DeleteSubstring(endNo, 1, endOffs - 1);
                ItemTextEdited(oldText, endNo);
            }
        }
        if (endNo - 1 >= startNo + 1) {
            const int width = CalculateMinItemsWidthPlusEx(startNo + 1, endNo - 1);
            maxDeletedWidth = std::max(maxDeletedWidth, width);
            Do_DeleteItemsOfWidth(startNo + 1, endNo - 1, width, fr);
            note();
            removed += endNo - 1 - startNo;
        }
    }

    // The first item.
    const int firstEnd = endNo > startNo ? GetOffsAfterItem(startNo) : endOffs;
    int caretNo = startNo;
    int caretOffs = startOffs;
    TCustomDVItemInfo* first = GetItem(startNo);
    if (startOffs <= GetOffsBeforeItem(startNo) && firstEnd >= GetOffsAfterItem(startNo)) {
        const int next = startNo + 1;
        const bool paraFollows = next >= ItemCount() || GetItem(next)->CanBeBorderStart();
        const bool afterMarker = startNo > 0 && GetItem(startNo - 1)->StyleNo == dvsListMarker;
        maxDeletedWidth = std::max(maxDeletedWidth, CalculateMinItemWidthPlusEx(startNo));
        forgetDropItem(first);
        if (paraFollows && (!first->SameAsPrev() || afterMarker)) {
            // The paragraph keeps one empty item in the current text style.
            std::unique_ptr<TDVCPInfo> cp;
            if (DVHasPersistentCP(*first))
                cp = first->Checkpoint->CreateCopy(TagsArePChars());
            const bool br = first->BR();
            const bool sameAsPrev = first->SameAsPrev();
            const bool pageBreak = first->PageBreakBefore();
            const int paraNo = first->ParaNo;
            Do_DeleteItem(startNo, fr);
            note();
            std::unique_ptr<TCustomDVItemInfo> empty =
                CreateTextItem(keptTag, paraNo, br, sameAsPrev, FCurTextStyleNo);
            empty->SetPageBreakBefore(pageBreak);
            empty->Checkpoint = std::move(cp);
            TDVRawByteString text;
            Do_InsertItem(startNo, text, fr, false, std::move(empty));
            note();
            caretOffs = GetOffsBeforeItem(startNo);
            // The kept end of the selection, which started the next paragraph, joins this one: the
            // paragraph break between them was selected.
            const int kept = startNo + 1;
            if (lastKept && kept < ItemCount() && !GetItem(kept)->SameAsPrev()
                && !GetItem(kept)->GetBoolValue(dvbpFullWidth)) {
                Do_NewLine(kept, true, fr, -1);
                note();
            }
        } else {
            MovePersistentCPToNeighbour(startNo);
            const bool sameAsPrev = first->SameAsPrev();
            const bool br = first->BR();
            const bool wasLast = startNo == ItemCount() - 1;
            Do_DeleteItem(startNo, fr);
            note();
            ++removed;
            if ((sameAsPrev || wasLast) && startNo > 0) {
                caretNo = startNo - 1;
                caretOffs = GetOffsAfterItem(caretNo);
                // The kept end of the selection, or the next line of a list paragraph whose only
                // item before it went, continues the paragraph: a list marker keeps an item after it.
                if ((lastKept || afterMarker) && startNo < ItemCount() && !GetItem(startNo)->SameAsPrev()
                    && (lastKept || !GetItem(startNo)->CanBeBorderStart())) {
                    Do_NewLine(startNo, true, fr, -1);
                    note();
                }
            } else {
                caretNo = startNo;
                caretOffs = GetOffsBeforeItem(caretNo);
                if (!IsProtected(caretNo, dvprParaStartProtect)) {
                    Do_NewLine(caretNo, false, fr, -1);
                    note();
                }
                Do_BR(caretNo, br, fr);
                note();
            }
        }
    } else {
        if (first->StyleNo >= 0 && firstEnd > startOffs) {
            const TDVRawByteString oldText = GetItemTextR(startNo);
            if (dropItem == first && endNo == startNo)
                dropOffs -= firstEnd - startOffs;
            Do_DeleteSubstring(startNo, startOffs, firstEnd - startOffs);
            ItemTextEdited(oldText, startNo);
        }
        const int next = startNo + 1;
        if (next < ItemCount()) {
            if (first->GetBoolValue(dvbpFullWidth)) {
                // What follows a full-width item starts a paragraph: not a new line of its paragraph.
                Do_NewLine(next, false, fr, -1);
                note();
                if (GetItem(next)->BR()) {
                    Do_BR(next, false, fr);
                    note();
                }
            } else if (lastKept) {
                Do_NewLine(next, true, fr, -1);
                note();
            }
        }
    }

    // The caret item and the one after it become one when they can.
    if (caretNo >= 0 && caretNo + 1 < ItemCount()
        && CanConcateItems(caretNo, GetItem(caretNo), false, GetItem(caretNo + 1))) {
        if (dropItem == GetItem(caretNo + 1)) {
            dropItem = GetItem(caretNo);
            dropOffs += ItemLength(caretNo);
        }
        Do_Concate(caretNo);
        ++removed;
    }
    if (dropItem) {
        drop->ItemNo = GetItemNo(dropItem);
        drop->ItemOffs = dropOffs;
    } else if (dropAtCaret) {
        drop->ItemNo = caretNo;
        drop->ItemOffs = caretOffs;
    }

    // The rest of a paragraph whose start went continues the caret's paragraph, and takes its style
    // before it is laid out: a paragraph of several styles has no layout.
    if (caretNo >= 0 && caretNo < ItemCount()) {
        int joinStart = caretNo, joinEnd = caretNo;
        ExpandToPara(caretNo, caretNo, joinStart, joinEnd);
        Do_Para(joinStart, joinEnd, fr, GetItem(caretNo)->ParaNo);
        note();
    }
    const int joinedFirst = std::clamp(std::min(caretNo, startNo), 0, ItemCount() - 1);
    const int joinedWidth =
        CalculateParaSectionsMinWidthDef(joinedFirst, std::clamp(startNo + 1, joinedFirst, ItemCount() - 1));
    Reformat_(fullReformat || maxDeletedWidth >= DocumentWidth() || NeedsFullReformat(oldEdgeWidth, joinedWidth),
        paraFirst, -removed, paraLast);
    DVPlaceCaretAtItem(*this, caretNo, caretOffs);
    ApplyParaStyle(GetItem(caretNo)->ParaNo, dvscParaStyle);
    // The examined paragraphs lost the removed items: the renumbered markers and fields after them
    // now start that much earlier.
    if (numbering.RangeEnd >= 0)
        numbering.RangeEnd = std::max(numbering.RangeStart - 1, numbering.RangeEnd - removed);
    UpdateAfterMarkersOrSeq(numbering);
    EndUndoSequence();
    UpdateView();
    command.ReportChange();
    DoSelect();
    return true;
}
