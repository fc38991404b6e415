// Undo records of paragraph attributes: paragraph styles of a range, paragraph starts, line breaks and page breaks.
#pragma once

#include "richtext/edit/undo/undo_info.h"
#include "richtext/model/support/integer_list.h"

// A record that keeps a list of integers.
class TDVUndoListInfo : public TDVUndoInfo
{
public:
    TDVIntegerList List;
};

// The paragraph styles items StartItemNo.. had, one entry per item.
class TDVUndoParaListInfo : public TDVUndoListInfo
{
public:
    bool FR = false;
    int StartItemNo = 0;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override { return FR; }
    void SetItemsRange(int& StartItem, int& EndItem, TDVEditDVData& DVData) override;
};

// Whether item ItemNo continued its paragraph, and its paragraph style before.
class TDVUndoNewLineInfo : public TDVUndoItemReachInfo
{
public:
    bool FR = false;
    bool WasSameAsPrev = false;
    int WasParaNo = -1;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override { return FR; }
};

class TDVUndoBRInfo : public TDVUndoItemNoInfo
{
public:
    bool WasBR = false;

    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoPageBreakInfo : public TDVUndoItemNoInfo
{
public:
    bool WasPageBreak = false;

    void Undo(TDVEditDVData& DVData) override;
};
