/*
 * Records where the jumps of a laid-out document lie, and answers questions about the places of
 * jumps, checkpoints and items. It also scrolls a rectangle into view, moves the keyboard focus
 * between items and tells which items are visible. The answers come from the draw items and the
 * jump list, so a layout has to exist first. Lookups by jump id ask the chosen nested document
 * before this one's own list.
 */
#include "richtext/view/format/formatted_data_impl.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/item_list.h"
#include "richtext/model/styles/style_sheet.h"

#include <QWidget>

// StartJumpNo comes in as the first free id and goes out as the next one, so documents can be
// numbered one after another. Jumps are added to the list without clearing it.
void TCustomDVFormattedData::BuildJumpsCoords(int& StartJumpNo, TDVJumpList* jumps)
{
    TDVStyle* style = GetDVStyle();
    if (!style)
        return;
    TDVJumpList& list = jumps ? *jumps : F->Jumps;
    F->nJmps = 0;
    const TCustomDVItemInfo* prevJumpItem = nullptr;
    for (int i = 0; i < F->DrawItems.Count(); ++i) {
        const TDVDrawLineInfo* dli = F->DrawItems[i];
        TCustomDVItemInfo* item = GetItem(dli->ItemNo);
        if (item->GetBoolValueEx(dvbpJump, style)) {
            auto jump = std::make_unique<TDVJumpInfo>();
            jump->DVData = this;
            jump->l = dli->Left;
            jump->t = dli->Top;
            jump->w = dli->Width;
            jump->h = dli->Height;
            jump->DrawItemNo = i;
            // The pieces of one item share an id. With StartJumpNo 5, an item broken over two
            // lines gets 5 + 0 and then 5 + 1 - 1, both 5; the next jump item gets 6.
            jump->id = StartJumpNo + F->nJmps - (item == prevJumpItem ? 1 : 0);
            jump->Cursor = item->StyleNo < 0 ? item->GetHypertextCursor(*style)
                                             : style->TextStyles()[GetActualStyle(*item)].JumpCursor;
            item->JumpID = jump->id;
            list.push_back(std::move(jump));
            if (item != prevJumpItem) {
                ++F->nJmps;
                prevJumpItem = item;
            }
        } else if (item->StyleNo < 0) {
            // The item numbers its inner jumps from the shared counter. If it moves the counter
            // from 6 to 9 with StartJumpNo 5, nJmps becomes 4 and the numbering goes on at 9.
            int counter = StartJumpNo + F->nJmps;
            item->BuildJumps(dli->Left, dli->Top, counter, list);
            F->nJmps = counter - StartJumpNo;
        }
    }
    StartJumpNo += F->nJmps;
}

int TCustomDVFormattedData::GetJumpPointY(int id)
{
    if (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(GetChosenDVData())) {
        const int y = chosen->GetJumpPointY(id);
        if (y > 0)
            return y;
    }
    // Ids passed in are offset by FFirstJumpNo: when that is 100, id 103 means the entry with id
    // 3. For a jump in several pieces, the first piece answers.
    for (const auto& jump : F->Jumps)
        if (jump->id == id - FFirstJumpNo)
            return jump->t;
    return 0;
}

int TCustomDVFormattedData::GetJumpPointItemNo(int id)
{
    if (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(GetChosenDVData())) {
        const int no = chosen->GetJumpPointItemNo(id);
        if (no >= 0)
            return no;
    }
    // The jump may lie in a nested document, so its draw item number is looked up in the jump's
    // own DVData; the item number returned counts in that document.
    for (const auto& jump : F->Jumps)
        if (jump->id == id - FFirstJumpNo && jump->DVData)
            return jump->DVData->DrawItems()[jump->DrawItemNo]->ItemNo;
    return -1;
}

void TCustomDVFormattedData::GetJumpPointLocation(int id, TCustomDVFormattedData*& DVData, int& ItemNo)
{
    if (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(GetChosenDVData())) {
        chosen->GetJumpPointLocation(id, DVData, ItemNo);
        if (ItemNo >= 0)
            return;
    }
    DVData = nullptr;
    ItemNo = -1;
    for (const auto& jump : F->Jumps)
        if (jump->id == id - FFirstJumpNo && jump->DVData) {
            DVData = jump->DVData;
            ItemNo = jump->DVData->DrawItems()[jump->DrawItemNo]->ItemNo;
            return;
        }
}

void TCustomDVFormattedData::GetCheckpointXY(TCheckpointData CheckpointData, int& X, int& Y) const
{
    if (!CheckpointData)
        throw EDocViewError(DVErrParameterNil);
    // This checkpoint belongs to no item yet and stands for the end of the document.
    if (CheckpointData == NotAddedCP.get()) {
        X = 0;
        Y = F->DocumentHeight;
        return;
    }
    const TCustomDVItemInfo* item = CheckpointData->ItemInfo;
    // The item is reached through the checkpoint, not through the list, so the list's pending
    // shifts are applied before DrawItemNo is read.
    Items().ApplyAllShifts();
    const int no = item ? item->DrawItemNo : -1;
    if (no < 0 || no >= F->DrawItems.Count())
        throw EDocViewError(DVErrMustBeFormatted);
    X = F->DrawItems[no]->Left;
    Y = F->DrawItems[no]->Top;
}

int TCustomDVFormattedData::GetCheckpointYEx(TCheckpointData CheckpointData) const
{
    int x = 0, y = 0;
    GetCheckpointXY(CheckpointData, x, y);
    return y;
}

