// Tables in document XML: every attribute of tables, rows and cells written and read back, merged and nested cells, the positional rows and cells, pictures in files, numbering inside cells, and tables that are refused.
#include "tests/richtext/interchange/xml/doc_xml_fixture.h"

#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/tables/table_item.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <random>

namespace {

QImage Tile(QRgb Colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Colour);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    return image;
}

class DocXmlTables : public DocXmlTest
{
protected:
    TDVTableItemInfo& AddTable(TCustomDVData& Data, int Rows, int Cols, const QString& Name = QString())
    {
        auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data);
        TDVTableItemInfo& result = *table;
        Data.AddItem(Name, std::move(table));
        return result;
    }
    static void SetText(TDVTableItemInfo& Table, int Row, int Col, const QString& Text)
    {
        TDVTableCellData* cell = Table.Cells(Row, Col);
        cell->Clear();
        cell->AddNL(Text, 0, 0);
    }
    TDVTableItemInfo* TableAt(int ItemNo) const { return dynamic_cast<TDVTableItemInfo*>(Doc.GetItem(ItemNo)); }
    // A document of one table read afresh from Table shows the grid GridText (see Grid).
    void ExpectReadGrid(const QByteArray& Table, const std::string& GridText)
    {
        Doc.Clear();
        Read(DocXml(Table));
        ASSERT_EQ(Doc.ItemCount(), 1);
        ASSERT_TRUE(TableAt(0));
        EXPECT_EQ(Grid(*TableAt(0)), GridText);
    }
    // The texts of a table's cells row by row ("|" between cells, "/" between rows, "-" where a
    // merged cell covers the position).
    static std::string Grid(const TDVTableItemInfo& Table)
    {
        std::string s;
        for (int r = 0; r < Table.RowCount(); ++r) {
            if (r > 0)
                s += "/";
            for (int c = 0; c < Table.ColCount(); ++c) {
                if (c > 0)
                    s += "|";
                const TDVTableCellData* cell = Table.Cells(r, c);
                if (!cell) {
                    s += "-";
                    continue;
                }
                for (int i = 0; i < cell->ItemCount(); ++i)
                    s += cell->GetItemTextW(i).toStdString();
            }
        }
        return s;
    }
    // Reads Text into a cleared document and answers it written again.
    QByteArray Reread(const QByteArray& Text, const TDVXMLWriteParams& Params = {})
    {
        Doc.Clear();
        Read(Text);
        return Write(Params);
    }

    // A table whose every attribute differs from a new table's, with merged cells, cell attributes,
    // a nested table and a background picture, between two paragraphs.
    void AddEveryAttribute()
    {
        Doc.AddNL(QStringLiteral("до"), 0, 0);
        TDVTableItemInfo& t = AddTable(Doc, 3, 3);
        t.DeleteProtect = true;
        t.Hint = QStringLiteral("таблица");
        t.WriteBestWidth(-80);
        t.WriteColor(clCream);
        t.WriteBorderColor(clNavy);
        t.WriteBorderLightColor(clSkyBlue);
        t.WriteBorderStyle(dvtbRaisedColor);
        t.WriteBorderWidth(2);
        t.WriteBorderHSpacing(3);
        t.WriteBorderVSpacing(4);
        t.WriteCellBorderColor(clMaroon);
        t.WriteCellBorderLightColor(clYellow);
        t.WriteCellBorderStyle(dvtbColor);
        t.WriteCellBorderWidth(1);
        t.WriteCellHSpacing(0);
        t.WriteCellVSpacing(5);
        t.WriteCellHPadding(3);
        t.WriteCellVPadding(6);
        t.WriteHOutermostRule(true);
        t.WriteVOutermostRule(true);
        t.WriteHRuleColor(clTeal);
        t.WriteVRuleColor(clGray);
        t.WriteHRuleWidth(2);
        t.WriteVRuleWidth(1);
        t.SetOptions(TDVTableOptions{dvtoRowSizing, dvtoNoCellSelect, dvtoRTFAllowAutofit, dvtoHideGridLines,
            dvtoIgnoreContentHeight});
        t.SetPrintOptions(TDVTablePrintOptions{dvtoWhiteBackground});
        t.SetTextColSeparator(QStringLiteral("\t"));
        t.SetTextRowSeparator(QStringLiteral(";\r\n"));
        t.WriteHeadingRowCount(1);
        t.SetTableVisibleBorders(false, true, true, false);
        t.SetBackgroundImageFileName(QStringLiteral("/tmp/фон.bmp"));
        t.TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(Tile(qRgb(200, 220, 240))));
        t.WriteBackgroundStyle(dvbsTiled);
        t.MergeCells(0, 0, 2, 1, true, false);
        t.MergeCells(1, 2, 1, 2, true, false);
        SetText(t, 0, 0, QStringLiteral("шапка"));
        SetText(t, 0, 2, QStringLiteral("справа"));
        SetText(t, 1, 0, QStringLiteral("a"));
        SetText(t, 1, 2, QStringLiteral("две строки"));
        SetText(t, 2, 0, QStringLiteral("b"));
        t.Rows().Row(1)->VAlign = dvcBottom;
        t.Rows().Row(2)->PageBreakBefore = true;
        TDVTableCellData& cell = *t.Cells(1, 0);
        cell.SetBestWidth(120);
        cell.SetBestHeight(30);
        cell.SetColor(clAqua);
        cell.SetBorderColor(clRed);
        cell.SetBorderLightColor(clLime);
        cell.SetHint(QStringLiteral("ячейка"));
        cell.SetVAlign(dvcMiddle);
        cell.SetBackgroundImageFileName(QStringLiteral("клетка.bmp"));
        cell.TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(Tile(qRgb(250, 200, 160))));
        cell.SetBackgroundStyle(dvbsCentered);
        cell.SetVisibleBorders(TDVBooleanRect(false));
        t.Cells(2, 0)->SetVAlign(dvcTop);
        TDVTableCellData& host = *t.Cells(2, 1);
        host.Clear();
        TDVTableItemInfo& inner = AddTable(host, 1, 2);
        inner.WriteColor(clYellow);
        SetText(inner, 0, 0, QStringLiteral("в"));
        SetText(inner, 0, 1, QStringLiteral("г"));
        Doc.AddNL(QStringLiteral("после"), 0, 0);
    }
};

