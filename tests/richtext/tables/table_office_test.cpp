// Tables written as RTF and HTML and opened by the programs people read them with: the office suite's word processor finds the same cell texts in the same spans, nested tables inside their cells, and the system's HTML parser accepts every page.
#include "table_fixture.h"

#include "tests/support/office_suite.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace {

// The office suite's program, or empty when it is not installed.
QString OfficeProgram()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return office.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : office;
}

QByteArray FileBytes(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A table as text: rows joined by " / ", cells by "|"; a cell is its text, a nested table in braces,
// " cN" and " rN" for spans above 1; a covered position is "-".
QString Described(const TDVTableItemInfo& Table);

QString DescribedCell(const TDVTableCellData& Cell)
{
    QStringList parts;
    QString paragraph;
    for (int i = 0; i < Cell.ItemCount(); ++i) {
        if (const auto* nested = dynamic_cast<const TDVTableItemInfo*>(Cell.GetItem(i))) {
            if (!paragraph.isEmpty())
                parts << paragraph;
            paragraph.clear();
            parts << u'{' + Described(*nested) + u'}';
            continue;
        }
        if (i > 0 && Cell.IsParaStart(i) && !paragraph.isEmpty()) {
            parts << paragraph;
            paragraph.clear();
        }
        paragraph += Cell.GetItemTextW(i);
    }
    if (!paragraph.isEmpty())
        parts << paragraph;
    QString s = parts.join(u' ');
    if (Cell.ColSpan() > 1)
        s += QStringLiteral(" c%1").arg(Cell.ColSpan());
    if (Cell.RowSpan() > 1)
        s += QStringLiteral(" r%1").arg(Cell.RowSpan());
    return s;
}

QString Described(const TDVTableItemInfo& Table)
{
    QStringList rows;
    for (int r = 0; r < Table.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < Table.ColCount(); ++c) {
            const TDVTableCellData* cell = Table.Cells(r, c);
            cells << (cell ? DescribedCell(*cell) : QStringLiteral("-"));
        }
        rows << cells.join(u'|');
    }
    return rows.join(QStringLiteral(" / "));
}

// The same description of the table element of a flat office document that the reader stands on,
// read to its end.
QString ReadTable(QXmlStreamReader& Xml);

