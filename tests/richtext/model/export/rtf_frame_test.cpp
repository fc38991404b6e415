#include "rtf_fixture.h"

#include "../written.h"

#include "platform/code_page.h"
#include "platform/event_guard.h"
#include "richtext/model/document/doc_parameters.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/numbering/note_items.h"
#include "richtext/model/numbering/note_reference.h"
#include "richtext/model/export/rtf_font_table.h"
#include "richtext/model/support/random_ids.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The sixteen fixed colours after the automatic one.
const QByteArray FixedColours = "\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;"
                                "\\red0\\green255\\blue0;\\red255\\green0\\blue255;\\red255\\green0\\blue0;"
                                "\\red255\\green255\\blue0;\\red255\\green255\\blue255;\\red0\\green0\\blue128;"
                                "\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
                                "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;"
                                "\\red192\\green192\\blue192;";
const QByteArray FontTable = "{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}{\\f1\\fnil\\fcharset204 Times New Roman;}"
                             "{\\f2\\fnil\\fcharset128 MS Mincho;}}";
// The fixed colours and the hover colour 0x123456 of the link style (the others are fixed ones).
const QByteArray ColourTable = "{\\colortbl;" + FixedColours + "\\red86\\green52\\blue18;}";

QByteArray Between(const QByteArray& s, const QByteArray& from, const QByteArray& to)
{
    const qsizetype start = s.indexOf(from);
    const qsizetype end = start < 0 ? -1 : s.indexOf(to, start);
    return end < 0 ? QByteArray() : s.mid(start, end + to.size() - start);
}

class RtfFrame : public ::testing::Test
{
protected:
    RtfFrame()
    {
        d.Para(QString::fromUtf8("Да"));
        d.Run(QStringLiteral(" no"), tsBoldRed);
    }
    TRtfDocument d;
};

} // namespace

// A whole small document: header with code page, Unicode skip count and the language of text
// style 0's charset; one font entry per name and charset; the colour table with the automatic
// colour left empty, the sixteen fixed colours and the style colours not among them; a bare CR
// LF for the missing lists; the body; and "\par}".
TEST_F(RtfFrame, SmallDocumentByteForByte)
{
    const QByteArray body = "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 \\u1044 \\'c4\\u1072 \\'e0"
                            "\\plain \\f1\\b\\fs24\\chcbpat7\\cf6  no\\par}";
    EXPECT_EQ(d.Rtf(DVDefaultRTFOptions),
        "{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1049\\deflangfe1049" + FontTable + ColourTable + "\r\n\r\n" + body);

    // Without the duplicated 8-bit text the skip count is 0 and "\u" stands alone.
    EXPECT_EQ(d.Rtf(TDVRTFOptions{}),
        "{\\rtf1\\ansi\\ansicpg1251\\uc0\\deff0\\deflang1049\\deflangfe1049" + FontTable + ColourTable
            + "\r\n\r\n\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 \\u1044 \\u1072 "
              "\\plain \\f1\\b\\fs24\\chcbpat7\\cf6  no\\par}");
}

