// The editor's commands on one item: its text, tag and extra properties, line and picture settings, the picture kind, checkpoints, splitting it at the caret and page breaks, each one undo group.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/commands/command_support.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/keys/key_support.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/items/tag.h"
#include "richtext/model/text/unicode_text.h"

#include "platform/beep.h"

#include <algorithm>


// Changes single items of a document by number, with undo. The usual path is to drop a change that
// alters nothing, ask BeforeChange, begin an undo sequence, run the Do_ operations that record
// themselves, and end with Change. Commands built from several steps hold a group mode scope, so
// that nested commands join their group. Those that work at the caret first hand over to an open
// cell editor where they support one, since item numbers belong to one document. Callers passing a
// number must pass a valid one.
void TCustomDocViewEdit::SetItemTextEdR(int ItemNo, const TDVRawByteString& s)
{
    TDVEditDVData* data = EditDVData();
    // Equal text ends here, before BeforeChange is asked, so no empty undo step appears.
    if (data->GetItemTextR(ItemNo) == s || !BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutModifyItem, true);
    int startNo, endNo, startOffs, endOffs;
    // The bounds are taken before the item changes and put back after its layout is done, so the
    // selection survives the new text.
    data->StoreSelBounds(startNo, endNo, startOffs, endOffs, false);
    int modifyData = 0;
    data->BeginItemModify(ItemNo, modifyData);
    data->Do_ChangeTextR(ItemNo, s);
    data->LaterSetBackLiveSpellingTo(ItemNo, 0, true);
    data->EndItemModify(ItemNo, modifyData);
    data->RestoreSelBounds(startNo, endNo, startOffs, endOffs);
    Change();
}

void TCustomDocViewEdit::SetItemTextEdW(int ItemNo, const QString& s)
{
    // Converted to the item's own format first, so that the comparison in SetItemTextEdR is
    // between like strings.
    SetItemTextEdR(ItemNo, EditDVData()->GetTextInItemFormatW(ItemNo, s));
}

void TCustomDocViewEdit::SetItemTextEdA(int ItemNo, const QByteArray& s)
{
    SetItemTextEdR(ItemNo, EditDVData()->GetTextInItemFormatA(ItemNo, s));
}

void TCustomDocViewEdit::SetItemTagEd(int ItemNo, const TDVTag& ATag)
{
    TDVEditDVData* data = EditDVData();
    // An equal tag makes no undo record.
    if (data->GetItem(ItemNo)->Tag == ATag || !BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutTag, true);
    data->Do_Tag(ItemNo, ATag, true);
    Change();
}

void TCustomDocViewEdit::SetCurrentTag(const TDVTag& ATag)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->SetCurrentTag(ATag);
        return;
    }
    if (EditDVData()->GetCurItemNo() >= 0)
        SetItemTagEd(EditDVData()->GetCurItemNo(), ATag);
}

void TCustomDocViewEdit::SetItemExtraIntPropertyEd(int ItemNo, TDVExtraItemProperty Prop, int Value, bool AutoReformat)
{
    TDVEditDVData* data = EditDVData();
    int old = 0;
    // A property the item does not answer for ends the command silently, just as an equal value
    // does.
    if (!data->GetItemExtraIntProperty(ItemNo, Prop, old) || old == Value || !BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutModifyItem, true);
    int modifyData = 0;
    // BeginItemModify must see the item before the property changes; EndItemModify then gets the
    // same modifyData.
    if (AutoReformat)
        data->BeginItemModify(ItemNo, modifyData);
    data->Do_ExtraIntProperty(ItemNo, Prop, Value);
    if (AutoReformat) {
        data->EndItemModify(ItemNo, modifyData);
        Change();
    }
}

// Unlike the integer version, this has no layout bracket: AutoReformat decides only whether Change
// is called.
void TCustomDocViewEdit::SetItemExtraStrPropertyEd(
    int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value, bool AutoReformat)
{
    TDVEditDVData* data = EditDVData();
    QString old;
    if (!data->GetItemExtraStrProperty(ItemNo, Prop, old) || old == Value || !BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutModifyItem, true);
    data->Do_ExtraStrProperty(ItemNo, Prop, Value);
    if (AutoReformat)
        Change();
}

