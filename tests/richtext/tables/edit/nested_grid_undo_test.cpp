// Grid operations on tables nested two and three deep in cells whose editors are closed (or in a closed cell under an open cell editor), every cell numbered: each is one undo step, undone and redone byte for byte and numbered as a fresh load of the document is.
#include "tests/richtext/tables/edit/numbered_table_fixture.h"

namespace {

// Three tables inside each other: the top-level 2 x 2 table's cell (0, 0) holds "a" and a 2 x 2
// table, whose cell (1, 1) holds "b" and a 2 x 2 table; every cell holds a list paragraph and a
// field.
class NestedNumberedTest : public NumberedTableTest
{
protected:
    void BuildNested()
    {
        BuildNumbered(2, 2, TCellContent::ListAndField);
        TDVTableItemInfo& top = Table();
        TDVTableCellData* outer = top.Cells(0, 0);
        auto middle = std::make_unique<TDVTableItemInfo>(2, 2, outer);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                middle->Cells(r, c)->Clear();
                Fill(*middle->Cells(r, c), QStringLiteral("m%1%2").arg(r).arg(c), TCellContent::ListAndField);
            }
        TDVTableCellData* inner = middle->Cells(1, 1);
        auto innermost = std::make_unique<TDVTableItemInfo>(2, 2, inner);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                innermost->Cells(r, c)->Clear();
                Fill(*innermost->Cells(r, c), QStringLiteral("i%1%2").arg(r).arg(c), TCellContent::ListAndField);
            }
        Fill(*inner, QStringLiteral("b"), TCellContent::ListAndField);
        Middle = middle.get();
        Innermost = innermost.get();
        inner->AddItem(QString(), std::move(innermost));
        Fill(*outer, QStringLiteral("a"), TCellContent::ListAndField);
        outer->AddItem(QString(), std::move(middle));
        // The top-level table is edited in a cell away from the nested ones, or not at all.
        top.CloseInplaceEditor(true);
        Format();
        Data().UndoList->Clear();
    }

    TDVTableItemInfo* Middle = nullptr;
    TDVTableItemInfo* Innermost = nullptr;
};

TEST_F(NestedNumberedTest, GridOperationsOnNestedTablesAreUndoneAndRedoneAsOneStep)
{
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Run;
    } operations[] = {
        {"insert a row copying row 0", [](TDVTableItemInfo& T) { T.InsertRows(1, 1, 0, false); }},
        {"insert two columns copying column 1", [](TDVTableItemInfo& T) { T.InsertCols(2, 2, 1, false); }},
        {"delete row 0", [](TDVTableItemInfo& T) { T.DeleteRows(0, 1, true); }},
        {"delete column 1", [](TDVTableItemInfo& T) { T.DeleteCols(1, 1, true); }},
        {"merge row 0", [](TDVTableItemInfo& T) { T.MergeCells(0, 0, 2, 1, true, true); }},
        {"merge every cell", [](TDVTableItemInfo& T) { T.MergeCells(0, 0, 2, 2, true, true); }},
        {"split a cell into 2 rows", [](TDVTableItemInfo& T) { T.Select(0, 1, 0, 0); T.SplitSelectedCellsHorizontally(2); }},
        {"split a cell into 3 columns", [](TDVTableItemInfo& T) { T.Select(1, 0, 0, 0); T.SplitSelectedCellsVertically(3); }},
        {"clear a cell listed twice", [](TDVTableItemInfo& T) { T.ClearCells({0, 1, 0}, {1, 0, 1}); }},
        {"a paragraph style over every cell", [](TDVTableItemInfo& T) { T.ApplyToCells(dvscParaStyle, 1, false); }},
        {"delete every column", [](TDVTableItemInfo& T) { T.DeleteCols(0, T.ColCount(), true); }},
    };
    for (const bool innermost : {true, false})
        for (const auto& operation : operations) {
            SCOPED_TRACE(testing::Message() << operation.Name << (innermost ? " in the innermost table" : " in the middle table"));
            BuildNested();
            TDVTableItemInfo& target = innermost ? *Innermost : *Middle;
            NumberedRoundTrip([&] { operation.Run(target); });
        }
}

// The cell editor open on the top-level cell that holds the middle table: an operation on the
// innermost table is a step of that editor, undone and redone there and, once the editor has
// closed, from the host.
TEST_F(NestedNumberedTest, AnOperationOnATableInAClosedCellUnderAnOpenCellEditorIsOneStepThere)
{
    BuildNested();
    const QByteArray start = DVF();
    Table().CreateInplace(-1, 0, 0, false, true, false, false, false);
    ASSERT_NE(Table().InplaceEditor(), nullptr);
    const QByteArray before = DVF();
    ASSERT_EQ(before, start);
    Innermost->InsertRows(0, 1, 0, false);
    Format();
    const QByteArray after = DVF();
    ASSERT_NE(after, before);
    UndoNow();
    EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undone in the cell editor";
    RedoNow();
    EXPECT_EQ(DVF().toStdString(), after.toStdString()) << "redone in the cell editor";
    Table().CloseInplaceEditor(true);
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), after.toStdString()) << "closed";
    EXPECT_TRUE(NumberedAsLoaded()) << "closed";
    UndoNow();
    Table().CloseInplaceEditor(true);
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undone from the host";
    EXPECT_TRUE(NumberedAsLoaded()) << "undone from the host";
    RedoNow();
    Table().CloseInplaceEditor(true);
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), after.toStdString()) << "redone from the host";
    EXPECT_TRUE(NumberedAsLoaded()) << "redone from the host";
}

} // namespace
