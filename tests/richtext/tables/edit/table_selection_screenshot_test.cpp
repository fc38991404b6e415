// A cell selection in an editor paints in the selection colour while the editor has the focus and in the inactive one without it; the grabs go to PELMAR_SCREENSHOTS when it names a folder.
#include "tests/richtext/tables/edit/table_edit_fixture.h"

#include "platform/colors.h"

#include <QDir>

namespace {

using TableSelectionScreenshotTest = TableEditTest;

int Count(const QImage& Image, TColor Color)
{
    const QRgb rgb = ToQColor(Color).rgb();
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Image.pixel(x, y) == rgb;
    return n;
}

TEST_F(TableSelectionScreenshotTest, SelectedCellsTakeTheActiveOrTheInactiveSelectionColour)
{
    Sheet.SelColor = clHighlight;
    Sheet.InactiveSelColor = clSilver;
    TDVTableItemInfo& table = Build(TGrid::Merged);
    table.WriteBorderWidth(1);
    table.WriteCellBorderWidth(1);
    Format();
    const QImage none = Edit->grab().toImage();
    table.Select(0, 0, 1, 1);
    Edit->activateWindow();
    QApplication::setActiveWindow(Edit.get());
    Edit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(Data().IsControlFocused());
    const QImage focused = Edit->grab().toImage();
    Edit->clearFocus();
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(Data().IsControlFocused());
    const QImage unfocused = Edit->grab().toImage();
    SaveScreenshot(focused, QStringLiteral("table_selection_focused.png"));
    SaveScreenshot(unfocused, QStringLiteral("table_selection_unfocused.png"));

    EXPECT_EQ(Count(none, clHighlight), 0);
    // The selection reaches the merged cell at (1, 1): 3 x 3 positions, 8 cells.
    EXPECT_GT(Count(focused, clHighlight), 8 * 20);
    EXPECT_EQ(Count(focused, clSilver), Count(none, clSilver));
    EXPECT_EQ(Count(unfocused, clHighlight), 0);
    EXPECT_EQ(Count(unfocused, clSilver) - Count(none, clSilver), Count(focused, clHighlight));
}

} // namespace
