// Packed forms of the table undo records whose steps keep only numbers: the record's item number and flags, the step's direction and flags, and the step's own numbers. Steps that keep rows, cells, pictures or lists stay whole.
#include "richtext/tables/undo/table_record_packing.h"

#include "richtext/edit/undo/packed/record_packing.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/undo/table_undo_records.h"

#include <mutex>
#include <typeinfo>

namespace {

// The packed form of a record holding a step of class T whose own numbers StepFields visits.
template <typename T, auto StepFields> TDVUndoRecordPacking StepPacking()
{
    // The members are, in order, a test whether a record fits this packing, the action kind, a
    // visitor of the fields and a maker of an empty record to be filled.
    return {
        [](const TDVUndoInfo& Record) {
            // The classes are compared exactly, not by inheritance: a class derived from T could
            // have further fields, and StepFields would leave them out.
            const auto* record = dynamic_cast<const TDVUndoTableStep*>(&Record);
            const auto* step = record ? record->Step.get() : nullptr;
            // A step of a nested table keeps the way to it: it stays whole.
            return step && typeid(*record) == typeid(TDVUndoTableStep) && typeid(*step) == typeid(T)
                && record->Path.empty();
        },
        dvuModifyItem,
        [](IDVUndoFields& Fields, TDVUndoInfo& Record) {
            // The casts need no check, since the test above and the maker below both ensure these
            // classes. Fields are passed by reference, so one visitor can both read and fill a
            // record, and the order of the calls is part of the packed form.
            auto& record = static_cast<TDVUndoTableStep&>(Record);
            auto& step = static_cast<T&>(*record.Step);
            Fields.Item(record.ItemNo);
            Fields.Bool(record.AffectWidth);
            Fields.Bool(record.AffectSize);
            Fields.Bool(step.Forward);
            // The step has its own pair of flags beside the record's. AddStep makes them equal,
            // but both are kept so that nothing here depends on it.
            Fields.Bool(step.AffectWidth);
            Fields.Bool(step.AffectSize);
            // A number that StepFields does not name comes back with the value a newly made T has.
            StepFields(Fields, step);
        },
        []() -> std::unique_ptr<TDVUndoInfo> {
            // Step has to exist before the visitor runs, because the visitor dereferences it. Path
            // stays empty, which is right for each record the test lets through.
            auto record = std::make_unique<TDVUndoTableStep>();
            record->Step = std::make_unique<T>();
            return record;
        }};
}

// Serves the step classes that have these same four members; nothing else is asked of T.
template <typename T> void RectFields(IDVUndoFields& Fields, T& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Int(Step.RowCount);
    Fields.Int(Step.ColCount);
}

void InsertRowsFields(IDVUndoFields& Fields, TDVTableInsertRowsStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Count);
}

void InsertCellFields(IDVUndoFields& Fields, TDVTableInsertCellStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
}

void SpreadFields(IDVUndoFields& Fields, TDVTableSpreadStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Int(Step.Span);
}

void SpanFields(IDVUndoFields& Fields, TDVTableSpanStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Bool(Step.IsColSpan);
    Fields.Int(Step.OldSpan);
}

void EmptyCellStylesFields(IDVUndoFields& Fields, TDVTableEmptyCellStylesStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Int(Step.OldStyleNo);
    Fields.Int(Step.OldParaNo);
}

// Flags and numbers are mixed here, so a change to a member's type needs a change of its call as
// well.
void SplitFields(IDVUndoFields& Fields, TDVTableSplitStep& Step)
{
    Fields.Bool(Step.Horizontal);
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Int(Step.SplitAt);
    Fields.Bool(Step.Divided);
    Fields.Int(Step.OldBest);
}

void UnmergeFields(IDVUndoFields& Fields, TDVTableUnmergeStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Int(Step.OldColSpan);
    Fields.Int(Step.OldRowSpan);
    Fields.Bool(Step.UnmergeCols);
    Fields.Bool(Step.UnmergeRows);
    Fields.Int(Step.OldBestWidth);
    Fields.Int(Step.OldBestHeight);
}

void VisibleBordersFields(IDVUndoFields& Fields, TDVTableVisibleBordersStep& Step)
{
    Fields.Int(Step.Row);
    Fields.Int(Step.Col);
    Fields.Bool(Step.Left);
    Fields.Bool(Step.Top);
    Fields.Bool(Step.Right);
    Fields.Bool(Step.Bottom);
}

void RowVAlignFields(IDVUndoFields& Fields, TDVTableRowVAlignStep& Step)
{
    Fields.Int(Step.Row);
    // The visitor takes an int, so the enum passes through a local one. If the visitor only reads
    // it, the last line puts the same value back; if it fills it, the step receives the new value.
    int vAlign = Step.OldVAlign;
    Fields.Int(vAlign);
    Step.OldVAlign = TDVCellVAlign(vAlign);
}

} // namespace

void DVRegisterTableUndoPacking()
{
    static std::once_flag once;
    // Threads that arrive together wait until one of them has registered everything. If a
    // registration throws, the flag stays unset and the next call starts again from the first
    // packing.
    std::call_once(once, [] {
        // A step class without an entry here gets no packing from this function. A new one needs
        // its fields function above and an entry in this list.
        for (const TDVUndoRecordPacking& packing : {
                 StepPacking<TDVTableInsertRowsStep, InsertRowsFields>(),
                 StepPacking<TDVTableInsertCellStep, InsertCellFields>(),
                 StepPacking<TDVTableSpreadStep, SpreadFields>(),
                 StepPacking<TDVTableSpanStep, SpanFields>(),
                 StepPacking<TDVTableEmptyCellStylesStep, EmptyCellStylesFields>(),
                 StepPacking<TDVTableFreeEmptyCellsStep, RectFields<TDVTableFreeEmptyCellsStep>>(),
                 StepPacking<TDVTableInsertEmptyCellsStep, RectFields<TDVTableInsertEmptyCellsStep>>(),
                 StepPacking<TDVTableSplitStep, SplitFields>(),
                 StepPacking<TDVTableUnmergeStep, UnmergeFields>(),
                 StepPacking<TDVTableVisibleBordersStep, VisibleBordersFields>(),
                 StepPacking<TDVTableRowVAlignStep, RowVAlignFields>(),
             })
            DVRegisterUndoRecordPacking(packing);
    });
}
