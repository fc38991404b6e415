// Applying a paragraph style, fixed or computed per paragraph, to the paragraphs of the selection or of the caret.
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/edit_command.h"
#include "richtext/edit/styles/range_reformat.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/integer_list.h"

namespace {

// Asking for the first inner document is enough to know. The location object is only needed for
// the call and is freed on return.
bool HoldsDocuments(TCustomDVItemInfo& Item)
{
    std::unique_ptr<TDVStoreSubDVData> location;
    return Item.GetSubDVData(location, dvdFirst) != nullptr;
}

} // namespace

// A selection inside an item's own documents is handed to that item and nothing here changes.
// Otherwise whole paragraphs are converted, then the documents inside the selected items, and a
// single layout follows for both.
void TDVEditDVData::ApplyParaStyle(int ParaStyleNo, TDVEStyleConversionType ConvType)
{
    if (TCustomDVItemInfo* partial = PartialSelectedItem()) {
        partial->ApplyStyleConversionToSubDVDatas(ParaStyleNo, true, ConvType);
        return;
    }
    TDVEditCommand command(*this, false);
    int startDI, endDI, startDIOffs, endDIOffs;
    GetSelBounds(startDI, endDI, startDIOffs, endDIOffs, true);
    if (startDI >= 0) {
        // The ends are kept as item positions because the layout below can renumber the draw
        // items. Selection() rather than the bounds supplies them, so a backward selection stays
        // backward; without one, both ends are the caret.
        const TDVDrawSelection stored = Selection();
        TDVItemEdge selStart, selEnd;
        if (stored.StartNo >= 0) {
            DrawItem2Item(stored.StartNo, stored.StartOffs, selStart.ItemNo, selStart.Offs);
            DrawItem2Item(stored.EndNo, stored.EndOffs, selEnd.ItemNo, selEnd.Offs);
        } else {
            DrawItem2Item(startDI, startDIOffs, selStart.ItemNo, selStart.Offs);
            selEnd = selStart;
        }
        int startItem, startOffs, endItem, endOffs;
        DrawItem2Item(startDI, startDIOffs, startItem, startOffs);
        DrawItem2Item(endDI, endDIOffs, endItem, endOffs);
        // Items with documents inside are converted too, unless the selection only touches their
        // edge: a caret beside a table (a deletion ending there applies the caret's paragraph
        // style) leaves its cells alone.
        int subFirst = startItem, subLast = endItem;
        // With the caret just after table item 7, subFirst becomes 8 while subLast stays 7, so the
        // loop over inner documents does nothing.
        if (startDIOffs >= GetOffsAfterDrawItem(startDI))
            ++subFirst;
        if (endDIOffs <= GetOffsBeforeDrawItem(endDI))
            --subLast;
        int first, last;
        ExpandToPara(startItem, endItem, first, last);
        bool fullReformat = false;
        bool changed;
        if (ConvType == dvscParaStyle)
            changed = Do_Para(first, last, fullReformat, ParaStyleNo);
        else {
            TDVIntegerList paraList;
            // The list holds one entry for each item from first to last, not one for each
            // paragraph, and starts at item first.
            for (int i = first; i <= last; ++i) {
                const int paraNo = GetItem(i)->ParaNo;
                paraList.Add(ConvertStyleNo(paraNo, paraNo, ParaStyleNo, false, true));
            }
            changed = Do_ParaList(first, paraList, fullReformat);
        }
        const TDVUndoGroupJoin tables(UndoList.get());
        for (int i = subFirst; i <= subLast; ++i)
            if (HoldsDocuments(*GetItem(i))) {
                GetItem(i)->ApplyStyleConversionToSubDVDatas(ParaStyleNo, false, ConvType);
                // The call doesn't tell whether it changed anything, so the layout is done in any
                // case.
                changed = true;
            }
        if (changed) {
            int paraStartDI, paraEndDI;
            // Uses draw item numbers from before the layout, so it must come first.
            GetParaBounds(startDI, endDI, paraStartDI, paraEndDI);
            DVReformatChangedRange(*this, fullReformat, paraStartDI, paraEndDI, 0);
            DVSelectWithCaretAtEnd(*this, selStart, selEnd);
            Invalidate();
        }
    }
    ChangeCaret(false, true, true, false);
    command.ReportChange();
}