// A document with a footnote and an endnote: the separator groups (endnotes first), each note as
// "\chftn{\footnote" with its body written with the export's tables (a colour only the note's
// document uses joins the colour table, the fonts are the shared ones), "\ftnalt" for the endnote,
// the document's "\uc" again in each note, and the note reference inside the footnote as "\chftn ".
TEST_F(RtfFrame, DocumentWithNotesByteForByte)
{
    auto footnote = std::make_unique<TDVFootnoteItemInfo>(&d.Doc, tsNormal, 1, false);
    TDVNoteData& footnoteText = *footnote->Document();
    footnoteText.AddItem(QString(), std::make_unique<TDVNoteReferenceItemInfo>(&footnoteText, tsBoldRed));
    footnoteText.AddNL(QStringLiteral("x"), tsAnsi, -1);
    footnoteText.AddBreakEx(1, dvbsLine, TColor(0x00AA00));
    footnote->ParaNo = -1;
    d.Doc.AddItem(QString(), std::move(footnote));
    auto endnote = std::make_unique<TDVEndnoteItemInfo>(&d.Doc, tsNormal, 1, false);
    endnote->Document()->AddNL(QStringLiteral("e"), tsNormal, 0);
    endnote->ParaNo = -1;
    d.Doc.AddItem(QString(), std::move(endnote));
    d.Para(QStringLiteral("end"));

    const QByteArray paragraph = "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 ";
    EXPECT_EQ(d.Rtf(DVDefaultRTFOptions),
        "{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1049\\deflangfe1049"
        "\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain\\chftnsepc}"
        "\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}"
            + FontTable + "{\\colortbl;" + FixedColours + "\\red86\\green52\\blue18;\\red0\\green170\\blue0;}\r\n\r\n"
            + "\r\n" + paragraph + "\\plain \\f0\\fs20 \\u1044 \\'c4\\u1072 \\'e0\\plain \\f1\\b\\fs24\\chcbpat7\\cf6  no"
            + "\\plain \\f0\\fs20 \\chftn{\\footnote\\uc1 \r\n" + paragraph
            + "\\plain \\f1\\b\\fs24\\chcbpat7\\cf6 \\chftn \\plain \\f0\\fs20 x"
            + "\r\n\\par \\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf18\\par\\pard}"
            + "\\chftn{\\footnote\\ftnalt\\uc1 \r\n" + paragraph + "\\plain \\f0\\fs20 e}"
            + "\r\n\\par end\\par}");
}

