/*
 * Keeps track of which item has the keyboard focus, in this document or in one nested inside its
 * items, moves it on Tab and draws the rectangle around it. The shared state is the pair
 * TopLevelFocusedDVData and TopLevelFocusedItemNo: AdjustFocus stores it, ClearTemporal and
 * Deselect reset it, and its users check it against the item count first. DoTabNavigation looks
 * for the next item and, when there is none, passes the focus on to another widget of the window.
 */
#include "richtext/view/control/control_data.h"

#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "richtext/model/styles/style_sheet.h"

#include <QAbstractScrollArea>
#include <QWidget>

#include <exception>

namespace {

// The widget that paints the document: the scroll area's viewport, or the control itself.
QWidget* PaintedWidget(QWidget* Control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(Control))
        return area->viewport();
    return Control;
}

void Repaint(QWidget* Control)
{
    if (QWidget* w = PaintedWidget(Control))
        w->update();
}

bool TakesTabFocus(const QWidget* w)
{
    // Qt::StrongFocus and Qt::WheelFocus contain the TabFocus bit and pass this test;
    // Qt::ClickFocus alone does not.
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0;
}

} // namespace

TDVControlData::TDVControlData() = default;

void TDVControlData::ClearTemporal()
{
    if (DrawItems().Count() > 0) {
        TopLevelFocusedItemNo = -1;
        TopLevelFocusedDVData = nullptr;
    }
    TCustomDVFormattedData::ClearTemporal();
}

void TDVControlData::AdjustFocus(int NewFocusedItemNo, TCustomDVData* TopLevelDVData, int TopLevelItemNo)
{
    // The old item must lose its focus before the pair is overwritten below, as nothing else here
    // remembers it. The range check covers a number that no longer fits the document.
    if (TopLevelFocusedDVData && TopLevelFocusedItemNo >= 0 && TopLevelFocusedItemNo < TopLevelFocusedDVData->ItemCount())
        TopLevelFocusedDVData->GetItem(TopLevelFocusedItemNo)->ClearFocus();
    TCustomDVFormattedData::AdjustFocus(NewFocusedItemNo, TopLevelDVData, TopLevelItemNo);
    TopLevelFocusedItemNo = TopLevelItemNo;
    TopLevelFocusedDVData = dynamic_cast<TCustomDVFormattedData*>(TopLevelDVData);
}

void TDVControlData::Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent)
{
    if (State.Contains(dvstDeselecting))
        return;
    {
        State.Include(dvstDeselecting);
        // The flag turns a nested Deselect into a no-op while the focus is being cleared. The
        // block closes before the base class call, so the flag is down again by then.
        auto restore = OnScopeExit([this] { State.Exclude(dvstDeselecting); });
        const bool hadFocus = FocusedItemNo() >= 0;
        ClearFocus();
        if (hadFocus)
            Repaint(GetControl());
        TopLevelFocusedItemNo = -1;
        TopLevelFocusedDVData = nullptr;
    }
    TCustomDVFormattedData::Deselect(NewPartiallySelected, MakeEvent);
}

void TDVControlData::DrawFocusedRect(TCanvas& Canvas)
{
    TCustomDVFormattedData* data = TopLevelFocusedDVData;
    const int itemNo = TopLevelFocusedItemNo;
    if (!data || itemNo < 0 || itemNo >= data->ItemCount())
        return;
    TCustomDVItemInfo* item = data->GetItem(itemNo);
    if (!item->GetBoolValueEx(dvbpXORFocus, GetDVStyle()))
        return;
    int dataLeft = 0, dataTop = 0, ownLeft = 0, ownTop = 0;
    data->GetOriginEx(dataLeft, dataTop);
    GetOriginEx(ownLeft, ownTop);
    Canvas.Pen.Color = clBlack;
    Canvas.Brush.Style = TBrushStyle::bsSolid;
    const TDVDrawLines& lines = data->DrawItems();
    // An item broken over several lines has consecutive draw items, and each gets its own
    // rectangle: with draw items 4, 5 and 6 the loop draws three and stops at 7, which carries
    // another item number.
    for (int i = item->DrawItemNo; i >= 0 && i < lines.Count() && lines[i]->ItemNo == itemNo; ++i) {
        const TDVDrawLineInfo* dli = lines[i];
        // Moves a position in the nested document to this one, then takes off the scrolling: Left
        // 10, dataLeft 50, ownLeft 0 and an offset of 20 give 40, and the rectangle starts one
        // pixel further out, at 39.
        const int x = dli->Left + dataLeft - ownLeft - GetHOffs();
        const int y = dli->Top + dataTop - ownTop - GetVOffs();
        Canvas.DrawFocusRect(QRect(x - 1, y - 1, dli->Width + 2, dli->Height + 2));
    }
}

