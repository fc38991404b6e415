// The selection of an editor, where the caret stands for an empty one: bounds, the caret after a selection, the word at the caret, search and style bookkeeping.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"

// Answers what is selected in an editor, with the caret standing in for an empty selection, and
// keeps caret and current styles in step when the selection or the style sheet changes.
// SrchSelectIt sets a selection and then calls DoOnSelection, which reads it back and puts the
// caret at its end. MarkStylesInUse runs ahead of a style purge and AfterDeleteStyles follows it
// with the new numbers.
void TDVEditDVData::GetSelBounds(int& StartNo, int& EndNo, int& StartOffs, int& EndOffs, bool Normalize) const
{
    TDocViewDVData::GetSelBounds(StartNo, EndNo, StartOffs, EndOffs, Normalize);
    if (StartNo >= 0)
        return;
    StartNo = EndNo = CaretDrawItemNo;
    // Without a valid caret stop the offset is -1, so callers must be ready for that.
    StartOffs = EndOffs = CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < CharEnds.Count()
        ? CharEnds[CaretOffs]->Offset
        : -1;
}

void TDVEditDVData::GetSelectionBoundsEx(
    int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize)
{
    if (Selection().StartNo >= 0) {
        TDocViewDVData::GetSelectionBoundsEx(StartItemNo, StartItemOffs, EndItemNo, EndItemOffs, Normalize);
        return;
    }
    StartItemNo = EndItemNo = GetCurItemNo();
    StartItemOffs = EndItemOffs = GetOffsetInCurItem();
}

void TDVEditDVData::DoOnSelection(bool AllowScrolling)
{
    if (TCustomDocViewEdit* editor = Editor())
        editor->Selecting();
    // The selection must already be set here: its end, not its start, becomes the caret's draw
    // item.
    TDVDrawSelection sel = Selection();
    if (sel.EndNo < 0 || sel.EndNo >= DrawItems().Count())
        return;
    // A selection never ends on a list marker: it ends where the paragraph's text starts.
    if (GetItem(DrawItems()[sel.EndNo]->ItemNo)->StyleNo == dvsListMarker && sel.EndNo + 1 < DrawItems().Count()) {
        ++sel.EndNo;
        sel.EndOffs = GetOffsBeforeDrawItem(sel.EndNo);
        SetSelection(sel);
    }
    CaretDrawItemNo = sel.EndNo;
    OnChangeCaretLine(sel.EndOffs - 2);
    CreateResizer();
    ChangeCaret(false, AllowScrolling, false, false);
}

// Widens from the caret in both directions up to a delimiter. In "ab cd" with the caret at offset
// 2, end runs to 3 and start to 1, which selects "ab". Between two delimiters the selection stays
// empty.
void TDVEditDVData::SelectCurrentWord()
{
    const int itemNo = GetCurItemNo();
    if (itemNo < 0 || GetItem(itemNo)->StyleNo < 0)
        return;
    const QString text = GetItemTextW(itemNo);
    const int caret = GetOffsetInCurItem();
    // Offsets are 1-based: character i (0-based) lies between offsets i + 1 and i + 2.
    int end = caret;
    while (end <= text.size() && !IsDelimiterW(text[end - 1]))
        ++end;
    int start = caret;
    while (start > 1 && !IsDelimiterW(text[start - 2]))
        --start;
    SetSelectionBounds(itemNo, start, itemNo, end);
    Invalidate();
}

// Answers the item and offset a search begins at; strt is -1 when nothing is left in that
// direction. With the caret at the end of an item a downward search moves on to the next item, and
// at its beginning an upward one moves back to the previous.
void TDVEditDVData::SrchStart(bool Down, bool FromStart, int& strt, int& offs)
{
    if (FromStart) {
        strt = Down ? 0 : ItemCount() - 1;
        offs = strt < 0 ? 0 : Down ? GetOffsBeforeItem(strt) : GetOffsAfterItem(strt) + 1;
        return;
    }
    strt = GetCurItemNo();
    offs = GetOffsetInCurItem();
    if (strt < 0)
        return;
    if (Down && offs >= GetOffsAfterItem(strt)) {
        ++strt;
        offs = strt < ItemCount() ? GetOffsBeforeItem(strt) : 0;
        if (strt >= ItemCount())
            strt = -1;
    } else if (!Down && offs <= GetOffsBeforeItem(strt)) {
        --strt;
        offs = strt >= 0 ? GetOffsAfterItem(strt) : 0;
    }
}

