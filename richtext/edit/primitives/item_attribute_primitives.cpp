// The recorded primitives of item attributes: text styles, alignment, control size, extra properties, tags and reformat requests.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/primitives/new_record.h"
#include "richtext/edit/undo/item_attribute_records.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/styles/style_sheet.h"

namespace {

// Changes one attribute of one item at a time and puts its former value into an undo record. The
// setters share one order: read the old value, leave if nothing would change, record, then write;
// a record filled after the write would hold the new value. Do_ReformateRange differs, as it
// records a request and changes no item.
constexpr const char* DVErrInvalidTypecast = "Invalid class typecast";

} // namespace

// Changes the style of a text item; items with a negative StyleNo and negative new styles are
// skipped without an error. The item stores StyleNo as given, but the range check and the encoding
// flag use the style that GetActualStyle2 returns for it and the item's paragraph.
void TDVEditDVData::Do_StyleNo(int ItemNo, int StyleNo)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    const TDVStyle* sheet = GetDVStyle();
    if (item->StyleNo < 0 || item->StyleNo == StyleNo || StyleNo < 0)
        return;
    const int actual = GetActualStyle2(StyleNo, item->ParaNo);
    // A style the sheet does not have would leave the item unreadable.
    if (!sheet || actual >= sheet->TextStyles().Count())
        return;
    auto record = DVNewUndoRecord<TDVUndoStyleNoInfo>(dvuStyleNo, ItemNo);
    record->WasStyleNo = item->StyleNo;
    AddUndoInfo(std::move(record));
    item->StyleNo = StyleNo;
    // The flag follows the new style, but the text itself is not converted here, so the caller has
    // to keep the two in step.
    if (DVIsUnicodeStyle(sheet, actual))
        item->ItemOptions.Include(dvioUnicode);
    else
        item->ItemOptions.Exclude(dvioUnicode);
}

void TDVEditDVData::Do_AssociatedTextStyleNo(int ItemNo, int TextStyleNo)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    const int old = item->AssociatedTextStyleNo();
    // This replaces an associated style but never adds one: an item that reports a negative number
    // is skipped.
    if (old < 0 || old == TextStyleNo || TextStyleNo < 0)
        return;
    auto record = DVNewUndoRecord<TDVUndoAssociatedTextStyleNoInfo>(dvuStyleNo, ItemNo);
    record->WasStyleNo = old;
    AddUndoInfo(std::move(record));
    item->SetAssociatedTextStyleNo(TextStyleNo);
}

void TDVEditDVData::Do_ChangeVAlign(int ItemNo, TDVVAlign VAlign)
{
    auto* item = dynamic_cast<TDVRectItemInfo*>(GetItem(ItemNo));
    // A wrong item type is an error here, whereas Do_Resize ignores one.
    if (!item)
        throw EDocViewError(DVErrInvalidTypecast);
    if (item->VAlign == VAlign)
        return;
    auto record = DVNewUndoRecord<TDVUndoChangeVAlignInfo>(dvuChangeText, ItemNo);
    record->VAlign = item->VAlign;
    AddUndoInfo(std::move(record));
    item->VAlign = VAlign;
}

void TDVEditDVData::Do_Resize(int ItemNo, int Width, int Height, bool Reformat)
{
    auto* item = dynamic_cast<TDVControlItemInfo*>(GetItem(ItemNo));
    if (!item || !item->Control())
        return;
    QWidget* control = item->Control();
    if (control->width() == Width && control->height() == Height)
        return;
    auto record = DVNewUndoRecord<TDVUndoResizeInfo>(dvuModifyItem, ItemNo);
    // The former size comes from the control itself, so it has to be read before ResizeControl
    // changes it.
    record->Width = control->width();
    record->Height = control->height();
    AddUndoInfo(std::move(record));
    ResizeControl(ItemNo, Width, Height, Reformat);
}

void TDVEditDVData::Do_ExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int Value)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    int old = 0;
    // When the getter returns false the item is left alone and nothing is recorded.
    if (!item->GetExtraIntProperty(Prop, old) || old == Value)
        return;
    auto record = DVNewUndoRecord<TDVUndoExtraIntProperty>(dvuModifyItem, ItemNo);
    record->Prop = Prop;
    record->OldValue = old;
    AddUndoInfo(std::move(record));
    item->SetExtraIntProperty(Prop, Value);
    // The animator is updated after the write, so that it works with the new value.
    if (Prop == dvepImageWidth || Prop == dvepImageHeight || Prop == dvepAnimationInterval)
        item->UpdateAnimator(this);
}

void TDVEditDVData::Do_ExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    QString old;
    if (!item->GetExtraStrProperty(Prop, old) || old == Value)
        return;
    auto record = DVNewUndoRecord<TDVUndoExtraStrProperty>(dvuModifyItem, ItemNo);
    record->Prop = Prop;
    record->OldValue = old;
    AddUndoInfo(std::move(record));
    item->SetExtraStrProperty(Prop, Value);
}

void TDVEditDVData::Do_ReformateRange(int StartNo, int EndNo, bool SuperReformat)
{
    auto record = DVNewUndoRecord<TDVUndoReformateRange>(dvuMisc, StartNo);
    record->LastAffectedItemNo = EndNo;
    record->SuperReformat = SuperReformat;
    AddUndoInfo(std::move(record));
}

// Tags are values: the item always gets its own copy, so AssignAsIs changes nothing here.
void TDVEditDVData::Do_Tag(int ItemNo, const TDVTag& Tag, bool AssignAsIs)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    if (DVAreTagsEqual(item->Tag, Tag, TagsArePChars()))
        return;
    auto record = DVNewUndoRecord<TDVUndoTagInfo>(dvuTag, ItemNo);
    // The record needs a copy of its own, since the item's tag is overwritten next.
    record->WasTag = DVCopyTag(item->Tag, TagsArePChars());
    AddUndoInfo(std::move(record));
    item->Tag = DVCopyTag(Tag, TagsArePChars());
}
