/*
 * Keeps a scroll position for a document measured in vertical units of FSmallStep pixels and
 * horizontal pixels, and moves the viewport, its child controls and the two bars to match. Bar
 * actions, keys and the wheel end in WriteVPos or SetHPos, which clamp the position, update the
 * bar, shift the content and then report. UpdateScrollBars takes in a new document or viewport
 * size and recomputes the ranges. FSettingBars and FUpdatingScrollBars keep the bar and layout
 * changes made here from coming back as user scrolling or nested updates. The same class tracks
 * the chosen sub-document and passes focus to its in-place editor.
 */
#include "richtext/view/control/dv_scroller.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "platform/system_metrics.h"
#include "richtext/view/control/dv_scroll_bar.h"
#include "richtext/view/control/mouse_panning.h"
#include "richtext/view/format/formatted_data.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Written by the items that place controls, in client coordinates.
const char* const TrueTopProperty = "DVDocumentTop";

} // namespace

int DVGetClampedControlTop(int TrueTop)
{
    return std::clamp(TrueTop, -10000, 10000);
}

// A control never given a true top answers with its actual y.
int DVGetControlTrueTop(const QWidget& Control)
{
    const QVariant v = Control.property(TrueTopProperty);
    return v.isValid() ? v.toInt() : Control.y();
}

bool DVHasControlTrueTop(const QWidget& Control)
{
    return Control.property(TrueTopProperty).isValid();
}

// The unclamped value is stored and the clamped one is shown. A control at 25000 stands at 10000;
// scrolled by -16000 it has true top 9000 and is shown there, whereas working from the shown
// position would give -6000.
void DVSetControlTrueTop(QWidget& Control, int TrueTop)
{
    Control.setProperty(TrueTopProperty, TrueTop);
    Control.move(Control.x(), DVGetClampedControlTop(TrueTop));
}

void DVPlaceControlsAtTrueTops(QWidget& Parent)
{
    for (QObject* child : Parent.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && w->property(TrueTopProperty).isValid())
            DVSetControlTrueTop(*w, DVGetControlTrueTop(*w));
}

TDVScroller::TDVScroller(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The scroll area takes ownership of the new bars. They are installed before the connections
    // below, which would otherwise be made to the bars being replaced.
    setVerticalScrollBar(new TDVScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new TDVScrollBar(Qt::Horizontal));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setLayoutDirection(Qt::LeftToRight);
    viewport()->setLayoutDirection(Qt::LeftToRight);
    ApplyFrame();
    // actionTriggered arrives before the bar takes its new value, with sliderPosition already
    // moved. The scroller computes its own position and sets the bar to it, so its step sizes win
    // over the bar's.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        Guarded("Vertical scroll bar", [&] {
            auto* bar = verticalScrollBar();
            VScrollAction(QAbstractSlider::SliderAction(action), bar->sliderPosition());
        });
    });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, [this](int action) {
        Guarded("Horizontal scroll bar", [&] {
            auto* bar = horizontalScrollBar();
            HScrollAction(QAbstractSlider::SliderAction(action), bar->sliderPosition());
        });
    });
    // The window is there from the start: the step and the positions are set up now.
    FSmallStep = GetDefSmallStep();
    FVPos = 0;
    FHPos = 0;
    FPanning = new TDVMousePanning(*this);
}

bool TDVScroller::StartPanning(QWidget& Source, QPoint GlobalPos)
{
    return FPanning->Start(Source, GlobalPos);
}

bool TDVScroller::Panning() const
{
    return FPanning->Active();
}

TDVScroller::~TDVScroller() = default;

void TDVScroller::ApplyFrame()
{
    if (FBorderStyle != TDVFrameStyle::bsSingle)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle((FUseXPThemes ? QFrame::StyledPanel : QFrame::WinPanel) | QFrame::Sunken);
}

