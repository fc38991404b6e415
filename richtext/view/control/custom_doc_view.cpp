/*
 * Shows a document in a scrolling widget: Qt events become calls on the document object FDVData,
 * and timers drive auto-scrolling and animated pictures. The Qt event handlers do their work
 * inside Guarded and hand mouse input to methods such as MouseDown and MouseMove, which update the
 * scroll state and then call FDVData. The constructor sets up the timers before the document, and
 * the destructor detaches timers and style sheet before freeing it, so code that can run at either
 * end checks FDVData for null. Work that must not run inside a mouse handler, such as starting a
 * drag, comes back through event() as a posted event.
 */
#include "richtext/view/control/custom_doc_view.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/timer_service.h"
#include "richtext/view/animation/animator.h"
#include "richtext/view/control/smart_popup.h"
#include "richtext/view/spelling/word_enum_thread.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/document/root_data.h"
#include "richtext/model/document/rtf_read_properties.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/control/doc_view_messages.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

bool DVAutoScrollEnabled = true;

namespace {

// Both timers report to the one callback set in SetTimerService, which tells them apart by this
// number, so the two ids have to differ.
constexpr int ScrollTimerId = 1;
// A paint's region of more rectangles is painted as its bounds.
constexpr int MaxClipRects = 8;
constexpr int AnimationTimerId = 2;

// The auto-scroll step of one axis for a pointer at Coord in a view Size pixels long.
int AutoScrollDelta(int Coord, int Size)
{
    // For a view 200 pixels long, -30 gives -10, -5 gives -1, 0 to 200 give 0, 210 gives 1 and 221
    // gives 10.
    if (Coord < -20)
        return -10;
    if (Coord < 0)
        return -1;
    if (Coord <= Size)
        return 0;
    if (Coord <= Size + 20)
        return 1;
    return 10;
}

// Deferred messages carry a TShiftState, while the document's mouse notifications take Qt
// modifiers; mouse buttons held in the state are dropped here.
Qt::KeyboardModifiers ModifiersOf(TShiftState Shift)
{
    Qt::KeyboardModifiers m;
    m.setFlag(Qt::ShiftModifier, Shift.Contains(ssShift));
    m.setFlag(Qt::ControlModifier, Shift.Contains(ssCtrl));
    m.setFlag(Qt::AltModifier, Shift.Contains(ssAlt));
    return m;
}

bool IsCopyShortcut(int Key, Qt::KeyboardModifiers Shift)
{
    // Alt rules the shortcut out, so Ctrl+Alt+C does not copy. Shift is not looked at, so
    // Ctrl+Shift+C does.
    if (Shift & Qt::AltModifier)
        return false;
    return (Shift & Qt::ControlModifier) && (Key == Qt::Key_C || Key == Qt::Key_Insert);
}

// The menu a widget offers for a right click (a dynamic property "popupMenu"), or none.
QMenu* PopupMenuOf(QWidget* w)
{
    // A viewer's own PopupMenu goes before the property; a viewer without one can still offer a
    // menu through the property.
    if (auto* view = dynamic_cast<TCustomDocView*>(w); view && view->PopupMenu)
        return view->PopupMenu;
    return qobject_cast<QMenu*>(w->property("popupMenu").value<QObject*>());
}

// Pops up the first menu of View or its parents at Global (screen coordinates), unless that menu
// says it does not pop up by itself.
void PopupFirstMenu(TCustomDocView* View, QPoint Global)
{
    for (QWidget* w = View; w; w = w->parentWidget()) {
        QMenu* menu = PopupMenuOf(w);
        if (!menu)
            continue;
        // A menu that declines ends the search, so no parent's menu appears in its place. A menu
        // without the property counts as willing.
        if (const QVariant autoPopup = menu->property("autoPopup"); autoPopup.isValid() && !autoPopup.toBool())
            return;
        // Names the viewer that was clicked, even when the menu belongs to one of its parents, so
        // that the menu's handlers can find it.
        menu->setProperty("popupComponent", QVariant::fromValue<QObject*>(View));
        menu->popup(Global);
        return;
    }
}

} // namespace

