// The caret's item read and changed: the item at the caret of the open cell editor through the item commands, and bullets, hotspots and controls changed with undo.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/commands/command_support.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"

namespace {

// The editor the caret's commands go to and the item at its caret; without an item, the kind error.
int CaretItemOf(TCustomDocViewEdit& Editor, TCustomDocViewEdit*& Top)
{
    // Top is assigned before the check, and the number answered is valid only in Top's document,
    // not in that of Editor. With 3 items, 0 to 2 pass, while -1 and 3 raise.
    Top = Editor.TopLevelEditor();
    const int itemNo = Top->EditDVData()->GetCurItemNo();
    if (itemNo < 0 || itemNo >= Top->EditDVData()->ItemCount())
        throw EDocViewError(DVErrWrongItemKind);
    return itemNo;
}

} // namespace

// The item keeps its own image list: the indices given are into it.
void TCustomDocViewEdit::SetBulletInfoEd(
    int ItemNo, const QByteArray& AName, int AImageIndex, TImageList*, const TDVTag& ATag)
{
    // A refused change returns before the kind check, so a wrong item raises only when editing is
    // allowed.
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // The kind is checked before the undo sequence begins, so an exception leaves no sequence
    // started.
    TDVBulletItemInfo* old = KindOf<TDVBulletItemInfo>(*data, ItemNo);
    data->BeginUndoSequence(dvutModifyItem, true);
    // The item is replaced as a whole rather than edited in place. What the caller does not pass,
    // the image list, alignment and paragraph, is carried over from the old item.
    auto item = std::make_unique<TDVBulletItemInfo>(data, AImageIndex, old->ImageList, old->VAlign);
    item->Tag = ATag;
    item->ParaNo = old->ParaNo;
    // Ownership of the new item passes on here, and old is not read after this.
    data->Do_ModifyItem(ItemNo, AName, std::move(item));
    data->Invalidate();
    Change();
}

// Works as SetBulletInfoEd does, with the second image index for the hot state added. The image
// list passed in is ignored.
void TCustomDocViewEdit::SetHotspotInfoEd(
    int ItemNo, const QByteArray& AName, int AImageIndex, int AHotImageIndex, TImageList*, const TDVTag& ATag)
{
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // Raises before any undo record is made when the item is no hotspot.
    TDVHotspotItemInfo* old = KindOf<TDVHotspotItemInfo>(*data, ItemNo);
    data->BeginUndoSequence(dvutModifyItem, true);
    auto item = std::make_unique<TDVHotspotItemInfo>(data, AImageIndex, AHotImageIndex, old->ImageList, old->VAlign);
    item->Tag = ATag;
    item->ParaNo = old->ParaNo;
    data->Do_ModifyItem(ItemNo, AName, std::move(item));
    data->Invalidate();
    Change();
}

// Changes the control's item in place, unlike the bullet and hotspot setters, so the widget itself
// is not replaced. Name, alignment and tag are separate undo records joined in one group.
void TCustomDocViewEdit::SetControlInfoEd(int ItemNo, const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag)
{
    if (!BeforeChange(false))
        return;
    TDVEditDVData* data = EditDVData();
    // Read before anything changes, to tell below whether the alignment really differs.
    const TDVVAlign oldVAlign = KindOf<TDVControlItemInfo>(*data, ItemNo)->VAlign;
    data->BeginUndoSequence(dvutModifyItem, true);
    {
        // SetItemTagEd begins an undo sequence of its own; group mode keeps it inside this one, so
        // a single undo takes back all three changes.
        TDVUndoGroupModeScope groupMode(*data);
        data->Do_ChangeTextR(ItemNo, AName);
        if (AVAlign != oldVAlign) {
            // The control stands elsewhere on its line: the paragraph is laid out again.
            int modifyData = 0;
            // modifyData carries state from the begin call to the end call, so the same variable
            // must go to both.
            data->BeginItemModify(ItemNo, modifyData);
            data->Do_ChangeVAlign(ItemNo, AVAlign);
            data->EndItemModify(ItemNo, modifyData);
        }
        // Does nothing when the tag is equal already.
        SetItemTagEd(ItemNo, ATag);
    }
    data->Invalidate();
    Change();
}

