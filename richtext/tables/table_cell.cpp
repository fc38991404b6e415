/*
 * Runs one table cell as a document of its own, nested in the document that holds the table:
 * colours and background, measurements, selection and focus, undo state and saving. The table and
 * the outer document are reached through the owning row, so the methods have to cope with a cell
 * that has none. While a cell editor is open on the cell, its document stands in for the cell's
 * content when that is measured, tested for data or saved. Choice, focus and item notices travel
 * outward from the cell to its table and the surrounding document. A cell held by an undo record
 * has lost its row and turns to the owner of the undo list instead.
 */
#include "richtext/tables/table_cell.h"

#include "platform/event_guard.h"

#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/grid/table_rows.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/print/table_cell_print_data.h"
#include "richtext/tables/storage/table_stream.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item_impl.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>

TDVTableCellData::TDVTableCellData(TDVTableRow* ARow) : TDVItemFormattedData(ARow)
{
    State = TDVStates();
    // The cell starts with one empty item rather than none; HasData and GetMinWidth have a case of
    // their own for such content.
    AddNLATag(QByteArray(), 0, 0, 0);
}

TDVTableCellData::~TDVTableCellData()
{
    // The items leave the lists of the document while the cell can still reach them.
    TCustomDVData::Clear();
}

TDVTableRow* TDVTableCellData::Row() const
{
    // The cast is unchecked: it relies on the list being a row, which is what the constructor and
    // SetRow hand to the base class.
    return static_cast<TDVTableRow*>(List());
}

void TDVTableCellData::SetRow(TDVTableRow* ARow)
{
    SetList(ARow);
}

TDVTableItemInfo* TDVTableCellData::GetTable() const
{
    const TDVTableRow* row = Row();
    // A cell held by an undo record reports no table, which sends the methods built on this one
    // into their branches for a cell without a table.
    if (FContainerUndoItem || !row || !row->Rows())
        return nullptr;
    return row->Rows()->Table();
}

TCustomDVData* TDVTableCellData::TableDocument() const
{
    // The undo record is not tested here; the result is null for such a cell because
    // MovingToUndoList takes the row away.
    const TDVTableRow* row = Row();
    return row && row->Rows() ? row->Rows()->MainDVData : nullptr;
}

TCustomDVData* TDVTableCellData::UndoListOwner() const
{
    IDVTableEditing* link = DVTableEditing();
    return FContainerUndoItem && link ? link->UndoListOwner(FContainerUndoItem) : nullptr;
}

void TDVTableCellData::SetColor(TColor Value)
{
    // Value may be clNone, meaning no colour of its own; that is why the editor below is given
    // GetColor(), which falls back to the table, and not Value. The editor pointer needs no test,
    // since EditorDocument() is non-null only when the table has an editor.
    FColor = Value;
    // The cell editor open on the cell shows the new effective colour.
    if (TDVTableItemInfo* table = GetTable(); table && EditorDocument()) {
        TDVTableInplaceEdit* editor = table->InplaceEditor();
        editor->SetColor(GetColor());
        editor->Transparent = table->IsCellTransparent(*this);
        editor->viewport()->update();
    }
    if (auto* doc = dynamic_cast<TCustomDVFormattedData*>(TableDocument()))
        doc->Invalidate();
}

TDVGraphic* TDVTableCellData::BackgroundImage() const
{
    return FBackground ? FBackground->Bitmap() : nullptr;
}

void TDVTableCellData::AssignBackgroundImage(const TDVGraphic* Graphic)
{
    // Compares pointers, not pictures: it catches the cell's own picture and the case of none
    // given and none present. An equal picture in another object is still cloned.
    if (Graphic == BackgroundImage())
        return;
    TakeBackgroundImage(Graphic ? Graphic->Clone() : nullptr);
}

void TDVTableCellData::TakeBackgroundImage(std::unique_ptr<TDVGraphic> Graphic)
{
    // The background object exists only while it holds something: it is created for the first
    // non-empty picture and dropped again as soon as it reports itself empty. Readers therefore
    // take a null FBackground as plain colour without a picture.
    if (!FBackground && Graphic && !Graphic->Empty())
        FBackground = std::make_unique<TDVBackground>(false);
    if (FBackground) {
        FBackground->AssignImage(std::move(Graphic));
        if (FBackground->Empty())
            FBackground.reset();
    }
    // The cell editor open on the cell shows the new background.
    if (EditorDocument())
        GetTable()->InplaceEditor()->viewport()->update();
    if (auto* doc = dynamic_cast<TCustomDVFormattedData*>(TableDocument()))
        doc->Invalidate();
}

