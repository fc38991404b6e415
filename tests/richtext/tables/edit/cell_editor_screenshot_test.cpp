// Screenshots of the cell editor over its cell, with the dotted grid of an editable table without borders, and of the drop caret in a cell; the grabs go to PELMAR_SCREENSHOTS when it names a folder.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "platform/colors.h"
#include "richtext/tables/paint/table_grid.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {

using CellEditorScreenshotTest = CellEditorTest;

int Count(const QImage& Image, const QRect& Area, TColor Color)
{
    const QRgb rgb = ToQColor(Color).rgb();
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            n += Image.pixel(x, y) == rgb;
    return n;
}

TEST_F(CellEditorScreenshotTest, TheEditorShowsItsCellWithTheDottedGridAndTheTextItHolds)
{
    TDVTableItemInfo& table = Build(TGrid::Merged);
    table.WriteCellBorderWidth(0);
    table.WriteBorderWidth(0);
    Format();
    const QImage closed = Edit->grab().toImage();
    table.CreateInplace(-1, 1, 1, false, false, true, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    Type(QStringLiteral(" typed"));
    const QImage open = Edit->grab().toImage();
    SaveScreenshot(open, QStringLiteral("table_cell_editor.png"));
    const QRect area = CellEditor()->geometry();
    // The grid is dotted around the editor: about half of its edge in the grid colour.
    const int dots = Count(open, area, DVTableGrid().TableGridColor);
    EXPECT_GT(dots, (area.width() + area.height()) / 2);
    EXPECT_LT(dots, 2 * (area.width() + area.height()));
    // The editor paints its text: the area differs from the closed table's.
    EXPECT_NE(open.copy(area), closed.copy(area));
    // Read-only: no grid.
    Edit->SetReadOnly(true);
    CellEditor()->viewport()->repaint();
    const QImage readOnly = Edit->grab().toImage();
    EXPECT_EQ(Count(readOnly, CellEditor()->geometry(), DVTableGrid().TableGridColor), 0);
}

TEST_F(CellEditorScreenshotTest, TheDropCaretStandsInTheCellUnderTheDrag)
{
    Build(TGrid::Plain);
    QMimeData mime;
    mime.setText(QStringLiteral("dragged"));
    const QPoint at = CellPoint(2, 1);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Edit->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Edit->viewport(), &move);
    const QRect caret = Data().GetDragDropCaretRect();
    const QImage shot = Edit->grab().toImage();
    SaveScreenshot(shot, QStringLiteral("table_cell_drop_caret.png"));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(Edit->viewport(), &leave);
    // The caret lies inside the cell's box.
    int left = 0, top = 0;
    Data().GetItemClientCoords(TableItemNo(), left, top);
    const TDVTableCellData* cell = Table().Cells(2, 1);
    const QRect box(left + cell->Left(), top + cell->Top(), cell->Width(), cell->Height());
    ASSERT_FALSE(caret.isEmpty());
    EXPECT_TRUE(box.contains(caret.center())) << caret.x() << "," << caret.y();
}

} // namespace
