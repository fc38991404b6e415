// Placing, showing and removing the drop caret of a document.
#include "richtext/view/data/drag_drop_caret.h"

#include "platform/canvas.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"
#include "richtext/view/format/formatted_data.h"

#include <climits>

namespace {

// Shows or hides the bar: the control repaints it, and its overlay draws the bar while shown.
void SetShown(TDVDragDropCaretInfo& Info, bool Shown)
{
    if (Info.Shown == Shown || !Info.DVData)
        return;
    Info.Shown = Shown;
    Info.DVData->InvalidateRect(Info.DVData->GetDragDropCaretRect().adjusted(0, 0, 1, 1));
}

// The x of a caret at draw item offset Offs inside a text draw item.
int TextCaretX(TCustomDVFormattedData& Data, const TDVDrawLineInfo& d, int Offs)
{
    // Text offsets count from 1, so offset 1 stands before the first character and needs no
    // measuring.
    if (Offs <= 1)
        return d.Left;
    const TCustomDVItemInfo& item = *Data.GetItem(d.ItemNo);
    TDVStyle& style = *Data.GetDVStyle();
    TCanvas& canvas = *Data.GetFormatCanvas();
    const int styleNo = Data.GetActualStyle(item);
    // The canvas must carry the item's font before the text is measured, or the width would belong
    // to whatever style was applied last.
    style.ApplyStyle(canvas, styleNo, Data.GetParaBiDiMode(item.ParaNo), Data.GetFlags().Contains(dvflCanUseCustomPPI),
        nullptr, false);
    // The part of the draw item before the caret: with Offs 4, the 3 characters starting at d.Offs
    // in the item's text.
    const TDVRawByteString raw = DVUCopy(Data.GetItemTextR(d.ItemNo), d.Offs, Offs - 1, item.ItemOptions);
    TDVRawByteString shown;
    // The text as displayed is measured, not the stored one, since special characters may be shown
    // and change the width.
    DVUGetDisplayTextSimple(raw, style.TextStyles()[styleNo], false, shown,
        Data.GetOptions().Contains(dvoShowSpecialCharacters), false);
    // INT_MAX sets no width limit, so the whole string is measured; the count returned in fit is
    // not needed.
    int fit = 0;
    return d.Left + d.GetSpaceBefore()
        + DVUGetTextExtentExRaw(canvas, shown, INT_MAX, item.ItemOptions, nullptr, fit).width();
}

} // namespace

void DVDrawDragDropCaret(TCanvas& Canvas, const QRect& Bar)
{
    // Inverts every other row, giving a dotted bar that shows on any background: a bar from 10 to
    // 14 inverts rows 10, 12 and 14. Painting it twice over the same pixels would erase it.
    for (int y = Bar.top(); y <= Bar.bottom(); ++y)
        if (y % 2 == 0)
            Canvas.InvertRect(QRect(Bar.left(), y, 2, 1));
}

TDVDragDropCaretInfo* TCustomDVFormattedData::GetDragDropCaretInfo()
{
    // Nested documents share the info of their outermost document. For the root itself this
    // version gives null, so a drop caret needs a root that overrides it; otherwise the methods
    // below do nothing.
    auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData());
    return root && root != this ? root->GetDragDropCaretInfo() : nullptr;
}

void TCustomDVFormattedData::SetDragDropCaret(int ItemNo, int Offs)
{
    TDVDragDropCaretInfo* info = GetDragDropCaretInfo();
    if (!info)
        return;
    int drawItemNo = -1, drawOffs = 0;
    Item2DrawItem(ItemNo, Offs, drawItemNo, drawOffs);
    if (drawItemNo < 0)
        return;
    const TDVDrawLineInfo& d = *DrawItems()[drawItemNo];
    info->DVData = this;
    info->ItemNo = ItemNo;
    info->ItemOffs = Offs;
    // X and Y are kept in this document's own coordinates, without scrolling; GetDragDropCaretRect
    // converts them when asked.
    info->Y = d.Top;
    info->Height = d.Height;
    // Items that are not text, and empty draw items, offer two places only: with Left 40 and Width
    // 100, the caret is at 40 or, past the item, at 140.
    if (GetItem(ItemNo)->StyleNo < 0 || d.Length == 0)
        info->X = drawOffs > GetOffsBeforeDrawItem(drawItemNo) ? d.Left + d.Width : d.Left;
    else
        info->X = TextCaretX(*this, d, drawOffs);
}

void TCustomDVFormattedData::SetDragDropCaretTo(int X, int Y)
{
    TDVDragDropCaretInfo* info = GetDragDropCaretInfo();
    if (!info)
        return;
    // Also needed for the new place: SetShown does nothing when the state is unchanged, so a caret
    // still marked as shown would get no repaint there.
    RemoveDragDropCaret();
    int drawItemNo = -1, drawOffs = 0;
    // Adds the scroll offsets, because draw items are placed in document coordinates.
    FindDrawItemAtPos(X + GetHOffs(), Y + GetVOffs(), drawItemNo, drawOffs, false);
    if (drawItemNo < 0)
        return;
    // Over a document inside an item (a table cell), the caret goes into that document.
    const TDVDrawLineInfo* d = DrawItems()[drawItemNo];
    TCustomDVItemInfo* item = GetItem(d->ItemNo);
    if (item->GetBoolValue(dvbpHasSubDVData))
        if (auto* sub = dynamic_cast<TCustomDVFormattedData*>(
                item->GetSubDVDataAt(X + GetHOffs() - d->Left, Y + GetVOffs() - d->Top));
            sub && sub != this && sub->GetDragDropCaretInfo() == info) {
            sub->SetDragDropCaretTo(X, Y);
            if (info->DVData == sub)
                return;
        }
    int itemNo = -1, itemOffs = 0;
    DrawItem2Item(drawItemNo, drawOffs, itemNo, itemOffs);
    SetDragDropCaret(itemNo, itemOffs);
    SetShown(*info, true);
    info->DVData->ShowRectangle(info->X, info->Y, 1, info->Height);
}

void TCustomDVFormattedData::RemoveDragDropCaret()
{
    if (TDVDragDropCaretInfo* info = GetDragDropCaretInfo())
        SetShown(*info, false);
}

QRect TCustomDVFormattedData::GetDragDropCaretRect()
{
    const TDVDragDropCaretInfo* info = GetDragDropCaretInfo();
    if (!info || !info->Shown || !info->DVData)
        return {};
    TCustomDVFormattedData& shower = *info->DVData;
    int left = 0, top = 0;
    shower.GetOriginEx(left, top);
    TCustomDVFormattedData* root = dynamic_cast<TCustomDVFormattedData*>(shower.GetAbsoluteRootData());
    // A document whose root is not formatted data counts as its own root for scrolling.
    if (!root)
        root = &shower;
    // Moves the caret by its document's origin and takes off the root's scrolling: X 50 with
    // origin 20 and a horizontal offset of 5 gives 65. The vertical place also loses the alignment
    // shift of the caret's own document.
    return QRect(info->X + left - root->GetHOffs(), info->Y + top - shower.GetVAlignShift() - root->GetVOffs(), 2,
        info->Height + 1);
}
