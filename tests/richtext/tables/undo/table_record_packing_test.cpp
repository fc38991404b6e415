// The small table undo records in the packed undo log: each packs to its numbers and comes back equal, and a history of table operations packed group by group undoes and redoes to the same documents.
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include "richtext/edit/undo/packed/record_packing.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/undo/table_record_packing.h"
#include "richtext/tables/undo/table_undo_records.h"

namespace {

using TableRecordPackingTest = TableEditTest;

// A record of the table at item 7 holding Step, its flags set apart from the defaults.
template <typename T> std::unique_ptr<TDVUndoTableStep> Record(std::unique_ptr<T> Step)
{
    // Record and step get their own flags, with neighbouring ones differing, so a packing that
    // swapped or dropped one would change the text Numbers() gives. The step's AffectWidth is not
    // touched and keeps the value it was made with.
    auto record = std::make_unique<TDVUndoTableStep>();
    record->ItemNo = 7;
    record->AffectWidth = true;
    record->AffectSize = false;
    Step->Forward = true;
    Step->AffectSize = false;
    // The step's flags are written before this move, because Step is null after it.
    record->Step = std::move(Step);
    return record;
}

// The numbers a record keeps, through its packed form's own visit: what packing must give back.
std::string Numbers(const TDVUndoTableStep& Record)
{
    // The text starts with item, record flags and step flags, and the step's own numbers follow.
    // The row insertion made in SmallRecords() begins "7 W-", then has "F" among its step flags,
    // and ends in "300 2".
    std::string s = std::to_string(Record.ItemNo) + (Record.AffectWidth ? " W" : " -") + (Record.AffectSize ? "S" : "-")
        + (Record.Step->Forward ? " F" : " B") + (Record.Step->AffectWidth ? "W" : "-") + (Record.Step->AffectSize ? "S" : "-");
    // Flags given in a list become 0 or 1, so the span record with row 5, column 6, IsColSpan true
    // and old span 4 adds " 5 6 1 4".
    auto add = [&s](std::initializer_list<int> Values) {
        for (int v : Values)
            s += " " + std::to_string(v);
    };
    const TDVTableStep* step = Record.Step.get();
    // The first cast that fits wins, so a step class derived from another one listed must be asked
    // for before its base. A new kind of small step needs a branch of its own: without one both
    // sides of the comparison end in " ?" and a lost number goes unnoticed.
    if (auto* x = dynamic_cast<const TDVTableInsertRowsStep*>(step))
        add({x->Row, x->Count});
    else if (auto* x = dynamic_cast<const TDVTableInsertCellStep*>(step))
        add({x->Row, x->Col});
    else if (auto* x = dynamic_cast<const TDVTableSpreadStep*>(step))
        add({x->Row, x->Col, x->Span});
    else if (auto* x = dynamic_cast<const TDVTableSpanStep*>(step))
        add({x->Row, x->Col, x->IsColSpan, x->OldSpan});
    else if (auto* x = dynamic_cast<const TDVTableEmptyCellStylesStep*>(step))
        add({x->Row, x->Col, x->OldStyleNo, x->OldParaNo});
    else if (auto* x = dynamic_cast<const TDVTableFreeEmptyCellsStep*>(step))
        add({x->Row, x->Col, x->RowCount, x->ColCount});
    else if (auto* x = dynamic_cast<const TDVTableInsertEmptyCellsStep*>(step))
        add({x->Row, x->Col, x->RowCount, x->ColCount});
    else if (auto* x = dynamic_cast<const TDVTableSplitStep*>(step))
        add({x->Horizontal, x->Row, x->Col, x->SplitAt, x->Divided, x->OldBest});
    else if (auto* x = dynamic_cast<const TDVTableUnmergeStep*>(step))
        add({x->Row, x->Col, x->OldColSpan, x->OldRowSpan, x->UnmergeCols, x->UnmergeRows, x->OldBestWidth,
            x->OldBestHeight});
    else if (auto* x = dynamic_cast<const TDVTableVisibleBordersStep*>(step))
        add({x->Row, x->Col, x->Left, x->Top, x->Right, x->Bottom});
    else if (auto* x = dynamic_cast<const TDVTableRowVAlignStep*>(step))
        add({x->Row, int(x->OldVAlign)});
    else
        s += " ?";
    return s;
}

// One record for each step class that Numbers() can tell apart; a kind added there needs an entry
// here to be tested. Fields not assigned keep the value their step is made with, and still take
// part in the comparison.
std::vector<std::unique_ptr<TDVUndoTableStep>> SmallRecords()
{
    std::vector<std::unique_ptr<TDVUndoTableStep>> records;
    auto rows = std::make_unique<TDVTableInsertRowsStep>();
    // 300 does not fit in one byte: a packing that kept only the low eight bits would give back
    // 44.
    rows->Row = 300;
    rows->Count = 2;
    records.push_back(Record(std::move(rows)));
    auto cell = std::make_unique<TDVTableInsertCellStep>();
    cell->Row = 4;
    cell->Col = 9;
    records.push_back(Record(std::move(cell)));
    auto spread = std::make_unique<TDVTableSpreadStep>();
    spread->Row = 1;
    spread->Col = 2;
    spread->Span = 3;
    records.push_back(Record(std::move(spread)));
    auto span = std::make_unique<TDVTableSpanStep>();
    span->Row = 5;
    span->Col = 6;
    span->IsColSpan = true;
    span->OldSpan = 4;
    records.push_back(Record(std::move(span)));
    auto styles = std::make_unique<TDVTableEmptyCellStylesStep>();
    styles->Row = 2;
    styles->Col = 1;
    styles->OldStyleNo = 3;
    // A negative number has to keep its sign on the way through the bytes; OldBest of the split
    // step below checks the same with a larger value.
    styles->OldParaNo = -1;
    records.push_back(Record(std::move(styles)));
    auto freed = std::make_unique<TDVTableFreeEmptyCellsStep>();
    freed->Row = 1;
    freed->Col = 1;
    freed->RowCount = 2;
    freed->ColCount = 3;
    records.push_back(Record(std::move(freed)));
    auto empty = std::make_unique<TDVTableInsertEmptyCellsStep>();
    empty->Row = 10;
    empty->Col = 0;
    empty->RowCount = 1;
    empty->ColCount = 2;
    records.push_back(Record(std::move(empty)));
    auto split = std::make_unique<TDVTableSplitStep>();
    split->Horizontal = false;
    split->Row = 3;
    split->Col = 4;
    split->SplitAt = 5;
    split->Divided = true;
    split->OldBest = -40;
    records.push_back(Record(std::move(split)));
    // Eight numbers follow the flags here, more than in any other record of this list. UnmergeRows
    // is left unassigned beside UnmergeCols.
    auto unmerge = std::make_unique<TDVTableUnmergeStep>();
    unmerge->Row = 101;
    unmerge->Col = 2;
    unmerge->OldColSpan = 3;
    unmerge->OldRowSpan = 3;
    unmerge->UnmergeCols = true;
    unmerge->OldBestWidth = 120;
    unmerge->OldBestHeight = 30;
    records.push_back(Record(std::move(unmerge)));
    // Only two of the four sides are switched off, opposite sides differing if the others start as
    // true, so that mixed-up sides would show.
    auto borders = std::make_unique<TDVTableVisibleBordersStep>();
    borders->Top = false;
    borders->Right = false;
    records.push_back(Record(std::move(borders)));
    auto vAlign = std::make_unique<TDVTableRowVAlignStep>();
    vAlign->Row = 8;
    vAlign->OldVAlign = dvcBottom;
    records.push_back(Record(std::move(vAlign)));
    return records;
}

// Packs each record in a group of its own, so the position of its tag in the bytes is known, then
// unpacks the bytes and compares the text of Numbers() from before and after.
TEST_F(TableRecordPackingTest, EachSmallRecordPacksToItsNumbersAndComesBackEqual)
{
    // Has to run before the first packing. The next test calls it too, so either can run alone,
    // and both together rely on a repeated call doing no harm.
    DVRegisterTableUndoPacking();
    for (auto& record : SmallRecords()) {
        // Taken now because the record is moved into the group below and can't be read afterwards.
        const std::string expected = Numbers(*record);
        SCOPED_TRACE(expected);
        auto group = std::make_unique<TDVUndoInfos>();
        group->Add(std::move(record));
        std::vector<unsigned char> bytes;
        DVPackUndoGroup(std::move(group), bytes, false);
        // The type, the caret item and offset, then the record's tag: 0 would mean kept whole.
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_NE(bytes[3], 0) << "kept whole";
        // Three leading bytes and at most 24 for the tag, flags and numbers. Plain four-byte
        // integers would break this: the eight numbers of the unmerge step would take 32 bytes by
        // themselves.
        EXPECT_LE(bytes.size(), 3u + 24u);
        std::unique_ptr<TDVUndoInfos> back = DVUnpackUndoGroup(bytes.data(), bytes.data() + bytes.size(), nullptr);
        // Stops the test on a wrong count, since the next line reads item 0.
        ASSERT_EQ(back->Count(), 1);
        auto* unpacked = dynamic_cast<TDVUndoTableStep*>(back->Items(0));
        ASSERT_NE(unpacked, nullptr);
        // Numbers() leaves Action out, so it is checked separately.
        EXPECT_EQ(unpacked->Action, dvuModifyItem);
        EXPECT_EQ(Numbers(*unpacked), expected);
    }
}

// A step that clears cells is not reduced to numbers: the group's bytes mark it as whole, and
// unpacking hands back the very object that was packed.
TEST_F(TableRecordPackingTest, RecordsKeepingCellsStayWhole)
{
    DVRegisterTableUndoPacking();
    auto step = std::make_unique<TDVTableClearCellsStep>();
    step->RowList = {1};
    step->ColList = {2};
    auto group = std::make_unique<TDVUndoInfos>();
    // The raw pointer is kept for the comparison at the end. Ownership is loose only until the
    // next line, which wraps the pointer again and gives it to the group.
    TDVUndoTableStep* kept = Record(std::move(step)).release();
    group->Add(std::unique_ptr<TDVUndoInfo>(kept));
    std::vector<unsigned char> bytes;
    DVPackUndoGroup(std::move(group), bytes, false);
    EXPECT_EQ(bytes[3], 0);
    std::unique_ptr<TDVUndoInfos> back = DVUnpackUndoGroup(bytes.data(), bytes.data() + bytes.size(), nullptr);
    // Compares addresses, not contents: an equal copy would fail. The object now belongs to back.
    EXPECT_EQ(back->Items(0), kept);
}

// Runs eight operations on each grid and keeps the document after each, then walks the history
// down to the start and up again, comparing at every stop.
TEST_F(TableRecordPackingTest, AHistoryOfTableOperationsPackedGroupByGroupUndoesAndRedoesExactly)
{
    for (const TGrid grid : {TGrid::Plain, TGrid::Merged, TGrid::Nested}) {
        SCOPED_TRACE(GridName(grid));
        TDVTableItemInfo& table = Build(grid);
        // Empties the history left from building the table, so that the operations below are the
        // only ones to undo.
        Data().UndoList->Clear();
        // The order matters: each operation works on the grid the earlier ones left. The unmerging
        // takes the cells just merged, and the split needs the selection made right before it.
        const std::vector<std::function<void()>> operations = {
            [&] { table.InsertRows(2, 2, 1, false); },
            [&] { table.InsertCols(1, 1, -1, false); },
            [&] { table.MergeCells(0, 0, 2, 2, true, true); },
            [&] { table.UnmergeCells(0, 0, 2, 2, true, true); },
            [&] { table.SetRowVAlignEd(-1, dvcBottom, 3); },
            [&] { table.SetCellVisibleBordersEd(-1, false, true, false, true, 1, 2); },
            [&] {
                table.Select(4, 0, 1, 1);
                table.SplitSelectedCellsVertically(2);
            },
            [&] { table.DeleteRows(5, 1, true); },
        };
        // Holds one more entry than there are operations: states[0] is the untouched document and
        // states[i] the one after operation i.
        std::vector<QByteArray> states{DVF()};
        for (const auto& operation : operations) {
            operation();
            Format();
            states.push_back(DVF());
        }
        // Undoing operation i must give states[i - 1], so the first undo leads to states[7] and
        // the last to states[0]. The index is unsigned, hence the loop ends at 1 and subtracts
        // inside.
        for (size_t i = operations.size(); i > 0; --i) {
            UndoNow();
            EXPECT_EQ(DVF().toStdString(), states[i - 1].toStdString()) << "undo to state " << i - 1;
        }
        // Starts from states[0], where the undoing ended, so the first redo must give states[1].
        for (size_t i = 1; i <= operations.size(); ++i) {
            RedoNow();
            EXPECT_EQ(DVF().toStdString(), states[i].toStdString()) << "redo to state " << i;
        }
    }
}

} // namespace
