// Content export: HTML, RTF, 8-bit and UTF-16 text and the custom export of a three-level tree, checked byte for
// byte, by an HTML parser and by the word processor when it is installed.
#include "data_fixture.h"

#include "platform/code_page.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

#include <string>

namespace {

// Two columns "Name" (the main column) and "Value" over R(Дочерний(G)) Z, the top node named <&">.
struct TExportTree : TTextTree
{
    PLazyNode r, child, grandchild, z;
    explicit TExportTree(bool columns = true)
    {
        // Tree and header fonts are both fixed here because family and size appear in the expected
        // bytes. At 96 dots per inch 13 pixels are 9.75 points, which the exports write as 10pt in
        // HTML and as fs20, in half-points, in RTF.
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        Tree.setFont(font);
        Tree.Header()->Font().SetName(QStringLiteral("Arial"));
        Tree.Header()->Font().SetHeight(-13);
        if (columns) {
            AddColumn(120, QStringLiteral("Name"));
            AddColumn(80, QStringLiteral("Value"));
            Tree.Header()->SetMainColumn(0);
        }
        r = Add(nullptr, QStringLiteral("R <&\">"));
        child = Add(r, QString::fromUtf8("Дочерний"));
        grandchild = Add(child, QStringLiteral("G"));
        z = Add(nullptr, QStringLiteral("Z"));
        // Both parents are opened so that all four nodes are visible rows.
        Tree.SetExpanded(r, true);
        Tree.SetExpanded(child, true);
    }
};

std::string Str(const QByteArray& bytes)
{
    // As std::string, a mismatch between long multi-line texts is printed by the test library as a
    // line-by-line difference.
    return bytes.toStdString();
}

TEST(TreeExport, HtmlOfAThreeLevelTree)
{
    TExportTree t;
    // The caption holds an ampersand and quotes, so that escaping inside an attribute is checked
    // as well as escaping in the cells.
    const QByteArray html = t.Tree.ContentToHTML(tstAll, QStringLiteral("Caption & \"more\""));
    // The main column is as many cells wide as the tree is deep, here three. A top-level node
    // spans all three, the child has one indentation cell and spans two, and the grandchild has
    // two and spans none. With the value cell each row adds up to four; a wrong span would shift
    // the Value column.
    const std::string expected =
        "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><style type=\"text/css\">\r\n"
        ".default{font: 10pt \"Arial\";color:#000000;}\r\n"
        ".header{font: 10pt \"Arial\";color:#000000;}\r\n"
        ".noborder{border-style:none;padding-left:4px;padding-right:4px;}\r\n"
        ".normalborder {border-top:none; border-left:none; vertical-align:top;border-right:none;border-bottom:none;"
        "padding-left:4px;padding-right:4px;}</style>\r\n"
        "<table class=\"default\" bgcolor=#FFFFFF caption=\"Caption &amp; &quot;more&quot;\" border=\"1\" frame=box"
        " cellspacing=\"0\" cellpadding=4>\r\n"
        "<tr class=\"header\" style=\"padding-left:4px;padding-right:4px;\">\r\n"
        "<th height=\"17px\" align=left colspan=\"3\" bgcolor=#D4D0C8 width=\"120px\">Name</th>"
        "<th height=\"17px\" align=left bgcolor=#D4D0C8 width=\"80px\">Value</th></tr>\r\n"
        " <tr class=\"default\">\r\n"
        " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"3\">R &lt;&amp;&quot;&gt;</td>"
        " <td class=\"normalborder\"  height=\"18px\" align=left>R &lt;&amp;&quot;&gt;/1</td> </tr>\r\n"
        " <tr class=\"default\">\r\n"
        " <td height=\"18px\">&nbsp;</td>"
        " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"2\">Дочерний</td>"
        " <td class=\"normalborder\"  height=\"18px\" align=left>Дочерний/1</td> </tr>\r\n"
        " <tr class=\"default\">\r\n"
        " <td height=\"18px\">&nbsp;</td> <td>&nbsp;</td>"
        " <td class=\"normalborder\"  height=\"18px\" align=left>G</td>"
        " <td class=\"normalborder\"  height=\"18px\" align=left>G/1</td> </tr>\r\n"
        " <tr class=\"default\">\r\n"
        " <td class=\"normalborder\"  height=\"18px\" align=left colspan=\"3\">Z</td>"
        " <td class=\"normalborder\"  height=\"18px\" align=left>Z/1</td> </tr>\r\n"
        "</table>";
    EXPECT_EQ(Str(html), expected);

    // The toolkit's HTML reader finds every text as it was, markup characters included.
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html));
    const QString plain = document.toPlainText();
    for (const char* text : {"R <&\">", "R <&\">/1", "Дочерний/1", "G/1", "Z/1"})
        EXPECT_TRUE(plain.contains(QString::fromUtf8(text))) << text;
}

