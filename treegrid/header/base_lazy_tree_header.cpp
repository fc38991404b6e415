// The tree's side of its header: header event dispatchers, the column-resize reaction, and the window
// lifecycle steps the header follows (creation, size, font, colour and reading-order changes).
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "platform/event_guard.h"
#include "treegrid/undo_on_failure.h"
#include "treegrid/header/header_widget.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>
#include <exception>


// The same colour again costs no repaint. The new one is stored before the header is told, so
// anything that asks the tree for its colour from then on gets the new value.
void TBaseLazyTree::SetColor(TColor value)
{
    if (value == FImpl->FColor)
        return;
    FImpl->FColor = value;
    FImpl->Header().ParentColorChanged();
    // The insides of the expand buttons are filled with the tree's colour.
    FImpl->RepaintWithNewBitmaps();
}

// Qt's layout direction is the only source, so a change of it reaches the tree through
// LayoutDirectionChange in changeEvent.
TBiDiMode TBaseLazyTree::BiDiMode() const
{
    return layoutDirection() == Qt::RightToLeft ? bdRightToLeft : bdLeftToRight;
}

// ---------------------------------------------------------------- header dispatchers

void TBaseLazyTree::DoColumnResize(TColumnIndex column)
{
    // While the tree is loading or has no window the whole reaction is skipped, the event
    // included.
    if (FImpl->Header().TreeLoading() || !HasWindow())
        return;
    // The height of a multiline node depends on the width its text may wrap in, so the measured
    // mark is taken away and the height counts as unmeasured again. Other nodes keep theirs.
    for (PLazyNode node = GetFirstInitialized(); node; node = GetNextInitialized(node))
        if (node->States.Contains(vsMultiline))
            node->States -= TLazyNodeStates(vsHeightMeasured);
    UpdateHorizontalScrollBar(false);
    if (FImpl->Header().IsValidColumn(column)) {
        // With auto-spanning a text can run on into neighbouring columns, so a change of one
        // column can affect cells to its left as well, and everything is repainted.
        if (TreeOptions().AutoOptions().Contains(toAutoSpanColumns)) {
            Invalidate();
        } else if (FImpl->FUpdateCount == 0) {
            // The rows change from the column on; right to left the columns keep the client's right end, so those
            // before it move as well.
            int left = 0;
            if (BiDiMode() == bdLeftToRight) {
                int right = 0;
                FImpl->Header().Columns().GetColumnBounds(column, left, right);
            }
            // A column scrolled partly out at the left has a negative edge, which is cut to 0. The
            // width and height are at least 1, so the rectangle is never empty: with a client
            // width of 300 and an edge at 120, the 180 pixels from there are repainted.
            left = std::max(0, left);
            FImpl->FWindow->Invalidate(QRect(left, 0, std::max(1, ClientWidth() - left), std::max(1, ClientHeight())));
        }
        FImpl->Header().Invalidate(column, true);
    } else {
        // An invalid column such as NoColumn names no single place to start from, so the whole
        // tree is repainted.
        Invalidate();
    }
    // While a column's width is being dragged the repaint is carried out at once, so the rows keep
    // up with the mouse.
    if (FImpl->Header().States().Contains(hsColumnWidthTracking))
        FImpl->FWindow->UpdateNow();
    // The event is held back as long as the header is in its resizing state; the repaint above and
    // the editor's bounds below are not.
    if (!FImpl->Header().States().Contains(hsResizing) && OnColumnResize)
        OnColumnResize(&FImpl->Header(), column);
    UpdateEditBounds();
}

void TBaseLazyTree::DoColumnClick(TColumnIndex column, Qt::KeyboardModifiers shift)
{
    if (OnColumnClick)
        OnColumnClick(this, column, shift);
}

void TBaseLazyTree::DoColumnDblClick(TColumnIndex column, Qt::KeyboardModifiers shift)
{
    if (OnColumnDblClick)
        OnColumnDblClick(this, column, shift);
}

