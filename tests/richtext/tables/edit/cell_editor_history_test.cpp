// The history of a closed cell editor among the host's steps: undoing and redoing across it keeps every step of the host in its place.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <functional>

namespace {

// Typing in a cell, then a step of the host; both undone and redone. The redo of the cell's typing
// closes the editor the undo had opened, and its history goes back to the host as it was: the
// host's step stays to be redone.
TEST_F(CellEditorTest, AHostStepAfterACellsTypingIsRedoneAfterTheTyping)
{
    const struct
    {
        const char* Name;
        TGrid Grid;
        std::function<void(TDVTableItemInfo&)> Step;
    } cases[] = {
        {"cell width", TGrid::Merged, [](TDVTableItemInfo& T) { T.SetCellBestWidth(70, 0, 0); }},
        {"column resize", TGrid::Merged, [](TDVTableItemInfo& T) { T.ResizeCol(0, 15, false); }},
        {"row insert", TGrid::Plain, [](TDVTableItemInfo& T) { T.InsertRows(1, 1, -1, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(c.Grid);
        const QByteArray before = DVF();
        table.CreateInplace(-1, 1, 1, false, true, false, false, false);
        Type(QStringLiteral("a"));
        table.CloseInplaceEditor(true);
        Format();
        const QByteArray typed = DVF();
        c.Step(table);
        Format();
        const QByteArray after = DVF();
        ASSERT_NE(after, typed);
        UndoNow();
        EXPECT_EQ(DVF().toStdString(), typed.toStdString());
        UndoNow();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        RedoNow();
        EXPECT_EQ(DVF().toStdString(), typed.toStdString());
        RedoNow();
        Format();
        EXPECT_EQ(DVF().toStdString(), after.toStdString());
    }
}

// Typing, Tab out of the last cell (a row is added) and typing in the new row: undoing everything
// there is to undo (typing goes back a character at a time) gives back the document of before, and
// redoing everything the document after.
TEST_F(CellEditorTest, TypingAroundARowAddedByTabIsUndoneAndRedoneWhole)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const QByteArray before = DVF();
    table.CreateInplace(-1, 3, 3, false, true, false, false, false);
    Type(QStringLiteral("ab "));
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    ASSERT_NE(CellEditor(), nullptr);
    ASSERT_EQ(CellEditor()->Row(), 4);
    Type(QStringLiteral("cc"));
    table.CloseInplaceEditor(true);
    Format();
    const QByteArray after = DVF();
    for (int i = 0; i < 20 && Edit->UndoAction() != dvutNone; ++i)
        UndoNow();
    EXPECT_EQ(Edit->UndoAction(), dvutNone);
    Format();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    for (int i = 0; i < 20 && Edit->RedoAction() != dvutNone; ++i)
        RedoNow();
    EXPECT_EQ(Edit->RedoAction(), dvutNone);
    table.CloseInplaceEditor(true);
    Format();
    EXPECT_EQ(DVF().toStdString(), after.toStdString());
}

} // namespace
