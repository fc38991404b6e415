// Delete and Backspace without a selection: characters, words and whole items, joins of paragraphs and lines, list markers and page breaks, each key one undo group.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/key_support.h"
#include "richtext/edit/lists/markers_update.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/items/tag.h"
#include "richtext/model/text/unicode_text.h"

#include <algorithm>

namespace {

bool ParaReadOnly(const TDVEditDVData& D, int ItemNo) { return D.IsItemParaProtected(ItemNo); }

bool DeleteProtected(const TDVEditDVData& D, int ItemNo) { return D.IsProtected(ItemNo, dvprDeleteProtect); }

bool Allowed(TDVEditDVData& D) { return D.Editor()->BeforeChange(false); }

// After a deletion prepared for (ForDeletion) and laid out around: the paragraphs after it whose
// markers or fields were renumbered, the range Update names having lost -ItemsAdded items.
void LayOutRenumbered(TDVEditDVData& D, TDVEditDVData::TMarkersUpdate Update, int ItemsAdded)
{
    Update.RangeEnd = std::max(Update.RangeEnd + ItemsAdded, -1);
    D.UpdateAfterMarkersOrSeq(Update);
}

// Removes item ItemNo; its neighbours join when they can, and an item that continued its
// paragraph after it takes over its start.
bool DeleteItem(TDVEditDVData& D, int ItemNo, int First, int Last)
{
    if (!Allowed(D))
        return false;
    if (ParaReadOnly(D, ItemNo) || DeleteProtected(D, ItemNo))
        return DVRefuseKey(D);
    if (DVHasPersistentCP(*D.GetItem(ItemNo)) && !D.MovePersistentCPToNeighbour(ItemNo))
        return DVRefuseKey(D);
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    const bool sameAsPrev = item->SameAsPrev();
    const bool br = item->BR();
    const bool pageBreak = item->PageBreakBefore();
    const TDVEditDVData::TMarkersUpdate update = D.PrepareForUpdateRangeAfterMarkersOrSeq(ItemNo, ItemNo, true);
    bool fr = false, fullReformat = false;
    D.Do_DeleteItem(ItemNo, fr);
    fullReformat |= fr;
    int added = -1;
    int caretNo = ItemNo - 1;
    int caretOffs = caretNo >= 0 ? D.GetOffsAfterItem(caretNo) : 0;
    const bool nextContinues = ItemNo < D.ItemCount() && D.GetItem(ItemNo)->SameAsPrev();
    if (nextContinues && sameAsPrev && ItemNo > 0
        && D.CanConcateItems(ItemNo - 1, D.GetItem(ItemNo - 1), false, D.GetItem(ItemNo))) {
        const TDVRawByteString oldText = D.GetItemTextR(ItemNo - 1);
        D.Do_Concate(ItemNo - 1);
        D.ItemTextEdited(oldText, ItemNo - 1);
        D.LaterSetBackLiveSpellingTo(ItemNo - 1, 0, true);
        --added;
    } else if (nextContinues && !sameAsPrev) {
        D.Do_NewLine(ItemNo, false, fr, -1);
        fullReformat |= fr;
        D.Do_BR(ItemNo, br, fr);
        fullReformat |= fr;
        D.Do_PageBreak(ItemNo, pageBreak);
        caretNo = ItemNo;
        caretOffs = D.GetOffsBeforeItem(ItemNo);
    }
    if (caretNo < 0) {
        caretNo = 0;
        caretOffs = D.GetOffsBeforeItem(0);
    }
    D.Reformat_(fullReformat, First, added, Last);
    DVPlaceCaretAtItem(D, caretNo, caretOffs);
    LayOutRenumbered(D, update, added);
    return true;
}

// The last content of a paragraph goes: an empty text item of the current styles stays in its place.
// After a list marker it keeps the paragraph's style, which the marker holds.
bool ReplaceByEmpty(TDVEditDVData& D, int ItemNo, int First, int Last)
{
    if (!Allowed(D))
        return false;
    if (ParaReadOnly(D, ItemNo) || DeleteProtected(D, ItemNo))
        return DVRefuseKey(D);
    TCustomDVItemInfo* old = D.GetItem(ItemNo);
    const int paraNo = old->ParaStart(false) ? D.FCurParaStyleNo : old->ParaNo;
    std::unique_ptr<TCustomDVItemInfo> item
        = D.CreateTextItem(TDVTag(), paraNo, old->BR(), old->SameAsPrev(), D.FCurTextStyleNo);
    item->SetPageBreakBefore(old->PageBreakBefore());
    if (item->StyleNo == old->StyleNo)
        item->Tag = DVCopyTag(old->Tag, D.TagsArePChars());
    if (old->Checkpoint) {
        item->Checkpoint = old->Checkpoint->CreateCopy(D.TagsArePChars());
        D.Do_DeleteCP(ItemNo);
    }
    const bool wasText = old->StyleNo >= 0;
    const TDVRawByteString oldText = D.GetItemTextR(ItemNo);
    // A field that goes renumbers those after it.
    const TDVEditDVData::TMarkersUpdate update = D.PrepareForUpdateRangeAfterMarkersOrSeq(ItemNo, ItemNo, true);
    bool fr = false, fullReformat = false;
    D.Do_DeleteItem(ItemNo, fr);
    fullReformat |= fr;
    TDVRawByteString empty;
    D.Do_InsertItem(ItemNo, empty, fr, false, std::move(item));
    fullReformat |= fr;
    if (wasText)
        D.ItemTextEdited(oldText, ItemNo);
    D.LaterSetBackLiveSpellingTo(ItemNo, 0, true);
    D.Reformat_(fullReformat, First, 0, Last);
    DVPlaceCaretAtItem(D, ItemNo, D.GetOffsBeforeItem(ItemNo));
    LayOutRenumbered(D, update, 0);
    return true;
}

// Backspace inside a paragraph, the caret at ItemOffs of item ItemNo (after its first character,
// or after a non-text item).
bool DeleteLeft(TDVEditDVData& D, int ItemNo, int ItemOffs, bool Ctrl, bool WholeSequence, int First, int Last)
{
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    if (item->StyleNo >= 0) {
        const TDVRawByteString& raw = D.GetItemTextR(ItemNo);
        const int length = D.ItemLength(ItemNo);
        int count = 1;
        if (WholeSequence) {
            count = ItemOffs - D.GetPrevCharPos(raw, ItemNo, ItemOffs);
        } else if (Ctrl) {
            // Back to the start of the word (or of the run of delimiters) before the caret.
            const QString text = D.GetItemTextW(ItemNo);
            const int pos = ItemOffs - 1;
            while (pos - count > 0) {
                const QChar before = text[pos - count - 1], after = text[pos - count];
                if ((D.IsDelimiterW(before) && !D.IsDelimiterW(after))
                    || (!D.IsDelimiterW(before) && after != QLatin1Char(' ') && D.IsDelimiterW(after)))
                    break;
                ++count;
            }
        } else if (item->ItemOptions.Contains(dvioUnicode) && ItemOffs >= 3) {
            // Never half of a surrogate pair.
            const QString text = D.GetItemTextW(ItemNo);
            if (text[ItemOffs - 2].isLowSurrogate() && text[ItemOffs - 3].isHighSurrogate())
                count = 2;
        }
        count = std::clamp(count, 1, ItemOffs - 1);
        if (count < length) {
            D.State.Include(dvstKeyPress);
            const bool allowed = Allowed(D);
            D.State.Exclude(dvstKeyPress);
            if (!allowed)
                return false;
            if (D.IsProtected(ItemNo, dvprModifyProtect))
                return DVRefuseKey(D);
            const bool full = D.CalculateParaSectionMinWidthDef(ItemNo) >= D.DocumentWidth();
            const TDVRawByteString oldText = raw;
            D.Do_DeleteSubstring(ItemNo, ItemOffs - count, count);
            D.ItemTextEdited(oldText, ItemNo);
            D.AdjustLiveSpellingOnDelete(ItemNo, ItemOffs - count, count);
            D.Reformat_(full, First, 0, Last);
            DVPlaceCaretAtItem(D, ItemNo, ItemOffs - count);
            return true;
        }
    }
    const bool continues = item->SameAsPrev() && !DVIsMarkerItem(D, ItemNo - 1);
    const bool nextContinues = ItemNo + 1 < D.ItemCount() && D.GetItem(ItemNo + 1)->SameAsPrev();
    if (continues || nextContinues)
        return DeleteItem(D, ItemNo, First, Last);
    return ReplaceByEmpty(D, ItemNo, First, Last);
}

// Item c starts its paragraph (or line): Backspace joins it with what is before it.
bool JoinWithPrevious(TDVEditDVData& D, int c, int First, int Last)
{
    TCustomDVItemInfo* item = D.GetItem(c);
    const int start = DVIsMarkerItem(D, c - 1) ? c - 1 : c;
    if (D.GetItem(start)->PageBreakBefore()) {
        if (!Allowed(D))
            return false;
        D.Do_PageBreak(c, false);
        D.Invalidate();
        return true;
    }
    if (DVIsMarkerItem(D, c - 1))
        return DeleteItem(D, c - 1, First, Last);
    const int prev = c - 1;
    if (DVIsEmptyTextItem(D, c)) {
        if (!Allowed(D))
            return false;
        if (DeleteProtected(D, c) || ParaReadOnly(D, c) || DVHasPersistentCP(*item))
            return DVRefuseKey(D);
        bool fr = false, fullReformat = false;
        const int emptyParaNo = item->ParaNo;
        D.Do_DeleteItem(c, fr);
        fullReformat |= fr;
        // The rest of the empty item's paragraph (its items and lines) joins the paragraph before;
        // after a table or another full-width item, which no paragraph continues, it stays a
        // paragraph of the empty item's style.
        if (c < D.ItemCount() && !D.GetItem(c)->ParaStart(false)) {
            if (DVIsFullWidthItem(D, prev))
                D.Do_NewLine(c, false, fr, emptyParaNo);
            else
                D.Do_Para(c, D.GetParaEndItemNo(c), fr, D.GetItem(prev)->ParaNo);
            fullReformat |= fr;
        }
        D.Reformat_(fullReformat, First, -1, Last);
        DVPlaceCaretAtItem(D, prev, D.GetOffsAfterItem(prev));
        return true;
    }
    if (!Allowed(D))
        return false;
    if (ParaReadOnly(D, c) || ParaReadOnly(D, prev))
        return DVRefuseKey(D);
    if (DVIsEmptyTextItem(D, prev)) {
        const bool afterMarker = DVIsMarkerItem(D, prev - 1);
        if (DeleteProtected(D, prev) || D.ParaHasPersistentCP(prev) || (afterMarker && D.ParaHasPersistentCP(c)))
            return DVRefuseKey(D);
        bool fr = false, fullReformat = false;
        const TCustomDVItemInfo* empty = D.GetItem(prev);
        if (!empty->BR() && item->BR()) {
            D.Do_BR(c, false, fr);
            fullReformat |= fr;
        }
        if (empty->BR() && !item->BR() && !afterMarker) {
            D.Do_BR(c, true, fr);
            fullReformat |= fr;
        }
        if (afterMarker) {
            D.Do_NewLine(c, true, fr, -1);
            fullReformat |= fr;
        } else if (!empty->SameAsPrev()) {
            D.Do_Para(c, D.GetParaEndItemNo(c), fr, empty->ParaNo);
            fullReformat |= fr;
        }
        D.Do_DeleteItem(prev, fr);
        fullReformat |= fr;
        D.Reformat_(fullReformat, First, -1, Last);
        DVPlaceCaretAtItem(D, prev, D.GetOffsBeforeItem(prev));
        return true;
    }
    if (D.IsProtected(c, dvprParaStartProtect) || D.ParaHasPersistentCP(c))
        return DVRefuseKey(D);
    // The paragraph continues the one before (taking its paragraph style), and the meeting items
    // become one when they can.
    bool fr = false, fullReformat = false;
    const int joinOffs = D.GetOffsAfterItem(prev);
    D.Do_NewLine(c, true, fr, -1);
    fullReformat |= fr;
    int added = 0;
    if (D.CanConcateItems(prev, D.GetItem(prev), false, D.GetItem(c))) {
        const TDVRawByteString oldText = D.GetItemTextR(prev);
        D.Do_Concate(prev);
        D.ItemTextEdited(oldText, prev);
        D.LaterSetBackLiveSpellingTo(prev, 0, true);
        added = -1;
        D.Reformat_(fullReformat, First, added, Last);
        DVPlaceCaretAtItem(D, prev, joinOffs);
        return true;
    }
    D.Reformat_(fullReformat, First, added, Last);
    DVPlaceCaretAtItem(D, c, D.GetOffsBeforeItem(c));
    return true;
}

// Runs a key's edit in a dvutDelete group that goes again when the key changed nothing.
template <typename F> bool InDeleteGroup(TDVEditDVData& D, F Edit)
{
    D.BeginUndoSequence(dvutDelete, true);
    const bool result = Edit();
    D.EndUndoSequence();
    return result;
}

} // namespace