void TDVControlData::ExecuteFocused()
{
    if (TopLevelFocusedDVData && TopLevelFocusedItemNo >= 0 && TopLevelFocusedItemNo < TopLevelFocusedDVData->ItemCount())
        TopLevelFocusedDVData->GetItem(TopLevelFocusedItemNo)->Execute(TopLevelFocusedDVData);
}

bool TDVControlData::FocusNextControl(bool Shift)
{
    QWidget* control = GetControl();
    if (!control)
        return false;
    QWidget* w = control;
    // The focus chain is a ring, so the walk ends at the control itself when no other widget
    // qualifies. Widgets inside the control are passed over, since its items look after them.
    for (;;) {
        w = Shift ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == control)
            return false;
        if (w->window() != control->window() || control->isAncestorOf(w) || !TakesTabFocus(w))
            continue;
        w->setFocus(Shift ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
}

void TDVControlData::DoTabNavigation(bool Shift, QWidget* PrevCtrl)
{
    // The flag works once: it swallows this call and is cleared, so the next call navigates.
    if (State.Contains(dvstDoNotTab)) {
        State.Exclude(dvstDoNotTab);
        return;
    }
    QWidget* control = GetControl();
    if (PrevCtrl && control && PrevCtrl->window() != control->window())
        return;
    if (FocusedItemNo() >= 0 && !PrevCtrl)
        return;
    auto clearTopLevelFocus = [this] {
        if (TopLevelFocusedDVData)
            TopLevelFocusedDVData->ClearFocus();
    };
    // The focus comes from a widget that may belong to an item. The search for the next item then
    // starts from that item instead of the one last focused.
    if (PrevCtrl && PrevCtrl != control) {
        int itemNo = FocusedItemNo();
        if (itemNo < 0 || itemNo >= ItemCount() || !GetItem(itemNo)->OwnsControl(PrevCtrl))
            itemNo = FindControlItemNo(PrevCtrl);
        if (itemNo >= 0) {
            clearTopLevelFocus();
            TCustomDVData* tlData = TopLevelFocusedDVData;
            int tlNo = TopLevelFocusedItemNo;
            if (!GetItem(itemNo)->AdjustFocusToControl(PrevCtrl, tlData, tlNo)) {
                tlData = this;
                tlNo = itemNo;
            }
            AdjustFocus(itemNo, tlData, tlNo);
            Repaint(control);
        }
    }
    clearTopLevelFocus();
    const bool hadFocus = FocusedItemNo() >= 0;
    TCustomDVFormattedData* tlData = nullptr;
    int tlNo = -1;
    const int next = GetNextFocusedItem(FocusedItemNo(), !Shift, tlData, tlNo);
    if (next < 0) {
        tlData = nullptr;
        tlNo = -1;
    }
    // The focus arrived from elsewhere and no item wants it, so the control keeps it. With
    // PrevCtrl equal to the control, Tab was pressed inside it and the focus has to move on.
    if (PrevCtrl != control && next < 0 && !hadFocus && control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    AdjustFocus(next, tlData, tlNo);
    Repaint(control);
    if (next >= 0) {
        if (tlData && tlNo >= 0) {
            TCustomDVItemInfo* item = tlData->GetItem(tlNo);
            item->Focusing();
            const int di = item->DrawItemNo;
            if (di >= 0 && di < tlData->DrawItems().Count()) {
                const TDVDrawLineInfo* dli = tlData->DrawItems()[di];
                tlData->ShowRectangle(dli->Left, dli->Top, dli->Width, dli->Height);
            }
        }
        return;
    }
    // With no other widget to go to, the search wraps round to the first item, or the last with
    // Shift. The repeat starts after AdjustFocus was given -1, so hadFocus stops it from recursing
    // again.
    if (!FocusNextControl(Shift) && hadFocus && control)
        DoTabNavigation(Shift, control);
}

void TDVControlData::PaintBuffered(TCanvas& Canvas, const QRect& R)
{
    if (State.Contains(dvstSkipFormatting))
        return;
    if (GetAbsoluteRootData()->State.Contains(dvstFormattingPart))
        return;
    QString error;
    try {
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = GetColor();
        Canvas.FillRect(R);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // An exception with an empty message gives an empty but not null string, so it is still shown.
    if (!error.isNull()) {
        Canvas.Font.SetName(QStringLiteral("Arial"));
        Canvas.Font.SetSize(10);
        Canvas.Font.SetColor(TColor(0x0000FF));
        Canvas.Font.SetStyle({});
        Canvas.Brush.Style = TBrushStyle::bsSolid;
        Canvas.Brush.Color = TColor(0xFFFFFF);
        const QString text = QStringLiteral("Error:") + error;
        const QRect cell(QPoint(0, 0), Canvas.TextExtent(text));
        Canvas.ExtTextOut(0, 0, ETO_OPAQUE, &cell, text);
    }
    DrawFocusedRect(Canvas);
}
