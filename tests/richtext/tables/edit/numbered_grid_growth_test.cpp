// Rows and columns of a table whose every cell holds a numbered paragraph ending in a sequence field, deleted, undone and redone in an editor, and a style run over a column of its cells: the list work grows linearly with the table, undo gives back the document byte for byte, and every marker and field shows the number of its place.
#include "tests/richtext/tables/edit/numbered_table_fixture.h"

#include "support/linear_growth.h"

#include <array>
#include <map>

namespace {

class NumberedGridTest : public NumberedTableTest
{
protected:
    // Replaces the document by "before", a Rows x 2 table whose cells each hold a numbered
    // paragraph "x" ending in a field of sequence "n", and "after". Unless Editing, the table opens
    // no cell editor after a deletion: every cell stays in the document.
    TDVTableItemInfo& BuildNumberedRows(int Rows, bool Editing = false)
    {
        Edit->Clear();
        AddPara("before");
        auto table = std::make_unique<TDVTableItemInfo>(Rows, 2, &Data());
        TDVTableOptions options = table->Options();
        if (!Editing)
            options.Exclude(dvtoEditing);
        table->SetOptions(options);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < 2; ++c) {
                TDVTableCellData* cell = table->Cells(r, c);
                cell->Clear();
                cell->SetListMarkerInfo(-1, 0, 0, 1, 0, false);
                cell->AddNL(QStringLiteral("x"), 0, -1);
                cell->AddItem(QString(), std::make_unique<TDVSeqItemInfo>(cell, QStringLiteral("n"), dvseqDecimal, -1, 1, false));
            }
        TDVTableItemInfo& result = *table;
        Edit->AddItem(QString(), std::move(table));
        AddPara("after");
        Format();
        return result;
    }

    // What the markers and the fields show, walking the cells in document order; each is checked
    // to be in its list.
    std::string Shown()
    {
        QStringList out;
        const TDVMarkerList* markers = Data().GetMarkers(false);
        const TDVSeqList* fields = Data().GetSeqList(false);
        Table().Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
            for (int i = 0; i < Cell.ItemCount(); ++i)
                if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(Cell.GetItem(i)))
                    out << (markers && markers->IndexOf(marker) >= 0 ? marker->DisplayString : QStringLiteral("unlisted"));
                else if (auto* field = dynamic_cast<TDVSeqItemInfo*>(Cell.GetItem(i)))
                    out << (fields && fields->IndexOf(field) >= 0 ? field->Text : QStringLiteral("unlisted"));
        });
        return out.join(' ').toStdString();
    }
    // Count cells numbered one after another: "1. 1 2. 2 ..."
    static std::string Numbered(int Count)
    {
        QStringList out;
        for (int i = 1; i <= Count; ++i)
            out << QStringLiteral("%1.").arg(i) << QString::number(i);
        return out.join(' ').toStdString();
    }
};

struct TGridOperation
{
    const char* Name;
    std::function<void(TDVTableItemInfo&, int Rows)> Run;
    // The cells left of a table of Rows rows.
    std::function<int(int Rows)> CellsLeft;
};

const std::vector<TGridOperation>& GridOperations()
{
    static const std::vector<TGridOperation> operations = {
        {"deleting a column", [](TDVTableItemInfo& T, int) { T.DeleteCols(1, 1, true); },
            [](int Rows) { return Rows; }},
        {"deleting a quarter of the rows", [](TDVTableItemInfo& T, int Rows) { T.DeleteRows(Rows / 4, Rows / 4, true); },
            [](int Rows) { return 2 * (Rows - Rows / 4); }},
        {"deleting one row", [](TDVTableItemInfo& T, int Rows) { T.DeleteRows(Rows / 2, 1, true); },
            [](int Rows) { return 2 * (Rows - 1); }},
    };
    return operations;
}

} // namespace

