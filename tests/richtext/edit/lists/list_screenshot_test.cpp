// A twelve-paragraph numbered list in the editor with real fonts, before and after paragraph 3 leaves it; the grabs go to PELMAR_SCREENSHOTS when it names a folder.
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Rows of the grab that hold dark (text) pixels in the first Width columns.
int InkedRows(const QImage& Image, int Width)
{
    int rows = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Width; ++x)
            if (qGray(Image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

TEST(ListScreenshot, ParagraphThreeLeavesATwelveParagraphList)
{
    TDVStyle sheet;
    for (int i = 0; i < sheet.TextStyles().Count(); ++i) {
        sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
        sheet.TextStyles()[i].Size = 10;
    }
    sheet.Color = clWhite;
    TDVListLevel& level = sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    level.LeftIndent = 30;
    level.MarkerIndent = 5;
    level.Font().SetName(QStringLiteral("DejaVu Sans"));
    level.Font().SetSize(10);
    TDocViewEdit edit;
    edit.SetStyle(&sheet);
    edit.setFrameStyle(QFrame::NoFrame);
    edit.resize(420, 300);
    edit.show();
    QApplication::processEvents();
    // Without the focus no caret is painted: the two images show the list only.
    edit.clearFocus();
    TDVEditDVData& data = *edit.EditDVData();
    const char* const items[] = {"Сон", "Аппетит", "Настроение", "Тревога", "Внимание", "Память", "Работоспособность",
        "Общение", "Интересы", "Планы на будущее", "Поддержка близких", "Самооценка"};
    for (const char* text : items)
        edit.AddNL(QString::fromUtf8(text), 0, 0);
    edit.Format();
    data.SetSelectionBounds(0, 1, 11, 2);
    data.ApplyListStyle(0, 0, 1, false, false, TDVEditDVData::dvplopChange);
    data.SetSelectionBounds(23, 1, 23, 1);
    edit.viewport()->update();
    const QImage before = edit.viewport()->grab().toImage();

    // Paragraph 3 ("Настроение") is items 4 and 5: its marker and its text.
    data.SetSelectionBounds(5, 2, 5, 2);
    data.ApplyListStyle(-1, -1, -1, false, false, TDVEditDVData::dvplopRemove);
    const QImage after = edit.viewport()->grab().toImage();
    QStringList numbers;
    for (int i = 0; i < data.ItemCount(); ++i)
        if (auto* marker = dynamic_cast<TDVMarkerItemInfo*>(data.GetItem(i)))
            numbers << marker->DisplayString;
    EXPECT_EQ(numbers.join(' '), QStringLiteral("1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 11."));
    EXPECT_EQ(data.GetItemTextW(4), QString::fromUtf8("Настроение"));
    // Every line is still drawn; paragraph 3 starts at the margin, left of where the list's text starts.
    EXPECT_EQ(InkedRows(after, after.width()), InkedRows(before, before.width()));
    EXPECT_EQ(data.DrawItems()[data.GetItem(4)->DrawItemNo]->Left, 5);

    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(before.save(folder + QStringLiteral("/editor_list_before.png")));
        EXPECT_TRUE(after.save(folder + QStringLiteral("/editor_list_after.png")));
    }
}
