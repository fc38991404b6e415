// The edit document's part that keeps the resize handles of the selected picture or control, the state of their drag frame and the control being resized.
#pragma once

#include "richtext/edit/edit_part.h"
#include "richtext/edit/resize/item_resizer.h"

#include <memory>

class QWidget;

class TDVResizeHandles : public TDVEditPart
{
public:
    explicit TDVResizeHandles(TDVEditDVData& Data) : TDVEditPart(Data) { }

    // The handles (none while no single resizable item is selected).
    std::unique_ptr<TDVItemResizer> Resizer;
    // The drag frame is drawn (it toggles on every drawing, as an inverted frame would).
    bool FrameShown = false;
    // The embedded control whose size the document is changing now.
    QWidget* ResizingControl = nullptr;
    // The draw item under the last press and the last release of the mouse (-1: none).
    int DownDrawItemNo = -1;
    int UpDrawItemNo = -1;

    // The handles depend on the layout.
    void ClearTemporal() override
    {
        Resizer.reset();
        FrameShown = false;
    }
};