QString ReadCell(QXmlStreamReader& Xml)
{
    QString spans;
    const QStringView columns = Xml.attributes().value(QStringLiteral("table:number-columns-spanned"));
    const QStringView rows = Xml.attributes().value(QStringLiteral("table:number-rows-spanned"));
    if (!columns.isEmpty() && columns != u"1")
        spans += QStringLiteral(" c") + columns.toString();
    if (!rows.isEmpty() && rows != u"1")
        spans += QStringLiteral(" r") + rows.toString();
    QStringList parts;
    while (Xml.readNextStartElement()) {
        if (Xml.name() == u"table") {
            parts << u'{' + ReadTable(Xml) + u'}';
            continue;
        }
        const QString text = Xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(u' ') + spans;
}

QString ReadRow(QXmlStreamReader& Xml)
{
    QStringList cells;
    while (Xml.readNextStartElement()) {
        if (Xml.name() == u"covered-table-cell") {
            cells << QStringLiteral("-");
            Xml.skipCurrentElement();
        } else if (Xml.name() == u"table-cell") {
            cells << ReadCell(Xml);
        } else {
            Xml.skipCurrentElement();
        }
    }
    return cells.join(u'|');
}

QString ReadTable(QXmlStreamReader& Xml)
{
    QStringList rows;
    const std::function<void()> readRows = [&] {
        while (Xml.readNextStartElement()) {
            if (Xml.name() == u"table-row")
                rows << ReadRow(Xml);
            else if (Xml.name() == u"table-header-rows" || Xml.name() == u"table-rows")
                readRows();
            else
                Xml.skipCurrentElement();
        }
    };
    readRows();
    return rows.join(QStringLiteral(" / "));
}

// The descriptions of the top-level tables of a flat office document's body, in order.
QStringList TablesOf(const QByteArray& Document)
{
    QStringList tables;
    QXmlStreamReader xml(Document);
    bool inBody = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        inBody = inBody || xml.name() == u"body";
        if (inBody && xml.name() == u"table" && xml.namespaceUri().endsWith(u":table:1.0"))
            tables << ReadTable(xml);
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return tables;
}

// What the system's parser reports reading Page (as HTML unless AsXml); empty when it reads it
// without complaint.
QString ParserComplaints(const QByteArray& Page, bool AsXml)
{
    QProcess parser;
    QStringList arguments{QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("-")};
    if (!AsXml)
        arguments.prepend(QStringLiteral("--html"));
    parser.start(QStandardPaths::findExecutable(QStringLiteral("xmllint")), arguments);
    parser.write(Page);
    parser.closeWriteChannel();
    if (!parser.waitForFinished(60000))
        return QStringLiteral("the parser did not finish");
    const QString errors = QString::fromUtf8(parser.readAllStandardError());
    return parser.exitCode() == 0 ? errors : errors + QStringLiteral(" (exit code %1)").arg(parser.exitCode());
}

class TableOfficeTest : public TableTest
{
protected:
    TableOfficeTest()
    {
        // Tables next to each other would make one table of an RTF reader's rows: each stands under
        // a heading paragraph of its own.
        Doc.AddNL(QString::fromUtf8("Объединённые ячейки"), 0, 0);
        TDVTableItemInfo& merged = AddTable(3, 4);
        merged.MergeCells(0, 0, 2, 2, true, false);
        merged.MergeCells(0, 3, 1, 3, true, false);
        merged.MergeCells(2, 1, 2, 1, true, false);
        Fill(merged, {QString::fromUtf8("два на два"), QStringLiteral("c"), QString::fromUtf8("три строки"),
                         QStringLiteral("d"), QStringLiteral("e"), QString::fromUtf8("две колонки")});
        merged.WriteBorderWidth(1);
        merged.WriteCellBorderWidth(1);

        Doc.AddNL(QString::fromUtf8("Вложенная таблица"), 0, 0);
        TDVTableItemInfo& outer = AddTable(2, 2);
        outer.MergeCells(1, 0, 2, 1, true, false);
        Fill(outer, {QString::fromUtf8("снаружи"), QString(), QString::fromUtf8("внизу")});
        TDVTableCellData* host = outer.Cells(0, 1);
        host->Clear();
        auto inner = std::make_unique<TDVTableItemInfo>(2, 2, host);
        inner->MergeCells(0, 0, 1, 2, true, false);
        Fill(*inner, {QString::fromUtf8("слева"), QStringLiteral("b"), QStringLiteral("d")});
        host->AddItem(QString(), std::move(inner));

        Doc.AddNL(QString::fromUtf8("Пустые ячейки"), 0, 0);
        TDVTableItemInfo& sparse = AddTable(3, 3);
        sparse.MergeCells(1, 1, 2, 2, true, false);
        Fill(sparse, {"1", "", "3", "", "5", "7"});
        sparse.WriteCellBorderStyle(dvtbColor);
        sparse.WriteCellBorderWidth(1);
        sparse.WriteBestWidth(-80);
        Doc.AddNL(QString::fromUtf8("Конец"), 0, 0);
        Doc.Format(false);
    }

    // Fills the cells of their own in row-major order.
    static void Fill(TDVTableItemInfo& Table, const QStringList& Texts)
    {
        int i = 0;
        Table.Rows().ForEachCell([&](int, int, TDVTableCellData& Cell) {
            Cell.Clear();
            Cell.AddNL(i < Texts.size() ? Texts[i] : QString(), 0, 0);
            ++i;
        });
    }
    QStringList Expected() const
    {
        QStringList tables;
        for (int i = 0; i < Doc.ItemCount(); ++i)
            if (const TDVTableItemInfo* table = TableAt(i))
                tables << Described(*table);
        return tables;
    }
    QByteArray Rtf()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(Doc.SaveRTFToStream(buffer, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, true, nullptr, nullptr));
        return bytes;
    }
    QByteArray Html(bool Css, TDVSaveOptions Options)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        int imgSaveNo = 0;
        TColor current = clNone;
        Options.Include(dvsoUTF8);
        if (Css)
            EXPECT_TRUE(Doc.SaveHTMLToStreamEx(buffer, Folder.Path(), QStringLiteral("T"), QStringLiteral("img"), {}, {},
                {}, Options, clWhite, current, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr));
        else
            EXPECT_TRUE(Doc.SaveHTMLToStream(buffer, Folder.Path(), QStringLiteral("T"), QStringLiteral("img"), Options,
                clWhite, imgSaveNo, 0, 0, 0, 0, nullptr, nullptr));
        return bytes;
    }

    TTempDir Folder;
};

} // namespace

// The model's own description, so that a fault in it does not pass for the office suite's reading.
TEST_F(TableOfficeTest, TheDocumentHoldsThreeTablesWithSpansNestingAndEmptyCells)
{
    EXPECT_EQ(Expected().join(u'\n').toStdString(),
        "два на два c2 r2|-|c|три строки r3 / -|-|d|- / e|две колонки c2|-|-\n"
        "снаружи|{слева r2|b / -|d} / внизу c2|-\n"
        "1||3 / |5 c2 r2|- / 7|-|-");
}

