// The bracket of an editing command: whether it changed the document, the change reported only then, and a document left laid out and undoable when the command fails half way.
#pragma once

class TDVEditDVData;

class TDVEditCommand
{
public:
    // OwnGroup: the command opens its own undo group, which a failure closes.
    TDVEditCommand(TDVEditDVData& Data, bool OwnGroup);
    // When left by an exception after the document changed: lays it all out again, closes the
    // command's group (whose records undo what was done) and reports the change.
    ~TDVEditCommand();
    TDVEditCommand(const TDVEditCommand&) = delete;
    TDVEditCommand& operator=(const TDVEditCommand&) = delete;

    // Whether a primitive changed the document since the command began.
    bool Changed() const;
    // Tells the editor control of the change, when there was one: a command that changed nothing
    // leaves the redo list and the modified mark as they were.
    void ReportChange() const;

private:
    TDVEditDVData& FData;
    bool FOwnGroup;
    unsigned FEdits;
    int FExceptions;
};

// Group mode for the scope: every group opened meanwhile goes into the one open now; the last scope
// to end closes it.
class TDVUndoGroupModeScope
{
public:
    explicit TDVUndoGroupModeScope(TDVEditDVData& Data);
    ~TDVUndoGroupModeScope();
    TDVUndoGroupModeScope(const TDVUndoGroupModeScope&) = delete;
    TDVUndoGroupModeScope& operator=(const TDVUndoGroupModeScope&) = delete;

private:
    TDVEditDVData& FData;
};
