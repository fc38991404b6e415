#include "richtext/edit/styles/text_style_converter.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

TDVTextStyleConverter::TDVTextStyleConverter(TDVEditDVData& Data, int UserData, bool ToWholeParas, bool ClearTags)
    : FData(Data), FUserData(UserData), FToWholeParas(ToWholeParas), FClearTags(ClearTags)
{
}

void TDVTextStyleConverter::ConvertSelection()
{
    const TDVStyle* sheet = FData.GetDVStyle();
    if (!sheet || Start.ItemNo < 0)
        return;
    // From the last item to the first, so that splits leave the numbers of the items still to come.
    for (int i = End.ItemNo; i >= Start.ItemNo; --i) {
        TCustomDVItemInfo* item = FData.GetItem(i);
        const bool isFirst = i == Start.ItemNo;
        const bool isLast = i == End.ItemNo;
        if (item->StyleNo < 0) {
            // A non-text item takes part when the selection holds it from its start to its end.
            if ((!isFirst || Start.Offs <= 0) && (!isLast || End.Offs >= 1))
                item->ApplyStyleConversion(&FData, i, FUserData);
            continue;
        }
        const int length = FData.ItemLength(i);
        const int from = isFirst ? Start.Offs : 1;
        const int to = isLast ? End.Offs : length + 1;
        if (length > 0 && from >= to)
            continue;
        const int newStyle = NewStyleOf(i);
        if (newStyle == FData.GetActualStyle(*item))
            continue;
        const bool splitProtected
            = sheet->TextStyles()[FData.GetActualStyle(*item)].Protection.Contains(dvprStyleSplitProtect);
        if (splitProtected || length == 0) {
            ConvertWhole(i, newStyle);
            continue;
        }
        if (to <= length)
            SplitAfter(i, to);
        if (from > 1) {
            SplitAfter(i, from);
            ConvertWhole(i + 1, newStyle);
        } else
            ConvertWhole(i, newStyle);
    }
}

bool TDVTextStyleConverter::ConvertItem(int ItemNo)
{
    const int newStyle = NewStyleOf(ItemNo);
    if (newStyle == FData.GetActualStyle(*FData.GetItem(ItemNo)))
        return false;
    ConvertWhole(ItemNo, newStyle);
    return true;
}

int TDVTextStyleConverter::NewStyleOf(int ItemNo) const
{
    const TCustomDVItemInfo* item = FData.GetItem(ItemNo);
    return FData.ConvertStyleNo(FData.GetActualStyle(*item), item->ParaNo, FUserData, true, FToWholeParas);
}

void TDVTextStyleConverter::ConvertWhole(int ItemNo, int NewStyleNo)
{
    const TDVStyle* sheet = FData.GetDVStyle();
    TCustomDVItemInfo* item = FData.GetItem(ItemNo);
    if (FClearTags)
        FData.Do_Tag(ItemNo, TDVTag(), true);
    const bool wasUnicode = item->ItemOptions.Contains(dvioUnicode);
    const bool becomesUnicode = DVIsUnicodeStyle(sheet, NewStyleNo);
    if (wasUnicode == becomesUnicode) {
        FData.Do_StyleNo(ItemNo, NewStyleNo);
        return;
    }
    // 8-bit text is read in the code page of its old style and written in the new style's one, where
    // characters it lacks become "?". The text changes while the item is an 8-bit one (before the
    // style to Unicode, after it from Unicode), which takes text of any length, so that undoing and
    // redoing go through the same states.
    const QString wide
        = DVUItemTextToWide(FData.GetItemTextR(ItemNo), wasUnicode, FData.GetStyleCodePage(FData.GetActualStyle(*item)));
    const TDVRawByteString converted = DVUWideToItemText(wide, becomesUnicode, FData.GetStyleCodePage(NewStyleNo));
    if (becomesUnicode) {
        FData.Do_ChangeTextR(ItemNo, converted);
        FData.Do_StyleNo(ItemNo, NewStyleNo);
    } else {
        FData.Do_StyleNo(ItemNo, NewStyleNo);
        FData.Do_ChangeTextR(ItemNo, converted);
    }
}

void TDVTextStyleConverter::SplitAfter(int ItemNo, int Offs)
{
    TCustomDVItemInfo* item = FData.GetItem(ItemNo);
    // The text after the cut moves into the new item, sharing one copy with the undo record.
    TDVRawByteString rest = FData.Do_DeleteSubstring(ItemNo, Offs, -1);
    std::unique_ptr<TCustomDVItemInfo> part = FData.CreateTextItemCopy(*item);
    part->SetSameAsPrev(true);
    bool fullReformat = false;
    FData.Do_InsertItem(ItemNo + 1, rest, fullReformat, false, std::move(part));
    ++ItemsAdded;
    // A start on the cut goes with the text after it, an end stays with the text before it.
    if (Start.ItemNo > ItemNo)
        ++Start.ItemNo;
    else if (Start.ItemNo == ItemNo && Start.Offs >= Offs)
        Start = {ItemNo + 1, Start.Offs - Offs + 1};
    if (End.ItemNo > ItemNo)
        ++End.ItemNo;
    else if (End.ItemNo == ItemNo && End.Offs > Offs)
        End = {ItemNo + 1, End.Offs - Offs + 1};
}

void TDVTextStyleConverter::JoinNeighbours(int First, int Last)
{
    First = std::max(First, 0);
    Last = std::min(Last, FData.ItemCount() - 1);
    int joined = 0;
    for (int i = Last - 1; i >= First; --i) {
        if (!FData.CanConcateItems(i, FData.GetItem(i), false, FData.GetItem(i + 1)))
            continue;
        const int firstLength = FData.ItemLength(i);
        FData.Do_Concate(i);
        --ItemsAdded;
        ++joined;
        for (TDVItemEdge* edge : {&Start, &End}) {
            if (edge->ItemNo == i + 1)
                *edge = {i, edge->Offs + firstLength};
            else if (edge->ItemNo > i + 1)
                --edge->ItemNo;
        }
    }
    for (int i = First; i <= std::min(Last - joined, FData.ItemCount() - 1); ++i)
        FData.GetItem(i)->ClearLiveSpellingResult();
}