std::unique_ptr<TDVGraphic> TDVTableCellData::ReleaseBackgroundImage()
{
    if (!FBackground || !FBackground->Bitmap())
        return nullptr;
    // The caller gets a clone to own, made before the background lets go of its picture. The
    // background object itself survives if something else, such as its style, keeps it from being
    // empty.
    std::unique_ptr<TDVGraphic> image = FBackground->Bitmap()->Clone();
    FBackground->AssignImage(nullptr);
    if (FBackground->Empty())
        FBackground.reset();
    return image;
}

TDVItemBackgroundStyle TDVTableCellData::BackgroundStyle() const
{
    return FBackground ? FBackground->ItemBackStyle() : dvbsColor;
}

void TDVTableCellData::SetBackgroundStyle(TDVItemBackgroundStyle Value)
{
    // Choosing dvbsColor for a cell without a background creates nothing, because
    // BackgroundStyle() already reports that value when the object is missing.
    if (!FBackground && Value != dvbsColor)
        FBackground = std::make_unique<TDVBackground>(false);
    if (FBackground) {
        FBackground->SetItemBackStyle(Value);
        if (FBackground->Empty())
            FBackground.reset();
    }
    if (auto* doc = dynamic_cast<TCustomDVFormattedData*>(TableDocument()))
        doc->Invalidate();
}

// Takes over the laid-out position and size only; the preferred size in FBestWidth and FBestHeight
// stays as it is.
void TDVTableCellData::CopyCellBox(const TDVTableCellData& Source)
{
    FLeft = Source.FLeft;
    FTop = Source.FTop;
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
}

void TDVTableCellData::AssignAttributesFrom(
    const TDVTableCellData& Cell, bool IncludeSize, int DivColSpan, int DivRowSpan)
{
    // The fields are set directly; the repaint comes from the background setters further down,
    // which invalidate the document.
    FColor = Cell.FColor;
    FBorderColor = Cell.FBorderColor;
    FBorderLightColor = Cell.FBorderLightColor;
    FVisibleBorders.Assign(Cell.FVisibleBorders);
    FVAlign = Cell.FVAlign;
    AssignBackgroundImage(Cell.BackgroundImage());
    SetBackgroundStyle(Cell.BackgroundStyle());
    FBackgroundImageFileName = Cell.FBackgroundImageFileName;
    FHint = Cell.FHint;
    if (IncludeSize) {
        // Shares the preferred size among the cells a span is divided into. The division drops the
        // remainder: a width of 100 over 3 columns gives 33 each. Both divisors must be non-zero
        // when IncludeSize is set.
        FBestWidth = Cell.FBestWidth / DivColSpan;
        FBestHeight = Cell.FBestHeight / DivRowSpan;
    }
}

// The cell's own alignment wins, then the row's, then the middle, so the result is never
// dvcVDefault and callers can switch on it directly.
TDVCellVAlign TDVTableCellData::GetActualVAlign() const
{
    if (FVAlign != dvcVDefault)
        return FVAlign;
    if (const TDVTableRow* row = Row(); row && row->VAlign != dvcVDefault)
        return row->VAlign;
    return dvcMiddle;
}

TCustomDVFormattedData* TDVTableCellData::EditorDocument() const
{
    const TDVTableItemInfo* table = GetTable();
    const TDVTableInplaceEdit* editor = table ? table->InplaceEditor() : nullptr;
    // The table's editor counts only if it is open on this very cell and not closing. During
    // closing the cell's own items already answer again. A non-null result also guarantees a table
    // and an editor, which callers rely on without testing.
    return editor && editor->Cell() == this && !editor->Closing ? editor->EditDVData() : nullptr;
}

TCustomDVData* TDVTableCellData::GetDVData()
{
    if (TCustomDVFormattedData* editor = EditorDocument())
        return editor;
    return this;
}

QWidget* TDVTableCellData::GetEditor() const
{
    return EditorDocument() ? GetTable()->InplaceEditor() : nullptr;
}

TCustomDVData* TDVTableCellData::Edit()
{
    if (EditorDocument())
        return GetDVData();
    TDVTableItemInfo* table = GetTable();
    int row = -1, col = -1;
    if (table)
        table->GetCellPosition(this, row, col);
    if (row >= 0)
        table->EditCell(row, col);
    // Asked again after EditCell, because the editor's document now stands for the cell; if no
    // editor was opened, the cell itself is returned.
    return GetDVData();
}

int TDVTableCellData::ContentHeight() const
{
    const TCustomDVFormattedData* editor = EditorDocument();
    if (!editor)
        return DocumentHeight();
    const TDVTableItemInfo* table = GetTable();
    // Takes both padding margins off, so the result compares with the cell's own DocumentHeight():
    // an editor height of 50 with a padding of 3 gives 44.
    return editor->DocumentHeight() - 2 * table->YLen(table->CellVPadding());
}

