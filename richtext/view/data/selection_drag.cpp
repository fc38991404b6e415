// Dragging the selection out of a document.
#include "richtext/view/data/selection_mime.h"
#include "richtext/view/format/formatted_data.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

void TCustomDVFormattedData::DoDrag()
{
    State.Exclude(dvstStartingDragDrop);
    State.Include(dvstCanDragDropDeleteSelection);
    Qt::DropActions effects = Qt::CopyAction;
    if (!InitDragging(effects))
        return;
    Qt::DropAction action = Qt::IgnoreAction;
    try {
        auto mime = std::make_unique<QMimeData>();
        DVWriteSelectionMime(*this, {dvmfDVF, dvmfRTF, dvmfText, dvmfImage}, GetColor(), GetBackground(), *mime);
        action = ExecuteDrag(std::move(mime), effects);
    } catch (...) {
        // The root must forget the drag whatever happened, or no drag could start again.
        DoneDragging(false);
        throw;
    }
    DoneDragging(action == Qt::MoveAction && State.Contains(dvstCanDragDropDeleteSelection));
}

Qt::DropAction TCustomDVFormattedData::ExecuteDrag(std::unique_ptr<QMimeData> Data, Qt::DropActions Allowed)
{
    QWidget* control = GetParentControl();
    if (!control)
        return Qt::IgnoreAction;
    // The toolkit deletes the drag object once the drag has ended.
    auto* drag = new QDrag(control);
    drag->setMimeData(Data.release());
    return drag->exec(Allowed, Qt::CopyAction);
}
