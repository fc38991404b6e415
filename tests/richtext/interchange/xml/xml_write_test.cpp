// Writing the tree: the exact lines, escapes in both encodings, and round trips through the reader.
#include "richtext/interchange/xml/xml_tree.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/support/memory_stream.h"
#include "tests/support/temp_dir.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each call writes into a fresh buffer, so a test can save one tree several times, with and
// without tabs, and compare whole outputs. The bytes are returned by value and outlive the local
// buffer.
QByteArray Saved(const TXMLTree& Tree, bool Tabs)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Tree.SaveToStream(buffer, Tabs);
    return buffer.data();
}

// What follows the declaration line.
QByteArray Body(const QByteArray& Text)
{
    // The text must contain a CR LF. Without one, indexOf gives -1 and the cut would fall after
    // the first byte instead of after a line.
    return Text.mid(Text.indexOf("\r\n") + 2);
}

TEST(XmlWrite, ExactLinesWithAndWithoutTabs)
{
    TXMLTree tree("UTF-8");
    // A top-level element gets the tree itself as its parent argument, while nested ones get the
    // tag whose Items list they join.
    TXMLTag* root = tree.Items.AddTag("dvxml", &tree, &tree);
    root->Items.AddTag("empty", root, &tree);
    TXMLTag* text = root->Items.AddTag("utext", root, &tree);
    text->Attr.AddAttr("style", "1");
    // Value holds plain bytes, and UnicodeMode tells how to read them, so the two have to be set
    // together.
    text->Value = QStringLiteral("Да").toUtf8();
    text->UnicodeMode = xmleUTF8;
    TXMLTag* table = root->Items.AddTag("table", root, &tree);
    table->Items.AddTag("row", table, &tree);

    // Each level below the root adds one tab, an element with neither value nor children closes
    // itself, and no line end follows the last closing tag.
    EXPECT_EQ(Saved(tree, true),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<dvxml>\r\n"
              "\t<empty />\r\n"
              "\t<utext style=\"1\">" + QStringLiteral("Да").toUtf8() + "</utext>\r\n"
              "\t<table>\r\n"
              "\t\t<row />\r\n"
              "\t</table>\r\n"
              "</dvxml>");
    EXPECT_TRUE(Body(Saved(tree, false)).startsWith("<dvxml>\r\n<empty />\r\n<utext"));

    TDVXMLRawByteStringList lines;
    tree.GetDocument(lines, false);
    ASSERT_EQ(lines.Count(), 7);
    EXPECT_EQ(lines[2], "<utext style=\"1\">" + QStringLiteral("Да").toUtf8() + "</utext>");

    // Only the first top-level element is written; an empty tree gives the declaration alone.
    tree.Items.AddTag("second", &tree, &tree);
    EXPECT_FALSE(Saved(tree, true).contains("second"));
    TXMLTree empty("windows-1251");
    EXPECT_EQ(Saved(empty, true), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n");
}

TEST(XmlWrite, EscapesOfValuesAndAttributes)
{
    TXMLTree tree("UTF-8");
    TXMLTag* a = tree.Items.AddTag("a", &tree, &tree);
    // The ampersand of an already escaped "&amp;" is escaped again, giving "&amp;amp;", so the
    // reader returns the literal text. Tab, CR and LF become numeric references because an XML
    // parser turns the raw characters in an attribute into spaces.
    a->Attr.AddAttr("v", "q\"&amp;<>\t\r\n");
    a->Value = XMLWideToRaw("x&<>\ty\r\n" + QStringLiteral("ё😀"));
    a->UnicodeMode = xmleRawUnicode;
    EXPECT_EQ(Body(Saved(tree, false)),
              "<a v=\"q&quot;&amp;amp;&lt;&gt;&#9;&#13;&#10;\">x&amp;&lt;&gt;&#9;y&#13;&#10;" +
                  QStringLiteral("ё😀").toUtf8() + "</a>");
}

TEST(XmlWrite, NulIsWrittenAsTheReplacementCharacter)
{
    // XML 1.0 cannot carry NUL even as a numeric reference, so U+FFFD, decimal 65533, takes its
    // place. The reference is plain ASCII, hence the same expected bytes for both encodings.
    for (const char* encoding : {"UTF-8", "windows-1251"}) {
        TXMLTree tree(encoding);
        TXMLTag* a = tree.Items.AddTag("a", &tree, &tree);
        // The NUL is joined on as a QChar, since a C string literal would end at it. The value
        // below passes its length of 3 for the same reason.
        a->Attr.AddAttr("v", QString("x") + QChar(0) + "y");
        a->Value = QByteArray("p\0q", 3);
        EXPECT_EQ(Body(Saved(tree, false)), "<a v=\"x&#65533;y\">p&#65533;q</a>");
        TXMLTree back("");
        back.Parse(Saved(tree, false));
        // The replacement is one-way: reading back yields U+FFFD, not the original NUL.
        EXPECT_EQ(back.Items[0]->GetValueString(), QStringLiteral("p\uFFFDq"));
    }
}

TEST(XmlWrite, EightBitDocumentsKeepEveryCharacter)
{
    TXMLTree tree("windows-1251");
    TXMLTag* a = tree.Items.AddTag("a", &tree, &tree);
    a->Attr.AddAttr("v", QStringLiteral("Жé中"));
    a->Value = XMLWideToRaw(QStringLiteral("Жé中😀"));
    a->UnicodeMode = xmleRawUnicode;
    // Ж exists in code page 1251 and is written as its single byte. The others do not, so they
    // become decimal references: é is U+00E9, thus 233, and the emoji's surrogate pair joins into
    // one reference, 128512, rather than two.
    const QByteArray zhe = *DVWideToCodePage(1251, QStringLiteral("Ж"));
    EXPECT_EQ(Body(Saved(tree, false)), "<a v=\"" + zhe + "&#233;&#20013;\">" + zhe + "&#233;&#20013;&#128512;</a>");
}

TEST(XmlWrite, RoundTripsKeepTextAttributesAndStructure)
{
    // The text contains sequences that already look like entities, "&amp;" and "&#65;". They must
    // come back as typed, so one missing escape or one extra decoding pass would change the
    // string.
    const QString hard = QStringLiteral("a&amp;b \"q\" <t> 'x' & #65; &#65; tab\tcr\r\nЯ😀 end");
    for (const char* encoding : {"UTF-8", "windows-1251"}) {
        SCOPED_TRACE(encoding);
        TXMLTree tree(encoding);
        TXMLTag* root = tree.Items.AddTag("root", &tree, &tree);
        TXMLTag* child = root->Items.AddTag("child", root, &tree);
        child->Attr.AddAttr("v", hard);
        // Attribute names are held as 1251 bytes, and the check below expects the same bytes back
        // from the UTF-8 document too.
        child->Attr.AddAttr(*DVWideToCodePage(1251, QStringLiteral("имя")), "x");
        child->Value = XMLWideToRaw(hard);
        child->UnicodeMode = xmleRawUnicode;
        TXMLTag* ansi = root->Items.AddTag("ansi", root, &tree);
        ansi->Value = *DVWideToCodePage(1251, QStringLiteral("Ответ & <да>"));
        // This value is 8-bit text, readable only together with its code page. After the trip it
        // is compared as a decoded string, not as bytes.
        ansi->ValueCodePage = 1251;

        TXMLTree back("");
        // The tree is saved with tabs, so the item counts below also show that the whitespace
        // between tags adds no elements.
        back.Parse(Saved(tree, true));
        EXPECT_EQ(back.Encoding, encoding);
        ASSERT_EQ(back.Items.Count(), 1);
        TXMLTag* r = back.Items[0];
        ASSERT_EQ(r->Items.Count(), 2);
        EXPECT_EQ(r->Items[0]->Attr.FindAttrOfName("v")->Value, hard);
        EXPECT_EQ(r->Items[0]->Attr[1]->Name, *DVWideToCodePage(1251, QStringLiteral("имя")));
        EXPECT_EQ(r->Items[0]->GetValueString(), hard);
        EXPECT_EQ(r->Items[1]->GetValueString(), QStringLiteral("Ответ & <да>"));
    }
}

TEST(XmlWrite, AByteOrderMarkAtTheStartOfAValueIsACharacter)
{
    // Only the start of a file may carry a mark: at the start of a value U+FEFF is text like any other.
    const QString mark(QChar(0xFEFF));
    // The doubled mark reveals a decoder that strips just one, and the lone mark reveals one that
    // leaves the value empty.
    const QString values[] = {mark + QStringLiteral("??😀"), mark + QStringLiteral("a&b\tc"), mark + mark, mark};
    for (const char* encoding : {"UTF-8", "windows-1251"}) {
        for (const QString& value : values) {
            SCOPED_TRACE(std::string(encoding) + " " + value.toStdString());
            TXMLTree tree(encoding);
            TXMLTag* root = tree.Items.AddTag("root", &tree, &tree);
            root->Attr.AddAttr("v", value);
            TXMLTag* text = root->Items.AddTag("text", root, &tree);
            text->Value = XMLWideToRaw(value);
            text->UnicodeMode = xmleRawUnicode;
            TXMLTree back("");
            back.Parse(Saved(tree, true));
            ASSERT_EQ(back.Items.Count(), 1);
            EXPECT_EQ(back.Items[0]->Attr.FindAttrOfName("v")->Value, value);
            ASSERT_EQ(back.Items[0]->Items.Count(), 1);
            EXPECT_EQ(back.Items[0]->Items[0]->GetValueString(), value);
        }
    }
    // A value kept as UTF-8 bytes.
    TXMLTag tag("t", nullptr, nullptr);
    // In UTF-8 the mark is the bytes EF BB BF, the same as a file signature, so decoding the value
    // must not skip them.
    tag.Value = (mark + QStringLiteral("Ёж")).toUtf8();
    tag.UnicodeMode = xmleUTF8;
    EXPECT_EQ(tag.GetValueString(), mark + QStringLiteral("Ёж"));
}

TEST(XmlWrite, ValueConversions)
{
    TXMLTag tag("t", nullptr, nullptr);
    tag.Value = QStringLiteral("Ёж").toUtf8();
    tag.UnicodeMode = xmleUTF8;
    // With a UTF-8 value the code page is not used to read the bytes; it is the target of
    // GetANSIValueString.
    tag.ValueCodePage = 1251;
    EXPECT_EQ(tag.GetANSIValueString(), *DVWideToCodePage(1251, QStringLiteral("Ёж")));
    EXPECT_EQ(tag.GetRawUnicodeValueString(), XMLWideToRaw(QStringLiteral("Ёж")));
    tag.Value = XMLWideToRaw(QStringLiteral("Ёж中"));
    tag.UnicodeMode = xmleRawUnicode;
    // A conversion to 8-bit has no escape to fall back on, so 中 turns into a question mark here,
    // whereas a saved document keeps it as a numeric reference.
    EXPECT_EQ(tag.GetANSIValueString(), *DVWideToCodePage(1251, QStringLiteral("Ёж?")));
    tag.Value = *DVWideToCodePage(1251, QStringLiteral("Ёж"));
    tag.UnicodeMode = xmleANSI;
    // In ANSI mode the bytes are decoded through ValueCodePage, still 1251 from the first case.
    EXPECT_EQ(tag.GetValueString(), QStringLiteral("Ёж"));
    EXPECT_EQ(tag.GetRawUnicodeValueString(), XMLWideToRaw(QStringLiteral("Ёж")));

    // The constructor splits a whole tag text into name and attributes, and accepts more than one
    // space between them.
    TXMLTag parsed("name  a=\"1\" b=\"&lt;\"", nullptr, nullptr);
    EXPECT_EQ(parsed.Name, "name");
    EXPECT_EQ(parsed.Level, -1);
    // The lookup ignores case, as "B" finds b, and the entity is already decoded in FTempValue.
    EXPECT_EQ(parsed.Attr.FindAttrOfName("B")->FTempValue, "<");
    parsed.Clear();
    EXPECT_TRUE(parsed.Name.isEmpty());
    EXPECT_EQ(parsed.Attr.Count(), 0);
}

TEST(XmlWrite, FilesAndTheirErrors)
{
    TTempDir tmp;
    TXMLTree tree("UTF-8");
    tree.Items.AddTag("a", &tree, &tree);
    const QString file = tmp.FilePath("doc.xml");
    tree.SaveToFile(file, true);
    TXMLTree back("UTF-8");
    back.LoadFromFile(file);
    EXPECT_EQ(back.Items[0]->Name, "a");
    back.ExtractBaseFilePath(file);
    // The base path keeps its trailing slash, so a relative file name can be appended directly.
    EXPECT_EQ(back.BaseFilePath, tmp.Path() + "/");
    EXPECT_THROW(back.LoadFromFile(tmp.FilePath("missing.xml")), EStreamError);
    // Saving does not create missing folders; it raises the same error type as loading a missing
    // file.
    EXPECT_THROW(tree.SaveToFile(tmp.FilePath("no/such/folder.xml"), true), EStreamError);
}

} // namespace
