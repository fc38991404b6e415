// Operations that change nothing leave the history as it was: after an undo, a table operation or an editing command with nothing to do keeps the undo and redo lists, the document's DVF stays byte for byte, and the undone step is redone.
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/items/tag.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include <QBuffer>
#include <QKeyEvent>

namespace {

using UnchangingOperationsTest = TableEditTest;

// Run gets the editor, its document and the table, so that one list can hold grid operations,
// editing commands and work in a cell editor. Prepare may stay null; the test checks it before
// calling it.
struct TUnchangingCase
{
    const char* Name;
    std::function<void(TDocViewEdit&, TDVEditDVData&, TDVTableItemInfo&)> Run;
    // Made of the document before anything is recorded.
    std::function<void(TDocViewEdit&, TDVEditDVData&, TDVTableItemInfo&)> Prepare = nullptr;
};

// Cells (0, 0) and (0, 1) hold an empty line only.
void EmptyFirstCells(TDocViewEdit&, TDVEditDVData&, TDVTableItemInfo& Table)
{
    // These two cells are the ones the cases with this preparation act on: ClearCells({0, 0}, {0,
    // 1}) and Select(0, 0, 0, 1) both cover columns 0 and 1 of row 0. Change them together.
    for (int c = 0; c < 2; ++c) {
        Table.Cells(0, c)->Clear();
        Table.Cells(0, c)->AddNL(QString(), 0, 0);
    }
}

// The item of the last paragraph ("after").
int LastItem(const TDVEditDVData& Data)
{
    // Counted afresh on each call, so it holds after a step that adds items. The document must
    // have at least one item, or the result is -1.
    return Data.ItemCount() - 1;
}

// Sets both ends of the selection to the same place, after the last item. That leaves a caret with
// nothing selected, which the cases about commands without a selection depend on.
void CaretAtEnd(TDVEditDVData& Data)
{
    const int last = LastItem(Data);
    Data.SetSelectionBounds(last, Data.GetOffsAfterItem(last), last, Data.GetOffsAfterItem(last));
}

// A key pressed and released as the window system sends it.
void PressKey(TDocViewEdit& Edit, int Code)
{
    // sendEvent delivers the event before it returns, so the event can live on the stack and the
    // key has been handled by the time the case goes on.
    QKeyEvent press(QEvent::KeyPress, Code, Qt::NoModifier);
    QCoreApplication::sendEvent(&Edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Code, Qt::NoModifier);
    QCoreApplication::sendEvent(&Edit, &release);
}

// Selects from before the last item to after it. This is the whole paragraph as long as the
// paragraph consists of that single item.
void SelectLastParagraph(TDVEditDVData& Data)
{
    const int last = LastItem(Data);
    Data.SetSelectionBounds(last, Data.GetOffsBeforeItem(last), last, Data.GetOffsAfterItem(last));
}

const std::vector<TUnchangingCase>& UnchangingCases()
{
    using E = TDocViewEdit;
    using D = TDVEditDVData;
    using T = TDVTableItemInfo;
    // The cases are written for the Merged grid the test builds, with its 2 x 2 cell at (1, 1).
    // The block of rows 0 and 1 and columns 0 and 1 would take just a corner of that cell, so the
    // merge is refused; row 3 and cell (0, 0) lie outside it and count as single cells.
    static const std::vector<TUnchangingCase> cases = {
        // Grid operations on cells that are not merged, or with nothing to do.
        {"unmerge a cell that is not merged", [](E&, D&, T& t) { t.UnmergeCells(0, 0, 1, 1, true, true); }},
        {"unmerge a row of single cells", [](E&, D&, T& t) { t.UnmergeCells(3, 0, 4, 1, true, true); }},
        {"unmerge the selected single cell", [](E&, D&, T& t) { t.Select(0, 0, 0, 0); t.UnmergeSelectedCells(true, true); }},
        {"merge a single cell", [](E&, D&, T& t) { t.MergeCells(0, 0, 1, 1, true, true); }},
        {"merge that would cut the merged cell", [](E&, D&, T& t) { t.MergeCells(0, 0, 2, 2, true, true); }},
        {"merge the selected single cell", [](E&, D&, T& t) { t.Select(3, 3, 0, 0); t.MergeSelectedCells(true); }},
        {"split a cell into one column", [](E&, D&, T& t) { t.Select(0, 0, 0, 0); t.SplitSelectedCellsVertically(1); }},
        {"split a cell into one row", [](E&, D&, T& t) { t.Select(0, 0, 0, 0); t.SplitSelectedCellsHorizontally(1); }},
        {"insert no rows", [](E&, D&, T& t) { t.InsertRows(1, 0, -1, false); }},
        {"insert no columns", [](E&, D&, T& t) { t.InsertCols(1, 0, -1, false); }},
        {"delete empty rows where none are", [](E&, D&, T& t) { t.DeleteEmptyRows(); }},
        {"delete empty columns where none are", [](E&, D&, T& t) { t.DeleteEmptyCols(); }},
        {"clear no cells", [](E&, D&, T& t) { t.ClearCells({}, {}); }},
        {"paragraph style 1 over the selected cells with none selected",
            [](E&, D&, T& t) { t.Deselect(); t.ApplyToCells(dvscParaStyle, 1, true); }},
        {"clear cells that hold nothing", [](E&, D&, T& t) { t.ClearCells({0, 0}, {0, 1}); }, EmptyFirstCells},
        {"delete the content of selected cells that hold nothing",
            [](E&, D&, T& t) { t.Select(0, 0, 0, 1); t.DeletePartiallySelected(); }, EmptyFirstCells},
        {"paragraph style 0 over every cell", [](E&, D&, T& t) { t.ApplyToCells(dvscParaStyle, 0, false); }},
        {"text style 0 over the selected cells", [](E&, D&, T& t) { t.Select(0, 0, 1, 1); t.ApplyToCells(dvscTextStyle, 0, true); }},
        {"a cell's own colour", [](E&, D&, T& t) { t.SetCellColor(t.Cells(0, 0)->Color(), 0, 0); }},
        {"a cell's own hint", [](E&, D&, T& t) { t.SetCellHint(QString(), 0, 0); }},
        {"a row's own alignment", [](E&, D&, T& t) { t.SetRowVAlign(t.Rows().Row(1)->VAlign, 1); }},
        {"the table's own border width", [](E&, D&, T& t) { t.WriteBorderWidth(t.BorderWidth()); }},
        {"a cell's own best width", [](E&, D&, T& t) { t.SetCellBestWidth(t.Cells(0, 0)->BestWidth(), 0, 0); }},
        // Editing commands with nothing to do.
        {"text style 0 over text in style 0", [](E& e, D& d, T&) { SelectLastParagraph(d); e.ApplyTextStyle(0); }},
        {"text style 1 with nothing selected", [](E& e, D& d, T&) { CaretAtEnd(d); e.ApplyTextStyle(1); }},
        {"paragraph style 0 over a paragraph in style 0 with the caret in a cell", [](E&, D&, T& t) {
             // Opens the cell editor on (1, 1). A case that opens an editor also closes it, so
             // that the test compares the document with no editor left open on a cell.
             t.CreateInplace(-1, 1, 1, false, true, false, false, false);
             // The command goes to the cell's editor and not to the document's, so this covers a
             // command without effect that is given one level down.
             t.InplaceEditor()->ApplyParaStyle(0);
             t.CloseInplaceEditor(true);
         }},
        {"unused list styles deleted where none is unused",
            [](E& e, D&, T&) { e.DeleteUnusedStyles(false, false, true); },
            [](E& e, D&, T&) { e.DeleteUnusedStyles(false, false, true); }},
        {"paragraph style 0 over a paragraph in style 0", [](E& e, D& d, T&) { CaretAtEnd(d); e.ApplyParaStyle(0); }},
        {"lists removed where there are none", [](E& e, D& d, T&) { SelectLastParagraph(d); e.RemoveLists(false); }},
        {"list levels changed where there are none", [](E& e, D& d, T&) { SelectLastParagraph(d); e.ChangeListLevels(1); }},
        {"an item's own text", [](E& e, D& d, T&) { e.SetItemTextEdW(LastItem(d), d.GetItemTextW(LastItem(d))); }},
        {"an item's own tag", [](E& e, D& d, T&) { e.SetItemTagEd(LastItem(d), d.GetItem(LastItem(d))->Tag); }},
        {"no text typed", [](E& e, D& d, T&) { CaretAtEnd(d); e.InsertText(QString()); }},
        {"delete with nothing selected", [](E& e, D& d, T&) { CaretAtEnd(d); e.DeleteSelection(); }},
        {"cut with nothing selected", [](E& e, D& d, T&) { CaretAtEnd(d); e.CutDef(); }},
        {"an empty DVF fragment inserted", [](E& e, D& d, T&) {
             CaretAtEnd(d);
             // A buffer without data, opened for reading because a QBuffer cannot be read before
             // that. The insertion meets the end of the stream at once.
             QBuffer empty;
             empty.open(QIODevice::ReadOnly);
             e.InsertDVFFromStreamEd(empty);
         }},
        {"Delete at the document's end", [](E& e, D& d, T&) { CaretAtEnd(d); PressKey(e, Qt::Key_Delete); }},
        {"Backspace at the document's start", [](E& e, D& d, T&) {
             // Both ends lie before item 0, so nothing is selected and there is nothing in front
             // of the caret for Backspace to remove.
             d.SetSelectionBounds(0, d.GetOffsBeforeItem(0), 0, d.GetOffsBeforeItem(0));
             PressKey(e, Qt::Key_Backspace);
         }},
        {"a checkpoint removed where there is none", [](E& e, D& d, T&) { e.RemoveCheckpointEd(LastItem(d)); }},
        {"a cell item's own text in the cell editor", [](E&, D&, T& t) {
             t.CreateInplace(-1, 0, 0, false, true, false, false, false);
             TDVTableInplaceEdit* cell = t.InplaceEditor();
             // Writes back the text just read from the same item, so the command runs with a value
             // that is no change. The pointer to the editor is not used after the close that
             // follows.
             cell->SetItemTextEdW(0, cell->EditDVData()->GetItemTextW(0));
             t.CloseInplaceEditor(true);
         }},
        {"no text typed in the cell editor", [](E&, D&, T& t) {
             t.CreateInplace(-1, 0, 0, false, true, false, false, false);
             t.InplaceEditor()->InsertText(QString());
             t.CloseInplaceEditor(true);
         }},
    };
    return cases;
}

// Each case after an undone step: the lists keep their groups, the DVF its bytes, and the step is
// redone. The step is a grid operation, and then typing in the document.
TEST_F(UnchangingOperationsTest, LeavesTheUndoAndRedoListsAsTheyWere)
{
    // Not static like the list of cases, since the second step captures the running test. The
    // first step inserts at row 4 of the 4-row grid with row 3 as the model, which appends a row.
    const std::vector<std::pair<const char*, std::function<void(TDVTableItemInfo&)>>> steps = {
        {"a row inserted", [](TDVTableItemInfo& T) { T.InsertRows(4, 1, 3, false); }},
        {"text typed", [this](TDVTableItemInfo&) {
             CaretAtEnd(Data());
             Edit->InsertText(QStringLiteral(" more"));
         }},
    };
    // Each step is paired with each case on a newly built document, so neither the history nor the
    // content of one pair reaches the next.
    for (const auto& [stepName, step] : steps)
        for (const TUnchangingCase& c : UnchangingCases()) {
            SCOPED_TRACE(std::string(stepName) + ", then " + c.Name);
            TDVTableItemInfo& table = Build(TGrid::Merged);
            // Runs before the step, so its edits belong to the starting document. The case of
            // unused list styles uses it to delete them in advance, which leaves its Run none to
            // find.
            if (c.Prepare) {
                c.Prepare(*Edit, Data(), table);
                Format();
            }
            step(table);
            Format();
            // Kept for the end of the round: the redo has to give exactly these bytes again.
            const QByteArray stepped = DVF();
            UndoNow();
            // The state after the undo is the base for the comparison, because this is the
            // document the case runs on.
            const QByteArray undone = DVF();
            // If the step had changed nothing, the redo check below would hold for no reason. An
            // ASSERT ends the whole test here, with the pairs still to come.
            ASSERT_NE(undone, stepped);
            const int undoGroups = UndoGroups(), redoGroups = Data().RedoList->Count();
            // The step must have been one group, now waiting to be redone. A recorded change would
            // normally drop that group, so its survival shows that the case recorded nothing.
            ASSERT_EQ(redoGroups, 1);
            c.Run(*Edit, Data(), table);
            // Work the case left for the event loop is done now, so that a late change to the
            // document or the history still shows in the checks below.
            QApplication::processEvents();
            Format();
            EXPECT_EQ(DVF().toStdString(), undone.toStdString());
            EXPECT_EQ(UndoGroups(), undoGroups);
            EXPECT_EQ(Data().RedoList->Count(), redoGroups);
            // The lost group has already been reported by the check above. Going on would call
            // redo with an empty list, so the round ends and the next case still runs.
            if (Data().RedoList->Count() == 0)
                continue;
            RedoNow();
            EXPECT_EQ(DVF().toStdString(), stepped.toStdString());
        }
}

} // namespace
