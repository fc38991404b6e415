// Where the mouse handling meets the cell editor: a press that opens it, and its closing and reopening around a rule drag. No cell editor exists yet, so none opens and there is nothing to close.
#include "richtext/tables/table_item.h"

bool TDVTableItemInfo::OpenCellEditorOnPress(int, int, int, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    return false;
}

void TDVTableItemInfo::SaveInplace() { }

void TDVTableItemInfo::RestoreInplace() { }
