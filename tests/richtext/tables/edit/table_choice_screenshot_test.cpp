// Grabs in real fonts of a conclusion with a borderless table in a read-only editor, of a search hit inside a cell and of a cell selection; they go to PELMAR_SCREENSHOTS when it names a folder.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "platform/text/qt_text_backend.h"

namespace {

class TableChoiceScreenshotTest : public CellEditorTest
{
protected:
    TableChoiceScreenshotTest()
    {
        Edit->SetTextBackend(std::make_shared<TQtTextBackend>());
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i) {
            Sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
            Sheet.TextStyles()[i].Size = 10;
            Sheet.TextStyles()[i].Color = clBlack;
        }
        Edit->resize(460, 260);
    }

    // Pixels of the table grid's colour in a grab of the editor's document area.
    static int GridPixels(const QImage& Image)
    {
        const QRgb grid = ToQColor(ColorToRGB(clBtnFace)).rgb() & 0xFFFFFF;
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += (Image.pixel(x, y) & 0xFFFFFF) == grid;
        return n;
    }
};

TEST_F(TableChoiceScreenshotTest, AConclusionASearchHitInACellAndACellSelection)
{
    BuildConclusion();
    const int editableGrid = GridPixels(Edit->viewport()->grab().toImage());
    Edit->SetReadOnly(true);
    SaveScreenshot(Edit->grab().toImage(), QStringLiteral("table_conclusion_read_only.png"));
    // Smoothed letters have a few pixels of that grey too; the grid adds its dots around every cell.
    EXPECT_GT(editableGrid, GridPixels(Edit->viewport()->grab().toImage()) + 100);

    Edit->SetReadOnly(false);
    ASSERT_TRUE(Edit->SearchText(QString::fromUtf8("смерти"), TDVSearchOptions{dvsroDown, dvsroFromStart}));
    ASSERT_NE(CellEditor(), nullptr);
    EXPECT_EQ(CellEditor()->Row(), 2);
    EXPECT_EQ(Edit->GetSelText(), QString::fromUtf8("смерти"));
    QApplication::processEvents();
    SaveScreenshot(Edit->grab().toImage(), QStringLiteral("table_search_hit_in_cell.png"));

    Table().Select(1, 1, 2, 1);
    QApplication::processEvents();
    SaveScreenshot(Edit->grab().toImage(), QStringLiteral("table_cell_selection.png"));
    EXPECT_TRUE(Table().Cells(3, 2)->State.Contains(dvstCompletelySelected));
}

} // namespace