// The code page written is a real one: the default 0 stands for the system's code page, the same
// one the 8-bit text after "\u" is in; names take their fallback in it too.
TEST_F(RtfFrame, CodePageZeroIsWrittenAsTheSystemCodePage)
{
    const int saved = SystemCodePage();
    const auto restore = OnScopeExit([saved] { SetSystemCodePage(saved); });
    d.Sheet.TextStyles()[tsNormal].Charset = DEFAULT_CHARSET;
    d.Sheet.TextStyles()[tsNormal].FontName = QString::fromUtf8("Шрифт");
    struct Case
    {
        unsigned DefCodePage;
        int SystemCodePage;
        QByteArray Header;
        QByteArray Text;
    };
    const Case cases[] = {
        {0, 1251, "\\ansicpg1251", "\\u1044 \\'c4\\u1072 \\'e0"},
        {0, 1252, "\\ansicpg1252", "\\u1044 ?\\u1072 ?"},
        {1250, 1252, "\\ansicpg1250", "\\u1044 ?\\u1072 ?"},
        {1251, 1252, "\\ansicpg1251", "\\u1044 \\'c4\\u1072 \\'e0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Header.toStdString() + " from " + std::to_string(c.SystemCodePage));
        SetSystemCodePage(c.SystemCodePage);
        d.Sheet.DefCodePage = c.DefCodePage;
        const QByteArray rtf = d.Rtf(DVDefaultRTFOptions);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi" + c.Header + "\\uc1\\deff0\\deflang0\\deflangfe0{\\fonttbl"));
        EXPECT_TRUE(rtf.contains("\\f0\\fs20 " + c.Text + "\\plain")) << rtf.toStdString();
        // The font name: "Шр" in the same code page.
        const QByteArray name = c.Text.startsWith("\\u1044 \\'")
            ? "{\\f0\\fnil \\u1064 \\'d8\\u1088 \\'f0\\u1080 \\'e8\\u1092 \\'f4\\u1090 \\'f2;}"
            : "{\\f0\\fnil \\u1064 ?\\u1088 ?\\u1080 ?\\u1092 ?\\u1090 ?;}";
        EXPECT_TRUE(rtf.contains(name)) << rtf.toStdString();
    }
}

// Direction words of the document, and the page words under the option: the default page when the
// document has no page set-up, else its own words.
TEST_F(RtfFrame, DirectionAndPageWords)
{
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1049\\deflangfe1049";
    d.Doc.BiDiMode = dvbdRightToLeft;
    EXPECT_TRUE(d.Rtf(DVDefaultRTFOptions).startsWith(head + "\\rtldoc{\\fonttbl"));
    d.Doc.BiDiMode = dvbdLeftToRight;
    EXPECT_TRUE(d.Rtf(DVDefaultRTFOptions).startsWith(head + "\\ltrdoc{\\fonttbl"));
    d.Doc.BiDiMode = dvbdUnspecified;

    const TDVRTFOptions pages = DVDefaultRTFOptions + TDVRTFOptions{dvrtfSaveDocParameters};
    EXPECT_TRUE(d.Rtf(pages).startsWith(
        head + "\\paperw11906\\paperh16838\\margl1800\\margr1800\\margt1440\\margb1440\r\n{\\fonttbl"));
    TDVDocParameters& parameters = *d.Doc.GetDocParameters(true);
    parameters.Orientation = poLandscape;
    parameters.PageWidth = 11.692913386L;
    parameters.PageHeight = 8.2677165354L;
    parameters.ZoomPercent = 75;
    EXPECT_TRUE(d.Rtf(pages).startsWith(head + "\\landscape\\paperw16838\\paperh11906\\margl1800\\margr1800\\margt1440"
                                               "\\margb1440\\viewscale75\\viewzk0\r\n{\\fonttbl"));
    EXPECT_TRUE(d.Rtf(DVDefaultRTFOptions).startsWith(head + "{\\fonttbl"));
}

// The page colour joins the colour table unless it is the window colour; an empty document is the
// frame and "\par}".
TEST(RtfFrameColours, PageColourAndEmptyDocument)
{
    TRtfDocument d;
    const auto withPageColour = [&](TColor color) {
        return Written([&](QIODevice& s) {
            EXPECT_TRUE(d.Doc.SaveRTFToStream(s, QString(), false, 0, color, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, 0, true, nullptr, nullptr));
        });
    };
    EXPECT_TRUE(withPageColour(TColor(0x0C0B0A)).endsWith(
        "\\red86\\green52\\blue18;\\red10\\green11\\blue12;}\r\n\r\n\\par}"));
    EXPECT_TRUE(withPageColour(clWindow).endsWith("\\red86\\green52\\blue18;}\r\n\r\n\\par}"));
    EXPECT_TRUE(withPageColour(clNone).endsWith("\\red86\\green52\\blue18;}\r\n\r\n\\par}"));
}

// The style sheet: standard paragraph styles with their words, standard text styles numbered after
// the paragraph styles; the body refers to them. Without the option neither appears.
TEST_F(RtfFrame, StyleSheet)
{
    const QByteArray rtf = d.Rtf(DVDefaultRTFOptions + TDVRTFOptions{dvrtfSaveStyleSheet});
    EXPECT_EQ(Between(rtf, "{\\stylesheet", ";}}"),
        "{\\stylesheet{\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0 Normal;}{\\s1\\fi0\\li0\\qc\\ri0\\sb0\\sa0 Centered;}"
        "{\\*\\cs3\\f0\\fs20 Normal;}{\\*\\cs4\\f1\\b\\fs24\\chcbpat7\\cf6 Bold red;}{\\*\\cs5\\f0\\fs20 ANSI;}"
        "{\\*\\cs6\\f0\\ul\\fs20\\cf2 Link;}{\\*\\cs7\\f2\\lang1041\\fs20 Japanese;}{\\*\\cs8\\f0\\fs20 RTF code;}}");
    EXPECT_TRUE(rtf.endsWith("\r\n\\pard\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\cs3\\f0\\fs20 "
                             "\\u1044 \\'c4\\u1072 \\'e0\\plain \\cs4\\f1\\b\\fs24\\chcbpat7\\cf6  no\\par}"));
    const QByteArray plain = d.Rtf(DVDefaultRTFOptions);
    EXPECT_FALSE(plain.contains("stylesheet"));
    EXPECT_FALSE(plain.contains("\\s0"));
    EXPECT_FALSE(plain.contains("\\cs"));
}

// The separators of notes: endnotes first, each only when such a note is in the document, also when
// it is only inside the document of another note (a note reference is not a note).
TEST_F(RtfFrame, NoteSeparators)
{
    const QByteArray endnotes = "\\fet2{\\*\\aftnsep\\pard\\plain\\chftnsep }{\\*\\aftnsepc\\pard\\plain\\chftnsepc}";
    const QByteArray footnotes = "\\fet2{\\*\\ftnsep\\pard\\plain\\chftnsep }{\\*\\ftnsepc\\pard\\plain\\chftnsepc}";
    const QByteArray head = "\\deflangfe1049";
    EXPECT_TRUE(d.Rtf(DVDefaultRTFOptions).contains(head + "{\\fonttbl"));
    // Items of Styles in the document; each note's document holds an item of Inside (0: none).
    const struct
    {
        std::vector<int> Styles;
        int Inside;
        QByteArray Separators;
    } cases[] = {{{dvsFootnote}, 0, footnotes}, {{dvsEndnote}, 0, endnotes},
        {{dvsFootnote, dvsEndnote}, 0, endnotes + footnotes}, {{dvsNoteReference}, 0, {}},
        {{dvsEndnote}, dvsFootnote, endnotes + footnotes}, {{dvsFootnote}, dvsEndnote, endnotes + footnotes},
        {{dvsFootnote}, dvsNoteReference, footnotes}};
    for (const auto& c : cases) {
        TRtfDocument notes;
        notes.Para(QStringLiteral("x"));
        for (int style : c.Styles) {
            std::unique_ptr<TCustomDVItemInfo> item = DVCreateItemByStyleNo(&notes.Doc, style);
            item->ParaNo = -1;
            if (auto* note = dynamic_cast<TCustomDVNoteItemInfo*>(item.get())) {
                TDVNoteData& text = *note->Document();
                text.AddNL(QStringLiteral("n"), tsNormal, 0);
                if (c.Inside != 0) {
                    std::unique_ptr<TCustomDVItemInfo> inner = DVCreateItemByStyleNo(&text, c.Inside);
                    inner->ParaNo = -1;
                    if (auto* innerNote = dynamic_cast<TCustomDVNoteItemInfo*>(inner.get()))
                        innerNote->Document()->AddNL(QStringLiteral("m"), tsNormal, 0);
                    text.AddItem(QString(), std::move(inner));
                }
            }
            notes.Doc.AddItem(QString(), std::move(item));
        }
        EXPECT_TRUE(notes.Rtf(DVDefaultRTFOptions).contains(head + c.Separators + "{\\fonttbl"))
            << c.Separators.toStdString();
    }
}

namespace {

class RtfListTable : public ::testing::Test
{
protected:
    RtfListTable()
    {
        d.Para(QStringLiteral("x"));
        TDVListInfos& lists = d.Sheet.ListStyles();
        TDVListLevel& bullet = lists.Add().Levels.Add();
        bullet.LeftIndent = 24;

        TDVListLevelCollection& numbers = lists.Add().Levels;
        TDVListLevel& decimal = numbers.Add();
        decimal.ListType = dvlstDecimal;
        decimal.FormatString = QStringLiteral("%0:s.");
        decimal.LeftIndent = 20;
        decimal.MarkerIndent = 5;
        decimal.MarkerAlignment = dvmaRight;
        decimal.Options = TDVListLevelOptions{dvloContinuous};
        decimal.Font().SetName(QStringLiteral("Times New Roman"));
        decimal.Font().SetStyle(TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic});
        decimal.Font().SetSize(12);
        decimal.Font().SetColor(clRed);
        decimal.Font().SetCharset(161);
        TDVListLevel& roman = numbers.Add();
        roman.ListType = dvlstLowerRoman;
        roman.FormatString = QStringLiteral("%0:s.%1:s)");
        roman.StartFrom = 3;
        roman.MarkerAlignment = dvmaCenter;
        roman.Options = TDVListLevelOptions{dvloLevelReset, dvloLegalStyleNumbering};
        roman.Font().SetStyle(TFontStyles{TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});

        TDVListLevelCollection& pictures = lists.Add().Levels;
        TDVListLevel& picture = pictures.Add();
        picture.ListType = dvlstPicture;
        QImage image(3, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        const TDVBitmapGraphic graphic(image);
        picture.SetPicture(&graphic);
        pictures.Add().ListType = dvlstImageList;
        TDVListLevel& arrow = pictures.Add();
        arrow.ListType = dvlstUnicodeBullet;
        arrow.FormatStringW = QString(QChar(0x27A2));

        TDVListLevel& longText = lists.Add().Levels.Add();
        longText.ListType = dvlstDecimal;
        longText.FormatString = QStringLiteral("%0:s") + QString(300, QLatin1Char('x'));
    }
    TRtfDocument d;
};

} // namespace

// The list table with identifiers from the seeded source (1001, 1002, ...): one level for a
// one-level list ("\listsimple1"), nine otherwise with the last level repeated; number formats and
// justifications, indents in twips, start values except for bullets, the legal and no-restart
// words, level texts with their lengths and the positions of the level numbers, picture levels
// without text, the level font's words (its font entry, styles, size, language, colour), a level
// text of 301 characters with its length clamped to 255; then one override per list.
TEST_F(RtfListTable, LevelsAndOverridesByteForByte)
{
    const QByteArray rtf = d.Rtf(DVDefaultRTFOptions);
    EXPECT_EQ(Between(rtf, "{\\fonttbl", "}}"),
        "{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}{\\f1\\fnil\\fcharset204 Times New Roman;}"
        "{\\f2\\fnil\\fcharset128 MS Mincho;}{\\f3\\fnil Arial;}{\\f4\\fnil\\fcharset161 Times New Roman;}}");
    const QByteArray roman = "{\\listlevel\\levelnfc2\\leveljc1\\li0\\fi0\\jclisttab\\tx150\\levelstartat3\\levellegal1"
                             "{\\leveltext\\'04\\'00.\\'01);}{\\levelnumbers\\'01\\'03;}\\f3\\ul\\strike\\fs16}\r\n";
    const QByteArray arrow = "{\\listlevel\\levelnfc23\\leveljc0\\li0\\fi0\\jclisttab\\tx150"
                             "{\\leveltext\\'01\\u10146 ?;}{\\levelnumbers;}\\f3\\fs16}\r\n";
    const QByteArray expected
        = "{\\*\\listtable"
          "{\\list\\listtemplateid1001\\listsimple1\r\n"
          "{\\listlevel\\levelnfc23\\leveljc0\\li360\\fi-360\\jclisttab\\tx510{\\leveltext\\'01\\u183 \\'b7;}"
          "{\\levelnumbers;}\\f3\\fs16}\r\n"
          "\\listid1002}\r\n"
          "{\\list\\listtemplateid1003\r\n"
          "{\\listlevel\\levelnfc0\\leveljc2\\li300\\fi-225\\jclisttab\\tx450\\levelstartat1\\levelnorestart1"
          "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\f4\\b\\i\\fs24\\lang1032\\cf6}\r\n"
        + roman.repeated(8)
        + "\\listid1004}\r\n"
          "{\\list\\listtemplateid1005\r\n"
          "{\\listlevel\\levelnfc23\\leveljc0\\li0\\fi0\\jclisttab\\tx150{\\leveltext\\'00;}{\\levelnumbers;}}\r\n"
          "{\\listlevel\\levelnfc23\\leveljc0\\li0\\fi0\\jclisttab\\tx150{\\leveltext\\'00;}{\\levelnumbers;}}\r\n"
        + arrow.repeated(7)
        + "\\listid1006}\r\n"
          "{\\list\\listtemplateid1007\\listsimple1\r\n"
          "{\\listlevel\\levelnfc0\\leveljc0\\li0\\fi0\\jclisttab\\tx150\\levelstartat1{\\leveltext\\'ff\\'00"
        + QByteArray(300, 'x')
        + ";}{\\levelnumbers\\'01;}\\f3\\fs16}\r\n"
          "\\listid1008}\r\n"
          "}\r\n"
          "{\\*\\listoverridetable\r\n"
          "{\\listoverride\\listid1002\\listoverridecount0\\ls1}\r\n"
          "{\\listoverride\\listid1004\\listoverridecount0\\ls2}\r\n"
          "{\\listoverride\\listid1006\\listoverridecount0\\ls3}\r\n"
          "{\\listoverride\\listid1008\\listoverridecount0\\ls4}\r\n"
          "}\r\n";
    EXPECT_EQ(Between(rtf, "{\\*\\listtable", "\\ls4}\r\n}\r\n"), expected);
    // The level colour is in the colour table (red is a fixed colour: none added).
    EXPECT_EQ(Between(rtf, "{\\colortbl", "}"), ColourTable);
}

// A marker deeper than the list table's levels (a level from a file may be absurd) names the
// table's last level: the ninth of a list of several levels, the only one of a list of one.
TEST_F(RtfListTable, DeepMarkersNameTheTablesLastLevel)
{
    d.Doc.SetListMarkerInfo(-1, 1, 2000000000, 4, 0, true);
    d.Run(QStringLiteral("deep"), tsNormal);
    d.Doc.SetListMarkerInfo(-1, 3, 5, 2, 0, true);
    d.Run(QStringLiteral("simple"), tsNormal);
    const QByteArray rtf = d.Rtf(DVDefaultRTFOptions);
    EXPECT_LT(rtf.size(), 20000);
    EXPECT_TRUE(rtf.contains("{\\listoverride\\listid1004\\listoverridecount9" + QByteArray("{\\lfolevel}").repeated(8)
        + "{\\lfolevel\\listoverridestartat\\levelstartat4}\\ls3}\r\n"));
    EXPECT_TRUE(rtf.contains("{\\listoverride\\listid1008\\listoverridecount1{\\lfolevel\\listoverridestartat"
                             "\\levelstartat2}\\ls6}\r\n"));
    EXPECT_TRUE(rtf.contains("\\tab}\\ls3\\ilvl8 "));
    EXPECT_TRUE(rtf.contains("\\tab}\\ls6\\ilvl0 "));
}

// Identifiers never repeat one drawn before: a template identifier equal to an earlier list
// identifier, or a list identifier equal to a template identifier, is drawn again.
TEST_F(RtfListTable, IdentifiersAreDrawnAgainWhenTheyRepeat)
{
    std::vector<int> draws{7, 7, 9, 9, 9, 12, 12, 15, 3, 4, 5, 6};
    size_t next = 0;
    TDVRandomIdScope ids([&] { return draws[next++]; });
    const QByteArray table = Written([&](QIODevice& s) {
        TDVColorList colours;
        TDVIntegerList counts = TDVIntegerList::CreateEx(4, 1);
        d.Doc.SaveRTFListTable97(s, colours, counts, TDVRTFFontTable(), 15, nullptr, nullptr);
    });
    EXPECT_TRUE(table.contains("{\\list\\listtemplateid7\\listsimple1\r\n"));
    EXPECT_TRUE(table.contains("\\listid9}\r\n{\\list\\listtemplateid12\r\n"));
    EXPECT_TRUE(table.contains("\\listid15}\r\n{\\list\\listtemplateid3\r\n"));
    EXPECT_TRUE(table.contains("{\\listoverride\\listid15\\listoverridecount0\\ls2}"));
}

// The document, then the header, then the footer get their part of the override table, numbered
// on: per list its own override, then one for each marker restarting a numbered level (counting
// from the levels above it), in the order the body writes them. Every part numbers its list
// paragraphs from its own part, also when the header and the footer restart lists and are written
// before the body. A bullet restarting its list gets no override.
TEST_F(RtfListTable, RestartingMarkersGetOverridesOfTheirOwnPart)
{
    d.Doc.SetListMarkerInfo(-1, 1, 0, 1, 0, false);
    d.Run(QStringLiteral("one"), tsNormal);
    d.Doc.SetListMarkerInfo(-1, 1, 1, 7, 0, true);
    d.Run(QStringLiteral("seven"), tsNormal);
    d.Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, true);
    d.Run(QStringLiteral("bullet"), tsNormal);
    d.Doc.SetListMarkerInfo(-1, 1, 0, 5, 0, true);
    d.Run(QStringLiteral("five"), tsNormal);
    TDVSubData header(nullptr, &d.Doc);
    header.SetListMarkerInfo(-1, 1, 0, 2, 0, true);
    header.AddNL(QStringLiteral("top"), tsNormal, -1);
    TDVSubData footer(nullptr, &d.Doc);
    footer.SetListMarkerInfo(-1, 3, 0, 9, 0, true);
    footer.AddNL(QStringLiteral("bottom"), tsNormal, -1);
    TDVRandomIdScope ids([n = 0]() mutable { return ++n; });
    const QByteArray rtf = Written([&](QIODevice& s) {
        EXPECT_TRUE(d.Doc.SaveRTFToStream(s, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, true, &header, &footer));
    });
    EXPECT_EQ(Between(rtf, "{\\*\\listoverridetable", "}\r\n}"),
        "{\\*\\listoverridetable\r\n"
        "{\\listoverride\\listid2\\listoverridecount0\\ls1}\r\n"
        "{\\listoverride\\listid4\\listoverridecount0\\ls2}\r\n"
        "{\\listoverride\\listid4\\listoverridecount2{\\lfolevel}{\\lfolevel\\listoverridestartat\\levelstartat7}\\ls3}\r\n"
        "{\\listoverride\\listid4\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls4}\r\n"
        "{\\listoverride\\listid6\\listoverridecount0\\ls5}\r\n"
        "{\\listoverride\\listid8\\listoverridecount0\\ls6}\r\n"
        "{\\listoverride\\listid2\\listoverridecount0\\ls7}\r\n"
        "{\\listoverride\\listid4\\listoverridecount0\\ls8}\r\n"
        "{\\listoverride\\listid4\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat2}\\ls9}\r\n"
        "{\\listoverride\\listid6\\listoverridecount0\\ls10}\r\n"
        "{\\listoverride\\listid8\\listoverridecount0\\ls11}\r\n"
        "{\\listoverride\\listid2\\listoverridecount0\\ls12}\r\n"
        "{\\listoverride\\listid4\\listoverridecount0\\ls13}\r\n"
        "{\\listoverride\\listid6\\listoverridecount0\\ls14}\r\n"
        "{\\listoverride\\listid8\\listoverridecount0\\ls15}\r\n"
        "{\\listoverride\\listid8\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat9}\\ls16}\r\n"
        "}");
    const auto listText = [](const char* Text, int OverrideNo, int Level) {
        return QByteArray(Text) + "\\tab}\\ls" + QByteArray::number(OverrideNo) + "\\ilvl" + QByteArray::number(Level)
            + " ";
    };
    // The header and the footer come before the body.
    const qsizetype footerStart = rtf.indexOf("{\\footer");
    const qsizetype bodyStart = rtf.indexOf("\\par}\r\n", footerStart);
    ASSERT_GT(footerStart, 0);
    ASSERT_GT(bodyStart, footerStart);
    EXPECT_TRUE(rtf.mid(0, footerStart).contains(listText("2.", 9, 0))) << rtf.toStdString();
    EXPECT_TRUE(rtf.mid(footerStart, bodyStart - footerStart).contains(listText("x", 16, 0)));
    const QByteArray body = rtf.mid(bodyStart);
    EXPECT_TRUE(body.contains(listText("1.", 2, 0)));
    EXPECT_TRUE(body.contains(listText("1.vii)", 3, 1)));
    EXPECT_TRUE(body.contains(listText("\\u183 \\'b7", 1, 0)));
    EXPECT_TRUE(body.contains(listText("5.", 4, 0)));

    // Called alone, the table hands out the first override of each list of every part.
    TDVIntegerList offsets, headerOffsets;
    Written([&](QIODevice& s) {
        d.Doc.SaveRTFListTable97(s, TDVColorList(), offsets, TDVRTFFontTable(), 15, &header, nullptr, &headerOffsets);
    });
    EXPECT_EQ(offsets.Values(), (std::vector<std::int32_t>{1, 2, 5, 6}));
    EXPECT_EQ(headerOffsets.Values(), (std::vector<std::int32_t>{7, 8, 10, 11}));

    // A list style without levels (read from a damaged file) is a list without levels.
    d.Sheet.ListStyles()[1].Levels.Clear();
    TDVIntegerList four = TDVIntegerList::CreateEx(4, 1);
    EXPECT_TRUE(Written([&](QIODevice& s) {
        d.Doc.SaveRTFListTable97(s, TDVColorList(), four, TDVRTFFontTable(), 15, nullptr, nullptr);
    }).contains("\\listid18}\r\n{\\list\\listtemplateid19\r\n\\listid20}\r\n{\\list\\listtemplateid21\r\n{\\listlevel"));

    // Without list styles only CR LF is written and the list stays as it was.
    d.Sheet.ListStyles().Clear();
    TDVIntegerList kept = TDVIntegerList::CreateEx(2, 3);
    EXPECT_EQ(Written([&](QIODevice& s) {
        d.Doc.SaveRTFListTable97(s, TDVColorList(), kept, TDVRTFFontTable(), 15, nullptr, nullptr);
    }), "\r\n");
    EXPECT_EQ(kept.Values(), (std::vector<std::int32_t>{3, 3}));
}

// Markers restarting their lists inside footnotes and endnotes, also inside a footnote of an
// endnote's document, get overrides of their own in the order the body writes them (a note's text
// where the note stands), and the notes' list paragraphs name them.
TEST_F(RtfListTable, RestartingMarkersInNotesGetOverrides)
{
    const auto addNote = [](TCustomDVData& Data, std::unique_ptr<TCustomDVNoteItemInfo> Note, int ListNo,
                             int StartFrom, const QString& Text) {
        TDVNoteData* document = Note->Document();
        document->SetListMarkerInfo(-1, ListNo, 0, StartFrom, 0, true);
        document->AddNL(Text, tsNormal, -1);
        Note->ParaNo = -1;
        Data.AddItem(QString(), std::move(Note));
        return document;
    };
    d.Doc.SetListMarkerInfo(-1, 1, 0, 5, 0, true);
    d.Run(QStringLiteral("five"), tsNormal);
    addNote(d.Doc, std::make_unique<TDVFootnoteItemInfo>(&d.Doc, tsNormal, 1, false), 1, 3, QStringLiteral("three"));
    TDVNoteData* endnote
        = addNote(d.Doc, std::make_unique<TDVEndnoteItemInfo>(&d.Doc, tsNormal, 1, false), 3, 7, QStringLiteral("seven"));
    addNote(*endnote, std::make_unique<TDVFootnoteItemInfo>(endnote, tsNormal, 1, false), 1, 2, QStringLiteral("two"));
    d.Doc.SetListMarkerInfo(-1, 1, 0, 9, 0, true);
    d.Run(QStringLiteral("nine"), tsNormal);

    const QByteArray rtf = d.Rtf(DVDefaultRTFOptions);
    EXPECT_EQ(Between(rtf, "{\\*\\listoverridetable", "}\r\n}"),
        "{\\*\\listoverridetable\r\n"
        "{\\listoverride\\listid1002\\listoverridecount0\\ls1}\r\n"
        "{\\listoverride\\listid1004\\listoverridecount0\\ls2}\r\n"
        "{\\listoverride\\listid1004\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls3}\r\n"
        "{\\listoverride\\listid1004\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls4}\r\n"
        "{\\listoverride\\listid1004\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat2}\\ls5}\r\n"
        "{\\listoverride\\listid1004\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat9}\\ls6}\r\n"
        "{\\listoverride\\listid1006\\listoverridecount0\\ls7}\r\n"
        "{\\listoverride\\listid1008\\listoverridecount0\\ls8}\r\n"
        "{\\listoverride\\listid1008\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat7}\\ls9}\r\n"
        "}");
    // In the body's order: the main list paragraph, the footnote's, the endnote's, the one of the
    // footnote inside the endnote, the last main one (override 0: the text alone).
    qsizetype from = rtf.indexOf("{\\*\\listoverridetable");
    for (const auto& [text, overrideNo] : std::vector<std::pair<QByteArray, int>>{{"5.", 3},
             {"\\chftn{\\footnote\\uc1 ", 0}, {"3.", 4}, {"\\chftn{\\footnote\\ftnalt\\uc1 ", 0}, {"x", 9},
             {"\\chftn{\\footnote\\uc1 ", 0}, {"2.", 5}, {"9.", 6}}) {
        const QByteArray expected
            = overrideNo == 0 ? text : text + "\\tab}\\ls" + QByteArray::number(overrideNo) + "\\ilvl0 ";
        const qsizetype at = rtf.indexOf(expected, from);
        EXPECT_GT(at, from) << expected.toStdString() << "\n" << rtf.toStdString();
        from = std::max(at, from);
    }
}
