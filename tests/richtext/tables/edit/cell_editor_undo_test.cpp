// Typing in a cell editor is undone from the cell and from the host, both ways, typing in several cells is undone and redone whole, and a read-only host opens its cells read-only.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "richtext/edit/undo/undo_list.h"

namespace {

TEST_F(CellEditorTest, TypingInACellIsUndoneFromTheCellAndFromTheHost)
{
    Build(TGrid::Merged);
    const QByteArray before = DVF();
    Table().CreateInplace(-1, 1, 1, false, true, false, false, false);
    Type(QStringLiteral("a"));
    const QByteArray typed = DVF();
    ASSERT_NE(typed, before);
    // The host's undo reaches the open editor's own history.
    Edit->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    Edit->Redo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), typed.toStdString());

    // Closed, the cell's history is one group of the host: undo opens the editor again there.
    const int groups = UndoGroups();
    Table().CloseInplaceEditor(true);
    EXPECT_EQ(UndoGroups(), groups + 1);
    Edit->Undo();
    QApplication::processEvents();
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 1);
    EXPECT_EQ(CellEditor()->Col(), 1);
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    // ... and its redo, kept in the editor, brings the typing back.
    Edit->Redo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), typed.toStdString());
    Table().CloseInplaceEditor(true);
    EXPECT_EQ(DVF().toStdString(), typed.toStdString());
}

TEST_F(CellEditorTest, ThreeTypedCharactersAreUndoneAndRedoneOneByOneFromTheHostAndFromTheCell)
{
    // Undo and redo come from the host or from the cell editor; the editor stays open or is
    // closed after the typing and again before the redos, so that the history goes to the host as
    // one record and comes back into the cell.
    struct TCase
    {
        bool UndoFromCell;
        bool RedoFromCell;
        bool Close;
    };
    for (const TCase c : {TCase{false, false, false}, TCase{true, true, false}, TCase{false, true, false},
             TCase{true, false, false}, TCase{false, false, true}, TCase{true, true, true}, TCase{false, true, true},
             TCase{true, false, true}}) {
        SCOPED_TRACE(testing::Message() << "undo from " << (c.UndoFromCell ? "cell" : "host") << ", redo from "
                                        << (c.RedoFromCell ? "cell" : "host") << (c.Close ? ", closed" : ", open"));
        TDVTableItemInfo& table = Build(TGrid::Merged);
        const int hostGroups = UndoGroups();
        const QString text = CellText(1, 1);
        table.CreateInplace(-1, 1, 1, false, false, true, false, false);
        std::vector<std::string> states{DVF().toStdString()};
        for (const QChar ch : QStringLiteral("abc")) {
            Type(QString(ch));
            states.push_back(DVF().toStdString());
        }
        ASSERT_EQ(CellText(1, 1), text + QStringLiteral("abc"));
        if (c.Close) {
            table.CloseInplaceEditor(true);
            // The whole session is one record of the host.
            EXPECT_EQ(UndoGroups(), hostGroups + 1);
            EXPECT_EQ(DVF().toStdString(), states[3]);
        }
        // A step that reaches the host first may hand the cell its history and leave the cell's
        // undo to the event loop behind its own: two rounds of posted events.
        const auto step = [this, &table](bool FromCell, bool IsRedo) {
            TCustomDocViewEdit* target = FromCell && table.InplaceEditor() ? table.InplaceEditor() : Edit.get();
            if (IsRedo)
                target->Redo();
            else
                target->Undo();
            QApplication::processEvents();
            QApplication::processEvents();
        };
        for (int i = 2; i >= 0; --i) {
            step(c.UndoFromCell, false);
            EXPECT_EQ(DVF().toStdString(), states[size_t(i)]) << "undo to " << i << " characters";
        }
        // Nothing of the typing is left to undo; the host's history before it was empty.
        step(c.UndoFromCell, false);
        EXPECT_EQ(DVF().toStdString(), states[0]);
        if (c.Close) {
            table.CloseInplaceEditor(true);
            EXPECT_EQ(DVF().toStdString(), states[0]);
        }
        for (int i = 1; i <= 3; ++i) {
            step(c.RedoFromCell, true);
            EXPECT_EQ(DVF().toStdString(), states[size_t(i)]) << "redo to " << i << " characters";
        }
        table.CloseInplaceEditor(true);
        EXPECT_EQ(DVF().toStdString(), states[3]);
        EXPECT_EQ(CellText(1, 1), text + QStringLiteral("abc"));
    }
}

