// The tree's input event handlers, which hand their events to the header and to the input collaborator, and
// the input settings.
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

// Receives the Qt events of the tree and passes them to the header, the input collaborator or the
// scroller, each through Guarded. Presses, releases and double clicks are offered in a fixed
// order: first to a panning that they end, then to the header, and last to the rows. The Do
// methods call the matching handler if one is set and otherwise answer a default. Most settings
// are kept in FImpl or its FInput, and are read when the next event needs them.
void TBaseLazyTree::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool dialogKey = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter and Escape belong to the tree only while they end something of its own (an edit, a
    // mouse selection, a header drag); otherwise they go on to the window, whose default and
    // cancel buttons they work.
    bool used = dialogKey ? IsEditing() || (key == Qt::Key_Escape && IsMouseSelecting())
                          : TreeKeyFromQt(key) != tkOther || !event->text().isEmpty();
    // A shown hint stays while keys are typed.
    Guarded("Tree keys", [&] {
        // The header comes first, so an Escape that ends a header action does not also cancel an
        // edit or a mouse selection.
        if (key == Qt::Key_Escape && FImpl->Header().HandleHeaderCancel()) {
            used = true;
            return;
        }
        // Runs even when the key will be passed on, so the key action handler also sees an Enter
        // or Escape meant for the window.
        FImpl->FInput.KeyDown(event);
    });
    // The answer was worked out before KeyDown ran, because Escape there may end the very edit or
    // selection it depends on.
    event->setAccepted(used);
}

bool TBaseLazyTree::event(QEvent* event)
{
    // Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of
    // triggering a shortcut. F1 is claimed only when a help context exists; the lookup runs again
    // when the key press arrives.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        bool ownHelp = false;
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier)
            Guarded("Tree help key", [&] { ownHelp = FImpl->FInput.HelpContext() != 0; });
        if (ownHelp) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::Paint) {
        // The scroll area paints its frame; the border ring around the header and the client area is the tree's.
        const bool handled = QAbstractScrollArea::event(event);
        Guarded("Tree border painting", [&] {
            // Opened on the tree itself, not on the viewport, because the border lies outside the
            // client area. A widget painter is valid only during the paint event, so this cannot
            // be put off until later.
            QPainter painter(this);
            TCanvas canvas(&painter);
            PaintBorder(canvas);
        });
        return handled;
    }
    // Runs before the base class handles the event, which still receives it afterwards.
    if (event->type() == QEvent::WindowDeactivate)
        Guarded("Tree window deactivation", [this] { DoCancelMode(); });
    if (event->type() == QEvent::Leave)
        Guarded("Mouse leaving the tree", [this] { CancelHint(); });
    return QAbstractScrollArea::event(event);
}

void TBaseLazyTree::keyReleaseEvent(QKeyEvent* event)
{
    Guarded("Tree keys", [&] { FImpl->FInput.KeyUp(event); });
    event->accept();
}

// While panning, the short circuit keeps the header from seeing the event at all, so
// HandleHeaderMouse cannot start anything.
bool TBaseLazyTree::TImpl::HeaderTakesMouse(QMouseEvent* event)
{
    return !FScroller.Panning() && Header().HandleHeaderMouse(event);
}

// The chain stops at the first taker. A press that ends panning therefore neither reaches the
// header nor selects a row.
void TBaseLazyTree::mousePressEvent(QMouseEvent* event)
{
    Guarded("Tree mouse input", [&] {
        if (!FImpl->FInput.TakeClickEndingPanning(event) && !FImpl->HeaderTakesMouse(event))
            FImpl->FInput.MouseDown(event);
    });
    event->accept();
}

// Uses the same chain as the press, so the release belonging to a click that ended panning is
// swallowed as well.
void TBaseLazyTree::mouseReleaseEvent(QMouseEvent* event)
{
    Guarded("Tree mouse input", [&] {
        if (!FImpl->FInput.TakeClickEndingPanning(event) && !FImpl->HeaderTakesMouse(event))
            FImpl->FInput.MouseUp(event);
    });
    event->accept();
}

// Qt sends a double click in place of the second press, so it needs the same checks as a press.
void TBaseLazyTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guarded("Tree mouse input", [&] {
        if (!FImpl->FInput.TakeClickEndingPanning(event) && !FImpl->HeaderTakesMouse(event))
            FImpl->FInput.DoubleClick(event);
    });
    event->accept();
}

