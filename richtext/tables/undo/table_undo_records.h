// The editor's undo records of table changes: a grid or property step of the table, and by-name property changes of its cells that find their cell again by position.
#pragma once

#include "richtext/edit/undo/modify_props_records.h"

#include <memory>
#include <vector>

class TDVTableItemInfo;
class TDVTableStep;
class TDVUndoList;

// One step down from a table to a table inside one of its cells: the cell's position and the inner
// table's number among the cell's items.
struct TDVInnerTablePlace
{
    int Row = 0;
    int Col = 0;
    int ItemNo = 0;
};
// The way from a table of the document that records a change down to the table nested in its
// cells that changed; empty for the table itself.
using TDVInnerTablePath = std::vector<TDVInnerTablePlace>;

// A recorded step of the table at ItemNo. Its undo runs the step and records the step's opposite
// into the list that is being filled (the redo list while undoing, the undo list while redoing).
class TDVUndoTableStep : public TDVUndoModifyItemProps
{
public:
    TDVUndoTableStep();
    ~TDVUndoTableStep() override;
    std::unique_ptr<TDVTableStep> Step;
    // The changed table, from the table at ItemNo.
    TDVInnerTablePath Path;

    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void Undo(TDVEditDVData& DVData) override;
    void SetUndoList(TDVUndoList* List) override { FUndoList = List; }
    // The list the record lies in (cells the step keeps report to its document).
    TDVUndoList* UndoList() const { return FUndoList; }

private:
    TDVUndoList* FUndoList = nullptr;
};

// The position of the cell whose property a record changed: cells can be made anew by other
// steps, so the undo finds the cell there again.
class TDVCellPosition
{
public:
    int Row = 0;
    int Col = 0;
    // The cell's table, from the table at the record's ItemNo.
    TDVInnerTablePath Path;
    // Points Record at the cell now at (Row, Col) of the table at its ItemNo and Path.
    void FindCell(TDVEditDVData& DVData, TDVUndoModifyItemProps& Record) const;
    void CopyTo(TDVUndoModifyItemProps& Opposite) const;
};

class TDVUndoModifyCellIntProperty : public TDVUndoModifyItemIntProperty, public TDVCellPosition
{
public:
    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void SetOppositeUndoInfoProps(TDVUndoModifyItemProps& UndoInfo) override { CopyTo(UndoInfo); }
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoModifyCellStrProperty : public TDVUndoModifyItemStrProperty, public TDVCellPosition
{
public:
    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void SetOppositeUndoInfoProps(TDVUndoModifyItemProps& UndoInfo) override { CopyTo(UndoInfo); }
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoModifyCellIntProperties : public TDVUndoModifyItemIntProperties, public TDVCellPosition
{
public:
    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void SetOppositeUndoInfoProps(TDVUndoModifyItemProps& UndoInfo) override { CopyTo(UndoInfo); }
    void Undo(TDVEditDVData& DVData) override;
};

// The table at ItemNo of DVData, or the one Path leads to from there; EDocViewError when the item
// there is no table.
TDVTableItemInfo& DVUndoTable(TDVEditDVData& DVData, int ItemNo, const TDVInnerTablePath& Path = {});
