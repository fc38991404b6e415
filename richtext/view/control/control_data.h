// The document of a focusable window: keyboard focus on items inside it, Tab navigation through them, the focus rectangle and painting the visible part.
#pragma once

#include "richtext/view/control/doc_view_types.h"
#include "richtext/view/format/formatted_data.h"

#include <QRect>

class QWidget;

class TDVControlData : public TCustomDVFormattedData
{
public:
    TDVControlData();

    // The innermost item that shows the focus and the document holding it (this one or a
    // document inside an item); -1 and none when no item has it.
    int TopLevelFocusedItemNo = -1;
    TCustomDVFormattedData* TopLevelFocusedDVData = nullptr;
    TDVTabNavigationType TabNavigation = dvtnTab;

    void ClearTemporal() override;
    void AdjustFocus(int NewFocusedItemNo, TCustomDVData* TopLevelDVData, int TopLevelItemNo) override;
    void Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent) override;

    // Draws the dotted rectangle around the draw items of the focused item (when it asks for one).
    void DrawFocusedRect(TCanvas& Canvas);
    // Enter on the focused item: it acts as clicked.
    void ExecuteFocused();
    // Moves the focus to the next item (the previous with Shift), or out of the control after the
    // last one; PrevCtrl is the control that lost the focus (none: unknown).
    void DoTabNavigation(bool Shift, QWidget* PrevCtrl);
    // Paints the part R of the window on Canvas: background, document, focus rectangle. A painting
    // error stands as "Error:" and its message in the top-left corner.
    virtual void PaintBuffered(TCanvas& Canvas, const QRect& R);
    // The control that shows the document (none for a document without a window).
    virtual QWidget* GetControl() const { return nullptr; }
    // Gives the keyboard focus to the control of the form after (before with Shift) this
    // document's control; false when there is none.
    bool FocusNextControl(bool Shift);
};
