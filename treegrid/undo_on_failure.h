// Undo steps of brackets whose closing may fail itself (it fires events): run only when the scope fails.
#pragma once

#include "platform/event_guard.h"

#include <utility>

// Runs Undo when the scope ends by an exception. A failure of Undo is reported and the first exception
// goes on. On the normal path the caller closes the bracket itself, after the guarded scope.
template <typename F>
[[nodiscard]] auto UndoOnFailure(const char* where, F undo)
{
    return OnScopeFail([where, undo = std::move(undo)]() mutable { Guarded(where, undo); });
}
