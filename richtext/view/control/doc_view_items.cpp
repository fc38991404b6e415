// The viewer's item information, checkpoints, hyperlink points, lists, style clean-up and soft page breaks, forwarded to its root document.
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <algorithm>

// Gives callers of the viewer access to the items of its document by handing each call to the root
// document that DVData() returns, so item numbers count in the root and results are the root's
// own. No item number is checked here before it is passed on. Changes to item text and list
// markers take more steps: the live spelling worker is paused, the root is changed, and the worker
// is then told where to resume. Deleting styles only pauses it. Checkpoints are found first, by
// item, name, tag, number or order, and the TCheckpointData obtained is passed back in to ask for
// details.
TCustomDVItemInfo* TCustomDocView::GetItem(int ItemNo) const { return DVData()->GetItem(ItemNo); }
int TCustomDocView::GetItemNo(const TCustomDVItemInfo* Item) const { return DVData()->GetItemNo(Item); }
int TCustomDocView::GetItemStyle(int ItemNo) const { return DVData()->GetItemStyle(ItemNo); }
TDVTag TCustomDocView::GetItemTag(int ItemNo) const { return DVData()->GetItemTag(ItemNo); }
void TCustomDocView::SetItemTag(int ItemNo, const TDVTag& ATag) { DVData()->SetItemTag(ItemNo, ATag); }
int TCustomDocView::GetItemPara(int ItemNo) const { return DVData()->GetItemPara(ItemNo); }
bool TCustomDocView::IsParaStart(int ItemNo) const { return DVData()->IsParaStart(ItemNo); }
bool TCustomDocView::IsFromNewLine(int ItemNo) const { return DVData()->IsFromNewLine(ItemNo); }
int TCustomDocView::GetOffsBeforeItem(int ItemNo) const { return DVData()->GetOffsBeforeItem(ItemNo); }
int TCustomDocView::GetOffsAfterItem(int ItemNo) const { return DVData()->GetOffsAfterItem(ItemNo); }
QString TCustomDocView::GetItemTextW(int ItemNo) const { return DVData()->GetItemTextW(ItemNo); }
QByteArray TCustomDocView::GetItemTextA(int ItemNo) const { return DVData()->GetItemTextA(ItemNo); }
TDVRawByteString TCustomDocView::GetItemTextR(int ItemNo) const { return DVData()->GetItemTextR(ItemNo); }
// A new text is checked again by the live spelling worker, paused while it changes.
void TCustomDocView::SetItemTextW(int ItemNo, const QString& s)
{
    // The pause is a named local, so it lasts until the closing brace and spans both the change
    // and the request after it. An unnamed temporary would be destroyed at the end of its own
    // statement, before the text is touched.
    const TLiveSpellingPause pause(*this);
    DVData()->SetItemTextW(ItemNo, s);
    // This has to follow the change, so that the worker resumes on the new text. The position
    // given is 0 because a place reached in the old text may not exist in a shorter new one.
    LaterSetBackLiveSpellingTo(DVData(), ItemNo, 0, true);
}

void TCustomDocView::SetItemTextA(int ItemNo, const QByteArray& s)
{
    const TLiveSpellingPause pause(*this);
    DVData()->SetItemTextA(ItemNo, s);
    // The same request as in SetItemTextW: whichever form the text arrives in, the item has to be
    // spelled again from position 0.
    LaterSetBackLiveSpellingTo(DVData(), ItemNo, 0, true);
}

void TCustomDocView::SetItemTextR(int ItemNo, const TDVRawByteString& s)
{
    const TLiveSpellingPause pause(*this);
    DVData()->SetItemTextR(ItemNo, s);
    LaterSetBackLiveSpellingTo(DVData(), ItemNo, 0, true);
}

void TCustomDocView::GetBreakInfo(
    int ItemNo, unsigned char& AWidth, TDVBreakStyle& AStyle, TColor& AColor, TDVTag& ATag) const
{
    DVData()->GetBreakInfo(ItemNo, AWidth, AStyle, AColor, ATag);
}

void TCustomDocView::SetBreakInfo(int ItemNo, unsigned char AWidth, TDVBreakStyle AStyle, TColor AColor, const TDVTag& ATag)
{
    DVData()->SetBreakInfo(ItemNo, AWidth, AStyle, AColor, ATag);
}