TEST_F(CellEditorTest, UndoInACellWithNothingOfItsOwnUndoesTheHost)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const QByteArray before = DVF();
    table.InsertRows(1, 1, 0, false);
    Format();
    const QByteArray inserted = DVF();
    table.CreateInplace(-1, 0, 0, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->UndoAction(), dvutNone);
    CellEditor()->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    Edit->Redo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), inserted.toStdString());
}

TEST_F(CellEditorTest, AHostStepAfterTypingInACellKeepsTheOrderOfTheSteps)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    const QByteArray before = DVF();
    table.CreateInplace(-1, 2, 2, false, true, false, false, false);
    Type(QStringLiteral("x"));
    const QByteArray typed = DVF();
    // An operation closes the editor: the typing lands in the host's list before it.
    table.InsertCols(0, 1, -1, false);
    Format();
    Edit->Undo();
    QApplication::processEvents();
    Format();
    EXPECT_EQ(DVF().toStdString(), typed.toStdString());
    Edit->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

TEST_F(CellEditorTest, TypingInTwoCellsIsUndoneAndRedoneWholeAndANewChangeDropsTheRedoSteps)
{
    Build(TGrid::Plain);
    const QByteArray before = DVF();
    Table().CreateInplace(-1, 1, 1, false, true, false, false, false);
    Type(QStringLiteral("a"));
    Table().CreateInplace(-1, 2, 2, false, true, false, false, false);
    Type(QStringLiteral("c"));
    Table().CloseInplaceEditor(true);
    const QByteArray typed = DVF();
    // A step that closes one editor and opens another posts the cell's own undo from its handler.
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    };
    const auto undo = [&](bool Redo) {
        for (int i = 0; i < 2; ++i) {
            if (Redo)
                Edit->Redo();
            else
                Edit->Undo();
            settle();
        }
    };
    // Undoing reopens the editors one after the other; redoing folds the first cell's redone
    // history back into the host while the second cell's redo step still waits there.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        undo(false);
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        undo(true);
        EXPECT_EQ(DVF().toStdString(), typed.toStdString());
        EXPECT_EQ(Edit->RedoAction(), dvutNone);
    }
    // A change in a cell after an undo drops the host's redo steps, as any new change does.
    undo(false);
    ASSERT_NE(Edit->RedoAction(), dvutNone);
    ASSERT_NE(CellEditor(), nullptr);
    Type(QStringLiteral("e"));
    Table().CloseInplaceEditor(true);
    EXPECT_EQ(Edit->RedoAction(), dvutNone);
    EXPECT_EQ(CellText(1, 1), QStringLiteral("e1,1"));
}

TEST_F(CellEditorTest, InAReadOnlyHostCellsOpenReadOnlyWithTheirTextSelectable)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    Edit->SetReadOnly(true);
    const QByteArray before = DVF();
    Click(CellPoint(1, 2), 1000);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->ReadOnly());
    const int beeps = Beeps;
    Type(QStringLiteral("zz"));
    EXPECT_GT(Beeps, beeps);
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    editor->EditDVData()->SetSelectionBounds(0, 1, 0, 4);
    EXPECT_TRUE(editor->SelectionExists());
    // Making the host editable makes the cell editable.
    Edit->SetReadOnly(false);
    EXPECT_FALSE(editor->ReadOnly());
    table.CloseInplaceEditor(true);
}

} // namespace
