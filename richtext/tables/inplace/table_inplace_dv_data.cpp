/*
 * Makes the document of an open cell editor answer as the cell it edits would, for its place,
 * background, hints, page breaks and options. The overrides ask the editor for its cell or parent
 * document and fall back to the plain edit document, or to a neutral answer, while that is not
 * set. Painting goes either to the cell's own background or outward through host and table. Double
 * clicks and jumps are posted to the control of the absolute root, while a request to number
 * hyperlinks climbs through the enclosing cell editors.
 */
#include "richtext/tables/inplace/table_inplace_dv_data.h"

#include "platform/canvas.h"
#include "richtext/model/numbering/background.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_messages.h"
#include "richtext/view/control/dv_scroller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>

TDVTableInplaceDVData::TDVTableInplaceDVData(TDVTableInplaceEdit* Editor)
    : TDVEditDVData(Editor)
    , FInplaceEditor(Editor)
{
}

TDVTableCellData* TDVTableInplaceDVData::Cell() const { return FInplaceEditor->Cell(); }

TCustomDVData* TDVTableInplaceDVData::GetSourceDVData()
{
    // The cast gives both branches a common type: the cell and this document are different classes
    // that meet in TCustomDVData.
    TDVTableCellData* cell = Cell();
    return cell ? static_cast<TCustomDVData*>(cell) : this;
}

TCustomDVData* TDVTableInplaceDVData::GetAbsoluteParentData()
{
    TDVTableCellData* cell = Cell();
    return cell ? cell->GetAbsoluteParentData() : nullptr;
}

TCustomDVData* TDVTableInplaceDVData::GetAbsoluteRootData()
{
    // PostToRoot and the editor's PostDragEvent find their receiving control through this answer,
    // so it must lead out of nested cell editors.
    TDVTableCellData* cell = Cell();
    return cell ? cell->GetAbsoluteRootData() : this;
}

TDVRTFReadProperties* TDVTableInplaceDVData::GetRTFReadProperties()
{
    TCustomDVFormattedData* host = FInplaceEditor->ParentDVData();
    return host ? host->GetRTFReadProperties() : TDVEditDVData::GetRTFReadProperties();
}

TDVDocParameters* TDVTableInplaceDVData::GetDocParameters(bool AllowCreate)
{
    TCustomDVFormattedData* host = FInplaceEditor->ParentDVData();
    return host ? host->GetDocParameters(AllowCreate) : TDVEditDVData::GetDocParameters(AllowCreate);
}

int TDVTableInplaceDVData::GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location)
{
    // Without a cell the answer is -1 and Location is left as it came.
    TDVTableCellData* cell = Cell();
    return cell ? cell->GetParentInfo(Location) : -1;
}

void TDVTableInplaceDVData::GetOriginEx(int& ALeft, int& ATop) const
{
    TDVTableCellData* cell = Cell();
    if (!cell || !cell->GetTable()) {
        TDVEditDVData::GetOriginEx(ALeft, ATop);
        return;
    }
    // The padding is taken off because SetCell turned it into the editor's margins: with a cell
    // origin of 105 and a padding of 5 after XLen, the editor's document starts at 100.
    cell->GetOriginEx(ALeft, ATop);
    const TDVTableItemInfo& table = *cell->GetTable();
    ALeft -= table.XLen(table.CellHPadding());
    ATop -= table.YLen(table.CellVPadding());
}

TDVBackground* TDVTableInplaceDVData::GetBackground() const
{
    TDVTableCellData* cell = Cell();
    if (cell && cell->GetBackground() && !cell->State.Contains(dvstCompletelySelected))
        return cell->GetBackground();
    return TDVEditDVData::GetBackground();
}

void TDVTableInplaceDVData::GetItemBackground(
    int ItemNo, QRect& r, bool MakeImageRect, TColor& Color, std::unique_ptr<QImage>& bmp, bool& UseBitmap)
{
    if (TDVTableCellData* cell = Cell())
        cell->GetItemBackground(ItemNo, r, MakeImageRect, Color, bmp, UseBitmap);
    else
        TDVEditDVData::GetItemBackground(ItemNo, r, MakeImageRect, Color, bmp, UseBitmap);
}

QString TDVTableInplaceDVData::GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint)
{
    TDVTableCellData* cell = Cell();
    return cell ? cell->GetItemHint(DVData, ItemNo, UpperDVDataHint)
                : TDVEditDVData::GetItemHint(DVData, ItemNo, UpperDVDataHint);
}

