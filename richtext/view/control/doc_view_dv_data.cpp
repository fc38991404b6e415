/*
 * Ties document data to the widget that shows it: settings, geometry and scroll position are read
 * from the widget, and loading, saving, mouse and animation events go to the handlers assigned
 * there. Many methods branch on IsRoot(): root data answers from the widget or from its own lists,
 * while other data falls back to TDVControlData. The flag behind that test is itself stored in the
 * widget. Dragging has an order to keep: click coordinates are recorded before movement is
 * measured against them, and InitDragging() must be matched by DoneDragging().
 */
#include "richtext/view/control/doc_view_dv_data.h"

#include "platform/cursors.h"
#include "platform/event_guard.h"
#include "platform/system_metrics.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/animation/animator.h"
#include "richtext/view/control/custom_doc_view.h"

#include <QDrag>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

TDocViewDVData::TDocViewDVData(TCustomDocView* DocView) : FDocView(DocView) { }

// The qualified call skips this class's own Clear(), which would also touch the spelling results,
// the popup and the animation of the widget.
TDocViewDVData::~TDocViewDVData()
{
    // Items free their controls and tell the document: that must happen while it is whole.
    TCustomDVFormattedData::Clear();
}

bool TDocViewDVData::IsRoot() const
{
    // The flags live in FDocView, so SetFlags() can change this answer, and with it the branch
    // that the root-dependent methods here take.
    return GetFlags().Contains(dvflRoot);
}

bool TDocViewDVData::GetWordWrap() const
{
    return IsRoot() ? FDocView->WordWrap : TDVControlData::GetWordWrap();
}

// The getters in this group return by value. To change a single flag, read the set, alter the copy
// and hand it back through the setter; altering the copy alone leaves the widget as it was.
TDVOptions TDocViewDVData::GetOptions() const { return FDocView->Options; }
void TDocViewDVData::SetOptions(TDVOptions Value) { FDocView->Options = Value; }
TDVFOptions TDocViewDVData::GetDVFOptions() const { return FDocView->DVFOptions; }
void TDocViewDVData::SetDVFOptions(TDVFOptions Value) { FDocView->DVFOptions = Value; }
TDVRTFOptions TDocViewDVData::GetRTFOptions() const { return FDocView->RTFOptions; }
void TDocViewDVData::SetRTFOptions(TDVRTFOptions Value) { FDocView->RTFOptions = Value; }
TDVFWarnings TDocViewDVData::GetDVFWarnings() const { return FDocView->DVFWarnings; }
void TDocViewDVData::SetDVFWarnings(TDVFWarnings Value) { FDocView->DVFWarnings = Value; }
QString TDocViewDVData::GetDVFError() const { return FDocView->DVFError; }
void TDocViewDVData::SetDVFError(const QString& Value) { FDocView->DVFError = Value; }
TDVFReaderStyleMode TDocViewDVData::GetDVFTextStylesReadMode() const { return FDocView->DVFTextStylesReadMode; }
TDVFReaderStyleMode TDocViewDVData::GetDVFParaStylesReadMode() const { return FDocView->DVFParaStylesReadMode; }
TDVFlags TDocViewDVData::GetFlags() const { return FDocView->Flags; }
void TDocViewDVData::SetFlags(TDVFlags Value) { FDocView->Flags = Value; }
TDVStyle* TDocViewDVData::GetDVStyle() const { return FDocView->Style(); }
TDVBiDiMode TDocViewDVData::GetBiDiMode() const { return FDocView->BiDiMode(); }
QString TDocViewDVData::GetDelimiters() const { return FDocView->Delimiters; }
TCPEventKind TDocViewDVData::GetCPEventKind() const { return FDocView->CPEventKind; }
int TDocViewDVData::GetNormalCursor() const { return FDocView->Cursor; }
QWidget* TDocViewDVData::GetControl() const { return FDocView; }
// Child controls belong to the viewport rather than to the widget itself: in a Qt scroll area the
// viewport is the part that holds the content, beside the scroll bars. GetControl() returns the
// outer widget instead.
QWidget* TDocViewDVData::GetParentControl() const { return FDocView->viewport(); }