void TBaseLazyTree::mouseMoveEvent(QMouseEvent* event)
{
    Guarded("Tree mouse input", [&] {
        if (FImpl->HeaderTakesMouse(event))
            return;
        // A move may start a drag, whose loop lets a window close that takes the tree with it.
        const QPointer<TBaseLazyTree> alive(this);
        FImpl->FInput.MouseMove(event);
        // FImpl is gone together with the tree, so the hint mode below must not be read.
        if (!alive)
            return;
        // Tooltips of cut-off cells wait for no pause: they follow the mouse at once.
        if (FImpl->FHintMode == hmTooltip && event->buttons() == Qt::NoButton) {
            // A help event built from the move lets both hint triggers share one decision. It can
            // be sent on each move because HandleToolTip returns at once while the cursor stays
            // within the last hint's rectangle. The tree may be gone afterwards; only the event is
            // used from there on.
            QHelpEvent help(QEvent::ToolTip, event->position().toPoint(), event->globalPosition().toPoint());
            HandleToolTip(&help);
        }
    });
    event->accept();
}

void TBaseLazyTree::wheelEvent(QWheelEvent* event)
{
    // Whether the wheel event counts as taken is left to the scroller; it is neither accepted nor
    // ignored here.
    Guarded("Tree wheel", [&] { FImpl->FScroller.HandleWheel(event); });
}

bool TBaseLazyTree::viewportEvent(QEvent* event)
{
    bool handled = false;
    Guarded("Tree viewport event", [&] {
        switch (event->type()) {
        case QEvent::ToolTip:
            HandleToolTip(static_cast<QHelpEvent*>(event));
            // The base class does not get this event, so Qt does not show the control's tooltip on
            // top of the tree's decision.
            handled = true;
            break;
        case QEvent::Leave:
            FImpl->FInput.MouseLeave();
            handled = QAbstractScrollArea::viewportEvent(event);
            break;
        default:
            handled = QAbstractScrollArea::viewportEvent(event);
            break;
        }
    });
    return handled;
}

// The deltas are ignored and the base class is not called: the positions are read from
// TrackPositions and the scroller does the moving.
void TBaseLazyTree::scrollContentsBy(int, int)
{
    Guarded("Tree scroll bars", [&] {
        if (FImpl->FScroller.ScrollBarsBusy())
            return;
        // isSliderDown is true only while a thumb is held. The state is set or cleared before
        // ScrollBarsMoved, so it is already right during that call.
        const bool thumb = verticalScrollBar()->isSliderDown() || horizontalScrollBar()->isSliderDown();
        if (thumb)
            DoStateChange({tsThumbTracking});
        else
            DoStateChange({}, {tsThumbTracking});
        const QPoint track = FImpl->FWindow->TrackPositions();
        FImpl->FScroller.ScrollBarsMoved(track.x(), track.y());
    });
}

void TBaseLazyTree::contextMenuEvent(QContextMenuEvent* event)
{
    bool shown = false;
    Guarded("Tree context menu", [&] {
        // A menu asked for by keyboard opens right here, and its result decides whether the event
        // is taken.
        if (event->reason() != QContextMenuEvent::Mouse) {
            shown = ContextMenu(event->globalPos());
            return;
        }
        // A right click shows its menus when the button goes up (see TLazyTreeInput::MouseUp).
        shown = FImpl->FStates.Contains(tsPopupMenuShown);
        // The menu request ends what the click had left waiting: clearing, editing or a drag.
        if (!shown)
            DoStateChange({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending});
        // A tree with a popup menu of its own claims the event even before that menu shows, so the
        // event is not handed on to the base class.
        shown = shown || !FImpl->FPopupMenu.isNull();
    });
    if (shown)
        event->accept();
    else
        QAbstractScrollArea::contextMenuEvent(event);
}

bool TBaseLazyTree::focusNextPrevChild(bool next)
{
    // Answering false makes Qt deliver Tab to keyPressEvent instead of moving the focus to another
    // control. This holds only while the tree itself has the focus.
    if (FImpl->FWantTabs && hasFocus())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TBaseLazyTree::DoHeaderMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnHeaderMouseDown)
        OnHeaderMouseDown(&FImpl->Header(), button, shift, x, y);
}

void TBaseLazyTree::DoHeaderMouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnHeaderMouseMove)
        OnHeaderMouseMove(&FImpl->Header(), shift, x, y);
}

