// Tables written as RTF, HTML and text: row and cell words, merged and nested cells, widths, colours collected, layouts made again after grid changes, escaped picture locations, separators.
#include "table_fixture.h"

#include "support/rtf_groups.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/text/unicode_text.h"

#include <cctype>
#include <vector>

namespace {

QByteArray Rtf(TDVTableItemInfo& Table, TCustomDVData& Doc, TDVColorList& Colors, int Level = 0)
{
    Table.FillRTFTables(Colors, nullptr, &Doc);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Table.SaveRTF(buffer, QString(), &Doc, Doc.GetItemNo(&Table), 15.0, Level, Colors, nullptr, nullptr, nullptr, nullptr);
    return bytes;
}

QByteArray Html(TDVTableItemInfo& Table, TCustomDVData& Doc, TDVSaveOptions Options, bool UseCSS,
    const QString& Path = QString())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    int imgSaveNo = 0;
    Table.SaveToHTML(buffer, &Doc, Doc.GetItemNo(&Table), {}, Path, QStringLiteral("img"), imgSaveNo, clWhite, Options,
        UseCSS, nullptr);
    return bytes;
}

// The RTF of row Row (from its "{\trowd" on, to the next row).
QByteArray RowOf(const QByteArray& Rtf, int Row)
{
    int at = -1;
    for (int r = 0; r <= Row; ++r)
        at = Rtf.indexOf("{\\", at + 1 + (r > 0 ? 1 : 0));
    const int next = Rtf.indexOf("row}", at);
    return Rtf.mid(at, next + 4 - at);
}

// The "\\cellx" values of an RTF text, in order.
std::vector<int> CellEdges(const QByteArray& Rtf)
{
    std::vector<int> edges;
    for (qsizetype at = Rtf.indexOf("\\cellx"); at >= 0; at = Rtf.indexOf("\\cellx", at + 1)) {
        qsizetype end = at + 6;
        while (end < Rtf.size() && (std::isdigit(static_cast<unsigned char>(Rtf[end])) || Rtf[end] == '-'))
            ++end;
        edges.push_back(Rtf.mid(at + 6, end - at - 6).toInt());
    }
    return edges;
}

} // namespace

TEST_F(TableTest, RtfRowsStartWithTheRowWordsOfTheTable)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    Doc.Format(false);
    TDVColorList colors;
    const QByteArray rtf = Rtf(table, Doc, colors);
    EXPECT_TRUE(rtf.startsWith("{\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15")) << rtf.left(80).toStdString();
    EXPECT_TRUE(RowOf(rtf, 0).contains("\\trftsWidth1\\docviewtbw0\\clftsWidth1"));
    EXPECT_TRUE(RowOf(rtf, 1).contains("\\lastrow"));
    EXPECT_FALSE(RowOf(rtf, 0).contains("\\lastrow"));
    EXPECT_FALSE(rtf.contains("\\trbrdr"));
    EXPECT_EQ(rtf.count("\\cellx"), 4);
    EXPECT_EQ(rtf.count("\\cell}"), 4);
    EXPECT_TRUE(Doc.State.Contains(dvstRTFSkipPar));
    table.WriteBestWidth(-50);
    table.WriteBorderWidth(1);
    table.SetPrintOptions({});
    const QByteArray percent = Rtf(table, Doc, colors);
    EXPECT_TRUE(percent.contains("\\trwWidth2500\\trftsWidth2\\trkeep\\trkeepfollow"));
    EXPECT_TRUE(percent.contains("\\docviewtbw-50"));
    EXPECT_TRUE(percent.contains("\\trbrdrl\\brdroutset\\brdrw15\\trbrdrt"));
}

TEST_F(TableTest, VerticallyMergedCellsWriteFirstAndContinuationWords)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    table.MergeCells(0, 0, 1, 2, true, false);
    SetText(table, 0, 0, QStringLiteral("merged"));
    Doc.Format(false);
    TDVColorList colors;
    const QByteArray rtf = Rtf(table, Doc, colors);
    const QByteArray row0 = RowOf(rtf, 0), row1 = RowOf(rtf, 1);
    EXPECT_LT(row0.indexOf("\\clvmgf"), row0.indexOf("\\cellx"));
    EXPECT_LT(row1.indexOf("\\clvmrg"), row1.indexOf("\\cellx"));
    // Row 1's contents start with the empty group of the covered position.
    EXPECT_TRUE(row1.contains("\\itap1{{\\cell}{")) << row1.toStdString();
    EXPECT_TRUE(row0.contains("merged"));
}

