// The history of a closed cell editor among the host's steps: undoing and redoing across it keeps every step of the host in its place.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <QKeyEvent>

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

// Two letters typed in a cell, undone and then redone from the host a letter at a time. Each step
// opens the cell's editor and leaves the letter to the editor's own step, which runs from the event
// loop; the editor is closed before that ran: by a click in the host away from the table, by the
// program, or by the next Ctrl+Z (Ctrl+Shift+Z) pressed before the event loop ran. Every step asked
// is done all the same: each Undo takes a letter back, each Redo puts one back.
TEST_F(CellEditorTest, AStepOfACellsHistoryIsDoneHoweverItsEditorIsClosed)
{
    const auto key = [&](bool Redo) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
            QStringLiteral("\x1a"));
        QApplication::sendEvent(Edit.get(), &press);
    };
    const struct
    {
        const char* Name;
        // Asks one step of the host (Redo: a redo) and closes the editor it opens before the event
        // loop runs; for the keys, two steps.
        std::function<void(bool Redo)> Step;
        int Steps;
    } cases[] = {
        {"a click in the host", [&](bool Redo) {
            Redo ? Edit->Redo() : Edit->Undo();
            ASSERT_NE(CellEditor(), nullptr);
            int left = 0, top = 0;
            Data().GetItemClientCoords(0, left, top);
            Click(QPoint(left + 3, top + 3), 100000);
            ASSERT_EQ(CellEditor(), nullptr);
        }, 1},
        {"the program", [&](bool Redo) {
            Redo ? Edit->Redo() : Edit->Undo();
            ASSERT_NE(CellEditor(), nullptr);
            Table().CloseInplaceEditor(true);
        }, 1},
        {"the next key", [&](bool Redo) {
            key(Redo);
            key(Redo);
        }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Plain);
        Edit->ClearUndo();
        std::vector<QByteArray> states{DVF()};
        table.CreateInplace(-1, 1, 1, false, false, true, false, false);
        for (const char* letter : {"a", "b"}) {
            Type(QString::fromLatin1(letter));
            table.CloseInplaceEditor(true);
            Format();
            states.push_back(DVF());
            table.CreateInplace(-1, 1, 1, false, false, true, false, false);
        }
        table.CloseInplaceEditor(true);
        for (int at = 2; at > 0; at -= c.Steps) {
            c.Step(false);
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            table.CloseInplaceEditor(true);
            EXPECT_EQ(DVF().toStdString(), states[size_t(at - c.Steps)].toStdString()) << "undo to state " << at - c.Steps;
        }
        for (int at = 0; at < 2 && Edit->RedoAction() != dvutNone; at += c.Steps) {
            c.Step(true);
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            table.CloseInplaceEditor(true);
            EXPECT_EQ(DVF().toStdString(), states[size_t(at + c.Steps)].toStdString()) << "redo to state " << at + c.Steps;
        }
        EXPECT_EQ(DVF().toStdString(), states[2].toStdString()) << "all redone";
    }
}

// A letter typed in a cell of the table nested in cell (0, 0), then another cell of that table
// opened: the outer cell editor holds the letter's step, and the inner one open in it has no step
// of its own, so an undo (redo) asked there is posted to the outer editor, to run once it has
// closed the inner one (asked from the host, or by Ctrl+Z pressed in the outer editor). The outer
// editor is closed before the event loop ran that: by the program, or by a click in the host away
// from the table. The undo takes the letter back all the same, and the redo puts it back.
TEST_F(CellEditorTest, AnUndoPostedPastAnInnerCellEditorIsDoneHoweverTheOuterEditorIsClosed)
{
    const auto fromHost = [&](bool Redo) { Redo ? Edit->Redo() : Edit->Undo(); };
    const auto byKey = [&](bool Redo) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier,
            QStringLiteral("\x1a"));
        QApplication::sendEvent(CellEditor(), &press);
    };
    const auto byProgram = [&] { Table().CloseInplaceEditor(true); };
    const auto byClick = [&] {
        int left = 0, top = 0;
        Data().GetItemClientCoords(0, left, top);
        Click(QPoint(left + 3, top + 3), 200000);
    };
    const struct
    {
        const char* Name;
        std::function<void(bool Redo)> Ask;
        std::function<void()> Close;
    } cases[] = {
        {"from the host, closed by the program", fromHost, byProgram},
        {"from the host, closed by a click in the host", fromHost, byClick},
        {"by the key, closed by the program", byKey, byProgram},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TDVTableItemInfo& table = Build(TGrid::Nested);
        Edit->ClearUndo();
        const QByteArray before = DVF();
        auto* inner = dynamic_cast<TDVTableItemInfo*>(table.Cells(0, 0)->GetItem(table.Cells(0, 0)->ItemCount() - 1));
        ASSERT_NE(inner, nullptr);
        const auto settle = [] {
            for (int i = 0; i < 6; ++i)
                QApplication::processEvents();
        };
        // The letter, and the inner editor moved on: its history folds into the outer editor's.
        inner->EditCell(0, 0);
        ASSERT_NE(inner->InplaceEditor(), nullptr);
        inner->InplaceEditor()->InsertText(QStringLiteral("x"));
        inner->EditCell(1, 1);
        settle();
        const QByteArray typed = DVF();
        ASSERT_NE(typed, before);
        ASSERT_NE(Edit->UndoAction(), dvutNone);

        c.Ask(false);
        c.Close();
        settle();
        table.CloseInplaceEditor(true);
        EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undone";

        // The redo the same way: redone and undone again with the editors left open, the letter's
        // redo is the outer editor's once the inner one moves on to another cell.
        Edit->Redo();
        settle();
        table.CloseInplaceEditor(true);
        ASSERT_EQ(DVF().toStdString(), typed.toStdString());
        Edit->Undo();
        settle();
        ASSERT_NE(inner->InplaceEditor(), nullptr);
        inner->EditCell(1, 1);
        settle();
        ASSERT_NE(Edit->RedoAction(), dvutNone);
        c.Ask(true);
        c.Close();
        settle();
        table.CloseInplaceEditor(true);
        EXPECT_EQ(DVF().toStdString(), typed.toStdString()) << "redone";
    }
}

} // namespace
