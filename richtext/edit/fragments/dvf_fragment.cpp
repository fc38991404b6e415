// A DVF or RTF fragment at the caret: the text item there split, the stream's items read in behind it, recorded as one insertion, made to continue the caret's paragraph and joined with their neighbours.
#include "richtext/edit/fragments/edit_fragments.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/key_support.h"
#include "richtext/edit/lists/markers_update.h"
#include "richtext/edit/undo/item_records.h"
#include "richtext/edit/undo/substring_undo.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/items/tag.h"

#include "platform/event_guard.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Runs Action with the primitives recording nothing.
template <typename F> void DVUnrecorded(TDVEditDVData& D, const F& Action)
{
    const TDVUndoDest dest = D.UndoDest;
    D.UndoDest = udNone;
    const auto restore = OnScopeExit([&] { D.UndoDest = dest; });
    Action();
}

// Records the split of text item ItemNo at Offs into ItemNo and a new item ItemNo + 1 holding
// Tail, done unrecorded before the items now between them were read in: undone after them, it
// removes the new item and gives the text back.
void DVRecordSplit(TDVEditDVData& D, int ItemNo, int Offs, const TDVRawByteString& Tail)
{
    auto deleted = std::make_unique<TDVUndoDeleteSubstringInfo>();
    deleted->ItemNo = ItemNo;
    deleted->Index = Offs;
    deleted->s = Tail;
    D.AddUndoInfo(std::move(deleted));
    auto inserted = std::make_unique<TDVUndoInsertItemInfo>();
    inserted->Action = dvuInsertItem;
    inserted->ItemNo = ItemNo + 1;
    inserted->LastAffectedItemNo = -1;
    D.AddUndoInfo(std::move(inserted));
}

// Whether text item ItemNo joins the one before it by its text alone: both hold text of one
// encoding, so that joining changes neither style nor tag of the item before.
bool JoinsByText(TDVEditDVData& D, int ItemNo)
{
    const TCustomDVItemInfo* before = D.GetItem(ItemNo - 1);
    const TCustomDVItemInfo* item = D.GetItem(ItemNo);
    return D.CanConcateItems(ItemNo - 1, before, false, item) && !D.GetItemTextR(ItemNo - 1).isEmpty()
        && !D.GetItemTextR(ItemNo).isEmpty()
        && before->ItemOptions.Contains(dvioUnicode) == item->ItemOptions.Contains(dvioUnicode);
}

// Joins the items First + 1 .. Last, each of which joins the one before it by its text, into item
// First at once: one recorded insertion of their texts and one recorded deletion of the items, as
// joining them one by one would leave, without copying the growing text at every join.
void JoinRun(TDVEditDVData& D, int First, int Last)
{
    TDVRawByteString text;
    for (int i = First + 1; i <= Last; ++i)
        text += D.GetItemTextR(i);
    D.Do_InsertSubstring(First, D.ItemLength(First) + 1, text);
    bool fr = false;
    D.Do_DeleteItemsOfWidth(First + 1, Last, -1, fr);
}

} // namespace