bool TDVEditKeys::OnBackSpacePress_(bool Ctrl, bool WholeSequence, bool FromNextLine)
{
    if (D.CaretDrawItemNo < 0 || D.CharEnds.Count() == 0)
        return false;
    int itemNo = D.GetCurItemNo();
    int offs = D.GetOffsetInCurItem();
    if (FromNextLine) {
        int lastDrawItem = -1;
        D.Item2LastDrawItem(itemNo, lastDrawItem);
        if (D.CharEnds[D.CaretOffs]->DrawItemNo == lastDrawItem)
            offs = D.GetOffsAfterItem(itemNo);
    }
    if (ParaReadOnly(D, itemNo))
        return DVRefuseKey(D);
    TCustomDVItemInfo* item = D.GetItem(itemNo);
    const bool insideText = item->StyleNo >= 0 && offs > D.GetOffsBeforeItem(itemNo);
    if (D.CaretOffs == 0 && !insideText && !FromNextLine) {
        if (itemNo == 0) {
            if (!item->PageBreakBefore())
                return false;
            D.Editor()->RemoveCurrentPageBreak();
            return true;
        }
        if (DVIsFullWidthItem(D, itemNo)
            || (DVIsFullWidthItem(D, itemNo - 1) && !DVIsEmptyTextItem(D, itemNo))) {
            OnLeftPress(false, false);
            return false;
        }
        if (item->SameAsPrev() && !DVIsMarkerItem(D, itemNo - 1)) {
            // The item continues its paragraph from the line above: Backspace there.
            D.CaretDrawItemNo = D.CharEnds[0]->DrawItemNo - 1;
            D.OnChangeCaretLine(D.GetOffsAfterDrawItem(D.CaretDrawItemNo) - 2);
            return OnBackSpacePress_(Ctrl, WholeSequence, true);
        }
    }
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    const bool paraStart = offs <= D.GetOffsBeforeItem(itemNo)
        && (item->ParaStart(true) || DVIsMarkerItem(D, itemNo - 1));
    return InDeleteGroup(D, [&] {
        if (paraStart)
            return JoinWithPrevious(D, itemNo, first, last);
        // At an item's start inside a line: what goes is the end of the item before.
        if (offs <= D.GetOffsBeforeItem(itemNo)) {
            --itemNo;
            offs = D.GetOffsAfterItem(itemNo);
        }
        return DeleteLeft(D, itemNo, offs, Ctrl, WholeSequence, first, last);
    });
}

