// RTF import of text: code pages, hidden text, tabs, breaks, bookmarks, links and failures.
#include "rtf_import_fixture.h"

#include "richtext/model/items/text_items.h"

#include <QFile>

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

namespace {

// Text of the Macintosh and PC character sets (which the reader delivers in the western set) and
// Unicode text in a font of another code page than the document's, in every Unicode mode of the
// reader and into a given 8-bit style: the characters of the file.
TEST_F(RtfImportTest, TextOfEachFontsCharacterSetIsReadInEveryUnicodeMode)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/fuzz/corpus/rtf_reader/macintosh_pc_and_east_european_text.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    TFontInfo& eastEuropean = Sheet.TextStyles().Add();
    eastEuropean.Unicode = false;
    eastEuropean.Charset = 238;
    const int given = Sheet.TextStyles().Count() - 1;
    const std::pair<TDVReaderUnicode, TDVReaderStyleMode> cases[] = {{dvruOnlyUnicode, dvrsAddIfNeeded},
        {dvruMixed, dvrsAddIfNeeded}, {dvruNoUnicode, dvrsAddIfNeeded}, {dvruOnlyUnicode, dvrsUseSpecified}};
    for (const auto& [unicode, styles] : cases) {
        SCOPED_TRACE("Unicode mode " + std::to_string(int(unicode)) + ", style mode " + std::to_string(int(styles)));
        Doc.Clear();
        Props->UnicodeMode = unicode;
        Props->TextStyleMode = styles;
        Props->SetTextStyleNo(given);
        ASSERT_EQ(Load(rtf), rtf_ec_OK);
        EXPECT_EQ(Describe().toStdString(), "|\u00c4\u00e9\u2022|\u00c7\u00fc\u00e9|\u0141\u00f3d\u017a");
    }
}

} // namespace