// Every attribute and the grid survive writing and reading: the document read is the one written,
// to its DVF, and written again gives the same text, with pictures inline and in files.
TEST_F(DocXmlTables, EveryAttributeIsWrittenReadAndWrittenAgainAlike)
{
    AddEveryAttribute();
    const QByteArray dvf = DVF();
    for (const bool toFiles : {false, true}) {
        SCOPED_TRACE(toFiles);
        BaseFilePath = tmp.MakeDir(toFiles ? "files" : "inline") + '/';
        TDVXMLWriteParams params;
        params.SaveImgToFiles = toFiles;
        const QByteArray written = Write(params);
        const QByteArray first = Reread(written, params);
        EXPECT_EQ(DVF(), dvf);
        ASSERT_EQ(Doc.ItemCount(), 3);
        EXPECT_EQ(Grid(*TableAt(1)), "шапка|-|справа/a||две строки/b||-");
        EXPECT_EQ(Grid(*static_cast<TDVTableItemInfo*>(TableAt(1)->Cells(2, 1)->GetItem(0))), "в|г");
        const QByteArray second = Reread(first, params);
        // Pictures written to files go into new files: the same text but for their numbers.
        const QRegularExpression number(QStringLiteral("([A-Za-zА-я]+)[0-9]+\\.bmp"));
        EXPECT_EQ(QString::fromUtf8(second).replace(number, QStringLiteral("\\1.bmp")).toStdString(),
            QString::fromUtf8(first).replace(number, QStringLiteral("\\1.bmp")).toStdString());
        EXPECT_EQ(written.count("backimgsource"), toFiles ? 2 : 0);
        EXPECT_EQ(written.count("backimgclass"), toFiles ? 0 : 2);
        if (toFiles) {
            EXPECT_NE(written.indexOf("backimgsource=\"bkgnd1.bmp\""), -1) << written.toStdString();
            EXPECT_NE(written.indexOf("backimgsource=\"bkgnd2.bmp\""), -1);
        }
        // Unequal paddings are written beside their mean; the covered positions and the empty
        // cell are empty elements.
        EXPECT_NE(written.indexOf("cellpadding=\"4\" cellhpadding=\"3\" cellvpadding=\"6\""), -1);
        EXPECT_EQ(written.count("<cell />"), 3);
    }
    // A table's background file is named after the table.
    Doc.Clear();
    TDVTableItemInfo& named = AddTable(Doc, 1, 1, QStringLiteral("../Итоги"));
    named.TakeBackgroundImage(std::make_unique<TDVBitmapGraphic>(Tile(qRgb(0, 0, 0))));
    TDVXMLWriteParams params;
    params.SaveImgToFiles = true;
    const QByteArray written = Write(params);
    EXPECT_NE(written.indexOf("backimgsource=\"Итоги1.bmp\">"), -1) << written.toStdString();
    // The name itself is not written (it could not be read back from where the writer puts it);
    // a name after the last row, where other writers may put it, is read.
    EXPECT_EQ(written.count("Итоги<"), 0);
    Doc.Clear();
    Read(DocXml("<table rows=\"1\" cols=\"1\"><row /> Итоги</table><table rows=\"1\" cols=\"1\"> <row />\r\n</table>"));
    EXPECT_EQ(Text(0), QStringLiteral(" Итоги"));
    EXPECT_EQ(Text(1), QString());
}