void TBaseLazyTree::DoHeaderClick(const TLTHeaderHitInfo& hitInfo)
{
    if (OnHeaderClick)
        OnHeaderClick(&FImpl->Header(), hitInfo);
}

void TBaseLazyTree::DoHeaderDblClick(const TLTHeaderHitInfo& hitInfo)
{
    if (OnHeaderDblClick)
        OnHeaderDblClick(&FImpl->Header(), hitInfo);
}

bool TBaseLazyTree::DoHeaderDragging(TColumnIndex column)
{
    // Dragging is allowed unless a handler clears the flag, which it gets by reference.
    bool allowed = true;
    if (OnHeaderDragging)
        OnHeaderDragging(&FImpl->Header(), column, allowed);
    return allowed;
}

void TBaseLazyTree::DoHeaderDragged(TColumnIndex column, TColumnPosition oldPosition)
{
    if (OnHeaderDragged)
        OnHeaderDragged(&FImpl->Header(), column, oldPosition);
}

void TBaseLazyTree::DoHeaderDraggedOut(TColumnIndex column, QPoint dropPosition)
{
    if (OnHeaderDraggedOut)
        OnHeaderDraggedOut(&FImpl->Header(), column, dropPosition);
}

QMenu* TBaseLazyTree::DoGetPopupMenu(PLazyNode node, TColumnIndex column, QPoint position)
{
    QMenu* menu = nullptr;
    if (!OnGetPopupMenu)
        return menu;
    // Where no node is, the menu is the tree's own: it is asked for once, for no column.
    if (!node || node == FImpl->FRoot) {
        bool askParent = true;
        OnGetPopupMenu(this, nullptr, NoColumn, position, askParent, menu);
        return menu;
    }
    // The node is asked first, then its parents while they answer no menu and ask for their parent.
    bool askParent = true;
    // The loop goes on only while askParent is true, so each handler call starts with true and has
    // to clear it to stop the search. The root itself is never asked. For a node two levels below
    // a top-level node, up to three calls are made.
    for (PLazyNode current = node; current && current != FImpl->FRoot && !menu && askParent;
         current = current->Parent)
        OnGetPopupMenu(this, current, column, position, askParent, menu);
    return menu;
}

void TBaseLazyTree::DoHeaderDraw(TCanvas& canvas, TLazyTreeColumn* column, const QRect& r, bool hover, bool pressed,
                                 TLTDropMarkMode dropMark)
{
    if (OnHeaderDraw)
        OnHeaderDraw(&FImpl->Header(), canvas, column, r, hover, pressed, dropMark);
}

void TBaseLazyTree::DoHeaderDrawQueryElements(THeaderPaintInfo& paintInfo, THeaderPaintElements& elements)
{
    if (OnHeaderDrawQueryElements)
        OnHeaderDrawQueryElements(&FImpl->Header(), paintInfo, elements);
}

void TBaseLazyTree::DoAdvancedHeaderDraw(THeaderPaintInfo& paintInfo, THeaderPaintElements elements)
{
    if (OnAdvancedHeaderDraw)
        OnAdvancedHeaderDraw(&FImpl->Header(), paintInfo, elements);
}

QWidget* TBaseLazyTree::HeaderWidget() const
{
    return FImpl->FHeaderWidget;
}

void TBaseLazyTree::TImpl::PlaceHeaderWidget()
{
    // The tree can be resized before there is a header widget to place.
    if (!FHeaderWidget)
        return;
    const QRect client = FTree.viewport()->geometry();
    const int height = Header().Height();
    // The header lies directly above the viewport, in the scroll area's own coordinates: with the
    // viewport's top at 24 and a height of 24 it starts at 0. It is placed even when hidden, so it
    // is in the right spot once shown.
    FHeaderWidget->setGeometry(client.x(), client.y() - height, client.width(), height);
    FHeaderWidget->setVisible(Header().Options().Contains(hoVisible));
}

