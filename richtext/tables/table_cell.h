// A table cell: a laid-out document inside a table row, with its colours, borders, background, alignment, wanted size, spans and formatted box.
#pragma once

#include "richtext/model/items/named_properties.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/styles/para_parts.h"
#include "richtext/tables/table_types.h"
#include "richtext/view/format/item_formatted_data.h"

#include <QRect>
#include <QString>

#include <algorithm>
#include <memory>

class TDVTableItemInfo;
class TDVTableRow;
class TDVUndoInfo;

class TDVTableCellData : public TDVItemFormattedData, public IDVNamedProperties
{
public:
    // A cell of ARow (none: detached) holding one empty paragraph.
    explicit TDVTableCellData(TDVTableRow* ARow);
    ~TDVTableCellData() override;

    // The row that owns the cell (none while detached); every placement into a row sets it.
    TDVTableRow* Row() const;
    void SetRow(TDVTableRow* ARow);
    // The table; none when the cell is detached.
    TDVTableItemInfo* GetTable() const;
    // The undo record that holds the detached cell (an opaque handle of the editing link), or none.
    TDVUndoInfo* ContainerUndoItem() const { return FContainerUndoItem; }

    // Properties.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { FBorderColor = Value; }
    TColor BorderLightColor() const { return FBorderLightColor; }
    void SetBorderLightColor(TColor Value) { FBorderLightColor = Value; }
    TDVHTMLLength BestWidth() const { return FBestWidth; }
    // Kept within what the table's stream holds, whoever sets them.
    void SetBestWidth(TDVHTMLLength Value) { FBestWidth = std::clamp(Value, -DVMaxTableLength, DVMaxTableLength); }
    int BestHeight() const { return FBestHeight; }
    void SetBestHeight(int Value) { FBestHeight = std::clamp(Value, -DVMaxTableLength, DVMaxTableLength); }
    const TDVBooleanRect& VisibleBorders() const { return FVisibleBorders; }
    void SetVisibleBorders(const TDVBooleanRect& Value) { FVisibleBorders.Assign(Value); }
    TDVCellVAlign VAlign() const { return FVAlign; }
    void SetVAlign(TDVCellVAlign Value) { FVAlign = Value; }
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }
    const QString& BackgroundImageFileName() const { return FBackgroundImageFileName; }
    void SetBackgroundImageFileName(const QString& Value) { FBackgroundImageFileName = Value; }
    // The background picture (none without one) and how it is drawn (dvbsColor without one).
    TDVGraphic* BackgroundImage() const;
    // The cell takes a copy of Graphic (AssignBackgroundImage) or Graphic itself; none or an empty
    // picture removes the background. Release hands the picture over and removes it.
    void AssignBackgroundImage(const TDVGraphic* Graphic);
    void TakeBackgroundImage(std::unique_ptr<TDVGraphic> Graphic);
    std::unique_ptr<TDVGraphic> ReleaseBackgroundImage();
    TDVItemBackgroundStyle BackgroundStyle() const;
    void SetBackgroundStyle(TDVItemBackgroundStyle Value);

    // Spans and the formatted box (padding included, borders excluded), in the table's device units.
    int RowSpan() const { return FRowSpan; }
    int ColSpan() const { return FColSpan; }
    void SetSpans(int ARowSpan, int AColSpan)
    {
        FRowSpan = ARowSpan;
        FColSpan = AColSpan;
    }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBoxH(int ALeft, int AWidth)
    {
        FLeft = ALeft;
        FWidth = AWidth;
    }
    void SetBoxV(int ATop, int AHeight)
    {
        FTop = ATop;
        FHeight = AHeight;
    }
    void CopyCellBox(const TDVTableCellData& Source);

    bool IsTransparent() const { return FColor == clNone; }
    // Colour, border colours, visible borders, alignment, background (copied) and its file name, hint;
    // with IncludeSize the best width and height divided by the spans (toward zero).
    void AssignAttributesFrom(const TDVTableCellData& Cell, bool IncludeSize, int DivColSpan, int DivRowSpan);

    // Vertical alignment: the cell's, else the row's, else middle.
    TDVCellVAlign GetActualVAlign() const;
    // How far the content is moved down for its vertical alignment.
    int GetExtraVOffs() const;
    // Whether the cell holds anything worth keeping (with CheckStyles, styles other than 0 count).
    bool HasData(bool CheckStyles) const;
    // Whether no item of the cell is protected against deletion.
    bool CellContentDeletable() const;
    // The narrowest width the content needs (device pixels with sad).
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas);
    // The content height, at least BestHeight (the content counts as 0 when IgnoreContentHeight and
    // BestHeight is set).
    int GetCellHeight(bool IgnoreContentHeight) const;

    // The document that stands for the cell: the cell editor's while the table's editor is open on
    // the cell (it holds the content then), else the cell; and that editor.
    TCustomDVData* GetDVData() override;
    QWidget* GetEditor() const override;
    // Opens the table's cell editor on the cell (when it is not open there) and answers its document.
    TCustomDVData* Edit() override;

    // The document interface, answered from the table.
    TColor GetColor() const override;
    int GetWidth() const override;
    int GetAreaWidth() const override { return GetWidth(); }
    int GetHeight() const override;
    int GetHOffs() const override;
    int GetVOffs() const override;
    void GetOrigin(int& ALeft, int& ATop) const override;
    void GetOriginEx(int& ALeft, int& ATop) const override;
    TDVBackground* GetBackground() const override { return FBackground.get(); }
    void GetItemBackground(int ItemNo, QRect& r, bool MakeImageRect, TColor& Color, std::unique_ptr<QImage>& bmp,
        bool& UseBitmap) override;
    int GetParentInfo(std::unique_ptr<TDVStoreSubDVData>& Location) override;
    TDVOptions GetOptions() const override;
    // A cell that begins inside a paragraph continues that paragraph's list.
    void GetFirstParaListLevel(int& ListNo, int& Level, bool& Continued) const override
    {
        HeldFirstParaListLevel(ListNo, Level, Continued);
    }
    TDVMarkerList* GetMarkers(bool AllowCreate) override;
    TDVSeqList* GetSeqList(bool AllowCreate) override;
    bool PageBreaksAllowed() const override { return false; }
    QString GetItemHint(TCustomDVData* DVData, int ItemNo, const QString& UpperDVDataHint) override;
    void ItemAction(TDVItemAction Action, TCustomDVItemInfo* Item, TDVRawByteString& Text, TCustomDVData* DVData) override;
    void ControlAction(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, TCustomDVItemInfo* Item) override;
    void ControlAction2(TCustomDVData* DVData, TDVControlAction Action, int ItemNo, QWidget* Control) override;
    void AdjustFocus(int NewFocusedItemNo, TCustomDVData* TopLevelDVData, int TopLevelItemNo) override;
    // Selection changes inside a cell raise no event of their own.
    void DoSelect() override { }
    // The chosen cell of a table inside this cell and that table (the document that stands for the
    // chosen cell, its open editor's while there is one). Choosing one makes this cell the chosen
    // cell of its own table first, up to the root.
    TCustomDVData* GetChosenDVData() override;
    TCustomDVItemInfo* GetChosenItem() override { return FChosenItem; }
    void AssignChosenDVData(TCustomDVData* DVData, TCustomDVItemInfo* Item) override;
    void UnassignChosenDVData(TCustomDVData* DVData) override;
    void SilentReplaceChosenDVData(TCustomDVData* DVData) override;
    // A cell deselected for good (no item of its own becoming partially selected) stops being the
    // chosen cell of the table's document.
    void Deselect(TCustomDVItemInfo* NewPartiallySelected, bool MakeEvent) override;
    // The table's place, and that of the documents around it, are brought up to date.
    void ResetSubCoords() override;
    // The document a hold-out undo list or the table's document stands for.
    bool SaveDVFBlockToStream(QIODevice& Stream) override;

    // The cell moves into an undo record (Record is kept, the row forgotten) and back.
    void MovingToUndoList(TDVUndoInfo* Record);
    void MovingFromUndoList();

    bool GetIntProperty(const QString& Name, int& Value) const override;
    bool SetIntProperty(const QString& Name, int Value) override;
    bool GetStrProperty(const QString& Name, QString& Value) const override;
    bool SetStrProperty(const QString& Name, const QString& Value) override;

    // The last known position in the grid, checked before it is trusted.
    int CachedRow = -1;
    int CachedCol = -1;

private:
    // The cell editor's document while the editor is open on this cell, else none.
    TCustomDVFormattedData* EditorDocument() const;
    // The height of the content, the editor's (less its padding margins) while it is open.
    int ContentHeight() const;
    // The origin through the table's document's GetOrigin, or its GetOriginEx with Ex.
    void OriginIn(bool Ex, int& ALeft, int& ATop) const;
    TCustomDVData* UndoListOwner() const;
    TCustomDVData* TableDocument() const;

    TColor FColor = clNone;
    TDVCellVAlign FVAlign = dvcVDefault;
    TDVHTMLLength FBestWidth = 0;
    int FBestHeight = 0;
    int FRowSpan = 1;
    int FColSpan = 1;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TDVBooleanRect FVisibleBorders{true};
    TDVUndoInfo* FContainerUndoItem = nullptr;
    TColor FBorderColor = clNone;
    TColor FBorderLightColor = clNone;
    std::unique_ptr<TDVBackground> FBackground;
    QString FBackgroundImageFileName;
    QString FHint;
    TCustomDVData* FChosenDVData = nullptr;
    TCustomDVItemInfo* FChosenItem = nullptr;
};
