// List paragraphs pasted into a cell and undone and redone from the host after the cell editor closed.
#include "tests/richtext/tables/edit/cell_editing_fixture.h"

namespace {

// Checks that pastes made in an open cell editor can still be undone and redone from the host once
// that editor has closed. The fixture builds the lists and fills the clipboard; the test compares
// whole-document snapshots taken before and after the pastes.
class CellEditingUndoTest : public CellEditingTest
{
protected:
    // "one", a 2 x 1 table whose cells hold "cell" each, "two" and "three": all list paragraphs.
    void BuildLists()
    {
        Edit->Clear();
        AddListPara(Data(), QStringLiteral("one"));
        auto table = std::make_unique<TDVTableItemInfo>(2, 1, &Data());
        for (int r = 0; r < 2; ++r) {
            TDVTableCellData* cell = table->Cells(r, 0);
            cell->Clear();
            AddListPara(*cell, QStringLiteral("cell"));
        }
        Edit->AddItem(QString(), std::move(table));
        AddListPara(Data(), QStringLiteral("two"));
        AddListPara(Data(), QStringLiteral("three"));
        Edit->resize(400, 300);
        Format();
    }

    // Copies the host's last two paragraphs.
    void CopyLastTwo()
    {
        const int last = Data().ItemCount() - 1;
        // Each list paragraph takes two items, its marker and its text, so two paragraphs span
        // four: with last = 6 the selection runs from item 3 to item 6.
        Data().SetSelectionBounds(last - 3, Data().GetOffsBeforeItem(last - 3), last, Data().GetOffsAfterItem(last));
        Edit->Copy();
    }
};

TEST_F(CellEditingUndoTest, ListParagraphsPastedIntoACellAreUndoneAndRedoneFromTheHostAfterTheEditorClosed)
{
    for (const int pastes : {1, 2}) {
        SCOPED_TRACE(testing::Message() << pastes << " pastes");
        BuildLists();
        CopyLastTwo();
        const QByteArray before = DVF();
        Table().CreateInplace(-1, 1, 0, false, true, false, false, false);
        ASSERT_NE(CellEditor(), nullptr);
        TDVEditDVData* cell = CellEditor()->EditDVData();
        // Equal bounds select nothing, so the paste replaces nothing; item 1 is the cell's text,
        // after the marker at item 0.
        cell->SetSelectionBounds(1, cell->GetOffsBeforeItem(1), 1, cell->GetOffsBeforeItem(1));
        for (int i = 0; i < pastes; ++i) {
            Edit->Paste();
            Settle();
        }
        const QByteArray pasted = DVF();
        // Without a real change here, the undo comparisons below would pass trivially.
        ASSERT_NE(pasted, before);
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), pasted.toStdString()) << "closing the editor";
        // One undo per paste: two pastes must be two steps in the host.
        for (int i = 0; i < pastes; ++i) {
            Edit->Undo();
            Settle();
        }
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        // Closing any cell editor left open after the undos must not write old content back.
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        EXPECT_EQ(CellText(1, 0), QStringLiteral("cell"));
        for (int i = 0; i < pastes; ++i) {
            Edit->Redo();
            Settle();
        }
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), pasted.toStdString()) << "redo";
    }
}

} // namespace