QEvent::Type TDVDeferredEvent::EventType()
{
    // The static registers the type once per process; event() compares against this same number on
    // later calls.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

QEvent::Type TDVStartDragEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

struct TCustomDocView::TImpl
{
    std::unique_ptr<TQtTimerService> OwnTimers;
    // The sheet's Freeing reaches WriteStyle(nullptr) through it.
    QMetaObject::Connection StyleFreeing;
    // Points to OwnTimers or to a service given from outside, and does not own it; it may be null,
    // which leaves scrolling and animation without a timer.
    TTimerService* Timers = nullptr;
    bool ScrollTimerActive = false;
    int VScrollDelta = 0;
    int HScrollDelta = 0;
    bool Destroying = false;
    // Says that playing was asked for, not that the timer runs: it can be true with an empty
    // animator list, whose Active flag is then false.
    bool PlayingAnimation = false;
    // Qt delivers the focus-in event before it emits focusChanged, so the handler connected in the
    // constructor reads the reason of the very change it is told about.
    Qt::FocusReason LastFocusReason = Qt::OtherFocusReason;
    quint64 MessageTime = 0;
    // Whether the view was last painted as having the focus (a cell editor in it counts).
    bool FocusShown = false;
};

TCustomDocView::TCustomDocView(QWidget* parent)
    : TDVScroller(parent)
    , FImpl(std::make_unique<TImpl>())
    , FBackground(std::make_unique<TDVBackground>(true))
    , FCanvas(std::make_unique<TCanvas>())
{
    Delimiters = DVDefaultDelimiters();
    SetBorderStyle(TDVFrameStyle::bsSingle);
    resize(100, 40);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Qt no longer erases the viewport before a paint, so paintEvent has to fill the area it is
    // asked to paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    FImpl->OwnTimers = std::make_unique<TQtTimerService>();
    // Runs before there is a document, which is why SetTimerService checks FDVData before it looks
    // for playing animations.
    SetTimerService(FImpl->OwnTimers.get());
    // Pictures of a viewer's documents play their frames.
    DVInitAnimation();
    CreateDocument();
    connect(this, &QObject::objectNameChanged, this, [this] {
        Guarded("Naming the viewer", [&] { FDVData->State.Include(dvstNameSet); });
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The signal is sent for focus changes in the whole application; only the focus arriving
        // at this very widget matters here.
        if (now != this || FImpl->Destroying)
            return;
        Guarded("Focus entering the viewer", [&] {
            if (TabNavigation() == dvtnNone)
                return;
            TDocViewDVData* data = DVData();
            // A click, or focus from an unknown place, must not jump to an item. The flag makes
            // the DoTabNavigation call below return at once, and that call clears it again.
            if (!old || FImpl->LastFocusReason == Qt::MouseFocusReason)
                data->State.Include(dvstDoNotTab);
            const bool shift = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
                || FImpl->LastFocusReason == Qt::BacktabFocusReason;
            data->DoTabNavigation(shift, old);
        });
    });
}

TCustomDocView::~TCustomDocView()
{
    // Set first, so that the focus handler and BeginOleDrag do nothing while the parts below are
    // taken down.
    FImpl->Destroying = true;
    disconnect(FImpl->StyleFreeing);
    DeactivateScrollTimer();
    // The callback captures this view, and a service supplied from outside can outlive it.
    if (FImpl->Timers)
        FImpl->Timers->SetCallback({});
    FWordEnumThread.reset();
    // Freed here and not with the other members, so FImpl still exists when items call back while
    // they go. The pointer is already null during the deletion, which is what the FDVData checks
    // in methods such as InvalidateView rely on.
    FDVData.reset();
}

void TCustomDocView::CreateDocument()
{
    FDVData = GetDVDataClass();
}

std::unique_ptr<TDocViewDVData> TCustomDocView::GetDVDataClass()
{
    return std::make_unique<TDocViewDVData>(this);
}

TDocViewDVData* TCustomDocView::DVData() const { return FDVData.get(); }
bool TCustomDocView::Destroying() const { return FImpl->Destroying; }
quint64 TCustomDocView::MessageTime() const { return FImpl->MessageTime; }

void TCustomDocView::SetTimerService(TTimerService* Service)
{
    // The old service loses both timers and the callback before it is let go; otherwise it could
    // go on ticking into this view beside the new one.
    if (FImpl->Timers) {
        FImpl->Timers->Stop(ScrollTimerId);
        FImpl->Timers->Stop(AnimationTimerId);
        FImpl->Timers->SetCallback({});
    }
    // A running auto-scroll is not carried over to the new service: the next press of the left
    // button starts it again.
    FImpl->ScrollTimerActive = false;
    FImpl->Timers = Service;
    if (Service)
        Service->SetCallback([this](int id) {
            Guarded("Viewer timer", [&] {
                if (id == ScrollTimerId)
                    ScrollTimerTick();
                else if (id == AnimationTimerId)
                    AnimationTimerTick();
            });
        });
    // Playing animations move to the new timers.
    if (TDVAnimatorList* list = FDVData ? FDVData->AnimatorList() : nullptr; list && list->Active) {
        // StartAnimation returns early for an active list, so the flag is taken down to make it
        // start the timer on the new service.
        list->Active = false;
        StartAnimation();
    }
}

void TCustomDocView::SetTextBackend(std::shared_ptr<TTextBackend> Backend)
{
    FTextBackend = std::move(Backend);
    // FCanvas is used for measuring, and paintEvent gives the same backend to the canvas it paints
    // on, so that measured and painted text agree.
    FCanvas->SetTextBackend(FTextBackend);
}

void TCustomDocView::SetAnimationMode(TDVAnimationMode Value)
{
    FAnimationMode = Value;
    if (Value == dvaniDisabled)
        FDVData->ReleaseAnimators();
}

void TCustomDocView::StartAnimation()
{
    // Remembered even when there is nothing to play yet; the checks below only decide whether the
    // timer starts.
    FImpl->PlayingAnimation = true;
    TDVAnimatorList* list = FDVData ? FDVData->AnimatorList() : nullptr;
    if (!list || list->Count() == 0 || list->Active || !FImpl->Timers)
        return;
    list->Active = true;
    // Records the interval the timer is started with, which AnimationTimerTick compares with the
    // list's new minimum.
    list->LastMinInterval = list->MinInterval;
    FImpl->Timers->Start(AnimationTimerId, list->MinInterval);
}

void TCustomDocView::StopAnimation()
{
    FImpl->PlayingAnimation = false;
    TDVAnimatorList* list = FDVData ? FDVData->AnimatorList() : nullptr;
    if (!list || !list->Active)
        return;
    list->Active = false;
    if (FImpl->Timers)
        FImpl->Timers->Stop(AnimationTimerId);
}

void TCustomDocView::ResetAnimation()
{
    if (TDVAnimatorList* list = FDVData->AnimatorList())
        list->Reset();
}

bool TCustomDocView::PlayingAnimation() const { return FImpl->PlayingAnimation; }

void TCustomDocView::AnimationTimerTick()
{
    TDVAnimatorList* list = FDVData->AnimatorList();
    // An emptied list stops its timer, while PlayingAnimation keeps its value. Active has to fall
    // here, or a later StartAnimation would take the timer for running.
    if (!list || list->Count() == 0) {
        if (list)
            list->Active = false;
        FImpl->Timers->Stop(AnimationTimerId);
        return;
    }
    list->TimerEvent();
    // The timer is restarted only when the wait changes: if it runs at 100 ms and the nearest next
    // frame is now 40 ms away, it starts again with 40. With equal values it simply goes on.
    if (list->MinInterval != list->LastMinInterval) {
        list->LastMinInterval = list->MinInterval;
        FImpl->Timers->Start(AnimationTimerId, list->MinInterval);
    }
}

TDVTabNavigationType TCustomDocView::TabNavigation() const { return FDVData->TabNavigation; }
void TCustomDocView::SetTabNavigation(TDVTabNavigationType Value) { FDVData->TabNavigation = Value; }
int TCustomDocView::FirstJumpNo() const { return FDVData->FFirstJumpNo; }
void TCustomDocView::SetFirstJumpNo(int Value) { FDVData->FFirstJumpNo = Value; }

void TCustomDocView::SetBackgroundStyle(TBackgroundStyle Value)
{
    FBackground->Style = Value;
    BackgroundChanged();
}

void TCustomDocView::BackgroundChanged()
{
    if (FDVData->State.Contains(dvstChangingBkPalette))
        return;
    SetFullRedraw(FBackground->ScrollRequiresFullRedraw());
    if (Options.Contains(dvoFormatInvalidate))
        InvalidateView();
    FDVData->ResetAniBackground();
}

TDVDocParameters* TCustomDocView::DocParameters()
{
    // Created on first use and owned by the view; callers get a plain pointer and must not free
    // it.
    if (!FDocParameters)
        FDocParameters = std::make_unique<TDVDocParameters>();
    return FDocParameters.get();
}

TDVRTFReadProperties* TCustomDocView::RTFReadProperties()
{
    if (!FRTFReadProperties)
        FRTFReadProperties = DVCreateRTFReadProperties();
    return FRTFReadProperties.get();
}

void TCustomDocView::SetRTFReadProperties(std::unique_ptr<TDVRTFReadProperties> Value)
{
    // Setting null drops the current properties, and the next call of RTFReadProperties creates
    // default ones.
    FRTFReadProperties = std::move(Value);
}

TColor TCustomDocView::GetEffectiveColor() const
{
    // The value clNone means that the view has no colour of its own and follows the style sheet,
    // or the system's window colour without a sheet.
    if (FColor != clNone)
        return FColor;
    return FStyle ? FStyle->Color : clWindow;
}

int TCustomDocView::ItemCount() const { return FDVData->ItemCount(); }
int TCustomDocView::DocumentHeight() const { return FDVData->DocumentHeight(); }
int TCustomDocView::FirstItemVisible() const { return FDVData->GetFirstItemVisible(); }
int TCustomDocView::LastItemVisible() const { return FDVData->GetLastItemVisible(); }

TCanvas* TCustomDocView::GetFormatCanvas(TCanvas* DefCanvas)
{
    // Formatting also happens outside a paint event, when no painter is at hand, so the view's own
    // canvas stands in when none is given.
    TCanvas* canvas = DefCanvas ? DefCanvas : FCanvas.get();
    if (OnGetFormatCanvas)
        OnGetFormatCanvas(canvas);
    return canvas;
}

void TCustomDocView::FormatWithFlags(
    bool OnlyResized, bool ForceFormat, TCanvas* Canvas, bool OnlyTail, bool NoCaching, bool Reformatting)
{
    if (FSmallStep == 0)
        return;
    FDVData->Format_(OnlyResized, ForceFormat, false, 0, GetFormatCanvas(Canvas), OnlyTail, NoCaching, Reformatting);
}

void TCustomDocView::Format()
{
    FormatWithFlags(false, true, nullptr, false, true, false);
    if (Options.Contains(dvoFormatInvalidate))
        InvalidateView();
    // Of the formatting methods only this one starts playback; Reformat and FormatTail do not call
    // StartAnimation.
    if (FAnimationMode == dvaniOnFormat)
        StartAnimation();
}

void TCustomDocView::Reformat()
{
    FormatWithFlags(true, true, nullptr, false, true, true);
    if (Options.Contains(dvoFormatInvalidate))
        InvalidateView();
}

void TCustomDocView::FormatTail()
{
    FormatWithFlags(false, true, nullptr, true, true, false);
    if (Options.Contains(dvoFormatInvalidate))
        InvalidateView();
}

void TCustomDocView::Clear()
{
    // Scroll timer and temporary state go first, while the items they may refer to still exist.
    // The pause that follows holds until the function returns, after the document is emptied.
    ClearTemporal();
    const TLiveSpellingPause pause(*this);
    FDVData->Clear();
}

void TCustomDocView::ClearTemporal()
{
    DeactivateScrollTimer();
    FDVData->ClearTemporal();
}

void TCustomDocView::WriteStyle(TDVStyle* Value)
{
    // The live spelling worker reads the sheet: it waits while the link changes.
    const TLiveSpellingPause pause(*this);
    // Setting the same sheet again keeps the existing connection but still repaints below, so
    // changes made inside the sheet can be shown this way.
    if (Value != FStyle) {
        disconnect(FImpl->StyleFreeing);
        FImpl->StyleFreeing = {};
        // Said by the sheet's destructor, in whatever thread frees it: answered there and then.
        if (Value)
            FImpl->StyleFreeing = connect(
                Value, &TDVStyle::Freeing, this,
                [this](TDVStyle* Sheet) {
                    Guarded("Style sheet going away", [&] {
                        // Compares with the current sheet, so a signal from a sheet that has since
                        // been replaced changes nothing.
                        if (Sheet == FStyle)
                            WriteStyle(nullptr);
                    });
                },
                Qt::DirectConnection);
    }
    // The layout was measured with the sheet's fonts and refers to its styles: without a sheet
    // there is nothing to show or hit, until a new sheet and Format bring it back.
    if (!Value && FStyle && FDVData) {
        // Selection and temporary state are dropped while FStyle still points to the old sheet, as
        // clearing the focus and the selection may still ask for it.
        FDVData->Deselect(nullptr, false);
        ClearTemporal();
    }
    FStyle = Value;
    if (Options.Contains(dvoFormatInvalidate))
        InvalidateView();
}

void TCustomDocView::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    // Animated pictures keep nothing of the old colour behind them.
    if (TDVAnimatorList* list = FDVData ? FDVData->AnimatorList() : nullptr; list && list->Count() > 0)
        list->ResetBackground();
    InvalidateView();
}

