// The table item (style -60): a full-line item holding a grid of cell documents, with its properties, layout, painting, storage, exports and page splitting.
#pragma once

#include "platform/canvas.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/named_properties.h"
#include "richtext/model/items/rect_item_info.h"
#include "richtext/model/numbering/background.h"
#include "richtext/model/styles/para_parts.h"
#include "richtext/tables/grid/table_rows.h"
#include "richtext/tables/table_types.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TCustomDVFormattedData;
class TCustomDocViewEdit;
class TDVTableInplaceEdit;
class TDVTablePrintPart;
class TDVTableStreamSaveInfo;
class QWidget;

using TDVCellEditingEvent
    = std::function<void(TDVTableItemInfo* Sender, int Row, int Col, bool Automatic, bool& AllowEdit)>;
using TDVCellEndEditEvent = std::function<void(TDVTableItemInfo* Sender, int Row, int Col, bool Clearing)>;
// Called before a border is drawn (Row and Col -1 for the outer border); DoDefault false replaces
// the drawing. VisibleBorders may be none (all sides).
using TDVTableDrawBorderEvent = std::function<void(TDVTableItemInfo* Sender, TCanvas& Canvas, int Left, int Top,
    int Right, int Bottom, int Width, TColor LightColor, TColor Color, TColor BackgroundColor,
    TDVTableBorderStyle Style, bool Printing, const TDVBooleanRect* VisibleBorders, int Row, int Col,
    bool& DoDefault)>;

// Raised when the cell editor cannot be closed now (it is busy with a mouse selection of its own).
class EDVTableInplaceError : public EDocViewError
{
public:
    using EDocViewError::EDocViewError;
};

class TDVTableItemInfo : public TDVFullLineItemInfo, public IDVNamedProperties
{
public:
    // The state, kept out of this interface, and the collaborators that work on it.
    struct TImpl;

    // A 1 × 1 table of the document DVData.
    explicit TDVTableItemInfo(TCustomDVData* DVData);
    // nRows rows of nCols new cells (negative counts raise EDocViewError).
    TDVTableItemInfo(int nRows, int nCols, TCustomDVData* AMainDVData);
    ~TDVTableItemInfo() override;
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override;