int TDocViewDVData::GetMaxLength() const
{
    return IsRoot() ? FDocView->MaxLength : TDVControlData::GetMaxLength();
}

TColor TDocViewDVData::GetColor() const
{
    // clNone means that the widget has no colour of its own. The style's colour is next in line,
    // and clWindow covers the case of no style at all, so callers need no null check on the style.
    if (FDocView->Color() != clNone)
        return FDocView->Color();
    const TDVStyle* style = GetDVStyle();
    return style ? style->Color : clWindow;
}

TDVDocParameters* TDocViewDVData::GetDocParameters(bool AllowCreate)
{
    // A caller that just wants to look passes false and gets null while nothing is assigned;
    // DocParameters() isn't called in that case.
    if (!AllowCreate && !FDocView->DocParametersAssigned())
        return nullptr;
    return FDocView->DocParameters();
}

QStringList* TDocViewDVData::GetDocProperties()
{
    // The result points into the widget, so it must not be freed or kept longer than the widget
    // lives. It is null for data that isn't the root.
    return IsRoot() ? &FDocView->DocProperties : nullptr;
}

QString TDocViewDVData::GetNoteText()
{
    return IsRoot() ? FDocView->NoteText : TDVControlData::GetNoteText();
}

TDVRTFReadProperties* TDocViewDVData::GetRTFReadProperties()
{
    return FDocView->RTFReadProperties();
}

// Gives the distance in pixels by which a document shorter than the viewport is pushed down. With
// a viewport of 600 and a document of 400, tlCenter gives 100 and tlBottom gives 200.
int TDocViewDVData::GetVAlignShift() const
{
    int shift = 0;
    switch (FDocView->VAlign) {
    case tlCenter: shift = (GetHeight() - DocumentHeight()) / 2; break;
    case tlBottom: shift = GetHeight() - DocumentHeight(); break;
    case tlTop: break;
    }
    // A document of 900 in a viewport of 600 would give -150 when centred. The clamp to 0 keeps
    // its top at the top of the scroll range, so a long document behaves as with tlTop.
    return std::max(0, shift);
}

void TDocViewDVData::GetOrigin(int& ALeft, int& ATop) const
{
    ALeft = 0;
    // This is the same shift that GetVOffs() subtracts; the two must change together, or the
    // origin and the scroll offset no longer agree.
    ATop = GetVAlignShift();
}

int TDocViewDVData::GetAreaWidth() const { return FDocView->AreaWidth(); }
int TDocViewDVData::GetAreaHeight() const { return FDocView->AreaHeight(); }
int TDocViewDVData::GetLeftMargin() const { return FDocView->LeftMargin; }
int TDocViewDVData::GetRightMargin() const { return FDocView->RightMargin; }
int TDocViewDVData::GetTopMargin() const { return FDocView->TopMargin; }
int TDocViewDVData::GetBottomMargin() const { return FDocView->BottomMargin; }
int TDocViewDVData::GetMinTextWidth() const { return FDocView->MinTextWidth; }
int TDocViewDVData::GetMaxTextWidth() const { return FDocView->MaxTextWidth; }
// Width and height are those of the viewport, so scroll bars and frame are left out.
int TDocViewDVData::GetWidth() const { return FDocView->viewport()->width(); }
int TDocViewDVData::GetHeight() const { return FDocView->viewport()->height(); }
int TDocViewDVData::GetHOffs() const { return FDocView->HScrollPos(); }
int TDocViewDVData::GetVSmallStep() const { return FDocView->VSmallStep(); }
TDVBackground* TDocViewDVData::GetBackground() const { return &FDocView->Background(); }
TCanvas* TDocViewDVData::GetCanvas() { return &FDocView->Canvas(); }
TCanvas* TDocViewDVData::GetFormatCanvasEx(TCanvas* DefCanvas) { return FDocView->GetFormatCanvas(DefCanvas); }

