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
    std::unique_ptr<QDrag> drag = GetDVDropSourceClass();
    if (!drag)
        return Qt::IgnoreAction;
    drag->setMimeData(Data.release());
    // The toolkit deletes the drag object once the drag has ended.
    return drag.release()->exec(Allowed, Qt::CopyAction);
}

std::unique_ptr<QDrag> TCustomDVFormattedData::GetDVDropSourceClass()
{
    QWidget* control = GetParentControl();
    return control ? std::make_unique<QDrag>(control) : nullptr;
}
