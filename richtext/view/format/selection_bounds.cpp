/*
 * Answers and changes the selection of one document in a tree of nested ones, and keeps the state
 * of a mouse capture and of an image drawn by inversion. The selection is held as draw item
 * numbers and offsets, while callers mostly speak of items, so bounds are converted on the way in
 * and out. Some questions travel down to the chosen sub-document, others up to the parent or the
 * root. The inverted image is one flag plus the last mouse position: each drawing call flips the
 * flag, so drawing and erasing must come in pairs at the same position.
 */
#include "richtext/view/format/formatted_data_impl.h"

#include "platform/canvas.h"
#include "richtext/model/items/custom_item_info.h"

#include <algorithm>

namespace {

// Gives null when Data is itself the root, or when the root is not a formatted document. The
// forwarding methods below rely on this: called on the root they stop here instead of calling
// themselves forever.
TCustomDVFormattedData* FormattedRoot(TCustomDVFormattedData& Data)
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(Data.GetAbsoluteRootData());
    return root && root != &Data ? root : nullptr;
}

} // namespace

// Guards against numbers kept from an earlier layout: the draw item must exist, and so must the
// item it names.
bool TCustomDVFormattedData::DrawItemExists(int DrawItemNo) const
{
    if (DrawItemNo < 0 || DrawItemNo >= F->DrawItems.Count())
        return false;
    const TDVDrawLineInfo* d = F->DrawItems[DrawItemNo];
    if (!d || d->ItemNo < 0 || d->ItemNo >= ItemCount() || !GetItem(d->ItemNo))
        return false;
    // Offs counts from 1, so a text piece with Offs 4 and Length 3 ends at 3 + 3 = 6 and needs an
    // item of at least 6 characters. Items with a negative style have no text to measure and pass
    // at once.
    return GetItem(d->ItemNo)->StyleNo < 0
        || (d->Offs >= 1 && d->Length >= 0 && d->Offs - 1 + d->Length <= ItemLength(d->ItemNo));
}

bool TCustomDVFormattedData::SelectionExists(bool AllowReset, bool UsePartialSelected)
{
    // A chosen sub-document answers for the whole branch, so this document's own bounds are not
    // looked at while one is chosen.
    if (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(GetChosenDVData()))
        return chosen->SelectionExists(AllowReset, UsePartialSelected);
    if (UsePartialSelected && F->PartialSelectedItem && F->PartialSelectedItem->PartiallySelected())
        return true;
    const TDVDrawSelection& s = F->Sel;
    if (s.StartNo < 0 || s.EndNo < 0)
        return false;
    if (s.StartNo != s.EndNo || s.StartOffs != s.EndOffs)
        return true;
    // Both ends coincide here, so nothing is selected; the reset also drops a leftover partially
    // selected item. It is held back while a selection is being made, when equal ends are only its
    // starting point.
    if (AllowReset && !State.Contains(dvstMakingSelection))
        Deselect(F->PartialSelectedItem, false);
    return false;
}

void TCustomDVFormattedData::GetSelStart(int& DINo, int& DIOffs)
{
    // Called for its reset of an empty selection; the result is not needed, and the bounds are
    // read afterwards.
    SelectionExists(true, false);
    DINo = F->Sel.StartNo;
    DIOffs = F->Sel.StartOffs;
}

void TCustomDVFormattedData::GetSelectionBounds(
    int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize)
{
    // StoreSelBounds takes both item numbers first and then both offsets, unlike this method's own
    // order of number and offset pairs.
    StoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs, Normalize);
}

void TCustomDVFormattedData::GetSelectionBoundsEx(
    int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs, bool Normalize)
{
    StoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs, Normalize);
}

