// Painting entries of a formatted document: PaintTo, its background, and invalidating parts of the control.
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/numbering/background.h"
#include "richtext/view/format/formatted_data.h"
#include "richtext/view/paint/document_painter.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWidget>

namespace {

// The widget that shows the document's client area: a scroll area's viewport, or the control itself.
QWidget* ClientWidget(QWidget* Control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        return area->viewport();
    return Control;
}

// The control a client widget belongs to: a viewport's scroll area, or the widget itself.
QWidget* OwnerControl(QWidget* Client)
{
    if (auto* area = Client ? qobject_cast<QAbstractScrollArea*>(Client->parentWidget()) : nullptr;
        area && area->viewport() == Client)
        return area;
    return Client;
}

} // namespace

void TCustomDVFormattedData::PaintTo(TCanvas& Canvas, const QRect& AClipRect, bool StrictTop, bool StrictBottom,
    bool InplaceOnMainCanvas, bool PrintMode, int ExtraXOffs, int ExtraYOffs)
{
    TDVPaintRequest request;
    request.ClipRect = AClipRect;
    request.StrictTop = StrictTop;
    request.StrictBottom = StrictBottom;
    request.InplaceOnMainCanvas = InplaceOnMainCanvas;
    request.PrintMode = PrintMode;
    request.ExtraXOffs = ExtraXOffs;
    request.ExtraYOffs = ExtraYOffs;
    TDVDocumentPainter(*this, Canvas, request).Run();
}

void TCustomDVFormattedData::DrawBackground(TCanvas& Canvas, const QRect& r)
{
    TDVBackground* background = GetBackground();
    if (!background)
        return;
    int left = 0, top = 0;
    GetOrigin(left, top);
    background->Draw(Canvas, r, GetHOffs() + left, GetVOffs() + top, 0, 0, GetWidth(), GetHeight(), GetColor(), false,
        false);
}

void TCustomDVFormattedData::GetItemBackground(
    int ItemNo, QRect& r, bool MakeImageRect, TColor& Color, std::unique_ptr<QImage>& bmp, bool& UseBitmap)
{
    UseBitmap = false;
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    TDVStyle* style = GetDVStyle();
    Color = style ? style->ParaStyles()[item->ParaNo].Background.Color : clNone;
    if (Color != clNone)
        return;
    Color = GetColor();
    TDVBackground* background = GetBackground();
    if (!background || background->Style == bsNoBitmap)
        return;
    if (!bmp)
        bmp = std::make_unique<QImage>();
    if (item->DrawItemNo < 0 || item->DrawItemNo >= DrawItems().Count())
        return;
    UseBitmap = true;
    if (MakeImageRect) {
        const TDVDrawLineInfo* d = DrawItems()[item->DrawItemNo];
        r = QRect(d->Left + item->GetBorderWidth(), d->Top + item->GetBorderHeight(), item->GetImageWidth(style),
            item->GetImageHeight(style));
    }
    *bmp = QImage(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_ARGB32);
    TCanvas canvas(bmp.get());
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = Color;
    canvas.FillRect(QRect(QPoint(0, 0), bmp->size()));
    // The bitmap shows the area of r, in client coordinates.
    const QRect client = r.translated(-GetHOffs(), -GetVOffs());
    canvas.SetOrigin(-client.topLeft());
    DrawBackground(canvas, client);
}

void TCustomDVFormattedData::InvalidateRect(const QRect& r)
{
    QWidget* control = GetParentControl();
    if (!control)
        return;
    ClientWidget(control)->update(r);
    DoRepaint(dvrrInvalidate, &r);
}

void TCustomDVFormattedData::DoRepaint(TDVRepaintReason Reason, const QRect* R)
{
    auto* root = dynamic_cast<TCustomDVFormattedData*>(GetAbsoluteRootData());
    if (!root)
        root = this;
    if (root->OnRepaint)
        root->OnRepaint(OwnerControl(GetParentControl()), Reason, R);
}

void TCustomDVFormattedData::InvalidateDrawItem(int DrawItemNo, int Spacing)
{
    const TDVDrawLineInfo* d = DrawItems()[DrawItemNo];
    GetItem(d->ItemNo)->ResetSubCoords();
    InvalidateRect(QRect(d->Left - Spacing, d->Top - Spacing, d->Width + 2 * Spacing, d->Height + 2 * Spacing)
                       .translated(-GetHOffs(), -GetVOffs()));
}

void TCustomDVFormattedData::InvalidateJumpRect(int id)
{
    const TDVStyle* style = GetDVStyle();
    if (style && style->FullRedraw) {
        Invalidate();
    } else {
        for (const auto& jump : Jumps())
            if (jump->id == id)
                InvalidateRect(QRect(jump->l - GetHOffs() - 5, jump->t - GetVOffs() - 5, jump->w + 10, jump->h + 10));
    }
    UpdateView();
}

void TCustomDVFormattedData::Invalidate()
{
    QWidget* control = GetParentControl();
    if (!control)
        return;
    ClientWidget(control)->update();
    DoRepaint(dvrrInvalidate, nullptr);
}

void TCustomDVFormattedData::Refresh()
{
    QWidget* control = GetParentControl();
    if (!control)
        return;
    ClientWidget(control)->repaint();
    DoRepaint(dvrrInvalidate, nullptr);
    DoRepaint(dvrrUpdate, nullptr);
}

void TCustomDVFormattedData::UpdateView()
{
    // Paints what is invalid now instead of on the next pass of the event loop; a document shown by
    // a control over its root's (a cell's editor) waits for the window's next paint instead, which
    // also paints what the root lays out again for its change (painting now would paint the root's
    // view once more).
    QWidget* control = GetParentControl();
    if (!control)
        return;
    const auto* root = dynamic_cast<const TCustomDVFormattedData*>(GetAbsoluteRootData());
    if (!root || root == this || root->GetParentControl() == control)
        QCoreApplication::sendPostedEvents(control->window(), QEvent::UpdateRequest);
    DoRepaint(dvrrUpdate, nullptr);
}

int TCustomDVFormattedData::GetFirstVisible(int TopLine) const
{
    return GetDrawItemNo(TopLine, 1);
}

bool TCustomDVFormattedData::IsControlFocused() const
{
    QWidget* control = GetParentControl();
    if (!control)
        return false;
    // A scroll area keeps the focus for the viewport it shows the document in.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control->parentWidget()); area && area->viewport() == control)
        control = area;
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == control || control->isAncestorOf(focused));
}