// Answers null rather than raising when the caret has no item. The item stays owned by its
// document.
TCustomDVItemInfo* TCustomDocViewEdit::GetCurrentItem()
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    const int itemNo = data->GetCurItemNo();
    return itemNo >= 0 && itemNo < data->ItemCount() ? data->GetItem(itemNo) : nullptr;
}

// Without an item the answer is a default tag, the same as for an item whose tag was not set.
TDVTag TCustomDocViewEdit::GetCurrentTag()
{
    TCustomDVItemInfo* item = GetCurrentItem();
    return item ? item->Tag : TDVTag();
}

// Looks at this editor's caret item first, then goes down into the open cell editor. The innermost
// match wins: if both a table and a picture in its cell satisfy the test, the picture is answered.
// On false the two output parameters are left as they were.
bool TCustomDocViewEdit::GetCurrentItemEx(const std::function<bool(const TCustomDVItemInfo&)>& RequiredClass,
    TCustomDocViewEdit*& ItemDocViewEdit, TCustomDVItemInfo*& Item)
{
    bool result = false;
    TDVEditDVData* data = EditDVData();
    const int itemNo = data->GetCurItemNo();
    if (itemNo >= 0 && itemNo < data->ItemCount() && RequiredClass(*data->GetItem(itemNo))) {
        ItemDocViewEdit = this;
        Item = data->GetItem(itemNo);
        result = true;
    }
    // The cell is asked before result is looked at; the other order would skip it once the outer
    // item matched. An inplace editor of another class ends the descent.
    if (TCustomDocViewEdit* cell = dynamic_cast<TCustomDocViewEdit*>(InplaceEditor()))
        result = cell->GetCurrentItemEx(RequiredClass, ItemDocViewEdit, Item) || result;
    return result;
}

// Raises the kind error when the caret has no item, whereas SetCurrentItemTextW does nothing in
// that case.
QString TCustomDocViewEdit::GetCurrentItemTextW()
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    return top->GetItemTextW(itemNo);
}

QByteArray TCustomDocViewEdit::GetCurrentItemTextA()
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    return top->GetItemTextA(itemNo);
}

TDVRawByteString TCustomDocViewEdit::GetCurrentItemTextR()
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    return top->GetItemTextR(itemNo);
}

// False comes from the item's own answer about the property; a missing item raises instead.
bool TCustomDocViewEdit::GetCurrentItemExtraIntProperty(TDVExtraItemProperty Prop, int& Value)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    return top->GetItemExtraIntProperty(itemNo, Prop, Value);
}

bool TCustomDocViewEdit::GetCurrentItemExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    return top->GetItemExtraStrProperty(itemNo, Prop, Value);
}

// The pointer is borrowed from the item, which owns the checkpoint; don't keep it across edits.
// Null means no item or no checkpoint.
TCheckpointData TCustomDocViewEdit::GetCurrentCheckpoint()
{
    TCustomDVItemInfo* item = GetCurrentItem();
    return item ? item->Checkpoint.get() : nullptr;
}

// Goes through SetItemTextEdW on the innermost editor, so the change can be undone and is dropped
// when the text is equal.
void TCustomDocViewEdit::SetCurrentItemTextW(const QString& s)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (const int itemNo = top->EditDVData()->GetCurItemNo(); itemNo >= 0)
        top->SetItemTextEdW(itemNo, s);
}

void TCustomDocViewEdit::SetCurrentItemTextA(const QByteArray& s)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (const int itemNo = top->EditDVData()->GetCurItemNo(); itemNo >= 0)
        top->SetItemTextEdA(itemNo, s);
}

void TCustomDocViewEdit::SetCurrentItemTextR(const TDVRawByteString& s)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (const int itemNo = top->EditDVData()->GetCurItemNo(); itemNo >= 0)
        top->SetItemTextEdR(itemNo, s);
}

// With AutoReformat false the called setter neither lays out again nor calls Change, so both are
// left to the caller.
void TCustomDocViewEdit::SetCurrentItemExtraIntProperty(TDVExtraItemProperty Prop, int Value, bool AutoReformat)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (const int itemNo = top->EditDVData()->GetCurItemNo(); itemNo >= 0)
        top->SetItemExtraIntPropertyEd(itemNo, Prop, Value, AutoReformat);
}

