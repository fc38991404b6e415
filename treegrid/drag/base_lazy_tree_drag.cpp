// The tree in drag and drop: the drop target's event handlers, the drop decisions, inserting dropped nodes,
// and starting a drag of the selection with its picture.
#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"
#include "treegrid/core/base_lazy_tree_impl.h"
#include "treegrid/drag/drag_image.h"
#include "treegrid/drag/lazy_tree_drag_manager.h"
#include "treegrid/undo_on_failure.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPixmap>

namespace {
// The constant alpha of the drag picture.
constexpr int kDragTransparency = 200;
} // namespace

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

QImage TBaseLazyTree::PrepareDragImage(QPoint hotSpot, QPoint& imageHotSpot)
{
    // The hot spot in content coordinates, the picture's rectangle centred on it.
    const QPoint content = hotSpot + QPoint(EffectiveOffsetX(), -OffsetY());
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
        PaintTree(canvas, window, target, {poSelectedOnly, poDrawSelection});
    }
    BuildDragAlpha(image, Color(), kDragTransparency);
    imageHotSpot = content - full.topLeft();
    return image;
}

void TBaseLazyTree::DoStartDrag(QPoint position)
{
    CancelEditNode();
    if (SelectedCount() == 0 && FocusedNode())
        SetSelected(FocusedNode(), true);
    if (SelectedCount() == 0)
        return;
    Window().UpdateNow();
    DoStateChange({tsOLEDragging}, {tsOLEDragPending, tsClearPending});
    auto leave = OnScopeExit([&] { FImpl->FStates -= TLazyTreeStates(tsOLEDragging); });
    auto* drag = new QDrag(this);
    drag->setMimeData(DoCreateDataObject(false));
    QPoint hotSpot;
    const QImage image = PrepareDragImage(position, hotSpot);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot(hotSpot);
    SetLastDropMode(dmOnNode);
    const Qt::DropActions allowed =
        DragOperations() ? DragOperations() : Qt::DropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const Qt::DropAction effect = drag->exec(allowed);
    if (FImpl->DragManager().IsDropTarget())
        FImpl->DragManager().DragLeave();
    // Moved elsewhere: the dragged nodes go here (a move between trees of this program left none behind).
    if (effect == Qt::MoveAction && TreeOptions().AutoOptions().Contains(toAutoDeleteMovedNodes))
        DeleteSelectedNodes();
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
