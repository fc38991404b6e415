// A DVF fragment at the caret: the text item there split, the stream's items read in behind it, recorded as one insertion, made to continue the caret's paragraph and joined with their neighbours.
#include "richtext/edit/fragments/edit_fragments.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/key_support.h"
#include "richtext/model/tag.h"

void TDVEditFragments::ConcateAfterAdding(int& FirstItemNo, int& LastItemNo, int& CaretOffs, int& ItemsAdded)
{
    // After the range: the next item joins the last one, or starts a paragraph of its own after a
    // full-width item.
    const int next = LastItemNo + 1;
    if (next < D.ItemCount() && D.CanConcateItems(LastItemNo, D.GetItem(LastItemNo), false, D.GetItem(next))) {
        const TDVRawByteString oldText = D.GetItemTextR(LastItemNo);
        D.Do_Concate(LastItemNo);
        D.ItemTextEdited(oldText, LastItemNo);
        --ItemsAdded;
    } else if (next < D.ItemCount() && DVIsFullWidthItem(D, LastItemNo) && D.GetItem(next)->SameAsPrev()) {
        bool fr = false;
        D.Do_NewLine(next, false, fr, -1);
    }
    // Inside the range, from the last item back: each joins the one before it when it can; the
    // caret's offset follows while every join so far succeeded.
    bool counting = true;
    for (int i = LastItemNo; i > FirstItemNo; --i) {
        if (!D.CanConcateItems(i - 1, D.GetItem(i - 1), false, D.GetItem(i))) {
            counting = false;
            continue;
        }
        const int length = D.ItemLength(i - 1);
        D.Do_Concate(i - 1);
        if (counting)
            CaretOffs += length;
        --ItemsAdded;
        --LastItemNo;
    }
    // Before the range.
    if (FirstItemNo > 0 && D.CanConcateItems(FirstItemNo - 1, D.GetItem(FirstItemNo - 1), false, D.GetItem(FirstItemNo))) {
        const int length = D.ItemLength(FirstItemNo - 1);
        const TDVRawByteString oldText = D.GetItemTextR(FirstItemNo - 1);
        D.Do_Concate(FirstItemNo - 1);
        D.ItemTextEdited(oldText, FirstItemNo - 1);
        if (counting && FirstItemNo == LastItemNo)
            CaretOffs += length;
        --FirstItemNo;
        --LastItemNo;
        --ItemsAdded;
    } else if (DVIsEmptyTextItem(D, FirstItemNo) && D.GetItem(FirstItemNo)->SameAsPrev()
        && !DVIsMarkerItem(D, FirstItemNo - 1) && FirstItemNo < LastItemNo) {
        bool fr = false;
        D.Do_DeleteItem(FirstItemNo, fr);
        --LastItemNo;
        --ItemsAdded;
    }
}