int TDVTableCellData::GetExtraVOffs() const
{
    const TDVTableItemInfo* table = GetTable();
    // The editor's document height includes its padding margins.
    const int vPad = table && !EditorDocument() ? table->YLen(table->CellVPadding()) : 0;
    const int content = EditorDocument() ? EditorDocument()->DocumentHeight() : DocumentHeight();
    // GetVOffs and OriginIn add the top padding afterwards, so it is taken off here. With a height
    // of 100, content of 40 and padding of 5, the middle gives 30 - 5 = 25 and the text starts at
    // 30; the bottom gives 50 and the text runs from 55 to 95. With an editor the padding is
    // already in the content: 50 high, it starts at 25.
    switch (GetActualVAlign()) {
    case dvcMiddle: return (FHeight - content) / 2 - vPad;
    case dvcBottom: return FHeight - content - 2 * vPad;
    default: return 0;
    }
}

bool TDVTableCellData::HasData(bool CheckStyles) const
{
    // An open cell editor holds the content.
    const TCustomDVData& data = EditorDocument() ? static_cast<const TCustomDVData&>(*EditorDocument()) : *this;
    const int count = data.ItemCount();
    if (count == 0)
        return false;
    if (count > 1)
        return true;
    // Only a single item is left to judge here. A checkpoint on it counts as data even if its text
    // is empty.
    const TCustomDVItemInfo* item = data.GetItem(0);
    if (item->Checkpoint)
        return true;
    const bool text = item->StyleNo >= 0;
    if (CheckStyles)
        return !(text && item->StyleNo == 0 && item->ParaNo == 0 && data.GetItemTextR(0).isEmpty());
    return text ? !data.GetItemTextR(0).isEmpty() : true;
}

bool TDVTableCellData::CellContentDeletable() const
{
    // Protection is read from the style sheet, so without one nothing can forbid the deletion.
    const TDVStyle* style = GetDVStyle();
    if (!style)
        return true;
    for (int i = 0; i < ItemCount(); ++i) {
        const TCustomDVItemInfo* item = GetItem(i);
        // Style numbers from 0 up mark text, whose protection lies in its style; negative ones
        // mark other items, which carry their own flag. One protected item is enough to refuse the
        // whole cell.
        if (item->StyleNo >= 0) {
            if (style->TextStyles()[GetActualStyle(*item)].Protection.Contains(dvprDeleteProtect))
                return false;
        } else if (const auto* nonText = dynamic_cast<const TDVNonTextItemInfo*>(item); nonText && nonText->DeleteProtect) {
            return false;
        }
    }
    return true;
}

int TDVTableCellData::GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas)
{
    // An open cell editor holds the content: it is measured as the cell measures it once closed.
    TCustomDVFormattedData& data = EditorDocument() ? *EditorDocument() : static_cast<TCustomDVFormattedData&>(*this);
    if (data.ItemCount() == 0)
        return 0;
    if (data.ItemCount() == 1 && data.GetItem(0)->StyleNo >= 0 && data.GetItemTextR(0).isEmpty()) {
        const TDVStyle* style = data.GetDVStyle();
        if (!style)
            return 0;
        const TParaInfo& para = style->ParaStyles()[data.GetItem(0)->ParaNo];
        // An empty text needs room for its indents only: 20 left, 10 right and -5 for the first
        // line give 25. Without a device that is the answer; from 96 to 600 pixels per inch it
        // becomes 156, and a page width of 100 cuts it to 100.
        const int v = para.LeftIndent + para.RightIndent + para.FirstIndent;
        if (!sad)
            return v;
        if (sad->WordsOnly)
            return 0;
        // On paper the indents need no more than the page's text area.
        const int device = MulDiv(v, sad->ppixDevice, sad->ppixScreen);
        return sad->PageWidth > 0 ? std::min(device, sad->PageWidth) : device;
    }
    const int width = data.CalculateMinDocWidthPlus(0, sad, Canvas);
    // A measured width of 0 is replaced by 10, so a cell that has content does not shrink to
    // nothing.
    return width == 0 ? 10 : width;
}

int TDVTableCellData::GetCellHeight(bool IgnoreContentHeight) const
{
    int content = ContentHeight();
    // The content may be ignored only when a preferred height can take its place. With content of
    // 40 and a preferred height of 25 the result is 40, or 25 when ignoring; with a preferred
    // height of 0 it is 40 either way.
    if (IgnoreContentHeight && FBestHeight != 0)
        content = 0;
    return std::max(content, FBestHeight);
}