void TCustomDVFormattedData::GetOrigin(int& ALeft, int& ATop) const
{
    ALeft = 0;
    ATop = 0;
}

void TCustomDVFormattedData::GetOriginEx(int& ALeft, int& ATop) const
{
    GetOrigin(ALeft, ATop);
}

void TCustomDVFormattedData::ConvertCoordToAbsRootData(int& X, int& Y) const
{
    int x = 0, y = 0;
    GetOriginEx(x, y);
    X += x;
    Y += y;
}

// Gives the corner of the item's first draw item. On false, Left and Top are not written.
bool TCustomDVFormattedData::GetItemCoords(int ItemNo, int& Left, int& Top) const
{
    const int no = ItemNo >= 0 && ItemNo < ItemCount() ? GetItem(ItemNo)->DrawItemNo : -1;
    if (no < 0 || no >= F->DrawItems.Count())
        return false;
    Left = F->DrawItems[no]->Left;
    Top = F->DrawItems[no]->Top;
    return true;
}

bool TCustomDVFormattedData::GetItemClientCoords(int ItemNo, int& Left, int& Top) const
{
    if (!GetItemCoords(ItemNo, Left, Top))
        return false;
    Left -= GetHOffs();
    Top -= GetVOffs();
    return true;
}

QPoint TCustomDVFormattedData::ClientToScreen(QPoint p) const
{
    QWidget* control = GetParentControl();
    return control ? control->mapToGlobal(p) : p;
}

QPoint TCustomDVFormattedData::ScreenToClient(QPoint p) const
{
    QWidget* control = GetParentControl();
    return control ? control->mapFromGlobal(p) : p;
}

void TCustomDVFormattedData::SetCursor(int Cursor)
{
    if (auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData()); root && root != this)
        root->SetCursor(Cursor);
}

void TCustomDVFormattedData::ShowRectangle(int Left, int Top, int Width, int Height)
{
    const int w = GetWidth();
    const int h = GetHeight();
    const int step = GetVSmallStep();
    const int hOffs = GetHOffs();
    const int vOffs = GetVOffs();
    // Leaves a quarter of the view free on the left: with a width of 400, Left 1000 scrolls to
    // 900.
    if (Left < hOffs || Left + Width > hOffs + w)
        HScrollTo(Left - w / 4);
    const int bottom = Top + Height;
    // A rectangle that about fills the view or exceeds it at both ends stays where it is.
    if (bottom > vOffs + h - 2 * step && Top < vOffs + step)
        return;
    if (bottom <= vOffs + h) {
        if (Top < vOffs)
            ScrollTo(Top, true);
        return;
    }
    // Puts the bottom one step above the view's lower edge: with bottom 1000, height 300 and step
    // 10, the view starts at 710 and ends at 1010.
    ScrollTo(bottom - h + step, true);
}

int TCustomDVFormattedData::GetNextFocusedItem(
    int ItemNo, bool GoForward, TCustomDVFormattedData*& TopLevelDVData, int& TopLevelItemNo)
{
    if (F->FocusedItemNo >= ItemCount())
        F->FocusedItemNo = -1;
    TDVStyle* style = GetDVStyle();
    const auto focusable = [&](int i) { return GetItem(i)->GetBoolValueEx(dvbpAllowsFocus, style); };
    int i;
    // A focusable item is left for its neighbour, but any other is tried again, since the focus
    // may still move on inside it. A negative ItemNo starts before the first item, or past the
    // last when going back.
    if (GoForward)
        i = ItemNo < 0 || focusable(ItemNo) ? ItemNo + 1 : ItemNo;
    else {
        if (ItemNo < 0)
            ItemNo = ItemCount();
        i = ItemNo == ItemCount() || focusable(ItemNo) ? ItemNo - 1 : ItemNo;
    }
    for (; i >= 0 && i < ItemCount(); i += GoForward ? 1 : -1) {
        if (focusable(i)) {
            TopLevelDVData = this;
            TopLevelItemNo = i;
            return i;
        }
        // The return value is the item in this document, while the two output parameters name the
        // document and item that take the focus. They are not written when -1 is returned.
        TCustomDVData* inner = nullptr;
        int innerNo = -1;
        if (GetItem(i)->MoveFocus(GoForward, inner, innerNo)) {
            TopLevelDVData = dynamic_cast<TCustomDVFormattedData*>(inner);
            TopLevelItemNo = innerNo;
            return i;
        }
    }
    return -1;
}

void TCustomDVFormattedData::ClearFocus()
{
    if (F->FocusedItemNo >= 0 && F->FocusedItemNo < ItemCount())
        GetItem(F->FocusedItemNo)->ClearFocus();
}

void TCustomDVFormattedData::AdjustFocus(int NewFocusedItemNo, TCustomDVData*, int)
{
    F->FocusedItemNo = NewFocusedItemNo;
}

int TCustomDVFormattedData::GetFirstItemVisible() const
{
    const int count = F->DrawItems.Count();
    if (count == 0)
        return -1;
    return F->DrawItems[GetDrawItemNo(GetVOffs(), 0)]->ItemNo;
}

int TCustomDVFormattedData::GetLastItemVisible() const
{
    const int count = F->DrawItems.Count();
    if (count == 0)
        return -1;
    // Option 3 gives the last draw item when the view reaches below its top.
    return F->DrawItems[GetDrawItemNo(GetVOffs() + GetHeight(), 3)]->ItemNo;
}