// For tables of 100, 200 and 400 rows: each operation, its undo and its redo do list work that
// grows linearly with the rows; the undo gives back the DVF of before and the redo that of after;
// the cells show 1, 2, 3 ... in document order after each step.
TEST_F(NumberedGridTest, DeletingRowsAndColumnsAndUndoingThemGrowLinearly)
{
    enum TPhase { Operation, Undo, Redo };
    for (const TGridOperation& operation : GridOperations()) {
        std::map<int, std::array<std::uint64_t, 3>> work;
        for (const int rows : {100, 200, 400}) {
            TDVTableItemInfo& table = BuildNumberedRows(rows);
            ASSERT_EQ(Shown(), Numbered(2 * rows)) << operation.Name << " at " << rows;
            const QByteArray before = DVF();
            const auto measure = [&](TPhase Phase, const std::function<void()>& Step) {
                const std::uint64_t start = DVNumberingWork();
                Step();
                work[rows][Phase] = DVNumberingWork() - start;
            };
            measure(Operation, [&] { operation.Run(table, rows); });
            Format();
            const QByteArray after = DVF();
            const int left = operation.CellsLeft(rows);
            EXPECT_EQ(Shown(), Numbered(left)) << operation.Name << " at " << rows;
            measure(Undo, [&] { UndoNow(); });
            EXPECT_EQ(DVF().toStdString(), before.toStdString()) << operation.Name << " undone at " << rows;
            EXPECT_EQ(Shown(), Numbered(2 * rows)) << operation.Name << " undone at " << rows;
            measure(Redo, [&] { RedoNow(); });
            EXPECT_EQ(DVF().toStdString(), after.toStdString()) << operation.Name << " redone at " << rows;
            EXPECT_EQ(Shown(), Numbered(left)) << operation.Name << " redone at " << rows;
        }
        for (const TPhase phase : {Operation, Undo, Redo})
            EXPECT_TRUE(GrowsLinearly([&](int n) { return work[n][phase]; }, {100, 200, 400}, 20))
                << operation.Name << (phase == Operation ? "" : phase == Undo ? ", undone" : ", redone");
    }
}

// For tables of 100, 200 and 400 rows: a paragraph style over the selected column of numbered cells,
// its undo and its redo do list work that grows linearly with the rows, give the DVF of before and
// after, and leave the cells numbered 1, 2, 3 ... in document order.
TEST_F(NumberedGridTest, AStyleOverAColumnOfNumberedCellsAndItsUndoGrowLinearly)
{
    enum TPhase { Operation, Undo, Redo };
    std::map<int, std::array<std::uint64_t, 3>> work;
    for (const int rows : {100, 200, 400}) {
        TDVTableItemInfo& table = BuildNumberedRows(rows, true);
        const QByteArray before = DVF();
        const auto measure = [&](TPhase Phase, const std::function<void()>& Step) {
            const std::uint64_t start = DVNumberingWork();
            Step();
            work[rows][Phase] = DVNumberingWork() - start;
        };
        table.Select(0, 1, rows - 1, 0);
        measure(Operation, [&] { table.ApplyToCells(dvscParaStyle, 1, true); });
        Format();
        const QByteArray after = DVF();
        ASSERT_NE(after, before) << rows;
        EXPECT_EQ(Shown(), Numbered(2 * rows)) << rows;
        measure(Undo, [&] { UndoNow(); });
        EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undone at " << rows;
        EXPECT_EQ(Shown(), Numbered(2 * rows)) << "undone at " << rows;
        measure(Redo, [&] { RedoNow(); });
        EXPECT_EQ(DVF().toStdString(), after.toStdString()) << "redone at " << rows;
        EXPECT_EQ(Shown(), Numbered(2 * rows)) << "redone at " << rows;
    }
    for (const TPhase phase : {Operation, Undo, Redo})
        EXPECT_TRUE(GrowsLinearly([&](int n) { return work[n][phase]; }, {100, 200, 400}, 20))
            << (phase == Operation ? "styled" : phase == Undo ? "undone" : "redone");
}
