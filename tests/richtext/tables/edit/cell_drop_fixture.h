// Shared set-up of the tests of drops onto table cells: a drag over the host carried through enter, move and drop, and a drop on a cell checked for the one undo step it must be.
#pragma once

#include "platform/text/qt_text_backend.h"
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <QDragEnterEvent>
#include <QMimeData>

class CellDropTest : public CellEditorTest
{
protected:
    // Lays the document out in real fonts, so that a grab can be read (before Build).
    void UseRealFonts() { Edit->SetTextBackend(std::make_shared<TQtTextBackend>()); }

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

    // Drops Mime before the text of cell (1, 1) of a plain grid, then checks that the drop left the
    // editor open on that cell, that closing it gives the host one undo group, that one undo gives
    // back the document of before byte for byte and redo the dropped one; saves a grab of the host
    // with the drop redone.
    void DropOnCellAndUndo(const QMimeData& Mime, const QString& Screenshot)
    {
        const QByteArray before = DVF();
        const int groups = UndoGroups();
        ASSERT_EQ(Drop(Mime, CellTextStart(1, 1)), Qt::CopyAction);
        ASSERT_NE(CellEditor(), nullptr);
        EXPECT_EQ(CellEditor()->Row(), 1);
        EXPECT_EQ(CellEditor()->Col(), 1);
        Table().CloseInplaceEditor(true);
        Format();
        EXPECT_EQ(UndoGroups(), groups + 1);
        const QByteArray dropped = DVF();
        UndoNow();
        EXPECT_EQ(DVF().toStdString(), before.toStdString());
        RedoNow();
        Format();
        EXPECT_EQ(DVF().toStdString(), dropped.toStdString());
        SaveScreenshot(Edit->grab().toImage(), Screenshot);
    }

    // The left edge of the text of cell (Row, Col): a drop caret there stands before the text.
    QPoint CellTextStart(int Row, int Col) const
    {
        int left = 0, top = 0;
        Data().GetItemClientCoords(TableItemNo(), left, top);
        return {left + Table().Cells(Row, Col)->Left() + Table().CellHPadding() + 1, CellPoint(Row, Col).y()};
    }
};