void TCustomDocView::WriteBiDiMode(TDVBiDiMode Value)
{
    if (Value == BiDiMode())
        return;
    TDVScroller::WriteBiDiMode(Value);
    FDVData->Deselect(nullptr, true);
    if (Flags.Contains(dvflRoot) && OnBiDiModeChange)
        OnBiDiModeChange();
    if (!FDVData->State.Contains(dvstSkipFormatting))
        Format();
}

void TCustomDocView::WriteVSmallStep(int Value)
{
    if (Value < 1)
        return;
    // A smaller step means more scroll units: a height of 60000 with a step of 2 gives 30000. A
    // step whose unit count goes beyond DVMaxVScrollUnits is refused and the old one stays.
    if (VScrollVisible() && DocumentHeight() / Value > DVMaxVScrollUnits)
        return;
    TDVScroller::WriteVSmallStep(Value);
}

void TCustomDocView::InvalidateView()
{
    viewport()->update();
    // Not while the document is being freed.
    if (FDVData)
        FDVData->DoRepaint(dvrrInvalidate, nullptr);
}

void TCustomDocView::Update()
{
    if (FDVData)
        FDVData->UpdateView();
}

void TCustomDocView::InvalidateWithEditors()
{
    InvalidateView();
    // Editors can be nested, a cell editor within a cell editor, so the loop follows the chain
    // inwards. An editor that is not a document view is not repainted but does not break the
    // chain.
    for (TDVScroller* editor = InplaceEditor(); editor; editor = editor->InplaceEditor())
        if (auto* view = dynamic_cast<TCustomDocView*>(editor))
            view->InvalidateView();
}