// Gives the colour the cell shows, not the one stored: clNone in FColor passes the question to the
// table.
TColor TDVTableCellData::GetColor() const
{
    if (FColor != clNone)
        return FColor;
    const TDVTableItemInfo* table = GetTable();
    if (!table)
        return clNone;
    return table->GetCellBackColor(*this);
}

// The width left for content, without the padding on both sides: a cell of 100 with a padding of 4
// leaves 96 - 4 = 92. GetHeight does the same vertically.
int TDVTableCellData::GetWidth() const
{
    const TDVTableItemInfo* table = GetTable();
    return FWidth - (table ? 2 * table->XLen(table->CellHPadding()) : 0);
}

int TDVTableCellData::GetHeight() const
{
    const TDVTableItemInfo* table = GetTable();
    return FHeight - (table ? 2 * table->YLen(table->CellVPadding()) : 0);
}

int TDVTableCellData::GetHOffs() const
{
    const TDVTableItemInfo* table = GetTable();
    if (!table)
        return 0;
    // The offset is negative, as it leads from the content back to the table's origin: client left
    // 2, padding 3 and FLeft 50 give -55.
    return -(table->MyClientLeft() + table->XLen(table->CellHPadding()) + FLeft);
}

int TDVTableCellData::GetVOffs() const
{
    const TDVTableItemInfo* table = GetTable();
    if (!table)
        return 0;
    // Unlike the horizontal offset, this one also includes the shift of the vertical alignment, so
    // it changes with the content's height.
    return -(GetExtraVOffs() + table->MyClientTop() + table->YLen(table->CellVPadding()) + FTop);
}

void TDVTableCellData::OriginIn(bool Ex, int& ALeft, int& ATop) const
{
    ALeft = 0;
    ATop = 0;
    const TDVTableItemInfo* table = GetTable();
    auto* doc = dynamic_cast<TCustomDVFormattedData*>(TableDocument());
    if (!table || !doc)
        return;
    // When the table is nested, the outer document is itself a cell and its origin is found the
    // same way, so the sum climbs through the tables to the outermost document.
    if (Ex)
        doc->GetOriginEx(ALeft, ATop);
    else
        doc->GetOrigin(ALeft, ATop);
    int x = 0, y = 0;
    doc->GetItemCoords(table->GetMyItemNo(), x, y);
    // An outer origin of 10, a table item at 20, a cell at 50 and a padding of 3 put the content
    // at 83.
    ALeft += x + FLeft + table->XLen(table->CellHPadding());
    ATop += y + FTop + table->YLen(table->CellVPadding()) + GetExtraVOffs();
}

void TDVTableCellData::GetOrigin(int& ALeft, int& ATop) const
{
    OriginIn(false, ALeft, ATop);
}

void TDVTableCellData::GetOriginEx(int& ALeft, int& ATop) const
{
    OriginIn(true, ALeft, ATop);
}

namespace {

// A picture drawn into a new or reused image of the rectangle's size, on Color unless clNone.
QImage& PrepareBitmap(std::unique_ptr<QImage>& bmp, const QRect& r, TColor Color)
{
    // The image is at least one pixel each way, because a QImage of zero width or height is null
    // and cannot be painted on.
    if (!bmp)
        bmp = std::make_unique<QImage>();
    *bmp = QImage(std::max(1, r.width()), std::max(1, r.height()), QImage::Format_ARGB32);
    bmp->fill(Color == clNone ? QColor(Qt::transparent) : ToQColor(Color));
    return *bmp;
}

} // namespace

