// List markers in DVF, RTF, HTML (as list tags and as text) and plain text.
#include "../items/dvf_record.h"
#include "../written.h"
#include "numbering_fixture.h"

#include "platform/image_list.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/items/image_list_items.h"
#include "richtext/model/export/rtf_font_table.h"
#include "richtext/model/text/unicode_text.h"

#include <QTemporaryDir>

namespace {

class MarkerExports : public NumberingTest
{
protected:
    // A one-level list of the type whose marker font is bold red Arial 8 (the font table's entry 1);
    // a registered marker of it.
    TDVMarkerItemInfo* Marker(TDVListType Type, const char* Format = "%0:s.", bool Reset = false,
        const char* FontName = "Arial")
    {
        const int list = AddList({{Type, Format}}, QStringLiteral("List %1").arg(Sheet.ListStyles().Count()));
        TDVListLevel& level = LevelOf(list, 0);
        level.LeftIndent = 24;
        level.FirstIndent = 0;
        level.ImageList = &Images;
        level.FormatStringW = QStringLiteral("\u2714");
        level.Font().SetName(QString::fromLatin1(FontName));
        level.Font().SetColor(clRed);
        level.Font().SetStyle({TFontStyle::fsBold});
        return AddListParagraph(list, 0, Reset, 4);
    }
    QByteArray RTF(TDVMarkerItemInfo& Marker)
    {
        return Written([&](QIODevice& s) { Marker.SaveRTF(s, {}, &Doc, 0, 15, 0, Colors, nullptr, &Offsets, &Running, &Fonts); });
    }
    QByteArray HTML(TDVMarkerItemInfo& Marker, TDVSaveOptions Options, bool UseCSS)
    {
        return Written([&](QIODevice& s) {
            Marker.SaveToHTML(s, &Doc, Doc.GetItemNo(&Marker), {}, Dir.path() + "/", "img", ImageNo, clNone, Options, UseCSS, &Bullets);
        });
    }

    TDVColorList Colors;
    TDVIntegerList Offsets;
    TDVIntegerList Running;
    TDVRTFFontTable Fonts;
    TDVHTMLBulletList Bullets;
    QTemporaryDir Dir;
    int ImageNo = 0;
};

} // namespace

// The header tail "list level start reset" (the list by name when style names are used), the
// "nohtmlsize" property as the only record line; reading refuses incomplete tails and leaves the
// marker as it was.
TEST_F(MarkerExports, DVFRecord)
{
    const int list = AddList({{}}, QStringLiteral("Numbers"));
    TDVMarkerItemInfo marker(&Doc, list, 1, 5, true);
    const auto dvf = [&] { return Written([&](QIODevice& s) { marker.SaveDVF(s, &Doc, 3, 2, "ignored", nullptr, true); }); };
    EXPECT_EQ(dvf(), "-11 0 2 0 0 0 0 1 5 1\r\n");
    marker.NoHTMLImageSize = true;
    marker.ItemOptions += dvioPageBreakBefore;
    Doc.DVFOptions += dvfoUseStyleNames;
    Sheet.ParaStyles()[2].SetStyleName(QStringLiteral("Item"));
    EXPECT_EQ(dvf(), "-11 1 \"Item\" 2 0 0 \"Numbers\" 1 5 1\r\nnohtmlsize=1\r\n");

    const struct
    {
        const char* Tail;
        bool Valid;
        int ListNo, Level, StartFrom;
        bool Reset;
    } tails[] = {
        {"0 1 5 1", true, 0, 1, 5, true},
        {"\"Numbers\" 2 -3 0", true, list, 2, -3, false},
        {"\"Nothing like it\" 0 1 7", true, 0, 0, 1, true},
        {"-1 -1 1 0", true, -1, -1, 1, false},
        {"0 1 5", false, 9, 9, 9, false},
        {"x 1 5 1", false, 9, 9, 9, false},
        {"", false, 9, 9, 9, false},
    };
    for (const auto& t : tails) {
        SCOPED_TRACE(t.Tail);
        TDVMarkerItemInfo back(&Doc, 9, 9, 9, false);
        const char* p = t.Tail;
        bool assStyleNameUsed = false;
        EXPECT_EQ(back.ReadDVFHeaderTail(p, &Doc, true, assStyleNameUsed), t.Valid);
        EXPECT_EQ(back.ListNo, t.ListNo);
        EXPECT_EQ(back.Level, t.Level);
        EXPECT_EQ(back.StartFrom, t.StartFrom);
        EXPECT_EQ(back.Reset, t.Reset);
    }
    TDVRootData bare;
    TDVMarkerItemInfo back(&bare);
    const char* p = "\"Numbers\" 1 1 1";
    bool assStyleNameUsed = false;
    EXPECT_FALSE(back.ReadDVFHeaderTail(p, &bare, true, assStyleNameUsed));

    TDVRawByteString name;
    TDVFReadMode mode = rmText;
    TDVFReadState state = rstHeader;
    EXPECT_TRUE(back.ReadDVFLine("nohtmlsize=1", &Doc, 0, 0, 1, name, mode, state, true, assStyleNameUsed));
    EXPECT_TRUE(back.NoHTMLImageSize);
    TDVMarkerItemInfo copy(&Doc);
    copy.Assign(marker);
    EXPECT_EQ(Written([&](QIODevice& s) { copy.SaveDVF(s, &Doc, 3, 2, {}, nullptr, false); }), dvf());
}

