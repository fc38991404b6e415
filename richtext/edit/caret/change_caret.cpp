// Showing the caret: its place and height, the styles and hyperlink that follow it, the custom caret and the painting over the document.
#include "richtext/edit/caret/edit_caret.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"

#include "richtext/model/drawing/draw_lines.h"
#include "richtext/model/items/custom_item_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>

namespace {

constexpr int MaxCaretHeight = 1000;

// The item whose styles the caret takes: the caret's item, or the one before it when the caret
// stands at the start of an item that continues a line; a backwards selection ending at the end
// of a draw item takes the next draw item's item when it continues the paragraph.
int StyleSourceItem(TDVEditDVData& D)
{
    const TDVCharPos& stop = *D.CharEnds[D.CaretOffs];
    int itemNo = -1, itemOffs = 0;
    D.DrawItem2Item(stop.DrawItemNo, stop.Offset, itemNo, itemOffs);
    if (itemNo > 0 && itemOffs <= D.GetOffsBeforeItem(itemNo) && !D.DrawItems()[stop.DrawItemNo]->FromNewLine
        && D.GetItem(itemNo - 1)->StyleNo != dvsListMarker)
        --itemNo;
    const TDVDrawSelection sel = D.Selection();
    const bool backwards = sel.StartNo > sel.EndNo || (sel.StartNo == sel.EndNo && sel.StartOffs > sel.EndOffs);
    if (backwards && sel.EndNo >= 0 && sel.EndNo + 1 < D.DrawItems().Count()
        && sel.EndOffs >= D.GetOffsAfterDrawItem(sel.EndNo)) {
        const int next = D.DrawItems()[sel.EndNo + 1]->ItemNo;
        if (next == D.DrawItems()[sel.EndNo]->ItemNo || !D.GetItem(next)->ParaStart(false))
            itemNo = next;
    }
    return itemNo;
}

// Data's hyperlinks areas go and its links are text again (a link no longer shown as hovered).
void DropLinks(TDVEditDVData& Data)
{
    Data.ClearJumps();
    TDVFlags flags = Data.GetFlags();
    flags.Exclude(dvflUseJumps);
    Data.SetFlags(flags);
    Data.State.Exclude(dvstDrawHover);
}

} // namespace

