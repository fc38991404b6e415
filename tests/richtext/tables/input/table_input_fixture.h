// Shared set-up of the table mouse tests: the table editing fixture with mouse presses, moves and releases sent to the editor's viewport at points of the table, and the cursor the viewport shows.
#pragma once

#include "platform/cursors.h"
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include "platform/colors.h"

#include <QDir>
#include <QMouseEvent>

class TableInputTest : public TableEditTest
{
protected:
    // The client point of a point relative to the table's top-left corner.
    QPoint TablePoint(QPoint At) const
    {
        const TDVTableItemInfo& table = Table();
        const TDVDrawLineInfo& d = *Data().DrawItems()[Data().FindDrawItemByItem(table.GetMyItemNo())];
        return QPoint(d.Left - Data().GetHOffs(), d.Top - Data().GetVOffs()) + At;
    }
    // A client point inside the content of the main cell at (Row, Col).
    QPoint CellPoint(int Row, int Col) const
    {
        int mr, mc;
        const TDVTableCellData* cell = Table().Rows().GetMainCell(Row, Col, mr, mc);
        return TablePoint(QPoint(cell->Left() + cell->Width() / 2, cell->Top() + cell->Height() / 2));
    }

    void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
        Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        QMouseEvent event(Type, QPointF(P), Edit->viewport()->mapToGlobal(QPointF(P)), Button, Buttons, Keys);
        QCoreApplication::sendEvent(Edit->viewport(), &event);
    }
    void Press(QPoint P, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, P, Button, Button, Keys);
    }
    void Move(QPoint P, Qt::MouseButtons Buttons = Qt::LeftButton, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        Mouse(QEvent::MouseMove, P, Qt::NoButton, Buttons, Keys);
    }
    void Release(QPoint P, Qt::MouseButton Button = Qt::LeftButton, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonRelease, P, Button, Qt::NoButton, Keys);
    }
    void Click(QPoint P, Qt::MouseButton Button = Qt::LeftButton)
    {
        Press(P, Button);
        Release(P, Button);
    }
    void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Keys = Qt::NoModifier)
    {
        Press(From, Qt::LeftButton, Keys);
        Move(From + (To - From) / 2, Qt::LeftButton, Keys);
        Move(To, Qt::LeftButton, Keys);
        Release(To, Qt::LeftButton, Keys);
    }

    // Saves a grab under PELMAR_SCREENSHOTS when it names a folder.
    static void SaveScreenshot(const QImage& Image, const QString& Name)
    {
        const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        EXPECT_TRUE(Image.save(folder + QLatin1Char('/') + Name));
    }

    // Whether the viewport shows the cursor registered (or standing) for a number.
    bool Shows(TCursor Cursor) const
    {
        const QCursor shown = Edit->viewport()->cursor(), wanted = CursorFor(Cursor);
        if (shown.shape() != wanted.shape())
            return false;
        return shown.shape() != Qt::BitmapCursor || shown.pixmap().toImage() == wanted.pixmap().toImage();
    }
};
