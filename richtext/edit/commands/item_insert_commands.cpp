// The editor's item insertion commands: an item with its name, lines, bullets, hotspots, controls and one-item strings at the caret, each in place of the selection as one undo group.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/commands/command_support.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/items/control_item_info.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/items/text_items.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/text_routines.h"
#include "richtext/model/text/unicode_text.h"

// Build runs only once BeforeInserting has agreed, so it sees the current styles as they stand at
// that point. It gets the local copy of Name by reference and may rewrite it; InsertSomething then
// takes the rewritten text. A refusal returns false without calling Build.
bool TCustomDocViewEdit::InsertNewItem(
    TDVRawByteString Name, const std::function<std::unique_ptr<TCustomDVItemInfo>(TDVRawByteString& Name)>& Build)
{
    if (!BeforeInserting())
        return false;
    TDVEditDVData* data = EditDVData();
    QString error;
    bool result = false;
    try {
        std::unique_ptr<TCustomDVItemInfo> item = Build(Name);
        result = data->InsertSomething(std::move(item), Name, false, false, true, error);
    } catch (...) {
        // AfterInserting has to pair with the successful BeforeInserting on this way out too,
        // before the exception goes on to the caller.
        AfterInserting();
        throw;
    }
    AfterInserting();
    return result;
}

bool TCustomDocViewEdit::InsertItemR(const TDVRawByteString& Name, std::unique_ptr<TCustomDVItemInfo> Item)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertItemR(Name, std::move(Item));
    // The item is moved out through a reference capture, which works because InsertNewItem calls
    // Build at most once.
    return InsertNewItem(Name, [&](TDVRawByteString&) { return std::move(Item); });
}

bool TCustomDocViewEdit::InsertItem(const QString& Name, std::unique_ptr<TCustomDVItemInfo> Item)
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    // The name is converted while Item still holds the item: its own Unicode option and code page
    // decide the bytes, and the move below empties the pointer.
    const TDVRawByteString name
        = DVUWideToItemText(Name, Item->ItemOptions.Contains(dvioUnicode), data->GetItemCodePage2(*Item));
    return InsertItemR(name, std::move(Item));
}

bool TCustomDocViewEdit::InsertBreak(unsigned char Width, TDVBreakStyle Style, TColor Color)
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    return InsertItemR(TDVRawByteString(), std::make_unique<TDVBreakItemInfo>(data, Width, Style, Color));
}

bool TCustomDocViewEdit::InsertBullet(int ImageIndex, TImageList* ImageList)
{
    // The item is built on the data of the editor that will receive it, not of the outer one,
    // since InsertItemR passes the insertion down to an open cell.
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    return InsertItemR(
        TDVRawByteString(), std::make_unique<TDVBulletItemInfo>(data, ImageIndex, ImageList, dvvaBaseline));
}

bool TCustomDocViewEdit::InsertHotspot(int ImageIndex, int HotImageIndex, TImageList* ImageList)
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    return InsertItemR(TDVRawByteString(),
        std::make_unique<TDVHotspotItemInfo>(data, ImageIndex, HotImageIndex, ImageList, dvvaBaseline));
}

bool TCustomDocViewEdit::InsertControl(const QByteArray& Name, std::unique_ptr<QWidget> ctrl, TDVVAlign VAlign)
{
    TDVEditDVData* data = TopLevelEditor()->EditDVData();
    // Hidden until the layout places it, on the window the document's controls live on.
    if (ctrl) {
        ctrl->hide();
        // Parenting comes before the move into the item, after which ctrl is empty. A null control
        // skips this and still gets an item.
        ctrl->setParent(data->GetParentControl());
    }
    return InsertItemR(Name, std::make_unique<TDVControlItemInfo>(data, std::move(ctrl), VAlign));
}

namespace {

// A text item of the current text style holding Text (raw UTF-16 when Wide, else 8-bit bytes of
// the style's code page): tabs expanded, then converted to what the style keeps.
std::unique_ptr<TCustomDVItemInfo> NewStringItem(TCustomDocViewEdit& Editor, TDVRawByteString& Text, bool Wide, const TDVTag& Tag)
{
    TDVEditDVData* data = Editor.EditDVData();
    const TDVStyle* sheet = data->GetDVStyle();
    std::unique_ptr<TCustomDVItemInfo> item
        = data->CreateTextItem(Tag, data->FCurParaStyleNo, false, false, Editor.ActualCurTextStyleNo());
    // The number is asked of the item, so the conversion below follows the style the item really
    // has, even where that differs from the one requested.
    const int styleNo = item->GetActualStyleNo(*sheet);
    const bool unicode = sheet->TextStyles()[styleNo].Unicode;
    const int codePage = data->GetStyleCodePage(styleNo);
    if (Wide) {
        // Tabs go first, while the text is still in the form it came in. For example, a wide "é"
        // is the bytes E9 00, and a style of code page 1252 then keeps the single byte E9.
        Text = DVReplaceTabsW(Text, sheet->SpacesInTab);
        if (!unicode)
            Text = DVURawToAnsi(codePage, Text);
    } else {
        Text = DVReplaceTabsA(Text, sheet->SpacesInTab);
        if (unicode)
            Text = DVUAnsiToRaw(codePage, Text);
    }
    // The flag must agree with the bytes left in Text, or the item's text would be read in the
    // wrong encoding.
    item->ItemOptions.Set(dvioUnicode, unicode);
    return item;
}

} // namespace

bool TCustomDocViewEdit::InsertStringWTag(const QString& s, const TDVTag& Tag)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertStringWTag(s, Tag);
    // Called ahead of InsertNewItem, so whatever it changes is in force when NewStringItem reads
    // the current style.
    BeforeUnicode();
    return InsertNewItem(DVUWideToRaw(s), [&](TDVRawByteString& Text) { return NewStringItem(*this, Text, true, Tag); });
}

bool TCustomDocViewEdit::InsertStringATag(const QByteArray& s, const TDVTag& Tag)
{
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        return cell->InsertStringATag(s, Tag);
    return InsertNewItem(s, [&](TDVRawByteString& Text) { return NewStringItem(*this, Text, false, Tag); });
}

void TCustomDocViewEdit::AdjustControlPlacement(int ItemNo) { EditDVData()->AdjustControlPlacement(ItemNo); }

void TCustomDocViewEdit::AdjustControlPlacement2(QWidget* Control)
{
    // The control may sit in the open cell editor or in this document.
    if (TCustomDocViewEdit* cell = DVOpenCellEditor(*this))
        cell->AdjustControlPlacement2(Control);
    // A negative number means the control is not in this document; the cast also passes over items
    // of other types.
    const int itemNo = EditDVData()->FindControlItemNo(Control);
    if (itemNo >= 0 && dynamic_cast<TDVControlItemInfo*>(EditDVData()->GetItem(itemNo)))
        AdjustControlPlacement(itemNo);
}
