#include "richtext/tables/undo/table_undo_records.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_item.h"

TDVTableItemInfo& DVUndoTable(TDVEditDVData& DVData, int ItemNo)
{
    auto* table = ItemNo >= 0 && ItemNo < DVData.ItemCount() ? dynamic_cast<TDVTableItemInfo*>(DVData.GetItem(ItemNo))
                                                             : nullptr;
    if (!table)
        throw EDocViewError("The undo record names no table");
    return *table;
}

TDVUndoTableStep::TDVUndoTableStep()
{
    Action = dvuModifyItem;
}

TDVUndoTableStep::~TDVUndoTableStep() = default;

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoTableStep::GetOppositeClass() const
{
    return std::make_unique<TDVUndoTableStep>();
}

void TDVUndoTableStep::Undo(TDVEditDVData& DVData)
{
    TDVTableItemInfo& table = DVUndoTable(DVData, ItemNo);
    std::unique_ptr<TDVTableStep> opposite = Step->NewOpposite();
    TDVTableStep* raw = opposite.get();
    auto record = std::make_unique<TDVUndoTableStep>();
    record->ItemNo = ItemNo;
    record->AffectWidth = Step->AffectWidth;
    record->AffectSize = Step->AffectSize;
    opposite->AffectWidth = Step->AffectWidth;
    opposite->AffectSize = Step->AffectSize;
    record->Step = std::move(opposite);
    TDVUndoInfo* container = DVData.AddUndoInfo(std::move(record));
    {
        // The cells the step moves back or away count the lists once.
        const TDVNumberingBatch numbering;
        Step->Undo(table, container ? raw : nullptr, container);
    }
    table.Changed();
}

void TDVCellPosition::FindCell(TDVEditDVData& DVData, TDVUndoModifyItemProps& Record) const
{
    TDVTableItemInfo& table = DVUndoTable(DVData, Record.ItemNo);
    if (Row < 0 || Row >= table.RowCount() || Col < 0 || Col >= table.ColCount() || !table.Cells(Row, Col))
        throw EDocViewError("The undo record names no cell");
    table.Changed();
    Record.SubObject = table.Cells(Row, Col);
}

void TDVCellPosition::CopyTo(TDVUndoModifyItemProps& Opposite) const
{
    if (auto* position = dynamic_cast<TDVCellPosition*>(&Opposite)) {
        position->Row = Row;
        position->Col = Col;
    }
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyCellIntProperty::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyCellIntProperty>();
}

void TDVUndoModifyCellIntProperty::Undo(TDVEditDVData& DVData)
{
    FindCell(DVData, *this);
    TDVUndoModifyItemIntProperty::Undo(DVData);
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyCellStrProperty::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyCellStrProperty>();
}

void TDVUndoModifyCellStrProperty::Undo(TDVEditDVData& DVData)
{
    FindCell(DVData, *this);
    TDVUndoModifyItemStrProperty::Undo(DVData);
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyCellIntProperties::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyCellIntProperties>();
}

void TDVUndoModifyCellIntProperties::Undo(TDVEditDVData& DVData)
{
    FindCell(DVData, *this);
    TDVUndoModifyItemIntProperties::Undo(DVData);
}
