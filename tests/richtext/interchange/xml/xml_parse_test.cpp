// Reading XML into the tree: structure, encodings, entities, and input that is refused.
#include "richtext/interchange/xml/xml_tree.h"

#include "richtext/model/text/code_page.h"

#include <QBuffer>

#include <functional>

#include <gtest/gtest.h>

namespace {

struct TParsed
{
    TXMLTree Tree{"UTF-8"};
    explicit TParsed(QByteArrayView Text) { Tree.Parse(Text); }
    TXMLTag* Root() const { return Tree.Items.Count() ? Tree.Items[0] : nullptr; }
};

QString Attr(const TXMLTag* Tag, const char* Name)
{
    const TXMLAttr* a = Tag->Attr.FindAttrOfName(Name);
    return a ? a->Value : QStringLiteral("<missing>");
}

// An input and the whole message of its refusal.
struct TRefusal
{
    QByteArray Input;
    const char* Message;
};

// Parses Input into Tree, which must refuse it with exactly Message.
void ExpectRefusal(TXMLTree& Tree, const QByteArray& Input, const char* Message)
{
    SCOPED_TRACE(Input.toStdString());
    try {
        Tree.Parse(Input);
        ADD_FAILURE() << "accepted";
    } catch (const EXMLParseError& e) {
        EXPECT_EQ(std::string(e.what()), Message);
    }
}

TEST(XmlParse, DeclarationChoosesHowBytesAreRead)
{
    const QByteArray cyrillicUtf8 = QStringLiteral("Привет").toUtf8();
    const QByteArray cyrillic1251 = *DVWideToCodePage(1251, QStringLiteral("Привет"));
    struct Case
    {
        QByteArray Declaration;
        QByteArray Body;
        QString Encoding;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", cyrillicUtf8, "UTF-8"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>", cyrillicUtf8, "utf-8"},
        {"<?XML version=\"1.0\" encoding=\"Utf-8\" ?>", cyrillicUtf8, "Utf-8"},
        // 8-bit: the system code page, whatever code page the declaration names.
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>", cyrillic1251, "windows-1250"},
        // Without a declaration the bytes are 8-bit even in a tree made for UTF-8.
        {"", cyrillic1251, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Declaration.toStdString());
        TParsed p(c.Declaration + "<a t=\"" + c.Body + "\">" + c.Body + "</a>");
        ASSERT_EQ(p.Tree.Items.Count(), 1);
        EXPECT_EQ(p.Tree.Encoding, c.Encoding);
        EXPECT_EQ(p.Root()->Name, "a");
        EXPECT_EQ(p.Root()->UnicodeMode, xmleRawUnicode);
        EXPECT_EQ(p.Root()->GetValueString(), QStringLiteral("Привет"));
        EXPECT_EQ(Attr(p.Root(), "t"), QStringLiteral("Привет"));
    }
    // The UTF-8 bytes read as 8-bit text are not the word.
    TParsed plain("<a>" + cyrillicUtf8 + "</a>");
    EXPECT_NE(plain.Root()->GetValueString(), QStringLiteral("Привет"));
}

TEST(XmlParse, AttributeNamesOfUtf8DocumentsBecomeSystemCodePage)
{
    TParsed p("<?xml encoding=\"UTF-8\"?><a имя=\"1\"/>");
    ASSERT_EQ(p.Root()->Attr.Count(), 1);
    EXPECT_EQ(p.Root()->Attr[0]->Name, *DVWideToCodePage(1251, QStringLiteral("имя")));
    EXPECT_EQ(p.Root()->Attr[0]->FTempValue, "1");
}