void TCustomDocViewEdit::SetCurrentItemExtraStrProperty(
    TDVExtraItemStrProperty Prop, const QString& Value, bool AutoReformat)
{
    TCustomDocViewEdit* top = TopLevelEditor();
    if (const int itemNo = top->EditDVData()->GetCurItemNo(); itemNo >= 0)
        top->SetItemExtraStrPropertyEd(itemNo, Prop, Value, AutoReformat);
}

// Works on this editor's own document, even with a cell open.
void TCustomDocViewEdit::BeginItemModify(int ItemNo, int& ModifyData) { EditDVData()->BeginItemModify(ItemNo, ModifyData); }
void TCustomDocViewEdit::EndItemModify(int ItemNo, int ModifyData) { EditDVData()->EndItemModify(ItemNo, ModifyData); }

// The item is looked up again in EndCurrentItemModify. Between the two calls the caret must stay
// in the same item and the same cell editor, or ModifyData is applied to another item.
void TCustomDocViewEdit::BeginCurrentItemModify(int& ModifyData)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->BeginItemModify(itemNo, ModifyData);
}

void TCustomDocViewEdit::EndCurrentItemModify(int ModifyData)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->EndItemModify(itemNo, ModifyData);
}

void TCustomDocViewEdit::GetCurrentBreakInfo(unsigned char& AWidth, TDVBreakStyle& AStyle, TColor& AColor, TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->GetBreakInfo(itemNo, AWidth, AStyle, AColor, ATag);
}

// The name, index and tag are written to the caller's variables; a caret without an item raises
// before any of them is touched.
void TCustomDocViewEdit::GetCurrentBulletInfo(QByteArray& AName, int& AImageIndex, TImageList*& AImageList, TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->GetBulletInfo(itemNo, AName, AImageIndex, AImageList, ATag);
}

void TCustomDocViewEdit::GetCurrentHotspotInfo(
    QByteArray& AName, int& AImageIndex, int& AHotImageIndex, TImageList*& AImageList, TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->GetHotspotInfo(itemNo, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}

void TCustomDocViewEdit::GetCurrentPictureInfo(QByteArray& AName, TDVGraphic*& Agr, TDVVAlign& AVAlign, TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->GetPictureInfo(itemNo, AName, Agr, AVAlign, ATag);
}

void TCustomDocViewEdit::GetCurrentControlInfo(QByteArray& AName, QWidget*& Actrl, TDVVAlign& AVAlign, TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->GetControlInfo(itemNo, AName, Actrl, AVAlign, ATag);
}

void TCustomDocViewEdit::GetCurrentTextInfo(QString& AText, TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->GetTextInfo(itemNo, AText, ATag);
}

// The kind check is left to SetBreakInfoEd, which makes it only once the change is allowed.
void TCustomDocViewEdit::SetCurrentBreakInfo(unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->SetBreakInfoEd(itemNo, AWidth, AStyle, AColor, ATag);
}

// AImageList is passed along, but SetBulletInfoEd keeps the item's own list.
void TCustomDocViewEdit::SetCurrentBulletInfo(
    const QByteArray& AName, int AImageIndex, TImageList* AImageList, const TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->SetBulletInfoEd(itemNo, AName, AImageIndex, AImageList, ATag);
}

void TCustomDocViewEdit::SetCurrentHotspotInfo(
    const QByteArray& AName, int AImageIndex, int AHotImageIndex, TImageList* AImageList, const TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->SetHotspotInfoEd(itemNo, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}

// Takes ownership of the graphic. If the caret has no item or the change is refused, the graphic
// is destroyed along with the parameter.
void TCustomDocViewEdit::SetCurrentPictureInfo(
    const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign, const TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->SetPictureInfoEd(itemNo, AName, std::move(Agr), AVAlign, ATag);
}

void TCustomDocViewEdit::SetCurrentControlInfo(const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    top->SetControlInfoEd(itemNo, AName, AVAlign, ATag);
}

void TCustomDocViewEdit::ResizeCurrentControl(int NewWidth, int NewHeight)
{
    TCustomDocViewEdit* top = nullptr;
    const int itemNo = CaretItemOf(*this, top);
    // Called only for its exception; the item answered is not needed.
    KindOf<TDVControlItemInfo>(*top->EditDVData(), itemNo);
    top->ResizeControl(itemNo, NewWidth, NewHeight);
}
