// The tree in drag and drop: the drop target's event handlers, the drop decisions, inserting dropped nodes,
// and starting a drag of the selection with its picture.
#include "platform/canvas.h"
#include "platform/cursors.h"
#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/clipboard/lazy_tree_mime_data.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/drag/lazy_tree_drag_manager.h"
#include "treegrid/undo_on_failure.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

TLazyTreeDragManager& TBaseLazyTree::TImpl::DragManager()
{
    if (!FDragManager)
        FDragManager = std::make_unique<TLazyTreeDragManager>(FTree);
    return *FDragManager;
}

Qt::DropActions TBaseLazyTree::DragOperations() const
{
    return FImpl->FDragOperations;
}

void TBaseLazyTree::SetDragOperations(Qt::DropActions value)
{
    FImpl->FDragOperations = value;
}

TLTDragImageKind TBaseLazyTree::DragImageKind() const
{
    return FImpl->FDragImageKind;
}

void TBaseLazyTree::SetDragImageKind(TLTDragImageKind value)
{
    FImpl->FDragImageKind = value;
}

TLTDragImage& TBaseLazyTree::DragImage()
{
    return FImpl->FDragImage;
}

bool TBaseLazyTree::IsDragImageShown() const
{
    return FImpl->FDragImageKind != diNoImage;
}

bool TBaseLazyTree::DoDragOver(TBaseLazyTree* source, Qt::KeyboardModifiers shift, TDragState state, QPoint pt,
                               TLTDropMode mode, Qt::DropAction& effect)
{
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, source, shift, state, pt, mode, effect, accept);
    return accept;
}

void TBaseLazyTree::DoDragDrop(TBaseLazyTree* source, const QMimeData* data, const QStringList& formats,
                               Qt::KeyboardModifiers shift, QPoint pt, Qt::DropAction& effect, TLTDropMode mode)
{
    if (OnDragDrop)
        OnDragDrop(this, source, data, formats, shift, pt, effect, mode);
}

Qt::DropAction TBaseLazyTree::SuggestDropEffect(TBaseLazyTree* source, Qt::KeyboardModifiers shift, QPoint,
                                                Qt::DropActions allowed)
{
    Qt::DropAction effect = Qt::IgnoreAction;
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        if (allowed.testFlag(a)) {
            effect = a;
            break;
        }
    if (source == this && allowed.testFlag(Qt::MoveAction))
        effect = Qt::MoveAction;
    else if (allowed.testFlag(Qt::CopyAction))
        effect = Qt::CopyAction;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    const bool shiftKey = shift.testFlag(Qt::ShiftModifier);
    const auto pick = [&](Qt::DropAction a) {
        if (allowed.testFlag(a))
            effect = a;
    };
    if (ctrl && shiftKey)
        pick(Qt::LinkAction);
    else if (ctrl)
        pick(Qt::CopyAction);
    else if (shiftKey)
        pick(Qt::MoveAction);
    else if (shift.testFlag(Qt::AltModifier))
        pick(Qt::LinkAction);
    return effect;
}

void TBaseLazyTree::AutoExpandDropTarget()
{
    StopTimer(ExpandTimer);
    PLazyNode target = FImpl->FNodeLinks.FDropTargetNode;
    if (target && target->States.Contains(vsHasChildren) && !target->States.Contains(vsExpanded)) {
        ToggleNode(target);
        Window().UpdateNow();
    }
}

bool TBaseLazyTree::ProcessDrop(const QMimeData* dataObject, PLazyNode targetNode, Qt::DropAction& effect,
                                TLTNodeAttachMode mode)
{
    if (mode == amNoWhere) {
        effect = Qt::IgnoreAction;
        return false;
    }
    TBaseLazyTree* source = GetTreeFromDataObject(dataObject);
    bool result = false;
    const bool ran = Guarded("Processing a drop", [&] {
        BeginUpdate();
        auto endUpdate = OnScopeExit([&] { Guarded("Closing an update bracket", [&] { EndUpdate(); }); });
        if (source && source != this)
            source->BeginUpdate();
        auto endSourceUpdate = OnScopeExit([&] {
            if (source && source != this)
                Guarded("Closing an update bracket", [&] { source->EndUpdate(); });
        });
        if (effect == Qt::MoveAction && source) {
            // The nodes move here, so the source must not delete them after the drag.
            result = ProcessOLEData(source, dataObject, targetNode, mode, true);
            effect = Qt::IgnoreAction;
        } else if (effect == Qt::CopyAction || effect == Qt::MoveAction) {
            result = ProcessOLEData(source, dataObject, targetNode, mode, false);
        }
    });
    if (!ran) {
        effect = Qt::IgnoreAction;
        result = false;
    }
    return result;
}

