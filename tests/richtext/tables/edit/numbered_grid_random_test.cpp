// Seeded random grid operations on top-level and nested tables whose cells hold numbered paragraphs and sequence fields, between numbered paragraphs: each operation is one undo step whose undo gives back the DVF of before and whose redo that of after, and after every step every marker and field shows what a fresh load of the saved document shows.
#include "support/seed_range.h"
#include "tests/richtext/tables/edit/numbered_table_fixture.h"

#include "richtext/model/support/doc_view_error.h"

#include <random>

namespace {

class NumberedGridRandomTest : public NumberedTableTest
{
protected:
    // "one" (numbered, with a field), a plain paragraph, a 3 x 3 table of numbered cells, plain
    // ones and cells with fields only, whose cell (1, 1) holds a 2 x 2 table of numbered cells and
    // whose cell (2, 0) a 2 x 3 one holding a 2 x 2 table in its cell (0, 2), then "two" (numbered,
    // with a field) and a 2 x 2 table of numbered cells.
    void BuildDocument()
    {
        Edit->Clear();
        AddListPara(Data(), QStringLiteral("one"));
        AddField(Data());
        AddPara(QStringLiteral("plain"));
        int n = 0;
        const auto fill = [&](TCustomDVData& Cell) {
            Cell.Clear();
            const QString text = QStringLiteral("c%1").arg(n);
            switch (n++ % 4) {
            case 0:
                AddListPara(Cell, text);
                AddField(Cell);
                break;
            case 1:
                AddListPara(Cell, text);
                break;
            case 2:
                Cell.AddNL(text, 0, 0);
                AddField(Cell);
                break;
            default:
                Cell.AddNL(text, 0, 0);
                break;
            }
        };
        const auto table = [&](int Rows, int Cols, TCustomDVData& Document) {
            auto result = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Document);
            result->Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) { fill(Cell); });
            return result;
        };
        auto top = table(3, 3, Data());
        TDVTableCellData& middle = *top->Cells(1, 1);
        middle.AddItem(QString(), table(2, 2, middle));
        AddListPara(middle, QStringLiteral("after the inner table"));
        TDVTableCellData& lower = *top->Cells(2, 0);
        auto second = table(2, 3, lower);
        TDVTableCellData& deep = *second->Cells(0, 2);
        deep.AddItem(QString(), table(2, 2, deep));
        lower.AddItem(QString(), std::move(second));
        Edit->AddItem(QString(), std::move(top));
        AddListPara(Data(), QStringLiteral("two"));
        AddField(Data());
        Edit->AddItem(QString(), table(2, 2, Data()));
        Edit->resize(500, 400);
        Format();
        Data().UndoList->Clear();
    }

    // Every table of the document at any depth, in document order.
    std::vector<TDVTableItemInfo*> Tables() const
    {
        std::vector<TDVTableItemInfo*> tables;
        for (int i = 0; i < Data().ItemCount(); ++i) {
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(Data().GetItem(i)))
                tables.push_back(table);
            ForEachInnerItem(*Data().GetItem(i), [&](TCustomDVData& Sub, int ItemNo) {
                if (auto* table = dynamic_cast<TDVTableItemInfo*>(Sub.GetItem(ItemNo)))
                    tables.push_back(table);
            });
        }
        return tables;
    }

    // Closes the cell editors of the top-level tables (deleting rows opens one): their cells hold
    // their items again.
    void CloseEditors()
    {
        for (int i = 0; i < Data().ItemCount(); ++i)
            if (auto* table = dynamic_cast<TDVTableItemInfo*>(Data().GetItem(i)))
                table->CloseInplaceEditor(true);
        QApplication::processEvents();
    }

    void UndoOrRedo(bool Redo)
    {
        if (Redo)
            RedoNow();
        else
            UndoNow();
        CloseEditors();
        Format();
    }
};