// Finds what lies behind an item, from the nearest layer outward: paragraph colour, selection
// colour, the cell's colour or picture, the table's, and last the surrounding document's. The
// first layer that settles it ends the search. The answer is Color alone, or the image in bmp when
// UseBitmap is set.
void TDVTableCellData::GetItemBackground(
    int ItemNo, QRect& r, bool MakeImageRect, TColor& Color, std::unique_ptr<QImage>& bmp, bool& UseBitmap)
{
    UseBitmap = false;
    const TDVStyle* style = GetDVStyle();
    const TCustomDVItemInfo* item = GetItem(ItemNo);
    Color = style ? style->ParaStyles()[item->ParaNo].Background.Color : clNone;
    if (Color != clNone)
        return;
    TDVTableItemInfo* table = GetTable();
    if (table && style) {
        if (State.Contains(dvstCompletelySelected) || table->IsInsideParentSelection()) {
            Color = style->SelColor;
            if (Color != clNone)
                return;
        }
    }
    Color = FColor;
    const int hPad = table ? table->XLen(table->CellHPadding()) : 0;
    const int vPad = table ? table->YLen(table->CellVPadding()) : 0;
    // Replaces r by the item's picture area in cell coordinates, inside its border and the
    // padding. For an item not laid out yet, r stays as the caller passed it.
    if (MakeImageRect && item->DrawItemNo >= 0 && item->DrawItemNo < DrawItems().Count()) {
        const TDVDrawLineInfo* d = DrawItems()[item->DrawItemNo];
        r = QRect(d->Left + item->GetBorderWidth() + hPad, d->Top + item->GetBorderHeight() + vPad,
            item->GetImageWidth(style), item->GetImageHeight(style));
    }
    const bool hasImage = FBackground && FBackground->Visible();
    // 0 is a cell showing nothing of its own, 1 a plain colour, 2 a picture that needs nothing
    // behind it or lies on the cell's colour, 3 a semitransparent picture without a colour.
    const int state = hasImage ? (Color == clNone && FBackground->IsSemitransparent() ? 3 : 2) : (Color != clNone ? 1 : 0);
    if (state == 1)
        return;
    if (state == 2 || state == 3) {
        UseBitmap = true;
        QImage& image = PrepareBitmap(bmp, r, Color);
        TCanvas canvas(&image);
        // The picture is laid out over the whole cell and only the piece behind r is kept. For an
        // item at left 12 the cell is drawn from -12, so the image's first column shows the cell's
        // column 12.
        FBackground->Draw(canvas, QRect(0, 0, r.width(), r.height()), 0, 0, -r.left(), -r.top(), FWidth, FHeight, Color,
            true, false);
        return;
    }
    if (!table)
        return;
    // A transparent cell: the table decides.
    const TColor para = table->GetParaBackColor();
    TDVBackground* back = table->Impl().Background.get();
    const bool tableImage = back && back->Visible();
    const TColor tableColor = table->Color();
    int tableState;
    // Same scheme as for the cell, except that the table's own colour or its paragraph colour can
    // serve as the ground. State 3 still needs the document behind the table, and so does state 0.
    if (tableImage)
        tableState = tableColor == clNone && para == clNone && back->IsSemitransparent() ? 3 : 2;
    else
        tableState = tableColor == clNone && para == clNone ? 0 : 1;
    if (tableState == 1 || tableState == 2) {
        Color = tableColor != clNone ? tableColor : para;
        if (tableState == 2) {
            UseBitmap = true;
            QImage& image = PrepareBitmap(bmp, r, Color);
            TCanvas canvas(&image);
            const TDVTableItemFormattingInfo& fmt = table->Fmt();
            // The table's picture spans the whole table, so the cell's place is taken off as well:
            // an item at 12 in a cell at 50 shifts the drawing by -62.
            back->Draw(canvas, QRect(0, 0, r.width(), r.height()), 0, 0, -r.left() - FLeft, -r.top() - FTop,
                fmt.FWidth, fmt.FHeight, Color, true, false);
        }
        return;
    }
    // The document around the table answers for the place the table item covers.
    auto* doc = dynamic_cast<TCustomDVFormattedData*>(TableDocument());
    const int tableNo = table->GetMyItemNo();
    if (!doc || tableNo < 0)
        return;
    const TCustomDVItemInfo* tableItem = doc->GetItem(tableNo);
    QRect outer = r;
    if (tableItem->DrawItemNo >= 0 && tableItem->DrawItemNo < doc->DrawItems().Count()) {
        const TDVDrawLineInfo* d = doc->DrawItems()[tableItem->DrawItemNo];
        // Moves the area from the cell into the outer document: a table at 5, a cell at 50 and an
        // item at 12 give 67. Only the position changes, so an image made for outer also fits r.
        outer.translate(d->Left + FLeft, d->Top + FTop);
    }
    // If the outer document is a cell too, the search goes on there with its own table. The
    // rectangle is already right, so it is not to be computed again.
    doc->GetItemBackground(tableNo, outer, false, Color, bmp, UseBitmap);
    if (tableState == 3) {
        // The table's semitransparent picture goes on top of the image the document supplied, or
        // on a fresh one filled with the colour it answered.
        QImage& image = UseBitmap && bmp ? *bmp : PrepareBitmap(bmp, r, Color);
        UseBitmap = true;
        TCanvas canvas(&image);
        const TDVTableItemFormattingInfo& fmt = table->Fmt();
        back->Draw(canvas, QRect(0, 0, r.width(), r.height()), 0, 0, -r.left() - FLeft, -r.top() - FTop, fmt.FWidth,
            fmt.FHeight, clNone, true, false);
    }
}