void TDVEditFragments::ConcateAfterAdding(int& FirstItemNo, int& LastItemNo, int& CaretOffs, int& ItemsAdded)
{
    // After the range: the next item joins the last one, or starts a paragraph of its own after a
    // full-width item.
    const int next = LastItemNo + 1;
    if (next < D.ItemCount() && D.CanConcateItems(LastItemNo, D.GetItem(LastItemNo), false, D.GetItem(next))) {
        const TDVRawByteString oldText = D.GetItemTextR(LastItemNo);
        D.Do_Concate(LastItemNo);
        D.ItemTextEdited(oldText, LastItemNo);
        D.GetItem(LastItemNo)->ClearLiveSpellingResult();
        --ItemsAdded;
    } else if (next < D.ItemCount() && DVIsFullWidthItem(D, LastItemNo) && D.GetItem(next)->SameAsPrev()) {
        bool fr = false;
        D.Do_NewLine(next, false, fr, -1);
    }
    // Inside the range, from the last item back: each joins the one before it when it can; the
    // caret's offset follows while every join so far succeeded. A run of items that join by their
    // text goes into the item before it at once.
    bool counting = true;
    for (int i = LastItemNo; i > FirstItemNo;) {
        if (!D.CanConcateItems(i - 1, D.GetItem(i - 1), false, D.GetItem(i))) {
            counting = false;
            --i;
            continue;
        }
        int first = i - 1;
        if (JoinsByText(D, i))
            while (first > FirstItemNo && JoinsByText(D, first))
                --first;
        if (counting)
            for (int j = first; j < i; ++j)
                CaretOffs += D.ItemLength(j);
        if (first == i - 1 && !JoinsByText(D, i))
            D.Do_Concate(first);
        else
            JoinRun(D, first, i);
        ItemsAdded -= i - first;
        LastItemNo -= i - first;
        i = first;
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
        D.LaterSetBackLiveSpellingTo(FirstItemNo, 0, true);
    } else if (DVIsEmptyTextItem(D, FirstItemNo) && D.GetItem(FirstItemNo)->SameAsPrev()
        && !DVIsMarkerItem(D, FirstItemNo - 1) && FirstItemNo < LastItemNo) {
        bool fr = false;
        D.Do_DeleteItem(FirstItemNo, fr);
        --LastItemNo;
        --ItemsAdded;
        D.LaterSetBackLiveSpellingTo(FirstItemNo, 0, false);
    }
}

