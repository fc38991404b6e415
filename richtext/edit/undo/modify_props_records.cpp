/*
 * Puts back item properties and decides when doing so calls for a full reformat. Each property
 * record's Undo hands its old value to the document data along with an empty record of its own
 * class, and SetOppositeUndoInfoProps then runs on the record that comes back, if there is one.
 * The two width checks share OldW, so the first must run before the undo and the second after it.
 */
#include "richtext/edit/undo/modify_props_records.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_width_rule.h"

bool TDVUndoModifyItemProps::RequiresFullReformat1(TDVEditDVData& DVData)
{
    // On this early exit OldW keeps its former value, which is harmless because the second check
    // exits on the same flags.
    if (!AffectSize || !AffectWidth)
        return false;
    OldW = DVUndoItemMinWidth(DVData, ItemNo);
    return OldW >= DVData.DocumentWidth();
}

bool TDVUndoModifyItemProps::RequiresFullReformat2(TDVEditDVData& DVData)
{
    if (!AffectSize || !AffectWidth)
        return false;
    const int width = DVUndoItemMinWidth(DVData, ItemNo);
    // With a document width of 600, going from 500 to 700 gives true here, while 500 to 550 gives
    // false.
    return width != OldW && width > DVData.DocumentWidth();
}

TDVUndoModifyItemTerminator::TDVUndoModifyItemTerminator()
{
    Action = dvuModifyItem;
    AffectWidth = true;
    AffectSize = true;
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyItemTerminator::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyItemTerminator>();
}

void TDVUndoModifyItemTerminator::Undo(TDVEditDVData& DVData)
{
    // Undoing a run meets its closing record first, so the flag is inverted: a record with Opening
    // false opens the run.
    DVData.Do_ItemModifyTerminator(ItemNo, !Opening);
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyItemIntProperty::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyItemIntProperty>();
}

void TDVUndoModifyItemIntProperty::Undo(TDVEditDVData& DVData)
{
    if (TDVUndoModifyItemIntProperty* opposite = DVData.Do_ModifyItemIntProperty(
            ItemNo, SubObject, DVOppositeRecord(*this), AffectWidth, AffectSize, Value, PropertyName))
        SetOppositeUndoInfoProps(*opposite);
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyItemStrProperty::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyItemStrProperty>();
}

void TDVUndoModifyItemStrProperty::Undo(TDVEditDVData& DVData)
{
    // Unlike the integer records, this call passes neither AffectWidth nor AffectSize.
    if (TDVUndoModifyItemStrProperty* opposite
        = DVData.Do_ModifyItemStrProperty(ItemNo, SubObject, DVOppositeRecord(*this), Value, PropertyName))
        SetOppositeUndoInfoProps(*opposite);
}

std::unique_ptr<TDVUndoModifyItemProps> TDVUndoModifyItemIntProperties::GetOppositeClass() const
{
    return std::make_unique<TDVUndoModifyItemIntProperties>();
}

void TDVUndoModifyItemIntProperties::Undo(TDVEditDVData& DVData)
{
    if (TDVUndoModifyItemIntProperties* opposite = DVData.Do_ModifyItemIntProperties(
            ItemNo, SubObject, DVOppositeRecord(*this), AffectWidth, AffectSize, PropList))
        SetOppositeUndoInfoProps(*opposite);
}
