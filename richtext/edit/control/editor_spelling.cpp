// The editor's side of live spelling and of the smart popup button: the misspelled word at the caret, the menu below it, the button at the caret's item.
#include "richtext/edit/control/custom_doc_view_edit.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/items/custom_item_info.h"

namespace {

// The misspelled word at the caret of Data: in the caret's item, or after a non-text item in the
// text item that follows it on the same line (from its first offset).
bool MisspellingAtCaret(const TDVEditDVData& Data, int& ItemNo, int& MisOffs, int& MisLength)
{
    ItemNo = Data.GetCurItemNo();
    if (ItemNo < 0)
        return false;
    int offs = Data.GetOffsetInCurItem();
    if (Data.GetItem(ItemNo)->StyleNo < 0) {
        ++ItemNo;
        if (ItemNo >= Data.ItemCount() || Data.IsFromNewLine(ItemNo) || Data.GetItem(ItemNo)->StyleNo < 0)
            return false;
        offs = Data.GetOffsBeforeItem(ItemNo);
    }
    return Data.GetItem(ItemNo)->GetMisspelling(offs, MisOffs, MisLength);
}

} // namespace

bool TCustomDocViewEdit::GetCurrentMisspelling(bool SelectIt, QString& Word, int& StyleNo)
{
    TCustomDocViewEdit* editor = TopLevelEditor();
    TDVEditDVData* data = editor->EditDVData();
    int itemNo = -1, misOffs = 0, misLength = 0;
    if (!MisspellingAtCaret(*data, itemNo, misOffs, misLength))
        return false;
    Word = data->GetItemTextW(itemNo).mid(misOffs - 1, misLength);
    StyleNo = data->GetItem(itemNo)->StyleNo;
    if (SelectIt) {
        data->SetSelectionBounds(itemNo, misOffs, itemNo, misOffs + misLength);
        editor->InvalidateView();
    }
    return true;
}

void TCustomDocViewEdit::AdjustPopupMenuPos(QPoint& Point)
{
    TDVEditDVData* data = EditDVData();
    int itemNo = -1, misOffs = 0, misLength = 0;
    if (!MisspellingAtCaret(*data, itemNo, misOffs, misLength))
        return;
    int drawItemNo = -1, drawItemOffs = 0;
    data->Item2DrawItem(itemNo, misOffs, drawItemNo, drawItemOffs);
    if (drawItemNo < 0)
        return;
    const TDVDrawLineInfo* dli = data->DrawItems()[drawItemNo];
    Point.setY(dli->Top + dli->Height - data->GetVOffs());
}

void TCustomDocViewEdit::UpdateSmartPopupButton()
{
    TCustomDocViewEdit* root = RootEditor();
    if (!root->SmartPopupButton())
        return;
    TDVEditDVData* data = root->TopLevelEditor()->EditDVData();
    root->BindSmartPopupButton(data, data->GetCurItemNo());
}
