// Placing one new item at the caret: splitting or replacing the item under it, and the partial reformat after it.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/edit_dv_data_impl.h"
#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/lists/markers_update.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/numbering/marker_list.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/text/unicode_text.h"

namespace {

bool IsFullWidth(const TCustomDVItemInfo& Item)
{
    return Item.GetBoolValue(dvbpFullWidth);
}

// Whether the numbered list styles ListNo1 and ListNo2 number alike (the same levels, ids aside).
bool AreListsCompatible(const TDVStyle& Style, int ListNo1, int ListNo2)
{
    const TDVListInfos& lists = Style.ListStyles();
    if (ListNo1 < 0 || ListNo2 < 0 || ListNo1 >= lists.Count() || ListNo2 >= lists.Count())
        return false;
    const TDVListInfo& list1 = lists[ListNo1];
    const TDVListInfo& list2 = lists[ListNo2];
    return list1.HasNumbering() && list2.HasNumbering() && list1.IsSimpleEqual(list2, true, true);
}

} // namespace

bool TDVEditDVData::InsertSomething(std::unique_ptr<TCustomDVItemInfo> Item, TDVRawByteString& Text, bool Option1,
    bool CaretBefore, bool Option2, QString& ErrorText)
{
    ErrorText.clear();
    if (Item->StyleNo != dvsBreak && !DVHasPersistentCP(*Item))
        Item->ParaNo = FCurParaStyleNo;
    int paraNoToApply = -1;
    bool fullReformat = false;
    int itemsAdded = 0;
    int itemNo = -1;
    // The minimum width of the caret's paragraph section before the insertion: an item put into a
    // word splits it, and the section may become narrower than the document.
    const int caretItemNo = CaretDrawItemNo >= 0 && DrawItems().Count() > 0 ? GetCurItemNo() : -1;
    const int oldMinWidth = caretItemNo >= 0 ? CalculateParaSectionsMinWidthDef(caretItemNo, caretItemNo) : 0;
    // The first and the last draw item of the caret's paragraph, while the items still are those of
    // the layout: a new item that starts a paragraph at the caret ends the line before it, and the
    // rest of the paragraph after it becomes a paragraph of its own (no longer a list paragraph, for
    // one): both are laid out again with it (their draw item numbers name other items once the new
    // one is in).
    int paraFirst = -1, paraLast = -1;
    if (CaretDrawItemNo >= 0 && CharEnds.Count() > 0) {
        const TDVDrawLines& lines = DrawItems();
        paraFirst = CharEnds.Items(0)->DrawItemNo;
        while (paraFirst > 0
            && (lines[paraFirst - 1]->ItemNo == lines[paraFirst]->ItemNo
                || GetItem(lines[paraFirst]->ItemNo)->SameAsPrev()))
            --paraFirst;
        paraLast = CharEnds.Items(CharEnds.Count() - 1)->DrawItemNo;
        while (paraLast + 1 < lines.Count()
            && (lines[paraLast + 1]->ItemNo == lines[paraLast]->ItemNo
                || !GetItem(lines[paraLast + 1]->ItemNo)->CanBeBorderStart()))
            ++paraLast;
    }
    // A marker put into a list paragraph holding nothing else takes the place of its marker: the
    // markers of that one's list after it are numbered anew as well.
    TMarkersUpdate replaced;
    if (Item->StyleNo == dvsListMarker && caretItemNo >= 0)
        replaced = PrepareForUpdateRangeAfterMarkersOrSeq(caretItemNo, caretItemNo, true);
    if (PartialSelectedItem()
        || !PlaceItemAtCaret(Item, Text, false, paraNoToApply, fullReformat, itemsAdded, itemNo, Option1, Option2,
            ErrorText)) {
        Beep();
        return false;
    }
    if (itemNo < 0)
        return true;
    // A list marker never ends its paragraph: an empty text item of the current style follows it.
    if (GetItem(itemNo)->StyleNo == dvsListMarker
        && (itemNo + 1 >= ItemCount() || !GetItem(itemNo + 1)->SameAsPrev())) {
        InsertEmptyTextItem(itemNo + 1, DVCopyTag(FCurTag, TagsArePChars()), false, true, FCurTextStyleNo,
            GetItem(itemNo)->ParaNo);
        ++itemsAdded;
    }

    const TCustomDVItemInfo* item = GetItem(itemNo);
    // Only the caret's paragraphs are laid out again unless the document's width can change.
    const int newMinWidth
        = CalculateParaSectionsMinWidthDef(std::max(itemNo - 1, 0), std::min(itemNo + itemsAdded, ItemCount() - 1));
    bool partial = !fullReformat && CalculateMinItemWidthPlusEx(itemNo) <= DocumentWidth()
        && (caretItemNo < 0 || !NeedsFullReformat(oldMinWidth, newMinWidth));
    // A document that keeps its width in parts takes another one there.
    if (!partial)
        partial = PartialLayoutKeepsWidth() || FullLayoutDocumentWidth() == DocumentWidth();
    if (partial && paraFirst >= 0) {
        // The caret's paragraph as it was.
        FormatParas(paraFirst, paraLast, itemsAdded, false);
    } else {
        Format(false);
        Invalidate();
    }
    // An item holding documents (a table) may hold markers and fields; a whole layout keeps the
    // lines of the tables' cells, which may hold those renumbered after it.
    std::unique_ptr<TDVStoreSubDVData> inner;
    if (dynamic_cast<const TDVSeqItemInfo*>(item) || item->StyleNo == dvsListMarker
        || const_cast<TCustomDVItemInfo*>(item)->GetSubDVData(inner, dvdFirst)) {
        TMarkersUpdate numbering = PrepareForUpdateRangeAfterMarkersOrSeq(itemNo, itemNo, false);
        numbering.Merge(replaced);
        UpdateAfterMarkersOrSeq(numbering);
    }

    int offs;
    if (CaretBefore)
        offs = GetOffsBeforeItem(itemNo);
    else
        offs = GetOffsAfterItem(itemNo);
    DVPlaceCaretAtItem(*this, itemNo, offs);
    return true;
}