bool TDVEditKeys::OnDeletePress_(bool Ctrl, bool FromLineEnd)
{
    if (D.CaretDrawItemNo < 0 || D.CharEnds.Count() == 0)
        return false;
    const int itemNo = D.GetCurItemNo();
    const int offs = D.GetOffsetInCurItem();
    if (ParaReadOnly(D, itemNo))
        return DVRefuseKey(D);
    const bool atItemEnd = offs >= D.GetOffsAfterItem(itemNo);
    const bool atLineEnd = D.IsCaretAtTheEndOfLine();
    if (atLineEnd && atItemEnd) {
        const TCustomDVItemInfo* item = D.GetItem(itemNo);
        if (DVIsFullWidthItem(D, itemNo)
            || (DVIsFullWidthItem(D, itemNo + 1) && (item->StyleNo < 0 || !DVIsEmptyTextItem(D, itemNo)))) {
            OnRightPress(false, false);
            return false;
        }
        if (itemNo == D.ItemCount() - 1)
            return DVIsEmptyTextItem(D, itemNo) && OnBackSpacePress_(Ctrl, false, false);
        if (D.GetItem(itemNo + 1)->SameAsPrev() && !FromLineEnd) {
            // The paragraph goes on on the next line: Delete at its start.
            D.CaretDrawItemNo = D.CharEnds[D.CaretOffs]->DrawItemNo + 1;
            D.OnChangeCaretLine(D.GetOffsBeforeDrawItem(D.CaretDrawItemNo) - 2);
            return OnDeletePress_(Ctrl, true);
        }
    }
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    return InDeleteGroup(D, [&] {
        if (atItemEnd && itemNo + 1 < D.ItemCount() && !D.GetItem(itemNo + 1)->SameAsPrev())
            return JoinWithNext(itemNo, first, last);
        // One character (a whole sequence) or item to the right goes.
        int target = itemNo, targetOffs = offs;
        if (atItemEnd) {
            target = itemNo + 1;
            targetOffs = D.GetOffsBeforeItem(target);
        }
        const TCustomDVItemInfo* item = D.GetItem(target);
        const int next = item->StyleNo >= 0 ? D.GetNextCharPos(D.GetItemTextR(target), target, targetOffs)
                                            : D.GetOffsAfterItem(target);
        return DeleteLeft(D, target, std::min(next, D.GetOffsAfterItem(target)), false, true, first, last);
    });
}

