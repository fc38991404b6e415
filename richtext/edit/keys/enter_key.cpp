// Enter and Shift+Enter: a new paragraph or line at the caret, continuing a list or leaving it, with the item's halves and list markers recorded for undo.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/key_support.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/items/tag.h"

namespace {

bool ParaHas(const TDVEditDVData& D, int ItemNo, TDVParaOption Option)
{
    return D.GetDVStyle()->ParaStyles()[D.GetItem(ItemNo)->ParaNo].Options.Contains(Option);
}

// Whether the caret's paragraph section, not wrapped, is as wide as the document (or wider): the
// document's width may change with the edit, and the whole document is laid out again.
bool FillsDocumentWidth(TDVEditDVData& D, int ItemNo)
{
    return (!D.GetWordWrap() || ParaHas(D, ItemNo, dvpaoNoWrap))
        && D.CalculateParaSectionMinWidthDef(ItemNo) >= D.DocumentWidth();
}

// Enter at a paragraph's (or line's) start or end: an empty item before or after the caret item.
bool InsertEmptyPara(TDVEditDVData& D, bool Shift, bool Repeated)
{
    TDVStyle& style = *D.GetDVStyle();
    const int itemNo = D.GetCurItemNo();
    const bool after = D.CaretOffs == D.CharEnds.Count() - 1;
    if (D.IsProtected(itemNo, dvprParaStartProtect) || D.IsSticking(after ? itemNo : itemNo - 1, false))
        return DVRefuseKey(D);
    // Enter in an empty list item ends the list: the marker goes, then Enter runs again.
    if (!Shift && !Repeated && DVIsEmptyTextItem(D, itemNo) && DVIsMarkerItem(D, itemNo - 1)) {
        TDVEditKeys(D).OnBackSpacePress_(false, false, false);
        return TDVEditKeys(D).OnEnterPress_(Shift, true);
    }
    TCustomDVItemInfo* caretItem = D.GetItem(itemNo);
    if (after && caretItem->StyleNo == D.FCurTextStyleNo && D.FCurTextStyleNo >= 0
        && style.TextStyles()[D.FCurTextStyleNo].NextStyleNo != -1)
        D.SetCurTextStyleNo(style.TextStyles()[D.FCurTextStyleNo].NextStyleNo);
    const int oldParaStyle = D.FCurParaStyleNo;
    const bool nextIsLineBreak = itemNo + 1 < D.ItemCount() && D.GetItem(itemNo + 1)->BR();
    if (!Shift && !nextIsLineBreak) {
        const int nextParaNo = style.ParaStyles()[D.FCurParaStyleNo].NextParaNo;
        if (ParaHas(D, itemNo, dvpaoReadOnly) || (after && nextParaNo != -1))
            D.SetCurParaStyleNo(nextParaNo < 0 ? 0 : nextParaNo);
    }
    const int styleNo
        = style.TextStyles()[TDVEditKeys(D).GetActualCurStyleNo()].Protection.Contains(dvprModifyProtect) ? 0 : D.FCurTextStyleNo;
    std::unique_ptr<TCustomDVItemInfo> item = D.CreateTextItem(TDVTag(), D.FCurParaStyleNo, false, false, styleNo);
    if (Shift)
        item->ParaNo = caretItem->ParaNo;
    if (item->StyleNo == caretItem->StyleNo) {
        item->Tag = DVCopyTag(caretItem->Tag, D.TagsArePChars());
        item->Hint = caretItem->Hint;
    }
    bool fr = false, fullReformat = FillsDocumentWidth(D, itemNo);
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    int newNo;
    int inserted = 1;
    bool markerAdded = false;
    if (after) {
        newNo = itemNo + 1;
        if (Shift)
            item->ItemOptions.Include(dvioBR);
        else if (D.FCurParaStyleNo == oldParaStyle && TDVEditKeys(D).CopyListMarker(itemNo, newNo, fr)) {
            fullReformat |= fr;
            // The new paragraph is one paragraph of its marker's style.
            item->ParaNo = D.GetItem(newNo)->ParaNo;
            item->ItemOptions.Include(dvioSameAsPrev);
            ++newNo;
            ++inserted;
            markerAdded = true;
        }
    } else {
        newNo = itemNo;
        if (DVIsMarkerItem(D, itemNo - 1)) {
            // It joins the marker's paragraph, of the marker's style.
            item->ParaNo = D.GetItem(itemNo - 1)->ParaNo;
            item->ItemOptions.Include(dvioSameAsPrev);
        } else if (Shift) {
            item->ItemOptions.Set(dvioBR, caretItem->BR());
        }
    }
    TDVRawByteString empty;
    D.Do_InsertItem(newNo, empty, fr, false, std::move(item));
    D.LaterSetBackLiveSpellingTo(newNo, 0, false);
    fullReformat |= fr;
    int caretNo = newNo;
    if (!after) {
        caretNo = newNo + 1;
        if (Shift) {
            D.Do_NewLine(caretNo, false, fr, -1);
            D.Do_BR(caretNo, true, fr);
        } else if (DVIsMarkerItem(D, newNo - 1)) {
            if (TDVEditKeys(D).CopyListMarker(newNo, caretNo, fr)) {
                ++caretNo;
                ++inserted;
                markerAdded = true;
                D.Do_NewLine(caretNo, true, fr, -1);
            }
        }
        if (!D.IsProtected(caretNo, dvprModifyProtect) && D.GetItem(caretNo)->Checkpoint)
            D.Do_MoveCP(caretNo, newNo);
    }
    D.Reformat_(fullReformat, first, inserted, last);
    DVPlaceCaretAtItem(D, caretNo, D.GetOffsBeforeItem(caretNo));
    if (markerAdded)
        D.UpdateRangeAfterMarkersOrSeq(newNo, caretNo);
    return true;
}

// The next paragraph or line starts at item ItemNo (not at a paragraph edge): a line break with
// Shift, else a new paragraph that continues the list of the paragraph before.
bool BreakBefore(TDVEditDVData& D, int ItemNo, bool Shift)
{
    if (D.IsProtected(ItemNo, dvprParaStartProtect) || D.IsSticking(ItemNo - 1, false))
        return DVRefuseKey(D);
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    bool fr = false, fullReformat = FillsDocumentWidth(D, ItemNo);
    int inserted = 0;
    int caretNo = ItemNo;
    if (Shift) {
        D.Do_NewLine(ItemNo, false, fr, -1);
        fullReformat |= fr;
        D.Do_BR(ItemNo, true, fr);
    } else if (TDVEditKeys(D).CopyListMarker(ItemNo - 1, ItemNo, fr)) {
        inserted = 1;
        caretNo = ItemNo + 1;
    } else {
        D.Do_NewLine(ItemNo, false, fr, -1);
    }
    fullReformat |= fr;
    D.Reformat_(fullReformat, first, inserted, last);
    DVPlaceCaretAtItem(D, caretNo, D.GetOffsBeforeItem(caretNo));
    if (inserted)
        D.UpdateRangeAfterMarkersOrSeq(ItemNo, caretNo);
    return true;
}

// Enter inside a text item: the text after the caret goes into a new item on the next line or
// paragraph.
bool SplitText(TDVEditDVData& D, int ItemNo, int Offs, bool Shift)
{
    if (D.IsProtected(ItemNo, dvprParaStartProtect) || D.IsProtected(ItemNo, dvprModifyProtect))
        return DVRefuseKey(D);
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    const bool wide = FillsDocumentWidth(D, ItemNo);
    const TDVRawByteString oldText = D.GetItemTextR(ItemNo);
    TDVRawByteString tail = D.Do_DeleteSubstring(ItemNo, Offs, -1);
    TCustomDVItemInfo* item = D.GetItem(ItemNo);
    std::unique_ptr<TCustomDVItemInfo> second
        = D.CreateTextItemFrom(DVCopyTag(item->Tag, D.TagsArePChars()), *item, Shift, false);
    bool fr = false, fullReformat = wide;
    int newNo = ItemNo + 1;
    int inserted = 1;
    if (!Shift && TDVEditKeys(D).CopyListMarker(ItemNo, newNo, fr)) {
        second->ItemOptions.Include(dvioSameAsPrev);
        ++newNo;
        ++inserted;
    }
    fullReformat |= fr;
    D.Do_InsertItem(newNo, tail, fr, false, std::move(second));
    fullReformat |= fr;
    D.ItemTextEdited(oldText, ItemNo);
    D.ItemTextEdited(oldText, newNo);
    D.LaterSetBackLiveSpellingTo(ItemNo, 0, true);
    D.Reformat_(fullReformat, first, inserted, last);
    DVPlaceCaretAtItem(D, newNo, D.GetOffsBeforeItem(newNo));
    if (inserted > 1)
        D.UpdateRangeAfterMarkersOrSeq(ItemNo, newNo);
    return true;
}

} // namespace

