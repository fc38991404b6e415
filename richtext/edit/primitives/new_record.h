// A new undo record of the attribute primitives with its action set.
#pragma once

#include "richtext/edit/undo/undo_types.h"

#include <memory>

template <typename T> std::unique_ptr<T> DVNewUndoRecord(TDVUndoAction Action, int ItemNo)
{
    auto record = std::make_unique<T>();
    record->Action = Action;
    record->ItemNo = ItemNo;
    return record;
}