void TCustomDocView::RefreshAfterScroll(bool Redraw)
{
    if (Redraw)
        viewport()->update();
    // When scrolling needs a full redraw, the cell editor is repainted too, and the call goes on
    // to any editor inside it.
    if (FullRedraw())
        if (auto* editor = dynamic_cast<TCustomDocView*>(InplaceEditor()))
            editor->RefreshAfterScroll(true);
}

void TCustomDocView::ResetScrollPositions()
{
    if (FDVData && FDVData->ItemCount() == 0)
        TDVScroller::ResetScrollPositions();
}

void TCustomDocView::AdjustToClientSize()
{
    // FDVData is null until the constructor has created the document and again while it is freed.
    // The format is not forced here, unlike in Format and Reformat.
    if (FDVData && FDVData->ItemCount() > 0)
        FormatWithFlags(true, false, nullptr, false, false, false);
    else
        TDVScroller::AdjustToClientSize();
}

void TCustomDocView::AfterVScroll()
{
    TDVScroller::AfterVScroll();
    GenerateMouseMove();
    if (FDVData)
        FDVData->AfterVScroll();
    RefreshAfterScroll(false);
}

void TCustomDocView::AfterHScroll()
{
    TDVScroller::AfterHScroll();
    GenerateMouseMove();
    RefreshAfterScroll(false);
}