// List text in the level's font words and the marker text, then the list override: a restart in a
// numbered level takes its list's next override, every other marker the list's first one; pictures
// and images go as RTF pictures; override counts grow only for numbered restarts.
TEST_F(MarkerExports, RTF)
{
    Fonts.AddUnique(QStringLiteral("Courier New"), 1);
    Fonts.AddUnique(QStringLiteral("Arial"), 1);
    Colors.Add(clWindowText);
    Colors.Add(clRed);
    TDVMarkerItemInfo* plain = Marker(dvlstDecimal);
    TDVMarkerItemInfo* restart = Marker(dvlstUpperRoman, "%0:s)", true);
    TDVMarkerItemInfo* bullet = Marker(dvlstBullet, "\xC2\xB7", true);
    TDVMarkerItemInfo* unicode = Marker(dvlstUnicodeBullet, "", false, "Tahoma");
    for (int offset : {1, 2, 4, 5, 6, 7, 8})
        Offsets.Add(offset);
    Running.Assign(Offsets);

    EXPECT_EQ(RTF(*plain), "{\\listtext\\pard\\plain\\f1\\b\\fs16\\cf1 1.\\tab}\\ls1\\ilvl0 ");
    EXPECT_EQ(RTF(*restart), "{\\listtext\\pard\\plain\\f1\\b\\fs16\\cf1 IV)\\tab}\\ls3\\ilvl0 ");
    EXPECT_EQ(RTF(*restart), "{\\listtext\\pard\\plain\\f1\\b\\fs16\\cf1 IV)\\tab}\\ls4\\ilvl0 ");
    EXPECT_EQ(RTF(*bullet), "{\\listtext\\pard\\plain\\f1\\b\\fs16\\cf1 \\u183 \\'b7\\tab}\\ls4\\ilvl0 ");
    // A font missing from the table gets no "\f"; a charset of its own its language.
    LevelOf(unicode->ListNo, 0).Font().SetCharset(161);
    LevelOf(unicode->ListNo, 0).Font().SetColor(clWindowText);
    EXPECT_EQ(RTF(*unicode), "{\\listtext\\pard\\plain\\b\\fs16\\lang1032 \\u10004 ?\\tab}\\ls5\\ilvl0 ");
    LevelOf(unicode->ListNo, 0).Font().SetCharset(204);
    EXPECT_EQ(RTF(*unicode), "{\\listtext\\pard\\plain\\b\\fs16 \\u10004 ?\\tab}\\ls5\\ilvl0 ");
    EXPECT_EQ(Offsets.Values(), (std::vector<qint32>{1, 2, 4, 5, 6, 7, 8}));

    TDVMarkerItemInfo* counter = Marker(dvlstImageListCounter, "", true);
    counter->Counter = 2;
    EXPECT_EQ(RTF(*counter), Written([&](QIODevice& s) { DVSaveImageListImageToRTF(s, &Images, 1, Doc.RTFOptions); }));
    TDVMarkerItemInfo* picture = Marker(dvlstPicture);
    const TDVBitmapGraphic graphic(Filled(4, 2, qRgb(1, 2, 3)));
    LevelOf(picture->ListNo, 0).SetPicture(&graphic);
    EXPECT_TRUE(RTF(*picture).startsWith("{\\pict\\dibitmap0\\wbmwidthbytes12\\picw4\\pich2"));
    TDVMarkerItemInfo none(&Doc, 99, 0, 1, true);
    EXPECT_EQ(RTF(none), "");

    TDVIntegerList counts = TDVIntegerList::CreateEx(Sheet.ListStyles().Count(), 1);
    for (TDVMarkerItemInfo* m : {plain, restart, bullet, unicode, counter, picture, &none})
        m->FillRTFTables(Colors, &counts, &Doc);
    EXPECT_EQ(counts.Values(), (std::vector<qint32>{1, 2, 1, 1, 1, 1}));
}