void TCustomDocViewEdit::SetBreakInfoEd(int ItemNo, unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor,
    const TDVTag& ATag)
{
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // Called only to raise for another kind, before the undo sequence begins.
    KindOf<TDVBreakItemInfo>(*data, ItemNo);
    data->BeginUndoSequence(dvutModifyItem, true);
    auto item = std::make_unique<TDVBreakItemInfo>(data, AWidth, AStyle, AColor);
    item->Tag = ATag;
    // The paragraph number is not a constructor argument, so without this the new line would lose
    // its paragraph's settings.
    item->ParaNo = data->GetItem(ItemNo)->ParaNo;
    data->Do_ModifyItem(ItemNo, TDVRawByteString(), std::move(item));
    data->Invalidate();
    Change();
}

void TCustomDocViewEdit::SetPictureInfoEd(
    int ItemNo, const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign, const TDVTag& ATag)
{
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    TDVGraphicItemInfo* old = KindOf<TDVGraphicItemInfo>(*data, ItemNo);
    data->BeginUndoSequence(dvutModifyItem, true);
    int modifyData = 0;
    data->BeginItemModify(ItemNo, modifyData);
    // Worked out before Agr is moved from and old is replaced. A missing image on either side
    // counts as a change.
    const bool sizeChanged = !old->Image || !Agr || old->Image->Width() != Agr->Width()
        || old->Image->Height() != Agr->Height() || old->VAlign != AVAlign;
    // CreateSame gives an item of the old one's own class, so a picture of a derived kind keeps
    // that kind. Assign copies the rest, and only the fields set below differ.
    std::unique_ptr<TCustomDVItemInfo> same = old->CreateSame(data);
    same->Assign(*old);
    auto* item = static_cast<TDVGraphicItemInfo*>(same.get());
    item->Image = std::move(Agr);
    // The cached copy was made for the previous image.
    item->ImageCopy.reset();
    item->VAlign = AVAlign;
    item->ItemOptions = TDVItemOptions();
    item->ParaNo = old->ParaNo;
    item->Tag = ATag;
    data->Do_ModifyItem(ItemNo, AName, std::move(same));
    // A 40 x 30 picture replaced by another of 40 x 30 with the same alignment keeps its place,
    // and repainting is enough.
    if (sizeChanged)
        data->EndItemModify(ItemNo, modifyData);
    data->Invalidate();
    Change();
}

void TCustomDocViewEdit::ConvertToPicture(int ItemNo) { ConvertPictureKind(ItemNo, false); }
void TCustomDocViewEdit::ConvertToHotPicture(int ItemNo) { ConvertPictureKind(ItemNo, true); }

void TCustomDocViewEdit::ConvertPictureKind(int ItemNo, bool Hot)
{
    // A negative number means the item at the caret, in the innermost open editor. A number of
    // zero or more always refers to this document, even with a cell open.
    if (ItemNo < 0) {
        if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
            cell->ConvertPictureKind(ItemNo, Hot);
            return;
        }
        ItemNo = EditDVData()->GetCurItemNo();
    }
    TDVEditDVData* data = EditDVData();
    // Only the opposite kind is converted: Hot needs a plain picture and the reverse needs a hot
    // one. An item already of the wanted kind is left alone, without an undo step.
    if (ItemNo < 0 || data->GetItem(ItemNo)->StyleNo != (Hot ? dvsPicture : dvsHotPicture) || !BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutModifyItem, true);
    std::unique_ptr<TCustomDVItemInfo> item;
    if (Hot)
        item = std::make_unique<TDVHotGraphicItemInfo>(data, nullptr, dvvaBaseline);
    else
        item = std::make_unique<TDVGraphicItemInfo>(data, nullptr, dvvaBaseline);
    {
        TDVUndoGroupModeScope groupMode(*data);
        data->Do_ReplaceItem(ItemNo, std::move(item));
    }
    Change();
}

void TCustomDocViewEdit::SetCheckpointInfoEd(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent)
{
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // Copied before the old checkpoint is deleted, because ATag is a reference and may be that
    // checkpoint's own tag.
    const TDVTag tag = DVCopyTag(ATag, data->TagsArePChars());
    // An item holds one checkpoint, so an existing one is deleted first. Both steps fall in one
    // undo sequence, named as a modification instead of an addition.
    if (data->GetItem(ItemNo)->Checkpoint) {
        data->BeginUndoSequence(dvutModifyCheckpoint, true);
        data->Do_DeleteCP(ItemNo);
    } else {
        data->BeginUndoSequence(dvutAddCheckpoint, true);
    }
    auto checkpoint = std::make_unique<TDVCPInfo>();
    checkpoint->Name = AName;
    checkpoint->Tag = tag;
    checkpoint->RaiseEvent = ARaiseEvent;
    data->Do_AddCP(ItemNo, std::move(checkpoint));
    Change();
    data->Invalidate();
}

