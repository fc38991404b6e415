// Applying a text style to the selection, or to the current style of typing when nothing is selected.
#include "richtext/edit/edit_dv_data.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_command.h"
#include "richtext/edit/styles/range_reformat.h"
#include "richtext/edit/styles/text_style_converter.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/styles/style_sheet.h"

// The result starts as StyleNo, so without a conversion handler, or with one that leaves it alone,
// the style stays the same.
int TDVEditDVData::ConvertStyleNo(int StyleNo, int ParaStyleNo, int UserData, bool AppliedToText, bool ToWholeParagraphs)
{
    int newStyle = StyleNo;
    if (FCurStyleConversion)
        FCurStyleConversion(Editor(), StyleNo, ParaStyleNo, UserData, AppliedToText,
            newStyle, ToWholeParagraphs);
    return newStyle;
}

// Changes nothing unless a handler is set, so no undo record is made in vain.
void TDVEditDVData::DoCurrentTextStyleConversion(
    int& StyleNo, int ParaStyleNo, int ItemNo, int UserData, bool ToWholeParagraphs)
{
    if (!FCurStyleConversion)
        return;
    // StyleNo is the item's field: the primitive changes it and records the old value.
    Do_AssociatedTextStyleNo(ItemNo, ConvertStyleNo(StyleNo, ParaStyleNo, UserData, true, ToWholeParagraphs));
}

// Takes one of three ways: a selection inside an item goes to that item, no selection changes the
// style of typing, and a selection or whole paragraphs are converted as one undo sequence.
void TDVEditDVData::ApplyStyleConversion_(int UserData, TDVEStyleConversionType ConvType, bool ApplyToWholeParas)
{
    if (TCustomDVItemInfo* partial = PartialSelectedItem()) {
        partial->ApplyStyleConversionToSubDVDatas(UserData, true, ConvType);
        return;
    }
    const TDVStyle* sheet = GetDVStyle();
    if (!sheet || ItemCount() == 0)
        return;
    const int curStyle = GetActualStyle2(FCurTextStyleNo, FCurParaStyleNo);
    // The style of typing is remembered as the previous one unless its protection includes
    // dvprDoNotAutoSwitch.
    if (!sheet->TextStyles()[curStyle].Protection.Contains(dvprDoNotAutoSwitch))
        FPrevTextStyleNo = FCurTextStyleNo;
    // Worked out from the style before any text is converted, and set only at the end of each
    // path.
    const int newCurStyle = ConvertStyleNo(FCurTextStyleNo, FCurParaStyleNo, UserData, false, ApplyToWholeParas);
    const bool clearTags = Editor() && Editor()->EditorOptions.Contains(dvoClearTagOnStyleApp);

    if (!ApplyToWholeParas && !SelectionExists(false, false)) {
        // Only the style of typing changes, and an empty text item at the caret takes it.
        const int itemNo = GetCurItemNo();
        if (itemNo >= 0 && GetItem(itemNo)->StyleNo >= 0 && ItemLength(itemNo) == 0) {
            TDVEditCommand command(*this, true);
            BeginUndoSequence(dvutStyleNo, true);
            TDVTextStyleConverter converter(*this, UserData, false, clearTags);
            const bool changed = converter.ConvertItem(itemNo);
            EndUndoSequence();
            if (changed) {
                int paraStart, paraEnd;
                // The caret's draw item is still valid here, as the layout comes after this call.
                GetParaBounds(CaretDrawItemNo, CaretDrawItemNo, paraStart, paraEnd);
                DVReformatChangedRange(*this, false, paraStart, paraEnd, 0);
                SetCurTextStyleNo(newCurStyle);
                ChangeCaret(false, false, false, true);
                Invalidate();
                command.ReportChange();
            }
        }
        SetCurTextStyleNo(newCurStyle);
        return;
    }

    TDVEditCommand command(*this, true);
    BeginUndoSequence(dvutStyleNo, true);
    TDVDrawSelection drawSel = Selection();
    // GetSelBounds() below is used for the range to convert, so the direction is noted here to put
    // the caret back at the right end.
    const bool backwards
        = drawSel.StartNo > drawSel.EndNo || (drawSel.StartNo == drawSel.EndNo && drawSel.StartOffs > drawSel.EndOffs);
    int startDI, endDI, startDIOffs, endDIOffs;
    GetSelBounds(startDI, endDI, startDIOffs, endDIOffs, true);
    TDVTextStyleConverter converter(*this, UserData, ApplyToWholeParas, clearTags);
    DrawItem2Item(startDI, startDIOffs, converter.Start.ItemNo, converter.Start.Offs);
    DrawItem2Item(endDI, endDIOffs, converter.End.ItemNo, converter.End.Offs);
    int paraStartDI, paraEndDI;
    // Taken before the conversion, while the draw items still match the items. Converting can add
    // items, which is why ItemsAdded goes to the layout along with these numbers.
    GetParaBounds(startDI, endDI, paraStartDI, paraEndDI);
    if (ApplyToWholeParas) {
        ExpandToPara(converter.Start.ItemNo, converter.End.ItemNo, converter.Start.ItemNo, converter.End.ItemNo);
        // The offsets depend on the item, so they are set after the range has grown to whole
        // paragraphs.
        converter.Start.Offs = GetOffsBeforeItem(converter.Start.ItemNo);
        converter.End.Offs = GetOffsAfterItem(converter.End.ItemNo);
    }
    // Measured before any style changes; the same sum afterwards shows whether the document's
    // width can be affected.
    const int oldMinWidth = CalculateParaSectionsMinWidthDef(converter.Start.ItemNo, converter.End.ItemNo);
    const int first = converter.Start.ItemNo;

    {
        const TDVUndoGroupJoin tables(UndoList.get());
        converter.ConvertSelection();
        // The range reaches one item beyond each end, so that a converted item at the edge can be
        // joined to its neighbour outside the selection. The start was saved in first before the
        // conversion ran.
        converter.JoinNeighbours(first - 1, converter.End.ItemNo + 1);
    }
    EndUndoSequence();

    const int newMinWidth = CalculateParaSectionsMinWidthDef(converter.Start.ItemNo, converter.End.ItemNo);
    // Paragraphs alone are laid out if the minimum width is unchanged or was and remains below the
    // document's width. At a width of 600, going from 300 to 400 is partial, while 300 to 700
    // needs everything.
    const bool partial = newMinWidth == oldMinWidth || (newMinWidth < DocumentWidth() && oldMinWidth < DocumentWidth());
    DVReformatChangedRange(*this, !partial, paraStartDI, paraEndDI, converter.ItemsAdded);
    // While dvstSkipFormatting is set, the steps below, which select, set the style of typing and
    // repaint, are left out.
    if (State.Contains(dvstSkipFormatting))
        return;
    // A backward selection gets its ends swapped, since the helper puts the caret at the second
    // one.
    if (backwards)
        DVSelectWithCaretAtEnd(*this, converter.End, converter.Start);
    else
        DVSelectWithCaretAtEnd(*this, converter.Start, converter.End);
    SetCurTextStyleNo(newCurStyle);
    // A partial layout invalidated its paragraphs, which hold the selection: the rest of the window
    // shows what it showed.
    if (!partial)
        Invalidate();
    UpdateView();
    command.ReportChange();
}
