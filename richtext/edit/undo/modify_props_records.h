// Undo records of item properties changed by name (on the item or on an object inside it) and the brackets around a run of such changes.
#pragma once

#include "richtext/edit/undo/undo_info.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class IDVNamedProperties;

// Names of integer properties with a value each.
using TDVIntPropertyList = std::vector<std::pair<QString, int>>;

class TDVUndoModifyItemProps : public TDVUndoItemNoInfo
{
public:
    // The minimum width of the item's paragraph section before the undo.
    int OldW = 0;
    bool AffectWidth = false;
    bool AffectSize = false;
    // The object whose property changed; none for the item itself. Records of objects that an
    // undo may re-create (table cells) find theirs again before the base undo runs.
    IDVNamedProperties* SubObject = nullptr;

    // An empty record of this record's own class: the undo records its opposite in it.
    virtual std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const = 0;
    // Copies the fields a subclass adds into the opposite record made by the undo.
    virtual void SetOppositeUndoInfoProps(TDVUndoModifyItemProps& UndoInfo) { }

    bool RequiresFormat() const override { return AffectSize; }
    bool RequiresFullReformat1(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

// Opens (before) or closes (after) a run of property changes of one item.
class TDVUndoModifyItemTerminator : public TDVUndoModifyItemProps
{
public:
    TDVUndoModifyItemTerminator();
    bool Opening = false;

    bool IsModifyTerminator(bool& AOpening) const override
    {
        AOpening = Opening;
        return true;
    }
    bool ChangesDocument() const override { return false; }
    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoModifyItemIntProperty : public TDVUndoModifyItemProps
{
public:
    QString PropertyName;
    // The value to restore.
    int Value = 0;

    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoModifyItemStrProperty : public TDVUndoModifyItemProps
{
public:
    QString PropertyName;
    // The text to restore.
    QString Value;

    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoModifyItemIntProperties : public TDVUndoModifyItemProps
{
public:
    // The values to restore.
    TDVIntPropertyList PropList;

    std::unique_ptr<TDVUndoModifyItemProps> GetOppositeClass() const override;
    void Undo(TDVEditDVData& DVData) override;
};

// An empty record of the class of Record, typed as the class the caller works with.
template <typename T> std::unique_ptr<T> DVOppositeRecord(const T& Record)
{
    std::unique_ptr<TDVUndoModifyItemProps> made = Record.GetOppositeClass();
    std::unique_ptr<T> result(dynamic_cast<T*>(made.get()));
    if (result)
        made.release();
    return result;
}
