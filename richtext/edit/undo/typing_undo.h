// Undo records of typing: a run of typed characters, undone one character at a time, and the characters undoing removed, redone one at a time.
#pragma once

#include "richtext/edit/undo/substring_undo.h"

// Length characters typed at Index of item ItemNo; each undo removes the last of them.
class TDVUndoTypingInfo : public TDVUndoInsertSubstringInfo
{
public:
    TDVUndoTypingInfo() { Action = dvuTyping; }
    bool Unicode = false;
    void Undo(TDVEditDVData& DVData) override;
};

// The characters that undoing typing removed (the last removed last); Index is the position after
// the first of them. Each undo types the last of them again.
class TDVRedoTypingInfo : public TDVUndoSubStringInfo
{
public:
    TDVRedoTypingInfo() { Action = dvuTyping; }
    int OldWidth = 0;
    bool Unicode = false;
    // Characters in s.
    int CharCount() const { return Unicode ? int(s.size() / 2) : int(s.size()); }
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};