namespace {

// Sets Flag on the cell and on the document that stands for it until the scope ends, each as it was
// before afterwards.
auto CellStateScope(TDVTableCellData& Cell, TDVState Flag)
{
    // The editor's document is looked up once and the same pointer is used for restoring, so that
    // document must outlive the scope. Restoring the old values instead of clearing the flag lets
    // scopes for one flag nest.
    TCustomDVData* data = Cell.GetDVData();
    auto* editor = data != &Cell && data && data->IsFormattedData() ? data : nullptr;
    const bool cellHad = Cell.State.Contains(Flag);
    const bool editorHad = editor && editor->State.Contains(Flag);
    Cell.State.Include(Flag);
    if (editor)
        editor->State.Include(Flag);
    return OnScopeExit([&Cell, editor, Flag, cellHad, editorHad] {
        Cell.State.Set(Flag, cellHad);
        if (editor)
            editor->State.Set(Flag, editorHad);
    });
}

} // namespace

TCustomDVData* TDVTableCellData::GetChosenDVData()
{
    // Resolved on each call, so a chosen cell whose editor is open answers with the editor's
    // document. FChosenDVData may thus differ from this result, and the comparisons below test
    // both.
    return FChosenDVData ? FChosenDVData->GetDVData() : nullptr;
}

void TDVTableCellData::AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item)
{
    // This cell becomes the chosen cell of its own table first (and so on up to the root).
    TDVTableItemInfo* table = GetTable();
    auto* document = dynamic_cast<TCustomDVFormattedData*>(TableDocument());
    // Skipped when the document already has this cell, or the editor standing for it, as its
    // choice.
    if (table && document && document->GetChosenDVData() != this && document->GetChosenDVData() != GetDVData()) {
        int row = -1, col = -1;
        table->GetCellPosition(this, row, col);
        const int itemNo = table->GetMyItemNo();
        if (row >= 0 && itemNo >= 0) {
            // Start and end of the outer selection both go onto the table's item, so the
            // document's selection agrees with the cell chosen inside it.
            document->SetSelectionBounds(itemNo, 1, itemNo, 1);
            table->AssignChosenCell(row, col);
        }
    }
    // The previous choice is released before the new one is stored, since releasing clears both
    // fields. The same object in either of its two forms is not released.
    if (FChosenDVData && DVData != FChosenDVData && DVData != GetChosenDVData())
        UnassignChosenDVData(FChosenDVData);
    FChosenDVData = DVData;
    FChosenItem = Item;
}

void TDVTableCellData::UnassignChosenDVData(TCustomDVData* DVData)
{
    // Deselecting the chosen cell below leads back here, because its Deselect asks its document to
    // release it; this test ends that circle.
    if (State.Contains(dvstUnAssigningChosen))
        return;
    const auto unassigning = CellStateScope(*this, dvstUnAssigningChosen);
    // A request for anything but the current choice is ignored, so a late call cannot drop a newer
    // one.
    if (!FChosenDVData || !DVData || (DVData != FChosenDVData && DVData != FChosenDVData->GetDVData()))
        return;
    if (auto* chosen = dynamic_cast<TCustomDVFormattedData*>(FChosenDVData))
        chosen->Deselect(nullptr, false);
    FChosenDVData = nullptr;
    TCustomDVItemInfo* item = FChosenItem;
    if (item)
        item->CleanUpChosen();
    FChosenItem = nullptr;
}

void TDVTableCellData::SilentReplaceChosenDVData(TCustomDVData* DVData)
{
    // Swaps the object behind the choice without deselecting anything. The chosen item stays,
    // unless the choice is removed altogether.
    FChosenDVData = DVData;
    if (!DVData)
        FChosenItem = nullptr;
}

void TDVTableCellData::Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent)
{
    // Read before the base class runs: if the flag is already set, this call came from within
    // another Deselect on the cell, and the outer call does the reporting to the document.
    const bool deselecting = State.Contains(dvstDeselecting);
    TDVItemFormattedData::Deselect(NewPartiallySelected, MakeEvent);
    // A cell chosen inside this one goes with the selection.
    if (FChosenItem && FChosenItem != NewPartiallySelected)
        UnassignChosenDVData(FChosenDVData);
    if (deselecting || !GetTable())
        return;
    const auto scope = CellStateScope(*this, dvstDeselecting);
    // The cell gives up its place as the document's chosen cell only when nothing in it becomes
    // partly selected. The document may call Deselect on this cell again, which the flag set above
    // stops.
    if (!NewPartiallySelected)
        if (auto* document = dynamic_cast<TCustomDVFormattedData*>(TableDocument()))
            document->UnassignChosenDVData(this);
}

void TDVTableCellData::ResetSubCoords()
{
    TDVItemFormattedData::ResetSubCoords();
    // When the document is itself a cell, its own call passes the reset on, so it reaches the
    // enclosing tables too.
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(TableDocument()))
        document->ResetSubCoords();
    if (TDVTableItemInfo* table = GetTable())
        table->ResetSubCoords();
}

