// A stand-in for table editing in tests: every document counts as an editor's, and the steps of table changes (by-name property changes included) are kept so that the test can undo them, last first.
#pragma once

#include "richtext/model/items/named_properties.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item.h"

#include <memory>
#include <vector>

// Takes the place of the current table editing for as long as it lives and puts the former one
// back when destroyed. Holders that overlap must therefore go in the reverse order of their
// making.
class TUndoHolder : public IDVTableEditing
{
public:
    explicit TUndoHolder(TCustomDVData& Owner) : FOwner(Owner), FPrevious(DVTableEditing()) { DVSetTableEditing(this); }
    ~TUndoHolder() override { DVSetTableEditing(FPrevious); }
    // A copy would put the former editing back when it died, while the first holder was still in
    // use.
    TUndoHolder(const TUndoHolder&) = delete;
    TUndoHolder& operator=(const TUndoHolder&) = delete;

    // Oldest first, and owned here until UndoAll() has run them.
    std::vector<std::unique_ptr<TDVTableStep>> Steps;
    // Openings minus closings: 0 when every bracket was closed.
    int Brackets = 0;
    // When false, changes are still made but no step is kept.
    bool Undo = true;

    bool IsEditorDocument(TCustomDVData&) override { return true; }
    TCustomDVData* RecordingDocument(TCustomDVData& DVData, int&) override { return &DVData; }
    bool UndoEnabled(TCustomDVData&) override { return Undo; }
    TDVUndoInfo* AddStep(TCustomDVData&, int, std::unique_ptr<TDVTableStep> Step) override
    {
        if (!Undo)
            return nullptr;
        Steps.push_back(std::move(Step));
        // Only a non-null token with the step's address: no TDVUndoInfo lies behind it, so nothing
        // may read through it.
        return reinterpret_cast<TDVUndoInfo*>(Steps.back().get());
    }
    void ItemModifyTerminator(TCustomDVData&, int, bool Opening) override { Brackets += Opening ? 1 : -1; }
    void ChangeIntProperties(TCustomDVData&, int, IDVNamedProperties& Object, int Row, int Col,
        const std::vector<TDVNamedIntValue>& Values, bool, bool) override
    {
        for (const auto& [name, value] : Values) {
            int old = 0;
            // A property that can't be read, or already has the value, is neither written nor
            // recorded.
            if (!Object.GetIntProperty(name, old) || old == value)
                continue;
            // Each changed property becomes a step with the value it had before the write below.
            if (Undo)
                Steps.push_back(std::make_unique<TProperty>(Row, Col, name, old));
            Object.SetIntProperty(name, value);
        }
    }
    void ChangeStrProperty(TCustomDVData&, int, IDVNamedProperties& Object, int Row, int Col, const QString& Name,
        const QString& Value) override
    {
        QString old;
        if (!Object.GetStrProperty(Name, old) || old == Value)
            return;
        if (Undo)
            Steps.push_back(std::make_unique<TProperty>(Row, Col, Name, old));
        Object.SetStrProperty(Name, Value);
    }
    TCustomDVData* UndoListOwner(TDVUndoInfo*) override { return &FOwner; }

    // Undoes every step kept, last first.
    void UndoAll(TDVTableItemInfo& Table)
    {
        // Each step relies on the state left by undoing the later ones. A property set from 1 to 2
        // to 3 left the old values 1 and 2; going backwards writes 2, then 1. The step is
        // destroyed only after its Undo() returns.
        while (!Steps.empty()) {
            Steps.back()->Undo(Table);
            Steps.pop_back();
        }
    }

private:
    // A property written by name: undone by writing the old value, as the editor's records do.
    class TProperty : public TDVTableStep
    {
    public:
        TProperty(int ARow, int ACol, QString AName, int AValue) : Row(ARow), Col(ACol), Name(std::move(AName)), Int(AValue) { }
        TProperty(int ARow, int ACol, QString AName, QString AValue)
            : Row(ARow), Col(ACol), Name(std::move(AName)), Str(std::move(AValue)), IsString(true)
        {
        }
        std::unique_ptr<TDVTableStep> NewOpposite() const override { return nullptr; }
        void Undo(TDVTableItemInfo& Table, TDVTableStep*, TDVUndoInfo*) override
        {
            // A negative row means the table itself, and Col is then ignored. A cell is looked up
            // at the time of undoing, so Row and Col must fit the grid of that moment.
            IDVNamedProperties& target = Row < 0 ? static_cast<IDVNamedProperties&>(Table) : *Table.Cells(Row, Col);
            Table.BeforeUndoChangeProperty();
            if (IsString)
                target.SetStrProperty(Name, Str);
            else
                target.SetIntProperty(Name, Int);
            Table.AfterUndoChangeProperty();
        }

    private:
        int Row, Col;
        QString Name;
        int Int = 0;
        QString Str;
        bool IsString = false;
    };

    TCustomDVData& FOwner;
    IDVTableEditing* FPrevious;
};