bool TCustomDocView::ExecuteAction(TDVStandardAction Action)
{
    switch (Action) {
    case dvsaCopy: CopyDef(); return true;
    case dvsaSelectAll:
        SelectAll();
        InvalidateView();
        return true;
    default: return false;
    }
}

bool TCustomDocView::IsActionEnabled(TDVStandardAction Action) const
{
    switch (Action) {
    case dvsaCopy: {
        const TDVDrawSelection sel = FDVData->Selection();
        // Start and end at the same place are only a caret: from item 3, offset 5 to item 3,
        // offset 5 there is nothing to copy. A StartNo below 0 means no selection at all.
        return sel.StartNo >= 0 && (sel.StartNo != sel.EndNo || sel.StartOffs != sel.EndOffs);
    }
    case dvsaSelectAll:
        // A document holding just one empty text item counts as empty. A single item with a
        // negative style number keeps the action enabled without its text being asked for.
        return !(ItemCount() == 0
            || (ItemCount() == 1 && FDVData->GetItemStyle(0) >= 0 && FDVData->GetItemTextR(0).isEmpty()));
    default: return false;
    }
}

void TCustomDocView::Deselect() { FDVData->Deselect(nullptr, true); }
void TCustomDocView::SelectAll() { FDVData->SelectAll(); }

QPoint TCustomDocView::ClientToDocument(QPoint APoint) const
{
    // The scroll offsets already hold the vertical placement of a short document: taking the
    // origin off as well would move the point up by that shift a second time.
    return QPoint(APoint.x() + FDVData->GetHOffs(), APoint.y() + FDVData->GetVOffs());
}

void TCustomDocView::ActivateScrollTimer(bool Slow)
{
    // A timer that already runs keeps its interval, whatever Slow says now.
    if (!DVAutoScrollEnabled || FImpl->ScrollTimerActive || !FImpl->Timers)
        return;
    // At the largest step of 10 per tick this scrolls about 100 units a second, or about 33 when
    // slow.
    FImpl->Timers->Start(ScrollTimerId, Slow ? 300 : 100);
    FImpl->ScrollTimerActive = true;
}

void TCustomDocView::DeactivateScrollTimer()
{
    if (!FImpl->ScrollTimerActive)
        return;
    if (FImpl->Timers)
        FImpl->Timers->Stop(ScrollTimerId);
    FImpl->ScrollTimerActive = false;
}

bool TCustomDocView::ScrollTimerActive() const { return FImpl->ScrollTimerActive; }
int TCustomDocView::VScrollDelta() const { return FImpl->VScrollDelta; }
int TCustomDocView::HScrollDelta() const { return FImpl->HScrollDelta; }

void TCustomDocView::SetScrollDeltas(int VDelta, int HDelta)
{
    FImpl->VScrollDelta = VDelta;
    FImpl->HScrollDelta = HDelta;
}

void TCustomDocView::ScrollTimerTick()
{
    // Both steps are read before any scrolling: a scroll can come back through AfterVScroll and
    // GenerateMouseMove to MouseMove, which overwrites them.
    const int vDelta = FImpl->VScrollDelta;
    const int hDelta = FImpl->HScrollDelta;
    if (vDelta != 0)
        SetVScrollPos(VScrollPos() + vDelta);
    if (hDelta != 0)
        SetHScrollPos(HScrollPos() + hDelta);
    // With the pointer inside the view both steps are 0, so the timer keeps ticking without effect
    // until the pointer leaves the view or the button is released.
    if (vDelta != 0 || hDelta != 0) {
        FDVData->OnTimerScroll();
        GenerateMouseMove();
    }
}

// Scrolling moves the text under a pointer that stands still, and Qt sends no event for that, so
// the document is told of a move at the pointer's current place.
void TCustomDocView::GenerateMouseMove()
{
    // While something is dragged over the view the mouse belongs to the drag: the drop caret
    // stays at its place in the document and the drag decides where the view scrolls.
    if (FDVData->GetDragDropCaretInfo())
        return;
    int x = 0, y = 0;
    FDVData->GetMouseClientCoords(viewport(), x, y);
    // Nothing is sent for a pointer outside the view. During auto-scrolling it usually is outside,
    // and there OnTimerScroll is what tells the document.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height())
        return;
    MouseMove(DVShiftState(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()), x, y);
}

void TCustomDocView::BeginOleDrag()
{
    // A drag asked for while the document goes (its items let go of the mouse) has nothing to drag.
    if (!FDVData || Destroying())
        return;
    // A drag begun in a cell editor is run by the root viewer.
    QWidget* target = this;
    if (auto* root = dynamic_cast<TDocViewDVData*>(FDVData->GetAbsoluteRootData()))
        target = root->DocView();
    // Posted and not called directly, so that the mouse handler that asked for the drag returns
    // before the drag starts. Qt takes over the event and frees it.
    QCoreApplication::postEvent(target, new TDVStartDragEvent());
}

void TCustomDocView::MouseDown(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    // A press is about to place the focus itself, so the Tab navigation that may follow the focus
    // change must not move it to another item.
    if (!InplaceEditor())
        FDVData->State.Include(dvstDoNotTab);
    FDVData->MouseDown(Button, Shift, X, Y);
    if (Button == Qt::LeftButton)
        ActivateScrollTimer(false);
}