bool TDVEditKeys::JoinWithNext(int ItemNo, int First, int Last)
{
    const int next = ItemNo + 1;
    if (DVIsEmptyTextItem(D, ItemNo)) {
        // The empty paragraph goes, with its list marker; what followed it stays as it was.
        if (!Allowed(D))
            return false;
        const bool afterMarker = DVIsMarkerItem(D, ItemNo - 1);
        if (DeleteProtected(D, ItemNo) || ParaReadOnly(D, ItemNo) || D.ParaHasPersistentCP(ItemNo)
            || (afterMarker && DeleteProtected(D, ItemNo - 1))) {
            return DVRefuseKey(D);
        }
        const int start = afterMarker ? ItemNo - 1 : ItemNo;
        const TCustomDVItemInfo* item = D.GetItem(ItemNo);
        const bool pageBreak = D.GetItem(start)->PageBreakBefore();
        const TDVEditDVData::TMarkersUpdate update = D.PrepareForUpdateRangeAfterMarkersOrSeq(start, ItemNo, true);
        bool fr = false, fullReformat = false;
        if (!item->BR() && D.GetItem(next)->BR()) {
            D.Do_BR(next, false, fr);
            fullReformat |= fr;
        }
        D.Do_DeleteItem(ItemNo, fr);
        fullReformat |= fr;
        if (afterMarker) {
            D.Do_DeleteItem(start, fr);
            fullReformat |= fr;
        }
        if (pageBreak)
            D.Do_PageBreak(start, true);
        D.Reformat_(fullReformat, First, start - ItemNo - 1, Last);
        DVPlaceCaretAtItem(D, start, D.GetOffsBeforeItem(start));
        LayOutRenumbered(D, update, start - ItemNo - 1);
        return true;
    }
    if (DVIsEmptyTextItem(D, next) && !DVIsMarkerItem(D, next)) {
        // An empty next paragraph goes.
        if (!Allowed(D))
            return false;
        if (DeleteProtected(D, next) || ParaReadOnly(D, next) || D.ParaHasPersistentCP(next)) {
            return DVRefuseKey(D);
        }
        bool fr = false, fullReformat = false;
        const bool restJoins = next + 1 < D.ItemCount() && D.GetItem(next + 1)->SameAsPrev();
        if (restJoins) {
            D.Do_NewLine(next + 1, true, fr, -1);
            fullReformat |= fr;
        }
        const int caretOffs = D.GetOffsAfterItem(ItemNo);
        D.Do_DeleteItem(next, fr);
        fullReformat |= fr;
        // The rest of the empty item's paragraph joins this one in this paragraph's style: a
        // paragraph of several styles has no layout.
        if (restJoins) {
            D.Do_Para(next, D.GetParaEndItemNo(next), fr, D.GetItem(ItemNo)->ParaNo);
            fullReformat |= fr;
        }
        D.Reformat_(fullReformat, First, -1, Last);
        DVPlaceCaretAtItem(D, ItemNo, caretOffs);
        return true;
    }
    if (!Allowed(D))
        return false;
    int c = next;
    if (ParaReadOnly(D, ItemNo) || ParaReadOnly(D, c) || D.IsProtected(c, dvprParaStartProtect)
        || D.ParaHasPersistentCP(c) || (DVIsMarkerItem(D, c) && DeleteProtected(D, c))) {
        return DVRefuseKey(D);
    }
    bool fr = false, fullReformat = false;
    const int caretOffs = D.GetOffsAfterItem(ItemNo);
    int added = 0;
    TDVEditDVData::TMarkersUpdate update;
    if (DVIsMarkerItem(D, c)) {
        update = D.PrepareForUpdateRangeAfterMarkersOrSeq(c, c, true);
        D.Do_DeleteItem(c, fr);
        fullReformat |= fr;
        --added;
        // What followed the marker already continued its line: it joins in this paragraph's style.
        if (c < D.ItemCount() && D.GetItem(c)->SameAsPrev()) {
            D.Do_Para(c, D.GetParaEndItemNo(c), fr, D.GetItem(ItemNo)->ParaNo);
            fullReformat |= fr;
        }
    }
    if (c < D.ItemCount()) {
        D.Do_NewLine(c, true, fr, -1);
        fullReformat |= fr;
        if (D.CanConcateItems(ItemNo, D.GetItem(ItemNo), false, D.GetItem(c))) {
            const TDVRawByteString oldText = D.GetItemTextR(ItemNo);
            D.Do_Concate(ItemNo);
            D.ItemTextEdited(oldText, ItemNo);
            D.LaterSetBackLiveSpellingTo(ItemNo, 0, true);
            --added;
        }
    }
    D.Reformat_(fullReformat, First, added, Last);
    DVPlaceCaretAtItem(D, ItemNo, caretOffs);
    // The renumbered paragraphs are laid out over the layout of the joined one.
    LayOutRenumbered(D, update, added);
    return true;
}
