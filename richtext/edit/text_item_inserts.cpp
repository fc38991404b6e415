// The text-item builders that insert what they build (through the item primitives).
#include "richtext/edit/edit_dv_data.h"

TCustomDVItemInfo* TDVEditDVData::InsertNewTextItem(const TDVRawByteString& Text, int ItemNo, bool& FullReformat,
    bool BR, bool SameAsPrev, int StyleNo, int ParaNo, const TDVTag& Tag)
{
    // The raw pointer is taken before the move, because the unique_ptr is empty once Do_InsertItem
    // has received it. The caller gets a non-owning pointer.
    std::unique_ptr<TCustomDVItemInfo> item = CreateTextItem(Tag, ParaNo, BR, SameAsPrev, StyleNo);
    TCustomDVItemInfo* result = item.get();
    // Do_InsertItem gets a local copy, so the caller's constant text stays as it was.
    TDVRawByteString text = Text;
    Do_InsertItem(ItemNo, text, FullReformat, false, std::move(item));
    return result;
}

TCustomDVItemInfo* TDVEditDVData::InsertTextItemCopy(const TDVRawByteString& Text, int ItemNo, bool& FullReformat,
    bool BR, bool SameAsPrev, const TCustomDVItemInfo& Template, const TDVTag& Tag)
{
    // No style or paragraph number is passed here: the new item is built from Template, while the
    // tag and the BR and SameAsPrev flags come from the arguments.
    std::unique_ptr<TCustomDVItemInfo> item = CreateTextItemFrom(Tag, Template, BR, SameAsPrev);
    TCustomDVItemInfo* result = item.get();
    TDVRawByteString text = Text;
    Do_InsertItem(ItemNo, text, FullReformat, false, std::move(item));
    return result;
}

TCustomDVItemInfo* TDVEditDVData::InsertEmptyTextItem(
    int ItemNo, const TDVTag& Tag, bool BR, bool SameAsPrev, int StyleNo, int ParaNo)
{
    // The layout answer of the insertion ends in this local, so callers don't receive it.
    bool fullReformat = false;
    return InsertNewTextItem(TDVRawByteString(), ItemNo, fullReformat, BR, SameAsPrev, StyleNo, ParaNo, Tag);
}
