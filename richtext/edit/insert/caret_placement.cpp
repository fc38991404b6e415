// Putting the caret back at an item position after an edit.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/insert/insert_helpers.h"

// Maps an item position to a draw item, so any reformat must come first, then collapses the
// selection there and moves the caret.
void DVPlaceCaretAtItem(TDVEditDVData& D, int ItemNo, int ItemOffs)
{
    if (ItemNo < 0 || ItemNo >= D.ItemCount())
        return;
    D.SkipItemMarker(ItemNo, ItemOffs, true);
    int drawItemNo, drawOffs;
    D.Item2DrawItem(ItemNo, ItemOffs, drawItemNo, drawOffs);
    // With no draw item found, the old selection and caret stay.
    if (drawItemNo < 0)
        return;
    D.SetSelection({drawItemNo, drawItemNo, drawOffs, drawOffs});
    D.CaretDrawItemNo = drawItemNo;
    D.OnChangeCaretLine(drawOffs - 2);
    D.ChangeCaret(false, true, false, false);
}
