// Undo records of item attributes: text style, associated text style, alignment, control size, extra properties, tag and reformat requests.
#pragma once

#include "richtext/edit/undo/undo_info.h"
#include "richtext/model/storage/dvf_extra_properties.h"
#include "richtext/model/items/item_types.h"
#include "richtext/model/items/tag.h"

#include <QString>

// The text style item ItemNo had.
class TDVUndoStyleNoInfo : public TDVUndoItemNoInfo
{
public:
    int OldWidth = 0;
    int WasStyleNo = 0;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

// The associated text style of a label or marker.
class TDVUndoAssociatedTextStyleNoInfo : public TDVUndoStyleNoInfo
{
public:
    void Undo(TDVEditDVData& DVData) override;
};

class TDVUndoChangeVAlignInfo : public TDVUndoItemNoInfo
{
public:
    TDVVAlign VAlign = dvvaBaseline;

    void Undo(TDVEditDVData& DVData) override;
};

// The size an embedded control had.
class TDVUndoResizeInfo : public TDVUndoItemNoInfo
{
public:
    int OldWidth = 0;
    int Width = 0;
    int Height = 0;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

class TDVUndoExtraIntProperty : public TDVUndoItemNoInfo
{
public:
    int OldWidth = 0;
    int OldValue = 0;
    TDVExtraItemProperty Prop = dvepUnknown;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFullReformat2(TDVEditDVData& DVData) override;
};

class TDVUndoExtraStrProperty : public TDVUndoItemNoInfo
{
public:
    QString OldValue;
    TDVExtraItemStrProperty Prop = dvespUnknown;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFormat() const override { return false; }
};

// The tag item ItemNo had (a copy of it).
class TDVUndoTagInfo : public TDVUndoItemNoInfo
{
public:
    TDVTag WasTag;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresFormat() const override { return false; }
};

// Changes nothing: makes the undo of its group lay out ItemNo..LastAffectedItemNo again, and with
// SuperReformat the whole root document.
class TDVUndoReformateRange : public TDVUndoItemReachInfo
{
public:
    bool SuperReformat = false;

    void Undo(TDVEditDVData& DVData) override;
    bool RequiresSuperFormat() const override { return SuperReformat; }
    bool ChangesDocument() const override { return false; }
};