void TCustomDocView::GetBulletInfo(
    int ItemNo, QByteArray& AName, int& AImageIndex, TImageList*& AImageList, TDVTag& ATag) const
{
    DVData()->GetBulletInfo(ItemNo, AName, AImageIndex, AImageList, ATag);
}

// AImageList is passed on as a raw pointer; this method neither copies nor frees the list.
void TCustomDocView::SetBulletInfo(
    int ItemNo, const QByteArray& AName, int AImageIndex, TImageList* AImageList, const TDVTag& ATag)
{
    DVData()->SetBulletInfo(ItemNo, AName, AImageIndex, AImageList, ATag);
}

void TCustomDocView::GetHotspotInfo(int ItemNo, QByteArray& AName, int& AImageIndex, int& AHotImageIndex,
    TImageList*& AImageList, TDVTag& ATag) const
{
    DVData()->GetHotspotInfo(ItemNo, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}

void TCustomDocView::SetHotspotInfo(int ItemNo, const QByteArray& AName, int AImageIndex, int AHotImageIndex,
    TImageList* AImageList, const TDVTag& ATag)
{
    DVData()->SetHotspotInfo(ItemNo, AName, AImageIndex, AHotImageIndex, AImageList, ATag);
}

// Agr comes back as a raw pointer, while SetPictureInfo takes its picture as a unique_ptr. Don't
// wrap the pointer obtained here in a unique_ptr to hand it back, as this call transfers no
// ownership.
void TCustomDocView::GetPictureInfo(
    int ItemNo, QByteArray& AName, TDVGraphic*& Agr, TDVVAlign& AVAlign, TDVTag& ATag) const
{
    DVData()->GetPictureInfo(ItemNo, AName, Agr, AVAlign, ATag);
}

bool TCustomDocView::SetPictureInfo(
    int ItemNo, const QByteArray& AName, std::unique_ptr<TDVGraphic> Agr, TDVVAlign AVAlign, const TDVTag& ATag)
{
    // A unique_ptr can't be copied, so it has to be moved on to the root. The caller has given up
    // the picture once it makes this call, even if the result is false.
    return DVData()->SetPictureInfo(ItemNo, AName, std::move(Agr), AVAlign, ATag);
}

void TCustomDocView::GetControlInfo(int ItemNo, QByteArray& AName, QWidget*& Actrl, TDVVAlign& AVAlign, TDVTag& ATag) const
{
    DVData()->GetControlInfo(ItemNo, AName, Actrl, AVAlign, ATag);
}

// There is no widget parameter, unlike in GetControlInfo, which also reports the widget: only the
// name, alignment and tag can be given here.
bool TCustomDocView::SetControlInfo(int ItemNo, const QByteArray& AName, TDVVAlign AVAlign, const TDVTag& ATag)
{
    return DVData()->SetControlInfo(ItemNo, AName, AVAlign, ATag);
}

void TCustomDocView::GetTextInfo(int ItemNo, QString& AText, TDVTag& ATag) const
{
    DVData()->GetTextInfo(ItemNo, AText, ATag);
}

bool TCustomDocView::GetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int& Value) const
{
    return DVData()->GetItemExtraIntProperty(ItemNo, Prop, Value);
}

// The bool is the root's answer on whether the property was set, so a caller should test it and
// not assume that every item takes every property.
bool TCustomDocView::SetItemExtraIntProperty(int ItemNo, TDVExtraItemProperty Prop, int Value)
{
    return DVData()->SetItemExtraIntProperty(ItemNo, Prop, Value);
}

bool TCustomDocView::GetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, QString& Value) const
{
    return DVData()->GetItemExtraStrProperty(ItemNo, Prop, Value);
}

bool TCustomDocView::SetItemExtraStrProperty(int ItemNo, TDVExtraItemStrProperty Prop, const QString& Value)
{
    return DVData()->SetItemExtraStrProperty(ItemNo, Prop, Value);
}

int TCustomDocView::FindControlItemNo(const QWidget* actrl) const { return DVData()->FindControlItemNo(actrl); }

bool TCustomDocView::GetItemCoords(int ItemNo, int& Left, int& Top) const
{
    return DVData()->GetItemCoords(ItemNo, Left, Top);
}

