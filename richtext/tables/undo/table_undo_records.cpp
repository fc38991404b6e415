/*
 * Carries out table undo records against the document as it stands at that moment. DVUndoTable
 * finds the table again from an item number and a path, and throws when they lead to none. A table
 * step runs together with a new opposite step, which is already filed in the list being filled.
 * Cell property records look their cell up by position, point SubObject at it and leave the change
 * to the base class, while CopyTo passes the position on to the opposite record.
 */
#include "richtext/tables/undo/table_undo_records.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

TDVTableItemInfo& DVUndoTable(TDVEditDVData& DVData, int ItemNo, const TDVInnerTablePath& Path)
{
    auto* table = ItemNo >= 0 && ItemNo < DVData.ItemCount() ? dynamic_cast<TDVTableItemInfo*>(DVData.GetItem(ItemNo))
                                                             : nullptr;
    // A place outside the grid, a null cell or an item that is no table makes table null, and it
    // stays null for the remaining places, so the single test after the loop covers them all.
    for (const TDVInnerTablePlace& place : Path) {
        const bool inGrid = table && place.Row >= 0 && place.Row < table->RowCount() && place.Col >= 0
            && place.Col < table->ColCount();
        const TDVTableCellData* cell = inGrid ? table->Cells(place.Row, place.Col) : nullptr;
        table = cell && place.ItemNo >= 0 && place.ItemNo < cell->ItemCount()
            ? dynamic_cast<TDVTableItemInfo*>(cell->GetItem(place.ItemNo))
            : nullptr;
    }
    if (!table)
        throw EDocViewError("The undo record names no table");
    return *table;
}

TDVUndoTableStep::TDVUndoTableStep()
{
    Action = dvuModifyItem;
}

TDVUndoTableStep::~TDVUndoTableStep() = default;

// The record made here has no Step yet; Undo does not use it and builds its opposite itself.
std::unique_ptr<TDVUndoModifyItemProps> TDVUndoTableStep::GetOppositeClass() const
{
    return std::make_unique<TDVUndoTableStep>();
}

void TDVUndoTableStep::Undo(TDVEditDVData& DVData)
{
    TDVTableItemInfo& table = DVUndoTable(DVData, ItemNo, Path);
    std::unique_ptr<TDVTableStep> opposite = Step->NewOpposite();
    // Ownership passes to the record and then to the list before the step runs, so the address is
    // kept here.
    TDVTableStep* raw = opposite.get();
    auto record = std::make_unique<TDVUndoTableStep>();
    record->ItemNo = ItemNo;
    record->Path = Path;
    record->AffectWidth = Step->AffectWidth;
    record->AffectSize = Step->AffectSize;
    opposite->AffectWidth = Step->AffectWidth;
    opposite->AffectSize = Step->AffectSize;
    record->Step = std::move(opposite);
    // When no record comes back, raw may point to a destroyed step; that is why it is passed on
    // only together with a container.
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
    TDVTableItemInfo& table = DVUndoTable(DVData, Record.ItemNo, Path);
    // A position that no longer fits throws here, before SubObject is set and before the base
    // class changes anything.
    if (Row < 0 || Row >= table.RowCount() || Col < 0 || Col >= table.ColCount() || !table.Cells(Row, Col))
        throw EDocViewError("The undo record names no cell");
    table.Changed();
    Record.SubObject = table.Cells(Row, Col);
}

void TDVCellPosition::CopyTo(TDVUndoModifyItemProps& Opposite) const
{
    // An opposite record that has no cell position is left as it is.
    if (auto* position = dynamic_cast<TDVCellPosition*>(&Opposite)) {
        position->Row = Row;
        position->Col = Col;
        position->Path = Path;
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
    // This must come first: the base class works on SubObject, and the cell it pointed at may have
    // been replaced since.
    FindCell(DVData, *this);
    TDVUndoModifyItemIntProperties::Undo(DVData);
}