TEST(XmlParse, StructureOfTagsAndAttributes)
{
    TParsed p("<root a=\"1\"  b = \"x>y\" c=\"&quot;\"><child/><other k=\"v\" />"
              "<open><inner></INNER></open><last></last></root>");
    TXMLTag* root = p.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Level, 0);
    EXPECT_EQ(p.Tree.Level, -1);
    ASSERT_EQ(root->Attr.Count(), 3);
    EXPECT_EQ(root->Attr[1]->Name, "b");
    EXPECT_EQ(root->Attr[1]->Value, "x>y"); // a quoted ">" does not end the tag
    EXPECT_EQ(root->Attr[2]->Value, "\"");
    ASSERT_EQ(root->Items.Count(), 4);
    EXPECT_EQ(root->Items[0]->Name, "child");
    EXPECT_EQ(root->Items[0]->Items.Count(), 0);
    EXPECT_EQ(root->Items[1]->Name, "other");
    EXPECT_EQ(Attr(root->Items[1], "K"), "v");
    // An end tag closes the innermost open element, named in any letter case.
    TXMLTag* open = root->Items[2];
    ASSERT_EQ(open->Items.Count(), 1);
    EXPECT_EQ(open->Items[0]->Name, "inner");
    EXPECT_EQ(open->Items[0]->Level, 2);
    EXPECT_EQ(root->Items[3]->Name, "last");
    EXPECT_EQ(root->Items[3]->Parent, root);
    EXPECT_EQ(root->Items[3]->Root, &p.Tree);
    EXPECT_EQ(root->Items[0]->NextSibling(), root->Items[1]);
    EXPECT_EQ(root->Items[3]->NextSibling(), nullptr);
    EXPECT_EQ(root->Items.FindTagOfName("LAST"), root->Items[3]);
    EXPECT_EQ(root->Items.FindTagOfName("none"), nullptr);
    TXMLTag* inserted = root->Items.InsertTag(1, "new", &p.Tree, root);
    EXPECT_EQ(root->Items[0]->NextSibling(), inserted);
    EXPECT_EQ(inserted->NextSibling()->Name, "other");
    EXPECT_EQ(root->Items[2]->NextSibling()->Name, "open");
}

TEST(XmlParse, SpecialSections)
{
    TParsed p("<!-- a comment <b> -->\r\n<!DOCTYPE dvxml>\r\n<dvxml>"
              "<c><![CDATA[<raw> &amp; text]]></c>"
              "<?other instruction=\"x\"?>"
              "<d><![cdata[lower]]></d></dvxml>");
    // A document type declaration before the root element is passed over.
    ASSERT_EQ(p.Tree.Items.Count(), 1);
    TXMLTag* dvxml = p.Root();
    EXPECT_EQ(dvxml->Name, "dvxml");
    ASSERT_EQ(dvxml->Items.Count(), 2);
    TXMLTag* c = dvxml->Items[0];
    EXPECT_EQ(c->Value, "<raw> &amp; text");
    EXPECT_EQ(c->ValueType, vtCDATA);
    EXPECT_EQ(c->UnicodeMode, xmleANSI);
    EXPECT_EQ(dvxml->Items[1]->Value, "lower");

    TParsed u("<?xml encoding=\"UTF-8\"?><c><![CDATA[я]]></c>");
    EXPECT_EQ(u.Root()->UnicodeMode, xmleUTF8);
    EXPECT_EQ(u.Root()->GetValueString(), QStringLiteral("я"));
}