TEST(TreeExport, HtmlCellsOfColouredAndRightToLeftColumns)
{
    TExportTree t;
    TLazyTreeColumn* name = t.Tree.Header()->Columns()[0];
    // Colours keep red in the lowest byte, so 0x0000FF is red and appears in the HTML as #FF0000.
    name->SetColor(0x0000FF);
    name->SetOptions(name->Options() - TLTColumnOptions(coParentColor));
    TLazyTreeColumn* value = t.Tree.Header()->Columns()[1];
    value->SetBiDiMode(bdRightToLeft);
    // Left alignment is mirrored by the right-to-left mode, which is why the cell is expected with
    // align=right.
    value->SetAlignment(taLeftJustify);
    const QByteArray html = t.Tree.ContentToHTML(tstAll);
    // An own colour paints the indentation cells and the cell; the right-to-left column aligns right.
    EXPECT_TRUE(html.contains("<tr class=\"default\">\r\n<td class=\"noborder\" width=\"18\" height=\"18px\" "
                              "bgcolor=#FF0000>&nbsp;</td> <td class=\"normalborder\"  height=\"18px\" align=left "
                              "colspan=\"2\" bgcolor=#FF0000>Дочерний</td>"));
    EXPECT_TRUE(html.contains("<td class=\"normalborder\"  height=\"18px\" dir=\"rtl\" align=right>Z/1</td>"));
    // A cell whose font the paint-text event changes carries it in a style attribute of its own.
    t.Tree.OnPaintText = [&](TBaseLazyTree*, TCanvas& canvas, PLazyNode node, TColumnIndex column, TLSTTextType) {
        if (node == t.z && column == 0)
            canvas.Font.SetStyle({TFontStyle::fsBold});
    };
    EXPECT_TRUE(t.Tree.ContentToHTML(tstAll).contains(
        " <td class=\"normalborder\"  style=\"{font: bold 10pt 'Arial';color:#000000;}\" height=\"18px\""));
}

TEST(TreeExport, HtmlIsReadByAnHtmlParserWithTheSameCells)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The parser is an outside program, so the test is skipped where it is not installed instead
    // of failing.
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 for its HTML parser";
    TExportTree t;
    TTempDir dir;
    const QString file = dir.WriteFile("tree.html", t.Tree.ContentToHTML(tstAll));
    // The standard library's parser lists the text of each table cell, one per line, and fails on a tag
    // that it sees closed without being open.
    const char* script = R"(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True); self.cells=[]; self.cell=None; self.open=[]
    def handle_starttag(self, tag, attrs):
        if tag in ('td','th','tr','table'): self.open.append(tag)
        if tag in ('td','th'): self.cell=''
    def handle_endtag(self, tag):
        if tag in ('td','th','tr','table'):
            if not self.open or self.open.pop()!=tag: sys.exit('unbalanced '+tag)
        if tag in ('td','th'): self.cells.append(self.cell.replace('\xa0','_')); self.cell=None
    def handle_data(self, data):
        if self.cell is not None: self.cell+=data
p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read()); p.close()
if p.open: sys.exit('left open')
sys.stdout.buffer.write('\n'.join(p.cells).encode('utf-8'))
)";
    QProcess process;
    process.start(python, {"-c", script, file});
    // The wait is also false when the process could not be started, so this catches a failed start
    // as well as the 30 second limit.
    ASSERT_TRUE(process.waitForFinished(30000));
    // sys.exit with a text writes that text to standard error and ends with code 1. An unbalanced
    // tag therefore fails here, with the parser's own message in the output.
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The script turns non-breaking spaces into underscores so that indentation cells show up: one
    // before the child and two before the grandchild. Rows of 2, 2, 3, 4 and 2 cells make the 13
    // lines.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).split('\n'),
              QString::fromUtf8("Name\nValue\nR <&\">\nR <&\">/1\n_\nДочерний\nДочерний/1\n_\n_\nG\nG/1\nZ\nZ/1")
                  .split('\n'));
}