int TDocViewDVData::GetVOffs() const
{
    // The scroll bar counts steps, not pixels, hence the multiplication: position 12 with a step
    // of 10 is 120 pixels. The result can be negative: at position 0 with a shift of 100 it is
    // -100.
    return FDocView->VScrollPos() * FDocView->VSmallStep() - GetVAlignShift();
}

void TDocViewDVData::SetDocumentAreaSize(int Width, int Height, bool UpdateH)
{
    const int step = FDocView->VSmallStep();
    // The height is rounded up to whole steps. For 1005 pixels and a step of 10 that gives 101
    // units; plain division would give 100 and leave the last 5 pixels out of the range. The width
    // is passed on unconverted.
    FDocView->UpdateScrollBars(Width, (Height + step - 1) / step, UpdateH, true);
}

// Keeps the number of vertical scroll units within DVMaxVScrollUnits by making the step coarser
// for tall documents, and returns to a step of 10 once that is enough again.
void TDocViewDVData::AdjustVScrollUnits()
{
    const int height = DocumentHeight();
    const int step = FDocView->VSmallStep();
    if (FDocView->VScrollVisible() && height / step > DVMaxVScrollUnits) {
        int newStep = height / DVMaxVScrollUnits;
        // Integer division can leave the step slightly too small. If the limit were 100, a height
        // of 1990 would give step 19 and 104 units; step 20 gives 99. One increment is always
        // enough, because the quotient was rounded down by less than one.
        if (height / newStep > DVMaxVScrollUnits)
            ++newStep;
        // Changing the step changes what a scroll position means in pixels, since GetVOffs() and
        // SetDocumentAreaSize() both use it.
        FDocView->SetVSmallStep(newStep);
    } else if (step > 10 && height / 10 <= DVMaxVScrollUnits) {
        // Reached also when the scroll bar is hidden. A step of 10 or less is left alone, and a
        // larger one is kept while steps of 10 would still exceed the limit.
        FDocView->SetVSmallStep(10);
    }
}

void TDocViewDVData::ScrollTo(int Y, bool Redraw)
{
    // While dvstNoScroll is set the request is dropped, not remembered, so whoever needs the
    // scroll must ask again afterwards. HScrollTo() follows the same rule.
    if (State.Contains(dvstNoScroll))
        return;
    if (Redraw)
        FDocView->ScrollTo(Y);
    else
        FDocView->ScrollToNoRedraw(Y);
}

void TDocViewDVData::HScrollTo(int X)
{
    if (!State.Contains(dvstNoScroll))
        FDocView->SetHScrollPos(X);
}

void TDocViewDVData::SetCursor(int Cursor)
{
    if (!IsRoot()) {
        TDVControlData::SetCursor(Cursor);
        return;
    }
    // The cursor goes on the viewport because that is the widget under the mouse when it is over
    // the text.
    SetWidgetCursor(FDocView->viewport(), Cursor);
}

// Yields the mouse position relative to Control, or the unconverted global position when Control
// is null. An assigned OnGetMouseClientCoords replaces the calculation entirely and has to fill
// both X and Y.
void TDocViewDVData::GetMouseClientCoords(QWidget* Control, int& X, int& Y) const
{
    if (OnGetMouseClientCoords) {
        OnGetMouseClientCoords(Control, X, Y);
        return;
    }
    const QPoint p = Control ? Control->mapFromGlobal(CursorPos()) : CursorPos();
    X = p.x();
    Y = p.y();
}

void TDocViewDVData::DblClick()
{
    int x = 0, y = 0;
    // The event brings no position, so the current one is fetched in viewport coordinates, through
    // the same hook as elsewhere.
    GetMouseClientCoords(FDocView->viewport(), x, y);
    DblClickAt(QPoint(x, y));
}