void TBaseLazyTree::DoHeaderMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (OnHeaderMouseUp)
        OnHeaderMouseUp(&FImpl->Header(), button, shift, x, y);
}

void TBaseLazyTree::DoGetHeaderCursor(int& cursor)
{
    if (OnGetHeaderCursor)
        OnGetHeaderCursor(&FImpl->Header(), cursor);
}

// Key and modifiers are passed by reference, so a handler can replace them as well as stop the key
// by clearing doDefault. Without a handler the key goes through unchanged.
bool TBaseLazyTree::DoKeyAction(int& key, Qt::KeyboardModifiers& shift)
{
    bool doDefault = true;
    if (OnKeyAction)
        OnKeyAction(this, key, shift, doDefault);
    return doDefault;
}

void TBaseLazyTree::DoHotChange(PLazyNode oldNode, PLazyNode newNode)
{
    if (OnHotChange)
        OnHotChange(this, oldNode, newNode);
}

void TBaseLazyTree::DoGetCursor(int& cursor)
{
    if (OnGetCursor)
        OnGetCursor(this, cursor);
}

// Tracking is allowed unless a handler objects; the handler may also change trackPoint, which is
// passed by reference.
bool TBaseLazyTree::DoNodeHeightTracking(PLazyNode node, TColumnIndex column, Qt::KeyboardModifiers shift,
                                         QPoint& trackPoint, QPoint p)
{
    bool allowed = true;
    if (OnNodeHeightTracking)
        OnNodeHeightTracking(this, node, column, shift, trackPoint, p, allowed);
    return allowed;
}

bool TBaseLazyTree::DoNodeHeightDblClickResize(PLazyNode node, TColumnIndex column, Qt::KeyboardModifiers shift,
                                               QPoint p)
{
    bool allowed = true;
    if (OnNodeHeightDblClickResize)
        OnNodeHeightDblClickResize(this, node, column, shift, p, allowed);
    return allowed;
}

void TBaseLazyTree::ToggleSelection(PLazyNode nodeFrom, PLazyNode nodeTo)
{
    FImpl->FInput.ToggleSelection(nodeFrom, nodeTo);
}

void TBaseLazyTree::UnselectNodes(PLazyNode nodeFrom, PLazyNode nodeTo)
{
    FImpl->FInput.UnselectNodes(nodeFrom, nodeTo);
}

// ---------------------------------------------------------------- settings

TLTIncrementalSearch TBaseLazyTree::IncrementalSearch() const { return FImpl->FInput.Mode(); }

void TBaseLazyTree::SetIncrementalSearch(TLTIncrementalSearch value) { FImpl->FInput.SetMode(value); }

TLTSearchDirection TBaseLazyTree::IncrementalSearchDirection() const { return FImpl->FInput.Direction(); }

void TBaseLazyTree::SetIncrementalSearchDirection(TLTSearchDirection value) { FImpl->FInput.SetDirection(value); }

TLTSearchStart TBaseLazyTree::IncrementalSearchStart() const { return FImpl->FInput.Start(); }

void TBaseLazyTree::SetIncrementalSearchStart(TLTSearchStart value) { FImpl->FInput.SetStart(value); }

int TBaseLazyTree::IncrementalSearchTimeout() const { return FImpl->FSearchTimeout; }

void TBaseLazyTree::SetIncrementalSearchTimeout(int value) { FImpl->FSearchTimeout = value; }

QString TBaseLazyTree::SearchBuffer() const { return FImpl->FInput.SearchBuffer(); }

// Answers 0 when there is no handler or when the handler leaves the result alone.
int TBaseLazyTree::DoIncrementalSearch(PLazyNode node, const QString& searchText)
{
    int result = 0;
    if (OnIncrementalSearch)
        OnIncrementalSearch(this, node, searchText, result);
    return result;
}

bool TBaseLazyTree::WantTabs() const { return FImpl->FWantTabs; }

// Takes effect with the next Tab, since focusNextPrevChild reads the field each time.
void TBaseLazyTree::SetWantTabs(bool value) { FImpl->FWantTabs = value; }

int TBaseLazyTree::HotCursor() const { return FImpl->FHotCursor; }

void TBaseLazyTree::SetHotCursor(int value)
{
    if (value == FImpl->FHotCursor)
        return;
    FImpl->FHotCursor = value;
    // A mouse resting on the hot node shows the new cursor at once.
    if (HasWindow() && FImpl->FNodeLinks.FCurrentHotNode)
        FImpl->FInput.UpdateCursor();
}