// Written as RTF and as HTML with font tags, with CSS classes and with inline CSS, the document is
// converted by one run of the office suite to flat office documents whose tables have the cells,
// texts and spans of the model's tables.
TEST_F(TableOfficeTest, OfficeSuiteReadsTheSameCellsAndSpansFromRtfAndHtml)
{
    const QString office = OfficeProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the files were not opened by a reader";
    const QString rtf = Folder.WriteFile(QStringLiteral("tables.rtf"), Rtf());
    QStringList pages;
    pages << Folder.WriteFile(QStringLiteral("tables_plain.html"), Html(false, {}))
          << Folder.WriteFile(QStringLiteral("tables_classes.html"), Html(true, {}))
          << Folder.WriteFile(QStringLiteral("tables_inline.html"), Html(true, {dvsoInlineCSS}));
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + Folder.FilePath(QStringLiteral("profile"));
    const auto convert = [&](QStringList Arguments, const QStringList& Files) {
        QProcess process;
        process.start(office, Arguments << Files);
        EXPECT_TRUE(process.waitForFinished(600000)) << process.errorString().toStdString();
        return QString::fromUtf8(process.readAllStandardError());
    };
    const QString out = Folder.FilePath(QStringLiteral("out"));
    const QString rtfErrors = convert({profile, "--headless", "--norestore", "--convert-to", "fodt", "--outdir", out}, {rtf});
    // Pages are read by the word processor, as a user opening them there does.
    const QString htmlErrors = convert({profile, "--headless", "--norestore", "--infilter=HTML (StarWriter)",
                                           "--convert-to", "fodt", "--outdir", out},
        pages);
    for (const QString& name : {QStringLiteral("tables"), QStringLiteral("tables_plain"),
             QStringLiteral("tables_classes"), QStringLiteral("tables_inline")}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray document = FileBytes(out + u'/' + name + QStringLiteral(".fodt"));
        ASSERT_FALSE(document.isEmpty()) << rtfErrors.toStdString() << htmlErrors.toStdString();
        EXPECT_EQ(TablesOf(document).join(u'\n').toStdString(), Expected().join(u'\n').toStdString());
    }
}

// Tables nested three deep, written as RTF: the word processor shows every row of each, each inside
// its cell (it showed the middle table's first row only, and no deep table, when a nested row's cells
// stood inside its table's properties).
TEST_F(TableOfficeTest, OfficeSuiteReadsEveryRowOfTablesNestedThreeDeep)
{
    Doc.Clear();
    AddNestedTables();
    Doc.AddNL(QStringLiteral("end"), 0, 0);
    Doc.Format(false);
    ASSERT_EQ(Expected().join(u'\n').toStdString(),
        "outer11|before {middle11|middle12 / middle21 {deep11|deep12 / deep21|deep22}|middle22} after / outer21|outer22");
    const QString office = OfficeSuiteProgram();
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the RTF was not read by the word processor";
    QString error;
    ASSERT_TRUE(OfficeSuiteConvert(office, Folder, {{QStringLiteral("nested"), Rtf()}}, QStringLiteral("fodt"),
        QStringLiteral("out"), error))
        << error.toStdString();
    const QByteArray document = FileBytes(Folder.FilePath(QStringLiteral("out/nested.fodt")));
    ASSERT_FALSE(document.isEmpty()) << error.toStdString();
    EXPECT_EQ(TablesOf(document).join(u'\n').toStdString(), Expected().join(u'\n').toStdString());
}

// The system's HTML parser reads every variant of the page without complaint, and the XHTML ones
// as well-formed XML.
TEST_F(TableOfficeTest, HtmlParserAcceptsEveryPage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed: the pages were not parsed";
    const struct
    {
        const char* Name;
        bool Css;
        TDVSaveOptions Options;
    } cases[] = {
        {"font tags", false, {}},
        {"classes", true, {}},
        {"inline", true, {dvsoInlineCSS}},
        {"xhtml font tags", false, {dvsoXHTML}},
        {"xhtml classes", true, {dvsoXHTML}},
        {"xhtml inline", true, {dvsoXHTML, dvsoInlineCSS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray page = Html(c.Css, c.Options);
        EXPECT_EQ(page.count("<table"), 4);
        EXPECT_EQ(ParserComplaints(page, false).toStdString(), "");
        if (c.Options.Contains(dvsoXHTML)) {
            EXPECT_EQ(ParserComplaints(page, true).toStdString(), "");
        }
    }
}