TEST(TreeExport, RtfOfAThreeLevelTreeOpensInTheOfficeSuite)
{
    TExportTree t;
    const QByteArray rtf = t.Tree.ContentToRTF(tstAll);
    // Cell edges are in twips, 15 to a pixel at 96 dots per inch: 120 pixels give 1800 and 120 +
    // 80 give 3000. Each character is written as its decimal UTF-16 code followed by a one-byte
    // question mark for readers without Unicode, and uc1 announces that one byte. The level of a
    // node is shown by tabs, one for the child and two for the grandchild.
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "\\uc1\\trowd\\trgaph70\\cellx1800\\cellx3000"
        "\\pard\\intbl\\f0\\cf1\\fs20 \\u78\\'3f\\u97\\'3f\\u109\\'3f\\u101\\'3f\\cell"
        " \\u86\\'3f\\u97\\'3f\\u108\\'3f\\u117\\'3f\\u101\\'3f\\cell\\row"
        "\\pard\\intbl \\u82\\'3f\\u32\\'3f\\u60\\'3f\\u38\\'3f\\u34\\'3f\\u62\\'3f\\cell"
        "\\pard\\intbl \\u82\\'3f\\u32\\'3f\\u60\\'3f\\u38\\'3f\\u34\\'3f\\u62\\'3f\\u47\\'3f\\u49\\'3f\\cell\\row"
        "\\pard\\intbl\\tab  \\u1044\\'3f\\u1086\\'3f\\u1095\\'3f\\u1077\\'3f\\u1088\\'3f\\u1085\\'3f\\u1080\\'3f"
        "\\u1081\\'3f\\cell"
        "\\pard\\intbl \\u1044\\'3f\\u1086\\'3f\\u1095\\'3f\\u1077\\'3f\\u1088\\'3f\\u1085\\'3f\\u1080\\'3f"
        "\\u1081\\'3f\\u47\\'3f\\u49\\'3f\\cell\\row"
        "\\pard\\intbl\\tab\\tab  \\u71\\'3f\\cell\\pard\\intbl \\u71\\'3f\\u47\\'3f\\u49\\'3f\\cell\\row"
        "\\pard\\intbl \\u90\\'3f\\cell\\pard\\intbl \\u90\\'3f\\u47\\'3f\\u49\\'3f\\cell\\row"
        "\\pard\\par}";
    // The bytes are compared before the office suite is looked for, so this part also runs where
    // the suite is missing.
    EXPECT_EQ(Str(rtf), expected);

    // The office suite reads the table (its spreadsheet imports RTF tables) and writes its cells as CSV.
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "no office suite installed";
    TTempDir dir;
    const QString file = dir.WriteFile("tree.rtf", rtf);
    QProcess process;
    // The profile lies in the temporary directory, so the run neither reads nor changes the user's
    // own settings. In the CSV options 44 and 34 are the character codes of the comma and the
    // double quote.
    process.start(office, {"-env:UserInstallation=file://" + dir.Path() + "/profile", "--headless",
                           "--infilter=Rich Text Format (StarCalc)", "--convert-to",
                           "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", dir.Path(), file});
    ASSERT_TRUE(process.waitForFinished(180000));
    QFile csv(dir.FilePath("tree.csv"));
    // The exit code is not looked at; a conversion that failed shows up here as a missing file,
    // with the program's error output as the message.
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).remove('\r').toStdString(),
              // The indenting tabs and the space after them come back as spaces.
              std::string("Name,Value\n\"R <&\"\">\",\"R <&\"\">/1\"\n  Дочерний,Дочерний/1\n   G,G/1\nZ,Z/1\n"));
}

TEST(TreeExport, TextAndCsvQuoteFieldsOneWay)
{
    TExportTree t;
    // The main column spans the deepest level: two more fields.
    const QString expected = QString::fromUtf8("Name\t\t\tValue\r\n"
                                               "\"R <&\"\">\"\t\t\t\"R <&\"\">/1\"\r\n"
                                               "\tДочерний\t\tДочерний/1\r\n"
                                               "\t\tG\tG/1\r\n"
                                               "Z\t\t\tZ/1\r\n");
    EXPECT_EQ(t.Tree.ContentToUnicode(tstAll, "\t"), expected);
    // The expected bytes are made with the system's own code page, so the comparison is not tied
    // to one particular 8-bit page.
    EXPECT_EQ(t.Tree.ContentToText(tstAll, "\t"), TextToCodePage(SystemCodePage(), expected).value());
    // As CSV in the system's 8-bit code page.
    const QString csv = QString::fromUtf8("Name,,,Value\r\n"
                                          "\"R <&\"\">\",,,\"R <&\"\">/1\"\r\n"
                                          ",Дочерний,,Дочерний/1\r\n"
                                          ",,G,G/1\r\n"
                                          "Z,,,Z/1\r\n");
    EXPECT_EQ(t.Tree.ContentToText(tstAll, ","), TextToCodePage(SystemCodePage(), csv).value());

    // Separators and line breaks inside a cell are quoted too; without columns a node is its indent and text.
    TExportTree plain(false);
    // Name(z) serves as the index of the node's text in Texts. The new text holds both a separator
    // and a line break, and either would split the record if it were left unquoted.
    plain.Texts[static_cast<std::size_t>(plain.Name(plain.z))] = "a,b\nc";
    // Without columns no empty fields follow the text, only the leading separators of the level.
    // The line break inside the quoted field stays a bare line feed, while records end with
    // carriage return and line feed.
    EXPECT_EQ(plain.Tree.ContentToUnicode(tstAll, ","),
              QString::fromUtf8("\"R <&\"\">\"\r\n,Дочерний\r\n,,G\r\n\"a,b\nc\"\r\n"));
}

