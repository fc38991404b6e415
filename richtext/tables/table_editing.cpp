/*
 * Holds the process-wide editing link, unowned and none until set.
 */
#include "richtext/tables/table_editing.h"

namespace {

IDVTableEditing* Link = nullptr;

} // namespace

void DVSetTableEditing(IDVTableEditing* Editing)
{
    Link = Editing;
}

IDVTableEditing* DVTableEditing()
{
    return Link;
}
