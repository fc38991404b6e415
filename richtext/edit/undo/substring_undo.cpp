/*
 * Reverses and performs text changes inside one item. Each Do_ primitive puts the inverse record
 * into the list GetUndoList gives, then stores the new text. A record's Undo calls such a
 * primitive in turn, which is how undoing yields the record for redoing. OldWidth is measured
 * before the text changes and compared in RequiresFullReformat2, so that method has meaning only
 * after Undo.
 */
#include "richtext/edit/undo/substring_undo.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/edit/undo/undo_width_rule.h"
#include "richtext/model/text/unicode_text.h"

#include <stdexcept>

void TDVUndoDeleteSubstringInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_InsertSubstring(ItemNo, Index, s);
}

bool TDVUndoDeleteSubstringInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}

void TDVUndoInsertSubstringInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_DeleteSubstring(ItemNo, Index, Length);
}

bool TDVUndoInsertSubstringInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}

void TDVUndoChangeTextInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_ChangeTextR(ItemNo, s);
}

bool TDVUndoChangeTextInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}

namespace {

// The item's text changes: the owner hears of it (and may adjust the text) before it is stored.
void StoreModifiedText(TDVEditDVData& DVData, int ItemNo, TDVRawByteString& Text)
{
    DVData.ItemAction(dviaTextModifying, DVData.GetItem(ItemNo), Text, &DVData);
    DVData.SetItemTextR(ItemNo, Text);
}

} // namespace

TDVRawByteString TDVEditDVData::Do_DeleteSubstring(int ItemNo, int Index, int Length)
{
    TDVRawByteString text = GetItemTextR(ItemNo);
    const TDVItemOptions options = GetItem(ItemNo)->ItemOptions;
    // A Length of -1 reaches the end of the text: with 10 characters and Index 4 it becomes 7,
    // characters 4 to 10.
    if (Length == -1)
        Length = DVULength(text, options) - Index + 1;
    // With Index just past the end, -1 gives 0: no record is made and the owner is not called.
    if (Length <= 0)
        return TDVRawByteString();
    TDVRawByteString deleted = DVUCopy(text, Index, Length, options);
    NoteEdit();
    if (TDVUndoList* list = GetUndoList()) {
        auto info = std::make_unique<TDVUndoDeleteSubstringInfo>();
        info->ItemNo = ItemNo;
        info->Index = Index;
        info->s = deleted;
        list->AddInfo(std::move(info));
    }
    DVUDelete(text, Index, Length, options);
    StoreModifiedText(*this, ItemNo, text);
    return deleted;
}

void TDVEditDVData::Do_InsertSubstring(int ItemNo, int Index, const TDVRawByteString& s)
{
    if (s.isEmpty())
        return;
    // Checked before NoteEdit and the record, so a refused insertion leaves text and undo list as
    // they were.
    if (ItemNo < 0 || ItemNo >= ItemCount() || GetItem(ItemNo)->StyleNo < 0)
        throw std::runtime_error("Undo error");
    const TDVItemOptions options = GetItem(ItemNo)->ItemOptions;
    NoteEdit();
    if (TDVUndoList* list = GetUndoList()) {
        auto info = std::make_unique<TDVUndoInsertSubstringInfo>();
        info->ItemNo = ItemNo;
        info->Index = Index;
        // Counted with the item's options, as Do_DeleteSubstring will measure it when this record
        // is undone.
        info->Length = DVULength(s, options);
        list->AddInfo(std::move(info));
    }
    TDVRawByteString text = GetItemTextR(ItemNo);
    DVUInsert(s, text, Index, options);
    StoreModifiedText(*this, ItemNo, text);
}

void TDVEditDVData::Do_ChangeTextR(int ItemNo, const TDVRawByteString& s)
{
    if (s == GetItemTextR(ItemNo))
        return;
    NoteEdit();
    if (TDVUndoList* list = GetUndoList()) {
        auto info = std::make_unique<TDVUndoChangeTextInfo>();
        info->ItemNo = ItemNo;
        // The old text must be read before StoreModifiedText replaces it.
        info->s = GetItemTextR(ItemNo);
        list->AddInfo(std::move(info));
    }
    // A copy, because the owner may adjust the text while s is const.
    TDVRawByteString text = s;
    StoreModifiedText(*this, ItemNo, text);
}
