// One editor operation (a paragraph or text style, a style conversion) run over the content of many cells of a table, as one undo step that gives back the cells as they were.
#include "platform/event_guard.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/numbering_batch.h"
#include "richtext/tables/edit/table_undo_group.h"
#include "richtext/tables/grid/table_rows.h"
#include "richtext/tables/grid/table_steps.h"
#include "richtext/tables/table_editing.h"
#include "richtext/tables/table_item.h"
#include "richtext/tables/table_item_impl.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Runs the operation on the whole content of Temp (formatted, all selected).
void RunOn(TDVEditDVData& Temp, TDVEStyleConversionType ConvType, int UserData)
{
    switch (ConvType) {
    case dvscParaStyle:
    case dvscParaStyleConversion:
        Temp.ApplyParaStyle(UserData, ConvType);
        break;
    case dvscTextStyle:
        // The editor's command: text of a protected style keeps it.
        Temp.Editor()->ApplyTextStyle(UserData);
        break;
    case dvscTextStyleConversion:
        Temp.ApplyStyleConversion_(UserData, ConvType, false);
        break;
    case dvscParaStyleTemplate:
        Temp.Editor()->ApplyParaStyleTemplate(UserData);
        break;
    case dvscTextStyleTemplate:
        Temp.Editor()->ApplyTextStyleTemplate(UserData, false);
        break;
    }
}

// The editor that shows the table's document: its own editor, or the root editor for a cell.
TCustomDocViewEdit* EditorShowing(TCustomDVData* Document)
{
    auto* data = dynamic_cast<TDVEditDVData*>(Document);
    if (!data && Document)
        data = dynamic_cast<TDVEditDVData*>(Document->GetAbsoluteRootData());
    return data ? data->Editor() : nullptr;
}

// The hidden editor the cells' content is changed in: it edits as the editor showing the table does
// (its options, editing options, style sheet, reading direction and measures), and records no undo
// of its own (the cells it changed go into the table's step whole).
std::unique_ptr<TDocViewEdit> CreateTemporalEditor(TCustomDVData* Document)
{
    auto temp = std::make_unique<TDocViewEdit>();
    temp->SetUndoLimit(0);
    temp->SetStyle(Document ? Document->GetDVStyle() : nullptr);
    TCustomDocViewEdit* shown = EditorShowing(Document);
    if (shown) {
        temp->Options = shown->Options;
        temp->EditorOptions = shown->EditorOptions;
        temp->SetBiDiModeUnformatted(shown->BiDiMode());
        temp->SetTextBackend(shown->TextBackend());
    }
    temp->resize(std::max(shown ? shown->width() : 0, 200), 100);
    return temp;
}

// The conversion a style conversion over the cells answers with: that of the editor's command
// running it, else (a program called it) the handler of the editor showing the table.
void TakeConversion(TDVEditDVData& Temp, const TDVEditDVData* Host, TCustomDocViewEdit* Editor,
    TDVEStyleConversionType ConvType)
{
    if (Host && Host->FCurStyleConversion) {
        Temp.FCurStyleConversion = Host->FCurStyleConversion;
        return;
    }
    if (!Editor || (ConvType != dvscParaStyleConversion && ConvType != dvscTextStyleConversion))
        return;
    const TDVStyleConversionEvent& handler =
        ConvType == dvscParaStyleConversion ? Editor->OnParaStyleConversion : Editor->OnStyleConversion;
    if (handler)
        Temp.FCurStyleConversion = [Editor, handler](TCustomDocViewEdit*, int StyleNo, int, int UserData,
                                       bool AppliedToText, int& NewStyleNo, bool) {
            handler(Editor, StyleNo, UserData, AppliedToText, NewStyleNo);
        };
}

} // namespace

void TDVTableItemInfo::ApplyStyleConversionToSubDVDatas(int UserData, bool SelectedOnly, TDVEStyleConversionType ConvType)
{
    ApplyToCells(ConvType, UserData, SelectedOnly);
}

