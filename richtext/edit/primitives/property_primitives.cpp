// The recorded primitives that change properties by name, of an item or of an object inside it, and the brackets around runs of them.
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/primitives/new_record.h"
#include "richtext/edit/undo/modify_props_records.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/items/named_properties.h"

namespace {

// The object whose properties change: SubObject, or the item itself.
IDVNamedProperties& Target(TCustomDVItemInfo& Item, IDVNamedProperties* SubObject)
{
    if (SubObject)
        return *SubObject;
    // This casts across the class hierarchy: only items whose class also implements the interface
    // get through.
    if (auto* named = dynamic_cast<IDVNamedProperties*>(&Item))
        return *named;
    throw EDocViewError("This item has no properties that can be changed by name");
}

[[noreturn]] void UnknownProperty(const QString& Name)
{
    throw EDocViewError(QStringLiteral("Unknown property \"%1\"").arg(Name).toStdString());
}

// Runs Write between the item's notifications; the closing one runs on every exit.
template <typename F> void WriteProperties(TCustomDVItemInfo& Item, F Write)
{
    // Stands outside the try block: if this call throws, the closing one does not run.
    Item.BeforeUndoChangeProperty();
    try {
        Write();
    } catch (...) {
        Item.AfterUndoChangeProperty();
        throw;
    }
    Item.AfterUndoChangeProperty();
}

// Fills the fields every property record has and records it; the record while in a list, or none.
template <typename T>
T* RecordProps(TDVEditDVData& Data, std::unique_ptr<T> UndoInfo, int ItemNo, IDVNamedProperties* SubObject,
    bool AffectWidth, bool AffectSize)
{
    // The edit is noted even when no undo list takes the record.
    Data.NoteEdit();
    if (!Data.GetUndoList())
        return nullptr;
    UndoInfo->Action = dvuModifyItem;
    UndoInfo->ItemNo = ItemNo;
    // The record keeps the bare pointer, so the object has to live as long as the record may be
    // used.
    UndoInfo->SubObject = SubObject;
    UndoInfo->AffectWidth = AffectWidth;
    UndoInfo->AffectSize = AffectSize;
    return static_cast<T*>(Data.AddUndoInfo(std::move(UndoInfo)));
}

// Lets callers pass null when they have no record of their own to fill.
template <typename T> std::unique_ptr<T> OrPlain(std::unique_ptr<T> UndoInfo)
{
    return UndoInfo ? std::move(UndoInfo) : std::make_unique<T>();
}

} // namespace

// Changes one integer property and returns its record, which the undo list owns, so that the
// caller can add to it. Null means either that the property already had this value or that there
// is no undo list. A record passed in is dropped unused when nothing changes.
TDVUndoModifyItemIntProperty* TDVEditDVData::Do_ModifyItemIntProperty(int ItemNo, IDVNamedProperties* SubObject,
    std::unique_ptr<TDVUndoModifyItemIntProperty> UndoInfo, bool AffectWidth, bool AffectSize, int Value,
    const QString& PropertyName)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    IDVNamedProperties& target = Target(*item, SubObject);
    int old = 0;
    // The getter doubles as the name check, so an unknown name throws before anything is recorded
    // or written.
    if (!target.GetIntProperty(PropertyName, old))
        UnknownProperty(PropertyName);
    if (old == Value)
        return nullptr;
    UndoInfo = OrPlain(std::move(UndoInfo));
    UndoInfo->PropertyName = PropertyName;
    // The record's Value is the one to go back to, not the new one.
    UndoInfo->Value = old;
    TDVUndoModifyItemIntProperty* record
        = RecordProps(*this, std::move(UndoInfo), ItemNo, SubObject, AffectWidth, AffectSize);
    WriteProperties(*item, [&] { target.SetIntProperty(PropertyName, Value); });
    return record;
}

// The string counterpart of Do_ModifyItemIntProperty, with the same meaning of null; its record
// says that neither width nor size is affected.
TDVUndoModifyItemStrProperty* TDVEditDVData::Do_ModifyItemStrProperty(int ItemNo, IDVNamedProperties* SubObject,
    std::unique_ptr<TDVUndoModifyItemStrProperty> UndoInfo, const QString& Value, const QString& PropertyName)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    IDVNamedProperties& target = Target(*item, SubObject);
    QString old;
    if (!target.GetStrProperty(PropertyName, old))
        UnknownProperty(PropertyName);
    if (old == Value)
        return nullptr;
    UndoInfo = OrPlain(std::move(UndoInfo));
    UndoInfo->PropertyName = PropertyName;
    UndoInfo->Value = old;
    TDVUndoModifyItemStrProperty* record = RecordProps(*this, std::move(UndoInfo), ItemNo, SubObject, false, false);
    WriteProperties(*item, [&] { target.SetStrProperty(PropertyName, Value); });
    return record;
}

TDVUndoModifyItemIntProperties* TDVEditDVData::Do_ModifyItemIntProperties(int ItemNo, IDVNamedProperties* SubObject,
    std::unique_ptr<TDVUndoModifyItemIntProperties> UndoInfo, bool AffectWidth, bool AffectSize,
    const TDVIntPropertyList& PropList)
{
    TCustomDVItemInfo* item = GetItem(ItemNo);
    IDVNamedProperties& target = Target(*item, SubObject);
    // Every name is checked before anything is written, so that an unknown one changes nothing.
    TDVIntPropertyList old;
    for (auto it = PropList.rbegin(); it != PropList.rend(); ++it) {
        int value = 0;
        if (!target.GetIntProperty(it->first, value))
            UnknownProperty(it->first);
        // Only values that differ are kept. With a width of 10 and a height of 20 wanted, and 10
        // and 5 present, old gets just the height of 5.
        if (value != it->second)
            old.emplace_back(it->first, value);
    }
    if (old.empty())
        return nullptr;
    UndoInfo = OrPlain(std::move(UndoInfo));
    UndoInfo->PropList = old;
    TDVUndoModifyItemIntProperties* record
        = RecordProps(*this, std::move(UndoInfo), ItemNo, SubObject, AffectWidth, AffectSize);
    WriteProperties(*item, [&] {
        // Every entry is written, unchanged ones too. Going backwards lets the first entry win
        // when a name occurs twice: 10 and then 20 for one name ends at 10.
        for (auto it = PropList.rbegin(); it != PropList.rend(); ++it)
            target.SetIntProperty(it->first, it->second);
    });
    return record;
}

// Changes nothing in the item: it only adds a record that marks the start (Opening) or the end of
// a run of property records.
void TDVEditDVData::Do_ItemModifyTerminator(int ItemNo, bool Opening)
{
    auto record = DVNewUndoRecord<TDVUndoModifyItemTerminator>(dvuModifyItem, ItemNo);
    record->Opening = Opening;
    AddUndoInfo(std::move(record));
}