// A new table writes only its size and its cells; what it holds by default is what it reads back.
TEST_F(DocXmlTables, ADefaultTableWritesItsSizeAndCellsOnly)
{
    TDVTableItemInfo& t = AddTable(Doc, 1, 2);
    SetText(t, 0, 0, QStringLiteral("x"));
    const QByteArray written = Write();
    const int from = written.indexOf("<table");
    EXPECT_EQ(written.mid(from, written.indexOf("</table>") - from + 8).replace("\t", "").replace("\r\n", "").toStdString(),
        "<table rows=\"1\" cols=\"2\"><row><cell><utext>x</utext></cell><cell /></row></table>");
    const QByteArray dvf = DVF();
    Reread(written);
    EXPECT_EQ(DVF(), dvf);
}

// How rows and cells are found: by their position among the children, the items of covered
// positions joining the cell that covers them, with the defaults of what they leave out.
TEST_F(DocXmlTables, RowsAndCellsAreReadByPosition)
{
    const struct
    {
        const char* Name;
        QByteArray Table;
        std::string Grid;
    } cases[] = {
        {"a span of two columns covers the next cell element",
            "<table rows=\"2\" cols=\"2\"><row><cell colspan=\"2\"><utext>a</utext></cell><cell><utext>joined</utext></cell>"
            "</row><row><cell><utext>c</utext></cell><cell><utext>d</utext></cell></row></table>",
            "ajoined|-/c|d"},
        {"a span of two rows covers the cell below",
            "<table rows=\"2\" cols=\"2\"><row><cell rowspan=\"2\"><utext>a</utext></cell><cell><utext>b</utext></cell>"
            "</row><row><cell><utext>joined</utext></cell><cell><utext>d</utext></cell></row></table>",
            "ajoined|b/-|d"},
        {"spans past the grid are cut to it",
            "<table rows=\"2\" cols=\"2\"><row><cell /><cell colspan=\"5\" rowspan=\"9\"><utext>b</utext></cell></row>"
            "<row><cell><utext>c</utext></cell></row></table>",
            "|b/c|-"},
        {"another element before the rows shifts them",
            "<table rows=\"2\" cols=\"1\"><caption /><row><cell><utext>a</utext></cell></row></table>", "/a"},
        {"another element among the cells shifts them",
            "<table rows=\"1\" cols=\"2\"><row><note /><cell><utext>b</utext></cell></row></table>", "|b"},
        {"missing rows and cells stay empty", "<table rows=\"2\" cols=\"2\"><row><cell><utext>a</utext></cell></row></table>",
            "a|/|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectReadGrid(c.Table, c.Grid);
    }
    // A cell without "valign" keeps the default alignment, a row without it aligns to the top.
    Doc.Clear();
    Read(DocXml("<table rows=\"2\" cols=\"1\"><row /><row valign=\"MIDDLE\"><cell valign=\"Bottom\" /></row></table>"));
    const TDVTableItemInfo& t = *TableAt(0);
    EXPECT_EQ(t.Cells(0, 0)->VAlign(), dvcVDefault);
    EXPECT_EQ(t.Rows().Row(0)->VAlign, dvcTop);
    EXPECT_EQ(t.Rows().Row(1)->VAlign, dvcMiddle);
    EXPECT_EQ(t.Cells(1, 0)->VAlign(), dvcBottom);
}

// The elements of positions a span covers give their items to the cell covering it, each cell's
// first item starting a paragraph, as merging the cells moves them: the document is that of the
// table read without spans and merged.
TEST_F(DocXmlTables, CellsCoveredByASpanGiveTheirItemsToTheCellCoveringIt)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/document_xml/cells_covered_by_a_span_holding_text.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    Read(xml);
    ASSERT_TRUE(TableAt(1));
    const TDVTableCellData& cell = *TableAt(1)->Cells(0, 0);
    QStringList paragraphs;
    for (int i = 0; i < cell.ItemCount(); ++i)
        if (cell.GetItem(i)->SameAsPrev())
            paragraphs.back() += cell.GetItemTextW(i);
        else
            paragraphs << cell.GetItemTextW(i);
    EXPECT_EQ(paragraphs.join(u'|').toStdString(), "AA01|CC02|CC03|CC04|CC05 more");
    const QByteArray read = DVF();

    Doc.Clear();
    Read(QByteArray(xml).replace(" colspan=\"2\" rowspan=\"2\"", ""));
    TableAt(1)->MergeCells(0, 0, 2, 2, true, false);
    EXPECT_EQ(DVF(), read);
}

