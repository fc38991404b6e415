// Undo records of text changes inside one item: a deleted or inserted substring and a replaced text.
#pragma once

#include "richtext/edit/undo/undo_info.h"

// Characters deleted at Index; the undo inserts s again.
class TDVUndoDeleteSubstringInfo : public TDVUndoSubStringInfo
{
public:
    TDVUndoDeleteSubstringInfo() { Action = dvuDeleteSubstring; }
    int OldWidth = 0;
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

// Length characters inserted at Index; the undo deletes them.
class TDVUndoInsertSubstringInfo : public TDVUndoItemNoInfo
{
public:
    TDVUndoInsertSubstringInfo() { Action = dvuInsertSubstring; }
    int OldWidth = 0;
    int Index = 0;
    int Length = 0;
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

// The whole text of an item replaced; s is the old text.
class TDVUndoChangeTextInfo : public TDVUndoRawStringInfo
{
public:
    TDVUndoChangeTextInfo() { Action = dvuChangeText; }
    int OldWidth = 0;
    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};
