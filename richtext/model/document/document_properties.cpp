// Reading and changing single items of a document by index: typed information, tags, paragraph flags, extra properties.
#include "richtext/model/document/custom_dv_data.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/text/unicode_text.h"

namespace {

// Fetches an item as the kind the caller needs, and throws when the cast fails. The accessors
// below call it first, so a wrong kind leaves the item and the output arguments untouched. Classes
// derived from T are accepted as well.
template <typename T> T* ItemOf(const TCustomDVData& Data, int ItemNo)
{
    auto* item = dynamic_cast<T*>(Data.GetItem(ItemNo));
    if (!item)
        throw EDocViewError(DVErrWrongItemKind);
    return item;
}

} // namespace

void TCustomDVData::GetBreakInfo(int ItemNo, unsigned char& AWidth, TDVBreakStyle& AStyle, TColor& AColor, TDVTag& ATag) const
{
    const auto* item = ItemOf<TDVBreakItemInfo>(*this, ItemNo);
    AWidth = item->LineWidth;
    AStyle = item->Style;
    AColor = item->Color;
    ATag = item->Tag;
}

// The tag goes through SetItemTag, as in the other setters here, so that tag changes keep a single
// route.
void TCustomDVData::SetBreakInfo(int ItemNo, unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag)
{
    auto* item = ItemOf<TDVBreakItemInfo>(*this, ItemNo);
    item->LineWidth = AWidth;
    item->Style = AStyle;
    item->Color = AColor;
    SetItemTag(ItemNo, ATag);
}

// The image list is handed out as the pointer the item holds, not as a copy.
void TCustomDVData::GetBulletInfo(int ItemNo, QByteArray& AName, int& AImageIndex, TImageList*& AImageList, TDVTag& ATag) const
{
    const auto* item = ItemOf<TDVBulletItemInfo>(*this, ItemNo);
    AName = item->ItemText;
    AImageIndex = item->ImageIndex;
    AImageList = item->ImageList;
    ATag = item->Tag;
}

// The image list argument is not applied; the item keeps the list it already has, and AImageIndex
// refers to that one.
void TCustomDVData::SetBulletInfo(int ItemNo, const QByteArray& AName, int AImageIndex, TImageList*, const TDVTag& ATag)
{
    auto* item = ItemOf<TDVBulletItemInfo>(*this, ItemNo);
    item->ImageIndex = AImageIndex;
    SetItemTag(ItemNo, ATag);
    // The name is written through the item list by index, while GetBulletInfo reads it from the
    // item's ItemText.
    Items().Put(ItemNo, AName);
}

void TCustomDVData::GetHotspotInfo(int ItemNo, QByteArray& AName, int& AImageIndex, int& AHotImageIndex,
    TImageList*& AImageList, TDVTag& ATag) const
{
    const auto* item = ItemOf<TDVHotspotItemInfo>(*this, ItemNo);
    AName = item->ItemText;
    AImageIndex = item->ImageIndex;
    AHotImageIndex = item->HotImageIndex;
    AImageList = item->ImageList;
    ATag = item->Tag;
}

void TCustomDVData::SetHotspotInfo(
    int ItemNo, const QByteArray& AName, int AImageIndex, int AHotImageIndex, TImageList*, const TDVTag& ATag)
{
    auto* item = ItemOf<TDVHotspotItemInfo>(*this, ItemNo);
    item->ImageIndex = AImageIndex;
    item->HotImageIndex = AHotImageIndex;
    SetItemTag(ItemNo, ATag);
    Items().Put(ItemNo, AName);
}

// Agr is only borrowed: the item goes on owning the picture, and the pointer dangles once
// SetPictureInfo puts another picture in its place.
void TCustomDVData::GetPictureInfo(int ItemNo, QByteArray& AName, TDVGraphic*& Agr, TDVVAlign& AVAlign, TDVTag& ATag) const
{
    const auto* item = ItemOf<TDVGraphicItemInfo>(*this, ItemNo);
    AName = item->ItemText;
    Agr = item->Image.get();
    AVAlign = item->VAlign;
    ATag = item->Tag;
}

// Takes over the new picture and answers whether the item's size or alignment changed, which a
// caller can use to decide about formatting again. Replacing a 100x50 picture by another 100x50
// one with the same alignment answers false; a 100x60 one answers true. A null Agr keeps the
// present picture and changes only the other values.
bool TCustomDVData::SetPictureInfo(
    int ItemNo, const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign, const TDVTag& ATag)
{
    auto* item = ItemOf<TDVGraphicItemInfo>(*this, ItemNo);
    bool changed = item->VAlign != AVAlign;
    if (Agr && Agr.get() != item->Image.get()) {
        // The old size must be read before the move below, which destroys the old picture. An item
        // without a picture counts as 0x0, so its first picture of any real size reports a change.
        const int oldWidth = item->Image ? item->Image->Width() : 0, oldHeight = item->Image ? item->Image->Height() : 0;
        changed = changed || Agr->Width() != oldWidth || Agr->Height() != oldHeight;
        item->Image = std::move(Agr);
        // The animator is updated only after the new picture is in place, since it works from the
        // item's current picture.
        item->UpdateAnimator(this);
    }
    item->VAlign = AVAlign;
    SetItemTag(ItemNo, ATag);
    Items().Put(ItemNo, AName);
    // Runs even if the picture was kept, and after any replacement, so that the palette data
    // belongs to the picture the item now holds.
    item->UpdatePaletteInfo(GetDoInPaletteMode(), true, GetDVPalette(), GetDVLogPalette());
    return changed;
}