void TCustomDocViewEdit::RemoveCheckpointEd(int ItemNo)
{
    TDVEditDVData* data = EditDVData();
    // Without a checkpoint nothing happens and no undo step is made.
    if (!data->GetItem(ItemNo)->Checkpoint || !BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutRemoveCheckpoint, true);
    data->Do_DeleteCP(ItemNo);
    Change();
    data->Invalidate();
}

namespace {

// The item that starts at the caret: the caret's item when the caret is before it, the next one
// when the caret is after it; -1 inside an item, or after the last one.
int ItemStartingAtCaret(const TDVEditDVData& Data)
{
    // Take the items "abc" and "de", with the caret in the first. Offset 1 answers the first item,
    // offset 4 the second, and offsets 2 and 3 answer -1.
    const int itemNo = Data.GetCurItemNo();
    if (itemNo < 0)
        return -1;
    const int offs = Data.GetOffsetInCurItem();
    if (offs <= Data.GetOffsBeforeItem(itemNo))
        return itemNo;
    if (offs >= Data.GetOffsAfterItem(itemNo) && itemNo + 1 < Data.ItemCount())
        return itemNo + 1;
    return -1;
}

} // namespace

TCheckpointData TCustomDocViewEdit::GetCheckpointAtCaret() const
{
    // Looks in this editor's own document and does not go into an open cell editor.
    const int itemNo = ItemStartingAtCaret(*EditDVData());
    return itemNo < 0 ? nullptr : EditDVData()->GetItem(itemNo)->Checkpoint.get();
}

void TCustomDocViewEdit::RemoveCheckpointAtCaret()
{
    const int itemNo = ItemStartingAtCaret(*EditDVData());
    if (itemNo >= 0)
        RemoveCheckpointEd(itemNo);
}

void TCustomDocViewEdit::SetCurrentCheckpointInfo(const TDVTag& ATag, const QString& AName, bool ARaiseEvent)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->SetCurrentCheckpointInfo(ATag, AName, ARaiseEvent);
        return;
    }
    if (EditDVData()->GetCurItemNo() >= 0)
        SetCheckpointInfoEd(EditDVData()->GetCurItemNo(), ATag, AName, ARaiseEvent);
}

void TCustomDocViewEdit::RemoveCurrentCheckpoint()
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->RemoveCurrentCheckpoint();
        return;
    }
    if (EditDVData()->GetCurItemNo() >= 0)
        RemoveCheckpointEd(EditDVData()->GetCurItemNo());
}

void TCustomDocViewEdit::InsertCheckpoint(const TDVTag& ATag, const QString& AName, bool ARaiseEvent)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->InsertCheckpoint(ATag, AName, ARaiseEvent);
        return;
    }
    TDVEditDVData* data = EditDVData();
    if (!BeforeChange(false))
        return;
    data->BeginUndoSequence(dvutAddCheckpoint, true);
    bool placed = false;
    {
        TDVUndoGroupModeScope groupMode(*data);
        const int caretNo = data->GetCurItemNo();
        // With the caret inside a text, this makes an item that starts at the caret. "abcd" with
        // the caret at offset 3 becomes "ab" and "cd", the caret staying at the end of "ab", so
        // the step below moves on to "cd". At an item's edge nothing is split.
        SplitAtCaret();
        int itemNo = data->GetCurItemNo();
        if (itemNo >= 0 && data->GetOffsetInCurItem() >= data->GetOffsAfterItem(itemNo)) {
            ++itemNo;
            // A list marker is passed over, so the checkpoint goes on the content behind it.
            if (itemNo < data->ItemCount() && data->GetItem(itemNo)->StyleNo == dvsListMarker)
                ++itemNo;
        }
        // A checkpoint needs an item that starts at the caret, and one that has none yet.
        if (itemNo < 0 || itemNo >= data->ItemCount() || data->GetItem(itemNo)->Checkpoint) {
            data->Beep();
        } else {
            // Joins the open group, so one undo takes back both the split and the checkpoint.
            SetCheckpointInfoEd(itemNo, ATag, AName, ARaiseEvent);
            data->LaterSetBackLiveSpellingTo(std::max(caretNo, 0), 0, false);
            // Equal bounds select nothing and leave the caret just before the checkpoint's item.
            data->SetSelectionBounds(itemNo, data->GetOffsBeforeItem(itemNo), itemNo, data->GetOffsBeforeItem(itemNo));
            data->Invalidate();
            placed = true;
        }
    }
    // An abort keeps the split (in the group); a group that stayed empty goes.
    data->EndUndoSequence();
    if (placed)
        Change();
}