// An item after a table starts a paragraph even when it asks to continue one; a table without a
// size adds nothing and loading goes on.
TEST_F(DocXmlTables, ItemsAroundTables)
{
    Read(DocXml("<utext>a</utext><table rows=\"1\" cols=\"1\"><row><cell><utext>in</utext></cell></row></table>"
                "<utext br=\"0\">b</utext><table cols=\"3\" /><utext br=\"0\">c</utext>"));
    ASSERT_EQ(Doc.ItemCount(), 4);
    EXPECT_TRUE(TableAt(1));
    EXPECT_FALSE(Doc.GetItem(2)->SameAsPrev());
    EXPECT_TRUE(Doc.GetItem(3)->SameAsPrev());
    EXPECT_EQ(Text(3), QStringLiteral("c"));
}

// Sequence fields inside cells are numbered with those of the document, before and after the
// table, once each.
TEST_F(DocXmlTables, FieldsInCellsAreNumberedWithTheDocument)
{
    const QByteArray seq = "<seq seqname=\"n\" />";
    Read(DocXml("<utext>a</utext>" + seq + "<table rows=\"1\" cols=\"2\"><row><cell>" + seq + seq + "</cell><cell>" + seq
        + "</cell></row></table><utext>b</utext>" + seq));
    TDVSeqList* list = Doc.GetSeqList(false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 5);
    const TDVTableItemInfo& t = *TableAt(2);
    const auto counter = [](TCustomDVData& Data, int ItemNo) {
        return static_cast<TDVSeqItemInfo*>(Data.GetItem(ItemNo))->Counter;
    };
    EXPECT_EQ(counter(Doc, 1), 1);
    EXPECT_EQ(counter(*t.Cells(0, 0), 0), 2);
    EXPECT_EQ(counter(*t.Cells(0, 0), 1), 3);
    EXPECT_EQ(counter(*t.Cells(0, 1), 0), 4);
    EXPECT_EQ(counter(Doc, Doc.ItemCount() - 1), 5);
}