QImage TBaseLazyTree::PrepareDragImage(QPoint hotSpot, const QMimeData* dataObject, QPoint& imageHotSpot)
{
    imageHotSpot = QPoint();
    if (FImpl->FDragImageKind == diNoImage)
        return {};
    // The hot spot in content coordinates (where the rows are painted from), the picture's rectangle centred on it.
    const QPoint content = hotSpot + QPoint(EffectiveOffsetX() - FImpl->ColumnsShift(), -OffsetY());
    const QRect full(content.x() - DragWidth() / 2, content.y() - DragHeight() / 2, DragWidth(), DragHeight());
    QRect window = full;
    QPoint target(0, 0);
    if (window.left() < 0) {
        target.setX(-window.left());
        window.setLeft(0);
    }
    if (window.top() < 0) {
        target.setY(-window.top());
        window.setTop(0);
    }
    QImage image(full.size(), QImage::Format_ARGB32);
    const TColor color = ColorToRGB(Color());
    image.fill(qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
    {
        TCanvas canvas(&image);
        TLTInternalPaintOptions options{poSelectedOnly, poDrawSelection};
        if (FImpl->FDragImageKind == diMainColumnOnly)
            options += TLTInternalPaintOptions(poMainOnly);
        PaintTree(canvas, window, target, options);
    }
    imageHotSpot = content - full.topLeft();
    const QPoint screenHotSpot = viewport()->mapToGlobal(hotSpot);
    TLTDragImage& dragImage = FImpl->FDragImage;
    dragImage.SetColorKey(Color());
    dragImage.PrepareDrag(image, screenHotSpot - imageHotSpot, screenHotSpot, dataObject);
    return dragImage.BlendedImage();
}

bool TBaseLazyTree::DoDragAllowed(PLazyNode node, TColumnIndex column)
{
    bool allowed = false;
    if (OnDragAllowed)
        OnDragAllowed(this, node, column, allowed);
    return allowed;
}

Qt::DropAction TBaseLazyTree::RunOLEDragDrop(QDrag& drag, Qt::DropActions okEffects)
{
    return drag.exec(okEffects);
}

void TBaseLazyTree::HandleDragCanceled()
{
    DoStateChange({}, {tsUserDragObject, tsVCLDragging, tsVCLDragPending});
    // The system's drag took the button's release: the mouse handling is told now, so its drag state ends.
    Qt::MouseButton button = Qt::LeftButton;
    if (FImpl->FStates.Contains(tsRightButtonDown))
        button = Qt::RightButton;
    else if (FImpl->FStates.Contains(tsMiddleButtonDown))
        button = Qt::MiddleButton;
    const QPoint global = CursorPos();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(viewport()->mapFromGlobal(global)), QPointF(global),
                        button, Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(viewport(), &release);
}

void TBaseLazyTree::DoStartDrag(QObject*& dragObject)
{
    if (OnStartDrag)
        OnStartDrag(this, dragObject);
    if (dragObject)
        DoStateChange({tsUserDragObject});
}

void TBaseLazyTree::DoEndDrag(QObject* target, int x, int y)
{
    if (OnEndDrag)
        OnEndDrag(this, target, x, y);
    HandleDragCanceled();
}

void TBaseLazyTree::StartDragOperation(QPoint position)
{
    TImpl& d = *FImpl;
    CancelEditNode();
    // The row under the mouse is not drawn hot while it is dragged.
    if (PLazyNode hot = d.FNodeLinks.FCurrentHotNode) {
        InvalidateNode(hot);
        d.FNodeLinks.FCurrentHotNode = nullptr;
        d.FHotNodeButtonHit = false;
    }
    // The focused node goes with the selection.
    if (PLazyNode focused = FocusedNode(); focused && !Selected(focused))
        SetSelected(focused, true);
    if (SelectedCount() == 0)
        return;
    Window().UpdateNow();
    d.FDragSelection.Assign(GetSortedSelection(true));
    DoStateChange({tsOLEDragging}, {tsOLEDragPending, tsClearPending});
    // The drag's loop runs pending events, and a window closed meanwhile may take the tree with it: nothing of the
    // tree is touched once it is gone.
    const QPointer<TBaseLazyTree> alive(this);
    auto leave = OnScopeExit([&] {
        if (!alive)
            return;
        d.FStates -= TLazyTreeStates(tsOLEDragging);
        d.FDragSelection.Clear();
    });
    // A drag object of the application's makes the drag its own; the drag itself is the toolkit's.
    QObject* dragObject = nullptr;
    DoStartDrag(dragObject);
    delete dragObject;
    auto* drag = new QDrag(this);
    QMimeData* data = DoCreateDataObject(false);
    drag->setMimeData(data);
    // A data object of the application's is the drag's own object for as long as the drag runs.
    if (!dynamic_cast<TLazyTreeMimeData*>(data))
        DoStateChange({tsUserDragObject});
    QPoint hotSpot;
    const QImage image = PrepareDragImage(position, data, hotSpot);
    auto endImage = OnScopeExit([&] {
        if (alive)
            d.FDragImage.EndDrag();
    });
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(hotSpot);
    }
    SetLastDropMode(dmOnNode);
    const Qt::DropActions allowed =
        DragOperations() ? DragOperations() : Qt::DropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const Qt::DropAction effect = RunOLEDragDrop(*drag, allowed);
    if (!alive)
        return;
    QObject* target = drag->target();
    if (d.DragManager().IsDropTarget())
        d.DragManager().DragLeave();
    const QPoint mouse = viewport()->mapFromGlobal(CursorPos());
    DoEndDrag(target, mouse.x(), mouse.y());
    d.FDragImage.EndDrag();
    // Moved elsewhere: the nodes dragged go here (a move between trees of this program left none behind), even
    // when the selection changed meanwhile; nodes freed meanwhile are no longer among them, and those moved meanwhile
    // go where they are now.
    if (effect == Qt::MoveAction && TreeOptions().AutoOptions().Contains(toAutoDeleteMovedNodes))
        d.DeleteSortedNodes(d.CollectSorted([&d](PLazyNode node) { return d.FDragSelection.Holds(node); }, true));
}