bool TCustomDocView::GetItemClientCoords(int ItemNo, int& Left, int& Top) const
{
    return DVData()->GetItemClientCoords(ItemNo, Left, Top);
}

bool TCustomDocView::GetItemAt(
    int X, int Y, TCustomDVFormattedData*& DVData, int& ItemNo, int& OffsetInItem, bool Strict) const
{
    // GetItemAtEx needs a variable for this output, but callers of GetItemAt aren't told its
    // value.
    bool inOwnerItem = false;
    // The parameter DVData hides the method of the same name, so this-> is needed to reach the
    // root document.
    this->DVData()->GetItemAtEx(X, Y, DVData, ItemNo, OffsetInItem, Strict, inOwnerItem);
    // Item numbers start at 0, so 0 is a hit and -1 a miss. Callers should test this result before
    // using DVData, ItemNo or OffsetInItem.
    return ItemNo >= 0;
}

void TCustomDocView::GetFocusedItem(TCustomDVFormattedData*& ADVData, int& AItemNo) const
{
    ADVData = DVData()->TopLevelFocusedDVData;
    // The pointer just stored decides the number: without a focused document the answer is null
    // and -1, whatever number the root still holds. AItemNo counts in ADVData, so the two belong
    // together.
    AItemNo = ADVData ? DVData()->TopLevelFocusedItemNo : -1;
}

int TCustomDocView::GetLineNo(int ItemNo, int ItemOffs) const { return DVData()->GetLineNo(ItemNo, ItemOffs); }
void TCustomDocView::SetAddParagraphMode(bool AllowNewPara) { DVData()->SetAddParagraphMode(AllowNewPara); }

TCheckpointData TCustomDocView::GetFirstCheckpoint() const { return DVData()->GetFirstCheckpoint(); }
TCheckpointData TCustomDocView::GetLastCheckpoint() const { return DVData()->GetLastCheckpoint(); }

TCheckpointData TCustomDocView::GetNextCheckpoint(TCheckpointData CheckpointData) const
{
    return DVData()->GetNextCheckpoint(CheckpointData);
}

TCheckpointData TCustomDocView::GetPrevCheckpoint(TCheckpointData CheckpointData) const
{
    return DVData()->GetPrevCheckpoint(CheckpointData);
}

TCheckpointData TCustomDocView::GetItemCheckpoint(int ItemNo) const { return DVData()->GetItemCheckpoint(ItemNo); }

TCheckpointData TCustomDocView::FindCheckpointByName(const QString& Name) const
{
    return DVData()->FindCheckpointByName(Name);
}

TCheckpointData TCustomDocView::FindCheckpointByTag(const TDVTag& Tag) const
{
    return DVData()->FindCheckpointByTag(Tag);
}

TCheckpointData TCustomDocView::GetCheckpointByNo(int No) const { return DVData()->GetCheckpointByNo(No); }

void TCustomDocView::GetCheckpointInfo(TCheckpointData CheckpointData, TDVTag& Tag, QString& Name, bool& RaiseEvent) const
{
    DVData()->GetCheckpointInfo(CheckpointData, Tag, Name, RaiseEvent);
}

int TCustomDocView::GetCheckpointNo(TCheckpointData CheckpointData) const
{
    return DVData()->GetCheckpointNo(CheckpointData);
}

// The reverse of GetItemCheckpoint: one goes from an item to its checkpoint, this one from a
// checkpoint to its item. SetCheckpointInfo and RemoveCheckpoint take the item number, so a caller
// holding only a TCheckpointData converts it here first.
int TCustomDocView::GetCheckpointItemNo(TCheckpointData CheckpointData) const
{
    return DVData()->GetCheckpointItemNo(CheckpointData);
}

void TCustomDocView::GetCheckpointXY(TCheckpointData CheckpointData, int& X, int& Y) const
{
    DVData()->GetCheckpointXY(CheckpointData, X, Y);
}

int TCustomDocView::GetCheckpointYEx(TCheckpointData CheckpointData) const
{
    return DVData()->GetCheckpointYEx(CheckpointData);
}