void TCustomDVFormattedData::SetSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs)
{
    if (auto* root = FormattedRoot(*this))
        root->LiveSpellingCheckCurrentItem();
    else
        LiveSpellingCheckCurrentItem();
    DeselectPartiallySelectedItem(nullptr);
    DestroyInplaceEditor();
    // A position on a list marker means the start of the paragraph's text after it.
    auto skipMarker = [this](int& ItemNo, int& Offs) {
        // With a marker at item 4, the bound becomes item 5 at its first offset. A marker that is
        // the last item has nothing after it and stays as it is.
        if (ItemNo >= 0 && ItemNo + 1 < ItemCount() && GetItem(ItemNo)->StyleNo == dvsListMarker) {
            ++ItemNo;
            Offs = GetOffsBeforeItem(ItemNo);
        }
    };
    skipMarker(StartItemNo, StartItemOffs);
    skipMarker(EndItemNo, EndItemOffs);
    RestoreSelBounds(StartItemNo, EndItemNo, StartItemOffs, EndItemOffs);
    TDVDrawSelection& s = F->Sel;
    // The caller's offsets may lie outside the draw items found for them, so each is brought to
    // the nearer edge. A negative StartNo means there is no selection to correct.
    if (s.StartNo >= 0) {
        s.StartOffs = std::clamp(s.StartOffs, GetOffsBeforeDrawItem(s.StartNo), GetOffsAfterDrawItem(s.StartNo));
        s.EndOffs = std::clamp(s.EndOffs, GetOffsBeforeDrawItem(s.EndNo), GetOffsAfterDrawItem(s.EndNo));
    }
    DoOnSelection(true);
    DoSelect();
}

bool TCustomDVFormattedData::Item_InsideSelection(int ItemNo, int ItemOffs, bool IncludeBorders)
{
    std::unique_ptr<TDVStoreSubDVData> location;
    const int ownerNo = GetParentInfo(location);
    // Offsets 0 and 1 are the two sides of the owner item. When both lie in the parent's
    // selection, the whole item is selected and so is everything in it; the parent asks its own
    // parent in the same way.
    if (ownerNo >= 0)
        if (auto* parent = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteParentData());
            parent && parent->Item_InsideSelection(ownerNo, 0, true) && parent->Item_InsideSelection(ownerNo, 1, true))
            return true;
    if (!SelectionExists(false, false))
        return false;
    int sNo, sOffs, eNo, eOffs;
    StoreSelBounds(sNo, eNo, sOffs, eOffs, true);
    // With a selection from offset 3 to 7 of one item, offset 3 is inside when IncludeBorders is
    // set and outside otherwise; offset 5 is inside either way.
    const bool afterStart = sNo < ItemNo || (sNo == ItemNo && (IncludeBorders ? ItemOffs >= sOffs : ItemOffs > sOffs));
    const bool beforeEnd = ItemNo < eNo || (eNo == ItemNo && (IncludeBorders ? ItemOffs <= eOffs : ItemOffs < eOffs));
    return afterStart && beforeEnd;
}

// Works on draw item numbers and this document's own bounds; unlike Item_InsideSelection, it does
// not ask the parents.
bool TCustomDVFormattedData::DrawItem_InsideSelection(int DrawItemNo, int DrawItemOffs, bool IncludeBorders)
{
    if (!SelectionExists(false, false))
        return false;
    int sNo, eNo, sOffs, eOffs;
    GetSelBounds(sNo, eNo, sOffs, eOffs, true);
    const int n = DrawItemNo, o = DrawItemOffs;
    const bool afterStart = sNo < n || (sNo == n && (IncludeBorders ? o >= sOffs : o > sOffs));
    const bool beforeEnd = n < eNo || (eNo == n && (IncludeBorders ? o <= eOffs : o < eOffs));
    return afterStart && beforeEnd;
}

bool TCustomDVFormattedData::IsMultiParagraphSelection() const
{
    int sNo, eNo, sOffs, eOffs;
    GetSelBounds(sNo, eNo, sOffs, eOffs, true);
    if (sNo < 0)
        return false;
    // Starts after the first selected draw item, whose paragraph is already counted: one more
    // paragraph start is enough.
    for (int i = sNo + 1; i <= eNo && i < F->DrawItems.Count(); ++i) {
        const TDVDrawLineInfo* d = F->DrawItems[i];
        // An item wrapped over several lines has several draw items that begin a line. Comparing
        // with the item's first draw item keeps the wrapped ones from counting as new paragraphs.
        if (d->FromNewLine && d->ItemNo < ItemCount() && GetItem(d->ItemNo)->DrawItemNo == i && IsParaStart(d->ItemNo))
            return true;
    }
    return false;
}