// ---------------------------------------------------------------- the drop target's events

void TBaseLazyTree::dragEnterEvent(QDragEnterEvent* event)
{
    Guarded("Drag entering the tree", [&] {
        const Qt::DropAction effect = FImpl->DragManager().DragEnter(
            event->mimeData(), event->modifiers(), event->position().toPoint(), event->possibleActions());
        // Taken in any case, so that the moves that follow arrive and may find a place to drop.
        event->setDropAction(effect);
        event->accept();
    });
}

void TBaseLazyTree::dragMoveEvent(QDragMoveEvent* event)
{
    Guarded("Drag over the tree", [&] {
        const Qt::DropAction effect = FImpl->DragManager().DragOver(event->modifiers(), event->position().toPoint(),
                                                                    event->possibleActions());
        event->setDropAction(effect);
        if (effect == Qt::IgnoreAction)
            event->ignore();
        else
            event->accept();
    });
}

void TBaseLazyTree::dragLeaveEvent(QDragLeaveEvent* event)
{
    Guarded("Drag leaving the tree", [&] {
        FImpl->DragManager().DragLeave();
        event->accept();
    });
}

void TBaseLazyTree::dropEvent(QDropEvent* event)
{
    Guarded("Drop on the tree", [&] {
        const Qt::DropAction effect = FImpl->DragManager().Drop(event->mimeData(), event->modifiers(),
                                                                event->position().toPoint(), event->possibleActions());
        event->setDropAction(effect);
        event->accept();
    });
}