// Hostile or broken tables: a clear refusal naming what was wrong, and the document unchanged.
TEST_F(DocXmlTables, RefusedTablesChangeNothing)
{
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    const auto table = [](const QByteArray& Attributes, const QByteArray& Rows) {
        return "<table rows=\"2\" cols=\"2\"" + Attributes + ">" + Rows + "</table>";
    };
    const struct
    {
        const char* Name;
        QByteArray Items;
        const char* Part;
    } xmlErrors[] = {
        {"negative rows", "<table rows=\"-1\" cols=\"2\" />", "\"rows\""},
        {"negative columns", "<table rows=\"1\" cols=\"-3\" />", "\"cols\""},
        {"too many cells", "<table rows=\"100000\" cols=\"100000\"><row /></table>", "100000 cells"},
        {"a thousand by a thousand cells in a few bytes", "<table rows=\"1000\" cols=\"1000\" />",
            "A table of 1000 x 1000 cells is larger than 100000 cells"},
        {"tables adding up past the limit", "<table rows=\"1\" cols=\"1\" /><table rows=\"100000\" cols=\"1\" />",
            "A table of 100000 x 1 cells makes the tables of the document larger than 100000 cells in all"},
        {"a nested table taking the cells past the limit",
            table("", "<row><cell /><cell><table rows=\"1\" cols=\"99997\" /></cell></row>"), "in all"},
        {"a huge border", table(" borderwidth=\"2000000000\"", ""), "\"borderwidth\""},
        {"a huge cell width", table("", "<row><cell width=\"-40000\" /></row>"), "\"width\""},
        // A number no integer holds was passed over as a word is.
        {"a border beyond any integer", table(" borderwidth=\"2147483648\"", ""),
            "The value 2147483648 is beyond 32767 either way (attribute \"borderwidth\" of element \"table\")"},
        {"a padding beyond any integer", table(" cellpadding=\"-99999999999\"", ""),
            "The value -99999999999 is beyond 32767 either way (attribute \"cellpadding\" of element \"table\")"},
        {"rows beyond any integer", "<table rows=\"2147483648\" cols=\"1\" />",
            "The value 2147483648 is not an integer from -2147483648 to 2147483647 (attribute \"rows\" of element \"table\")"},
        {"a span beyond any integer", table("", "<row><cell rowspan=\"$100000000\" /></row>"),
            "The value $100000000 is not an integer from -2147483648 to 2147483647 (attribute \"rowspan\" of element \"cell\")"},
        {"a span cutting a merged cell",
            table("", "<row><cell /><cell rowspan=\"2\" /></row><row><cell colspan=\"2\" /></row>"), "cuts a merged cell"},
    };
    for (const auto& c : xmlErrors) {
        SCOPED_TRACE(c.Name);
        const std::string message = Refused<EDocViewXMLError>(DocXml("<utext>x</utext>" + c.Items));
        EXPECT_NE(message.find(c.Part), std::string::npos) << message;
    }
    // More rows or cells than the table has, and spans of no cells at all, named with what the
    // table declares.
    EXPECT_EQ(Refused<EDocViewXMLError>(DocXml(table("", "<row /><row /><row />"))),
        "A table of 2 rows (attribute \"rows\" of element \"table\") holds more elements \"row\"");
    EXPECT_EQ(Refused<EDocViewXMLError>(DocXml(table("", "<row><cell /><cell /><cell /></row>"))),
        "A row of a table of 2 columns (attribute \"cols\" of element \"table\") holds more elements \"cell\"");
    EXPECT_EQ(Refused<EDocViewXMLError>(DocXml(table("", "<row><cell colspan=\"0\" rowspan=\"2\" /></row>"))),
        "A cell cannot span 0 columns (attribute \"colspan\" of element \"cell\")");
    // A bad colour or picture inside a cell stops loading as anywhere.
    EXPECT_NE(Refused<EConvertError>(DocXml(table("", "<row><cell><break color=\"rose\" /></cell></row>"))).find("rose"),
        std::string::npos);
    // The tables of a document may hold 100,000 cells in all, nested ones too.
    Read(DocXml("<table rows=\"1\" cols=\"2\"><row><cell /><cell><table rows=\"99998\" cols=\"1\" /></cell></row></table>"));
    ASSERT_TRUE(TableAt(Doc.ItemCount() - 1));
    Doc.Clear();
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    // Tables nested 64 deep are read, 65 are not.
    for (const int depth : {64, 65}) {
        QByteArray nested = "<utext>deep</utext>";
        for (int i = 0; i < depth; ++i)
            nested = "<table rows=\"1\" cols=\"1\"><row><cell>" + nested + "</cell></row></table>";
        if (depth == 64) {
            Read(DocXml(nested));
            EXPECT_TRUE(TableAt(Doc.ItemCount() - 1));
            Doc.Clear();
            Doc.AddNL(QStringLiteral("before"), 0, 0);
        } else {
            EXPECT_NE(Refused<EDocViewXMLError>(DocXml(nested)).find("nested deeper than 64"), std::string::npos);
        }
    }
}