// Sessions of 20 random grid operations, some with indexes outside the grid (which must raise and
// change nothing), each undone and redone at once, then everything undone and redone state by state.
TEST_F(NumberedGridRandomTest, RandomGridOperationsAreUndoneAndRedoneAndNumberedAsLoaded)
{
    enum TOp { InsertRows, InsertCols, DeleteRows, DeleteCols, Merge, Unmerge, SplitCols, SplitRows, Clear,
        StyleOverCells, DeleteSelected, DeleteEveryColumn, DeleteEveryRow, OpCount };
    // PELMAR_GRID_SEEDS=first:count runs others.
    for (const unsigned seed : SeedRange("PELMAR_GRID_SEEDS", 12)) {
        if (HasFailure())
            break;
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        BuildDocument();
        std::mt19937 random(seed);
        const auto pick = [&](int Count) { return Count <= 0 ? 0 : int(random() % unsigned(Count)); };
        // An index of 0 .. Limit, now and then one outside.
        const auto index = [&](int Limit) { return pick(16) == 0 ? (pick(2) ? -1 : Limit + 1 + pick(2)) : pick(Limit + 1); };
        std::vector<QByteArray> states{DVF()};
        std::string log;
        for (int step = 0; step < 20 && !HasFailure(); ++step) {
            const std::vector<TDVTableItemInfo*> tables = Tables();
            const int which = pick(int(tables.size()));
            TDVTableItemInfo& t = *tables[size_t(which)];
            const int rows = t.RowCount(), cols = t.ColCount();
            const TOp op = TOp(pick(OpCount));
            log += std::to_string(which) + ":" + std::to_string(op) + " ";
            const QByteArray before = states.back();
            const int groups = UndoGroups();
            bool raised = false;
            try {
                switch (op) {
                case InsertRows: {
                    const int v[] = {index(rows), 1 + pick(2), index(rows) - 1, pick(2)};
                    t.InsertRows(v[0], v[1], v[2], v[3]);
                    break;
                }
                case InsertCols: {
                    const int v[] = {index(cols), 1 + pick(2), index(cols) - 1, pick(2)};
                    t.InsertCols(v[0], v[1], v[2], v[3]);
                    break;
                }
                case DeleteRows: {
                    const int v[] = {index(rows - 1), 1 + pick(2), pick(2)};
                    t.DeleteRows(v[0], v[1], v[2]);
                    break;
                }
                case DeleteCols: {
                    const int v[] = {index(cols - 1), 1 + pick(2), pick(2)};
                    t.DeleteCols(v[0], v[1], v[2]);
                    break;
                }
                case Merge: {
                    const int v[] = {pick(rows), pick(cols), 1 + pick(3), 1 + pick(3), pick(2), pick(2)};
                    t.MergeCells(v[0], v[1], v[2], v[3], v[4], v[5]);
                    break;
                }
                case Unmerge: {
                    const int v[] = {pick(2), pick(2)};
                    if (rows > 0 && cols > 0)
                        t.UnmergeCells(0, 0, cols, rows, v[0], v[1]);
                    break;
                }
                case SplitCols:
                case SplitRows: {
                    if (rows == 0 || cols == 0)
                        break;
                    const int v[] = {pick(rows), pick(cols), pick(2), pick(2), 1 + pick(3)};
                    t.Select(v[0], v[1], v[2], v[3]);
                    if (op == SplitCols)
                        t.SplitSelectedCellsVertically(v[4]);
                    else
                        t.SplitSelectedCellsHorizontally(v[4]);
                    break;
                }
                case Clear: {
                    // Positions listed more than once, covered ones among them.
                    std::vector<int> r, c;
                    for (int k = 1 + pick(4); k > 0 && rows > 0 && cols > 0; --k) {
                        r.push_back(pick(rows));
                        c.push_back(pick(cols));
                        if (pick(2) != 0) {
                            r.push_back(r.back());
                            c.push_back(c.back());
                        }
                    }
                    t.ClearCells(r, c);
                    break;
                }
                case StyleOverCells: {
                    // Over a selection (the start cell and the corner cell) or over every cell.
                    const int v[] = {pick(2), pick(rows), pick(cols), pick(rows), pick(cols), pick(2)};
                    if (v[0] && rows > 0 && cols > 0)
                        t.Select(v[1], v[2], v[3] - v[1], v[4] - v[2]);
                    t.ApplyToCells(v[5] ? dvscParaStyle : dvscTextStyle, 1, v[0] != 0);
                    break;
                }
                case DeleteSelected: {
                    if (rows == 0 || cols == 0)
                        break;
                    const int v[] = {pick(rows), pick(cols), pick(2), pick(2), pick(2)};
                    t.Select(v[0], v[1], v[2], v[3]);
                    if (v[4])
                        t.DeleteSelectedRows();
                    else
                        t.DeleteSelectedCols();
                    break;
                }
                case DeleteEveryColumn:
                    t.DeleteCols(0, cols, pick(2));
                    break;
                case DeleteEveryRow:
                    t.DeleteRows(0, rows, pick(2));
                    break;
                case OpCount:
                    break;
                }
            } catch (const EDocViewError&) {
                raised = true;
            }
            CloseEditors();
            Format();
            const QByteArray after = DVF();
            for (TDVTableItemInfo* table : Tables()) {
                if (table->RowCount() > 0 || table->ColCount() > 0) {
                    ASSERT_TRUE(CoveredOnce(*table)) << "steps " << log;
                }
            }
            // A step that raised or recorded nothing changed nothing; one that recorded a group (a
            // cell cleared that was empty may change nothing) is undone and redone.
            if (raised || UndoGroups() == groups) {
                ASSERT_EQ(after.toStdString(), before.toStdString()) << "unrecorded change, steps " << log;
                ASSERT_EQ(UndoGroups(), groups) << "steps " << log;
                continue;
            }
            ASSERT_EQ(UndoGroups(), groups + 1) << "steps " << log;
            ASSERT_TRUE(NumberedAsLoaded()) << "steps " << log;
            UndoOrRedo(false);
            ASSERT_EQ(DVF().toStdString(), before.toStdString()) << "undo, steps " << log;
            ASSERT_TRUE(NumberedAsLoaded()) << "undo, steps " << log;
            UndoOrRedo(true);
            ASSERT_EQ(DVF().toStdString(), after.toStdString()) << "redo, steps " << log;
            ASSERT_TRUE(NumberedAsLoaded()) << "redo, steps " << log;
            states.push_back(after);
        }
        for (size_t at = states.size() - 1; at > 0 && !HasFailure(); --at) {
            UndoOrRedo(false);
            ASSERT_EQ(DVF().toStdString(), states[at - 1].toStdString()) << "undone to state " << at - 1 << ", steps " << log;
            ASSERT_TRUE(NumberedAsLoaded()) << "undone to state " << at - 1 << ", steps " << log;
        }
        for (size_t at = 1; at < states.size() && !HasFailure(); ++at) {
            UndoOrRedo(true);
            ASSERT_EQ(DVF().toStdString(), states[at].toStdString()) << "redone to state " << at << ", steps " << log;
            ASSERT_TRUE(NumberedAsLoaded()) << "redone to state " << at << ", steps " << log;
        }
    }
}

} // namespace
