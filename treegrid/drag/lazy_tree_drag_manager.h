// The drop side of a tree: where a drag over it would drop (node and mode), the auto-expansion of the node
// under it, and the drop itself, each asked of the tree's drag events.
#pragma once

#include "treegrid/base_lazy_tree.h"

#include <QPoint>
#include <Qt>

class QMimeData;

class TLazyTreeDragManager
{
public:
    explicit TLazyTreeDragManager(TBaseLazyTree& tree) : FTree(tree) {}

    // Each answers the effect the drop would have (Qt::IgnoreAction: refused). Point is in client coordinates.
    Qt::DropAction DragEnter(const QMimeData* data, Qt::KeyboardModifiers shift, QPoint point,
                             Qt::DropActions allowed);
    Qt::DropAction DragOver(Qt::KeyboardModifiers shift, QPoint point, Qt::DropActions allowed);
    // The drag rests where it last moved: its move is repeated there (the auto-scroll timer does this near an edge).
    void RepeatDragOver();
    void DragLeave();
    Qt::DropAction Drop(const QMimeData* data, Qt::KeyboardModifiers shift, QPoint point, Qt::DropActions allowed);

    bool IsDropTarget() const { return FIsDropTarget; }
    // The tree of this process the dragged data comes from, or nil.
    TBaseLazyTree* DragSource() const;

private:
    // The drop target and mode under Point, repainting what changes, and the auto-expansion.
    void Track(QPoint point);
    // The drag is now at Point: kept for a repetition, and near an edge the tree scrolls (after the auto-scroll delay
    // one increment towards it) and the auto-scroll timer keeps the drag's move repeated there.
    void Rest(Qt::KeyboardModifiers shift, QPoint point, Qt::DropActions allowed);
    void ScrollNearEdges(QPoint point);
    Qt::DropAction Decide(Qt::KeyboardModifiers shift, TDragState state, QPoint point, Qt::DropActions allowed);
    void ClearDropTarget();

    TBaseLazyTree& FTree;
    // The drag's last move over the tree.
    Qt::KeyboardModifiers FLastShift;
    QPoint FLastPoint;
    Qt::DropActions FLastAllowed;
    const QMimeData* FDataObject = nullptr;
    int FDragSourceId = 0;
    bool FIsDropTarget = false;
};

// The attach mode that inserts dropped nodes where a drop mode points.
TLTNodeAttachMode DropModeToAttachMode(TLTDropMode mode);
