// The cell selection: its rectangles (the corners' main cells, and widened by the merged cells along its edges), no selected look before one is shown, the select event, deleting selected cells only where the editor allows a change, the keyboard marking the cells it selects, the cell editor remembered by the keyboard forgotten after a mouse selection, and the cell setters of a given table item.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"
#include "tests/richtext/tables/table_fixture.h"

#include <vector>

namespace {

using TableCellSelectionTest = TableTest;

TEST_F(TableCellSelectionTest, TheRectanglesHoldTheCornersMainCellsAndTheMergedCellsAlongTheEdges)
{
    const struct
    {
        const char* Name;
        // The merged cells (top row, left column, columns, rows) of a 4 x 4 grid.
        std::vector<std::vector<int>> Merged;
        int StartRow, StartCol, RowOffs, ColOffs;
        std::vector<int> Normalized, Expanded;
    } cases[] = {
        {"a merged cell at the corner", {{1, 1, 2, 2}}, 0, 0, 1, 1, {0, 0, 3, 3}, {0, 0, 3, 3}},
        {"a merged cell between the corners", {{1, 0, 2, 1}}, 0, 1, 2, 0, {0, 1, 1, 3}, {0, 0, 2, 3}},
        {"both corners in one merged cell", {{1, 1, 2, 2}}, 2, 2, -1, -1, {1, 1, 2, 2}, {1, 1, 2, 2}},
        {"backwards", {}, 2, 2, -2, -1, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"a merged cell reaching out of an edge", {{0, 2, 1, 3}}, 0, 0, 0, 2, {0, 0, 3, 3}, {0, 0, 3, 3}},
        {"a merged cell crossing the end corner's row", {{2, 0, 2, 2}}, 0, 1, 2, 0, {0, 0, 2, 4}, {0, 0, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo table(4, 4, &Doc);
        for (const std::vector<int>& m : c.Merged)
            table.MergeCells(m[0], m[1], m[2], m[3], true, false);
        table.SetCellSelection(c.StartRow, c.StartCol, c.RowOffs, c.ColOffs);
        int top = -1, left = -1, cols = -1, rows = -1;
        ASSERT_TRUE(table.GetNormalizedSelectionBounds(false, top, left, cols, rows));
        EXPECT_EQ(std::vector<int>({top, left, cols, rows}), c.Normalized);
        ASSERT_TRUE(table.GetExpandedSelectionBounds(false, top, left, cols, rows));
        EXPECT_EQ(std::vector<int>({top, left, cols, rows}), c.Expanded);
        // Without a shown selection (a press not yet moved) nothing looks selected.
        table.SetStateFlag(dvtsSelExists, false);
        EXPECT_FALSE(table.GetNormalizedSelectionBounds(true, top, left, cols, rows));
        EXPECT_FALSE(table.GetExpandedSelectionBounds(false, top, left, cols, rows));
        EXPECT_FALSE(table.IsCellSelected(c.StartRow, c.StartCol));
        int startRow, startCol, rowOffs, colOffs;
        EXPECT_FALSE(table.GetSelectionBounds(startRow, startCol, rowOffs, colOffs));
        EXPECT_EQ(std::vector<int>({startRow, startCol, rowOffs, colOffs}),
            std::vector<int>({c.StartRow, c.StartCol, c.RowOffs, c.ColOffs}));
    }
}

TEST_F(CellEditorTest, ASelectionOfCellsRaisesTheSelectEventEveryTimeItChanges)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    int selects = 0;
    Edit->OnSelect = [&] { ++selects; };
    table.Select(0, 0, 1, 1);
    const int first = selects;
    EXPECT_GT(first, 0);
    table.Select(0, 0, 2, 2);
    EXPECT_EQ(selects, first + 1);
    table.Deselect();
    EXPECT_EQ(selects, first + 2);
}

TEST_F(CellEditorTest, SelectedCellsChangeOnlyWhereTheEditorAllowsAChangeAndTheChangeIsReported)
{
    // Each operation over the selected cells (0, 0) to (1, 1): it leaves them alone while the editor
    // is read-only, and changes them (as one undo step) and reports it once the editor allows it.
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Run;
        std::function<bool(TDVTableCellData&)> Changed;
    } cases[] = {
        {"the content deleted", [](TDVTableItemInfo& T) { T.DeletePartiallySelected(); },
            [](TDVTableCellData& Cell) { return Cell.GetItemTextW(0).isEmpty(); }},
        {"a paragraph style applied", [](TDVTableItemInfo& T) { T.ApplyToCells(dvscParaStyle, 1, true); },
            [](TDVTableCellData& Cell) { return Cell.GetItemPara(0) == 1; }},
        {"a text style applied", [](TDVTableItemInfo& T) { T.ApplyToCells(dvscTextStyle, 1, true); },
            [](TDVTableCellData& Cell) { return Cell.GetItemStyle(0) == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        if (Sheet.ParaStyles().Count() < 2)
            Sheet.ParaStyles().Add();
        if (Sheet.TextStyles().Count() < 2)
            Sheet.TextStyles().Add();
        int changes = 0;
        Edit->OnChange = [&] { ++changes; };
        table.Select(0, 0, 1, 1);
        const QByteArray before = DVF();
        Edit->SetReadOnly(true);
        c.Run(table);
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        EXPECT_FALSE(c.Changed(*table.Cells(0, 0)));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(UndoGroups(), 0);
        Edit->SetReadOnly(false);
        table.Select(0, 0, 1, 1);
        c.Run(table);
        for (const auto& [row, col] : {std::pair{0, 0}, std::pair{1, 1}})
            EXPECT_TRUE(c.Changed(*table.Cells(row, col))) << row << "," << col;
        EXPECT_FALSE(c.Changed(*table.Cells(2, 2)));
        EXPECT_EQ(changes, 1);
        UndoNow();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        Edit->OnChange = nullptr;
    }
}

TEST_F(CellEditorTest, TheKeyboardMarksTheCellsItSelects)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.CreateInplace(-1, 1, 1, false, false, true, false, false);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    table.KeyDown(Qt::Key_Down, true);
    table.Rows().ForEachCell([&](int Row, int Col, TDVTableCellData& Cell) {
        SCOPED_TRACE(testing::Message() << Row << "," << Col);
        const bool selected = Row >= 1 && Row <= 2 && Col >= 1 && Col <= 2;
        EXPECT_EQ(Cell.State.Contains(dvstCompletelySelected), selected);
    });
}

TEST_F(CellEditorTest, AfterAMouseSelectionTheCellEditorRememberedByTheKeyboardIsForgotten)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.SetOptions(TDVTableOptions{dvtoEditing, dvtoRowSelect, dvtoColSelect});
    table.CreateInplace(-1, 1, 1, false, false, true, false, false);
    // Shift+Right at the end of the cell's text: a selection from the keyboard, the editor remembered.
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(CellEditor(), nullptr);
    ASSERT_TRUE(table.IsCellSelected(1, 2));
    // A click at the left edge selects row 2 with the mouse.
    int left = 0, top = 0;
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const TDVTableItemFormattingInfo& fmt = table.Fmt();
    Click(QPoint(left + 1, top + fmt.RowStarts[2] + fmt.RowHeights[2] / 2), 5000);
    ASSERT_TRUE(table.IsCellSelected(2, 3));
    ASSERT_FALSE(table.IsCellSelected(1, 1));
    // Shrunk to its first cell by the keyboard, the selection stays: no editor comes back.
    for (int i = 0; i < 3; ++i)
        table.KeyDown(Qt::Key_Left, true);
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_TRUE(table.IsCellSelected(2, 0));
    EXPECT_FALSE(table.IsCellSelected(2, 1));
}

TEST_F(CellEditorTest, TheCellSettersOfAGivenTableItemRecordOneUndoStepEach)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const int itemNo = TableItemNo();
    TDVTableCellData* cell = table.Cells(1, 1);
    const struct
    {
        const char* Name;
        std::function<void()> Set;
        std::function<bool()> IsSet;
    } cases[] = {
        {"colour", [&] { table.SetCellColorEd(itemNo, clRed, 1, 1); }, [&] { return cell->Color() == clRed; }},
        {"background style", [&] { table.SetCellBackgroundStyleEd(itemNo, dvbsCentered, 1, 1); },
            [&] { return cell->BackgroundStyle() == dvbsCentered; }},
        {"border colour", [&] { table.SetCellBorderColorEd(itemNo, clGreen, 1, 1); },
            [&] { return cell->BorderColor() == clGreen; }},
        {"light border colour", [&] { table.SetCellBorderLightColorEd(itemNo, clBlue, 1, 1); },
            [&] { return cell->BorderLightColor() == clBlue; }},
        {"vertical alignment", [&] { table.SetCellVAlignEd(itemNo, dvcBottom, 1, 1); },
            [&] { return cell->VAlign() == dvcBottom; }},
        {"hint", [&] { table.SetCellHintEd(itemNo, QStringLiteral("h"), 1, 1); },
            [&] { return cell->Hint() == QStringLiteral("h"); }},
        {"picture file name", [&] { table.SetCellBackgroundImageFileNameEd(itemNo, QStringLiteral("f.png"), 1, 1); },
            [&] { return cell->BackgroundImageFileName() == QStringLiteral("f.png"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray before = DVF();
        const int groups = UndoGroups();
        c.Set();
        EXPECT_TRUE(c.IsSet());
        EXPECT_EQ(UndoGroups(), groups + 1);
        UndoNow();
        EXPECT_FALSE(c.IsSet());
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
    }
}

} // namespace
