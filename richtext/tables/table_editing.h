// What a table asks of the editor that holds it: whether a document is an editor's, undo steps of its grid and properties; none is set until table editing plugs in.
#pragma once

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class IDVNamedProperties;
class TCustomDVData;
class TDVTableStep;
class TDVUndoInfo;

// One value of a by-name property change.
using TDVNamedIntValue = std::pair<QString, int>;

class IDVTableEditing
{
public:
    virtual ~IDVTableEditing() = default;
    // Whether DVData (a document that holds a table, or a root document) belongs to an editor.
    virtual bool IsEditorDocument(TCustomDVData& DVData) = 0;
    // The editor's document that records the changes of the table at ItemNo of DVData: DVData
    // itself when it belongs to an editor, else the nearest one above it through the cells of the
    // tables that hold DVData (none when no editor holds it). ItemNo becomes the number there of
    // the table or of the table that holds it. The calls below that take a document and an item
    // number record there the same way.
    virtual TCustomDVData* RecordingDocument(TCustomDVData& DVData, int& ItemNo) = 0;
    // Whether the editor of DVData records undo now (its undo limit is not 0).
    virtual bool UndoEnabled(TCustomDVData& DVData) = 0;
    // Appends Step, a change of the table at ItemNo of DVData, to the current undo group. Answers
    // the record that now holds it: an opaque handle that the cells the step detaches keep and hand
    // back to UndoListOwner. None when nothing is recorded; the step is then dropped.
    virtual TDVUndoInfo* AddStep(TCustomDVData& DVData, int ItemNo, std::unique_ptr<TDVTableStep> Step) = 0;
    // Brackets the steps of one compound grid operation (Opening before, not Opening after).
    virtual void ItemModifyTerminator(TCustomDVData& DVData, int ItemNo, bool Opening) = 0;
    // Writes properties of Object (the table at ItemNo, or its cell at Row, Col; -1, -1 for the table)
    // by name as one undoable change; values that are already set record nothing.
    virtual void ChangeIntProperties(TCustomDVData& DVData, int ItemNo, IDVNamedProperties& Object, int Row, int Col,
        const std::vector<TDVNamedIntValue>& Values, bool AffectWidth, bool AffectSize)
        = 0;
    virtual void ChangeStrProperty(TCustomDVData& DVData, int ItemNo, IDVNamedProperties& Object, int Row, int Col,
        const QString& Name, const QString& Value)
        = 0;
    // The document that owns the undo list Record lies in: the document a detached cell reports to.
    virtual TCustomDVData* UndoListOwner(TDVUndoInfo* Record) = 0;
    // Brackets one operation of the table (inserted in DVData) so that its steps make one undo group.
    virtual void BeginGroup(TCustomDVData& DVData) { }
    virtual void EndGroup(TCustomDVData& DVData) { }
};

// The process-wide link to table editing; none by default (tables outside editors store their
// changes directly and record nothing). The link is not owned.
void DVSetTableEditing(IDVTableEditing* Editing);
IDVTableEditing* DVTableEditing();
