// The conclusion vocabulary check itself: it passes a sound document and names each kind of fault.
#include "tests/app/screening/document_xml_vocabulary.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QString Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

QString Document(const QString& Items)
{
    return Declaration + "<dvxml><style><font fontname=\"Arial\" charset=\"RUSSIAN_CHARSET\" unicode=\"1\" />"
                         "<font bold=\"1\" color=\"clNavy\" unicode=\"1\" /><para align=\"center\" /></style>"
                         "<document>" + Items + "</document></dvxml>";
}

TEST(DocumentXmlVocabulary, ASoundConclusionHasNoFaults)
{
    const QString table = "<table rows=\"2\" cols=\"2\" borderstyle=\"color\" bordercolor=\"$00FF0000\">"
                          "<row><cell color=\"clSilver\"><utext textstyleno=\"1\">a</utext></cell><cell /></row>"
                          "<row valign=\"middle\"><cell><utext /></cell><cell colspan=\"1\"><utext>&#34;x&#34;</utext></cell></row>"
                          "</table>";
    const QString text = Document("<utext textstyleno=\"1\" parastyleno=\"0\">a \"b\"</utext>"
                                  "<utext textstyleno=\"0\" br=\"0\">c</utext>" + table
                                  + "<image imgsource=\"/tmp/a.bmp\" />");
    EXPECT_EQ(DocumentXmlFaults(text), QStringList());
}

TEST(DocumentXmlVocabulary, EachKindOfFaultIsNamed)
{
    struct TCase
    {
        const char* Name;
        QString Text;
    };
    const TCase cases[] = {
        {"no declaration", Document("<utext>a</utext>").mid(Declaration.size())},
        {"a fragment's declaration", Document(Declaration + "<utext>a</utext>")},
        {"another root", QString(Declaration + "<doc><document /></doc>")},
        {"no document section", QString(Declaration + "<dvxml><style /></dvxml>")},
        {"unknown section", QString(Declaration + "<dvxml><body /><document /></dvxml>")},
        {"unknown item", Document("<p>a</p>")},
        {"text outside items", Document("Иванов<utext>a</utext>")},
        {"unknown attribute", Document("<utext style=\"1\">a</utext>")},
        {"text style beyond the style section", Document("<utext textstyleno=\"2\">a</utext>")},
        {"paragraph style beyond the style section", Document("<utext parastyleno=\"1\">a</utext>")},
        {"Boolean", Document("<utext br=\"false\">a</utext>")},
        {"colour", Document("<table rows=\"1\" cols=\"1\" color=\"silver\"><row><cell /></row></table>")},
        {"enumeration", Document("<table rows=\"1\" cols=\"1\" borderstyle=\"solid\"><row><cell /></row></table>")},
        {"table without cols", Document("<table rows=\"1\"><row><cell /></row></table>")},
        {"missing row", Document("<table rows=\"2\" cols=\"1\"><row><cell /></row></table>")},
        {"extra cell", Document("<table rows=\"1\" cols=\"1\"><row><cell /><cell /></row></table>")},
        {"other child of a table", Document("<table rows=\"1\" cols=\"1\"><utext /><row><cell /></row></table>")},
        {"picture without source", Document("<image width=\"10\" />")},
        {"single quotes", Document("<utext textstyleno='1'>a</utext>")},
        {"&quot; in text", Document("<utext>a &quot;b&quot;</utext>")},
        {"CDATA", Document("<utext><![CDATA[a]]></utext>")},
        {"not well-formed", Document("<utext>a & b</utext>")},
    };
    for (const TCase& c : cases)
        EXPECT_FALSE(DocumentXmlFaults(c.Text).isEmpty()) << c.Name;
}

} // namespace
