// Filling table templates through the XML DOM: rows and cells by index, errors for broken templates.
#include "app/screening/template_table.h"

#include "app/screening/conclusion_text.h"
#include "tests/app/screening/qstring_printer.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// Row 0 holds plain texts, one of them styled. Row 1 holds the two harder targets: an empty utext,
// and one whose content is a b element followed by loose text. The line breaks and indents between
// the tags are there to be dropped from the output.
const char* const Table =
    "<table rows=\"2\" cols=\"2\">\n"
    "  <row>\n    <cell><utext textstyleno=\"1\">Заголовок</utext></cell>\n    <cell><utext>Б</utext></cell>\n  </row>\n"
    "  <row>\n    <cell><utext textstyleno=\"0\"/></cell>\n    <cell><utext><b>старое</b> значение</utext></cell>\n  </row>\n"
    "</table>";

TEST(TemplateTable, SetsTheTextOfTheCellsFirstChildByIndexAndDropsWhiteSpace)
{
    TTemplateTable table("t", Table);
    // Indexes count from zero, so this is the second row's first cell. Its utext has no content
    // yet, so the text has to be added, with textstyleno kept.
    table.SetCellText(1, 0, "5,67");
    // The new text takes the place of the utext's whole content, the b element included. It is
    // passed raw, and the markup characters come out escaped: < as &lt; and & as &amp;.
    table.SetCellText(1, 1, "a < b & c");
    EXPECT_EQ(table.Text(),
              "<table rows=\"2\" cols=\"2\">"
              "<row><cell><utext textstyleno=\"1\">Заголовок</utext></cell><cell><utext>Б</utext></cell></row>"
              "<row><cell><utext textstyleno=\"0\">5,67</utext></cell>"
              "<cell><utext>a &lt; b &amp; c</utext></cell></row>"
              "</table>");
}

TEST(TemplateTable, KeepsTheTemplatesAttributeOrderAndItsMarkup)
{
    const QString xml = "<table rows=\"1\" cols=\"1\" backimgclass=\"TBitmap\" backimg=\"00FF\" a=\"&quot;x&amp;&lt;\" "
                        "z=\"1\" b=\"2\" y=\"3\" c=\"4\"><!-- note --><row><cell color=\"clSilver\" hint=\"h\" "
                        "width=\"30\"><utext br=\"0\" textstyleno=\"2\" hint=\"\">a \"b\" &gt; c</utext></cell></row></table>";
    // The table is parsed anew on each pass, since an order taken from a hash could match once by
    // chance. The run z, b, y, c is not alphabetical, so sorted attributes would fail too.
    for (int run = 0; run < 3; ++run) {
        const TTemplateTable table("t", xml);
        EXPECT_EQ(table.Text(),
                  "<table rows=\"1\" cols=\"1\" backimgclass=\"TBitmap\" backimg=\"00FF\" a=\"&quot;x&amp;&lt;\" "
                  "z=\"1\" b=\"2\" y=\"3\" c=\"4\"><!-- note --><row><cell color=\"clSilver\" hint=\"h\" "
                  "width=\"30\"><utext br=\"0\" textstyleno=\"2\" hint=\"\">a \"b\" &gt; c</utext></cell></row></table>");
    }
}

TEST(TemplateTable, KeepsTheAttributeOrderOfPrefixedAndNamespaceAttributesToo)
{
    // Names with a prefix are plain names to the filler, declared or not.
    const QString xml = "<table xmlns=\"urn:t\" rows=\"1\" cols=\"1\" dv:mark=\"1\"><row><cell backimgclass=\"TBitmap\" "
                        "backimg=\"00FF\" z=\"1\" b=\"2\" y=\"3\" c=\"4\"><utext textstyleno=\"0\" br=\"0\"/></cell></row>"
                        "</table>";
    for (int run = 0; run < 3; ++run) {
        TTemplateTable table("t", xml);
        // Filling a cell must not disturb the order either; only the self-closed utext changes,
        // gaining a text and a closing tag.
        table.SetCellText(0, 0, "1");
        EXPECT_EQ(table.Text(),
                  "<table xmlns=\"urn:t\" rows=\"1\" cols=\"1\" dv:mark=\"1\"><row><cell backimgclass=\"TBitmap\" "
                  "backimg=\"00FF\" z=\"1\" b=\"2\" y=\"3\" c=\"4\"><utext textstyleno=\"0\" br=\"0\">1</utext></cell>"
                  "</row></table>");
    }
}

TEST(TemplateTable, WritesNoDeclaration)
{
    TTemplateTable table("t", QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + Table);
    table.SetCellText(1, 0, "1");
    EXPECT_TRUE(table.Text().startsWith("<table "));
}

TEST(TemplateTable, ACellTextDirectlyInTheCellIsReplaced)
{
    // The empty first row still counts, so the cell is at row 1. Its first child is the text node
    // itself, with no utext around it.
    TTemplateTable table("t", "<table><row/><row><cell>x</cell></row></table>");
    table.SetCellText(1, 0, "7");
    EXPECT_EQ(table.Text(), "<table><row/><row><cell>7</cell></row></table>");
}

TEST(TemplateTable, BrokenTemplatesAndMissingCellsAreReported)
{
    EXPECT_THROW(TTemplateTable("t", ""), EConclusionError);
    EXPECT_THROW(TTemplateTable("t", "  \n"), EConclusionError);
    // The row is never closed, so the parse fails in the constructor, before any cell is asked
    // for.
    EXPECT_THROW(TTemplateTable("t", "<table><row></table>"), EConclusionError);

    TTemplateTable table("quest_det_mtbl", Table);
    EXPECT_THROW(table.SetCellText(2, 0, "x"), EConclusionError);  // no third row
    EXPECT_THROW(table.SetCellText(1, 2, "x"), EConclusionError);  // no third cell
    // Here the indexes are valid, but the cell has no child to take the text.
    TTemplateTable emptyCell("t", "<table><row><cell/></row></table>");
    EXPECT_THROW(emptyCell.SetCellText(0, 0, "x"), EConclusionError);
    try {
        // The error must carry the name given to the constructor, which tells the reader which
        // template is at fault.
        table.SetCellText(5, 1, "x");
        ADD_FAILURE() << "a missing row was not reported";
    } catch (const EConclusionError& e) {
        EXPECT_TRUE(e.Text().contains("quest_det_mtbl"));
    }
}

} // namespace