void TBaseLazyTree::MainColumnChanged()
{
    CancelEditNode();
    FImpl->NotifyAccessible(TImpl::TAccessibleChange::Name);
}

// ---------------------------------------------------------------- window lifecycle

void TBaseLazyTree::TImpl::WindowCreated()
{
    // The steps run once: the flag is set before any of them, and later show events return here.
    if (FWindowCreated || !FTree.HasWindow())
        return;
    FWindowCreated = true;
    // Sizes the window gets while it is built are not size changes yet.
    FTree.DoStateChange({tsWindowCreating});
    // The first set holds the states to enter, the second those to leave. One of the two is empty,
    // so tsUseThemes ends up matching ThemesInUse whatever it was before.
    FTree.DoStateChange(FTree.ThemesInUse() ? TLazyTreeStates{tsUseThemes} : TLazyTreeStates{},
                        FTree.ThemesInUse() ? TLazyTreeStates{} : TLazyTreeStates{tsUseThemes});
    {
        // If a step throws, the creation state is still left. Otherwise HandleSizeChange, which
        // returns while that state is set, would ignore each later change of size.
        auto undoOnFailure = UndoOnFailure("Leaving the window creation state", [&] {
            FTree.DoStateChange({}, {tsWindowCreating});
        });
        if (Header().States().Contains(hsNeedScaling))
            Header().ApplyFixedAreaConstraints();
        if (Header().Options().Contains(hoAutoResize))
            Header().Columns().FitAutoSizeColumn(false);
        if (FTree.TreeOptions().MiscOptions().Contains(toAcceptOLEDrop))
            SetDropTarget(true);
        FTree.UpdateScrollBars(true);
        Header().RecalculateHeader();
    }
    // The state has to be left before HandleSizeChange is called, or that call would return
    // without doing anything.
    FTree.DoStateChange({}, {tsWindowCreating});
    // The window's first size: the header records the width that later changes are measured from.
    HandleSizeChange();
}

void TBaseLazyTree::TImpl::SetDropTarget(bool registered)
{
    // The viewport is a widget of its own and covers the client area, so it is given the same
    // setting as the tree.
    FTree.setAcceptDrops(registered);
    FTree.viewport()->setAcceptDrops(registered);
}

void TBaseLazyTree::TImpl::HandleSizeChange()
{
    // Updating the scroll bars can resize the viewport and lead back here; tsSizing stops that
    // nested call. A client area without height is skipped too.
    if (!FWindowCreated || !FTree.HasWindow() || FStates.Contains(tsSizing) || FStates.Contains(tsWindowCreating)
        || FTree.ClientHeight() < 1)
        return;
    FTree.DoStateChange({tsSizing});
    {
        // Leaves the sizing state if a step throws, as a state left behind would block all later
        // size changes.
        auto undoOnFailure = UndoOnFailure("Leaving the sizing state", [&] {
            FTree.DoStateChange({}, {tsSizing});
        });
        // The header goes first, because its reaction may change column widths, and the scroll
        // range is measured from them.
        Header().HandleResize();
        FTree.UpdateScrollBars(true);
        // Without columns an editor's room is the client's width.
        if (FStates.Contains(tsEditing) && !Header().UseColumns())
            FTree.UpdateEditBounds();
    }
    FTree.DoStateChange({}, {tsSizing});
}

void TBaseLazyTree::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Showing the tree is what starts the window creation steps. From the second show on,
    // WindowCreated returns at once.
    Guarded("Tree window creation", [this] { FImpl->WindowCreated(); });
}

void TBaseLazyTree::DoFocusIn()
{
    // Nothing is repainted only if no node is selected and toGhostedIfUnfocused is set. With a
    // selection the rows can look different with the focus.
    if (SelectedCount() > 0 || !TreeOptions().PaintOptions().Contains(toGhostedIfUnfocused))
        Invalidate();
}