TEST_F(TableTest, AColumnSpanIsOneCellDefinitionAtTheRightEdgeOfItsLastColumn)
{
    // A window as wide as the text of the page readers take by default (8,640 twips): the file's
    // layout is the screen's.
    Doc.AreaWidth = 576;
    TDVTableItemInfo& table = AddTable(1, 3);
    table.MergeCells(0, 0, 2, 1, true, false);
    Doc.Format(false);
    TDVColorList colors;
    const QByteArray rtf = Rtf(table, Doc, colors);
    EXPECT_EQ(rtf.count("\\cellx"), 2);
    // The right edge of the second column's box (padding 1) and border (none), and half the spacing.
    const int right = table.Fmt().ColStarts[1] + table.Fmt().ColWidths[1] + 2;
    EXPECT_TRUE(rtf.contains("\\cellx" + QByteArray::number(right * 15 + 15))) << rtf.toStdString();
}

TEST_F(TableTest, NestedTablesWriteNestingWords)
{
    TDVTableItemInfo& outer = AddTable(1, 1);
    auto nested = std::make_unique<TDVTableItemInfo>(2, 1, outer.Cells(0, 0));
    TDVTableItemInfo& inner = *nested;
    outer.Cells(0, 0)->Clear();
    outer.Cells(0, 0)->AddItem(QString(), std::move(nested));
    Doc.Format(false);
    TDVColorList colors;
    const QByteArray rtf = Rtf(inner, *outer.Cells(0, 0), colors, 1);
    EXPECT_TRUE(rtf.startsWith("{\\pard\\intbl\\itap2{"));
    EXPECT_EQ(rtf.count("\\trleft0\\itap2"), 2);
    EXPECT_FALSE(rtf.contains("\\itap1"));
    EXPECT_EQ(rtf.count("\\nestcell}"), 2);
    EXPECT_EQ(rtf.count("\\nestrow}"), 2);
    EXPECT_FALSE(rtf.contains("\\lastrow"));
    const QByteArray whole = Rtf(outer, Doc, colors);
    EXPECT_TRUE(whole.contains("\\nestrow"));
}

// A nested row was written with its definition first and its cells inside the nested table's
// properties, a group a reader may skip: a word processor showed a nested table's first row only, and
// nothing of a table nested in it. Now, at every depth, the cells come first and the properties, with
// the row's end, after them.
TEST_F(TableTest, NestedRowsWriteTheirCellsBeforeTheirDefinition)
{
    TDVTableItemInfo& outer = AddNestedTables();
    Doc.Format(false);
    TDVColorList colors;
    const QByteArray rtf = Rtf(outer, Doc, colors);
    QList<QByteArray> props;
    const QByteArray skipping = RtfWithoutGroups(rtf, "{\\*\\nesttableprops", &props);
    // Without the properties every cell's text is there, in order, and every nested cell's end.
    qsizetype at = 0;
    for (const char* text : {"outer11", "before", "middle11", "middle12", "middle21", "deep11", "deep12", "deep21",
             "deep22", "middle22", "after", "outer21", "outer22"}) {
        SCOPED_TRACE(text);
        at = skipping.indexOf(text, at);
        EXPECT_GE(at, 0) << skipping.toStdString();
    }
    EXPECT_EQ(skipping.count("\\nestcell}"), 8);
    EXPECT_EQ(skipping.count("\\cell}"), 4);
    // One group for each nested row, in the order the rows end, holding its definition and its end
    // only, and followed by a paragraph for readers that know no nested tables.
    const QList<QByteArray> depths{"2", "3", "3", "2"};
    ASSERT_EQ(props.size(), depths.size()) << rtf.toStdString();
    for (qsizetype i = 0; i < props.size(); ++i) {
        SCOPED_TRACE(props[i].toStdString());
        EXPECT_TRUE(props[i].startsWith("{\\*\\nesttableprops\\trowd\\trgaph"));
        EXPECT_TRUE(props[i].contains("\\trleft0\\itap" + depths[i]));
        EXPECT_EQ(props[i].count("\\cellx"), 2);
        EXPECT_TRUE(props[i].endsWith("\\nestrow}"));
        EXPECT_EQ(props[i].count('{'), 1);
        EXPECT_FALSE(props[i].contains("cell}"));
        EXPECT_TRUE(rtf.contains(props[i] + "{\\nonesttables\\par}"));
    }
    EXPECT_FALSE(skipping.contains("\\nestrow"));
}