bool TDVEditDVData::PlaceItemAtCaret(std::unique_ptr<TCustomDVItemInfo>& Item, TDVRawByteString& Text, bool NewPara,
    int& ParaNoToApply, bool& FullReformat, int& ItemsAdded, int& ItemNo, bool Option1, bool Option2,
    QString& ErrorText)
{
    ItemNo = -1;
    FullReformat = false;
    ItemsAdded = 1;
    const TDVStyle& style = *GetDVStyle();
    const int paraCount = style.ParaStyles().Count();
    ParaNoToApply = Item->CanBeBorderStart() && Item->ParaNo >= 0 && Item->ParaNo < paraCount ? Item->ParaNo : -1;

    const bool fullWidth = IsFullWidth(*Item);
    const bool persistent = DVHasPersistentCP(*Item);
    const bool marker = Item->StyleNo == dvsListMarker;
    const int caretItemNo = CaretDrawItemNo >= 0 ? GetCurItemNo() : -1;
    TCustomDVItemInfo* caretItem = caretItemNo >= 0 ? GetItem(caretItemNo) : nullptr;

    // Whether the new item starts a paragraph of its own or continues the caret's.
    if (NewPara || DrawItems().Count() == 0 || !caretItem || fullWidth || persistent || marker) {
        Item->SetSameAsPrev(false);
        Item->ParaNo = FCurParaStyleNo;
    } else {
        Item->SetSameAsPrev(true);
        Item->ParaNo = caretItem->ParaNo;
    }
    if (Item->ParaNo >= 0 && Item->ParaNo < paraCount && IsParaProtected(Item->ParaNo, dvpaoReadOnly)) {
        Item.reset();
        return false;
    }
    if (Item->StyleNo >= 0 && Item->Tag == TDVTag() && Item->StyleNo == FCurTextStyleNo)
        Item->Tag = DVCopyTag(FCurTag, TagsArePChars());

    const auto refuse = [&Item] {
        Item.reset();
        return false;
    };
    // A list marker has no place inside a paragraph: it is dropped, and that counts as done.
    const auto dropMarker = [&Item] {
        Item.reset();
        return true;
    };
    // The new item takes over the paragraph (or line) start of the caret item, which continues it
    // once the new item stands before it.
    bool continueNext = false;
    const auto takeOverStart = [&](int No) {
        const TCustomDVItemInfo* old = GetItem(No);
        Item->SetSameAsPrev(false);
        Item->SetBR(old->BR());
        Item->SetPageBreakBefore(old->PageBreakBefore());
        if (old->BR())
            ParaNoToApply = -1;
        continueNext = true;
    };

    if (!caretItem) {
        ItemNo = ItemCount();
    } else if (caretItem->StyleNo < 0) {
        if (marker)
            return dropMarker();
        if (GetOffsetInCurItem() >= GetOffsAfterItem(caretItemNo)) {
            ItemNo = caretItemNo + 1;
            if (IsFullWidth(*caretItem))
                Item->SetSameAsPrev(false);
        } else {
            ItemNo = caretItemNo;
            if (!caretItem->SameAsPrev()) {
                if (Item->SameAsPrev())
                    takeOverStart(caretItemNo);
            } else {
                ParaNoToApply = -1;
                const bool afterMarker = caretItemNo > 0 && GetItem(caretItemNo - 1)->StyleNo == dvsListMarker;
                if (afterMarker && (fullWidth || (persistent && DVHasPersistentCP(*caretItem)))) {
                    InsertEmptyTextItem(caretItemNo, DVCopyTag(FCurTag, TagsArePChars()), false, true,
                        FCurTextStyleNo, caretItem->ParaNo);
                    ++ItemNo;
                    ++ItemsAdded;
                }
            }
        }
    } else if (GetItemTextR(caretItemNo).isEmpty()) {
        if (IsSticking(caretItemNo - 1, true) || IsSticking(caretItemNo, true))
            return refuse();
        const bool afterMarker = caretItemNo > 0 && GetItem(caretItemNo - 1)->StyleNo == dvsListMarker;
        const bool paraPersistent = ParaHasPersistentCP(caretItemNo);
        if ((afterMarker && (fullWidth || (!Item->SameAsPrev() && !marker))) || (persistent && paraPersistent)) {
            ItemNo = caretItemNo + 1;
        } else {
            // A list marker and a full-width item always start their paragraph.
            Item->SetSameAsPrev(!marker && !fullWidth && caretItem->SameAsPrev());
            if (!marker)
                Item->SetBR(caretItem->BR());
            Item->SetPageBreakBefore(caretItem->PageBreakBefore());
            // A persistent checkpoint of the replaced item stays in the paragraph.
            if (!Item->Checkpoint && DVHasPersistentCP(*caretItem))
                Item->Checkpoint = caretItem->Checkpoint->CreateCopy(TagsArePChars());
            bool fr = false;
            Do_DeleteItem(caretItemNo, fr);
            FullReformat = FullReformat || fr;
            ItemNo = caretItemNo;
            --ItemsAdded;
            Item->ParaNo = FCurParaStyleNo;
            if (marker) {
                auto* newMarker = static_cast<TDVMarkerItemInfo*>(Item.get());
                if (ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == dvsListMarker) {
                    const TCustomDVItemInfo* older = GetItem(ItemNo - 1);
                    Item->SetSameAsPrev(older->SameAsPrev());
                    Item->SetPageBreakBefore(older->PageBreakBefore());
                    Do_DeleteItem(ItemNo - 1, fr);
                    FullReformat = FullReformat || fr;
                    --ItemNo;
                    --ItemsAdded;
                }
                const TDVMarkerList* markers = GetMarkers(false);
                const int prevIndex = markers ? MarkerListPlace(ItemNo) - 1 : -1;
                if (const TDVMarkerItemInfo* prev = prevIndex >= 0 ? markers->Items(prevIndex) : nullptr)
                    if (prev->ListNo != newMarker->ListNo && AreListsCompatible(style, prev->ListNo, newMarker->ListNo))
                        newMarker->ListNo = prev->ListNo;
            }
        }
    } else {
        if (marker)
            return dropMarker();
        const int offs = GetOffsetInCurItem();
        const int length = ItemLength(caretItemNo);
        if (offs > length) {
            ItemNo = caretItemNo + 1;
            if (IsSticking(caretItemNo, true))
                return refuse();
            if (Option1 && Item->StyleNo == caretItem->StyleNo && Item->Tag == TDVTag())
                Item->Tag = DVCopyTag(caretItem->Tag, TagsArePChars());
        } else if (offs > 1) {
            if (IsProtected(caretItemNo, dvprModifyProtect))
                return refuse();
            const TDVRawByteString oldText = GetItemTextR(caretItemNo);
            TDVRawByteString tail = Do_DeleteSubstring(caretItemNo, offs, -1);
            std::unique_ptr<TCustomDVItemInfo> second = CreateTextItemCopy(*caretItem);
            second->SetSameAsPrev(true);
            bool fr = false;
            Do_InsertItem(caretItemNo + 1, tail, fr, false, std::move(second));
            FullReformat = FullReformat || fr;
            ++ItemsAdded;
            ItemNo = caretItemNo + 1;
            if (Option2) {
                ItemTextEdited(oldText, caretItemNo);
                ItemTextEdited(oldText, caretItemNo + 1);
            }
        } else {
            ItemNo = caretItemNo;
            if (IsSticking(caretItemNo - 1, true))
                return refuse();
            if (fullWidth || caretItem->SameAsPrev())
                ParaNoToApply = -1;
            // As before a non-text item: a full-width item never continues a list marker's
            // paragraph, an empty item of the current style stays with the marker.
            const bool afterMarker = caretItemNo > 0 && GetItem(caretItemNo - 1)->StyleNo == dvsListMarker;
            if (afterMarker && (fullWidth || (persistent && DVHasPersistentCP(*caretItem)))) {
                InsertEmptyTextItem(caretItemNo, DVCopyTag(FCurTag, TagsArePChars()), false, true, FCurTextStyleNo,
                    caretItem->ParaNo);
                ++ItemNo;
                ++ItemsAdded;
            } else if (!caretItem->SameAsPrev() && Item->SameAsPrev()) {
                takeOverStart(caretItemNo);
            }
        }
    }

    // After a list marker the item goes on in the marker's paragraph, in its style (the current
    // one may be another paragraph's).
    if (ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == dvsListMarker) {
        Item->SetSameAsPrev(true);
        Item->ParaNo = GetItem(ItemNo - 1)->ParaNo;
        ParaNoToApply = -1;
    }
    bool fr = false;
    if (fullWidth && ItemNo < ItemCount()) {
        Do_NewLine(ItemNo, false, fr, -1);
        Do_BR(ItemNo, false, fr);
        FullReformat = FullReformat || fr;
    }
    if (Item->StyleNo == dvsBreak)
        Item->ParaNo = 0;

    const bool isBreak = Item->StyleNo == dvsBreak;
    const int itemParaNo = Item->ParaNo;
    Do_InsertItem(ItemNo, Text, fr, false, std::move(Item));
    FullReformat = FullReformat || fr;
    const int next = ItemNo + 1;
    if (continueNext) {
        Do_NewLine(next, true, fr, -1);
        FullReformat = FullReformat || fr;
    }
    if (next < ItemCount() && GetItem(next)->SameAsPrev() && DVHasPersistentCP(*GetItem(next))
        && !GetItem(ItemNo)->Checkpoint)
        Do_MoveCP(next, ItemNo);
    if (ParaNoToApply >= 0 && ParaNoToApply != itemParaNo && !isBreak) {
        int first, last;
        ExpandToPara(ItemNo, ItemNo, first, last);
        Do_Para(first, last, fr, ParaNoToApply);
        FullReformat = FullReformat || fr;
    }
    if (next < ItemCount() && GetItem(next)->SameAsPrev() && DVHasPersistentCP(*GetItem(next))) {
        Do_NewLine(next, false, fr, -1);
        FullReformat = FullReformat || fr;
    }
    return true;
}