void TCustomDocViewEdit::SplitAtCaret()
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this)) {
        cell->SplitAtCaret();
        return;
    }
    TDVEditDVData* data = EditDVData();
    if (!BeforeChange(false))
        return;
    const int itemNo = data->GetCurItemNo();
    const int offs = data->GetOffsetInCurItem();
    // Only text can be split, and only strictly inside: at either edge one half would be empty.
    if (itemNo < 0 || data->GetItem(itemNo)->StyleNo < 0 || offs <= data->GetOffsBeforeItem(itemNo)
        || offs >= data->GetOffsAfterItem(itemNo))
        return;
    if (data->IsProtected(itemNo, dvprModifyProtect)) {
        data->Beep();
        return;
    }
    data->Deselect(nullptr, true);
    data->BeginUndoSequence(dvutModifyItem, true);
    {
        TDVUndoGroupModeScope groupMode(*data);
        int first = 0, last = 0;
        // The paragraph's bounds are taken before the insertion shifts the item numbers.
        DVCaretParaBounds(*data, first, last);
        TCustomDVItemInfo* item = data->GetItem(itemNo);
        // The count of -1 takes the text through to the end. For "Hello" with offs 3, "He" stays
        // and "llo" becomes the new item.
        TDVRawByteString tail = data->Do_DeleteSubstring(itemNo, offs, -1);
        bool fr = false;
        // The new item copies the old one's attributes and gets its own copy of the tag, so the
        // halves don't share one.
        data->Do_InsertItem(itemNo + 1, tail, fr, false,
            data->CreateTextItemFrom(DVCopyTag(item->Tag, data->TagsArePChars()), *item, false, true));
        data->Reformat_(fr, first, 1, last);
        // The caret goes to the end of the first half, and InsertCheckpoint relies on this to find
        // the second.
        DVPlaceCaretAtItem(*data, itemNo, offs);
        data->LaterSetBackLiveSpellingTo(itemNo, 0, true);
    }
    data->Invalidate();
    Change();
}

void TCustomDocViewEdit::InsertPageBreak()
{
    // A page break belongs to the outer document, so the command is refused with a beep while a
    // cell is open.
    if (DVOpenCellEditor(*this)) {
        SystemBeep();
        return;
    }
    TDVEditDVData* data = EditDVData();
    if (!BeforeChange(false) || data->GetCurItemNo() < 0)
        return;
    data->Deselect(nullptr, true);
    data->BeginUndoSequence(dvutInsertPageBreak, true);
    {
        TDVUndoGroupModeScope groupMode(*data);
        TDVEditKeys keys(*data);
        int itemNo = data->GetCurItemNo();
        // In a list the paragraph starts at its marker, one item before the text, and an existing
        // break is looked for there.
        const int paraStart = DVIsMarkerItem(*data, itemNo - 1) ? itemNo - 1 : itemNo;
        const bool atParaStart = data->IsCaretAtTheBeginningOfPara(false);
        const bool atDocStart = paraStart == 0 && atParaStart;
        const bool hadBreak = atParaStart && data->GetItem(paraStart)->PageBreakBefore();
        // Enter is needed to make a new paragraph in the middle of one, at the document's start,
        // or where a break already stands. At the start of any other paragraph, that paragraph
        // simply takes the break.
        if (!atParaStart || atDocStart || hadBreak)
            keys.OnEnterPress_(false);
        // Read again, because Enter may have inserted items and moved the caret.
        itemNo = data->GetCurItemNo();
        if (hadBreak) {
            // The new break goes before the empty paragraph Enter made, after the existing break.
            itemNo = std::max(itemNo - 1, 0);
            if (DVIsMarkerItem(*data, itemNo - 1))
                itemNo = std::max(itemNo - 1, 0);
        }
        bool fr = false;
        // Read before Do_BR clears it. An item that followed a line break now begins a real
        // paragraph, so the document is formatted again.
        const bool wasLineBreak = data->GetItem(itemNo)->BR();
        data->Do_BR(itemNo, false, fr);
        data->Do_PageBreak(itemNo, true);
        if (wasLineBreak)
            data->Format(false);
    }
    data->Invalidate();
    Change();
}