void TCustomDocView::MouseMove(TShiftState Shift, int X, int Y)
{
    // Updated on every move, whether or not the timer runs; ScrollTimerTick picks up the latest
    // values.
    FImpl->VScrollDelta = AutoScrollDelta(Y, viewport()->height());
    FImpl->HScrollDelta = AutoScrollDelta(X, viewport()->width());
    FDVData->MouseMove(X, Y, Shift);
}

void TCustomDocView::MouseUp(Qt::MouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == Qt::LeftButton)
        DeactivateScrollTimer();
    FDVData->MouseUp(Button, Shift, X, Y);
    // The menu comes after the document has handled the release, so it appears over the state the
    // click has left. Without a style sheet there is no menu.
    if (Button == Qt::RightButton && FStyle) {
        QPoint p(X, Y);
        AdjustPopupMenuPos(p);
        PopupAt(p);
    }
}

void TCustomDocView::PopupAt(QPoint ClientPoint)
{
    // Screen coordinates are the common ground between a cell editor and the root viewer, whose
    // viewports have different origins.
    const QPoint global = viewport()->mapToGlobal(ClientPoint);
    TCustomDocView* root = this;
    if (auto* data = dynamic_cast<TDocViewDVData*>(FDVData->GetAbsoluteRootData()))
        root = data->DocView();
    bool handled = false;
    root->DoContextPopup(root->viewport()->mapFromGlobal(global), handled);
    // The root's handler had the first say; if it left the request open, the search starts at this
    // view, so a cell editor's own menu goes before the root's.
    if (!handled)
        PopupFirstMenu(this, global);
}

void TCustomDocView::DoContextPopup(QPoint MousePos, bool& Handled)
{
    if (OnContextPopup)
        OnContextPopup(MousePos, Handled);
}

std::unique_ptr<QDrag> TCustomDocView::GetDVDropSourceClass()
{
    return std::make_unique<QDrag>(this);
}

void TCustomDocView::DragDrop(QObject* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(Source, X, Y);
}

void TCustomDocView::DoEndDrag(QObject* Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(Target, X, Y);
}

void TCustomDocView::StartDragging()
{
    FDVData->DoDrag();
}

void TCustomDocView::leaveEvent(QEvent* event)
{
    Guarded("Mouse leaving the viewer", [&] {
        TDVScroller::leaveEvent(event);
        FDVData->MouseLeave();
    });
}

void TCustomDocView::Click()
{
    if (OnClick)
        OnClick();
}

void TCustomDocView::DblClick()
{
    if (OnDblClick)
        OnDblClick();
    FDVData->DblClick();
}

void TCustomDocView::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TDVScroller::KeyDown(Key, Shift);
    if (IsCopyShortcut(Key, Shift)) {
        KeyUsed();
        CopyDef();
    }
    const TDVTabNavigationType tabs = TabNavigation();
    // Qt reports Shift+Tab as Key_Backtab, so both keys are accepted here and either sign means
    // going backwards below.
    if (tabs != dvtnNone && (Key == Qt::Key_Tab || Key == Qt::Key_Backtab) && !(Shift & Qt::AltModifier)) {
        const bool ctrl = Shift & Qt::ControlModifier;
        if ((ctrl && tabs == dvtnCtrlTab) || (!ctrl && tabs == dvtnTab)) {
            KeyUsed();
            // A flag left by an earlier mouse press would swallow this key.
            FDVData->State.Exclude(dvstDoNotTab);
            // Passing this view as PrevCtrl tells the navigation that Tab was pressed inside it,
            // so after the last item the focus moves on to another widget.
            FDVData->DoTabNavigation((Shift & Qt::ShiftModifier) || Key == Qt::Key_Backtab, this);
        }
    }
    // Enter belongs to the focused item; without one it is the window's (a dialog's default button).
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && FDVData->TopLevelFocusedDVData) {
        KeyUsed();
        FDVData->ExecuteFocused();
    }
    // A key that was set to 0 on the way here is not matched against the shortcut.
    if (TDVSmartPopupButton* button = SmartPopupButton(); button && Key != 0
        && QKeySequence(QKeyCombination(Shift, Qt::Key(Key))) == SmartPopupProperties()->ShortCut) {
        Key = 0;
        button->Click();
    }
}