    // The grid.
    TDVTableRows& Rows();
    const TDVTableRows& Rows() const;
    int RowCount() const;
    int ColCount() const;
    long long TableCells() const override { return (long long)RowCount() * ColCount(); }
    void SubDocumentsChanged() override;
    // The cell at a position, none where a merged cell covers it.
    TDVTableCellData* Cells(int Row, int Col) const;
    // Where a cell stands; -1, -1 for a cell of another table.
    void GetCellPosition(const TDVTableCellData* Cell, int& Row, int& Col) const;
    // The index of the table in the document that holds it (-1 when it is in none).
    int GetMyItemNo() const;
    TDVTableStates State() const;
    void SetStateFlag(TDVTableState Flag, bool On);
    // Marks the table modified: the next layout starts afresh.
    void Changed();
    bool CanMergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC) const;
    void MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool AllowMergeRC, bool ChangeBestWidth);
    // Whether the HeadingRowCount top rows can repeat on printed pages (no merged cell leaves them).
    bool CanUseHeadingRowCount() const;
    // Whether a row of FirstRow .. LastRow starts a page (FirstRow < 0: the row after the heading
    // rows and the first body row; LastRow < 0: the last row).
    bool HasPageBreakInRows(int FirstRow, int LastRow) const;

    // Published properties. Outside an editor the setters store; inside one (table inserted, the
    // editing link present) they record an undo step by the property's name.
    TDVTableOptions Options() const;
    void SetOptions(TDVTableOptions Value);
    TDVTablePrintOptions PrintOptions() const;
    void SetPrintOptions(TDVTablePrintOptions Value);
    TDVHTMLLength BestWidth() const;
    void WriteBestWidth(TDVHTMLLength Value);
    TColor Color() const;
    void WriteColor(TColor Value);
    TDVGraphic* BackgroundImage() const;
    // The table keeps a copy of Value (recorded inside an editor).
    void WriteBackgroundImage(const TDVGraphic* Value);
    // The table takes a copy of Graphic, or Graphic itself; none or an empty picture removes it.
    void AssignBackgroundImage(const TDVGraphic* Graphic);
    // A background picture or style changed: the open cell editor and the document show it.
    void BackgroundChanged();
    void TakeBackgroundImage(std::unique_ptr<TDVGraphic> Graphic);
    std::unique_ptr<TDVGraphic> ReleaseBackgroundImage();
    TDVItemBackgroundStyle BackgroundStyle() const;
    void WriteBackgroundStyle(TDVItemBackgroundStyle Value);
    const QString& BackgroundImageFileName() const;
    void SetBackgroundImageFileName(const QString& Value);
    int HeadingRowCount() const;
    void WriteHeadingRowCount(int Value);
    const QString& TextRowSeparator() const;
    void SetTextRowSeparator(const QString& Value);
    const QString& TextColSeparator() const;
    void SetTextColSeparator(const QString& Value);
    int BorderWidth() const;
    void WriteBorderWidth(int Value);
    TColor BorderColor() const;
    void WriteBorderColor(TColor Value);
    TColor BorderLightColor() const;
    void WriteBorderLightColor(TColor Value);
    TDVTableBorderStyle BorderStyle() const;
    void WriteBorderStyle(TDVTableBorderStyle Value);
    int BorderVSpacing() const;
    void WriteBorderVSpacing(int Value);
    int BorderHSpacing() const;
    void WriteBorderHSpacing(int Value);
    const TDVBooleanRect& VisibleBorders() const;
    // Copies the four sides without undo.
    void WriteVisibleBorders(const TDVBooleanRect& Value);
    int CellBorderWidth() const;
    void WriteCellBorderWidth(int Value);
    TColor CellBorderColor() const;
    void WriteCellBorderColor(TColor Value);
    TColor CellBorderLightColor() const;
    void WriteCellBorderLightColor(TColor Value);
    int CellHPadding() const;
    void WriteCellHPadding(int Value);
    int CellVPadding() const;
    void WriteCellVPadding(int Value);
    // The mean of the two paddings, halves to even; writing sets both.
    int CellPadding() const;
    void WriteCellPadding(int Value);
    TDVTableBorderStyle CellBorderStyle() const;
    void WriteCellBorderStyle(TDVTableBorderStyle Value);
    int VRuleWidth() const;
    void WriteVRuleWidth(int Value);
    TColor VRuleColor() const;
    void WriteVRuleColor(TColor Value);
    int HRuleWidth() const;
    void WriteHRuleWidth(int Value);
    TColor HRuleColor() const;
    void WriteHRuleColor(TColor Value);
    int CellVSpacing() const;
    void WriteCellVSpacing(int Value);
    int CellHSpacing() const;
    void WriteCellHSpacing(int Value);
    bool VOutermostRule() const;
    void WriteVOutermostRule(bool Value);
    bool HOutermostRule() const;
    void WriteHOutermostRule(bool Value);
    TDVCellEditingEvent OnCellEditing;
    TDVCellEndEditEvent OnCellEndEdit;
    TDVTableDrawBorderEvent OnDrawBorder;

    // Property changes by name (recorded inside an editor) and the cell setters.
    void ChangeIntPropertyEd(const QString& PropName, int Value, bool AffectWidth, bool AffectSize);
    void ChangeCellIntPropertyEd(
        int ItemNo, int Row, int Col, const QString& PropName, int Value, bool AffectWidth, bool AffectSize);
    void ChangeCellStrPropertyEd(int ItemNo, int Row, int Col, const QString& PropName, const QString& Value);
    void SetCellBestWidth(TDVHTMLLength Value, int Row, int Col);
    void SetCellBestWidthEd(int ItemNo, TDVHTMLLength Value, int Row, int Col);
    void SetCellBestHeight(int Value, int Row, int Col);
    void SetCellBestHeightEd(int ItemNo, int Value, int Row, int Col);
    void SetCellColor(TColor Value, int Row, int Col);
    void SetCellColorEd(int ItemNo, TColor Value, int Row, int Col);
    void SetCellBackgroundStyle(TDVItemBackgroundStyle Value, int Row, int Col);
    void SetCellBackgroundStyleEd(int ItemNo, TDVItemBackgroundStyle Value, int Row, int Col);
    void SetCellBorderColor(TColor Value, int Row, int Col);
    void SetCellBorderColorEd(int ItemNo, TColor Value, int Row, int Col);
    void SetCellBorderLightColor(TColor Value, int Row, int Col);
    void SetCellBorderLightColorEd(int ItemNo, TColor Value, int Row, int Col);
    void SetCellVAlign(TDVCellVAlign Value, int Row, int Col);
    void SetCellVAlignEd(int ItemNo, TDVCellVAlign Value, int Row, int Col);
    void SetCellHint(const QString& Value, int Row, int Col);
    void SetCellHintEd(int ItemNo, const QString& Value, int Row, int Col);
    void SetCellBackgroundImageFileName(const QString& Value, int Row, int Col);
    void SetCellBackgroundImageFileNameEd(int ItemNo, const QString& Value, int Row, int Col);
    void SetCellVisibleBorders(bool Left, bool Top, bool Right, bool Bottom, int Row, int Col);
    void SetCellVisibleBordersEd(int ItemNo, bool Left, bool Top, bool Right, bool Bottom, int Row, int Col);
    void SetCellBackgroundImage(const TDVGraphic* Value, int Row, int Col);
    void SetRowVAlign(TDVCellVAlign Value, int Row);
    void SetRowVAlignEd(int ItemNo, TDVCellVAlign Value, int Row);
    void SetTableVisibleBorders(bool Left, bool Top, bool Right, bool Bottom);
    void AssignCellAttributesEd(int ItemNo, int Row, int Col, const TDVTableCellData& Source, bool IncludeSize,
        int DivColSpan, int DivRowSpan);
    // Copies the table's properties (not its cells, rows or visible borders) through the setters.
    void AssignProperties(const TDVTableItemInfo& Source);

    // What a table asks of the editing link.
    bool IsInEditor() const;
    bool UndoEnabled() const;
    int GetUndoItemNo() const;
    // The item-modify bracket of the editor document that holds the table (the end lays the table
    // out again; the data is 0 outside an editor), and the editor's change notification.
    int BeginTableModify();
    void EndTableModify(int ModifyData);
    void DoEditorChange(bool ClearRedo = true);
    // Live spelling of the root control starts again from the table.
    void RestartLiveSpelling();
    // Whether OnCellEditing lets the cell at (Row, Col) be edited (Automatic: by an operation over
    // many cells); every cell without a handler.
    bool QueryCellEditing(int Row, int Col, bool Automatic);
    // The index of the top-level item of the root document that holds the table.
    int GetRootItemNo() const;

    // Colours: the effective colours of the table and its cells.
    bool IsCellTransparent(const TDVTableCellData& Cell) const;
    TColor GetTableColor(bool UseDocColor) const;
    TColor GetCellBackColor(const TDVTableCellData& Cell) const;
    TColor GetCellOwnColor(const TDVTableCellData& Cell) const;
    // The background colour of the table item's paragraph (none outside a formatted document).
    TColor GetParaBackColor() const;

    // Navigation: the main cell reached from (Row, Col) in a direction; false at the edges (Next and
    // Prev beep there unless Quiet).
    bool GetCellTo(int Row, int Col, TDVCellDirection Dir, int& NewRow, int& NewCol, bool Quiet) const;
    // The same; with CanAddRow, Next from the last cell of a table in an editable editor appends a
    // row like the last one (one undo group) and answers its first cell.
    bool GetCellTo(int Row, int Col, TDVCellDirection Dir, int& NewRow, int& NewCol, bool Quiet, bool CanAddRow);
    // Whether the table lies in an editor's document that allows a change now (a refusal beeps).
    bool CanChangeInEditor() const;
    // The caret comes in from the item before (dvedLeft) or after (dvedRight) the table, or from the
    // line above or below at the table coordinate Coord: the cell editor opens on the cell it reaches.
    // False (the caret passes over the table) for an empty or a non-editable table, from above or
    // below between columns, and when the editor does not open (OnCellEditing refuses it).
    bool EnterItem(TDVEnterDirection From, int Coord) override;

    // Focus of the controls and links inside cells, which Tab walks cell by cell in row order; the
    // focused cell is the one whose document holds the focused item (-1, -1: none).
    bool MoveFocus(bool GoForward, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo) override;
    // Forgets a focused cell that lies outside the grid.
    void ValidateFocusedCell();
    void ClearFocus() override;
    bool AdjustFocusToControl(QWidget* Control, TCustomDVData*& TopLevelDVData, int& TopLevelItemNo) override;
    bool OwnsControl(const QWidget* AControl) const override;
    // The first cell (in row order) whose document holds AControl as its item AItemNo.
    bool GetCellWhichOwnsControl(const QWidget* AControl, int& ARow, int& ACol, int& AItemNo) const;
    // A cell's item took the focus: the cell becomes the focused one and the table's document
    // focuses the table.
    void SetFocusedCell(int Row, int Col, TCustomDVData* TopLevelDVData, int TopLevelItemNo);
    int FocusedCellRow() const;
    int FocusedCellCol() const;

    // Layout (screen pixels; device pixels while a device record is set).
    int CalcMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, bool IncludeBestWidth);
    void CalcTableWidths(int DocWidth, TDVTableItemFormattingInfo& Fmt, bool Reformatting, bool NoCaching, TCanvas* Canvas);
    bool AllColumnsFixed() const;
    TDVTableItemFormattingInfo& Fmt();
    const TDVTableItemFormattingInfo& Fmt() const;
    // The screen-and-device record while laying out or printing for a device; none on screen.
    const TDVScreenAndDevice* cursad() const;
    void SetCursad(const TDVScreenAndDevice* Value);
    // Screen lengths in the current device units.
    int XLen(int Value) const;
    int YLen(int Value) const;

    // Painting and hit tests (coordinates relative to the table's top-left corner).
    void PaintTable(int Left, int Right, int Top, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style,
        TDVTableItemFormattingInfo& AFmt, bool UseHeadingRows, const QRect& ClipRect, TDVColorMode ColorMode,
        TCustomDVData* PrintingDVData, TDVTablePrintPart* Part, int ExtraX, int ExtraY);
    void DrawBorders(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, int Width, TColor LightColor,
        TColor Color, TColor BackgroundColor, TDVTableBorderStyle Style, bool ShowGrid, bool EditableGrid,
        bool Printing, const QRect& ClipRect, const TDVBooleanRect* VisibleBorders, int Row, int Col,
        TDVColorMode ColorMode);
    // What the table paints under Cell, into Rect of a canvas in the client coordinates of the cell's
    // editor: its background picture, its colour or its paragraph's.
    void DrawBackgroundUnderCell(TCanvas& Canvas, const TDVTableCellData& Cell, const QRect& Rect);
    bool IsSemiTransparentBackground() const;
    int GetVRuleAt(int X, int& ColStart, int& RuleX) const;
    int GetHRuleAt(int Y, int& RowStart, int& RuleY) const;
    int GetColumnAt(int X) const;
    int GetRowAt(int Y) const;
    static int FindFirstVisibleIndex(int Coord, const TDVIntegerList& List);
    // Where the table was painted last (client coordinates), and the cell printed now.
    int MyClientLeft() const;
    int MyClientTop() const;
    TDVTableCellData* PrintCell() const;
    const QRect& PrintCellRect() const;

    // Component stream of the table (the "TPF0" form) and its rows and rectangles; a second stream
    // operation while one runs raises EDocViewError "DocView Error".
    void SaveToStream(QIODevice& Stream);
    void SaveRowsToStream(QIODevice& Stream, int Index, int Count);
    void SaveRectangleToStream(
        QIODevice& Stream, int TopRow, int LeftCol, int RowCount, int ColCount, bool SelectionOnly);
    void LoadFromStream(QIODevice& Stream);
    // Reads the rows of a stream into the existing rows from StartRow on (0 replaces the grid).
    void LoadFromStreamEx(QIODevice& Stream, int StartRow);
    TDVTableStreamSaveInfo* StreamSaveInfo() const;
    void SetStreamSaveInfo(TDVTableStreamSaveInfo* Value);
    int BusyCount() const;

    // Editing operations (edit/table_operations.cpp). Inside an editor each is one undo group; bad
    // indexes raise EDocViewError "Invalid row or column index" and change nothing. Count rows
    // (columns) go before Index, with the attributes of row (column) CopyIndex (-1: defaults).
    void InsertRows(int Index, int Count, int CopyIndex, bool Select);
    void InsertCols(int Index, int Count, int CopyIndex, bool Select);
    // Around the selection (or the edited cell); a beep without either.
    void InsertRowsAbove(int Count);
    void InsertRowsBelow(int Count);
    void InsertColsLeft(int Count);
    void InsertColsRight(int Count);
    // Count rows (columns) from Index; past the first one the count is cut at the grid's end.
    void DeleteRows(int Index, int Count, bool DecreaseHeight);
    void DeleteCols(int Index, int Count, bool DecreaseWidth);
    void DeleteSelectedRows();
    void DeleteSelectedCols();
    // Removes the rows (columns) that hold no cell of their own.
    void DeleteEmptyRows();
    void DeleteEmptyCols();
    bool CanMergeSelectedCells(bool AllowMergeRC) const;
    void MergeSelectedCells(bool AllowMergeRC);
    void UnmergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool UnmergeRows, bool UnmergeCols);
    void UnmergeSelectedCells(bool UnmergeRows, bool UnmergeCols);
    // Splits the selected cells into ColCount columns (RowCount rows) each and selects the result.
    void SplitSelectedCellsVertically(int ColCount);
    void SplitSelectedCellsHorizontally(int RowCount);
    // Empties the cells at the positions (RowList[i], ColList[i]) (each keeps its attributes and the
    // look of its first text), as one undo group.
    void ClearCells(const std::vector<int>& RowList, const std::vector<int>& ColList);
    bool CanDeletePartiallySelected() const override;
    void DeletePartiallySelected() override;
    // Runs one editor operation over the content of the selected cells (every cell unless
    // SelectedOnly) that OnCellEditing allows: a paragraph or text style (UserData), or the style
    // conversion of the host editor's handler; one undo group, in which cells that did not change
    // leave nothing.
    void ApplyToCells(TDVEStyleConversionType ConvType, int UserData, bool SelectedOnly);
    void ApplyStyleConversionToSubDVDatas(int UserData, bool SelectedOnly, TDVEStyleConversionType ConvType) override;
    // Makes the filling of Count rows from Row (new cells given content by a program) one undo step
    // that empties them again.
    void DoAfterFillingRows(int Row, int Count);
    // Selects the rectangle from (StartRow, StartCol) to the corner at the signed offsets.
    void Select(int StartRow, int StartCol, int RowOffs, int ColOffs);
    void SelectRows(int StartRow, int Count);
    void SelectCols(int StartCol, int Count);
    void Deselect();

    // The mouse (input/). The document passes presses, moves and releases over the table relative to
    // its top-left corner: a drag across cells selects them, a press at the left (top) edge selects
    // a row (column), a press on a rule drags it and resizes on release; the cell editor opens on a
    // press elsewhere in a cell of an editable table in an editor.
    bool MouseMove(Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo, TCustomDVData* DVData) override;
    bool MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo,
        TCustomDVData* DVData) override;
    bool MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y, int ItemNo,
        TCustomDVData* DVData) override;
    // The main cell under a point of the table; false outside every cell (on borders and rules).
    bool GetCellAt(int X, int Y, int& Row, int& Col);
    // The same without the cell found last.
    bool FindCellAt(int X, int Y, int& Row, int& Col) const;
    // A press in a cell of an editable table inside an editor opens the cell editor on (Row, Col) and
    // hands it the press (X, Y relative to the table); answers whether an editor took the press.
    bool OpenCellEditorOnPress(
        int ItemNo, int Row, int Col, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // Row Index gets the height Height from its start to the rule below it; column Index the width
    // Width from its start to the rule on its right, the next column giving or taking the difference
    // unless Shift (the table width changes then). Each is one undo group inside an editor.
    void ResizeRow(int Index, int Height);
    void ResizeCol(int Index, int Width, bool Shift);
    // Dotted lines of a dragged rule: three one-pixel dots in every 8 pixels.
    static void DrawDottedVLine(TCanvas& Canvas, int X, int Y1, int Y2);
    static void DrawDottedHLine(TCanvas& Canvas, int X1, int X2, int Y);
    // Whether a mouse drag of the cell selection is under way.
    bool MakingSelection() const;
    void DeselectPartial() override;

    // The cell editor (inplace/): an editor control over one cell that holds the cell's content while
    // it is open. CreateInplace opens it on the main cell (Row, Col) of the table at ItemNo (-1: looked
    // up) when the table lies in an editor's document (OnCellEditing may refuse unless Unquestioning);
    // BuildJumps makes the cell's links work, CaretAtStart and CaretAtEnd place the caret (the start
    // wins), SetTime lets a second press soon after the opening click be a double click. A position
    // outside the grid raises "Invalid row or column index".
    void CreateInplace(int ItemNo, int Row, int Col, bool BuildJumps, bool CaretAtStart, bool CaretAtEnd,
        bool SetTime, bool Unquestioning);
    // Closes the editor, its content back in the cell; without UnassignChosen as part of a clearing
    // (no undo folding, no formatting, no focus return).
    void CloseInplaceEditor(bool UnassignChosen);
    // Closes the editor remembering its cell and selection, and opens it again the same way; a
    // running mouse selection in the editor refuses the closing with EDVTableInplaceError.
    virtual void SaveInplace();
    void RestoreInplace();
    void UpdateStoredInplaceSelection();
    TDVTableInplaceEdit* InplaceEditor() const;
    // The cell editor with its row and column; none and -1, -1 when it is closed.
    TCustomDocViewEdit* GetEditedCell(int& Row, int& Col) const;
    // Opens the cell editor on a cell (enclosing tables open theirs first); in a viewer the cell is
    // only chosen.
    void EditCell(int Row, int Col);
    void DoEditCell(int Row, int Col, bool Unquestioning);
    bool OwnsInplaceEditor(const QWidget* AEditor) const override;
    // The editor's undo and redo groups go to the host document's lists as one record each.
    void MergeInplaceUndo(bool DestroyLists);
    void FinalizeUndoGroup() override;
    // The cell editor follows the table's draw item to its new place.
    void AdjustInserted(int x, int y, bool adjusty) override;
    // The cell under a point of the table (none over rules, padding, or the cell being edited).
    TCustomDVData* GetSubDVDataAt(int X, int Y) const override;

    // The chosen cell (table_chosen.cpp): the cell whose document is the active sub-document of the
    // table's document, -1, -1 for none. ChooseCell makes (Row, Col) chosen keeping the selection of
    // its document (in an editor the cell editor opens on it); UnchooseCell forgets it; a chosen
    // cell outside the grid is forgotten, one covered by a merged cell moves to that cell.
    void ChooseSubDVData(TDVStoreSubDVData* StoreState) override;
    void ChooseCell(int Row, int Col);
    void UnchooseCell();
    void ValidateChosenCell();
    int ChosenCellRow() const;
    int ChosenCellCol() const;
    // The table's document makes the cell at (Row, Col) its chosen sub-document (nothing else).
    void AssignChosenCell(int Row, int Col);
    // Whether the document of the chosen cell has a selection.
    bool ChosenCellHasSelection();
    // Whether the table lies wholly inside the selection of its document.
    bool IsInsideParentSelection() const;
    // The chosen cell is forgotten: its selection goes and its editor closes.
    void CleanUpChosen() override;
    // The table's client position, on which its cells' offsets rest, is brought up to date.
    void ResetSubCoords() override;
    // Called by the cell editor: it is closing; its content changed; its place and size.
    void InplaceDeleted(bool Clearing);
    void InplaceEditorChanged(bool ClearRedo);
    void SetInplaceBounds(int Left, int Top, int Width, int Height);
    // The cell editor takes the width the layout gave its cell, and lays its content out at it.
    void FitInplaceWidth();

    // The cell selection (start cell and signed offsets; start -1: none), kept for the editing code.
    // The start cell and the offsets; answers whether a cell selection is shown.
    bool GetSelectionBounds(int& StartRow, int& StartCol, int& RowOffs, int& ColOffs) const;
    // The smallest rectangle holding the main cells of the two corners of the shown selection; without
    // one, with IncludeEditedCell, the cell being edited. False when there is neither.
    bool GetNormalizedSelectionBounds(
        bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan) const;
    // The same widened by every merged cell met along the selection's edges (what a saved selection
    // holds).
    bool GetExpandedSelectionBounds(
        bool IncludeEditedCell, int& TopRow, int& LeftCol, int& ColSpan, int& RowSpan) const;
    // Whether the main cell at (Row, Col) meets the shown selection.
    bool IsCellSelected(int Row, int Col) const;
    void SetCellSelection(int StartRow, int StartCol, int RowOffs, int ColOffs);
    // Every cell's document carries the completely-selected state exactly when the cell is
    // selected; the others (but the start cell) lose their selection.
    void MarkSelectedCells();
    // Starts a cell selection at (Row, Col), remembering the open cell editor so that it comes back
    // when the selection shrinks to its cell again; from the keyboard the one cell shows selected at
    // once, from the mouse the table captures the mouse until the release. False when the document
    // allows no selection or the table no cell selection.
    bool StartSelecting(int Row, int Col, bool FromKeyboard);
    // Arrow keys (Qt::Key) extend a cell selection by one grid position; with none left, the
    // remembered cell editor comes back.
    void KeyDown(int Key, bool Shift) override;
    bool PartiallySelected() const override;

    // The item interface.
    // A table takes another table's properties, rows and cells (a copy of each).
    void Assign(const TCustomDVItemInfo& Source) override;
    int GetMinWidth(const TDVScreenAndDevice* sad, TCanvas* Canvas, TCustomDVData* DVData) const override;
    bool GetBoolValue(TDVItemBoolProperty Prop) const override;
    bool GetBoolValueEx(TDVItemBoolPropertyEx Prop, const TDVStyle* DVStyle) const override;
    int ReadWidth() const override;
    int ReadHeight() const override;
    void OnDocWidthChange(int DocWidth, TDVDrawLineInfo* dli, bool Printing, TCanvas& Canvas, TCustomDVData* DVData,
        const TDVScreenAndDevice* sad, int& HShift, int& Desc, bool NoCaching, bool Reformatting) override;
    void PaintFullWidth(int Left, int Right, int Top, TCanvas& Canvas, TDVItemDrawStates State, const TDVStyle& Style,
        const QRect& ClipRect, TDVDrawLineInfo* dli, int ExtraX, int ExtraY) override;
    void Print(TCanvas& Canvas, int x, int y, int x2, bool Preview, bool Correction, const TDVScreenAndDevice& sad,
        TDVDrawLineInfo* dli, int Part, TDVColorMode ColorMode, TCustomDVData* DVData) override;
    std::unique_ptr<TDVDrawLineInfo> CreatePrintingDrawItem(TCustomDVData* DVData, const TDVScreenAndDevice& sad) override;
    void DrawBackgroundForPrinting(
        TCanvas& Canvas, const QRect& Rect, const QRect& FullRect, TDVColorMode ColorMode, int ItemBackgroundLayer) override;
    void Inserting(TCustomDVData* DVData, TDVRawByteString& Text, bool Safe) override;
    void Inserted(TCustomDVData* DVData, int ItemNo) override;
    void BuildJumps(int Left, int Top, int& StartJumpNo, std::vector<std::unique_ptr<TDVJumpInfo>>& jumps) override;
    int GetDVFExtraPropertyCount() const override;
    void SaveDVFExtraProperties(QIODevice& Stream) const override;
    bool ReadDVFLine(const QByteArray& s, TCustomDVData* DVData, int ReadType, int LineNo, int LineCount,
        TDVRawByteString& Name, TDVFReadMode& ReadMode, TDVFReadState& ReadState, bool UTF8Strings,
        bool& AssStyleNameUsed) override;
    void SaveDVF(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo, const TDVRawByteString& Name,
        TDVMultiDrawItemPart* Part, bool ForceSameAsPrev) override;
    void SaveDVFSelection(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, int ParaNo) override;
    void SaveTextSelection(
        QIODevice& Stream, TCustomDVData* DVData, int LineWidth, const QString& Path, bool TextOnly, bool Unicode) override;
    void SaveToHTML(QIODevice& Stream, TCustomDVData* DVData, int ItemNo, const TDVRawByteString& Text,
        const QString& Path, const QString& imgSavePrefix, int& imgSaveNo, TColor CurrentFileColor,
        TDVSaveOptions SaveOptions, bool UseCSS, TDVHTMLBulletList* Bullets) override;
    TDVRawByteString AsText(int LineWidth, TCustomDVData* DVData, const TDVRawByteString& Text, const QString& Path,
        bool TextOnly, bool Unicode) const override;
    void SaveRTF(QIODevice& Stream, const QString& Path, TCustomDVData* DVData, int ItemNo, double TwipsPerPixel,
        int Level, TDVColorList& ColorList, TDVIntegerList* StyleToFont, TDVIntegerList* ListOverrideOffsetsList1,
        TDVIntegerList* ListOverrideOffsetsList2, TDVRTFFontTable* FontTable) override;
    void FillRTFTables(TDVColorList& ColorList, TDVIntegerList* ListOverrideCountList, TCustomDVData* DVData) override;
    void StartExport() override;
    void EndExport() override;
    void MovingToUndoList(int ItemNo, TCustomDVData* DVData, TDVUndoInfo* AContainerUndoItem) override;
    void MovingFromUndoList(int ItemNo, TCustomDVData* DVData) override;
    void BeforeUndoChangeProperty() override;
    void AfterUndoChangeProperty() override;
    void BeforeLoading(TDVLoadFormat FileFormat) override;
    void AfterLoading(TDVLoadFormat FileFormat) override;
    void MarkStylesInUse(TDVDeleteUnusedStylesData& Data) override;
    void UpdateStyles(TDVDeleteUnusedStylesData& Data) override;
    TCustomDVData* GetSubDVData(std::unique_ptr<TDVStoreSubDVData>& StoreState, TDVSubDVDataPos Position) override;
    int GetSoftPageBreakDY(int Data) const override;
    void ClearSoftPageBreaks() override;
    bool SetExtraStrProperty(TDVExtraItemStrProperty Prop, const QString& Value) override;
    bool GetExtraStrProperty(TDVExtraItemStrProperty Prop, QString& Value) const override;

    bool GetIntProperty(const QString& Name, int& Value) const override;
    bool SetIntProperty(const QString& Name, int Value) override;
    bool GetStrProperty(const QString& Name, QString& Value) const override;
    bool SetStrProperty(const QString& Name, const QString& Value) override;

    TImpl& Impl() const { return *F; }

private:
    // A rule drag (input/table_rules.cpp): started by a press at Coord on rule No, ended by the release.
    void StartRuleDrag(int No, int Coord, bool Vertical, bool ChangeTableWidth);
    void EndRuleDrag(int X, int Y);
    void DrawDraggedRule(TCustomDVFormattedData* Sender, TCanvas* Canvas, int X, int Y);
    // The DVF record of the part the installed save info names.
    void WriteRecord(QIODevice& Stream, TCustomDVData* DVData, int ParaNo, const TDVRawByteString& Name,
        bool ForceSameAsPrev);
    // The width (screen pixels) a table written as RTF at nesting Level from DVData takes in the file.
    int AvailableRTFWidth(TCustomDVData* DVData, int Level, double TPP) const;
    std::unique_ptr<TImpl> F;
};

// Registers the table class for style -60 (once; later calls do nothing).
void DVRegisterTableItemType();
