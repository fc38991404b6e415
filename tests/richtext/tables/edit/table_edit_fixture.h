// Shared set-up of the table editing tests: the editor fixture with a table of text cells between two paragraphs, in one of the grids the tests run over (plain, merged, with covered rows and columns, nested), the undo and redo round trip of an operation, and the check that a grid is whole.
#pragma once

#include "richtext/edit/undo/undo_list.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "tests/richtext/edit/edit_fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

enum class TGrid { Plain, Merged, Covered, Nested };

inline const char* GridName(TGrid Grid)
{
    switch (Grid) {
    case TGrid::Plain:
        return "plain";
    case TGrid::Merged:
        return "merged";
    case TGrid::Covered:
        return "covered";
    case TGrid::Nested:
        return "nested";
    }
    return "";
}

// Whether every position of the grid is covered by exactly one cell and every row is as long as the first.
inline ::testing::AssertionResult CoveredOnce(const TDVTableItemInfo& Table)
{
    const int rows = Table.RowCount(), cols = Table.ColCount();
    if (rows == 0 || cols == 0)
        return ::testing::AssertionFailure() << "empty grid " << rows << " x " << cols;
    for (int r = 0; r < rows; ++r)
        if (Table.Rows().Row(r)->Count() != cols)
            return ::testing::AssertionFailure() << "row " << r << " has " << Table.Rows().Row(r)->Count()
                                                 << " entries, not " << cols;
    std::vector<int> covered(size_t(rows) * cols, 0);
    std::ostringstream fault;
    Table.Rows().ForEachCell([&](int Row, int Col, TDVTableCellData& Cell) {
        if (Row + Cell.RowSpan() > rows || Col + Cell.ColSpan() > cols || Cell.RowSpan() < 1 || Cell.ColSpan() < 1)
            fault << "cell " << Row << "," << Col << " spans " << Cell.RowSpan() << " x " << Cell.ColSpan() << "; ";
        for (int r = Row; r < std::min(rows, Row + Cell.RowSpan()); ++r)
            for (int c = Col; c < std::min(cols, Col + Cell.ColSpan()); ++c)
                ++covered[size_t(r) * cols + c];
    });
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (covered[size_t(r) * cols + c] != 1)
                fault << "position " << r << "," << c << " covered " << covered[size_t(r) * cols + c] << " times; ";
    if (!fault.str().empty())
        return ::testing::AssertionFailure() << fault.str();
    return ::testing::AssertionSuccess();
}

class TableEditTest : public EditTest
{
protected:
    // Replaces the document by "before", a 4 × 4 table of cells "r,c" in the given grid, and "after".
    // Merged: a 2 × 2 cell at (1, 1). Covered: cells (0, 1) and (1, 1) span two columns and the cells
    // of row 2 two rows, so that column 2 and row 3 hold no cell of their own. Nested: cell (0, 0)
    // holds a 2 × 2 table of its own under its text.
    TDVTableItemInfo& Build(TGrid Grid)
    {
        Edit->Clear();
        // A second paragraph style for the operations run over cells.
        if (Sheet.ParaStyles().Count() < 2)
            Sheet.ParaStyles().Add();
        AddPara("before");
        auto table = std::make_unique<TDVTableItemInfo>(4, 4, &Data());
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                TDVTableCellData* cell = table->Cells(r, c);
                cell->Clear();
                cell->AddNL(QStringLiteral("%1,%2").arg(r).arg(c), 0, 0);
                cell->SetBestWidth(20 + 10 * c);
            }
        switch (Grid) {
        case TGrid::Plain:
            break;
        case TGrid::Merged:
            table->MergeCells(1, 1, 2, 2, true, true);
            break;
        case TGrid::Covered:
            table->MergeCells(0, 1, 2, 1, true, true);
            table->MergeCells(1, 1, 2, 1, true, true);
            table->MergeCells(2, 0, 1, 2, true, true);
            table->MergeCells(2, 1, 2, 2, true, true);
            table->MergeCells(2, 3, 1, 2, true, true);
            break;
        case TGrid::Nested: {
            TDVTableCellData* cell = table->Cells(0, 0);
            auto inner = std::make_unique<TDVTableItemInfo>(2, 2, cell);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    inner->Cells(r, c)->Clear();
                    inner->Cells(r, c)->AddNL(QStringLiteral("in %1,%2").arg(r).arg(c), 0, 0);
                }
            cell->AddItem(QString(), std::move(inner));
            break;
        }
        }
        TDVTableItemInfo& result = *table;
        Edit->AddItem(QString(), std::move(table));
        AddPara("after");
        Edit->resize(400, 300);
        Format();
        return result;
    }

    // Saves a grab under PELMAR_SCREENSHOTS when it names a folder.
    static void SaveScreenshot(const QImage& Image, const QString& Name)
    {
        const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(Image.save(folder + QLatin1Char('/') + Name));
    }

    int UndoGroups() const { return Data().UndoList->Count(); }

    // Undo and redo with what they post run: a cell editor left open (deleting rows and columns
    // reopens it) has the host's own step run from the event loop.
    void UndoNow()
    {
        Edit->Undo();
        QApplication::processEvents();
    }
    void RedoNow()
    {
        Edit->Redo();
        QApplication::processEvents();
    }

    // Runs Operation; when it changed the document, checks that it left exactly one undo group,
    // that undo gives the DVF of before byte for byte and redo that of after, twice over. Answers
    // whether the document changed.
    bool RoundTrip(const std::function<void()>& Operation)
    {
        const QByteArray before = DVF();
        const int groups = UndoGroups();
        Operation();
        Format();
        const QByteArray after = DVF();
        if (after == before) {
            EXPECT_EQ(UndoGroups(), groups) << "a change that changed nothing was recorded";
            return false;
        }
        EXPECT_EQ(UndoGroups(), groups + 1);
        for (int round = 0; round < 2; ++round) {
            UndoNow();
            EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undo, round " << round;
            RedoNow();
            EXPECT_EQ(DVF().toStdString(), after.toStdString()) << "redo, round " << round;
        }
        return true;
    }

    TDVTableItemInfo& Table() const
    {
        for (int i = 0; i < Data().ItemCount(); ++i)
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(Data().GetItem(i)))
                return *table;
        throw std::logic_error("no table");
    }
};