void TBaseLazyTree::DoFocusOut()
{
    // Whatever waits for more input ends with the focus: header tracking, wheel panning, the hint
    // and the incremental search. The timers are stopped before the pending states are cleared, so
    // none fires later for an action that no longer exists.
    FImpl->Header().HandleHeaderCancel();
    FImpl->FScroller.StopWheelPanning();
    CancelHint();
    FImpl->FInput.ResetSearch();
    for (int id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer})
        StopTimer(id);
    FImpl->FNodeLinks.FLastSearchNode = nullptr;
    DoStateChange({}, {tsEditPending, tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching,
                       tsLeftButtonDown, tsMiddleButtonDown, tsOLEDragPending, tsRightButtonDown, tsScrolling,
                       tsScrollPending, tsVCLDragPending});
    // With no selection and toGhostedIfUnfocused set, repainting the focused node is enough;
    // otherwise the whole tree is repainted.
    if (SelectedCount() == 0 && TreeOptions().PaintOptions().Contains(toGhostedIfUnfocused))
        InvalidateNode(FImpl->FFocusedNode);
    else
        Invalidate();
}

// Unlike DoFocusOut this also ends a selection band, but it leaves the hint, the mouse button
// states and the node height tracking alone.
void TBaseLazyTree::DoCancelMode()
{
    // Panning lets go of the mouse, as its timer stops.
    FImpl->FScroller.StopWheelPanning();
    for (int id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer})
        StopTimer(id);
    FImpl->FInput.ResetSearch();
    FImpl->FNodeLinks.FLastSearchNode = nullptr;
    // Asked before the states are cleared, because afterwards nothing tells that a band was on
    // screen and has to be painted over.
    const bool band = IsMouseSelecting();
    DoStateChange({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                       tsOLEDragPending, tsVCLDragPending, tsScrolling, tsScrollPending});
    if (band)
        Invalidate();
}

void TBaseLazyTree::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Guarded("Tree focus in", [this] { DoFocusIn(); });
}

void TBaseLazyTree::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    Guarded("Tree focus out", [this] { DoFocusOut(); });
}

void TBaseLazyTree::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Guarded("Tree resize", [this] {
        // The header reacts to the new size first, so the widget is placed with the height the
        // header has afterwards. The placing happens even if HandleSizeChange returned early.
        FImpl->HandleSizeChange();
        FImpl->PlaceHeaderWidget();
    });
}

void TBaseLazyTree::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    Guarded("Tree change", [this, event] {
        switch (event->type()) {
        case QEvent::FontChange:
            // The header is told before the tree is repainted, so it can follow the new font. The
            // prepared bitmaps are dropped and have to be made again.
            FImpl->Header().ParentFontChanged();
            FImpl->FPainter.InvalidateBitmaps();
            Invalidate();
            break;
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
            // Bitmaps made with the old palette or style are discarded before the repaint, which
            // would otherwise show them again.
            FImpl->FPainter.InvalidateBitmaps();
            Invalidate();
            FImpl->Header().Invalidate();
            break;
        case QEvent::EnabledChange:
            // Enabling or disabling needs a repaint of tree and header, while the bitmaps are
            // kept.
            Invalidate();
            FImpl->Header().Invalidate();
            break;
        case QEvent::LayoutDirectionChange:
            // The scroller and the header take over the new direction before the columns are
            // reordered. The order is reset only with toAutoBidiColumnOrdering, and the argument
            // is true for right to left.
            FImpl->FScroller.ReadingDirectionChanged();
            FImpl->Header().ParentBiDiModeChanged();
            if (TreeOptions().AutoOptions().Contains(toAutoBidiColumnOrdering))
                FImpl->Header().Columns().ResetColumnOrder(BiDiMode() != bdLeftToRight);
            FImpl->Header().Invalidate();
            break;
        default:
            break;
        }
    });
}