// Elements the input ends inside are kept as far as they came (the document reader refuses such a
// document as damaged); a construct the input ends inside is refused where it starts, before, inside
// and after the root element alike, and what was read before it stays.
TEST(XmlParse, UnfinishedConstructs)
{
    TParsed text("<a><b>text");
    ASSERT_EQ(text.Tree.Items.Count(), 1);
    EXPECT_EQ(text.Root()->Name, "a");
    EXPECT_EQ(text.Root()->Items[0]->GetValueString(), "text");
    EXPECT_EQ(text.Tree.UnclosedElement(), text.Root()->Items[0]);

    const TRefusal cases[] = {
        {"<a><!-- open", "Comment \"<!--\" is not closed by \"-->\" at line 1, column 4"},
        {"<a><![CDATA[open", "CDATA section \"<![CDATA[\" is not closed by \"]]>\" at line 1, column 4"},
        {"<a><?pi open", "Processing instruction \"<?pi\" is not closed by \"?>\" at line 1, column 4"},
        {"<a><b x=\"1>", "The value of attribute \"x\" is not closed by a double quote at line 1, column 9"},
        {"<a><b x=", "Tag \"<b\" is not closed by \">\" at line 1, column 4"},
        {"<a>\r\n<b", "Tag \"<b\" is not closed by \">\" at line 2, column 1"},
        // After the root element: the tail was dropped without a word.
        {"<dvxml></dvxml><utext AA77", "Tag \"<utext\" is not closed by \">\" at line 1, column 16"},
        {"<dvxml/>\r\n<!-- AA77", "Comment \"<!--\" is not closed by \"-->\" at line 2, column 1"},
        {"<dvxml/><![CDATA[AA77", "CDATA section \"<![CDATA[\" is not closed by \"]]>\" at line 1, column 9"},
        {"<dvxml/>\n\n  <?pi AA77", "Processing instruction \"<?pi\" is not closed by \"?>\" at line 3, column 3"},
        {"<dvxml/><", "Tag \"<\" is not closed by \">\" at line 1, column 9"},
        // Before it; a declaration whose value has no closing quote lost its encoding.
        {"<?xml version=\"1.0\"", "Processing instruction \"<?xml\" is not closed by \"?>\" at line 1, column 1"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8?><dvxml/>",
            "The value of attribute \"encoding\" is not closed by a double quote at line 1, column 30"},
        {"<?xml version='1.0' encoding='UTF-8'?><dvxml/>",
            "The value of attribute \"version\" is not in double quotes at line 1, column 15"},
        {"<!-- <dvxml/>", "Comment \"<!--\" is not closed by \"-->\" at line 1, column 1"},
        {"\xEF\xBB\xBF<dvxml", "Tag \"<dvxml\" is not closed by \">\" at line 1, column 1"},
    };
    for (const TRefusal& c : cases) {
        TXMLTree tree("UTF-8");
        ExpectRefusal(tree, c.Input, c.Message);
        if (c.Input.startsWith("<a>")) {
            ASSERT_EQ(tree.Items.Count(), 1);
            EXPECT_EQ(tree.Items[0]->Name, "a");
        }
    }
}

// A document type declaration before the root element is passed over, with an internal subset whose
// declarations hold quotes, brackets and ">" (nothing in it is expanded: an entity it declares stays
// as written); one elsewhere, one without its end, and any other markup declaration are refused.
TEST(XmlParse, DocumentTypeDeclarations)
{
    TParsed plain("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE dvxml SYSTEM \"dv>xml.dtd\">\r\n<dvxml><a>x</a></dvxml>");
    ASSERT_EQ(plain.Tree.Items.Count(), 1);
    EXPECT_EQ(plain.Root()->Name, "dvxml");
    EXPECT_EQ(plain.Root()->Items[0]->GetValueString(), "x");
    TParsed subset("<!DOCTYPE dvxml [\r\n  <!ENTITY big \"]>&big;&big;\">\r\n  <!-- a ] comment > with ' -->\r\n"
                   "  <!ATTLIST a v CDATA '>'>\r\n]>\r\n<dvxml><a v=\"&big;\">&big;</a></dvxml>");
    ASSERT_EQ(subset.Tree.Items.Count(), 1);
    EXPECT_EQ(subset.Root()->Name, "dvxml");
    EXPECT_EQ(subset.Root()->Items[0]->GetValueString(), "&big;");
    EXPECT_EQ(Attr(subset.Root()->Items[0], "v"), "&big;");

    const TRefusal cases[] = {
        {"<!DOCTYPE dvxml [\r\n<!ENTITY a \"x\">\r\n<dvxml/>",
            "Document type declaration \"<!DOCTYPE\" is not closed by \">\" at line 1, column 1"},
        {"\r\n<!DOCTYPE dvxml SYSTEM \"x>", "Document type declaration \"<!DOCTYPE\" is not closed by \">\" at line 2, column 1"},
        {"<dvxml><!DOCTYPE dvxml><a/></dvxml>",
            "Document type declaration \"<!DOCTYPE\" stands after the start of the root element at line 1, column 8"},
        {"<dvxml/>\r\n<!DOCTYPE dvxml>",
            "Document type declaration \"<!DOCTYPE\" stands after the start of the root element at line 2, column 1"},
        {"<!DOCTYPE a><!DOCTYPE b><a/>", "Document type declaration \"<!DOCTYPE\" follows another one at line 1, column 13"},
        {"<!ENTITY x \"y\"><dvxml/>", "Markup declaration \"<!ENTITY\" stands outside a document type declaration at line 1, column 1"},
        {"<dvxml><!doctype></dvxml>", "Markup declaration \"<!doctype\" stands outside a document type declaration at line 1, column 8"},
    };
    for (const TRefusal& c : cases) {
        TXMLTree tree("UTF-8");
        ExpectRefusal(tree, c.Input, c.Message);
    }
}