// Spans, sizes and heading rows as large or as small as an int goes: a table cut to its grid, no
// table, or a refusal that changes nothing.
TEST_F(DocXmlTables, SpansAndSizesAtTheIntLimitsAreCutToTheGridOrRefused)
{
    const QByteArray max = "2147483647", min = "-2147483648";
    const auto cell = [](const QByteArray& Attributes, const char* Text) {
        return "<cell" + Attributes + "><utext>" + Text + "</utext></cell>";
    };
    const struct
    {
        const char* Name;
        QByteArray Table;
        std::string Grid;
    } read[] = {
        {"both spans from inside the grid",
            "<table rows=\"3\" cols=\"3\"><row>" + cell("", "a") + cell("", "b") + cell("", "c") + "</row><row>"
                + cell("", "d") + cell(" colspan=\"" + max + "\" rowspan=\"" + max + "\"", "e") + "</row><row>"
                + cell("", "g") + "</row></table>",
            "a|b|c/d|e|-/g|-|-"},
        {"columns from the second",
            "<table rows=\"1\" cols=\"3\"><row>" + cell("", "a") + cell(" colspan=\"" + max + "\"", "b") + "</row></table>",
            "a|b|-"},
        {"rows from the second",
            "<table rows=\"3\" cols=\"1\"><row>" + cell("", "a") + "</row><row>" + cell(" rowspan=\"" + max + "\"", "b")
                + "</row></table>",
            "a/b/-"},
        {"spans of one cell or less",
            "<table rows=\"1\" cols=\"3\"><row>" + cell(" colspan=\"" + min + "\" rowspan=\"" + min + "\"", "a")
                + cell(" colspan=\"-1\" rowspan=\"0\"", "b") + cell(" colspan=\"0\" rowspan=\"1\"", "c") + "</row></table>",
            "a|b|c"},
    };
    for (const auto& c : read) {
        SCOPED_TRACE(c.Name);
        ExpectReadGrid(c.Table, c.Grid);
    }
    // Heading rows are kept as read.
    for (const QByteArray& heading : {max, min}) {
        Doc.Clear();
        Read(DocXml("<table rows=\"2\" cols=\"1\" headerrowcount=\"" + heading + "\" />"));
        ASSERT_TRUE(TableAt(0));
        EXPECT_EQ(QByteArray::number(TableAt(0)->HeadingRowCount()), heading);
    }
    // A size of 0 adds no table, whatever the other one is.
    Doc.Clear();
    Read(DocXml("<table rows=\"0\" cols=\"" + max + "\" /><table rows=\"" + min + "\" cols=\"0\" /><utext>x</utext>"));
    EXPECT_EQ(Doc.ItemCount(), 1);

    Doc.Clear();
    Doc.AddNL(QStringLiteral("before"), 0, 0);
    const struct
    {
        const char* Name;
        QByteArray Table;
        const char* Part;
    } refused[] = {
        {"rows and columns at the largest", "<table rows=\"" + max + "\" cols=\"" + max + "\" />", "cells is larger than"},
        {"rows at the smallest", "<table rows=\"" + min + "\" cols=\"" + min + "\" />", "-2147483648 rows"},
        {"columns at the smallest", "<table rows=\"1\" cols=\"" + min + "\" />", "-2147483648 columns"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        const std::string message = Refused<EDocViewXMLError>(DocXml(c.Table));
        EXPECT_NE(message.find(c.Part), std::string::npos) << message;
    }
    // Many cells one way and none the other.
    for (const QByteArray& spans : {" colspan=\"" + min + "\" rowspan=\"" + max + "\"", " colspan=\"" + max + "\" rowspan=\"" + min + "\""}) {
        SCOPED_TRACE(spans.toStdString());
        EXPECT_NE(Refused<EDocViewXMLError>(
                      DocXml("<table rows=\"3\" cols=\"3\"><row /><row><cell /><cell" + spans + " /></row></table>"))
                      .find("A cell cannot span -2147483648 "),
            std::string::npos);
    }
}

// Random tables, every property and cell attribute drawn from its range and cells merged at random,
// read back to the same DVF: what the writer leaves out or the reader takes wrongly shows as a
// difference in the component stream, which stores everything.
TEST_F(DocXmlTables, RandomTablesReadBackToTheSameDocument)
{
    std::mt19937 random(4711);
    const auto pick = [&](int From, int To) { return std::uniform_int_distribution<int>(From, To)(random); };
    const TColor colors[] = {clNone, clWindow, clRed, clNavy, RGBColor(12, 34, 56), clBtnFace};
    const auto color = [&] { return colors[pick(0, 5)]; };
    const QString separators[] = {QStringLiteral("\r\n"), QStringLiteral("\t"), QStringLiteral("; "), QString()};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Doc.Clear();
        Doc.AddNL(QStringLiteral("до"), 0, 0);
        TDVTableItemInfo& t = AddTable(Doc, pick(1, 5), pick(1, 5));
        t.WriteBestWidth(pick(-100, 400));
        t.WriteColor(color());
        t.WriteBorderColor(color());
        t.WriteBorderLightColor(color());
        t.WriteBorderStyle(TDVTableBorderStyle(pick(0, 4)));
        t.WriteBorderWidth(pick(0, 4));
        t.WriteBorderHSpacing(pick(0, 5));
        t.WriteBorderVSpacing(pick(0, 5));
        t.WriteCellBorderColor(color());
        t.WriteCellBorderLightColor(color());
        t.WriteCellBorderStyle(TDVTableBorderStyle(pick(0, 4)));
        t.WriteCellBorderWidth(pick(0, 3));
        t.WriteCellHSpacing(pick(0, 5));
        t.WriteCellVSpacing(pick(0, 5));
        t.WriteCellHPadding(pick(0, 6));
        t.WriteCellVPadding(pick(0, 6));
        t.WriteHOutermostRule(pick(0, 1));
        t.WriteVOutermostRule(pick(0, 1));
        t.WriteHRuleColor(color());
        t.WriteVRuleColor(color());
        t.WriteHRuleWidth(pick(0, 3));
        t.WriteVRuleWidth(pick(0, 3));
        t.SetOptions(TDVTableOptions::FromBits(std::uint64_t(pick(0, (1 << DVTableOptionCount) - 1))));
        t.SetPrintOptions(TDVTablePrintOptions::FromBits(std::uint64_t(pick(0, 7))));
        t.SetTextColSeparator(separators[pick(0, 3)]);
        t.SetTextRowSeparator(separators[pick(0, 3)]);
        t.WriteHeadingRowCount(pick(0, t.RowCount()));
        t.SetTableVisibleBorders(pick(0, 1), pick(0, 1), pick(0, 1), pick(0, 1));
        for (int m = pick(0, 3); m > 0; --m) {
            const int row = pick(0, t.RowCount() - 1), col = pick(0, t.ColCount() - 1);
            const int colSpan = pick(1, 3), rowSpan = pick(1, 3);
            if (t.CanMergeCells(row, col, colSpan, rowSpan, true))
                t.MergeCells(row, col, colSpan, rowSpan, true, false);
        }
        for (int r = 0; r < t.RowCount(); ++r) {
            t.Rows().Row(r)->VAlign = TDVCellVAlign(pick(0, 3));
            t.Rows().Row(r)->PageBreakBefore = pick(0, 1);
            for (int c = 0; c < t.ColCount(); ++c) {
                TDVTableCellData* cell = t.Cells(r, c);
                if (!cell)
                    continue;
                if (pick(0, 3) > 0)
                    SetText(t, r, c, QStringLiteral("%1.%2").arg(r).arg(c));
                cell->SetBestWidth(pick(-50, 200));
                cell->SetBestHeight(pick(0, 60));
                cell->SetColor(color());
                cell->SetBorderColor(color());
                cell->SetBorderLightColor(color());
                cell->SetVAlign(TDVCellVAlign(pick(0, 3)));
                if (pick(0, 1))
                    cell->SetHint(QStringLiteral("подсказка %1").arg(c));
                TDVBooleanRect sides;
                sides.SetValues(pick(0, 1), pick(0, 1), pick(0, 1), pick(0, 1));
                cell->SetVisibleBorders(sides);
            }
        }
        Doc.AddNL(QStringLiteral("после"), 0, 0);
        const QByteArray dvf = DVF();
        const QByteArray written = Write();
        Reread(written);
        EXPECT_EQ(DVF(), dvf) << written.toStdString();
    }
}

} // namespace