TDVMarkerList* TDocViewDVData::GetMarkers(bool AllowCreate)
{
    // Root data keeps its markers in FLists, and AllowCreate decides whether a missing list may be
    // made, so callers passing false must be ready for null. DestroyMarkers() has to take the same
    // root branch to reach the same list.
    return IsRoot() ? FLists.Markers(AllowCreate, GetPrevMarkers()) : TDVControlData::GetMarkers(AllowCreate);
}

TDVSeqList* TDocViewDVData::GetSeqList(bool AllowCreate)
{
    return IsRoot() ? FLists.SeqList(AllowCreate) : TDVControlData::GetSeqList(AllowCreate);
}

void TDocViewDVData::DestroyMarkers()
{
    if (IsRoot())
        FLists.DestroyMarkers();
    else
        TDVControlData::DestroyMarkers();
}

void TDocViewDVData::DestroySeqList()
{
    if (IsRoot())
        FLists.DestroySeqList();
    else
        TDVControlData::DestroySeqList();
}

void TDocViewDVData::InitStyleMappings(
    PDVIntegerList& PTextStylesMapping, PDVIntegerList& PParaStylesMapping, PDVIntegerList& PListStylesMapping)
{
    FStyleMappings.Init(PTextStylesMapping, PParaStylesMapping, PListStylesMapping);
}

void TDocViewDVData::DoneStyleMappings(PDVIntegerList, PDVIntegerList, PDVIntegerList, bool)
{
    // The arguments are ignored: the state set up by InitStyleMappings() is held in
    // FStyleMappings, which ends it by itself.
    FStyleMappings.Done();
}

void TDocViewDVData::AfterAddStyle(TCustomDVInfo& StyleInfo)
{
    if (!IsRoot())
        TDVControlData::AfterAddStyle(StyleInfo);
    else if (FDocView->OnAddStyle)
        FDocView->OnAddStyle(StyleInfo);
}

void TDocViewDVData::ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData)
{
    if (FDocView->OnItemAction)
        FDocView->OnItemAction(Action, Item, Text, DVData);
}

void TDocViewDVData::ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control)
{
    // Unlike ItemAction(), which reports from any data, this one tells the handler nothing when
    // the data isn't the root.
    if (IsRoot() && FDocView->OnControlAction)
        FDocView->OnControlAction(DVData, Action, ItemNo, Control);
}

QString TDocViewDVData::SaveComponentToFile(const QString& Path, QWidget* SaveMe, TDVSaveFormat SaveFormat)
{
    return FDocView->OnSaveComponentToFile ? FDocView->OnSaveComponentToFile(Path, SaveMe, SaveFormat) : QString();
}

bool TDocViewDVData::SaveItemToFile(
    const QString& Path, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, bool Unicode, TDVRawByteString& Text)
{
    if (!FDocView->OnSaveItemToFile)
        return false;
    // The flag starts as true, so a handler that doesn't touch it leaves the saving to the caller.
    // The return value is its inverse: true means the handler has dealt with the item and Text
    // holds its output.
    bool doDefault = true;
    FDocView->OnSaveItemToFile(Path, DVData, ItemNo, SaveFormat, Unicode, Text, doDefault);
    return !doDefault;
}

bool TDocViewDVData::IsAssignedOnProgress() { return bool(FDocView->OnProgress); }

void TDocViewDVData::DoProgress(TDVLongOperation Operation, TDVProgressStage Stage, int PercentDone)
{
    if (FDocView->OnProgress)
        FDocView->OnProgress(Operation, Stage, PercentDone);
}

QString TDocViewDVData::GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint)
{
    // A missing data object or an index outside the items, such as -1 for no item, gives the outer
    // hint without asking the handler.
    if (!DVData || ItemNo < 0 || ItemNo >= DVData->ItemCount())
        return UpperDVDataHint;
    QString hint = DVData->GetItem(ItemNo)->Hint;
    // The handler receives the item's own hint and its answer replaces it. If the item says "Open"
    // and the handler returns an empty string, the outer hint is shown, not "Open".
    if (FDocView->OnItemHint)
        hint = FDocView->OnItemHint(DVData, ItemNo, hint);
    return hint.isEmpty() ? UpperDVDataHint : hint;
}

