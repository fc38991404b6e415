/*
 * The undo methods hand stored values back to the document's Do_ primitives. Where the change can
 * alter an item's width, Undo first notes the width in OldWidth, and RequiresFullReformat2 later
 * compares against it, so it gives a meaningful answer only after Undo has run.
 */
#include "richtext/edit/undo/item_attribute_records.h"

#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_width_rule.h"

void TDVUndoStyleNoInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_StyleNo(ItemNo, WasStyleNo);
}

bool TDVUndoStyleNoInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}

// Fills the inherited OldWidth as well, because the base class's RequiresFullReformat2 also
// answers for this record.
void TDVUndoAssociatedTextStyleNoInfo::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_AssociatedTextStyleNo(ItemNo, WasStyleNo);
}

void TDVUndoChangeVAlignInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_ChangeVAlign(ItemNo, VAlign);
}

void TDVUndoResizeInfo::Undo(TDVEditDVData& DVData)
{
    // Measured before Do_Resize, as the former width can't be read from the item afterwards.
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_Resize(ItemNo, Width, Height, false);
}

bool TDVUndoResizeInfo::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}

void TDVUndoExtraIntProperty::Undo(TDVEditDVData& DVData)
{
    OldWidth = DVUndoWidthBefore(DVData, ItemNo);
    DVData.Do_ExtraIntProperty(ItemNo, Prop, OldValue);
}

bool TDVUndoExtraIntProperty::RequiresFullReformat2(TDVEditDVData& DVData)
{
    return DVUndoMinWidthChanged(DVData, ItemNo, OldWidth);
}

void TDVUndoExtraStrProperty::Undo(TDVEditDVData& DVData)
{
    DVData.Do_ExtraStrProperty(ItemNo, Prop, OldValue);
}

void TDVUndoTagInfo::Undo(TDVEditDVData& DVData)
{
    DVData.Do_Tag(ItemNo, WasTag, false);
}

void TDVUndoReformateRange::Undo(TDVEditDVData& DVData)
{
    // Passes the stored range on; no item attribute is restored here.
    DVData.Do_ReformateRange(ItemNo, LastAffectedItemNo, SuperReformat);
}
