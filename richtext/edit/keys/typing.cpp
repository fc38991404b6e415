// Typing at the caret: a typed character extends the text item there (one coalesced undo step per run of characters), or goes into a new item.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/keys/edit_keys.h"
#include "richtext/edit/keys/key_support.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/items/tag.h"
#include "richtext/model/text/unicode_text.h"

int TDVEditKeys::GetActualCurStyleNo() const { return D.GetActualStyle2(D.FCurTextStyleNo, D.FCurParaStyleNo); }

void TDVEditKeys::KeyPress(const QString& Key)
{
    if (!D.GetDVStyle() || D.PartialSelectedItem() || !D.CanDelete() || Key.isEmpty()) {
        D.Beep();
        return;
    }
    // An 8-bit style takes the character in its own code page, whatever the keyboard's is.
    const int styleNo = GetActualCurStyleNo();
    InsertTextTyping(
        DVUWideToItemText(Key, D.GetDVStyle()->TextStyles()[styleNo].Unicode, D.GetStyleCodePage(styleNo)));
}

void TDVEditKeys::ReformatCaretParas(int ItemNo)
{
    // A document that keeps its width in parts takes a wider one there.
    if (D.CharEnds.Count() == 0
        || (!D.PartialLayoutKeepsWidth() && D.CalculateParaSectionMinWidthDef(ItemNo) > D.DocumentWidth())) {
        D.Format(false);
        D.Invalidate();
        return;
    }
    int first = 0, last = 0;
    DVCaretParaBounds(D, first, last);
    D.FormatParas(first, last, 0, false);
}

void TDVEditKeys::InsertTextTyping(const TDVRawByteString& Text)
{
    TDVStyle* style = D.GetDVStyle();
    if (!style || D.PartialSelectedItem() || !D.CanDelete() || D.CaretDrawItemNo < 0) {
        D.Beep();
        return;
    }
    int itemNo = D.GetCurItemNo();
    int offs = D.GetOffsetInCurItem();
    if (D.IsItemParaProtected(itemNo)) {
        D.Beep();
        return;
    }
    const int curStyleNo = GetActualCurStyleNo();
    const bool unicode = style->TextStyles()[curStyleNo].Unicode;
    const int n = unicode ? int(Text.size() / 2) : int(Text.size());

    // The item the text goes into: the caret's when it has the current style, or the next one in
    // the paragraph when the caret stands at the end of its item.
    bool intoItem = D.GetItem(itemNo)->StyleNo == D.FCurTextStyleNo;
    if (!intoItem && offs >= D.GetOffsAfterItem(itemNo) && D.CaretDrawItemNo + 1 < D.DrawItems().Count()) {
        const int next = D.DrawItems()[D.CaretDrawItemNo + 1]->ItemNo;
        if (next != itemNo && D.GetItem(next)->SameAsPrev() && D.GetItem(next)->StyleNo == D.FCurTextStyleNo) {
            itemNo = next;
            offs = D.GetOffsBeforeItem(next);
            intoItem = true;
        }
    }
    if (intoItem) {
        const TDVProtectOptions protection = style->TextStyles()[curStyleNo].Protection;
        if (protection.Contains(dvprConcateProtect))
            intoItem = false;
        else if (protection.Contains(dvprModifyProtect)) {
            if (offs > D.GetOffsBeforeItem(itemNo) && offs < D.GetOffsAfterItem(itemNo)) {
                D.Beep();
                return;
            }
            intoItem = false;
        }
    }

    if (!intoItem) {
        if (!D.Editor()->BeforeChange(false))
            return;
        D.BeginUndoSequence(dvutInsert, true);
        TDVRawByteString text = Text;
        auto item = D.CreateTextItem(TDVTag(), D.FCurParaStyleNo, false, false, D.FCurTextStyleNo);
        QString error;
        D.InsertSomething(std::move(item), text, true, false, false, error);
        D.LaterSetBackLiveSpellingTo(D.GetCurItemNo(), 0, false);
        D.Invalidate();
        D.Change();
        return;
    }

    TCustomDVItemInfo* item = D.GetItem(itemNo);
    const TDVRawByteString oldText = D.GetItemTextR(itemNo);
    if (n < 2) {
        TDVRawByteString newText = oldText;
        DVUInsert(Text, newText, offs, item->ItemOptions);
        // The handler of edited text sees the item with the character in it; when it changes the
        // item's tag or style, the character is recorded in that group as an inserted substring.
        D.SetItemTextR(itemNo, newText);
        const TDVTag oldTag = item->Tag;
        const int oldStyleNo = item->StyleNo;
        D.ItemTextEditedInGroup(oldText, itemNo, dvutTyping);
        const bool handled = !(item->Tag == oldTag) || item->StyleNo != oldStyleNo;
        D.SetItemTextR(itemNo, oldText);
        if (handled) {
            D.Do_InsertSubstring(itemNo, offs, Text);
            D.LaterSetBackLiveSpellingTo(itemNo, 0, true);
        } else {
            // An item action may still change the text; the change is then recorded whole, since
            // a typed character would not undo it.
            TDVRawByteString acted = newText;
            D.ItemAction(dviaTextModifying, item, acted, &D);
            if (acted != newText) {
                D.BeginUndoSequence(dvutTyping, true);
                D.Do_ChangeTextR(itemNo, acted);
                D.LaterSetBackLiveSpellingTo(itemNo, 0, true);
            } else {
                D.NoteEdit();
                D.UndoList->AddTyping(itemNo, offs, item->ItemOptions.Contains(dvioUnicode));
                D.SetItemTextR(itemNo, newText);
                // The marks after the character move along; a word it changes is checked again.
                D.AdjustLiveSpellingOnKeyPress(itemNo, offs, D.GetItemTextW(itemNo).at(offs - 1));
            }
        }
    } else {
        D.BeginUndoSequence(dvutMiscTyping, true);
        D.Do_InsertSubstring(itemNo, offs, Text);
        D.ItemTextEdited(oldText, itemNo);
        D.LaterSetBackLiveSpellingTo(itemNo, 0, true);
    }
    ReformatCaretParas(itemNo);
    DVPlaceCaretAtItem(D, itemNo, std::min(offs + n, D.GetOffsAfterItem(itemNo)));
    D.UpdateView();
    D.Change();
}