// Works in two steps: the number is turned into a TCheckpointData, whose position is then asked
// for. No therefore counts as in GetCheckpointByNo, and is not an item number.
int TCustomDocView::GetCheckpointY(int No) const { return GetCheckpointYEx(GetCheckpointByNo(No)); }

void TCustomDocView::SetCheckpointInfo(int ItemNo, const TDVTag& ATag, const QString& AName, bool ARaiseEvent)
{
    DVData()->SetCheckpointInfo(ItemNo, ATag, AName, ARaiseEvent);
}

bool TCustomDocView::RemoveCheckpoint(int ItemNo) { return DVData()->RemoveCheckpoint(ItemNo); }
int TCustomDocView::GetJumpPointY(int id) const { return DVData()->GetJumpPointY(id); }
int TCustomDocView::GetJumpPointItemNo(int id) const { return DVData()->GetJumpPointItemNo(id); }

void TCustomDocView::GetJumpPointLocation(int id, TCustomDVFormattedData*& DVData, int& ItemNo) const
{
    // As in GetItemAt, this-> gets past the parameter that hides the method. ItemNo is to be read
    // together with the DVData returned beside it.
    this->DVData()->GetJumpPointLocation(id, DVData, ItemNo);
}

// Markers put in or taken out move the items after them: the live spelling worker, paused
// meanwhile, goes back to where they are.
int TCustomDocView::SetListMarkerInfo(
    int AItemNo, int AListNo, int AListLevel, int AStartFrom, int AParaNo, bool AUseStartFrom)
{
    const TLiveSpellingPause pause(*this);
    // The result is kept because the marker's place is known only after the call, and both the
    // worker and the caller need it.
    const int itemNo = DVData()->SetListMarkerInfo(AItemNo, AListNo, AListLevel, AStartFrom, AParaNo, AUseStartFrom);
    // A negative result is raised to 0 for the worker alone: with -1 it goes back to item 0, with
    // 5 to item 5. The caller still gets the unchanged number.
    LaterSetBackLiveSpellingTo(DVData(), std::max(0, itemNo), 0, false);
    return itemNo;
}

int TCustomDocView::GetListMarkerInfo(
    int AItemNo, int& AListNo, int& AListLevel, int& AStartFrom, bool& AUseStartFrom) const
{
    return DVData()->GetListMarkerInfo(AItemNo, AListNo, AListLevel, AStartFrom, AUseStartFrom);
}

void TCustomDocView::RemoveListMarker(int ItemNo)
{
    const TLiveSpellingPause pause(*this);
    DVData()->RemoveListMarker(ItemNo);
    // The root returns no number here, so the one passed in is used: once marker 4 is gone, the
    // item that was 5 is number 4, and the worker resumes there. A negative ItemNo becomes 0, for
    // this request only.
    LaterSetBackLiveSpellingTo(DVData(), std::max(0, ItemNo), 0, false);
}
void TCustomDocView::RefreshListMarkers() { DVData()->RefreshListMarkers(); }
// The first of two steps: the root records in Data which styles are in use, and the same Data then
// goes to DeleteMarkedStyles. Document and styles should not change in between, or the marks no
// longer fit them.
void TCustomDocView::MarkStylesInUse(TDVDeleteUnusedStylesData& Data) { DVData()->MarkStylesInUse(Data); }
// Items change their style numbers: the live spelling worker is paused meanwhile.
void TCustomDocView::DeleteMarkedStyles(TDVDeleteUnusedStylesData& Data)
{
    const TLiveSpellingPause pause(*this);
    DVData()->DeleteMarkedStyles(Data);
}

void TCustomDocView::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles)
{
    // DeleteUnusedStyles needs no Data from the caller, and the three flags choose the kinds of
    // style to clean up. Like DeleteMarkedStyles, it pauses the worker but does not send it back
    // to an earlier item.
    const TLiveSpellingPause pause(*this);
    DVData()->DeleteUnusedStyles(TextStyles, ParaStyles, ListStyles);
}

void TCustomDocView::AssignSoftPageBreaks(IDVPrintLayout& DVPrint) { DVData()->AssignSoftPageBreaks(DVPrint); }

void TCustomDocView::ClearSoftPageBreaks()
{
    // The view is repainted only if the root returns true, so a call that returns false costs no
    // repaint.
    if (DVData()->ClearSoftPageBreaks())
        InvalidateView();
}