// Tells where the cell sits: the result is the item number of its table in the outer document, and
// Location holds row and column. Without a table it is -1 and Location is empty.
int TDVTableCellData::GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location)
{
    const TDVTableItemInfo* table = GetTable();
    if (!table) {
        Location.reset();
        return -1;
    }
    int row = -1, col = -1;
    table->GetCellPosition(this, row, col);
    Location = std::make_unique<TDVTableStoreSubDVData>(row, col);
    return table->GetMyItemNo();
}

TDVOptions TDVTableCellData::GetOptions() const
{
    TDVOptions options;
    // A cell in an undo list takes its options from that list's owner, and keeps default ones if
    // there is none. dvoClientTextWidth is removed in every case.
    if (FContainerUndoItem) {
        if (const TCustomDVData* owner = UndoListOwner())
            options = owner->GetOptions();
    } else {
        options = TDVItemFormattedData::GetOptions();
    }
    return options.Exclude(dvoClientTextWidth);
}

TDVMarkerList* TDVTableCellData::GetMarkers(bool AllowCreate)
{
    const TDVTableItemInfo* table = GetTable();
    // A table that is not an item of a document has no marker list to offer. While it is being
    // destroyed the list must stay reachable, so that the cell's items can still leave it;
    // GetSeqList follows the same rule.
    if (!table || (table->GetMyItemNo() < 0 && !table->Impl().Destroying))
        return nullptr;
    return TDVItemFormattedData::GetMarkers(AllowCreate);
}

TDVSeqList* TDVTableCellData::GetSeqList(bool AllowCreate)
{
    const TDVTableItemInfo* table = GetTable();
    if (!table || (table->GetMyItemNo() < 0 && !table->Impl().Destroying))
        return nullptr;
    return TDVItemFormattedData::GetSeqList(AllowCreate);
}

QString TDVTableCellData::GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint)
{
    QString hint;
    // The parent is asked first and receives this cell's hint as the upper one; its answer wins
    // unless empty. The test against this prevents endless recursion.
    if (TCustomDVData* parent = GetAbsoluteParentData(); parent && parent != this)
        hint = parent->GetItemHint(DVData, ItemNo, FHint);
    return hint.isEmpty() ? FHint : hint;
}

void TDVTableCellData::ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData)
{
    // Notices go straight to the outermost document, or to the undo list's owner, and not through
    // each level. Text is passed by reference, so a change made there reaches the caller.
    TCustomDVData* target = nullptr;
    if (FContainerUndoItem)
        target = UndoListOwner();
    else if (TCustomDVData* doc = TableDocument())
        target = doc->GetAbsoluteRootData();
    if (target && target != this)
        target->ItemAction(Action, Item, Text, DVData);
}

void TDVTableCellData::ControlAction(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, TCustomDVItemInfo* Item)
{
    // Calls TCustomDVData directly, passing over whatever TDVItemFormattedData may do.
    TCustomDVData::ControlAction(DVData, Action, ItemNo, Item);
}

void TDVTableCellData::ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control)
{
    if (FContainerUndoItem) {
        if (TCustomDVData* owner = UndoListOwner()) {
            // Destruction inside an undo list is reported as an action of its own with item number
            // -1, as the item has no place in a document any more.
            if (Action == dvcaDestroy)
                owner->ControlAction2(DVData, dvcaDestroyInUndoList, -1, Control);
            else
                owner->ControlAction2(DVData, Action, ItemNo, Control);
        }
        return;
    }
    if (TCustomDVData* doc = TableDocument())
        if (TCustomDVData* root = doc->GetAbsoluteRootData(); root && root != this)
            root->ControlAction2(DVData, Action, ItemNo, Control);
}

void TDVTableCellData::AdjustFocus(int NewFocusedItemNo, TCustomDVData* TopLevelDVData, int TopLevelItemNo)
{
    // The cell settles its own focused item first; then the table learns which of its cells has
    // the focus, with the top-level data passed on unchanged.
    TDVItemFormattedData::AdjustFocus(NewFocusedItemNo, TopLevelDVData, TopLevelItemNo);
    TDVTableItemInfo* table = GetTable();
    if (!table)
        return;
    int row = -1, col = -1;
    table->GetCellPosition(this, row, col);
    table->SetFocusedCell(row, col, TopLevelDVData, TopLevelItemNo);
}