// The RTF writer used the last layout even after the grid changed: a column inserted since gave
// cells without right edges. Now the table is laid out again first.
TEST_F(TableTest, RtfAfterAGridChangeLaysTheTableOutAgain)
{
    TDVTableItemInfo& table = AddTable(2, 2);
    Doc.Format(false);
    table.Rows().DoInsertCols(2, 2, false, -1);
    table.Changed();
    TDVColorList colors;
    const QByteArray rtf = Rtf(table, Doc, colors);
    EXPECT_EQ(rtf.count("\\cellx"), 8);
    EXPECT_EQ(table.Fmt().ColStarts.Count(), 4);
    // A table never laid out is laid out for 600 pixels.
    TDVTableItemInfo fresh(1, 2, &Doc);
    Rtf(fresh, Doc, colors);
    EXPECT_EQ(fresh.Fmt().FWidth, 600);
}

TEST_F(TableTest, TheColoursOfBordersRulesAndCellsAreCollectedInOrder)
{
    TDVTableItemInfo& table = AddTable(1, 2);
    table.WriteColor(clYellow);
    table.WriteBorderStyle(dvtbRaisedColor);
    table.WriteBorderColor(clRed);
    table.WriteBorderLightColor(clLime);
    table.WriteCellBorderStyle(dvtbColor);
    table.WriteCellBorderColor(clBlue);
    table.WriteHRuleWidth(1);
    table.WriteHRuleColor(clTeal);
    table.WriteVRuleColor(clMaroon);
    table.SetCellColor(clAqua, 0, 1);
    table.SetCellBorderLightColor(clRed, 0, 1);
    TDVColorList colors;
    table.FillRTFTables(colors, nullptr, &Doc);
    EXPECT_EQ(colors.Values(), (std::vector<std::int32_t>{clYellow, clRed, clLime, clBlue, clTeal, clAqua}));
    // The three button colours of 3-D borders, once.
    TDVTableItemInfo plain(1, 1, &Doc);
    TDVColorList buttons;
    plain.FillRTFTables(buttons, nullptr, &Doc);
    EXPECT_EQ(buttons.Values(), (std::vector<std::int32_t>{clWindow, clBtnHighlight, clBtnShadow, clBtnFace}));
}

TEST_F(TableTest, TextKeepsASeparatorAfterEveryColumnButTheLast)
{
    TDVTableItemInfo& table = AddTable(2, 3);
    table.MergeCells(0, 1, 2, 1, true, false);
    SetText(table, 0, 0, QStringLiteral("a"));
    SetText(table, 0, 1, QStringLiteral("b"));
    SetText(table, 1, 2, QStringLiteral("f"));
    table.SetTextColSeparator(QStringLiteral(";"));
    table.SetTextRowSeparator(QStringLiteral("/"));
    EXPECT_EQ(table.AsText(80, &Doc, {}, QString(), false, false), QByteArray("a;b;/;;f/"));
    EXPECT_EQ(table.AsText(80, &Doc, {}, QString(), false, true), DVUWideToRaw(QStringLiteral("a;b;/;;f/")));
    table.SetCellSelection(0, 1, 1, 1);
    QByteArray selected;
    QBuffer buffer(&selected);
    buffer.open(QIODevice::WriteOnly);
    table.SaveTextSelection(buffer, &Doc, 80, QString(), false, false);
    EXPECT_EQ(selected, QByteArray("b/;f/"));
}

TEST_F(TableTest, HtmlWritesRowAlignmentsAndEmptyCellsByTheOptions)
{
    TDVTableItemInfo& table = AddTable(1, 2);
    SetText(table, 0, 1, QStringLiteral("text"));
    const QByteArray plain = Html(table, Doc, {}, false);
    EXPECT_TRUE(plain.startsWith("<table border=0 cellpadding=1 cellspacing=2 bgcolor=#ffffff>\r\n")) << plain.toStdString();
    EXPECT_TRUE(plain.contains("<tr valign=top>"));
    EXPECT_TRUE(plain.contains("<td><br>\r\n</td>"));
    EXPECT_TRUE(plain.contains("text"));
    const QByteArray xhtml = Html(table, Doc, TDVSaveOptions{dvsoXHTML}, false);
    EXPECT_TRUE(xhtml.contains("<tr valign=\"top\">"));
    EXPECT_TRUE(xhtml.contains("<br />"));
    table.Cells(0, 0)->SetBestWidth(-25);
    table.Cells(0, 0)->SetBestHeight(30);
    EXPECT_TRUE(Html(table, Doc, {}, false).contains("<td width=\"25%\" height=30>"));
    const QByteArray css = Html(table, Doc, TDVSaveOptions{dvsoXHTML}, true);
    EXPECT_TRUE(css.contains("width: 25%;")) << css.toStdString();
    EXPECT_TRUE(css.contains("height: 30px;"));
}