bool TDVEditKeys::CopyListMarker(int FromItemNo, int ItemNo, bool& FullReformat)
{
    FullReformat = false;
    const int start = D.GetFirstParaItem(FromItemNo);
    if (!DVIsMarkerItem(D, start))
        return false;
    const auto* marker = static_cast<const TDVMarkerItemInfo*>(D.GetItem(start));
    auto copy = std::make_unique<TDVMarkerItemInfo>(&D, marker->ListNo, marker->Level, marker->StartFrom, false);
    copy->ParaNo = marker->ParaNo;
    copy->DeleteProtect = false;
    TDVRawByteString empty;
    D.Do_InsertItem(ItemNo, empty, FullReformat, false, std::move(copy));
    return true;
}

bool TDVEditKeys::OnEnterPress_(bool Shift, bool Repeated)
{
    if (D.CaretDrawItemNo < 0 || D.CharEnds.Count() == 0)
        return false;
    const int itemNo = D.GetCurItemNo();
    const int offs = D.GetOffsetInCurItem();
    const bool readOnly = ParaHas(D, itemNo, dvpaoReadOnly);
    if (ParaHas(D, itemNo, dvpaoDoNotWantReturns) || (Shift && readOnly))
        return DVRefuseKey(D);
    if (D.IsCaretAtTheBeginningOfPara(true) || D.IsCaretAtTheEndOfPara(true)) {
        if (readOnly && !D.IsCaretAtTheBeginningOfPara(false) && !D.IsCaretAtTheEndOfPara(false))
            return DVRefuseKey(D);
        D.BeginUndoSequence(dvutMiscTyping, true);
        // Leaving a list is one step: the marker's removal joins the new paragraph's group.
        D.SetUndoGroupMode(true);
        bool result = false;
        try {
            result = InsertEmptyPara(D, Shift, Repeated);
        } catch (...) {
            D.SetUndoGroupMode(false);
            throw;
        }
        D.SetUndoGroupMode(false);
        return result;
    }
    if (readOnly)
        return DVRefuseKey(D);
    D.BeginUndoSequence(dvutMiscTyping, true);
    const TCustomDVItemInfo* item = D.GetItem(itemNo);
    if (item->StyleNo >= 0 && offs > D.GetOffsBeforeItem(itemNo) && offs < D.GetOffsAfterItem(itemNo))
        return SplitText(D, itemNo, offs, Shift);
    if (offs <= D.GetOffsBeforeItem(itemNo))
        return BreakBefore(D, itemNo, Shift);
    return BreakBefore(D, itemNo + 1, Shift);
}