void TCustomDVData::GetControlInfo(int ItemNo, QByteArray& AName, QWidget*& Actrl, TDVVAlign& AVAlign, TDVTag& ATag) const
{
    const auto* item = ItemOf<TDVControlItemInfo>(*this, ItemNo);
    AName = item->ItemText;
    Actrl = item->Control();
    AVAlign = item->VAlign;
    ATag = item->Tag;
}

// Only a different vertical alignment answers true; a new name or tag is stored without being
// reported.
bool TCustomDVData::SetControlInfo(int ItemNo, const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag)
{
    auto* item = ItemOf<TDVControlItemInfo>(*this, ItemNo);
    const bool changed = item->VAlign != AVAlign;
    item->VAlign = AVAlign;
    SetItemTag(ItemNo, ATag);
    Items().Put(ItemNo, AName);
    return changed;
}

void TCustomDVData::GetTextInfo(int ItemNo, QString& AText, TDVTag& ATag) const
{
    // Negative styles mark items that are not text. They are refused before either output argument
    // is written.
    if (GetItemStyle(ItemNo) < 0)
        throw EDocViewError(DVErrWrongItemKind);
    AText = GetItemTextW(ItemNo);
    ATag = GetItem(ItemNo)->Tag;
}

TDVTag TCustomDVData::GetItemTag(int ItemNo) const
{
    return GetItem(ItemNo)->Tag;
}

// Writes only when the tag differs, so setting an equal tag has no effect at all.
void TCustomDVData::SetItemTag(int ItemNo, const TDVTag& ATag)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (item->Tag == ATag)
        return;
    item->Tag = ATag;
}

// An item starts a paragraph when it neither continues the previous item's line (dvioSameAsPrev)
// nor follows a line break inside the paragraph (dvioBR). An item with only dvioBR is therefore no
// paragraph start, though IsFromNewLine answers true for it.
bool TCustomDVData::IsParaStart(int ItemNo) const
{
    const TDVItemOptions o = GetItem(ItemNo)->ItemOptions;
    return !o.Contains(dvioSameAsPrev) && !o.Contains(dvioBR);
}

bool TCustomDVData::IsFromNewLine(int ItemNo) const
{
    return !GetItem(ItemNo)->ItemOptions.Contains(dvioSameAsPrev);
}

void TCustomDVData::SetGrouped(int ItemNo, bool Grouped)
{
    // Announced before the flag is changed, so whatever reacts to the call still finds the item in
    // its old state.
    BeforeItemsChange(ItemNo);
    GetItem(ItemNo)->ItemOptions.Set(dvioGroupWithNext, Grouped);
}

bool TCustomDVData::IsPageBreakBeforeItem(int ItemNo) const
{
    if (ItemNo < 0 || ItemNo >= ItemCount())
        throw EDocViewError(DVErrItemIndexOutOfBounds);
    return GetItem(ItemNo)->PageBreakBefore();
}

// Checks the index first, then may move the break to the item before, and only then announces and
// makes the change.
void TCustomDVData::SetPageBreakBeforeItem(int ItemNo, bool Value)
{
    if (ItemNo < 0 || ItemNo >= ItemCount())
        throw EDocViewError(DVErrItemIndexOutOfBounds);
    // A list marker comes ahead of its paragraph's text, so the break has to sit on the marker to
    // precede the whole paragraph. With a marker at item 4 and its text at 5, a call for 5 changes
    // item 4.
    if (ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == dvsListMarker)
        --ItemNo;
    // Must follow the step back above, so that the item announced is the one that really changes.
    BeforeItemsChange(ItemNo);
    GetItem(ItemNo)->SetPageBreakBefore(Value);
}

// Answers whether the item accepted the property. A refused value leaves the animator alone.
bool TCustomDVData::SetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int Value)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    const bool accepted = item->SetExtraIntProperty(Prop, Value);
    // These three properties affect how an animated picture is shown, so the animator has to
    // follow them; for other properties the update would be wasted.
    if (accepted && (Prop == dvepImageWidth || Prop == dvepImageHeight || Prop == dvepAnimationInterval))
        item->UpdateAnimator(this);
    return accepted;
}

bool TCustomDVData::GetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int& Value) const
{
    return GetItem(ItemNo)->GetExtraIntProperty(Prop, Value);
}

bool TCustomDVData::SetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value)
{
    return GetItem(ItemNo)->SetExtraStrProperty(Prop, Value);
}

bool TCustomDVData::GetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, QString& Value) const
{
    return GetItem(ItemNo)->GetExtraStrProperty(Prop, Value);
}

// Searches from the first item and stops at the first one that claims the control; -1 means that
// no item does.
int TCustomDVData::FindControlItemNo(const QWidget* actrl) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (GetItem(i)->OwnsControl(actrl))
            return i;
    return -1;
}
