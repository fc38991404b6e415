// Screenshots of the cell editor over its cell, with the dotted grid of an editable table without borders, and of the drop caret in a cell; the grabs go to PELMAR_SCREENSHOTS when it names a folder.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "platform/colors.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/paint/table_grid.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScreen>
#include <QWindow>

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

// The columns of Area in which Image shows Color, as one span from the first to the last (empty
// when it shows none); column Skip (the caret's) is not looked at.
std::pair<int, int> Columns(const QImage& Image, const QRect& Area, TColor Color, int Skip)
{
    const QRgb rgb = ToQColor(Color).rgb();
    int first = -1, last = -1;
    for (int x = Area.left(); x <= Area.right(); ++x)
        for (int y = Area.top(); y <= Area.bottom() && x != Skip; ++y)
            if (Image.pixel(x, y) == rgb) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// A numbered cell of a right-to-left editor reads right to left whether it is edited or not: the
// window shows its marker right of its text, where the closed cell shows them, with the editor
// open on it.
TEST_F(CellEditorScreenshotTest, AnEditedCellOfARightToLeftEditorReadsRightToLeft)
{
    TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.Font().SetColor(clBlue);
    const int list = Sheet.ListStyles().Count() - 1;
    const int text = 3;
    const TColor textColor = Sheet.TextStyles()[text].Color;
    Edit->SetBiDiMode(dvbdRightToLeft);
    Edit->Clear();
    AddPara("before");
    auto table = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
    table->Cells(0, 0)->Clear();
    table->Cells(0, 0)->SetListMarkerInfo(-1, list, 0, 1, 0, false);
    table->Cells(0, 0)->AddNL(QStringLiteral("text"), text, -1);
    table->Cells(0, 1)->Clear();
    table->Cells(0, 1)->AddNL(QStringLiteral("other"), 0, 0);
    table->Cells(0, 0)->SetBestWidth(120);
    Edit->AddItem(QString(), std::move(table));
    Edit->resize(400, 200);
    Format();
    Edit->activateWindow();
    QApplication::setActiveWindow(Edit.get());
    QApplication::processEvents();
    const auto onScreen = [&] {
        Edit->viewport()->update();
        QApplication::processEvents();
        const QImage window = Edit->screen()->grabWindow(Edit->window()->winId()).toImage();
        return window.copy(Edit->rect()).convertToFormat(QImage::Format_RGB32);
    };
    const QImage closed = onScreen();
    Table().CreateInplace(-1, 0, 0, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    QApplication::processEvents();
    const QImage open = onScreen();
    SaveScreenshot(open, QStringLiteral("table_cell_editor_right_to_left.png"));
    const QPoint editorAt = Edit->viewport()->pos() + CellEditor()->pos();
    const QRect area = CellEditor()->rect().translated(editorAt);
    const QRect caret = CellEditor()->EditDVData()->CaretRect().translated(editorAt);
    ASSERT_FALSE(caret.isEmpty());
    const auto marker = Columns(closed, area, clBlue, caret.x()), words = Columns(closed, area, textColor, caret.x());
    ASSERT_GE(marker.first, 0);
    ASSERT_GE(words.first, 0);
    EXPECT_GT(marker.first, words.second) << "the closed cell reads right to left";
    EXPECT_EQ(Columns(open, area, clBlue, caret.x()), marker) << "the marker moved when the cell was edited";
    EXPECT_EQ(Columns(open, area, textColor, caret.x()), words) << "the text moved when the cell was edited";
}

} // namespace