// Markers written as text: nothing unless asked for; text in the level's font tags or a styled
// span with the gap to the text; Wingdings as Unicode references, Symbol as entities, Unicode
// bullets as HTML text; pictures and images as image files shared through the export's list.
TEST_F(MarkerExports, HTMLAsText)
{
    TDVMarkerItemInfo* decimal = Marker(dvlstDecimal, "%0:s.<&");
    EXPECT_EQ(HTML(*decimal, {}, false), "");
    EXPECT_EQ(HTML(*decimal, {dvsoMarkersAsText}, false), "<font color=\"#ff0000\"><b>1.&lt;&amp;</b></font>\r\n");
    EXPECT_EQ(HTML(*decimal, {dvsoMarkersAsText}, true),
        "<span style=\"font-weight: bold; font-size: 8pt; font-family: 'Arial'; color: #ff0000;\">1.&lt;&amp;</span>\r\n");
    // A marker inside the text's indent gets the width up to the text.
    LevelOf(decimal->ListNo, 0).MarkerIndent = 24;
    LevelOf(decimal->ListNo, 0).FirstIndent = 16;
    EXPECT_EQ(HTML(*decimal, {dvsoMarkersAsText}, true),
        "<span style=\"font-weight: bold; font-size: 8pt; font-family: 'Arial'; color: #ff0000; width: 16px;\">1.&lt;&amp;"
        "</span>\r\n");

    const struct
    {
        TDVListType Type;
        const char* Format;
        const char* Font;
        TDVSaveOptions Options;
        const char* Text;
    } texts[] = {
        {dvlstBullet, "l\xC2\xA7(A\xD0\xA8", "Wingdings", {}, "&#9679;&#9642;&#9742;&#8226;&#9658;"},
        {dvlstBullet, "\xEF\x81\xAC", "wingdings", {}, "&#9679;"},
        {dvlstBullet, "\xC2\xB7\xD0\xAB", "Symbol", {}, "&#8226;&hArr;"},
        {dvlstUnicodeBullet, "", "Arial", {}, "&#10004;"},
        {dvlstUnicodeBullet, "", "Arial", {dvsoUTF8}, "\xE2\x9C\x94"},
        {dvlstBullet, "\xD0\x96", "Arial", {}, "\xC6"},
        {dvlstBullet, "\xD0\x96", "Arial", {dvsoUTF8}, "\xD0\x96"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.Text);
        TDVMarkerItemInfo* marker = Marker(t.Type, t.Format, false, t.Font);
        LevelOf(marker->ListNo, 0).Font().SetStyle({});
        LevelOf(marker->ListNo, 0).Font().SetColor(clWindowText);
        const QByteArray written = HTML(*marker, TDVSaveOptions{dvsoMarkersAsText} + t.Options, false);
        EXPECT_EQ(written, QByteArray(t.Text) + "\r\n");
    }

    TDVMarkerItemInfo* counter = Marker(dvlstImageListCounter);
    counter->Counter = 2;
    EXPECT_EQ(HTML(*counter, {dvsoMarkersAsText}, false), "<img src=\"img1.jpg\">\r\n");
    EXPECT_EQ(HTML(*counter, {dvsoMarkersAsText, dvsoImageSizes}, true), "<img width=8 height=8 src=\"img1.jpg\">\r\n");
    LevelOf(counter->ListNo, 0).MarkerIndent = 24;
    LevelOf(counter->ListNo, 0).FirstIndent = 16;
    EXPECT_EQ(HTML(*counter, {dvsoMarkersAsText, dvsoImageSizes}, true),
        "<span style=\"width:16px\"><img width=8 height=8 src=\"img1.jpg\"></span>\r\n");
    counter->NoHTMLImageSize = true;
    EXPECT_EQ(HTML(*counter, {dvsoMarkersAsText, dvsoImageSizes, dvsoXHTML}, false), "<img src=\"img1.jpg\" />\r\n");
    EXPECT_EQ(QImage(Dir.path() + "/img1.jpg").size(), QSize(8, 8));
    counter->Counter = 3;
    EXPECT_EQ(HTML(*counter, {dvsoMarkersAsText}, false), "");

    TDVMarkerItemInfo* picture = Marker(dvlstPicture);
    const TDVBitmapGraphic graphic(Filled(4, 2, qRgb(1, 2, 3)));
    LevelOf(picture->ListNo, 0).SetPicture(&graphic);
    EXPECT_EQ(HTML(*picture, {dvsoMarkersAsText, dvsoImageSizes}, true), "<img width=4 height=2 src=\"img2.jpg\">\r\n");
    Doc.OnHTMLSaveImage = [](TCustomDVData*, int, const QString&, TColor, QString& location, bool& doDefault) {
        location = "own\\dot.png";
        doDefault = false;
    };
    EXPECT_EQ(HTML(*picture, {dvsoMarkersAsText}, false), "<img src=\"own\\dot.png\">\r\n");
    EXPECT_EQ(ImageNo, 2);
}