bool TDVEditFragments::InsertFragment_(const std::function<TRead(int Index)>& Read)
{
    if (D.CaretDrawItemNo < 0 || D.CharEnds.Count() == 0)
        return false;
    const int caretNo = D.GetCurItemNo();
    const int offs = D.GetOffsetInCurItem();
    TCustomDVItemInfo* caretItem = D.GetItem(caretNo);
    FTaken = false;
    if (D.IsItemParaProtected(caretNo) || !D.CanInsertHere(caretNo, offs)) {
        FTaken = true;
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
    TDVRawByteString tail;
    if (caretItem->StyleNo >= 0 && offs > D.GetOffsBeforeItem(caretNo) && offs < D.GetOffsAfterItem(caretNo)) {
        if (D.IsProtected(caretNo, dvprModifyProtect)) {
            FTaken = true;
            D.Beep();
            return false;
        }
        // Split unrecorded: a fragment that brings nothing joins the halves again and leaves no
        // undo step; one that brings items records the split after reading (DVRecordSplit).
        DVUnrecorded(D, [&] {
            tail = D.Do_DeleteSubstring(caretNo, offs, -1);
            TDVRawByteString text = tail;
            D.Do_InsertItem(caretNo + 1, text, fr, false,
                D.CreateTextItemFrom(DVCopyTag(caretItem->Tag, D.TagsArePChars()), *caretItem, false, true));
        });
        split = true;
    } else if (offs <= D.GetOffsBeforeItem(caretNo)) {
        index = caretNo;
    }
    const bool beforeParaStart = !split && index == caretNo && caretItem->ParaStart(false);

    // The styles of the caret's paragraph's items after the place, which a reader gives those of the
    // fragment's last paragraph unrecorded: they get them back, and take that paragraph's style
    // below in a recorded step, which an undo takes back.
    std::vector<int> tailParaNos;
    if (index < D.ItemCount()) {
        int paraFirst = 0, paraLast = 0;
        D.ExpandToPara(index, index, paraFirst, paraLast);
        for (int i = index; i <= paraLast; ++i)
            tailParaNos.push_back(D.GetItem(i)->ParaNo);
    }
    const int countRead = D.ItemCount();
    const TRead read = [&] {
        // The reader places its items one by one: the lists are counted once, when all are in.
        const TDVNumberingBatch numbering;
        return Read(index);
    }();
    fullReformat |= read.FullReformat;
    int count = D.ItemCount() - countRead;
    if (!read.Ok && read.WholeOrNothing && count > 0) {
        // A fragment its reader refused (damaged, or past a limit) leaves nothing of itself: what
        // was read of it goes, and the halves of the caret's item join again, unrecorded.
        D.TCustomDVData::DeleteItems(index, count);
        count = 0;
        D.Beep();
    }
    for (size_t i = 0; i < tailParaNos.size() && index + count + int(i) < D.ItemCount(); ++i)
        D.GetItem(index + count + int(i))->ParaNo = tailParaNos[i];
    const bool ok = read.Ok;
    // A lone empty text item (what an RTF document without text gives) continues the caret's
    // paragraph and joins its text: nothing to record.
    if (count == 1 && D.GetItem(index)->StyleNo >= 0 && D.GetItemTextR(index).isEmpty() && !D.GetItem(index)->Checkpoint) {
        D.TCustomDVData::DeleteItems(index, 1);
        count = 0;
    }
    FTaken = count > 0 || read.RefusedByProtection;
    if (count == 0) {
        if (split)
            DVUnrecorded(D, [&] { D.Do_Concate(caretNo); });
        return ok && !read.RefusedByProtection;
    }
    if (split)
        DVRecordSplit(D, caretNo, offs, tail);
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
    // A fragment that begins with a list paragraph, put where the caret's list paragraph holds
    // nothing but its marker before the caret, would leave that marker alone in its paragraph: the
    // fragment's marker takes its place (with its page break), as a marker typed into an empty list
    // paragraph does; the markers of the replaced one's list after it are numbered anew as well.
    TDVEditDVData::TMarkersUpdate replaced;
    if (index > 0 && firstItem->StyleNo == dvsListMarker && D.GetItem(index - 1)->StyleNo == dvsListMarker) {
        replaced = D.PrepareForUpdateRangeAfterMarkersOrSeq(index - 1, index - 1, true);
        firstItem->SetPageBreakBefore(D.GetItem(index - 1)->PageBreakBefore());
        D.Do_DeleteItem(index - 1, fr);
        fullReformat |= fr;
        --index;
    }
    D.Do_InsertItems_2(index, count, fr, D.Do_InsertItems_1(index, count));
    fullReformat |= fr;
    // A fragment that begins with a table (or another full-width item) right after a list marker
    // would leave the marker alone before it: an empty line of the caret's style stays with the
    // marker, as when a table is inserted there. The empty line the caret stood in, when the
    // fragment ends with such an item too, is the one that stays (it would be a paragraph of its
    // own after the fragment).
    if (index > 0 && D.GetItem(index - 1)->StyleNo == dvsListMarker && DVIsFullWidthItem(D, index)) {
        const int after = index + count;
        if (after < D.ItemCount() && DVIsFullWidthItem(D, after - 1) && DVIsEmptyTextItem(D, after)
            && D.GetItem(after)->SameAsPrev()) {
            D.Do_DeleteItem(after, fr);
        }
        D.InsertEmptyTextItem(index, DVCopyTag(D.FCurTag, D.TagsArePChars()), false, true, D.FCurTextStyleNo,
            D.GetItem(index - 1)->ParaNo);
        ++index;
        fullReformat = true;
    }
    // A fragment that ends with a list marker (a selection saved up to just after one), put where a
    // paragraph starts or the document ends, would leave the marker alone in its paragraph: an
    // empty line of the caret's style completes it, as a load of the saved document completes it.
    if (const int after = index + count; D.GetItem(after - 1)->StyleNo == dvsListMarker
        && (after == D.ItemCount() || D.IsParaStart(after))) {
        D.InsertEmptyTextItem(after, DVCopyTag(D.FCurTag, D.TagsArePChars()), false, true, D.FCurTextStyleNo,
            D.GetItem(after - 1)->ParaNo);
        ++count;
    }
    const int next = index + count;
    if (beforeParaStart && next < D.ItemCount() && !DVIsFullWidthItem(D, next) && !DVIsFullWidthItem(D, next - 1)
        && D.GetItem(next)->StyleNo != dvsListMarker) {
        D.Do_NewLine(next, true, fr, -1);
        fullReformat |= fr;
    }
    // The rest of the caret's paragraph after the fragment continues its last paragraph: it takes
    // that paragraph's style (a paragraph of several styles has no layout).
    if (next < D.ItemCount() && !D.IsParaStart(next)) {
        int paraFirst = 0, paraLast = 0;
        D.ExpandToPara(next, next, paraFirst, paraLast);
        const int paraNo = D.GetItem(paraFirst)->ParaNo;
        for (int i = next; i <= paraLast; ++i)
            if (D.GetItem(i)->ParaNo != paraNo) {
                D.Do_Para(next, paraLast, fr, paraNo);
                fullReformat |= fr;
                break;
            }
    }
    if (!ok) {
        D.Format(false);
        D.Invalidate();
        D.Beep();
        return false;
    }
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
    }
    // A whole layout keeps the lines of the tables' cells: those holding renumbered markers and
    // fields are laid out again either way.
    TDVEditDVData::TMarkersUpdate numbering = D.PrepareForUpdateRangeAfterMarkersOrSeq(firstNo, lastNo, false);
    numbering.Merge(replaced);
    D.UpdateAfterMarkersOrSeq(numbering);
    DVPlaceCaretAtItem(D, lastNo, caretOffs);
    return true;
}