// Picture locations come from file names in the document: they are escaped in attributes and in
// CSS urls, which they could otherwise end or break out of.
TEST_F(TableTest, HtmlEscapesPictureLocations)
{
    TDVTableItemInfo& table = AddTable(1, 1);
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    table.Cells(0, 0)->TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(image));
    table.Cells(0, 0)->SetBackgroundStyle(dvbsTiled);
    table.Cells(0, 0)->SetBackgroundImageFileName(QStringLiteral("/pics/a\"b&c<d'e.bmp"));
    const TDVSaveOptions options{dvsoUseItemImageFileNames};
    const QByteArray plain = Html(table, Doc, options, false, QStringLiteral("/pics"));
    EXPECT_TRUE(plain.contains("background=\"a&quot;b&amp;c&lt;d'e.bmp\"")) << plain.toStdString();
    const QByteArray css = Html(table, Doc, options, true, QStringLiteral("/pics"));
    EXPECT_TRUE(css.contains("background-image: url('a&quot;b&amp;c&lt;d\\'e.bmp');")) << css.toStdString();
}

// The cells' edges in RTF came from the table as laid out on screen: from a wide window a table
// came out wider than the page, and a table whose content needs more than the page did too. The
// edges now come from the table laid out for the text width of the page the file declares (the
// page readers take when it declares none; a nested table: its cell's width there), never more.
TEST_F(TableTest, RtfTablesTakeThePagesTextWidthWhateverTheWindowsWidth)
{
    Doc.AreaWidth = 2000;
    const int readerText = 8640;           // 8.5 inches less margins of 1.25 inches
    const int a4Text = 11906 - 2 * 1134;   // A4 less margins of 20 mm
    struct TCase
    {
        const char* Name;
        int Cols;
        QString Text;
        int BestWidth;
        bool Page;
        int Least;  // the smallest right edge allowed
        int Most;
    };
    const QString wide(14, u'w');
    const TCase cases[] = {
        {"automatic", 4, "x", 0, false, readerText - 60, readerText},
        {"automatic on A4", 4, "x", 0, true, a4Text - 60, a4Text},
        {"content wider than the page", 8, wide, 0, true, a4Text - 60, a4Text},
        {"pixels wider than the page", 3, "x", 1200, true, a4Text - 60, a4Text},
        {"pixels within the page", 3, "x", 300, true, 300 * 15 - 90, 300 * 15},
        {"half the page", 2, "x", -50, true, a4Text / 2 - 60, a4Text / 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Doc.Clear();
        TDVTableItemInfo& table = AddTable(2, c.Cols);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < c.Cols; ++col)
                SetText(table, r, col, c.Text);
        table.WriteBestWidth(c.BestWidth);
        Doc.RTFOptions.Set(dvrtfSaveDocParameters, c.Page);
        if (c.Page) {
            TDVDocParameters& page = *Doc.GetDocParameters(true);
            page.Reset();
            page.ConvertToUnits(dvuMillimeters);
            page.PageWidth = 210;
            page.LeftMargin = page.RightMargin = 20;
        }
        Doc.Format(false);
        const int screenWidth = table.Fmt().FWidth;
        TDVColorList colors;
        const std::vector<int> edges = CellEdges(Rtf(table, Doc, colors));
        ASSERT_EQ(edges.size(), size_t(2 * c.Cols));
        EXPECT_LE(edges.back(), c.Most);
        EXPECT_GE(edges.back(), c.Least);
        for (size_t i = 1; i < edges.size(); ++i) {
            if (i % size_t(c.Cols) != 0) {
                EXPECT_GT(edges[i], edges[i - 1] + 150) << "every column keeps a width";
            }
        }
        EXPECT_EQ(table.Fmt().FWidth, screenWidth) << "the screen keeps its own layout";
    }
    // A nested table takes the width its cell has in the file.
    Doc.Clear();
    TDVTableItemInfo& outer = AddTable(1, 2);
    auto nested = std::make_unique<TDVTableItemInfo>(1, 3, outer.Cells(0, 1));
    outer.Cells(0, 1)->Clear();
    outer.Cells(0, 1)->AddItem(QString(), std::move(nested));
    Doc.Format(false);
    TDVColorList colors;
    const QByteArray rtf = Rtf(outer, Doc, colors);
    const std::vector<int> edges = CellEdges(rtf);
    ASSERT_EQ(edges.size(), 5u) << rtf.toStdString();
    // The outer row's two definitions come first, then the nested table's row in the second cell.
    const int outerLeft = edges[0], outerRight = edges[1];
    EXPECT_LE(outerRight, a4Text);
    for (size_t i = 2; i < edges.size(); ++i)
        EXPECT_LE(edges[i], outerRight - outerLeft) << "the nested table fits its cell";
}