void TDVEditDVData::ChangeCaret(bool, bool ScrollToCaret, bool RefreshBefore, bool KeepStyles)
{
    if (State.Contains(dvstSkipFormatting))
        return;
    if (RefreshBefore) {
        UpdateResizer();
        UpdateView();
    }
    TDVEditCaret& caret = DVEditCaret(*this);
    TCustomDocViewEdit* editor = Editor();
    const bool focused = IsControlFocused();
    if ((PartialSelectedItem() && PartialSelectedItem()->PartiallySelected()) || GetChosenItem()
        || State.Contains(dvstCompletelySelected)) {
        DestroyCaret();
        return;
    }
    int height = 0, x = 0, top = 0;
    // While resize handles are shown there is no caret, but the styles follow the selection.
    const bool handles = Resizer() != nullptr;
    if (handles) {
        DestroyCaret();
        editor->AfterCaretMove();
    }
    if (CaretDrawItemNo >= 0) {
        if (CaretOffs < 0 || CaretOffs >= CharEnds.Count()) {
            // A stop lost by an operation must not take the editor down: the caret starts over.
            qWarning("Invalid caret position (draw item %d, stop %d of %d): the caret goes to the document start",
                CaretDrawItemNo, CaretOffs, CharEnds.Count());
            CaretDrawItemNo = 0;
            int offs = GetOffsBeforeDrawItem(0);
            SkipCaretMarker(true, offs);
            OnChangeCaretLine(offs - 2);
        }
    }
    if (CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < CharEnds.Count()) {
        const TDVCharPos& stop = *CharEnds[CaretOffs];
        CaretDrawItemNo = stop.DrawItemNo;
        const TDVDrawLineInfo& d = *DrawItems()[CaretDrawItemNo];
        height = std::min(d.Height + 2, MaxCaretHeight);
        x = stop.X + stop.MoveRightTo - 1;
        top = d.Top - 1;
        if (CaretHeight != 0 && focused)
            DestroyCaret();
        if (!handles && !GetDragDropCaretInfo()
            && !(editor->ReadOnly() && editor->EditorOptions.Contains(dvoHideReadOnlyCaret)) && focused) {
            // The bar's bottom is the draw item's bottom (document coordinates: the display
            // follows scrolling).
            const QRect rect(x, d.Top + d.Height - height, 1, height);
            if (caret.CustomCaretInterval < 1)
                caret.Display.Show(rect);
            FCustomCaretRect = rect.translated(-GetHOffs(), -GetVOffs());
            CaretHeight = height;
        }
    } else {
        DestroyCaret();
    }
    if (CaretDrawItemNo >= 0 && CaretOffs >= 0 && CaretOffs < CharEnds.Count()) {
        const int itemNo = StyleSourceItem(*this);
        TCustomDVItemInfo* item = GetItem(itemNo);
        TDVStyle& style = *GetDVStyle();
        if (!KeepStyles)
            SetCurParaStyleNo(item->ParaNo);
        if (item->GetBoolValueEx(dvbpDisplayActiveState, &style)) {
            if (ActiveItem() != item) {
                SetActiveItem(item);
                Invalidate();
            }
        } else if (ActiveItem()) {
            SetActiveItem(nullptr);
            Invalidate();
        }
        if (!KeepStyles) {
            int styleNo = -1, effective = -1;
            if (item->StyleNo >= 0) {
                styleNo = item->StyleNo;
                effective = GetActualStyle(*item);
            } else if (item->AssociatedTextStyleNo() >= 0 && item->GetBoolValue(dvbpSwitchToAssStyleNo)) {
                styleNo = effective = item->AssociatedTextStyleNo();
            }
            const auto noAutoSwitch = [&](int No) {
                return No >= 0 && No < style.TextStyles().Count()
                    && style.TextStyles()[No].Protection.Contains(dvprDoNotAutoSwitch);
            };
            if (styleNo >= 0) {
                if (!noAutoSwitch(effective)) {
                    SetCurTextStyleNo(styleNo);
                    FPrevTextStyleNo = styleNo;
                } else if (!noAutoSwitch(FPrevTextStyleNo)) {
                    SetCurTextStyleNo(FPrevTextStyleNo);
                }
            }
        }
        if (item->GetBoolValueEx(dvbpHotColdJump, &style) && !editor->EditorOptions.Contains(dvoNoCaretHighlightJumps)) {
            SetLastJumpMovedAbove(item->JumpID);
            State.Include(dvstDrawHover);
            Invalidate();
        } else if (State.Contains(dvstDrawHover)) {
            SetLastJumpMovedAbove(-1);
            State.Exclude(dvstDrawHover);
            Invalidate();
        }
        if (!handles && ScrollToCaret && CaretHeight != 0 && !CaptureMouseItem())
            ShowRectangle(x, top, 5, height);
    }
    editor->AfterCaretMove();
}

void TDVEditDVData::DestroyCaret()
{
    DVEditCaret(*this).Display.Hide();
    CaretHeight = 0;
}

QRect TDVEditDVData::CaretRect() const
{
    const TDVCaretDisplay& display = DVEditCaret(*this).Display;
    return display.Shown() ? display.ClientRect() : QRect();
}

void TDVEditDVData::DrawCaretOverlay(QPainter& Painter) { DVEditCaret(*this).Display.Draw(Painter); }

void TDVEditDVData::SetCaretTimerService(TTimerService* Service) { DVEditCaret(*this).Display.SetTimerService(Service); }

int TDVEditDVData::CustomCaretInterval() const { return DVEditCaret(*this).CustomCaretInterval; }

void TDVEditDVData::SetCustomCaretInterval(int Value)
{
    TDVEditCaret& caret = DVEditCaret(*this);
    if (caret.CustomCaretInterval == Value)
        return;
    caret.CustomCaretInterval = Value;
    ResetCustomCaretTimer();
    // The standard caret and the custom one take turns.
    if (CaretDrawItemNo >= 0)
        ChangeCaret(false, false, false, true);
}

