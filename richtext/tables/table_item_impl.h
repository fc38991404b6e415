// The state of a table item, shared by the table's collaborators (layout, painting, storage, exports, printing).
#pragma once

#include "richtext/tables/table_item.h"

#include <algorithm>

// The cell editor remembered across an operation: its cell and selection.
struct TDVTableInplaceParamStorage
{
    // Keeps the selection of Data (the editor's document, or the cell's); sets it into Data again
    // when Data's items still hold it.
    void StoreEditorSelection(TCustomDVFormattedData& Data);
    void LoadEditorSelection(TCustomDVFormattedData& Data) const;

    bool Stored = false;
    int StartItemNo = -1;
    int StartItemOffs = 0;
    int EndItemNo = -1;
    int EndItemOffs = 0;
    int Row = -1;
    int Col = -1;
};

struct TDVTableItemInfo::TImpl
{
    TImpl(TDVTableItemInfo& ATable, int nRows, int nCols, TCustomDVData* AMainDVData)
        : Rows(nRows, nCols, AMainDVData, &ATable)
    {
    }

    // The cell being printed and its box relative to the printed table (screen pixels).
    TDVTableCellData* PrintCell = nullptr;
    QRect PrintCellRect;
    TDVTableStates State;
    // Set while the table frees its grid: the cells' items still leave the document's lists.
    bool Destroying = false;
    mutable int CachedItemNo = -1;
    int MyTop = 0;
    int MyLeft = 0;
    int MyClientTop = 0;
    int MyClientLeft = 0;
    TDVTableRows Rows;

    // Spacings as written, any number; paddings and border widths are never negative (their
    // setters take a negative value as 0).
    int CellVSpacing = 2;
    int CellHSpacing = 2;
    int CellHPadding = 1;
    int CellVPadding = 1;
    int BorderVSpacing = 2;
    int BorderHSpacing = 2;
    int BorderWidth = 0;
    int CellBorderWidth = 0;
    // The spacings the table is laid out, painted, printed and hit-tested with. Neighbouring cells
    // may overlap by their borders and paddings (a negative spacing draws one border for two), but
    // never by their content; no cell reaches out of the outer border.
    int LaidCellHSpacing() const { return std::max(CellHSpacing, -(CellBorderWidth + CellHPadding)); }
    int LaidCellVSpacing() const { return std::max(CellVSpacing, -(CellBorderWidth + CellVPadding)); }
    int LaidBorderHSpacing() const { return std::max(BorderHSpacing, -(BorderWidth + CellBorderWidth)); }
    int LaidBorderVSpacing() const { return std::max(BorderVSpacing, -(BorderWidth + CellBorderWidth)); }
    TDVHTMLLength BestWidth = 0;
    TColor Color = clWindow;
    TColor BorderColor = clWindowText;
    TColor BorderLightColor = clBtnHighlight;
    TColor CellBorderColor = clWindowText;
    TColor CellBorderLightColor = clBtnHighlight;
    TDVTableBorderStyle BorderStyle = dvtbRaised;
    TDVTableBorderStyle CellBorderStyle = dvtbLowered;
    int VRuleWidth = 0;
    TColor VRuleColor = clWindowText;
    int HRuleWidth = 0;
    TColor HRuleColor = clWindowText;
    bool VOutermostRule = false;
    bool HOutermostRule = false;

    // The cell selection: start cell and signed offsets (start -1: none).
    int SelStartCol = -1;
    int SelStartRow = -1;
    int SelColOffs = 0;
    int SelRowOffs = 0;
    int BusyCount = 0;
    // The mouse: the cell found last, a drag of the cell selection under way, and the dragged rule
    // (its number, the start of the row or column before it, the press coordinate, the rule's
    // position less the press coordinate).
    int MouseRow = 0;
    int MouseCol = 0;
    bool MakingSelection = false;
    // A left press opened the cell editor: a drag into another cell turns into a cell selection.
    bool DragFromEditor = false;
    int DRNo = -1;
    int DRMin = -1;
    int DRMax = -1;
    int DRCoord = 0;
    int DRDelta = 0;
    TDVTableOptions Options = DVDefaultTableOptions;
    TDVTablePrintOptions PrintOptions = DVDefaultTablePrintOptions;
    QString TextRowSeparator = QStringLiteral("\r\n");
    QString TextColSeparator = QStringLiteral("\r\n");
    int FocusedCellRow = -1;
    int FocusedCellCol = -1;
    int ChosenCellRow = -1;
    int ChosenCellCol = -1;
    int HeadingRowCount = 0;
    std::unique_ptr<TDVBackground> Background;
    QString BackgroundImageFileName;
    TDVBooleanRect VisibleBorders{true};
    TDVTableStreamSaveInfo* StreamSaveInfo = nullptr;
    TDVTableItemFormattingInfo Fmt{false};
    const TDVScreenAndDevice* cursad = nullptr;
    // The open cell editor (a child of the control that shows the table's document), none when closed.
    TDVTableInplaceEdit* InplaceEditor = nullptr;
    TDVTableInplaceParamStorage StoredInplace;
    // The minimum width of the table's section when the editor opened or last changed its size.
    int MinWidthPlus = 0;
    // The narrowest width of the edited cell's content when the table was last laid out around it.
    int InplaceMinWidth = 0;
    // The width the table was last laid out for on screen.
    int LastDocWidth = 0;
    // While the table is written as RTF: its layout there, which tables nested in its cells fit.
    const TDVTableItemFormattingInfo* RTFFmt = nullptr;
};