void TDVTableItemInfo::ApplyToCells(TDVEStyleConversionType ConvType, int UserData, bool SelectedOnly)
{
    if (!F->Options.Contains(dvtoEditing))
        return;
    int top = 0, left = 0, cols = 0, rows = 0;
    // Over the selected cells the operation is the editor's: it runs only where the editor allows a change.
    if (SelectedOnly && (!GetNormalizedSelectionBounds(false, top, left, cols, rows) || !CanChangeInEditor()))
        return;
    // The edited cell's content goes back into the cell, to be restyled with the others; the
    // editor's history goes to the document's lists before this step.
    CloseInplaceEditor(true);
    auto* host = dynamic_cast<TDVEditDVData*>(F->Rows.MainDVData);
    // The temporal editor: the cells' content is copied into it, changed there, and the changed
    // copy takes the cell's place, the old cell going into the undo step.
    const std::unique_ptr<TDocViewEdit> tempEditor = CreateTemporalEditor(F->Rows.MainDVData);
    TDocViewEdit& temp = *tempEditor;
    TDVEditDVData& data = *temp.EditDVData();
    TakeConversion(data, host, EditorShowing(F->Rows.MainDVData), ConvType);

    // The old cells go into a step that gives them back. The step is recorded, the table's modify
    // bracket opened and the numbering batched at the first cell that changes: an operation that
    // changes nothing records and lays out nothing.
    IDVTableEditing* link = DVTableEditing();
    const int itemNo = GetUndoItemNo();
    bool changed = false;
    int modifyData = 0;
    // Over selected cells the editor leaves the table to the table: it is laid out again and the
    // editor tells of the change.
    const auto done = OnScopeExit([&] {
        if (!changed || !SelectedOnly)
            return;
        EndTableModify(modifyData);
        DoEditorChange(true);
    });
    {
        std::optional<TTableUndoGroup> group;
        std::optional<TDVNumberingBatch> numbering;
        TDVTableSwapCellsStep* step = nullptr;
        TDVUndoInfo* container = nullptr;
        // Every cell that meets the selection, merged cells reaching into it from outside too.
        for (int r = 0; r < RowCount(); ++r)
            for (int c = 0; c < ColCount(); ++c) {
                TDVTableCellData* cell = Cells(r, c);
                if (!cell || (SelectedOnly && !IsCellSelected(r, c)) || !QueryCellEditing(r, c, true))
                    continue;
                temp.Clear();
                data.AppendFrom(cell);
                temp.Format();
                temp.SelectAll();
                const unsigned edits = data.EditCount();
                {
                    // The content is laid out where it goes back, in its cell.
                    data.State.Include(dvstSkipFormatting);
                    const auto laidOutInCell = OnScopeExit([&] { data.State.Exclude(dvstSkipFormatting); });
                    RunOn(data, ConvType, UserData);
                }
                if (data.EditCount() == edits)
                    continue;
                if (!changed) {
                    changed = true;
                    if (SelectedOnly)
                        modifyData = BeginTableModify();
                    group.emplace(*this);
                    numbering.emplace();
                    if (link && F->Rows.MainDVData && itemNo >= 0) {
                        auto record = std::make_unique<TDVTableSwapCellsStep>();
                        step = record.get();
                        container = link->AddStep(*F->Rows.MainDVData, itemNo, std::move(record));
                        if (!container)
                            step = nullptr;
                    }
                }
                // The changed copy takes the cell's place in the grid before it receives its items,
                // so that they are counted in the lists where they stand.
                TDVTableRow* row = F->Rows.Row(r);
                auto fresh = std::make_unique<TDVTableCellData>(row);
                fresh->AssignAttributesFrom(*cell, true, 1, 1);
                fresh->CopyCellBox(*cell);
                fresh->SetSpans(cell->RowSpan(), cell->ColSpan());
                fresh->Clear();
                TDVTableCellData& now = *fresh;
                std::unique_ptr<TDVTableCellData> old = row->PutCell(c, std::move(fresh));
                if (step) {
                    old->MovingToUndoList(container);
                    step->RowList.push_back(r);
                    step->ColList.push_back(c);
                    step->OldCells.push_back(std::move(old));
                } else {
                    old.reset();
                }
                data.Deselect(nullptr, false);
                now.DrainFrom(&data);
            }
    }
    if (!changed)
        return;
    if (auto* document = dynamic_cast<TCustomDVFormattedData*>(F->Rows.MainDVData); document && GetMyItemNo() >= 0)
        document->LaterSetBackLiveSpellingTo(GetMyItemNo(), 0, false);
    Changed();
}
