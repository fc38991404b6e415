/*
 * Brackets an editing command by comparing the document's edit count and the number of exceptions
 * in flight at its start with those at its end. On a normal exit the command itself closes its
 * group and calls ReportChange; on an exit by exception the destructor does both, with a full
 * layout in between.
 */
#include "richtext/edit/edit_command.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"

#include <QtGlobal>

#include <exception>

TDVEditCommand::TDVEditCommand(TDVEditDVData& Data, bool OwnGroup)
    : FData(Data)
    , FOwnGroup(OwnGroup)
    , FEdits(Data.EditCount())
    , FExceptions(std::uncaught_exceptions())
{ }

TDVEditCommand::~TDVEditCommand()
{
    if (std::uncaught_exceptions() <= FExceptions)
        return;
    // An exception leaving a destructor during unwinding would terminate the program, so both
    // handlers log it and stop it here.
    try {
        if (FOwnGroup)
            FData.EndUndoSequence();
        if (!Changed())
            return;
        FData.State.Exclude(dvstInvalidSelection);
        FData.Format(false);
        FData.Invalidate();
        ReportChange();
    } catch (const std::exception& e) {
        qWarning("An editing command failed, and so did laying out what it left: %s", e.what());
    } catch (...) {
        qWarning("An editing command failed, and so did laying out what it left");
    }
}

bool TDVEditCommand::Changed() const { return FData.EditCount() != FEdits; }

void TDVEditCommand::ReportChange() const
{
    if (Changed() && FData.Editor())
        FData.Change();
}

TDVUndoGroupModeScope::TDVUndoGroupModeScope(TDVEditDVData& Data)
    : FData(Data)
{
    FData.SetUndoGroupMode(true);
}

TDVUndoGroupModeScope::~TDVUndoGroupModeScope() { FData.SetUndoGroupMode(false); }