bool TDVEditFragments::InsertDVFFromStreamEd_(QIODevice& Stream)
{
    TCustomDocViewEdit* editor = D.Editor();
    TColor color = editor->Color();
    const bool result = InsertFragment_([&](int Index) {
        TRead read;
        read.WholeOrNothing = true;
        bool aborted = false;
        int itemsAdded = 0;
        read.Ok = D.ParseDVFStream(Stream, Index, false, read.FullReformat, aborted, itemsAdded, nullptr,
            &editor->Background(), color, false, false, false, -1);
        return read;
    });
    // The background colour the stream brings goes with a fragment that went in whole.
    if (result)
        editor->SetColor(color);
    return result;
}

bool TDVEditFragments::InsertRTFFromStreamEd_(QIODevice& Stream)
{
    if (Stream.atEnd())
        return true;
    TDVRTFReadProperties* properties = D.GetRTFReadProperties();
    if (!properties)
        return false;
    return InsertFragment_([&](int Index) {
        TRead read;
        TDVRTFErrorCode code = rtf_ec_Exception;
        try {
            code = properties->InsertFromStreamEd(Stream, &D, Index);
        } catch (const std::exception& e) {
            qWarning("The RTF was not read: %s", e.what());
        }
        read.Ok = code == rtf_ec_OK;
        read.FullReformat = properties->FullReformat;
        read.RefusedByProtection = properties->FailedBecauseOfProtect;
        return read;
    });
}

bool TCustomDocViewEdit::InsertFragmentEd(QIODevice& Stream, bool Rtf, bool& Taken)
{
    Taken = false;
    TCustomDocViewEdit* top = TopLevelEditor();
    if (top != this)
        return top->InsertFragmentEd(Stream, Rtf, Taken);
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
    TDVEditFragments fragments(*data);
    const unsigned editsBefore = data->EditCount();
    bool deleted = false;
    try {
        data->DeleteSelection();
        data->Deselect(nullptr, true);
        deleted = data->EditCount() != editsBefore;
        result = Rtf ? fragments.InsertRTFFromStreamEd_(Stream) : fragments.InsertDVFFromStreamEd_(Stream);
    } catch (...) {
        data->SetUndoGroupMode(false);
        data->EndUndoSequence();
        Change();
        throw;
    }
    Taken = fragments.Taken();
    data->SetUndoGroupMode(false);
    data->EndUndoSequence();
    // A fragment that brought nothing into a caret changed nothing: the redo list stays.
    if (deleted || Taken)
        Change();
    return result;
}

bool TCustomDocViewEdit::InsertDVFFromStreamEd(QIODevice& Stream)
{
    bool taken = false;
    return InsertFragmentEd(Stream, false, taken);
}

bool TCustomDocViewEdit::InsertRTFFromStreamEd(QIODevice& Stream)
{
    bool taken = false;
    return InsertFragmentEd(Stream, true, taken);
}

bool TCustomDocViewEdit::InsertRTFFromFileEd(const QString& FileName)
{
    TDVRTFReadProperties* properties = EditDVData()->GetRTFReadProperties();
    if (!properties)
        return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        properties->ErrorCode = rtf_ec_FileOpenError;
        return false;
    }
    // Linked pictures are looked up beside the file.
    properties->BasePath = QFileInfo(FileName).absolutePath() + QLatin1Char('/');
    bool result = false;
    try {
        result = InsertRTFFromStreamEd(file);
    } catch (const std::exception& e) {
        qWarning("%s was not inserted: %s", qPrintable(FileName), e.what());
        properties->ErrorCode = rtf_ec_FileOpenError;
    }
    properties->BasePath.clear();
    return result;
}