bool TDVTableCellData::SaveDVFBlockToStream(QIODevice& Stream)
{
    const TDVTableItemInfo* table = GetTable();
    const TDVTableStreamSaveInfo* info = table ? table->StreamSaveInfo() : nullptr;
    // All three are needed for the printed form; an ordinary save takes the branch below and
    // writes the content as it is being edited.
    if (!info || !info->Part || !info->CellPtblDVData) {
        // An open cell editor holds the content.
        if (TCustomDVFormattedData* editor = EditorDocument())
            return editor->SaveDVFBlockToStream(Stream);
        return TDVItemFormattedData::SaveDVFBlockToStream(Stream);
    }
    // A printed piece: the page of the cell's printable content that the piece shows.
    const qint64 start = Stream.pos();
    const char placeholder[4] = {0, 0, 0, 0};
    if (Stream.write(placeholder, 4) != 4)
        return false;
    bool result = true;
    // Page 0 writes nothing, which leaves a block of length 0 and still counts as success.
    if (info->CellPage > 0)
        result = info->CellPtblDVData->SavePageAsDVF(Stream, info->CellPage);
    const qint64 end = Stream.pos();
    char length[4];
    // The length is known only after the page is written, so it is filled in afterwards: a start
    // of 100 and an end of 354 give 250, without the 4 bytes of the length itself. The stream must
    // be seekable, and it is put back to the end for whatever follows.
    qToLittleEndian(std::uint32_t(end - start - 4), length);
    Stream.seek(start);
    Stream.write(length, 4);
    Stream.seek(end);
    return result;
}

void TDVTableCellData::MovingToUndoList(TDVUndoInfo* Record)
{
    // The items are told while the cell still has its row, and so can still reach the table and
    // its document; afterwards both are gone.
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->MovingToUndoList(i, this, Record);
    FContainerUndoItem = Record;
    SetList(nullptr);
}

void TDVTableCellData::MovingFromUndoList()
{
    // The record is cleared before the items are told, so they no longer find the cell in an undo
    // list. The row is not restored here; that takes a SetRow.
    FContainerUndoItem = nullptr;
    for (int i = 0; i < ItemCount(); ++i)
        GetItem(i)->MovingFromUndoList(i, this);
}

bool TDVTableCellData::GetIntProperty(const QString& Name, int& Value) const
{
    // Gives the stored colour, which may be clNone, and not the effective one from GetColor(). For
    // an unknown name Value is left untouched.
    if (Name == QLatin1String("Color"))
        Value = FColor;
    else if (Name == QLatin1String("BorderColor"))
        Value = FBorderColor;
    else if (Name == QLatin1String("BorderLightColor"))
        Value = FBorderLightColor;
    else if (Name == QLatin1String("BestWidth"))
        Value = FBestWidth;
    else if (Name == QLatin1String("BestHeight"))
        Value = FBestHeight;
    else if (Name == QLatin1String("VAlign"))
        Value = FVAlign;
    else if (Name == QLatin1String("BackgroundStyle"))
        Value = BackgroundStyle();
    else
        return false;
    return true;
}

bool TDVTableCellData::SetIntProperty(const QString& Name, int Value)
{
    // Colour and background style go through their setters, which repaint; the other values are
    // only stored. A VAlign or BackgroundStyle out of range matches no branch, so it changes
    // nothing and returns false like an unknown name.
    if (Name == QLatin1String("Color"))
        SetColor(Value);
    else if (Name == QLatin1String("BorderColor"))
        FBorderColor = Value;
    else if (Name == QLatin1String("BorderLightColor"))
        FBorderLightColor = Value;
    else if (Name == QLatin1String("BestWidth"))
        FBestWidth = Value;
    else if (Name == QLatin1String("BestHeight"))
        FBestHeight = Value;
    else if (Name == QLatin1String("VAlign") && Value >= 0 && Value < DVCellVAlignCount)
        FVAlign = TDVCellVAlign(Value);
    else if (Name == QLatin1String("BackgroundStyle") && Value >= dvbsColor && Value <= dvbsCentered)
        SetBackgroundStyle(TDVItemBackgroundStyle(Value));
    else
        return false;
    return true;
}

bool TDVTableCellData::GetStrProperty(const QString& Name, QString& Value) const
{
    if (Name == QLatin1String("Hint"))
        Value = FHint;
    else if (Name == QLatin1String("BackgroundImageFileName"))
        Value = FBackgroundImageFileName;
    else
        return false;
    return true;
}

bool TDVTableCellData::SetStrProperty(const QString& Name, const QString& Value)
{
    // Both strings are only stored; setting the file name does not load a picture.
    if (Name == QLatin1String("Hint"))
        FHint = Value;
    else if (Name == QLatin1String("BackgroundImageFileName"))
        FBackgroundImageFileName = Value;
    else
        return false;
    return true;
}