// HTML lists: levels are closed down to the new level and opened up to it (the list's last level
// standing for deeper ones, absurd depths stopping at 256); a marker of another list closes the
// previous list first; the list item's style names the image and the indents.
TEST_F(MarkerExports, HTMLListTags)
{
    const int list = AddList({{dvlstDecimal}, {dvlstLowerRoman}, {dvlstBullet}});
    const int other = AddList({{dvlstUpperAlpha}});
    TDVMarkerItemInfo* top = AddListParagraph(list, 0);
    TDVMarkerItemInfo* deep = AddListParagraph(list, 3);
    TDVMarkerItemInfo* foreign = AddListParagraph(other, 0);
    const auto special = [&](const TDVMarkerItemInfo& marker, const TDVMarkerItemInfo* prev) {
        return Written([&](QIODevice& s) { marker.SaveHTMLSpecial(s, prev, &Sheet, false); });
    };
    EXPECT_EQ(special(*top, nullptr), "<ol>\r\n");
    EXPECT_EQ(special(*deep, top), "<ol type=\"i\"><ul><ul>\r\n");
    EXPECT_EQ(special(*top, deep), "</ul></ul></ol>\r\n");
    EXPECT_EQ(special(*top, top), "");
    EXPECT_EQ(special(*foreign, deep), "</ul></ul></ol></ol>\r\n<ol type=\"A\">\r\n");

    deep->Level = 2000000000;
    const QByteArray nested = special(*deep, nullptr);
    EXPECT_EQ(nested.count("<ul>"), 254);
    EXPECT_EQ(nested.count("<ol"), 2);

    TDVMarkerItemInfo* counter = AddListParagraph(AddList({{dvlstImageListCounter}}), 0);
    TDVListLevel& level = LevelOf(counter->ListNo, 0);
    level.ImageList = &Images;
    level.LeftIndent = 20;
    level.MarkerIndent = 5;
    level.FirstIndent = 7;
    counter->Counter = 2;
    QTemporaryDir dir;
    int imageNo = 0;
    const auto css = [&] {
        return counter->GetLICSS(&Doc, Doc.GetItemNo(counter), dir.path() + "/", "img", imageNo, clNone, {}, &Bullets);
    };
    EXPECT_EQ(css(), " style=\"list-style-image: url('img1.jpg'); text-indent: 7px\"");
    EXPECT_EQ(css(), " style=\"list-style-image: url('img1.jpg'); text-indent: 7px\"");
    EXPECT_EQ(imageNo, 1);
    counter->ParaNo = 1;
    Sheet.ParaStyles()[1].LeftIndent = 10;
    Sheet.ParaStyles()[1].FirstIndent = 7;
    level.ImageList = nullptr;
    EXPECT_EQ(css(), " style=\"margin-left: 0\"");
    level.MarkerIndent = 25;
    EXPECT_EQ(css(), " style=\"margin-left: 0; text-indent: 5px\"");
    Sheet.ParaStyles()[1].LeftIndent = 0;
    level.MarkerIndent = 27;
    EXPECT_EQ(css(), "");
}