bool TDVEditFragments::InsertDVFFromStreamEd_(QIODevice& Stream)
{
    if (D.CaretDrawItemNo < 0 || D.CharEnds.Count() == 0)
        return false;
    const int caretNo = D.GetCurItemNo();
    const int offs = D.GetOffsetInCurItem();
    TCustomDVItemInfo* caretItem = D.GetItem(caretNo);
    if (D.IsItemParaProtected(caretNo) || !D.CanInsertHere(caretNo, offs)) {
        D.Beep();
        return false;
    }
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    const int countBefore = D.ItemCount();
    bool fullReformat = false, fr = false;

    // Where the fragment goes: between the halves of the text item at the caret, or before or
    // after the caret's item.
    int index = caretNo + 1;
    bool split = false;
    if (caretItem->StyleNo >= 0 && offs > D.GetOffsBeforeItem(caretNo) && offs < D.GetOffsAfterItem(caretNo)) {
        if (D.IsProtected(caretNo, dvprModifyProtect)) {
            D.Beep();
            return false;
        }
        TDVRawByteString tail = D.Do_DeleteSubstring(caretNo, offs, -1);
        D.Do_InsertItem(caretNo + 1, tail, fr, false,
            D.CreateTextItemFrom(DVCopyTag(caretItem->Tag, D.TagsArePChars()), *caretItem, false, true));
        split = true;
    } else if (offs <= D.GetOffsBeforeItem(caretNo)) {
        index = caretNo;
    }
    const bool beforeParaStart = !split && index == caretNo && caretItem->ParaStart(false);

    TCustomDocViewEdit* editor = D.Editor();
    TColor color = editor->Color;
    bool aborted = false;
    int itemsAdded = 0, readIndex = index;
    const int countRead = D.ItemCount();
    const bool ok = D.ParseDVFStream(Stream, readIndex, false, fr, aborted, itemsAdded, nullptr, &editor->Background(),
        color, false, false, false, -1);
    fullReformat |= fr;
    const int count = D.ItemCount() - countRead;
    if (count == 0) {
        if (split)
            D.Do_Concate(caretNo);
        return ok;
    }
    // The fragment's first paragraph continues the caret's (a paragraph start stays one when the
    // caret stood at a paragraph's start, and the paragraph there goes on after the fragment).
    TCustomDVItemInfo* firstItem = D.GetItem(index);
    const bool continues = index > 0 && !beforeParaStart && !DVIsFullWidthItem(D, index)
        && !DVIsFullWidthItem(D, index - 1) && firstItem->StyleNo != dvsListMarker;
    if (continues) {
        const int paraNo = D.GetItem(index - 1)->ParaNo;
        firstItem->ItemOptions.Exclude(dvioBR);
        firstItem->ItemOptions.Exclude(dvioPageBreakBefore);
        firstItem->SetSameAsPrev(true);
        for (int i = index; i < index + count && (i == index || D.GetItem(i)->SameAsPrev() || D.GetItem(i)->BR()); ++i)
            D.GetItem(i)->ParaNo = paraNo;
    } else if (beforeParaStart && firstItem->StyleNo != dvsListMarker) {
        firstItem->SetSameAsPrev(false);
        firstItem->ItemOptions.Set(dvioBR, caretItem->BR());
    }
    D.Do_InsertItems_2(index, count, fr, D.Do_InsertItems_1(index, count));
    fullReformat |= fr;
    const int next = index + count;
    if (beforeParaStart && next < D.ItemCount() && !DVIsFullWidthItem(D, next) && !DVIsFullWidthItem(D, next - 1)
        && D.GetItem(next)->StyleNo != dvsListMarker) {
        D.Do_NewLine(next, true, fr, -1);
        fullReformat |= fr;
    }
    if (!ok) {
        D.Format(false);
        D.Invalidate();
        D.Beep();
        return false;
    }
    editor->Color = color;
    int firstNo = index, lastNo = index + count - 1;
    int caretOffs = D.GetOffsAfterItem(lastNo);
    if (D.CalculateMinItemsWidthPlusEx(firstNo, lastNo) > D.DocumentWidth())
        fullReformat = true;
    int added = count;
    ConcateAfterAdding(firstNo, lastNo, caretOffs, added);
    if (fullReformat) {
        D.Format(false);
        D.Invalidate();
    } else {
        D.FormatParas(first, last, D.ItemCount() - countBefore, false);
        D.UpdateRangeAfterMarkersOrSeq(firstNo, lastNo);
    }
    DVPlaceCaretAtItem(D, lastNo, caretOffs);
    return true;
}

bool TCustomDocViewEdit::InsertDVFFromStreamEd(QIODevice& Stream)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (top != this)
        return top->InsertDVFFromStreamEd(Stream);
    TDVEditDVData* data = EditDVData();
    if (!BeforeChange(false))
        return true;
    if (data->PartialSelectedItem() || !data->CanDelete()) {
        data->Beep();
        return true;
    }
    data->BeginUndoSequence(dvutInsert, true);
    data->SetUndoGroupMode(true);
    bool result = false;
    try {
        data->DeleteSelection();
        data->Deselect(nullptr, true);
        result = TDVEditFragments(*data).InsertDVFFromStreamEd_(Stream);
    } catch (...) {
        data->SetUndoGroupMode(false);
        data->EndUndoSequence();
        Change();
        throw;
    }
    data->SetUndoGroupMode(false);
    data->EndUndoSequence();
    Change();
    return result;
}
