// RTF import of text: code pages, hidden text, tabs, breaks, bookmarks, links and failures.
#include "rtf_import_fixture.h"

#include "richtext/model/items/text_items.h"

namespace {

struct TTextCase
{
    const char* Name;
    QByteArray Rtf;
    QString Expected;
    std::function<void(TDVRTFReaderProperties&, TDVStyle&)> Setup = {};
};

class RtfImportText : public RtfImportTest, public ::testing::WithParamInterface<TTextCase>
{
};

TEST_P(RtfImportText, GivesItems)
{
    const TTextCase& c = GetParam();
    if (c.Setup)
        c.Setup(*Props, Sheet);
    EXPECT_EQ(Load(c.Rtf), rtf_ec_OK);
    EXPECT_EQ(Describe(), c.Expected);
}

const TTextCase TextCases[] = {
    {"Paragraphs", "{\\rtf1 one\\par two\\line three}", "|one|two/three"},
    {"AnsiBecomesUnicode", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'cf\\'f0\\'e8}",
        QString::fromUtf8("|При")},
    {"HiddenTextDropped", "{\\rtf1 a{\\v hidden}b}", "|ab"},
    {"HiddenTextKept", "{\\rtf1 a{\\v hidden}b}", "|ahiddenb",
        [](TDVRTFReaderProperties& p, TDVStyle&) { p.SkipHiddenText = false; }},
    {"LoneTabIsTabItem", "{\\rtf1 a\\tab b}", "|a<-12>b"},
    {"TabAsSpaces", "{\\rtf1 a\\tab b}", "|a   b", [](TDVRTFReaderProperties&, TDVStyle& s) { s.SpacesInTab = 3; }},
    {"LineBreaksAsParagraphs", "{\\rtf1 a\\line b\\par c}", "|a|b|c",
        [](TDVRTFReaderProperties& p, TDVStyle&) { p.LineBreaksAsParagraphs = true; }},
    {"NoNewParagraphs", "{\\rtf1 a\\par b\\par c}", "|a/b/c",
        [](TDVRTFReaderProperties& p, TDVStyle&) { p.AllowNewPara = false; }},
    {"UnicodeCharacters", "{\\rtf1 \\u1071?\\u1103?}", QString::fromUtf8("|Яя")},
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfImportText, ::testing::ValuesIn(TextCases),
    [](const ::testing::TestParamInfo<TTextCase>& i) { return std::string(i.param.Name); });

} // namespace

namespace {

// Text delivered in pieces (escaped characters between plain ones, as our export writes Cyrillic)
// makes one item per run of one style; a link, a bookmark or another style starts a new one.
TEST_F(RtfImportTest, PiecesOfOneRunMakeOneItem)
{
    ASSERT_EQ(Load("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\u1055?\\u1088? a \\u1080?{\\b b}c{\\*\\bkmkstart m}d}"),
        rtf_ec_OK);
    EXPECT_EQ(Describe(), QString::fromUtf8("|Пр a иbcd"));
    EXPECT_EQ(Doc.ItemCount(), 4);
    EXPECT_EQ(Doc.GetItemTextW(0), QString::fromUtf8("Пр a и"));
}

} // namespace