void TDVTableInplaceDVData::DrawBackground(TCanvas& Canvas, const QRect& r)
{
    TDVTableCellData* cell = Cell();
    if (!cell || !cell->GetTable()) {
        TDVEditDVData::DrawBackground(Canvas, r);
        return;
    }
    // A wholly selected cell goes this way even when it is transparent, so nothing that lies under
    // it is painted.
    if (!cell->IsTransparent() || cell->State.Contains(dvstCompletelySelected)) {
        DrawCellBackground(Canvas, r, GetColor());
        return;
    }
    // Nothing of the cell's own under its text: what lies under the cell shows, as it does while the
    // cell is closed. Without a colour in the table or its paragraph that is the background of the
    // control showing the table, drawn where that control draws it.
    if (TCustomDVFormattedData* host = FInplaceEditor->ParentDVData(); host && FInplaceEditor->Transparent) {
        // The origin moves back by the editor's position and the rectangle forward by it, so the
        // host draws in its own coordinates: for an editor at (30, 40), the rectangle at (0, 0) is
        // asked for at (30, 40) and still lands on (0, 0).
        const QPoint at = FInplaceEditor->pos();
        const QPoint origin = Canvas.Origin();
        Canvas.SetOrigin(origin - at);
        const auto restore = qScopeGuard([&] { Canvas.SetOrigin(origin); });
        host->DrawBackground(Canvas, r.translated(at));
    }
    // The layers go from the outside in, each over the one before: host, table, then the cell's
    // own background with clNone, so that no colour hides the first two.
    cell->GetTable()->DrawBackgroundUnderCell(Canvas, *cell, r);
    if (cell->GetBackground())
        DrawCellBackground(Canvas, r, clNone);
}

void TDVTableInplaceDVData::DrawCellBackground(TCanvas& Canvas, const QRect& r, TColor Color)
{
    TDVBackground* background = GetBackground();
    if (!background)
        return;
    // The editor lies below the cell's top by the content's vertical shift: the background is laid
    // over the whole cell, as the closed cell lays it.
    const int extra = Cell()->GetExtraVOffs();
    // Cell() is used unchecked because DrawBackground, which calls this, has ruled out a missing
    // cell. With a shift of 12 and a viewport 100 high, the background starts at -12 and is 112
    // high, so its lower edge stays at 100.
    const QWidget* area = FInplaceEditor->viewport();
    background->Draw(Canvas, r, GetHOffs(), GetVOffs(), 0, -extra, area->width(), area->height() + extra, Color, false,
        false);
}

void TDVTableInplaceDVData::ShowRectangle(int Left, int Top, int Width, int Height)
{
    if (FInplaceEditor->NormalScrolling) {
        TDVEditDVData::ShowRectangle(Left, Top, Width, Height);
        return;
    }
    TCustomDVFormattedData* host = FInplaceEditor->ParentDVData();
    if (!host)
        return;
    // The editor's own top is clamped where it lies far outside the host's view: its true top says
    // where the cell is.
    host->ShowRectangle(Left + host->GetHOffs() + FInplaceEditor->x(),
        Top + host->GetVOffs() + DVGetControlTrueTop(*FInplaceEditor), Width, Height);
}

void TDVTableInplaceDVData::SetDocumentAreaSize(int Width, int Height, bool UpdateH)
{
    TDVEditDVData::SetDocumentAreaSize(Width, Height, UpdateH);
    // Stays set until the editor's Resized() reads it, so several size changes in one layout count
    // as one.
    resized = true;
}

TDVSoftPageBreakList* TDVTableInplaceDVData::GetSoftPageBreaks()
{
    TDVTableCellData* cell = Cell();
    return cell ? cell->GetSoftPageBreaks() : TDVEditDVData::GetSoftPageBreaks();
}

void TDVTableInplaceDVData::DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial)
{
    TDVEditDVData::DoAfterFormat(FirstItemNo, LastItemNo, Partial);
    if (!FInplaceEditor->OnFormat)
        return;
    // The callback may run after the editor was freed or its handler removed, hence the weak
    // pointer and the second look at OnFormat.
    RaiseOutsideLayout([editor = QPointer<TDVTableInplaceEdit>(FInplaceEditor)] {
        if (editor && !editor->Destroying() && editor->OnFormat)
            editor->OnFormat(editor);
    });
}

void TDVTableInplaceDVData::PostToRoot(std::unique_ptr<TDVMessageData> Data)
{
    // The event queue owns the posted event. Without a root control nothing is posted and Data is
    // freed here.
    if (auto* root = dynamic_cast<TDocViewDVData*>(GetAbsoluteRootData()); root && root->DocView())
        QCoreApplication::postEvent(root->DocView(), new TDVDeferredEvent(std::move(Data)));
}

void TDVTableInplaceDVData::DoDVDblClick(const TDVRawByteString& ClickedWord, int StyleNo)
{
    auto data = std::make_unique<TDVDblClickMessageData>();
    data->ClickedWord = ClickedWord;
    data->StyleNo = StyleNo;
    PostToRoot(std::move(data));
}

void TDVTableInplaceDVData::BuildJumpsCoords(bool IgnoreReadOnly)
{
    TCustomDVFormattedData* host = FInplaceEditor->ParentDVData();
    // The cell editor's type is tested first because it is a TDVEditDVData too and would also
    // match the second test.
    if (auto* outer = dynamic_cast<TDVTableInplaceDVData*>(host))
        outer->BuildJumpsCoords(IgnoreReadOnly);
    else if (auto* editor = dynamic_cast<TDVEditDVData*>(host))
        editor->BuildJumpsCoords(IgnoreReadOnly);
}

int TDVTableInplaceDVData::ReallyBuildJumpsCoords()
{
    // The qualified call builds the links of this document; the version above would go out to the
    // host again.
    TDVEditDVData::BuildJumpsCoords(true);
    return JumpCount();
}

void TDVTableInplaceDVData::DoJump(int JumpNo)
{
    auto data = std::make_unique<TDVJumpMessageData>();
    data->id = JumpNo;
    PostToRoot(std::move(data));
}