void TDocViewDVData::SetControlHint(const QString& Hint)
{
    if (!IsRoot()) {
        TDVControlData::SetControlHint(Hint);
        return;
    }
    // The old text has to be read before setToolTip() overwrites it; otherwise the comparison
    // below would find no change and a new hint would not pop up at once.
    const QString old = FDocView->toolTip();
    FDocView->setToolTip(Hint);
    // An assigned OnSetHint takes over both showing and hiding, though the widget's tool tip has
    // been updated by then.
    if (OnSetHint) {
        OnSetHint(Hint);
        return;
    }
    if (Hint.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // A new hint shows at once where the mouse is, not after the hover delay.
    if (Hint != old) {
        int x = 0, y = 0;
        GetMouseClientCoords(FDocView->viewport(), x, y);
        // showText() expects global coordinates, so the viewport position is mapped back. Going
        // through GetMouseClientCoords() keeps an assigned coordinate hook in effect here too.
        QToolTip::showText(FDocView->viewport()->mapToGlobal(QPoint(x, y)), Hint, FDocView->viewport());
    }
}

std::unique_ptr<TDVGraphic> TDocViewDVData::DVFPictureNeeded(const QString& ItemName, const TDVTag& ItemTag)
{
    // The picture comes as a unique_ptr, so the caller becomes its owner; null means no handler is
    // assigned or it had nothing to give. DVFControlNeeded() works the same way.
    return FDocView->OnDVFPictureNeeded ? FDocView->OnDVFPictureNeeded(ItemName, ItemTag) : nullptr;
}

std::unique_ptr<QWidget> TDocViewDVData::DVFControlNeeded(const QString& ItemName, const TDVTag& ItemTag)
{
    return FDocView->OnDVFControlNeeded ? FDocView->OnDVFControlNeeded(ItemName, ItemTag) : nullptr;
}

TImageList* TDocViewDVData::DVFImageListNeeded(int ImageListTag)
{
    return FDocView->OnDVFImageListNeeded ? FDocView->OnDVFImageListNeeded(ImageListTag) : nullptr;
}

QString TDocViewDVData::GetURL(int id)
{
    return FDocView->OnURLNeeded ? FDocView->OnURLNeeded(id) : QString();
}

void TDocViewDVData::ReadHyperlink(const QString& Target, const QString& Extras, TDVLoadFormat DocFormat,
    int& StyleNo, TDVTag& ItemTag, TDVRawByteString& ItemName)
{
    if (!IsRoot()) {
        TDVControlData::ReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
        return;
    }
    // A bullet or picture that is a link becomes its hypertext kind before the handler sees it.
    if (StyleNo == dvsBullet)
        StyleNo = dvsHotspot;
    else if (StyleNo == dvsPicture)
        StyleNo = dvsHotPicture;
    // Without a handler the changed kind still stands, while ItemTag and ItemName stay as the
    // caller passed them.
    if (FDocView->OnReadHyperlink)
        FDocView->OnReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

std::unique_ptr<TDVGraphic> TDocViewDVData::ImportPicture(const QString& Location, int Width, int Height, bool& Invalid)
{
    if (!IsRoot())
        return TDVControlData::ImportPicture(Location, Width, Height, Invalid);
    // Invalid isn't written on this path, so the caller must give it a value before the call.
    if (!FDocView->OnImportPicture)
        return nullptr;
    // The handler returns just a picture and reports a bad one through this field of the widget.
    // It is reset before the call so that an earlier result can't leak in, and again after it has
    // been copied to Invalid.
    FDocView->CurPictureInvalid = false;
    std::unique_ptr<TDVGraphic> result = FDocView->OnImportPicture(Location, Width, Height);
    Invalid = FDocView->CurPictureInvalid;
    FDocView->CurPictureInvalid = false;
    return result;
}

void TDocViewDVData::WriteHyperlink(
    int id, TCustomDVData* DVData, int ItemNo, TDVSaveFormat SaveFormat, QString& Target, QString& Extras)
{
    if (!IsRoot()) {
        TDVControlData::WriteHyperlink(id, DVData, ItemNo, SaveFormat, Target, Extras);
        return;
    }
    // Both outputs are emptied first, so text left over from a previous link can't end up in this
    // one.
    Target.clear();
    Extras.clear();
    // The item's hint is prepared before the handler runs, so the handler can find it in Extras
    // and extend or replace it. The range check guards GetItem() against links that have no valid
    // item.
    if (DVData && ItemNo >= 0 && ItemNo < DVData->ItemCount())
        Extras = DVGetHintStr(SaveFormat, DVData->GetItem(ItemNo)->Hint);
    // GetURL() is consulted just when OnWriteHyperlink isn't assigned. A handler that leaves
    // Target empty therefore gets no address from OnURLNeeded.
    if (FDocView->OnWriteHyperlink)
        FDocView->OnWriteHyperlink(id, DVData, ItemNo, SaveFormat, Target, Extras);
    else
        Target = GetURL(id);
}

void TDocViewDVData::HTMLSaveImage(
    TCustomDVData* DVData, int ItemNo, const QString& Path, TColor BackgroundColor, QString& Location, bool& DoDefault)
{
    // Set before the handler check, so without a handler the caller goes on with its own way of
    // saving. SaveImage2() keeps the same rule.
    DoDefault = true;
    if (FDocView->OnHTMLSaveImage)
        FDocView->OnHTMLSaveImage(DVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

void TDocViewDVData::SaveImage2(const TDVGraphic& Graphic, TDVSaveFormat SaveFormat, const QString& Path,
    const QString& ImagePrefix, int& ImageSaveNo, QString& Location, bool& DoDefault)
{
    DoDefault = true;
    if (FDocView->OnSaveImage2)
        FDocView->OnSaveImage2(Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location, DoDefault);
}

QString TDocViewDVData::GetExtraHTMLCode(TDVHTMLSaveArea Area, bool CSSVersion)
{
    return FDocView->OnSaveHTMLExtra ? FDocView->OnSaveHTMLExtra(Area, CSSVersion) : QString();
}

QString TDocViewDVData::GetParaHTMLCode(TCustomDVData* DVData, int ItemNo, bool ParaStart, bool CSSVersion)
{
    return FDocView->OnSaveParaToHTML ? FDocView->OnSaveParaToHTML(DVData, ItemNo, ParaStart, CSSVersion) : QString();
}

QByteArray TDocViewDVData::GetExtraRTFCode(TDVRTFSaveArea Area, const void* Obj, int Index1, int Index2, bool InStyleSheet)
{
    return FDocView->OnSaveRTFExtra ? FDocView->OnSaveRTFExtra(Area, Obj, Index1, Index2, InStyleSheet) : QByteArray();
}

TCustomDVData* TDocViewDVData::GetChosenDVData() { return FDocView->ChosenDVData(); }
TCustomDVItemInfo* TDocViewDVData::GetChosenItem() { return FDocView->ChosenItem(); }

void TDocViewDVData::AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item)
{
    FDocView->AssignChosenDVData(DVData, Item);
}

void TDocViewDVData::SilentReplaceChosenDVData(TCustomDVData* DVData)
{
    FDocView->SilentReplaceChosenDVData(DVData);
}

void TDocViewDVData::UnassignChosenDVData(TCustomDVData* DVData)
{
    // Ending the choice in the widget can lead back here; the state flag makes the nested call
    // return at once instead of starting the same work again.
    if (State.Contains(dvstUnAssigningChosen))
        return;
    State.Include(dvstUnAssigningChosen);
    // The guard clears the flag on every way out, an exception included. It must stay a named
    // variable: a temporary would clear the flag at the end of this statement, before the widget
    // is called.
    auto restore = OnScopeExit([this] { State.Exclude(dvstUnAssigningChosen); });
    FDocView->UnassignChosenDVData(DVData);
}

QWidget* TDocViewDVData::GetInplaceEditor() const { return FDocView->InplaceEditor(); }
void TDocViewDVData::DestroyInplaceEditor() { FDocView->DestroyInplace(); }

bool TDocViewDVData::IsAssignedCopy() const { return bool(FDocView->OnCopy); }

void TDocViewDVData::DoCopy(QMimeData& Data)
{
    if (FDocView->OnCopy)
        FDocView->OnCopy(&Data);
}

bool TDocViewDVData::IsAssignedDVMouseUp() const { return bool(FDocView->OnDVMouseUp); }
bool TDocViewDVData::IsAssignedDVMouseDown() const { return bool(FDocView->OnDVMouseDown); }
bool TDocViewDVData::IsAssignedJump() const { return bool(FDocView->OnJump); }
bool TDocViewDVData::IsAssignedCheckpointVisible() const { return bool(FDocView->OnCheckpointVisible); }
bool TDocViewDVData::IsAssignedDVRightClick() const { return bool(FDocView->OnDVRightClick); }
bool TDocViewDVData::IsAssignedDVDblClick() const { return bool(FDocView->OnDVDblClick); }

void TDocViewDVData::DoDVMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ItemNo, int X, int Y)
{
    if (IsAssignedDVMouseUp())
        FDocView->OnDVMouseUp(Button, Shift, ItemNo, X, Y);
}

void TDocViewDVData::DoDVMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int ItemNo, int X, int Y)
{
    if (IsAssignedDVMouseDown())
        FDocView->OnDVMouseDown(Button, Shift, ItemNo, X, Y);
}

void TDocViewDVData::DoDVMouseMove(int id)
{
    if (FDocView->OnDVMouseMove)
        FDocView->OnDVMouseMove(id);
}

void TDocViewDVData::DoCheckpointVisible(TCheckpointData CheckpointData)
{
    if (FDocView->OnCheckpointVisible)
        FDocView->OnCheckpointVisible(CheckpointData);
}

void TDocViewDVData::DoJump(int JumpNo)
{
    if (FDocView->OnJump)
        FDocView->OnJump(JumpNo);
}

void TDocViewDVData::DoDVRightClick(const TDVRawByteString& ClickedWord, int StyleNo, int X, int Y)
{
    if (FDocView->OnDVRightClick)
        FDocView->OnDVRightClick(ClickedWord, StyleNo, X, Y);
}

void TDocViewDVData::DoDVDblClick(const TDVRawByteString& ClickedWord, int StyleNo)
{
    if (FDocView->OnDVDblClick)
        FDocView->OnDVDblClick(ClickedWord, StyleNo);
}

// Passes the request up to the outermost data, so that its widget starts the drag, not that of a
// nested view. The test against this stops the root from calling itself without end; a root of
// another type makes the cast null, and the drag then starts from this widget.
void TDocViewDVData::PostStartDrag()
{
    if (auto* root = dynamic_cast<TDocViewDVData*>(GetAbsoluteRootData()); root && root != this)
        root->PostStartDrag();
    else
        FDocView->BeginOleDrag();
}

void TDocViewDVData::DoSelect()
{
    // Selection changes during destruction are not reported, because a handler would then be
    // working with a half-destroyed widget.
    if (FDocView->OnSelect && !FDocView->Destroying())
        FDocView->OnSelect();
}

void TDocViewDVData::DoDrawHyperlink(TCustomDVData* DVData, int ItemNo, const QRect& R)
{
    if (!IsRoot())
        TDVControlData::DoDrawHyperlink(DVData, ItemNo, R);
    else if (OnDrawHyperlink)
        OnDrawHyperlink(DVData, ItemNo, R);
}

bool TDocViewDVData::AllowAnimation() const
{
    if (!IsRoot())
        return TDVControlData::AllowAnimation();
    return FDocView->AnimationMode() != dvaniDisabled;
}

bool TDocViewDVData::InsertAnimator(TDVAnimator* Animator)
{
    if (!IsRoot())
        return TDVControlData::InsertAnimator(Animator);
    // The list is made with the first animator, so documents without animation carry none and the
    // other methods must expect null.
    if (!FAnimatorList)
        FAnimatorList = std::make_unique<TDVAnimatorList>();
    if (!FAnimatorList->Add(Animator))
        return false;
    // Restarts playback just when it is already on, so that a newcomer joins in. Otherwise the
    // animator waits in the list.
    if (FDocView->PlayingAnimation())
        FDocView->StartAnimation();
    return true;
}

void TDocViewDVData::ResetAniBackground()
{
    if (!IsRoot())
        TDVControlData::ResetAniBackground();
    else if (FAnimatorList)
        FAnimatorList->ResetBackground();
}

void TDocViewDVData::ReleaseAnimators()
{
    if (!FAnimatorList)
        return;
    // Playback stops before the animators are freed, so no further step can reach one that is
    // gone. The list goes last, and a later InsertAnimator() builds a new one.
    FDocView->StopAnimation();
    FAnimatorList->FreeAnimators();
    FAnimatorList.reset();
}

std::unique_ptr<QDrag> TDocViewDVData::GetDVDropSourceClass()
{
    return FDocView->GetDVDropSourceClass();
}

bool TDocViewDVData::CanStartDragging()
{
    return !GetOptions().Contains(dvoDisallowDrag) && !FDragging;
}

bool TDocViewDVData::InitDragging(Qt::DropActions&)
{
    // Repeats the test of CanStartDragging(), so a second drag is refused even if the caller
    // skipped that check.
    if (GetOptions().Contains(dvoDisallowDrag) || FDragging)
        return false;
    FDragging = true;
    return true;
}

// Clears the flag whatever the argument says. Without this call after a successful InitDragging(),
// further drags from this data would be refused.
void TDocViewDVData::DoneDragging(bool) { FDragging = false; }
bool TDocViewDVData::IsDragging() { return FDragging; }

void TDocViewDVData::SetClickCoords(int X, int Y)
{
    FClickX = X;
    FClickY = Y;
}

bool TDocViewDVData::CanStartDragBecauseMouseMoved(int X, int Y)
{
    // Half the system threshold, rounded up: 10 gives 5, and 5 gives 3. The axes are tested
    // separately, so with a threshold of 10 a move of 4 and 4 isn't enough, but 5 and 0 is. X and
    // Y must use the same coordinates as SetClickCoords().
    const int half = (SystemMetrics().DragThreshold + 1) / 2;
    return std::abs(X - FClickX) >= half || std::abs(Y - FClickY) >= half;
}

IDVLiveSpelling* TDocViewDVData::GetLiveSpelling()
{
    return IsRoot() ? FDocView : TDVControlData::GetLiveSpelling();
}

void TDocViewDVData::AdjustSpecialControlsCoords(TCustomDVFormattedData* DVData)
{
    if (IsRoot())
        FDocView->AdjustSmartPopupCoords(DVData);
    else
        TDVControlData::AdjustSpecialControlsCoords(DVData);
}

// Drops the widget's spelling results and popup before the base class removes the content, so
// neither outlives the text it was made for.
void TDocViewDVData::Clear()
{
    if (IsRoot()) {
        FDocView->ClearLiveSpellingResults();
        FDocView->SetSmartPopupVisible(false);
    }
    // In the other animation modes playback isn't stopped here. This check doesn't depend on
    // IsRoot(), unlike the one above.
    if (FDocView->AnimationMode() == dvaniOnFormat)
        FDocView->StopAnimation();
    TDVControlData::Clear();
}