void TDVEditDVData::ActivateCustomCaretTimer()
{
    TDVEditCaret& caret = DVEditCaret(*this);
    caret.Display.OnCustomCaretTick = [this] { DrawCustomCaret(); };
    caret.Display.OnDraw = [this](TCanvas& Canvas, const QRect& Rect) {
        if (Editor()->OnDrawCustomCaret)
            Editor()->OnDrawCustomCaret(Editor()->RootEditor(), Canvas, Rect);
    };
    caret.Display.ActivateCustomCaret(caret.CustomCaretInterval);
}

void TDVEditDVData::DeactivateCustomCaretTimer() { DVEditCaret(*this).Display.DeactivateCustomCaret(); }

void TDVEditDVData::ResetCustomCaretTimer()
{
    DeactivateCustomCaretTimer();
    ActivateCustomCaretTimer();
}

void TDVEditDVData::DrawCustomCaret()
{
    TDVEditCaret& caret = DVEditCaret(*this);
    caret.Display.ClearCustomCaret();
    TCustomDocViewEdit* editor = Editor();
    if (GetChosenItem() || !IsControlFocused() || (PartialSelectedItem() && PartialSelectedItem()->PartiallySelected())
        || GetDragDropCaretInfo() || !editor->OnDrawCustomCaret || CaretHeight == 0)
        return;
    QRect rect = FCustomCaretRect;
    if (editor->OnMeasureCustomCaret)
        editor->OnMeasureCustomCaret(editor->RootEditor(), rect);
    caret.Display.DrawCustomCaret(rect);
}

void TDVEditDVData::ClearCustomCaret() { DVEditCaret(*this).Display.ClearCustomCaret(); }

void TDVEditDVData::PaintBuffered(TCanvas& Canvas, const QRect& R)
{
    // The custom caret is drawn again by the overlay step while it is active.
    if (!DVEditCaret(*this).Display.CustomCaretActive())
        ClearCustomCaret();
    TDocViewDVData::PaintBuffered(Canvas, R);
}

void TDVEditDVData::BuildJumpsCoords(bool IgnoreReadOnly)
{
    if ((Editor()->ReadOnly() && !IgnoreReadOnly) || CaptureMouseItem())
        return;
    int first = 0;
    ClearJumps();
    BuildJumpsCoords(first, nullptr);
    TDVFlags flags = GetFlags();
    flags.Include(dvflUseJumps);
    SetFlags(flags);
    State.Exclude(dvstDrawHover);
    Invalidate();
}

void TDVEditDVData::ClearJumpsCoords()
{
    // Links of a read-only editor stay live without Ctrl.
    if (Editor()->ReadOnly())
        return;
    if (!CaptureMouseItem() && GetFlags().Contains(dvflUseJumps)) {
        DropLinks(*this);
        ChangeCaret(false, false, false, true);
        Invalidate();
    }
    // A cell editor's links are those of the documents it lies in too (Ctrl held in the cell made
    // the host build them); they go without placing those documents' carets: the caret shown is the
    // cell editor's.
    for (auto* host = dynamic_cast<TDVEditDVData*>(GetAbsoluteParentData()); host;
         host = dynamic_cast<TDVEditDVData*>(host->GetAbsoluteParentData()))
        if (host->GetFlags().Contains(dvflUseJumps)) {
            DropLinks(*host);
            host->Invalidate();
        }
}

void TCustomDocViewEdit::AfterCaretMove()
{
    if (Destroying())
        return;
    // A cell editor laid out again as the table around it is: the move is told once the documents
    // it lies in are whole again.
    EditDVData()->RaiseOutsideLayout([editor = QPointer<TCustomDocViewEdit>(this)] {
        if (!editor || editor->Destroying())
            return;
        // The input method's window follows the caret.
        if (editor->hasFocus() && QGuiApplication::inputMethod())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
        editor->UpdateSmartPopupButton();
        if (editor->OnCaretMove)
            editor->OnCaretMove();
    });
}

int TCustomDocViewEdit::CustomCaretInterval() const { return EditDVData()->CustomCaretInterval(); }
void TCustomDocViewEdit::SetCustomCaretInterval(int Value) { EditDVData()->SetCustomCaretInterval(Value); }
