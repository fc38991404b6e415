// Table editing plugged into the editor: tables in an editor's document record their steps and property changes into its undo lists.
#pragma once

#include "richtext/tables/table_editing.h"

class TDVTableEditingLink : public IDVTableEditing
{
public:
    bool IsEditorDocument(TCustomDVData& DVData) override;
    TCustomDVData* RecordingDocument(TCustomDVData& DVData, int& ItemNo) override;
    bool UndoEnabled(TCustomDVData& DVData) override;
    TDVUndoInfo* AddStep(TCustomDVData& DVData, int ItemNo, std::unique_ptr<TDVTableStep> Step) override;
    void ItemModifyTerminator(TCustomDVData& DVData, int ItemNo, bool Opening) override;
    void ChangeIntProperties(TCustomDVData& DVData, int ItemNo, IDVNamedProperties& Object, int Row, int Col,
        const std::vector<TDVNamedIntValue>& Values, bool AffectWidth, bool AffectSize) override;
    void ChangeStrProperty(TCustomDVData& DVData, int ItemNo, IDVNamedProperties& Object, int Row, int Col,
        const QString& Name, const QString& Value) override;
    TCustomDVData* UndoListOwner(TDVUndoInfo* Record) override;
    void BeginGroup(TCustomDVData& DVData) override;
    void EndGroup(TCustomDVData& DVData) override;
};

// The one link of the process, installed when no other is.
void DVUseEditorTableEditing();
