#include "rtf_fixture.h"

#include "../written.h"

#include "richtext/model/export/rtf_body.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/export/rtf_font_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

// The words of paragraph style 0 after a change, written by a body writer at 15 twips a pixel.
class RtfParagraphWords : public ::testing::Test
{
protected:
    RtfParagraphWords()
    {
        d.Doc.MakeRTFTables(colours, nullptr, true);
        tables.ColorList = &colours;
        tables.StyleToFont = &styleToFont;
        tables.ListOverrideOffsetsList1 = &offsets;
        tables.ListOverrideOffsetsList2 = &offsets;
        tables.FontTable = &fonts;
    }

    QByteArray Words(int Level, const TDVListLevel* ListLevel, bool InStyleSheet)
    {
        return Written([&](QIODevice& s) {
            TDVRTFBodyWriter(d.Doc, s, QString(), Level, tables, 15).WriteParaProps(psNormal, ListLevel, InStyleSheet);
        });
    }

    TParaInfo& Para() { return d.Sheet.ParaStyles()[psNormal]; }

    TRtfDocument d;
    TDVColorList colours;
    TDVIntegerList styleToFont;
    TDVIntegerList offsets;
    TDVRTFFontTable fonts;
    TDVRTFTables tables;
};

} // namespace

// Each property of a paragraph style gives its words, in the fixed order: line spacing, keep,
// indents, tabs, alignment with right indent and spacing, direction, background, border, nesting.
TEST_F(RtfParagraphWords, OnePropertyAtATime)
{
    const QByteArray plain = "\\fi0\\li0\\ql\\ri0\\sb0\\sa0";
    struct Case
    {
        const char* Name;
        std::function<void(TParaInfo&)> Change;
        QByteArray Words;
    };
    const Case cases[] = {
        {"default", [](TParaInfo&) {}, plain},
        {"150 percent", [](TParaInfo& p) { p.LineSpacing = 150; }, "\\sl360\\slmult1" + plain},
        {"115 percent", [](TParaInfo& p) { p.LineSpacing = 115; }, "\\sl276\\slmult1" + plain},
        {"at least", [](TParaInfo& p) { p.LineSpacingType = dvlsLineHeightAtLeast; p.LineSpacing = 20; },
            "\\sl300\\slmult0" + plain},
        {"exactly", [](TParaInfo& p) { p.LineSpacingType = dvlsLineHeightExact; p.LineSpacing = 20; },
            "\\sl-300\\slmult0" + plain},
        {"space between", [](TParaInfo& p) { p.LineSpacingType = dvlsSpaceBetween; p.LineSpacing = 20; }, plain},
        {"keep", [](TParaInfo& p) { p.Options = TDVParaOptions{dvpaoKeepLinesTogether, dvpaoKeepWithNext}; },
            "\\keep\\keepn" + plain},
        {"indents", [](TParaInfo& p) { p.FirstIndent = -10; p.LeftIndent = 30; p.RightIndent = 7; },
            "\\fi-150\\li450\\ql\\ri105\\sb0\\sa0"},
        {"spacing", [](TParaInfo& p) { p.SpaceBefore = 4; p.SpaceAfter = 9; }, "\\fi0\\li0\\ql\\ri0\\sb60\\sa135"},
        {"right", [](TParaInfo& p) { p.Alignment = dvaRight; }, "\\fi0\\li0\\qr\\ri0\\sb0\\sa0"},
        {"centre", [](TParaInfo& p) { p.Alignment = dvaCenter; }, "\\fi0\\li0\\qc\\ri0\\sb0\\sa0"},
        {"justify", [](TParaInfo& p) { p.Alignment = dvaJustify; }, "\\fi0\\li0\\qj\\ri0\\sb0\\sa0"},
        {"left to right", [](TParaInfo& p) { p.BiDiMode = dvbdLeftToRight; }, plain + "\\ltrpar"},
        {"right to left", [](TParaInfo& p) { p.BiDiMode = dvbdRightToLeft; }, plain + "\\rtlpar"},
        {"background", [](TParaInfo& p) { p.Background.Color = clYellow; }, plain + "\\cbpat7"},
        {"tabs",
            [](TParaInfo& p) {
                const auto add = [&](int position, TDVTabAlign align, const char16_t* leader) {
                    TDVTabInfo& tab = p.Tabs.Add();
                    tab.SetPosition(position);
                    tab.Align = align;
                    tab.Leader = QString::fromUtf16(leader);
                };
                add(10, dvtaLeft, u"");
                add(20, dvtaRight, u"-");
                add(30, dvtaCenter, u"=");
                add(40, dvtaLeft, u"_");
                add(50, dvtaLeft, u"\u00B7");
                add(60, dvtaRight, u".");
                add(70, dvtaLeft, u"*");
            },
            "\\fi0\\li0\\tx150\\tqr\\tlhyph\\tx300\\tqc\\tleq\\tx450\\tlul\\tx600\\tlmdot\\tx750\\tqr\\tldot\\tx900"
            "\\tldot\\tx1050\\ql\\ri0\\sb0\\sa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRtfDocument fresh;
        d.Sheet.ParaStyles()[psNormal].Assign(fresh.Sheet.ParaStyles()[psNormal]);
        c.Change(Para());
        EXPECT_EQ(Words(0, nullptr, false), c.Words + "\\itap0 ");
    }
}

// Lengths a file gave that hold more twips than a number of RTF holds are written as the largest
// number, each sign kept, and so are their sums and products, in paragraphs, list levels and text
// styles: they came out with the wrong sign or as any number at all.
TEST_F(RtfParagraphWords, LengthsBeyondWhatRtfHoldsAreWrittenAsTheLargest)
{
    Para().LineSpacing = INT_MAX;
    EXPECT_TRUE(Words(0, nullptr, false).startsWith("\\sl2147483647\\slmult1\\fi")) << Words(0, nullptr, false).toStdString();
    Para().LineSpacingType = dvlsLineHeightExact;
    Para().FirstIndent = INT_MIN;
    Para().LeftIndent = INT_MAX;
    Para().Border.Style = dvbThickInside;
    Para().Border.Color = clRed;
    Para().Border.Width = INT_MAX;
    const QByteArray para = Words(0, nullptr, false);
    EXPECT_TRUE(para.startsWith("\\sl-2147483647\\slmult0\\fi-2147483648\\li2147483647")) << para.toStdString();
    EXPECT_TRUE(para.contains("\\brdrw2147483647")) << para.toStdString();

    TDVListLevel level;
    level.LeftIndent = INT_MIN;
    level.FirstIndent = INT_MIN;
    level.MarkerIndent = INT_MAX;
    const QByteArray listed = Words(0, &level, false);
    EXPECT_TRUE(listed.contains("\\li-2147483648\\fi2147483647\\jclisttab\\tx-2147483648")) << listed.toStdString();

    TFontInfo font;
    font.Size = DVMaxFontSize;
    font.VShift = INT_MAX;
    font.CharSpacing = INT_MIN;
    const QByteArray text = Written([&](QIODevice& s) { font.SaveRTFToStream(s, 0, colours, styleToFont, 15); });
    EXPECT_TRUE(text.contains("\\up2147483647")) << text.toStdString();
    EXPECT_TRUE(text.contains("\\expndtw-2147483648")) << text.toStdString();
}

// Borders: each kind with its word, the thick kinds with twice the width and swapped on the right
// and bottom sides; visible sides in the order left, top, right, bottom with their offsets; none
// without a style or a colour.
TEST_F(RtfParagraphWords, Borders)
{
    const QByteArray plain = "\\fi0\\li0\\ql\\ri0\\sb0\\sa0";
    Para().Border.Color = clBlue;
    Para().Border.Width = 2;
    Para().Border.BorderOffsets.Left = 1;
    Para().Border.BorderOffsets.Top = 2;
    Para().Border.BorderOffsets.Right = 3;
    Para().Border.BorderOffsets.Bottom = 4;
    struct Case
    {
        TDVBorderStyle Style;
        QByteArray Near;
        QByteArray Far;
    };
    const Case cases[] = {
        {dvbSingle, "\\brdrs\\brdrcf2\\brdrw30", "\\brdrs\\brdrcf2\\brdrw30"},
        {dvbDouble, "\\brdrdb\\brdrcf2\\brdrw30", "\\brdrdb\\brdrcf2\\brdrw30"},
        {dvbTriple, "\\brdrtriple\\brdrcf2\\brdrw30", "\\brdrtriple\\brdrcf2\\brdrw30"},
        {dvbThickInside, "\\brdrthtnmg\\brdrcf2\\brdrw60", "\\brdrtnthmg\\brdrcf2\\brdrw60"},
        {dvbThickOutside, "\\brdrtnthmg\\brdrcf2\\brdrw60", "\\brdrthtnmg\\brdrcf2\\brdrw60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Near.toStdString());
        Para().Border.Style = c.Style;
        EXPECT_EQ(Words(0, nullptr, false), plain + "\\brdrbtw\\brdrl\\brsp15" + c.Near + "\\brdrt\\brsp30" + c.Near
                + "\\brdrr\\brsp45" + c.Far + "\\brdrb\\brsp60" + c.Far + "\\itap0 ");
    }
    Para().Border.Style = dvbSingle;
    Para().Border.VisibleBorders.SetValues(false, true, false, true);
    EXPECT_EQ(Words(0, nullptr, false), plain + "\\brdrbtw\\brdrt\\brsp30\\brdrs\\brdrcf2\\brdrw30\\brdrb\\brsp60\\brdrs"
                                                "\\brdrcf2\\brdrw30\\itap0 ");
    Para().Border.Color = clNone;
    EXPECT_EQ(Words(0, nullptr, false), plain + "\\itap0 ");
    Para().Border.Color = clBlue;
    Para().Border.Style = dvbNone;
    EXPECT_EQ(Words(0, nullptr, false), plain + "\\itap0 ");
}

// A list paragraph takes its indents from the level, and only the tab stops beyond the level's
// text position; inside a table cell the nesting words follow; the style sheet has neither.
TEST_F(RtfParagraphWords, ListLevelNestingAndStyleSheet)
{
    for (int position : {20, 34, 35})
        Para().Tabs.Add().SetPosition(position);
    TDVListLevel level;
    level.LeftIndent = 24;
    level.FirstIndent = 10;
    level.MarkerIndent = 4;
    EXPECT_EQ(Words(0, &level, false), "\\li360\\fi-300\\jclisttab\\tx510\\tx525\\ql\\ri0\\sb0\\sa0\\itap0 ");
    EXPECT_EQ(Words(1, nullptr, false), "\\fi0\\li0\\tx300\\tx510\\tx525\\ql\\ri0\\sb0\\sa0\\itap1\\intbl ");
    EXPECT_EQ(Words(2, nullptr, false), "\\fi0\\li0\\tx300\\tx510\\tx525\\ql\\ri0\\sb0\\sa0\\itap2 ");
    EXPECT_EQ(Words(1, nullptr, true), "\\fi0\\li0\\tx300\\tx510\\tx525\\ql\\ri0\\sb0\\sa0 ");
}

// The flow of paragraphs: no "\par" before the first one, "\par" before every other but the one
// after a horizontal line (which ends with its own "\par\pard"), "\pard" and the words only when
// the paragraph style changes (and again after a horizontal line), "\line" for a line break, "\page"
// after the words of a paragraph on a new page, a tab in its text style, a run in the current style
// without "\plain", and "\par}" at the end.
TEST(RtfBody, ParagraphFlowByteForByte)
{
    TRtfDocument d;
    RtfSample("paragraphs").Build(d);
    const QByteArray normal = "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 ";
    const QByteArray centered = "\\pard\\fi0\\li0\\qc\\ri0\\sb0\\sa0\\itap0 ";
    EXPECT_EQ(d.Body(TDVRTFOptions{}),
        "\r\n" + normal + "\\plain \\f0\\fs20 \\u1055 \\u1077 \\u1088 \\u1074 \\u1099 \\u1081  \\u1072 \\u1073 \\u1079 "
            "\\u1072 \\u1094 \\plain \\f1\\b\\fs24\\chcbpat7\\cf6  \\u1078 \\u1080 \\u1088 \\u1085 \\u1099 \\u1084 "
            "\\plain \\f0\\fs20  \\u1080  \\u1089 \\u1085 \\u1086 \\u1074 \\u1072  \\u1086 \\u1073 \\u1099 \\u1095 "
            "\\u1085 \\u1099 \\u1084 "
            "\r\n\\par "
        + centered + "\\u1055 \\u1086  \\u1094 \\u1077 \\u1085 \\u1090 \\u1088 \\u1091 "
        + "\r\n\\par \\u1058 \\u1086 \\u1078 \\u1077  \\u1087 \\u1086  \\u1094 \\u1077 \\u1085 \\u1090 \\u1088 \\u1091 "
          "\r\n\\line \\u1087 \\u1077 \\u1088 \\u1077 \\u1085 \\u1086 \\u1089  \\u1089 \\u1090 \\u1088 \\u1086 \\u1082 "
          "\\u1080 \\tab \\u1087 \\u1086 \\u1089 \\u1083 \\u1077  \\u1090 \\u1072 \\u1073 \\u1091 \\u1083 \\u1103 "
          "\\u1094 \\u1080 \\u1080 "
          "\r\n\\par "
        + normal + "\\page \\u1053 \\u1086 \\u1074 \\u1072 \\u1103  \\u1089 \\u1090 \\u1088 \\u1072 \\u1085 \\u1080 \\u1094 "
                   "\\u1072 "
                   "\r\n\\par \\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw30\\brdrcf11\\par\\pard"
                   "\r\n"
        + normal + "\\plain \\f0\\fs20 \\u1055 \\u1086 \\u1089 \\u1083 \\u1077  \\u1083 \\u1080 \\u1085 \\u1080 \\u1080 "
                   "\\par}");
}

// List paragraphs: "\pard" with the level's indents ("\li", "\fi", "\jclisttab", "\tx") when the
// level changes, none between two paragraphs of one level; the marker's list text with its list
// override and level, a restart with an override of its own; "\plain" after "\par" that ends a
// list paragraph, and a paragraph after the list starts afresh with "\pard".
TEST(RtfBody, ListParagraphsByteForByte)
{
    TRtfDocument d;
    const int list = d.AddNumberedList();
    d.Para(QStringLiteral("a"));
    d.ListPara(list, 0, QStringLiteral("b"));
    d.ListPara(list, 0, QStringLiteral("c"));
    d.ListPara(list, 1, QStringLiteral("d"));
    d.ListPara(list, 0, QStringLiteral("e"), true, 5);
    d.Para(QStringLiteral("f"));
    const QByteArray text = "\\plain \\f0\\fs20 ";
    const QByteArray level0 = "\\pard\\li360\\fi-360\\jclisttab\\tx360\\ql\\ri0\\sb0\\sa0\\itap0 ";
    const QByteArray level1 = "\\pard\\li720\\fi-360\\jclisttab\\tx720\\ql\\ri0\\sb0\\sa0\\itap0 ";
    EXPECT_EQ(d.Body(TDVRTFOptions{}).toStdString(),
        ("\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 " + text + "a"
            + "\r\n\\par " + level0 + "{\\listtext\\pard\\plain\\f3\\fs16 1.\\tab}\\ls1\\ilvl0 " + text + "b"
            + "\r\n\\par \\plain{\\listtext\\pard\\plain\\f3\\fs16 2.\\tab}\\ls1\\ilvl0 " + text + "c"
            + "\r\n\\par \\plain" + level1 + "{\\listtext\\pard\\plain\\f3\\fs16 a)\\tab}\\ls1\\ilvl1 " + text + "d"
            + "\r\n\\par \\plain" + level0 + "{\\listtext\\pard\\plain\\f3\\fs16 5.\\tab}\\ls2\\ilvl0 " + text + "e"
            + "\r\n\\par \\plain\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 " + text + "f\\par}")
            .toStdString());
}

// A page break goes behind the "\pard" and the words of its paragraph, so that a paragraph after a
// list paragraph does not carry on the list; a horizontal line takes its page break in its own
// paragraph, and its own "\par" ends it: no "\par" follows, neither before the next paragraph nor
// at the end of the document.
TEST(RtfBody, PageBreaksAfterTheParagraphsWordsAndLinesEndTheirParagraphs)
{
    TRtfDocument d;
    const int list = d.AddNumberedList();
    d.ListPara(list, 0, QStringLiteral("one"));
    d.Para(QStringLiteral("after"));
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->SetPageBreakBefore(true);
    d.ListPara(list, 0, QStringLiteral("two"));
    d.Doc.AddBreakEx(1, dvbsLine, clBlack);
    d.Doc.GetItem(d.Doc.ItemCount() - 1)->SetPageBreakBefore(true);
    d.Para(QStringLiteral("end"));
    d.Doc.AddBreakEx(1, dvbsLine, clBlack);
    const QByteArray text = "\\plain \\f0\\fs20 ";
    const QByteArray level0 = "\\pard\\li360\\fi-360\\jclisttab\\tx360\\ql\\ri0\\sb0\\sa0\\itap0 ";
    const QByteArray normal = "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 ";
    const QByteArray line = "\\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf1\\par\\pard";
    EXPECT_EQ(d.Body(TDVRTFOptions{}).toStdString(),
        ("\r\n" + level0 + "{\\listtext\\pard\\plain\\f3\\fs16 1.\\tab}\\ls1\\ilvl0 " + text + "one"
            + "\r\n\\par \\plain" + normal + "\\page " + text + "after"
            + "\r\n\\par " + level0 + "{\\listtext\\pard\\plain\\f3\\fs16 2.\\tab}\\ls1\\ilvl0 " + text + "two"
            + "\r\n\\par \\plain" + normal + "\\page " + line
            + "\r\n" + normal + text + "end"
            + "\r\n\\par " + line + "}")
            .toStdString());
}

namespace {

// A table as the editor layer writes one: a full-width item with its own rows.
class TTestTableItem : public TCustomDVItemInfo
{
public:
    explicit TTestTableItem(TCustomDVData* DVData) : TCustomDVItemInfo(DVData) { StyleNo = -60; }
    std::unique_ptr<TCustomDVItemInfo> CreateSame(TCustomDVData* DVData) const override
    {
        return std::make_unique<TTestTableItem>(DVData);
    }
    bool GetBoolValue(TDVItemBoolProperty Prop) const override
    {
        return Prop == dvbpFullWidth || TCustomDVItemInfo::GetBoolValue(Prop);
    }
    void SaveRTF(QIODevice& Stream, const QString&, TCustomDVData*, int, double, int, TDVColorList&, TDVIntegerList*,
        TDVIntegerList*, TDVIntegerList*, TDVRTFFontTable*) override
    {
        Stream.write("[rows]");
    }
};

} // namespace

// A table on a new page gets "\page" in place of "\par", and "\par" after it when a table
// precedes it, so that the two tables stay apart; the first item written needs neither.
TEST(RtfBody, TablesOnNewPages)
{
    TRtfDocument d;
    for (int i = 0; i < 3; ++i) {
        d.Doc.AddItem(QString(), std::make_unique<TTestTableItem>(&d.Doc));
        d.Doc.GetItem(i)->SetPageBreakBefore(true);
    }
    d.Para(QStringLiteral("after"));
    EXPECT_EQ(d.Body(TDVRTFOptions{}),
        "\r\n\\page [rows]\r\n\\page \\par [rows]\r\n\\page \\par [rows]"
        "\r\n\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 after\\par}");
}
