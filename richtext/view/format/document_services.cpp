/*
 * Provides services on a document that has been laid out: soft page breaks, finding items by
 * position, selecting a line or a control, and the protection rules for editing. Positions are
 * translated between items, which hold the content, and draw items, which are the laid-out pieces,
 * so the lookups depend on an up-to-date layout. CanInsertHere brings together the paragraph,
 * sticking and text style checks that the methods before it make.
 */
#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QWidget>

TDVSoftPageBreakList* TCustomDVFormattedData::SoftPageBreaks() const { return F->SoftPageBreaks.get(); }

TDVSoftPageBreakList* TCustomDVFormattedData::GetSoftPageBreaks() { return F->SoftPageBreaks.get(); }

void TCustomDVFormattedData::AssignSoftPageBreaks(IDVPrintLayout& DVPrint)
{
    // The old breaks are cleared before the new list exists, because clearing also removes the
    // breaks kept inside items.
    ClearSoftPageBreaks();
    F->SoftPageBreaks = std::make_unique<TDVSoftPageBreakList>();
    // The first page needs no break.
    for (int page = 2; page <= DVPrint.PageCount(); ++page)
        AssignSoftPageBreak(DVPrint, page);
    if (GetOptions().Contains(dvoShowPageBreaks))
        Invalidate();
}

void TCustomDVFormattedData::AssignSoftPageBreak(IDVPrintLayout& DVPrint, int PageNo)
{
    // The list is created even if the break then goes into an item: ClearSoftPageBreaks returns
    // early without a list and would leave the items' breaks in place.
    if (!F->SoftPageBreaks)
        F->SoftPageBreaks = std::make_unique<TDVSoftPageBreakList>();
    // A complex break is stored by the print layout in the item concerned and gets no entry in the
    // list.
    if (DVPrint.IsComplexSoftPageBreak(PageNo)) {
        DVPrint.AssignComplexSoftPageBreakToItem(PageNo, *this);
        return;
    }
    auto info = std::make_unique<TDVSoftPageBreakInfo>();
    DVPrint.GetFirstItemOnPageEx(PageNo, info->ItemNo, info->Offset, info->ExtraData);
    F->SoftPageBreaks->Add(std::move(info));
}

// Returns true only when a list existed and was removed, along with the breaks held by the items.
bool TCustomDVFormattedData::ClearSoftPageBreaks()
{
    // A print job lays out its own copy while it prints; its breaks stay.
    if (GetFlags().Contains(dvflPrinting) || !F->SoftPageBreaks)
        return false;
    F->SoftPageBreaks.reset();
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->ClearSoftPageBreaks();
    return true;
}

int TCustomDVFormattedData::GetLineNo(int ItemNo, int ItemOffs) const
{
    int no = -1, offs = 0;
    Item2DrawItem(ItemNo, ItemOffs, no, offs);
    if (no < 0)
        return 0;
    int lines = 0;
    for (int i = 0; i <= no; ++i)
        if (F->DrawItems[i]->FromNewLine)
            ++lines;
    return lines;
}

void TCustomDVFormattedData::GetItemAt(int X, int Y, int& ItemNo, int& OffsetInItem)
{
    int no = -1, offs = 0;
    FindDrawItemAtPos(X, Y, no, offs, true);
    // When nothing is found only ItemNo is set, to -1; OffsetInItem keeps the caller's value and
    // must not be read.
    ItemNo = -1;
    if (no >= 0)
        DrawItem2Item(no, offs, ItemNo, OffsetInItem);
}

// Descends through nested documents to the innermost one under the point. DVData names the
// document that ItemNo and OffsetInItem refer to, so the three must be used together; ItemNo can
// be -1 while DVData is already a nested document.
void TCustomDVFormattedData::GetItemAtEx(int X, int Y, TCustomDVFormattedData*& DVData, int& ItemNo,
    int& OffsetInItem, bool Strict, bool& InSubDVDataOwnerItem)
{
    DVData = this;
    InSubDVDataOwnerItem = false;
    ItemNo = -1;
    int no = -1, offs = 0;
    FindDrawItemAtPos(X, Y, no, offs, Strict);
    if (no < 0)
        return;
    DrawItem2Item(no, offs, ItemNo, OffsetInItem);
    TCustomDVItemInfo* item = GetItem(ItemNo);
    // The item is asked with coordinates relative to its first draw item.
    const TDVDrawLineInfo* first = F->DrawItems[item->DrawItemNo];
    auto* sub = dynamic_cast<TCustomDVFormattedData*>(item->GetSubDVDataAt(X - first->Left, Y - first->Top));
    if (sub) {
        int left, top, subLeft, subTop;
        GetOriginEx(left, top);
        sub->GetOriginEx(subLeft, subTop);
        // The point moves from this document's coordinates to the nested one's through their
        // origins. With origins at 10 and 60, an X of 75 here becomes 75 + 10 - 60 = 25 there.
        sub->GetItemAtEx(X + left - subLeft, Y + top - subTop, DVData, ItemNo, OffsetInItem, Strict,
            InSubDVDataOwnerItem);
        return;
    }
    // Reached only when the point is in no nested document, so true means it hit the owning item
    // itself, for example between a table's cells.
    InSubDVDataOwnerItem = item->GetBoolValue(dvbpHasSubDVData);
}