QRect TCustomDVFormattedData::GetSelectionRect()
{
    // The innermost chosen document holds the selection to measure.
    TCustomDVFormattedData* data = this;
    while (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(data->GetChosenDVData()))
        data = chosen;
    int sNo, eNo, sOffs, eOffs;
    data->GetSelBounds(sNo, eNo, sOffs, eOffs, true);
    QRect r;
    int left = 0, top = 0;
    if (sNo >= 0) {
        for (int i = sNo; i <= eNo && i < data->DrawItems().Count(); ++i) {
            const TDVDrawLineInfo* d = data->DrawItems()[i];
            // Whole draw items are united, not just their selected characters. Uniting with the
            // initial null rectangle gives the other one unchanged.
            r |= QRect(d->Left - data->GetHOffs(), d->Top - data->GetVOffs(), d->Width, d->Height);
        }
        // Clipped while still in the document's window coordinates, before the origin is added, so
        // parts scrolled out of view do not count.
        r &= QRect(0, 0, data->GetWidth(), data->GetHeight());
        data->GetOrigin(left, top);
    } else {
        data->GetOriginEx(left, top);
        r = QRect(0, 0, data->GetWidth(), data->GetHeight());
    }
    return r.translated(left, top).translated(ClientToScreen(QPoint(0, 0)));
}

void TCustomDVFormattedData::ChooseMe()
{
    TCustomDVData* root = GetAbsoluteRootData();
    if (root && root->State.Contains(dvstClearing))
        return;
    std::unique_ptr<TDVStoreSubDVData> location;
    const int ownerNo = GetParentInfo(location);
    TCustomDVData* parent = GetAbsoluteParentData();
    // Nothing to do for the root, which has no owner item, or for a document already chosen.
    if (ownerNo < 0 || !parent || parent->GetChosenDVData() == this)
        return;
    // The location object stays owned here and is destroyed on return.
    parent->GetItem(ownerNo)->ChooseSubDVData(location.get());
}

void TCustomDVFormattedData::DeleteParas(int FirstItemNo, int LastItemNo)
{
    if (FirstItemNo < 0 || LastItemNo >= ItemCount() || FirstItemNo > LastItemNo)
        return;
    int first, last;
    // Widens the range to whole paragraphs, so more items than asked for may be deleted.
    ExpandToPara(FirstItemNo, LastItemNo, first, last);
    DeleteItems(first, last - first + 1);
    // The layout went with the items: lay the document out again and collect its hyperlinks anew.
    Format_(false, true, false, 0, GetFormatCanvas(), false, false, false);
    ClearJumps();
    int jumpNo = 0;
    BuildJumpsCoords(jumpNo, nullptr);
}

void TCustomDVFormattedData::SetMouseCapture(TCustomDVItemInfo* Item, int& Left, int& Top)
{
    F->CaptureMouseItem = Item;
    const int itemNo = GetItemNo(Item);
    int no = F->LastDIMovedAbove;
    // The draw item last under the mouse is preferred when it belongs to Item, since an item can
    // span several; otherwise its first draw item is taken and remembered.
    if (!DrawItemExists(no) || F->DrawItems[no]->ItemNo != itemNo) {
        no = itemNo >= 0 ? GetItem(itemNo)->DrawItemNo : Item->DrawItemNo;
        F->LastDIMovedAbove = no;
    }
    // Left and Top keep the caller's values when there is no valid draw item. The capture itself
    // is already set.
    if (!DrawItemExists(no))
        return;
    // These are document coordinates: the scroll offsets are not subtracted.
    Left = F->DrawItems[no]->Left;
    Top = F->DrawItems[no]->Top;
}

