// Joining a text item with the text item after it, recording undo.
#include "richtext/edit/edit_dv_data.h"

void TDVEditDVData::Do_Concate(int ItemNo)
{
    const int next = ItemNo + 1;
    TCustomDVItemInfo* first = GetItem(ItemNo);
    TCustomDVItemInfo* second = GetItem(next);
    const bool unicodeDiffers = first->ItemOptions.Contains(dvioUnicode) != second->ItemOptions.Contains(dvioUnicode);
    bool fullReformat = false;
    if (unicodeDiffers && !GetItemTextR(next).isEmpty()) {
        // Texts of different encodings cannot be joined byte for byte: an empty first item is
        // dropped in favour of the second; a first item with text keeps it, and nothing is joined.
        if (!GetItemTextR(ItemNo).isEmpty())
            return;
        if (first->ParaStart(false))
            Do_NewLine(next, false, fullReformat, first->ParaNo);
        if (first->BR())
            Do_BR(next, true, fullReformat);
        if (first->Checkpoint && !second->Checkpoint)
            Do_AddCP(next, first->Checkpoint->CreateCopy(TagsArePChars()));
        Do_DeleteItemOfWidth(ItemNo, -1, fullReformat);
        return;
    }
    int styleOfNext = -1;
    if (GetItemTextR(ItemNo).isEmpty()) {
        styleOfNext = second->StyleNo;
        Do_Tag(ItemNo, second->Tag, false);
    }
    Do_InsertSubstring(ItemNo, ItemLength(ItemNo) + 1, GetItemTextR(next));
    if (second->Checkpoint && !first->Checkpoint)
        Do_AddCP(ItemNo, second->Checkpoint->CreateCopy(TagsArePChars()));
    Do_DeleteItemOfWidth(next, -1, fullReformat);
    if (styleOfNext != -1)
        Do_StyleNo(ItemNo, styleOfNext);
}
