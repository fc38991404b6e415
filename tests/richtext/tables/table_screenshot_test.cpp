// Tables in a viewer with real fonts: merges, every border style with hidden sides, rules, backgrounds, a row that starts a page, a nested table and a conclusion table; the grab and the RTF and HTML exports go to PELMAR_SCREENSHOTS when it names a folder.
#include "table_fixture.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QDir>
#include <QPainter>

namespace {

// The parent is given twice, to the table's constructor and by adding the item. The reference is
// taken before the move and stays valid after it, since moving the pointer hands over ownership
// without moving the table.
TDVTableItemInfo& AddTo(TCustomDVData& Data, int Rows, int Cols)
{
    auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data);
    TDVTableItemInfo& result = *table;
    Data.AddItem(QString(), std::move(table));
    return result;
}

// The running index, not the row and column, picks the text, so the list follows the order of the
// walk. Cells past the end of the list get an empty line. Clearing first makes the new text item 0
// of its cell, which the heading row of the last table relies on.
void Fill(TDVTableItemInfo& Table, const QStringList& Texts)
{
    int i = 0;
    Table.Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
        Cell.Clear();
        Cell.AddNL(i < Texts.size() ? Texts[i] : QString(), 0, 0);
        ++i;
    });
}

} // namespace

// The order matters: build all tables, format once, grab the viewport, then look for colours and
// single pixels in the grab.
TEST(TableScreenshot, TablesOfEveryKindPaintInAViewer)
{
    // A fixed 96 pixels per inch keeps the font sizes in pixels independent of the screen the test
    // runs on.
    DVSetPixelsPerInchOverride(96);
    TDVStyle sheet;
    for (int i = 0; i < sheet.TextStyles().Count(); ++i) {
        sheet.TextStyles()[i].FontName = QStringLiteral("DejaVu Sans");
        sheet.TextStyles()[i].Size = 9;
        sheet.TextStyles()[i].Color = clBlack;
    }
    sheet.TextStyles()[1].Style = {TFontStyle::fsBold};
    // None of the tables is given pure red, so finding it in the grab points to the page-break
    // mark.
    sheet.PageBreakColor = clRed;
    sheet.Color = clWhite;
    TDocView view;
    // The view gets only the sheet's address; the sheet is declared first and so is destroyed
    // after the view.
    view.SetStyle(&sheet);
    view.setFrameStyle(QFrame::NoFrame);
    // The grab holds only what fits the viewport, so the height must have room for all the tables;
    // a check near the end compares it with the bottom of the last one.
    view.resize(640, 1100);
    view.Options = view.Options + dvoShowPageBreaks;
    view.show();
    TDocViewDVData& doc = *view.DVData();

    doc.AddNL(QString::fromUtf8("Объединённые ячейки"), 1, 0);
    TDVTableItemInfo& merged = AddTo(doc, 3, 4);
    // The arguments are row, column, columns spanned and rows spanned: 0, 3, 1, 3 below joins rows
    // 0 to 2 of column 3.
    merged.MergeCells(0, 0, 2, 2, true, false);
    merged.MergeCells(0, 3, 1, 3, true, false);
    merged.MergeCells(2, 1, 2, 1, true, false);
    // The merges leave six of twelve cells: (0,0), (0,2), (0,3), (1,2), (2,0) and (2,1), one for
    // each text in that order.
    Fill(merged, {QString::fromUtf8("два на два"), QString::fromUtf8("c"), QString::fromUtf8("три строки"),
                     QString::fromUtf8("d"), QString::fromUtf8("e"), QString::fromUtf8("две колонки")});
    merged.WriteBorderWidth(1);
    merged.WriteCellBorderWidth(1);

    doc.AddNL(QString::fromUtf8("Стили рамок, скрытые стороны"), 1, 0);
    // Both arrays are indexed by the same number below, so their orders must match.
    const TDVTableBorderStyle styles[] = {dvtbRaised, dvtbLowered, dvtbColor, dvtbRaisedColor, dvtbLoweredColor};
    const char* names[] = {"raised", "lowered", "color", "raised color", "lowered color"};
    TDVTableItemInfo& borders = AddTo(doc, 1, 5);
    borders.WriteBorderWidth(3);
    borders.WriteBorderStyle(dvtbRaisedColor);
    borders.WriteBorderColor(clNavy);
    borders.WriteBorderLightColor(clSkyBlue);
    borders.WriteCellBorderWidth(2);
    borders.WriteCellHSpacing(6);
    borders.WriteCellBorderColor(clMaroon);
    borders.WriteCellBorderLightColor(clYellow);
    for (int c = 0; c < 5; ++c) {
        TDVTableCellData* cell = borders.Cells(0, c);
        cell->Clear();
        cell->AddNL(QString::fromLatin1(names[c]), 0, 0);
        cell->SetBorderColor(c == 2 ? clGreen : clNone);
    }
    // The style is set for the whole table, so the names in its cells are only captions here; the
    // tables built in the next loop show the styles themselves.
    borders.WriteCellBorderStyle(dvtbLowered);
    borders.SetCellVisibleBorders(true, false, true, false, 0, 1);
    borders.SetCellVisibleBorders(false, true, false, true, 0, 3);
    // One table per cell border style.
    for (int s = 0; s < 5; ++s) {
        TDVTableItemInfo& styled = AddTo(doc, 1, 3);
        Fill(styled, {QString::fromLatin1(names[s]), QString::fromUtf8("ячейка"), QString::fromUtf8("скрыт верх")});
        styled.WriteCellBorderStyle(styles[s]);
        styled.WriteCellBorderWidth(2);
        styled.WriteCellBorderColor(clMaroon);
        styled.WriteCellBorderLightColor(clYellow);
        styled.WriteBorderStyle(styles[s]);
        styled.WriteBorderWidth(2);
        styled.WriteBorderColor(clNavy);
        styled.WriteBorderLightColor(clSkyBlue);
        // The second flag is the top side, as the caption of this third cell says.
        styled.SetCellVisibleBorders(true, false, true, true, 0, 2);
        // Only the table with index 2, dvtbColor, hides a side of its outer border.
        styled.SetTableVisibleBorders(true, true, s != 2, true);
    }

    doc.AddNL(QString::fromUtf8("Линейки, фон, разрыв страницы"), 1, 0);
    TDVTableItemInfo& ruled = AddTo(doc, 3, 3);
    Fill(ruled, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    ruled.WriteColor(clCream);
    ruled.WriteVRuleWidth(1);
    ruled.WriteVRuleColor(clGray);
    ruled.WriteHRuleWidth(3);
    ruled.WriteHRuleColor(clTeal);
    ruled.WriteHOutermostRule(true);
    ruled.SetCellColor(clAqua, 1, 1);
    ruled.SetCellColor(clLime, 2, 0);
    // The break falls inside the table, before its third row, and gives the red mark looked for
    // later.
    ruled.Rows().Row(2)->PageBreakBefore = true;
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(QColor(255, 240, 220));
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is used for the cell.
        QPainter p(&tile);
        p.fillRect(0, 0, 8, 8, QColor(250, 200, 160));
        p.fillRect(8, 8, 8, 8, QColor(250, 200, 160));
    }
    ruled.Cells(0, 2)->TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(tile));
    ruled.Cells(0, 2)->SetBackgroundStyle(dvbsTiled);

    doc.AddNL(QString::fromUtf8("Вложенная таблица"), 1, 0);
    TDVTableItemInfo& outer = AddTo(doc, 1, 2);
    // One text for two cells: the second gets an empty line, which is cleared again to make room
    // for the nested table.
    Fill(outer, {QString::fromUtf8("снаружи")});
    outer.WriteBorderWidth(1);
    outer.WriteBorderStyle(dvtbColor);
    TDVTableCellData* host = outer.Cells(0, 1);
    host->Clear();
    auto inner = std::make_unique<TDVTableItemInfo>(2, 2, host);
    inner->WriteColor(clYellow);
    inner->WriteCellBorderWidth(1);
    inner->WriteCellBorderStyle(dvtbColor);
    host->AddItem(QString(), std::move(inner));
    // The pointer is empty after the move, so the nested table is reached through its host, where
    // it is item 0 because the host was cleared.
    Fill(*static_cast<TDVTableItemInfo*>(host->GetItem(0)), {"a", "b", "c", "d"});

    doc.AddNL(QString::fromUtf8("Таблица заключения"), 1, 0);
    TDVTableItemInfo& conclusion = AddTo(doc, 3, 3);
    conclusion.WriteBorderWidth(1);
    conclusion.WriteBorderStyle(dvtbColor);
    conclusion.WriteBorderColor(clBlack);
    conclusion.WriteCellBorderWidth(1);
    conclusion.WriteCellBorderStyle(dvtbColor);
    conclusion.WriteCellBorderColor(clBlack);
    // With no spacing, the frame and the cell borders touch, which the pixel checks at the table's
    // top edge count on.
    conclusion.WriteCellHSpacing(0);
    conclusion.WriteCellVSpacing(0);
    conclusion.WriteBorderHSpacing(0);
    conclusion.WriteBorderVSpacing(0);
    conclusion.WriteCellPadding(3);
    conclusion.WriteBestWidth(-90);
    Fill(conclusion, {QString::fromUtf8("Шкала"), QString::fromUtf8("Среднее"), QString::fromUtf8("Ранг"),
                         QString::fromUtf8("Ответственность перед семьёй"), "4,25", "1", QString::fromUtf8("Страх"), "2,50",
                         "2"});
    conclusion.Rows().ForEachCell([&](int r, int, TDVTableCellData& cell) {
        if (r == 0)
            cell.GetItem(0)->StyleNo = 1;
    });
    // Positions and heights read below, such as FHeight, come from this layout, so it must follow
    // the last change to the tables.
    view.Format();

    const QImage image = view.viewport()->grab().toImage();
    // Only an exact match counts, so blended edge pixels don't. Aqua cells are found as Qt::cyan
    // and the teal rules as (0, 128, 128).
    const auto has = [&](QColor c) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(Qt::yellow)) << "the nested table's colour";
    EXPECT_TRUE(has(Qt::cyan)) << "a cell's colour";
    EXPECT_TRUE(has(QColor(250, 200, 160))) << "a cell's picture";
    EXPECT_TRUE(has(Qt::red)) << "the page-break mark";
    EXPECT_TRUE(has(QColor(0, 128, 128))) << "the horizontal rules";
    // The conclusion table's 1-pixel black frame under its last row of text.
    int conclusionLeft = 0, conclusionTop = 0;
    ASSERT_TRUE(doc.GetItemClientCoords(doc.GetItemNo(&conclusion), conclusionLeft, conclusionTop));
    EXPECT_EQ(image.pixelColor(conclusionLeft + 20, conclusionTop), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(conclusionLeft + 20, conclusionTop + conclusion.Fmt().FHeight - 1), QColor(Qt::black));
    // From the top, pixel row 0 is the table's border, row 1 the cell border and rows 2 to 4 the
    // padding of 3, so row 2 must not be black.
    EXPECT_NE(image.pixelColor(conclusionLeft + 20, conclusionTop + 2), QColor(Qt::black)) << "border, cell border, padding";
    EXPECT_LT(conclusionTop + conclusion.Fmt().FHeight, view.height()) << "everything is in the grab";

    const QString folder = qEnvironmentVariable("PELMAR_SCREENSHOTS");
    // Without the variable the string is empty and nothing is written; the checks above run either
    // way.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(folder + QStringLiteral("/tables.png")));
        EXPECT_TRUE(view.SaveRTF(folder + QStringLiteral("/tables.rtf"), false));
        EXPECT_TRUE(view.SaveHTML(folder + QStringLiteral("/tables.html"), QStringLiteral("tables"),
            QStringLiteral("img"), TDVSaveOptions{dvsoUTF8}));
        EXPECT_TRUE(view.SaveHTMLEx(folder + QStringLiteral("/tables_css.html"), QStringLiteral("tables"),
            QStringLiteral("img"), QString(), QString(), QString(), TDVSaveOptions{dvsoUTF8, dvsoInlineCSS}));
    }
    DVSetPixelsPerInchOverride(0);
}