void TCustomDVFormattedData::ReleaseMouseCapture(TCustomDVItemInfo* Item)
{
    // A release by an item that no longer holds the capture must not take it from the one that
    // does.
    if (F->CaptureMouseItem == Item)
        F->CaptureMouseItem = nullptr;
}

void TCustomDVFormattedData::AssignXorDrawing(const void* Owner, TDVXorDrawingEvent P, TDVXorPaintEvent Paint)
{
    // Must come before the new callbacks are stored: only the old one can erase the image it drew.
    ClearXorDrawing();
    F->XorOwner = Owner;
    F->XorDrawing = std::move(P);
    F->XorPaint = std::move(Paint);
}

void TCustomDVFormattedData::PaintXorDrawing(TCanvas& Canvas, int ClientX, int ClientY)
{
    if (!F->XorImageDrawn || !F->XorPaint)
        return;
    const QPoint origin = Canvas.Origin();
    // An origin of (10, 20) with a client position of (3, 5) becomes (7, 15) for the callback and
    // is put back afterwards.
    Canvas.SetOrigin(origin - QPoint(ClientX, ClientY));
    F->XorPaint(this, Canvas, F->MouseX, F->MouseY);
    Canvas.SetOrigin(origin);
}

void TCustomDVFormattedData::UnAssignXorDrawing(const void* Owner)
{
    // The image is erased whoever asks, but the callbacks are removed only for their owner.
    ClearXorDrawing();
    if (F->XorOwner == Owner) {
        F->XorOwner = nullptr;
        F->XorDrawing = nullptr;
        F->XorPaint = nullptr;
    }
}

bool TCustomDVFormattedData::UsingThisXorDrawing(const void* Owner) const
{
    return F->XorDrawing && F->XorOwner == Owner;
}

// Drawing a second time at the stored position erases the image. The result tells the caller
// whether there was one to erase.
bool TCustomDVFormattedData::ClearXorDrawing()
{
    if (!F->XorImageDrawn)
        return false;
    XorDrawing();
    return true;
}

// Overwrites the stored position, so an image on the screen has to be cleared before this call;
// afterwards its old place is lost.
void TCustomDVFormattedData::XorDrawingEx(int X, int Y)
{
    F->MouseX = X;
    F->MouseY = Y;
    XorDrawing();
}

void TCustomDVFormattedData::XorDrawing()
{
    if (!F->XorDrawing)
        return;
    F->XorDrawing(this, {}, F->MouseX, F->MouseY);
    // Flipped only when the callback ran, so the flag keeps matching what is on the screen.
    F->XorImageDrawn = !F->XorImageDrawn;
}

bool TCustomDVFormattedData::IsAssignedDVDblClick() const
{
    // The cast is needed only because FormattedRoot takes a non-const reference; nothing is
    // changed. At the root this version answers false.
    auto* root = FormattedRoot(const_cast<TCustomDVFormattedData&>(*this));
    return root && root->IsAssignedDVDblClick();
}

bool TCustomDVFormattedData::IsAssignedDVRightClick() const
{
    auto* root = FormattedRoot(const_cast<TCustomDVFormattedData&>(*this));
    return root && root->IsAssignedDVRightClick();
}

void TCustomDVFormattedData::DoDVDblClick(const TDVRawByteString& ClickedWord, int StyleNo)
{
    // Passes the event to the root; on the root itself this version does nothing.
    if (auto* root = FormattedRoot(*this))
        root->DoDVDblClick(ClickedWord, StyleNo);
}

void TCustomDVFormattedData::DoDVRightClick(const TDVRawByteString& ClickedWord, int StyleNo, int X, int Y)
{
    if (auto* root = FormattedRoot(*this))
        root->DoDVRightClick(ClickedWord, StyleNo, X, Y);
}

void TCustomDVFormattedData::PostStartDrag()
{
    if (auto* root = FormattedRoot(*this))
        root->PostStartDrag();
}
