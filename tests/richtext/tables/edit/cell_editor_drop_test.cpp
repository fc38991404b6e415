// A drop onto a cell goes in through the cell editor that opens there, as one undo group, and is selected; a read-only host refuses it; a refresh and the misspelling at the caret reach the open cell editor.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace {

class CellDropTest : public CellEditorTest
{
protected:
    Qt::DropAction Drop(const QMimeData& Data, QPoint At)
    {
        QDragEnterEvent enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &move);
        QDropEvent drop(QPointF(At), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Edit->viewport(), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

TEST_F(CellDropTest, TextDroppedOnACellGoesInThroughItsEditorAsOneUndoGroup)
{
    Build(TGrid::Plain);
    const QByteArray before = DVF();
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    // The left edge of the cell's text: the drop caret stands before "1,1".
    int left = 0, top = 0;
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const TDVTableCellData* cell = Table().Cells(1, 1);
    const QPoint at(left + cell->Left() + Table().CellHPadding() + 1, CellPoint(1, 1).y());
    EXPECT_EQ(Drop(mime, at), Qt::CopyAction);
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 1);
    EXPECT_EQ(CellEditor()->Col(), 1);
    EXPECT_EQ(CellText(1, 1), QStringLiteral("dropped1,1"));
    // The drop is selected.
    EXPECT_EQ(CellEditor()->GetSelText(), QStringLiteral("dropped"));
    const QByteArray dropped = DVF();
    Edit->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
    Edit->Redo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), dropped.toStdString());
    // Closed, the drop is one group of the host.
    const int groups = UndoGroups();
    Table().CloseInplaceEditor(true);
    EXPECT_EQ(UndoGroups(), groups + 1);
    Edit->Undo();
    QApplication::processEvents();
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

TEST_F(CellDropTest, AReadOnlyHostRefusesADropOnACell)
{
    Build(TGrid::Plain);
    Edit->SetReadOnly(true);
    const QByteArray before = DVF();
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    EXPECT_EQ(Drop(mime, CellPoint(2, 2)), Qt::IgnoreAction);
    EXPECT_EQ(DVF().toStdString(), before.toStdString());
}

TEST_F(CellEditorTest, ARefreshAndTheMisspellingAtTheCaretReachTheOpenCellEditor)
{
    TDVTableItemInfo& table = Build(TGrid::Plain);
    table.Cells(1, 2)->Clear();
    table.Cells(1, 2)->AddNL(QStringLiteral("a wrod"), 0, 0);
    Format();
    table.CreateInplace(-1, 1, 2, false, true, false, false, false);
    TDVTableInplaceEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    editor->EditDVData()->GetItem(0)->AddMisspelling(3, 4);
    editor->EditDVData()->SetSelectionBounds(0, 4, 0, 4);
    QString word;
    int styleNo = -1;
    ASSERT_TRUE(Edit->GetCurrentMisspelling(true, word, styleNo));
    EXPECT_EQ(word, QStringLiteral("wrod"));
    EXPECT_EQ(editor->GetSelText(), QStringLiteral("wrod"));
    // A style change then RefreshAll: the editor's text is laid out again in the new size.
    // RefreshAll repaints the open cell editor too.
    struct TPaints : QObject
    {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            Count += Event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    editor->viewport()->installEventFilter(&paints);
    Edit->RefreshAll();
    editor->viewport()->removeEventFilter(&paints);
    EXPECT_GT(paints.Count, 0);
}

} // namespace
