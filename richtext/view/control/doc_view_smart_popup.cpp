// The viewer's smart popup button: showing, binding and placing it at its item.
#include "richtext/view/control/custom_doc_view.h"

#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/control/smart_popup.h"

#include <algorithm>

namespace {

// Frees the button at once as far as everyone else can tell: it leaves its settings and hides;
// Qt deletes it once control is back in the event loop, since it may be running its own click.
void ReleaseButton(QPointer<TDVSmartPopupButton>& Button)
{
    if (TDVSmartPopupButton* button = Button.data()) {
        Button.clear();
        button->Detach();
        button->hide();
        button->deleteLater();
    }
}

} // namespace

TDVSmartPopupProperties* TCustomDocView::SmartPopupProperties()
{
    if (!FSmartPopupProperties)
        FSmartPopupProperties = std::make_unique<TDVSmartPopupProperties>(this);
    return FSmartPopupProperties.get();
}

bool TCustomDocView::SmartPopupVisible() const { return FSmartPopupButton != nullptr; }
TDVSmartPopupButton* TCustomDocView::SmartPopupButton() const { return FSmartPopupButton.data(); }

void TCustomDocView::SetSmartPopupVisible(bool Value)
{
    if (!Value) {
        ReleaseButton(FSmartPopupButton);
        return;
    }
    if (FSmartPopupButton)
        return;
    FSmartPopupButton = new TDVSmartPopupButton(viewport(), SmartPopupProperties());
    UpdateSmartPopupButton();
    if (FSmartPopupButton)
        FSmartPopupButton->show();
}

void TCustomDocView::BindSmartPopupButton(TCustomDVData* DVData, int ItemNo)
{
    if (!FSmartPopupButton)
        return;
    TCustomDVData* source = DVData->GetSourceDVData();
    FSmartPopupButton->DVData = source;
    FSmartPopupButton->ItemNo = ItemNo;
    FSmartPopupButton->Item = ItemNo >= 0 && ItemNo < source->ItemCount() ? source->GetItem(ItemNo) : nullptr;
    SetSmartPopupCoords();
}

void TCustomDocView::AdjustSmartPopupCoords(TCustomDVData* DVData)
{
    TDVSmartPopupButton* button = FSmartPopupButton.data();
    if (!button || !button->DVData || button->DVData != DVData->GetSourceDVData())
        return;
    if (button->ItemNo < 0 || button->ItemNo >= button->DVData->ItemCount()
        || button->DVData->GetItem(button->ItemNo) != button->Item)
        button->ItemNo = button->Item ? button->DVData->GetItemNo(button->Item) : -1;
    SetSmartPopupCoords();
}

void TCustomDocView::SetSmartPopupCoords()
{
    TDVSmartPopupButton* button = FSmartPopupButton.data();
    if (!button)
        return;
    auto* doc = dynamic_cast<TCustomDVFormattedData*>(button->DVData);
    int drawItemNo = -1;
    if (doc && button->ItemNo >= 0 && button->ItemNo < doc->ItemCount())
        doc->Item2LastDrawItem(button->ItemNo, drawItemNo);
    if (!doc || drawItemNo < 0 || drawItemNo >= doc->DrawItems().Count()) {
        ReleaseButton(FSmartPopupButton);
        return;
    }
    const TDVDrawLineInfo* dli = doc->DrawItems()[drawItemNo];
    int originX = 0, originY = 0;
    doc->GetOriginEx(originX, originY);
    const int l = dli->Left + originX, t = dli->Top + originY, w = dli->Width, h = dli->Height;
    const int bw = button->width(), bh = button->height();
    int left = 0, top = 0;
    switch (SmartPopupProperties()->Position) {
    case dvsppTopLeft: left = l - bw, top = t - bh; break;
    case dvsppTopRight: left = l + w, top = t - bh; break;
    case dvsppBottomRight: left = l + w, top = t + h; break;
    case dvsppBottomLeft: left = l - bw, top = t + h; break;
    }
    // Kept inside the document's area (or the window, when that is larger) at the right and the
    // bottom; the left and top edges are not looked at.
    const int right = std::max(AreaWidth(), viewport()->width());
    const int bottom = std::max(AreaHeight() * VSmallStep(), viewport()->height());
    left = std::min(left, right - bw);
    top = std::min(top, bottom - bh);
    button->move(left - FDVData->GetHOffs(), button->y());
    DVSetControlTrueTop(*button, top - FDVData->GetVOffs());
    button->move(button->x(), DVGetClampedControlTop(top - FDVData->GetVOffs()));
}