void TDVScroller::SetUseXPThemes(bool Value)
{
    if (Value == FUseXPThemes)
        return;
    FUseXPThemes = Value;
    ApplyFrame();
    update();
}

void TDVScroller::SetFocusSilent()
{
    // isVisibleTo asks whether the control would show with its window, so this also works before
    // the window itself is shown.
    if (focusPolicy() == Qt::NoFocus || !isEnabled() || !isVisibleTo(window()))
        return;
    setFocus(Qt::OtherFocusReason);
}

void TDVScroller::PaintTo_(TCanvas& Canvas, int X, int Y)
{
    QPainter* painter = Canvas.Handle();
    if (!painter)
        return;
    render(painter, QPoint(X, Y), QRegion(rect()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void TDVScroller::SetBorderStyle(TDVFrameStyle Value)
{
    if (Value == FBorderStyle)
        return;
    FBorderStyle = Value;
    ApplyFrame();
}

void TDVScroller::WriteBiDiMode(TDVBiDiMode Value)
{
    if (Value == FBiDiMode)
        return;
    FBiDiMode = Value;
    // Right to left puts the vertical bar on the left; the content and the horizontal bar keep
    // their direction.
    setLayoutDirection(Value == dvbdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    horizontalScrollBar()->setLayoutDirection(Qt::LeftToRight);
    viewport()->setLayoutDirection(Qt::LeftToRight);
}

void TDVScroller::SetTracking(bool Value)
{
    FTracking = Value;
    verticalScrollBar()->setTracking(Value);
    horizontalScrollBar()->setTracking(Value);
}

void TDVScroller::SetVScrollVisible(bool Value)
{
    if (Value == FVScrollVisible)
        return;
    FVScrollVisible = Value;
    // The new policy can resize the viewport, so the ranges are then measured again for the same
    // document size.
    setVerticalScrollBarPolicy(VerticalPolicy());
    UpdateScrollBars(FXSize, FYSize, true, true);
}

void TDVScroller::SetVDisableNoScroll(bool Value)
{
    FVDisableNoScroll = Value;
    setVerticalScrollBarPolicy(VerticalPolicy());
    UpdateScrollBars(FXSize, FYSize, true, true);
}

Qt::ScrollBarPolicy TDVScroller::VerticalPolicy() const
{
    if (!FVScrollVisible)
        return Qt::ScrollBarAlwaysOff;
    return FVDisableNoScroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
}

void TDVScroller::SetHScrollVisible(bool Value)
{
    if (Value == FHScrollVisible)
        return;
    FHScrollVisible = Value;
    setHorizontalScrollBarPolicy(Value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateScrollBars(FXSize, FYSize, true, true);
}

void TDVScroller::WriteVSmallStep(int Value)
{
    // Values below 1 are ignored because heights and pixel positions are divided by the step.
    if (Value >= 1)
        FSmallStep = Value;
}

// Max is the last unit, not the count: 100 units with a page of 20 give Max 99 and a bar range of
// 0 to 80.
void TDVScroller::SetBar(QScrollBar* Bar, int Max, int Page, int Pos)
{
    FSettingBars = true;
    // Cleared on every way out, as a flag left set would make scrollContentsBy ignore the user's
    // scrolling.
    auto restore = OnScopeExit([this] { FSettingBars = false; });
    // The bar's range ends where the last page starts, never below 0. While the bar stays needed
    // (or not) and keeps its value, the area is told nothing: it would lay out its bars again and
    // repaint both of them whole, with the corner, for a change that moves none of them.
    const int maximum = std::max(0, Max - Page + 1);
    // True when the bar is needed both before and after, or neither, and its value still fits.
    // With range 0 to 80 and value 10, a new maximum of 90 passes; a maximum of 5 does not, since
    // setRange would change the value.
    const bool keepsLayout = (Bar->maximum() > Bar->minimum()) == (maximum > 0) && Bar->value() <= maximum;
    {
        // A null blocker blocks nothing, so in the other cases the area hears the range change and
        // shows or hides the bar.
        const QSignalBlocker quiet(keepsLayout ? Bar : nullptr);
        Bar->setRange(0, maximum);
    }
    Bar->setPageStep(std::max(0, Page));
    Bar->setSingleStep(1);
    // Set after the range, because the bar clamps its value to the range it has at that moment.
    Bar->setValue(Pos);
}

void TDVScroller::UpdateScrollBars(int XS, int YS, bool UpdateH, bool UseDNS)
{
    // Setting a range can show or hide a bar, which resizes the viewport and calls back here
    // through resizeEvent; that nested call is dropped.
    if (FUpdatingScrollBars)
        return;
    FUpdatingScrollBars = true;
    auto restore = OnScopeExit([this] { FUpdatingScrollBars = false; });
    const int clientWidth = viewport()->width();
    const int clientHeight = viewport()->height();
    // Without UpdateH the width XS is ignored and the horizontal state stays as it was.
    if (UpdateH) {
        FXSize = XS;
        FHScrollPage = clientWidth;
        FHScrollMax = XS - 1;
        if (FHScrollVisible) {
            FHPos = std::max(0, std::min(FHPos, XS - clientWidth));
            SetBar(horizontalScrollBar(), FHScrollMax, FHScrollPage, FHPos);
        } else {
            SetBar(horizontalScrollBar(), 0, 0, 0);
        }
    }
    FYSize = YS;
    FVScrollPage = clientHeight / FSmallStep;
    FVScrollMax = YS - 1;
    // With a viewport 300 pixels high and a step of 10 the page is 30, so a document of 100 units
    // allows 0 to 70 and a position of 90 becomes 70. The position is changed directly, without
    // moving children or raising OnVScrolled.
    FVPos = std::max(0, std::min(FVPos, YS - FVScrollPage));
    if (FVScrollVisible)
        SetBar(verticalScrollBar(), FVScrollMax, FVScrollPage, FVPos);
    else
        SetBar(verticalScrollBar(), 0, 0, 0);
    if (UseDNS && FVDisableNoScroll)
        verticalScrollBar()->setEnabled(VScrollMax() > 0);
    if (OnResize)
        OnResize();
}

int TDVScroller::VScrollMax() const
{
    return std::max(0, FVScrollMax - FVScrollPage + 1);
}

int TDVScroller::HScrollMax() const
{
    return std::max(0, FHScrollMax - FHScrollPage + 1);
}

void TDVScroller::WriteVPos(int Value, bool Redraw)
{
    if (FNoVScroll)
        Value = 0;
    const int old = FVPos;
    FVPos = std::clamp(Value, 0, VScrollMax());
    // Done even when the position turns out unchanged, so that a bar the user has moved is brought
    // back to FVPos.
    if (FVScrollVisible)
        SetBar(verticalScrollBar(), FVScrollMax, FVScrollPage, FVPos);
    if (FVPos == old)
        return;
    // FVPos already holds the new position when BeforeScroll runs.
    BeforeScroll();
    // Positive moves the content down. Going from 5 to 8 with a step of 10 gives -30, so the
    // content rises by 30 pixels.
    const int delta = (old - FVPos) * FSmallStep;
    if (!Redraw) {
        // Without Redraw the child controls still move, but the viewport is neither shifted nor
        // marked for repainting.
        ScrollChildren(0, delta);
    } else if (FFullRedraw) {
        ScrollChildren(0, delta);
        viewport()->update();
    } else {
        // The overload with a rectangle shifts pixels and leaves child widgets in place, so
        // ScrollChildren has to follow.
        viewport()->scroll(0, delta, viewport()->rect());
        ScrollChildren(0, delta);
    }
    AfterVScroll();
}

void TDVScroller::SetHPos(int Value)
{
    const int old = FHPos;
    FHPos = std::clamp(Value, 0, HScrollMax());
    if (FHScrollVisible)
        SetBar(horizontalScrollBar(), FHScrollMax, FHScrollPage, FHPos);
    if (FHPos == old)
        return;
    BeforeScroll();
    // Horizontal positions are already pixels, so no step is applied.
    const int delta = old - FHPos;
    if (FFullRedraw) {
        ScrollChildren(delta, 0);
        viewport()->update();
    } else {
        viewport()->scroll(delta, 0, viewport()->rect());
        ScrollChildren(delta, 0);
    }
    AfterHScroll();
}

void TDVScroller::ScrollChildren(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (QObject* child : viewport()->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        if (dx != 0)
            w->move(w->x() + dx, w->y());
        // Goes through the true top, so a child beyond the clamp keeps its distance from the
        // content. A child that had no true top gets one here, starting from its y.
        if (dy != 0)
            DVSetControlTrueTop(*w, DVGetControlTrueTop(*w) + dy);
    }
}

void TDVScroller::AfterVScroll()
{
    if (OnVScrolled)
        OnVScrolled();
}

void TDVScroller::AfterHScroll()
{
    if (OnHScrolled)
        OnHScrolled();
}

void TDVScroller::ResetScrollPositions()
{
    // The bars are not touched; they follow at the next UpdateScrollBars or position change.
    FVPos = 0;
    FHPos = 0;
}

void TDVScroller::AdjustToClientSize()
{
    // Reports a document exactly one page high and as wide as the viewport, which leaves both
    // scroll ranges at 0.
    UpdateScrollBars(viewport()->width(), viewport()->height() / FSmallStep, true, true);
}

void TDVScroller::ClientSizeChanged()
{
    UpdateScrollBars(FXSize, FYSize, true, true);
}

void TDVScroller::resizeEvent(QResizeEvent* event)
{
    Guarded("Resizing the view", [&] {
        QAbstractScrollArea::resizeEvent(event);
        ClientSizeChanged();
    });
}

void TDVScroller::VScrollAction(QAbstractSlider::SliderAction Action, int TrackPos)
{
    const int page = viewport()->height() / FSmallStep;
    switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: WriteVPos(FVPos - FScrollFactor, true); break;
    case QAbstractSlider::SliderSingleStepAdd: WriteVPos(FVPos + FScrollFactor, true); break;
    case QAbstractSlider::SliderPageStepSub: WriteVPos(FVPos - page, true); break;
    case QAbstractSlider::SliderPageStepAdd: WriteVPos(FVPos + page, true); break;
    case QAbstractSlider::SliderMove:
        // With tracking off a thumb move is ignored here, and scrollContentsBy picks up the value
        // once the thumb is released.
        if (FTracking)
            WriteVPos(TrackPos, true);
        break;
    case QAbstractSlider::SliderToMinimum: WriteVPos(0, true); break;
    // The size lies past the last valid position, and WriteVPos clamps it to VScrollMax().
    case QAbstractSlider::SliderToMaximum: WriteVPos(FYSize, true); break;
    default: break;
    }
}

void TDVScroller::HScrollAction(QAbstractSlider::SliderAction Action, int TrackPos)
{
    switch (Action) {
    // The bar's own single step is 1 pixel; this one is FSmallStep times FScrollFactor, 10 pixels
    // with the starting values.
    case QAbstractSlider::SliderSingleStepSub: SetHPos(FHPos - FSmallStep * FScrollFactor); break;
    case QAbstractSlider::SliderSingleStepAdd: SetHPos(FHPos + FSmallStep * FScrollFactor); break;
    case QAbstractSlider::SliderPageStepSub: SetHPos(FHPos - viewport()->width()); break;
    case QAbstractSlider::SliderPageStepAdd: SetHPos(FHPos + viewport()->width()); break;
    case QAbstractSlider::SliderMove:
        if (FTracking)
            SetHPos(TrackPos);
        break;
    case QAbstractSlider::SliderToMinimum: SetHPos(0); break;
    case QAbstractSlider::SliderToMaximum: SetHPos(FXSize); break;
    default: break;
    }
}

void TDVScroller::scrollContentsBy(int, int)
{
    Guarded("Scrolling the view", [&] {
        // The bars moved without an action (a released thumb while not tracking): follow them.
        if (FSettingBars)
            return;
        // Comparing with the stored position keeps a bar that already agrees from starting another
        // scroll.
        if (FVScrollVisible && verticalScrollBar()->value() != FVPos)
            WriteVPos(verticalScrollBar()->value(), true);
        if (FHScrollVisible && horizontalScrollBar()->value() != FHPos)
            SetHPos(horizontalScrollBar()->value());
    });
}

void TDVScroller::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The handler runs even when keyboard scrolling is off. Key is passed by reference: set to 0,
    // it matches no case below and nothing scrolls.
    if (OnKeyDown)
        OnKeyDown(Key, Shift);
    if (!FKeyboardScroll)
        return;
    switch (Key) {
    case Qt::Key_PageUp: VScrollAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: VScrollAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_End: VScrollAction(QAbstractSlider::SliderToMaximum); break;
    case Qt::Key_Home: VScrollAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_Up: VScrollAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: VScrollAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Left: HScrollAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: HScrollAction(QAbstractSlider::SliderSingleStepAdd); break;
    // Leaves before KeyUsed, so a key that does not scroll can go on to the parent.
    default: return;
    }
    KeyUsed();
}

bool TDVScroller::WantsKey(int, Qt::KeyboardModifiers) const
{
    return false;
}

bool TDVScroller::DoMouseWheel(bool Down)
{
    if (FWheelStep == 0)
        return false;
    const int lines = SystemMetrics().WheelScrollLines;
    if (lines == 0)
        return false;
    int delta;
    // A negative line count means one page per notch.
    if (lines < 0)
        delta = viewport()->height() / FSmallStep;
    else
        delta = int(std::lrint(double(FWheelStep) * lines / 3.0));
    SetVScrollPos(FVPos + (Down ? delta : -delta));
    return true;
}

void TDVScroller::KeyPress(QChar& Key)
{
    if (OnKeyPress)
        OnKeyPress(Key);
}

void TDVScroller::KeyUp(int& Key, Qt::KeyboardModifiers Shift)
{
    if (OnKeyUp)
        OnKeyUp(Key, Shift);
}

void TDVScroller::keyPressEvent(QKeyEvent* event)
{
    // A key whose handling failed is kept: it may have been half done.
    bool used = true;
    Guarded("Key in the view", [&] {
        FKeyUsed = false;
        int key = event->key();
        KeyDown(key, event->modifiers());
        // A handler that zeroed the key has consumed it, which counts as use although nothing
        // scrolled.
        if (key == 0)
            KeyUsed();
        for (QChar c : event->text()) {
            KeyPress(c);
            if (c.isNull())
                KeyUsed();
        }
        // WantsKey gets the key of the event, not the copy a handler may have changed.
        used = FKeyUsed || WantsKey(event->key(), event->modifiers());
    });
    // An event that is not accepted is passed on to the parent widget.
    event->setAccepted(used);
}

void TDVScroller::keyReleaseEvent(QKeyEvent* event)
{
    Guarded("Key released in the view", [&] {
        // A held key sends repeated releases; these are dropped, so OnKeyUp comes for the real
        // one.
        if (event->isAutoRepeat())
            return;
        int key = event->key();
        KeyUp(key, event->modifiers());
    });
}

void TDVScroller::wheelEvent(QWheelEvent* event)
{
    bool handled = false;
    Guarded("Wheel in the view", [&] {
        const int dy = event->angleDelta().y();
        if (dy == 0)
            return;
        // A notch is 120 in Qt's wheel units: 240 scrolls twice, and a smaller turn such as 30
        // still counts as one.
        const int notches = std::max(1, std::abs(dy) / 120);
        for (int i = 0; i < notches; ++i)
            handled = DoMouseWheel(dy < 0) || handled;
    });
    event->setAccepted(handled);
}

void TDVScroller::focusInEvent(QFocusEvent* event)
{
    Guarded("Focus entering the view", [&] {
        QAbstractScrollArea::focusInEvent(event);
        // While this scroller or one around it is being destroyed, focus is not handed on to an
        // editor that may be going too.
        for (QWidget* w = this; w; w = w->parentWidget())
            if (auto* scroller = dynamic_cast<TDVScroller*>(w); scroller && scroller->Destroying())
                return;
        if (TDVScroller* editor = InplaceEditor())
            editor->setFocus();
    });
}

void TDVScroller::dragEnterEvent(QDragEnterEvent* event)
{
    Guarded("Drag entering the view", [&] { FDropTarget.DragEnter(*event); });
}

void TDVScroller::dragMoveEvent(QDragMoveEvent* event)
{
    Guarded("Drag over the view", [&] { FDropTarget.DragMove(*event); });
}

void TDVScroller::dragLeaveEvent(QDragLeaveEvent* event)
{
    Guarded("Drag leaving the view", [&] { FDropTarget.DragLeave(); });
}

void TDVScroller::dropEvent(QDropEvent* event)
{
    Guarded("Drop on the view", [&] { FDropTarget.Drop(*event); });
}

// Looked up afresh from the chosen document each time, so the result changes as soon as
// FChosenDVData does.
TDVScroller* TDVScroller::InplaceEditor() const
{
    auto* chosen = dynamic_cast<TCustomDVFormattedData*>(FChosenDVData);
    return chosen ? dynamic_cast<TDVScroller*>(chosen->GetEditor()) : nullptr;
}

void TDVScroller::DestroyInplace()
{
    delete InplaceEditor();
}

TCustomDVData* TDVScroller::ChosenDVData() const
{
    return FChosenDVData ? FChosenDVData->GetDVData() : nullptr;
}

void TDVScroller::AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item)
{
    if (DVData != FChosenDVData) {
        // The editor is found through FChosenDVData, so it has to be freed before the field is
        // cleared or replaced. Choosing the same document again skips this block and keeps both
        // editor and item.
        DestroyInplace();
        UnassignChosenDVData(FChosenDVData);
        FChosenDVData = DVData;
        FChosenItem = Item;
    }
    if (TDVScroller* editor = InplaceEditor())
        editor->setProperty(TrueTopProperty, editor->y());
}

void TDVScroller::SilentReplaceChosenDVData(TCustomDVData* DVData)
{
    // Swaps the pointer without deselecting, freeing an editor or calling CleanUpChosen. The item
    // stays unless the new document is null.
    FChosenDVData = DVData;
    if (!DVData)
        FChosenItem = nullptr;
}

void TDVScroller::UnassignChosenDVData(TCustomDVData* DVData)
{
    // The caller may name either the stored document or the one its GetDVData returns; any other
    // leaves the choice alone.
    if (!FChosenDVData || !DVData || (DVData != FChosenDVData && DVData != FChosenDVData->GetDVData()))
        return;
    TCustomDVItemInfo* item = FChosenItem;
    // A control being destroyed frees its documents: the chosen one may be going too.
    if (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(FChosenDVData); chosen && !Destroying())
        chosen->Deselect(nullptr, false);
    // Both fields are cleared before CleanUpChosen, so code it calls finds nothing chosen; the
    // item was saved above for that call.
    FChosenDVData = nullptr;
    FChosenItem = nullptr;
    if (item)
        item->CleanUpChosen();
}

bool TDVScroller::FocusedEx() const
{
    if (hasFocus())
        return true;
    // Follows editors nested inside editors, as with a table in a table cell, until one has the
    // focus or the chain ends.
    for (TDVScroller* editor = InplaceEditor(); editor; editor = editor->InplaceEditor())
        if (editor->hasFocus())
            return true;
    return false;
}