TEST(TreeExport, ExportModeAndNodeEventsFilterTheExports)
{
    TExportTree t;
    t.Tree.SetCheckType(t.z, ctCheckBox);
    t.Tree.SetCheckState(t.z, csCheckedNormal);
    t.Tree.TreeOptions().SetExportMode(emChecked);
    // The UTF-16 text does not follow the export mode: the header and all four nodes make five
    // lines, although only z is checked.
    EXPECT_EQ(t.Tree.ContentToUnicode(tstAll, ";").count("\r\n"), 5);
    // The 8-bit text keeps the fields of the deepest level of all nodes, checked or not.
    EXPECT_EQ(t.Tree.ContentToText(tstAll, ";"), QByteArray("Name;;;Value\r\nZ;;;Z/1\r\n"));
    // The header row has the class "header", so this counts node rows alone.
    EXPECT_EQ(t.Tree.ContentToHTML(tstAll).count("<tr class=\"default\">"), 1);

    // The mode goes back to all nodes so that the counts below depend on the event alone.
    t.Tree.TreeOptions().SetExportMode(emAll);
    std::vector<std::string> customNodes;
    // Refusing a node leaves out that node only. Its child G is still exported, which is why the
    // HTML below has three rows and not two.
    t.Tree.OnBeforeNodeExport = [&](TBaseLazyTree*, TLTExportType, PLazyNode node) { return node != t.child; };
    t.Tree.OnNodeExport = [&](TBaseLazyTree*, TLTExportType type, PLazyNode node) {
        // This fails if an HTML, RTF or text export calls the event, so it also checks that only
        // the custom export hands nodes to it.
        EXPECT_EQ(type, etCustom);
        customNodes.push_back(t.TextOf(node).toStdString());
        return true;
    };
    EXPECT_EQ(t.Tree.ContentToHTML(tstAll).count("<tr class=\"default\">"), 3);
    // 1044 is the code of the first letter of the child's name, so its absence shows that the
    // refused node was left out of the RTF.
    EXPECT_FALSE(t.Tree.ContentToRTF(tstAll).contains("\\u1044"));
    EXPECT_EQ(t.Tree.ContentToText(tstAll, ";").count("\r\n"), 4);
    // The UTF-16 text does not ask the before event either and still has the header and four
    // nodes.
    EXPECT_EQ(t.Tree.ContentToUnicode(tstAll, ";").count("\r\n"), 5);
    t.Tree.ContentToCustom(tstAll);
    // The custom export lists the child too, so the refusal by OnBeforeNodeExport has no effect on
    // it.
    EXPECT_EQ(customNodes, (std::vector<std::string>{"R <&\">", "Дочерний", "G", "Z"}));
}

TEST(TreeExport, ClipboardRenderingsOfTheSelection)
{
    TExportTree t;
    t.Tree.SetSelected(t.z, true);
    // Only the selected node counts for the levels, so no field is added for deeper ones.
    EXPECT_EQ(t.Tree.ContentToClipboard("unicode TEXT", tstSelected), QByteArray("Name\tValue\r\nZ\tZ/1\r\n"));
    EXPECT_TRUE(t.Tree.ContentToClipboard("Rich Text Format", tstSelected).startsWith("{\\rtf1"));
    EXPECT_TRUE(t.Tree.ContentToClipboard("HTML Format", tstSelected).startsWith("<META"));
    // A format name the tree does not render gives empty bytes, which callers can test for.
    EXPECT_TRUE(t.Tree.ContentToClipboard("Windows bitmap", tstSelected).isEmpty());
}

} // namespace