bool TCustomDocView::event(QEvent* event)
{
    bool result = false;
    bool handled = false;
    Guarded("Viewer event", [&] {
        if (event->type() == TDVDeferredEvent::EventType()) {
            // Set before any handler runs, so a handler that throws does not send the event on to
            // the base class as well.
            handled = result = true;
            // Taken out of the event, so the data lives until this handler ends and is freed on
            // every way out of it.
            std::unique_ptr<TDVMessageData> data = std::move(static_cast<TDVDeferredEvent*>(event)->Data);
            if (!data)
                return;
            // The Event tag decides which type the data is cast to, with no check at run time:
            // whoever posts a message has to pair the tag with the matching data type.
            switch (data->Event) {
            case dvetDVDblClick: {
                auto* d = static_cast<TDVDblClickMessageData*>(data.get());
                FDVData->DoDVDblClick(d->ClickedWord, d->StyleNo);
                break;
            }
            case dvetJump: FDVData->DoJump(static_cast<TDVJumpMessageData*>(data.get())->id); break;
            case dvetDVMouseUp:
            case dvetDVMouseDown: {
                auto* d = static_cast<TDVMouseUpDownMessageData*>(data.get());
                if (data->Event == dvetDVMouseUp)
                    FDVData->DoDVMouseUp(d->Button, ModifiersOf(d->Shift), d->ItemNo, d->X, d->Y);
                else
                    FDVData->DoDVMouseDown(d->Button, ModifiersOf(d->Shift), d->ItemNo, d->X, d->Y);
                break;
            }
            case dvetClick: Click(); break;
            case dvetDblClick: DblClick(); break;
            case dvetMouseMove: {
                auto* d = static_cast<TDVMouseMoveMessageData*>(data.get());
                MouseMove(d->Shift, d->X, d->Y);
                break;
            }
            case dvetDragDrop:
            case dvetEndDrag: {
                auto* d = static_cast<TDVDNDMessageData*>(data.get());
                if (data->Event == dvetDragDrop)
                    DragDrop(d->Obj, d->X, d->Y);
                else
                    DoEndDrag(d->Obj, d->X, d->Y);
                break;
            }
            }
            return;
        }
        if (event->type() == TDVStartDragEvent::EventType()) {
            handled = result = true;
            StartDragging();
            return;
        }
        // QWidget::event would use Tab to change the focus before keyPressEvent sees it, so with
        // navigation switched on the key is handed over here.
        if (event->type() == QEvent::KeyPress && TabNavigation() != dvtnNone) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                handled = result = true;
                keyPressEvent(key);
                return;
            }
        }
    });
    if (handled)
        return result;
    return TDVScroller::event(event);
}

void TCustomDocView::paintEvent(QPaintEvent* event)
{
    Guarded("Painting the viewer", [&] {
        QPainter painter(viewport());
        TCanvas canvas(&painter);
        if (FTextBackend)
            canvas.SetTextBackend(FTextBackend);
        // Without a sheet there are no fonts or styles to paint the document with, so only the
        // background and a hint appear, and OnPaint is not called.
        if (!FStyle) {
            canvas.Brush.Style = TBrushStyle::bsSolid;
            canvas.Brush.Color = GetEffectiveColor();
            canvas.FillRect(viewport()->rect());
            canvas.Font.SetName(QStringLiteral("MS Sans Serif"));
            canvas.Font.SetSize(8);
            canvas.Brush.Style = TBrushStyle::bsClear;
            QRect r = viewport()->rect();
            canvas.DrawText(QStringLiteral("Style is not defined\rCreate a TDVStyle object and assign it to %1.Style")
                                .arg(objectName()),
                r, DT_WORDBREAK);
            return;
        }
        // A region of a few rectangles (a strip a sideways scroll uncovered and the lines an edit
        // changed) becomes the canvas's clip: what lies between them is left out of the painting.
        const QRegion& region = event->region();
        // A single rectangle equals its own bounds and needs no clip. Two to eight rectangles are
        // set as the clip; from nine on the whole of event->rect() is painted.
        if (region.rectCount() > 1 && region.rectCount() <= MaxClipRects)
            canvas.SetClipRegion(region);
        FDVData->PaintBuffered(canvas, event->rect());
        // Called after the document, so what the handler draws lies on top.
        if (OnPaint)
            OnPaint(canvas, false);
    });
}