// Invert swaps the ends, so the caret lands at the start of the match. For offs 3 and len 4 the
// selection runs 3 to 7, or 7 to 3 when inverted.
void TDVEditDVData::SrchSelectIt(int strt, int offs, int len, bool Invert)
{
    LiveSpellingCheckCurrentItem();
    DeselectPartiallySelectedItem(nullptr);
    TDVDrawSelection sel;
    Item2DrawItem(strt, Invert ? offs + len : offs, sel.StartNo, sel.StartOffs);
    Item2DrawItem(strt, Invert ? offs : offs + len, sel.EndNo, sel.EndOffs);
    if (sel.StartNo < 0 || sel.EndNo < 0)
        return;
    SetSelection(sel);
    Invalidate();
    DoOnSelection(true);
    DoSelect();
}

// Turns document coordinates into window ones by taking off the scroll offsets. With X 100,
// MoveRightTo 3 and a horizontal scroll of 20, x is 82. Without a caret stop the point is (0, 0).
QPoint TDVEditDVData::GetIMEWinCoord() const
{
    if (CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= CharEnds.Count())
        return QPoint();
    const TDVCharPos& stop = *CharEnds[CaretOffs];
    return QPoint(stop.X + stop.MoveRightTo - 1 - GetHOffs(), DrawItems()[CaretDrawItemNo]->Top - GetVOffs() - 1);
}

void TDVEditDVData::SetPartialSelectedItem(TCustomDVItemInfo* Item)
{
    // Compared before the base call, which replaces the item compared with.
    const bool changed = Item != PartialSelectedItem();
    TDocViewDVData::SetPartialSelectedItem(Item);
    // While this document or the root is being cleared, the editor is not told of a caret move.
    if (changed && !GetAbsoluteRootData()->State.Contains(dvstClearing) && !State.Contains(dvstClearing))
        Editor()->AfterCaretMove();
}

void TDVEditDVData::DeselectPartiallySelectedItem(TCustomDVItemInfo* NewPartiallySelected)
{
    const bool changed = NewPartiallySelected != PartialSelectedItem();
    TDocViewDVData::DeselectPartiallySelectedItem(NewPartiallySelected);
    if (changed && !GetAbsoluteRootData()->State.Contains(dvstClearing) && !State.Contains(dvstClearing))
        Editor()->AfterCaretMove();
}

// The current text and paragraph styles are marked too, so they survive the purge even when no
// item uses them.
void TDVEditDVData::MarkStylesInUse(TDVDeleteUnusedStylesData& Data)
{
    if (TDVStyle* sheet = GetDVStyle()) {
        Data.Init(*sheet);
        // The current text style as it applies now: a paragraph's default resolved.
        if (FCurTextStyleNo == dvsDefStyle && FCurParaStyleNo >= 0 && FCurParaStyleNo < sheet->ParaStyles().Count())
            FCurTextStyleNo = std::max(0, sheet->ParaStyles()[FCurParaStyleNo].DefStyleNo);
        if (Data.TextStyles())
            TDVDeleteUnusedStylesData::Mark(Data.UsedTextStyles(), FCurTextStyleNo);
        if (Data.ParaStyles())
            TDVDeleteUnusedStylesData::Mark(Data.UsedParaStyles(), FCurParaStyleNo);
    }
    TDocViewDVData::MarkStylesInUse(Data);
}

void TDVEditDVData::AfterDeleteStyles(TDVDeleteUnusedStylesData& Data)
{
    // Records name styles by number: after renumbering they would name others. A purge that
    // removed no style renumbered nothing, and the lists stay.
    if (Data.RemovedAny()) {
        UndoList->Clear();
        RedoList->Clear();
    }
    // Worked out in locals first, because the setters below need both final numbers while the
    // fields still hold the old ones.
    int textStyleNo = FCurTextStyleNo;
    int paraStyleNo = FCurParaStyleNo;
    if (Data.TextStyles()) {
        textStyleNo = std::max(0, TDVDeleteUnusedStylesData::Renumbered(Data.UsedTextStyles(), textStyleNo));
        FPrevTextStyleNo = std::max(0, TDVDeleteUnusedStylesData::Renumbered(Data.UsedTextStyles(), FPrevTextStyleNo));
    }
    if (Data.ParaStyles())
        paraStyleNo = std::max(0, TDVDeleteUnusedStylesData::Renumbered(Data.UsedParaStyles(), paraStyleNo));
    // With no chosen item the setters run with the event flag on; otherwise the fields are just
    // assigned.
    if (!GetChosenItem()) {
        State.Include(dvstForceStyleChangeEvent);
        SetCurParaStyleNo(paraStyleNo);
        SetCurTextStyleNo(textStyleNo);
    } else {
        FCurTextStyleNo = textStyleNo;
        FCurParaStyleNo = paraStyleNo;
    }
    TDocViewDVData::AfterDeleteStyles(Data);
}