// Plain text: the marker's text and a blank; Symbol characters as stars and arrows; pictures and
// images as a star; characters the system code page lacks become stars, a real "?" stays.
TEST_F(MarkerExports, PlainText)
{
    const struct
    {
        TDVListType Type;
        const char* Format;
        const char* Font;
        bool Unicode;
        QByteArray Expected;
    } cases[] = {
        {dvlstDecimal, "%0:s.", "Arial", false, "4. "},
        {dvlstLowerRoman, "(%0:s)?", "Arial", false, "(iv)? "},
        {dvlstBullet, "\xD0\x96\xE2\x9C\x94", "Arial", false, "\xC6* "},
        {dvlstBullet, "\xD0\x96\xE2\x9C\x94", "Arial", true, DVUWideToRaw(QStringLiteral("Ж✔ "))},
        {dvlstBullet, "\xC2\xB7\xD0\xAB\xD0\xAC\xD0\xAE\xD0\xA7\xD0\xB0-", "Symbol", false, "*<=><==>**- "},
        {dvlstUnicodeBullet, "", "Arial", true, DVUWideToRaw(QStringLiteral("✔ "))},
        {dvlstUnicodeBullet, "", "Arial", false, "* "},
        {dvlstPicture, "", "Arial", false, "* "},
        {dvlstImageList, "", "Arial", true, DVUWideToRaw(QStringLiteral("* "))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        TDVMarkerItemInfo* marker = Marker(c.Type, c.Format, true, c.Font);
        EXPECT_EQ(marker->AsText(80, &Doc, {}, {}, false, c.Unicode), c.Expected);
    }
    EXPECT_EQ(TDVMarkerItemInfo(&Doc, 99, 0, 1, false).AsText(80, &Doc, {}, {}, false, false), "");
}

// A numbered level under a bullet level: the exports carry the marker's own text (nothing for the
// bullet's place), and the RTF list table's level text has no placeholder for the bullet level.
TEST_F(MarkerExports, LevelsWithoutNumbersInEveryExport)
{
    const int list = AddList({{dvlstBullet, "\xC2\xB7"}, {dvlstDecimal, "%0:s.%1:s"}});
    AddListParagraph(list, 0);
    TDVMarkerItemInfo* sub = AddListParagraph(list, 1);
    EXPECT_EQ(sub->AsText(80, &Doc, {}, {}, false, false), ".1 ");
    EXPECT_EQ(HTML(*sub, {dvsoMarkersAsText}, false), ".1\r\n");

    const QByteArray text = Written([&](QIODevice& s) { Doc.SaveTextToStream({}, s, 80, false, false, false, false); });
    EXPECT_EQ(text, "\xB7 x\r\n.1 x");
    const QByteArray rtf = Written([&](QIODevice& s) {
        Doc.SaveRTFToStream(s, {}, false, 0, clNone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, true,
            nullptr, nullptr);
    });
    EXPECT_TRUE(rtf.contains(" .1\\tab}\\ls1\\ilvl1 ")) << rtf.toStdString();
    EXPECT_EQ(rtf.count("{\\leveltext\\'02.\\'01;}{\\levelnumbers\\'02;}"), 8) << rtf.toStdString();
}