TEST(XmlParse, TextAndItsEntities)
{
    struct Case
    {
        const char* Text;
        QString Expected;
    } cases[] = {
        {"a\r\nb\tc\nd\re", "a b c\nd\re"},
        {"&lt;&gt;&apos;&quot;&amp;", "<>'\"&"},
        {"&#65;&#x42;&#X43;&#$44;&#0x45;&# 70;&#+71;", "ABCDEFG"},
        {"&amp;#65;", "&#65;"},   // decoded once: an escaped ampersand stays an ampersand
        {"&amp;quot;", "&quot;"},
        {"&#65 no semicolon", "&#65 no semicolon"},
        {"&unknown; & alone", "&unknown; & alone"},
        {"&#1071;&#x1F600;", QStringLiteral("Я😀")},
        {"&#13;&#10;&#9;", "\r\n\t"},
    };
    for (bool utf8 : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Text) + (utf8 ? " utf-8" : " 8-bit"));
            const QByteArray decl = utf8 ? "<?xml encoding=\"UTF-8\"?>" : "";
            TParsed p(decl + "<a v=\"" + c.Text + "\">" + c.Text + "</a>");
            EXPECT_EQ(p.Root()->GetValueString(), c.Expected);
            EXPECT_EQ(Attr(p.Root(), "v"), c.Expected);
        }
    }
}

TEST(XmlParse, MixedContentKeepsTheLastRun)
{
    TParsed p("<a>first<b>inner</b>second<c/>last</a>  \r\n");
    EXPECT_EQ(p.Root()->GetValueString(), "last");
    EXPECT_EQ(p.Root()->Items[0]->GetValueString(), "inner");
    // White space after the root is the tree's own value, read like any text.
    EXPECT_EQ(p.Tree.GetValueString(), "   ");
    TParsed spaced("<a>\r\n\t<b/>\r\n</a>");
    EXPECT_EQ(spaced.Root()->GetValueString(), " ");
}

TEST(XmlParse, AttributeForms)
{
    TParsed p("<a  x=\"1\" y=\"\" z=\"a b\"\r\n\tw=\"2\" name-only/>");
    TXMLTag* a = p.Root();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, "a");
    ASSERT_GE(a->Attr.Count(), 4);
    EXPECT_EQ(Attr(a, "x"), "1");
    EXPECT_EQ(Attr(a, "y"), "");
    EXPECT_EQ(Attr(a, "z"), "a b");
    EXPECT_EQ(Attr(a, "w"), "2");
    // A name ended by a line break or tab still ends at the white space.
    TParsed nl("<a\r\n x=\"1\"/>");
    EXPECT_EQ(nl.Root()->Name, "a");
    EXPECT_EQ(Attr(nl.Root(), "x"), "1");
}