void TCustomDocView::mousePressEvent(QMouseEvent* event)
{
    Guarded("Mouse press in the viewer", [&] {
        // Only presses and double clicks record the time; moves and releases leave it as it was.
        FImpl->MessageTime = event->timestamp();
        const QPoint p = event->position().toPoint();
        MouseDown(event->button(), DVShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TCustomDocView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded("Double click in the viewer", [&] {
        // The second press of a double click, then the double click itself.
        FImpl->MessageTime = event->timestamp();
        const QPoint p = event->position().toPoint();
        // Qt sends a double-click event in place of the second press, so the document would miss
        // that press without this call. The last argument marks it as part of a double click.
        MouseDown(event->button(), DVShiftState(event->modifiers(), event->buttons(), true), p.x(), p.y());
        DblClick();
    });
}

void TCustomDocView::mouseMoveEvent(QMouseEvent* event)
{
    Guarded("Mouse move in the viewer", [&] {
        const QPoint p = event->position().toPoint();
        MouseMove(DVShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
    });
}

void TCustomDocView::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("Mouse release in the viewer", [&] {
        const QPoint p = event->position().toPoint();
        MouseUp(event->button(), DVShiftState(event->modifiers(), event->buttons()), p.x(), p.y());
        // A click needs the release inside the viewport: a drag that ends outside it gives MouseUp
        // but no Click.
        if (event->button() == Qt::LeftButton && viewport()->rect().contains(p))
            Click();
    });
}

void TCustomDocView::focusInEvent(QFocusEvent* event)
{
    Guarded("Focus entering the viewer", [&] {
        FImpl->LastFocusReason = event->reason();
        TDVScroller::focusInEvent(event);
        RepaintWhereFocusShows();
    });
}

void TCustomDocView::focusOutEvent(QFocusEvent* event)
{
    Guarded("Focus leaving the viewer", [&] {
        TDVScroller::focusOutEvent(event);
        RepaintWhereFocusShows();
    });
}

bool TCustomDocView::ShowsFocus() const
{
    // A focus change is worth a repaint only if it looks different: when the sheet has other
    // selection colours for the inactive state, or highlights the current field.
    return FStyle
        && (FStyle->InactiveSelColor != FStyle->SelColor || FStyle->InactiveSelTextColor != FStyle->SelTextColor
            || FStyle->FieldHighlightType == dvfhCurrent);
}

void TCustomDocView::RepaintWhereFocusShows()
{
    // The focus going to a cell editor or coming back from it leaves its hosts focused; the window
    // losing or regaining the activation changes them all.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        auto* view = dynamic_cast<TCustomDocView*>(w);
        if (!view || !view->FDVData)
            continue;
        const bool focused = view->FDVData->IsControlFocused();
        // Compared with the state last recorded, so the focus moving between a cell editor and its
        // host repaints nothing as long as the host still counts as focused.
        if (focused == view->FImpl->FocusShown)
            continue;
        // Recorded even when nothing is repainted, so the comparison stays right if the sheet
        // later starts to show the focus.
        view->FImpl->FocusShown = focused;
        if (view->ShowsFocus())
            view->viewport()->update();
    }
}

void TCustomDocView::contextMenuEvent(QContextMenuEvent* event)
{
    Guarded("Context menu of the viewer", [&] {
        // A right click's menu comes with the button's release (MouseUp), after the document has
        // had the click; the press's request is the viewer's and goes no further.
        event->accept();
        if (event->reason() != QContextMenuEvent::Keyboard)
            return;
        // The menu key in a cell editor asks the root viewer.
        if (auto* data = dynamic_cast<TDocViewDVData*>(FDVData->GetAbsoluteRootData()); data && data->DocView() != this) {
            TCustomDocView* root = data->DocView();
            const QPoint center = root->viewport()->rect().center();
            QContextMenuEvent forwarded(
                QContextMenuEvent::Keyboard, center, root->viewport()->mapToGlobal(center), event->modifiers());
            // sendEvent returns only after the root has handled the event, so an event on the
            // stack will do. In the root's own handler DocView() is that viewer itself, which ends
            // the forwarding.
            QCoreApplication::sendEvent(root->viewport(), &forwarded);
            return;
        }
        bool handled = false;
        // The request comes from the keyboard, so (-1, -1) stands where a mouse position would be.
        DoContextPopup(QPoint(-1, -1), handled);
        if (handled)
            return;
        QPoint client = viewport()->mapFromGlobal(event->globalPos());
        AdjustPopupMenuPos(client);
        PopupFirstMenu(this, viewport()->mapToGlobal(client));
    });
}

bool TCustomDocView::focusNextPrevChild(bool next)
{
    bool result = false;
    Guarded("Tab in the viewer", [&] { result = TDVScroller::focusNextPrevChild(next); });
    return result;
}

// Makes this view answer with the same handlers as Source. A handler not set in Source is cleared
// here too, and an event added to the class later has to be added to this list by hand.
void TCustomDocView::AssignEvents(const TCustomDocView& Source)
{
    OnJump = Source.OnJump;
    OnDVMouseMove = Source.OnDVMouseMove;
    OnDVMouseDown = Source.OnDVMouseDown;
    OnDVMouseUp = Source.OnDVMouseUp;
    OnDVRightClick = Source.OnDVRightClick;
    OnDVDblClick = Source.OnDVDblClick;
    OnSelect = Source.OnSelect;
    OnCopy = Source.OnCopy;
    OnItemAction = Source.OnItemAction;
    OnControlAction = Source.OnControlAction;
    OnDVFPictureNeeded = Source.OnDVFPictureNeeded;
    OnDVFControlNeeded = Source.OnDVFControlNeeded;
    OnDVFImageListNeeded = Source.OnDVFImageListNeeded;
    OnSaveComponentToFile = Source.OnSaveComponentToFile;
    OnSaveItemToFile = Source.OnSaveItemToFile;
    OnURLNeeded = Source.OnURLNeeded;
    OnImportPicture = Source.OnImportPicture;
    OnReadHyperlink = Source.OnReadHyperlink;
    OnHTMLSaveImage = Source.OnHTMLSaveImage;
    OnSaveImage2 = Source.OnSaveImage2;
    OnSaveParaToHTML = Source.OnSaveParaToHTML;
    OnPaint = Source.OnPaint;
    OnItemHint = Source.OnItemHint;
    OnGetFormatCanvas = Source.OnGetFormatCanvas;
    // This handler belongs to the document object and not to the view, so it is copied from one
    // document to the other.
    FDVData->OnRepaint = Source.DVData()->OnRepaint;
    OnContextPopup = Source.OnContextPopup;
    OnDragDrop = Source.OnDragDrop;
    OnEndDrag = Source.OnEndDrag;
    OnClick = Source.OnClick;
    OnDblClick = Source.OnDblClick;
    OnKeyDown = Source.OnKeyDown;
    OnKeyUp = Source.OnKeyUp;
    OnKeyPress = Source.OnKeyPress;
}

TDocView::TDocView(QWidget* parent) : TCustomDocView(parent) { }