void TCustomDVFormattedData::SelectLine(int ItemNo, int Offs)
{
    int no = -1, offs = 0;
    Item2DrawItem(ItemNo, Offs, no, offs);
    if (no < 0)
        return;
    int first, last;
    GetScreenLineBounds(no, first, last);
    int startNo, startOffs, endNo, endOffs;
    // The line runs from before its first draw item to after its last, and both ends are turned
    // back into item positions, since a line can begin or end in the middle of an item.
    DrawItem2Item(first, GetOffsBeforeDrawItem(first), startNo, startOffs);
    DrawItem2Item(last, GetOffsAfterDrawItem(last), endNo, endOffs);
    SetSelectionBounds(startNo, startOffs, endNo, endOffs);
}

bool TCustomDVFormattedData::SelectControl(const QWidget* AControl)
{
    for (int i = 0; i < ItemCount(); ++i) {
        TCustomDVItemInfo* item = GetItem(i);
        if (item->StyleNo >= 0)
            continue;
        if (item->OwnsControl(AControl)) {
            // The selection is made in the document that Edit returns, not through this pointer.
            // Without such a document the search ends with false, as the control's owner has
            // already been found.
            auto* target = dynamic_cast<TCustomDVFormattedData*>(Edit());
            if (!target)
                return false;
            target->SetSelectionBounds(i, 0, i, 1);
            target->Invalidate();
            return true;
        }
        // Documents that cannot show a selection (those of notes) are passed by.
        std::unique_ptr<TDVStoreSubDVData> state;
        for (TCustomDVData* sub = item->GetSubDVData(state, dvdFirst); sub; sub = item->GetSubDVData(state, dvdNext))
            if (auto* formatted = dynamic_cast<TCustomDVFormattedData*>(sub); formatted && formatted->SelectControl(AControl))
                return true;
    }
    return false;
}

bool TCustomDVFormattedData::IsProtected(int ItemNo, TDVProtectOption Option) const
{
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    const TDVStyle* style = GetDVStyle();
    // A text item is judged by its actual style alone; the checks below are for other items.
    if (item->StyleNo >= 0)
        return style->TextStyles()[GetActualStyle(*item)].Protection.Contains(Option);
    if (Option == dvprDeleteProtect)
        if (auto* rect = dynamic_cast<const TDVRectItemInfo*>(item); rect && rect->DeleteProtect)
            return true;
    // An item that is not text may have no associated text style, so the number is checked against
    // the style list before use.
    const int styleNo = item->AssociatedTextStyleNo();
    return styleNo >= 0 && styleNo < style->TextStyles().Count() && style->TextStyles()[styleNo].Protection.Contains(Option);
}

bool TCustomDVFormattedData::IsParaProtected(int ParaNo, TDVParaOption Option) const
{
    return GetDVStyle()->ParaStyles()[ParaNo].Options.Contains(Option);
}

bool TCustomDVFormattedData::IsItemParaProtected(int ItemNo) const
{
    return IsParaProtected(GetItem(ItemNo)->ParaNo, dvpaoReadOnly);
}

// Tells whether the gap after FirstItemNo is closed to insertion. A negative number means the gap
// before the first item, and the last item's number the gap after it. Unless NoSound is set, a
// closed gap also beeps.
bool TCustomDVFormattedData::IsSticking(int FirstItemNo, bool NoSound)
{
    bool result = false;
    if (ItemCount() == 0)
        return false;
    // In between, both neighbors must share the same option: dvprSticking on one and dvprSticking2
    // on the other do not stick together.
    if (FirstItemNo < 0)
        result = IsProtected(0, dvprStickToTop);
    else if (FirstItemNo >= ItemCount() - 1)
        result = IsProtected(ItemCount() - 1, dvprStickToBottom);
    else
        for (const TDVProtectOption option : {dvprSticking, dvprSticking2, dvprSticking3})
            if (IsProtected(FirstItemNo, option) && IsProtected(FirstItemNo + 1, option))
                result = true;
    if (result && !NoSound)
        Beep();
    return result;
}

bool TCustomDVFormattedData::CanInsertHere(int ItemNo, int Offs)
{
    if (IsItemParaProtected(ItemNo))
        return false;
    // An edge of an item is a gap between two items, so sticking decides there and
    // dvprModifyProtect is not consulted. Before item 5 the pair 4 and 5 is tested, after it the
    // pair 5 and 6; before item 0 the number is -1, which tests the top of the document.
    if (Offs <= GetOffsBeforeItem(ItemNo))
        return !IsSticking(ItemNo - 1, true);
    if (Offs >= GetOffsAfterItem(ItemNo))
        return !IsSticking(ItemNo, true);
    return !IsProtected(ItemNo, dvprModifyProtect);
}