TEST(XmlParse, HostileInputIsRefusedWithAClearError)
{
    QByteArray deep;
    for (int i = 0; i < XMLMaxNestingDepth + 5; ++i)
        deep += "<a>";
    QByteArray manyAttributes = "<a";
    for (int i = 0; i <= XMLMaxAttributes; ++i)
        manyAttributes += " n" + QByteArray::number(i) + "=\"1\"";
    manyAttributes += "/>";
    struct Case
    {
        QByteArray Input;
        const char* Message;
    } cases[] = {
        {"<a><></a>", "Empty tag at line 1, column 4"},
        // End tags that close no open element, or another one than the innermost, wherever they
        // stand (the first item of a document and the rest after a stray end tag were read before).
        {"<a></a></b></c><d/>", "End tag \"</b>\" closes no open element at line 1, column 8"},
        {"<dvxml><document><utext>AA01</utext></utext><utext>ZZ99</utext></document></dvxml>",
            "End tag \"</utext>\" does not close the open element \"document\" at line 1, column 37"},
        {"<?xml encoding=\"UTF-8\"?><a>\r\n  <b>\n\r<c>\xD1\x8F</b></a>",
            "End tag \"</b>\" does not close the open element \"c\" at line 4, column 5"},
        {"<a>< \r\n></a>", "Empty tag"},
        {"<a>&#0;</a>", "Invalid character reference \"&#0;\""},
        {"<a>&#x110000;</a>", "Invalid character reference"},
        {"<a>&#99999999999999999999;</a>", "Invalid character reference"},
        {"<a>&#xD800;</a>", "Invalid character reference"},
        {"<a>&#57343;</a>", "Invalid character reference"},
        {"<a>&#-5;</a>", "Invalid character reference"},
        {"<a>&#abc;</a>", "Invalid character reference"},
        {"<a>&#;</a>", "Invalid character reference"},
        {"<a v=\"&#0;\"/>", "Invalid character reference"},
        {"<?xml encoding=\"UTF-8\"?><a>&#x0;</a>", "Invalid character reference"},
        {"<?xml encoding=\"&#0;\"?>", "Invalid character reference"},
        {deep, "nested deeper than 1000"},
        {manyAttributes, "More than 1024 attributes"},
        // Only double quotes delimit values: a value without them ended the document where it
        // stood, an element later.
        {"<r><a other=unquoted/></r>", "The value of attribute \"other\" is not in double quotes at line 1, column 13"},
        {"<r>\r\n<a x=\"1\" y = 'single'/></r>", "The value of attribute \"y\" is not in double quotes at line 2, column 14"},
        // One root element holds the document: what stands outside it was dropped.
        {"<dvxml><document><utext>AA01</utext></document></dvxml>\r\n<dvxml><document><utext>AA77</utext></document></dvxml>",
            "A second root element \"dvxml\" follows the root element at line 2, column 1"},
        {"<a/><b/>", "A second root element \"b\" follows the root element at line 1, column 5"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\nAA77<dvxml/>",
            "Text \"AA77\" stands outside the root element at line 2, column 1"},
        {"<dvxml></dvxml>\r\n  AA77 \r\n", "Text \"AA77\" stands outside the root element at line 2, column 3"},
        {"<a/><![CDATA[AA77]]>", "Text \"AA77\" stands outside the root element at line 1, column 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Input.left(60).toStdString());
        TXMLTree tree("UTF-8");
        try {
            tree.Parse(c.Input);
            ADD_FAILURE() << "accepted";
        } catch (const EXMLParseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
    // What was read before the fault stays.
    TXMLTree tree("UTF-8");
    EXPECT_THROW(tree.Parse("<a><b/><></a>"), EXMLParseError);
    ASSERT_EQ(tree.Items.Count(), 1);
    EXPECT_EQ(tree.Items[0]->Items.Count(), 1);
    // The same in files (seeds of the parser's fuzz target).
    const std::pair<const char*, const char*> files[] = {
        {"text_after_the_root_element_refused.xml", "Text \"AA77\" stands outside the root element at line 3, column 1"},
        {"second_root_element_refused.xml", "A second root element \"dvxml\" follows the root element at line 3, column 1"},
        {"unquoted_attribute_refused.xml", "The value of attribute \"stringtags\" is not in double quotes at line 2, column 29"},
    };
    for (const auto& [name, message] : files) {
        SCOPED_TRACE(name);
        try {
            tree.LoadFromFile(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/xml_tree/") + QLatin1String(name));
            ADD_FAILURE() << "accepted";
        } catch (const EXMLParseError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // A byte order mark, the declaration, comments, instructions and blanks may stand outside.
    EXPECT_NO_THROW(tree.Parse("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c -->\r\n<a>x</a>\r\n<?pi?>\t\r\n"));
    ASSERT_EQ(tree.Items.Count(), 1);
    EXPECT_EQ(tree.Items[0]->GetValueString(), QStringLiteral("x"));
}

TEST(XmlParse, ReadsNeverPassTheBuffer)
{
    // Every prefix of a document with every construct parses or is refused, and never reads
    // beyond its end (the view's bytes after the prefix are poisoned).
    const QByteArray doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- c --><a x=\"1>\" y=\"&#65;&amp;\">"
                           "t&lt;<![CDATA[d]]><b/></a>";
    for (qsizetype n = 0; n <= doc.size(); ++n) {
        QByteArray copy = doc.left(n) + QByteArray(16, '"');
        TXMLTree tree("UTF-8");
        try {
            tree.Parse(QByteArrayView(copy.constData(), n));
        } catch (const EXMLParseError&) {
        }
        if (tree.Items.Count() == 0)
            continue;
        for (int i = 0; i < tree.Items[0]->Attr.Count(); ++i)
            EXPECT_FALSE(tree.Items[0]->Attr[i]->Value.contains("\"\"")) << n;
    }
}

TEST(XmlParse, RepeatedStringsStayIndependent)
{
    // Equal names, values and white space are shared while reading; changing one changes no other.
    TParsed p("<r>\r\n<a x=\"1\"> </a>\r\n<a x=\"1\"> </a>\r\n</r>");
    TXMLTag* first = p.Root()->Items[0];
    TXMLTag* second = p.Root()->Items[1];
    first->Name[0] = 'b';
    first->Attr[0]->Name[0] = 'y';
    first->Attr[0]->Value[0] = '2';
    first->Attr[0]->FTempValue[0] = '2';
    first->Value[0] = 'z';
    EXPECT_EQ(second->Name, "a");
    EXPECT_EQ(second->Attr[0]->Name, "x");
    EXPECT_EQ(second->Attr[0]->Value, "1");
    EXPECT_EQ(second->Attr[0]->FTempValue, "1");
    EXPECT_EQ(second->GetValueString(), " ");
    EXPECT_EQ(p.Root()->GetValueString(), " ");
}

TEST(XmlParse, ReparseReplacesEverything)
{
    TXMLTree tree("UTF-8");
    tree.Parse("<a x=\"1\"><b/></a>");
    tree.Parse("<c/>");
    ASSERT_EQ(tree.Items.Count(), 1);
    EXPECT_EQ(tree.Items[0]->Name, "c");
    QBuffer buffer;
    buffer.setData("skip<d/>");
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    tree.LoadFromStream(buffer);
    EXPECT_EQ(tree.Items[0]->Name, "d");
}

} // namespace

namespace {

int CountNamed(const TXMLTag* Tag, QByteArrayView Name)
{
    int n = XMLSameText(Tag->Name, Name) ? 1 : 0;
    for (int i = 0; i < Tag->Items.Count(); ++i)
        n += CountNamed(Tag->Items[i], Name);
    return n;
}

TEST(XmlParse, ConclusionsOfTheWorkstationReadAndRoundTrip)
{
    // The fuzz seeds are conclusions the workstation assembled from its demonstration templates.
    const QString folder = QStringLiteral(PELMAR_SOURCE_DIR) + "/fuzz/corpus/xml_tree/";
    for (const char* name : {"questionnaire_with_details.xml", "timed_test_with_details.xml"}) {
        SCOPED_TRACE(name);
        TXMLTree tree("");
        tree.LoadFromFile(folder + name);
        EXPECT_EQ(tree.Encoding, "UTF-8");
        ASSERT_EQ(tree.Items.Count(), 1);
        const TXMLTag* dvxml = tree.Items[0];
        EXPECT_EQ(dvxml->Name, "dvxml");
        const TXMLTag* document = dvxml->Items.FindTagOfName("document");
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(document->Items[0]->GetValueString().startsWith(QStringLiteral("Заключение")));
        EXPECT_GT(CountNamed(dvxml, "table"), 0);
        EXPECT_GT(CountNamed(dvxml, "cell"), 4);
        const TXMLTag* font = dvxml->Items.FindTagOfName("style")->Items[0];
        EXPECT_EQ(font->Attr.FindAttrOfName("charset")->Value, "RUSSIAN_CHARSET");

        // Written and read again, every element keeps its name, attributes and text.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        tree.SaveToStream(buffer, true);
        TXMLTree back("");
        back.Parse(buffer.data());
        std::function<void(const TXMLTag*, const TXMLTag*)> same = [&](const TXMLTag* a, const TXMLTag* b) {
            ASSERT_EQ(a->Name, b->Name);
            ASSERT_EQ(a->Items.Count(), b->Items.Count()) << a->Name.constData();
            ASSERT_EQ(a->Attr.Count(), b->Attr.Count());
            for (int i = 0; i < a->Attr.Count(); ++i)
                EXPECT_EQ(a->Attr[i]->Value, b->Attr[i]->Value);
            if (a->Items.Count() == 0) {
                EXPECT_EQ(a->GetValueString(), b->GetValueString());
            }
            for (int i = 0; i < a->Items.Count(); ++i)
                same(a->Items[i], b->Items[i]);
        };
        same(dvxml, back.Items[0]);
    }
}

} // namespace
