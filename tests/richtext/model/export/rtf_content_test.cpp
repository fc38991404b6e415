#include "rtf_fixture.h"

#include "../written.h"

#include "richtext/model/graphics/bmp_codec.h"
#include "richtext/model/graphics/jpeg_codec.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/model/numbering/note_items.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The body of a one-paragraph document.
QByteArray OneParagraph(const QString& Text, int StyleNo, TDVRTFOptions Options)
{
    TRtfDocument d;
    d.Para(Text, StyleNo);
    return d.Body(Options);
}

} // namespace

// Text runs: Unicode text as "\u" with unsigned codes, duplicated with its 8-bit text in the
// style's code page under the option ("\uc" announced when a replacement is longer and set back),
// typographic characters as words; 8-bit text escaped byte by byte with the bullet and the
// non-breaking space as words; text of a style holding RTF code as it stands; a style holding HTML
// code writes nothing.
TEST(RtfText, EscapesWithAndWithoutDuplication)
{
    const TDVRTFOptions duplicate = DVDefaultRTFOptions;
    const TDVRTFOptions single = TDVRTFOptions{};
    struct Case
    {
        const char* Text;
        int Style;
        TDVRTFOptions Options;
        QByteArray Written;
    };
    const Case cases[] = {
        {"Ж", tsNormal, duplicate, "\\u1046 \\'c6"},
        {"Ж", tsNormal, single, "\\u1046 "},
        {"\uE000", tsNormal, duplicate, "\\u57344 ?"},
        {"a{b}\\c", tsNormal, duplicate, "a\\{b\\}\\\\c"},
        {"\u0095\u00A0\u00AD\u2002\u2003\u2005\u2013\u2014\u2018\u2019\u201C\u201D", tsNormal, duplicate,
            "\\bullet \\~\\-\\enspace \\emspace \\qmspace \\endash \\emdash \\lquote \\rquote \\ldblquote \\rdblquote "},
        {"日本a", tsJapanese, duplicate, "\\uc2 \\u26085 \\'93\\'fa\\u26412 \\'96\\'7ba\\uc1 "},
        {"日本a", tsJapanese, single, "\\u26085 \\u26412 a"},
        {"Ж\u2022\u00A0{x}\\\x01", tsAnsi, duplicate, "\\'c6\\bullet \\~\\{x\\}\\\\\\'01"},
        {"{\\b x}", tsRtfCode, duplicate, "{\\b x}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const QByteArray body = OneParagraph(QString::fromUtf8(c.Text), c.Style, c.Options);
        const qsizetype start = body.indexOf("\\fs20 ") + 6;
        EXPECT_EQ(body.mid(start), c.Written + "\\par}");
    }
    EXPECT_EQ(OneParagraph(QStringLiteral("<b>x</b>"), tsHtmlCode, duplicate),
        "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\par}");
}

// Checkpoints become bookmarks named with their names in bookmark form ("a b" is a_b, letters of
// any script stay) or, without a name, "DocViewCheckpoint" and the number of the checkpoint; the
// checkpoint after the last item follows the text.
TEST(RtfText, Bookmarks)
{
    TRtfDocument d;
    RtfSample("bookmarks").Build(d);
    EXPECT_EQ(d.Body(DVDefaultRTFOptions),
        "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 {\\*\\bkmkstart a_b}{\\*\\bkmkend a_b}\\plain \\f0\\fs20 "
        "\\u1043 \\'c3\\u1083 \\'eb\\u1072 \\'e0\\u1074 \\'e2\\u1072 \\'e0 \\u1087 \\'ef\\u1077 \\'e5\\u1088 \\'f0"
        "\\u1074 \\'e2\\u1072 \\'e0\\u1103 \\'ff"
        "\r\n\\par {\\*\\bkmkstart DocViewCheckpoint1}{\\*\\bkmkend DocViewCheckpoint1}\\u1041 \\'c1\\u1077 \\'e5"
        "\\u1079 \\'e7 \\u1080 \\'e8\\u1084 \\'ec\\u1077 \\'e5\\u1085 \\'ed\\u1080 \\'e8"
        "{\\*\\bkmkstart \\u1048 \\'c8\\u1090 \\'f2\\u1086 \\'ee\\u1075 \\'e3_}"
        "{\\*\\bkmkend \\u1048 \\'c8\\u1090 \\'f2\\u1086 \\'ee\\u1075 \\'e3_} \\u1080 \\'e8 \\u1076 \\'e4\\u1072 \\'e0"
        "\\u1083 \\'eb\\u1100 \\'fc\\u1096 \\'f8\\u1077 \\'e5{\\*\\bkmkstart end}{\\*\\bkmkend end}\\par}");
}

// Hyperlinks: a target "#name" is the bookmark of that name with the switch "\l"; another target
// is quoted as it stands; extras go behind the target, or, split at NUL, in front of and behind it;
// the link text repeats its character words and the text after the field repeats its own.
TEST(RtfText, Hyperlinks)
{
    TRtfDocument d;
    RtfSample("hyperlinks").Build(d);
    const QByteArray body = d.Body(TDVRTFOptions{});
    const QByteArray link = "\\plain \\f0\\ul\\fs20\\cf2 ";
    const QByteArray after = "}}\\plain \\f0\\fs20 , ";
    EXPECT_EQ(body.toStdString(), std::string(
        "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 {\\*\\bkmkstart Top_part}{\\*\\bkmkend Top_part}"
        "\\plain \\f0\\fs20 \\u1057 \\u1089 \\u1099 \\u1083 \\u1082 \\u1080 : "
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"Top_part\"}{\\fldrslt "
        + link + "\\u1085 \\u1072 \\u1074 \\u1077 \\u1088 \\u1093 " + after
        + "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1\"}{\\fldrslt " + link
        + "\\u1089 \\u1072 \\u1081 \\u1090 " + after
        + "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/\" \\\\o \"\\uc1 \\u1055 \\'cf\\u1086 \\'ee\\u1076 \\'e4"
          "\\u1089 \\'f1\\u1082 \\'ea\\u1072 \\'e0\\u1079 \\'e7\\u1082 \\'ea\\u1072 \\'e0\"\\uc0 }{\\fldrslt "
        + link + "\\u1089  \\u1087 \\u1086 \\u1076 \\u1089 \\u1082 \\u1072 \\u1079 \\u1082 \\u1086 \\u1081 " + after
        + "{\\field{\\*\\fldinst HYPERLINK \\\\l \\\\t \"_blank\" \"Top_part\" \\\\o \"tip\"}{\\fldrslt " + link
        + "\\u1074 \\u1085 \\u1091 \\u1090 \\u1088 \\u1080  \\u1089  \\u1086 \\u1082 \\u1085 \\u1086 \\u1084 }}\\par}"));

    // A link without a target is plain text.
    d.Doc.OnWriteHyperlink = nullptr;
    EXPECT_FALSE(d.Body(TDVRTFOptions{}).contains("\\field"));
}

// Pictures through their own RTF (a bitmap as a DIB, a JPEG picture as itself under the option, a
// DIB otherwise); in a right-to-left paragraph a picture is written left to right between
// "\ltrpar" and "\rtlpar".
TEST(RtfItems, PicturesAndRightToLeftParagraphs)
{
    TRtfDocument d;
    RtfSample("pictures").Build(d);
    const TDVGraphic& dib = *d.Doc.GetItem(1)->AsImage();
    const TDVGraphic& jpeg = *d.Doc.GetItem(3)->AsImage();
    const QByteArray dibRtf = Written([&](QIODevice& s) { DVSaveImageToRTF(s, 15, &dib, 0, 0, {}); });
    const QByteArray jpegRtf = "{\\pict\\jpegblip\\picw16\\pich8 "
        + DVGraphicStreamForm(jpeg).toHex().toUpper() + "}";
    const QByteArray rtlRtf = Written([&](QIODevice& s) { DVSaveImageToRTF(s, 15, d.Doc.GetItem(5)->AsImage(), 0, 0, {}); });
    EXPECT_TRUE(dibRtf.startsWith("{\\pict\\dibitmap0\\wbmwidthbytes12\\picw4\\pich2\\picwgoal60\\pichgoal30 "));

    const QByteArray body = d.Body(DVDefaultRTFOptions);
    EXPECT_TRUE(body.contains("DIB:" + dibRtf + "\r\n\\par ")) << body.toStdString();
    EXPECT_TRUE(body.contains("JPEG:" + jpegRtf + "\r\n\\par ")) << body.toStdString();
    EXPECT_TRUE(body.endsWith("\\rtlpar\\itap0 \\plain \\f0\\fs20 \\u1057 \\'d1\\u1087 \\'ef\\u1088 \\'f0\\u1072 \\'e0"
                              "\\u1074 \\'e2\\u1072 \\'e0 \\u1085 \\'ed\\u1072 \\'e0\\u1083 \\'eb\\u1077 \\'e5\\u1074 \\'e2"
                              "\\u1086 \\'ee \\ltrpar"
        + rtlRtf + "\\rtlpar\\plain \\f0\\fs20  \\u1082 \\'ea\\u1086 \\'ee\\u1085 \\'ed\\u1077 \\'e5\\u1094 \\'f6\\par}"));
    // Without the JPEG option the JPEG picture is a DIB too.
    EXPECT_TRUE(d.Body(TDVRTFOptions{dvrtfDuplicateUnicode}).contains("JPEG:{\\pict\\dibitmap0\\wbmwidthbytes48\\picw16"));
}

// A note writes its document's body with the tables of the export: the colour of a line that
// only the note holds is in the colour table, and the note's text (starting with the note's number)
// refers to the shared entries.
TEST(RtfItems, NestedDocumentsShareTheTables)
{
    TRtfDocument d;
    RtfSample("notes").Build(d);
    const QByteArray rtf = d.Rtf(DVDefaultRTFOptions);
    EXPECT_TRUE(rtf.contains("\\red86\\green52\\blue18;\\red0\\green170\\blue0;}"));
    EXPECT_TRUE(rtf.contains("\\chftn{\\footnote\\uc1 \r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain "
                             "\\f1\\b\\fs24\\chcbpat7\\cf6 \\chftn  \\u1057 \\'d1\\u1085 \\'ed\\u1086 \\'ee\\u1089 \\'f1\\u1082 \\'ea"
                             "\\u1072 \\'e0\r\n\\par \\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf18\\par\\pard}"
                             " \\u1080 \\'e8"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\chftn{\\footnote\\ftnalt\\uc1 \r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 "
                             "\\u1055 \\'cf"));
    // A nested call without tables builds its own and writes only the body.
    TDVNoteData& note = *static_cast<TCustomDVNoteItemInfo*>(d.Doc.GetItem(1))->Document();
    const QByteArray alone = Written([&](QIODevice& s) {
        EXPECT_TRUE(note.SaveRTFToStream(s, QString(), false, 1, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, false, nullptr, nullptr));
    });
    EXPECT_EQ(alone, "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f1\\b\\fs24\\chcbpat7\\cf6 \\chftn  \\u1057 "
                     "\\'d1\\u1085 \\'ed\\u1086 \\'ee\\u1089 \\'f1\\u1082 \\'ea\\u1072 \\'e0\r\n\\par \\pard\\intbl\\itap1"
                     "\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf18\\par\\pard\\intbl\\itap1");
    // Its list numbers are those an override table would give: list 0's own override, then list 1's
    // own one and its restart.
    const int list = d.AddNumberedList();
    d.AddNumberedList();
    note.SetListMarkerInfo(-1, list + 1, 0, 1, 0, false);
    note.SetListMarkerInfo(-1, list + 1, 0, 4, 0, true);
    const QByteArray listed = Written([&](QIODevice& s) {
        note.SaveRTFToStream(s, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
            false, nullptr, nullptr);
    });
    EXPECT_TRUE(listed.contains("{\\listtext\\pard\\plain\\f3\\fs16 1.\\tab}\\ls2\\ilvl0 "));
    EXPECT_TRUE(listed.endsWith("{\\listtext\\pard\\plain\\f3\\fs16 4.\\tab}\\ls3\\ilvl0 "));
}

// The owner's code at its places: text and paragraph styles in the style sheet and the body, each
// list and list level, the end of the frame; an item's RTF supplied by the owner replaces the
// item's own.
TEST(RtfItems, OwnerCodeAndItemRTF)
{
    TRtfDocument d;
    d.Sheet.ListStyles().Add().Levels.Add();
    d.Para(QStringLiteral("x"));
    d.Doc.AddPictureEx("p", std::make_unique<TDVBitmapGraphic>(QImage(1, 1, QImage::Format_RGB32)), -1, dvvaBaseline);
    d.Doc.OnGetExtraRTFCode = [](TDVRTFSaveArea area, const void*, int index1, int index2, bool inStyleSheet) {
        return "{\\*\\x" + QByteArray::number(int(area)) + "." + QByteArray::number(index1) + "."
            + QByteArray::number(index2) + (inStyleSheet ? "s}" : "}");
    };
    d.Doc.OnSaveItemToFile = [](const QString&, TCustomDVData*, int itemNo, TDVSaveFormat format, bool unicode,
                                 TDVRawByteString& text) {
        EXPECT_EQ(format, dvsfRTF);
        EXPECT_FALSE(unicode);
        if (itemNo != 1)
            return false;
        text = "{\\*\\picture " + text + "}";
        return true;
    };
    const QByteArray rtf = d.Rtf(DVDefaultRTFOptions + TDVRTFOptions{dvrtfSaveStyleSheet});
    EXPECT_TRUE(rtf.contains("{\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0{\\*\\x1.0.-1s} Normal;}"));
    EXPECT_TRUE(rtf.contains("{\\*\\cs3\\f0\\fs20{\\*\\x0.0.-1s} Normal;}"));
    EXPECT_TRUE(rtf.contains("{\\list\\listtemplateid1001\\listsimple1{\\*\\x2.0.-1}\r\n"));
    EXPECT_TRUE(rtf.contains("\\f3\\fs16{\\*\\x2.0.0}}\r\n\\listid1002}"));
    EXPECT_TRUE(rtf.endsWith("{\\*\\x5.-1.-1}\r\n\r\n\\pard\\s0\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0{\\*\\x1.0.-1} "
                             "\\plain \\cs3\\f0\\fs20{\\*\\x0.0.-1} x{\\*\\picture p}\\par}"));
}

// A header and a footer are written in their groups after the tables, with the export's tables.
TEST(RtfItems, HeaderAndFooter)
{
    TRtfDocument d;
    d.Para(QStringLiteral("body"));
    TDVSubData header(nullptr, &d.Doc);
    header.AddNL(QStringLiteral("top"), tsBoldRed, 0);
    TDVSubData footer(nullptr, &d.Doc);
    footer.AddNL(QStringLiteral("bottom"), tsNormal, 0);
    footer.AddBreakEx(1, dvbsLine, TColor(0x010203));
    const QByteArray rtf = Written([&](QIODevice& s) {
        EXPECT_TRUE(d.Doc.SaveRTFToStream(s, QString(), false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, true, &header, &footer));
    });
    EXPECT_TRUE(rtf.contains("\\red86\\green52\\blue18;\\red3\\green2\\blue1;}\r\n"
                             "{\\header \r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f1\\b\\fs24\\chcbpat7\\cf6 "
                             "top\\par}"
                             "{\\footer \r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 bottom"
                             "\r\n\\par \\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf18\\par\\pard}\r\n"
                             "\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 body\\par}"))
        << rtf.toStdString();
}
