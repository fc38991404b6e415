/*
 * Calls the functions that build pieces of HTML and CSS directly, without a document, and compares
 * their results with exact expected strings. Text comes first, then attributes, colours, fonts,
 * Symbol characters and encodings. Two rules for runs of blanks are pinned side by side: the DVU
 * functions alternate plain and non-breaking spaces, while DVMakeHTMLStrA and DVMakeHTMLStrW keep
 * only the last blank of a run plain. The font tests change their style objects step by step, so
 * the order of their checks matters.
 */
#include "richtext/model/drawing/dv_color.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QChar>
#include <QColor>
#include <QPalette>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <iterator>
#include <utility>
#include <vector>

namespace {
// The DVU text functions take wide text as raw bytes, so each case passes through this conversion.
TDVRawByteString Raw(const QString& s)
{
    return DVUWideToRaw(s);
}
} // namespace

TEST(HTMLText, RunsOfSpacesAndEntitiesInUTF8Text)
{
    struct TCase
    {
        QString text;
        QByteArray html;
    };
    // A space stays plain only inside the text and after something other than a plain space, so
    // three in a row become plain, "&nbsp;", plain. At either end of the text it is "&nbsp;",
    // because a browser would drop it there.
    const TCase cases[] = {
        {" ", "&nbsp;"},
        {"a b", "a b"},
        {"a  b", "a &nbsp;b"},
        {"a   b", "a &nbsp; b"},
        {" a ", "&nbsp;a&nbsp;"},
        {"a<b", "a&lt;b"},
        {"x & y > z", "x &amp; y &gt; z"},
        {QString::fromUtf8("д\u00A0ж"),
            QString::fromUtf8("д").toUtf8() + "&nbsp;" + QString::fromUtf8("ж").toUtf8()},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DVUMakeHTMLText(Raw(c.text), false), c.html) << c.text.toStdString();
    // With true the text is already HTML and passes through untouched, tags and double blanks
    // included.
    EXPECT_EQ(DVUMakeHTMLText(Raw("<b>  x"), true), "<b>  x");
}

TEST(HTMLText, SevenBitTextWithReferences)
{
    struct TCase
    {
        QString text;
        QByteArray html;
    };
    // Characters outside ASCII become decimal references, except U+00A0, which keeps its name. A
    // surrogate pair gives one reference: D83D DE00 is 0x1F600, or 128512.
    const TCase cases[] = {
        {QString::fromUtf8("é"), "&#233;"},
        {" a  b ", "&nbsp;a &nbsp;b&nbsp;"},
        {QString::fromUtf8("a\u00A0<"), "a&nbsp;&lt;"},
        {QString::fromUtf8("😀"), "&#128512;"},
        {QString::fromUtf8("a😀 "), "a&#128512;&nbsp;"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DVUMakeHTMLTextEntities(Raw(c.text), false), c.html);
    EXPECT_EQ(DVUMakeHTMLTextEntities(Raw("a & b"), true), "a & b");
}

TEST(HTMLText, EscapingOneCharacter)
{
    // The flag is carried from call to call and tells whether the last character was written as a
    // plain space. A "&nbsp;" clears it, which is what makes the run alternate.
    bool prev = false;
    EXPECT_EQ(DVUEscapeHTMLChar(' ', prev, false, false), " ");
    EXPECT_TRUE(prev);
    EXPECT_EQ(DVUEscapeHTMLChar(' ', prev, false, false), "&nbsp;");
    EXPECT_FALSE(prev);
    // The flag is false here, so only the last argument makes this space non-breaking.
    EXPECT_EQ(DVUEscapeHTMLChar(' ', prev, false, true), "&nbsp;");
    EXPECT_EQ(DVUEscapeHTMLChar('&', prev, true, false), "&");
    EXPECT_EQ(DVUHTMLEntityOfChar(QChar(0xA0)), "&nbsp;");
    EXPECT_EQ(DVUHTMLEntityOfChar(QChar('x')), "");
}

TEST(HTMLText, AnsiTextPairsOfBlanks)
{
    EXPECT_EQ(DVMakeHTMLStrA("a   b", false), "a&nbsp;&nbsp; b");
    EXPECT_EQ(DVMakeHTMLStrA("a&b<c>d", false), "a&amp;b&lt;c&gt;d");
    // The input is plain text even when it looks like an entity, so its ampersand is escaped
    // again.
    EXPECT_EQ(DVMakeHTMLStrA("&amp;", false), "&amp;amp;");
    EXPECT_EQ(DVMakeHTMLStrA("a   b", true), "a   b");
    // Each run of blanks: all but its last blank are "&nbsp;".
    const std::pair<const char*, const char*> runs[] = {{" ", " "}, {"  ", "&nbsp; "}, {"x    ", "x&nbsp;&nbsp;&nbsp; "},
        {" a  b ", " a&nbsp; b "}, {"<  >", "&lt;&nbsp; &gt;"}, {"\xA0\xA0", "\xA0\xA0"}};
    // A byte A0 passes through as it is, unlike U+00A0 in the wide functions, and a single leading
    // blank stays plain.
    for (auto [text, html] : runs)
        EXPECT_EQ(DVMakeHTMLStrA(text, false), html) << text;
}

TEST(HTMLText, AnsiTextLongRunOfBlanksInOnePass)
{
    // Escaping used to search again from the start after every replacement: minutes here.
    const qsizetype blanks = 200000;
    const QByteArray html = DVMakeHTMLStrA(QByteArray(blanks, ' '), false);
    // All blanks but the last take the six bytes of "&nbsp;": 199999 * 6 + 1 = 1199995.
    EXPECT_EQ(html.size(), (blanks - 1) * 6 + 1);
    EXPECT_EQ(html.count("&nbsp;"), blanks - 1);
    EXPECT_TRUE(html.endsWith("&nbsp; "));
}

TEST(HTMLText, AttributeForms)
{
    // An empty set of options means HTML, with bare values and short boolean attributes; XHTML
    // needs quotes and a closed empty tag.
    const TDVSaveOptions html;
    const TDVSaveOptions xhtml{dvsoXHTML};
    EXPECT_EQ(DVHTMLEmptyTagEnd(html), "");
    EXPECT_EQ(DVHTMLEmptyTagEnd(xhtml), " /");
    EXPECT_EQ(DVHTMLBoolAttr("noshade", html), "noshade");
    EXPECT_EQ(DVHTMLBoolAttr("noshade", xhtml), "noshade=\"noshade\"");
    EXPECT_EQ(DVHTMLIntAttrValue(3, html), "3");
    EXPECT_EQ(DVHTMLIntAttrValueW(3, xhtml), "\"3\"");
    EXPECT_EQ(DVHTMLStrAttrValue("left", xhtml), "\"left\"");
    // A value that already has its quotes is not quoted twice.
    EXPECT_EQ(DVHTMLStrAttrValue("\"left\"", xhtml), "\"left\"");
    EXPECT_EQ(DVHTMLStrAttrValue("left", html), "left");
    // The hint stands between double quotes in HTML and RTF, so its own become single ones; plain
    // text has no such delimiter and keeps them.
    EXPECT_EQ(DVGetHintStr(dvsfHTML, "say \"hi\""), "title=\"say 'hi'\"");
    EXPECT_EQ(DVGetHintStr(dvsfRTF, "say \"hi\""), "\\o \"say 'hi'\"");
    EXPECT_EQ(DVGetHintStr(dvsfText, "say \"hi\""), "say \"hi\"");
    // An empty hint gives no attribute at all, not an empty title.
    EXPECT_EQ(DVGetHintStr(dvsfHTML, ""), "");
    EXPECT_EQ(DVGetHintStr(dvsfHTML, "a<b & c>d"), "title=\"a&lt;b &amp; c&gt;d\"");
    EXPECT_EQ(DVEscapeHTMLAttrValue("\"x\" & <y>"), "&quot;x&quot; &amp; &lt;y&gt;");
    // Under dvsoUTF8 the code page argument has no effect; without it the letter is the single
    // byte C6 of 1251.
    EXPECT_EQ(DVWideToHTMLStr(QString::fromUtf8("Ж"), {dvsoUTF8}, 1251), QString::fromUtf8("Ж").toUtf8());
    EXPECT_EQ(DVWideToHTMLStr(QString::fromUtf8("Ж"), {}, 1251), "\xC6");
}

TEST(HTMLText, SystemColoursAreWrittenFromTheFixedTableWhateverThePalette)
{
    const TColor colours[] = {clBtnFace, clWindow, clHighlight, clGrayText, clInfoBk, clBtnShadow};
    std::vector<QByteArray> fixed;
    {
        TSysColorsScope scope(TSysColors::Fixed());
        for (TColor c : colours)
            fixed.push_back(DVGetHTMLRGBStr(c, false));
    }
    // One odd colour fills all roles and groups, so a function that followed the palette would
    // return "#010203" below.
    QPalette odd;
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            odd.setColor(group, QPalette::ColorRole(role), QColor(1, 2, 3));
    TSysColorsScope scope(TSysColors::FromPalette(odd));
    // Without this check the loop could pass merely because the palette had not taken effect.
    ASSERT_EQ(ColorToRGB(clBtnFace), RGBColor(1, 2, 3)); // the screen follows the palette
    for (std::size_t i = 0; i < std::size(colours); ++i) {
        EXPECT_EQ(DVGetHTMLRGBStr(colours[i], false), fixed[i]) << i;
        EXPECT_EQ(DVGetCSSColorStr(colours[i]), fixed[i]) << i;
    }
    // The loop only proves that the values agree; this pins one of them to a known colour.
    EXPECT_EQ(DVGetHTMLRGBStr(clBtnFace, false), "#d4d0c8");
}

TEST(HTMLText, ColoursAndSizes)
{
    // HTML has no word for "no colour", so the result is empty even when quotes are asked for; CSS
    // has "transparent".
    EXPECT_EQ(DVGetHTMLRGBStr(clNone, true), "");
    EXPECT_EQ(DVGetHTMLRGBStr(clWindowText, false), "#000000");
    EXPECT_EQ(DVGetHTMLRGBStr(clRed, false), "#ff0000");
    EXPECT_EQ(DVGetHTMLRGBStr(RGBColor(1, 2, 3), true), "\"#010203\"");
    EXPECT_EQ(DVGetCSSColorStr(clNone), "transparent");
    EXPECT_EQ(DVGetCSSColorStr(clBlue), "#0000ff");
    // Sizes between two steps take the larger one: 9 points give 2, as 10 do, and anything above
    // 24, such as 25, gives 7.
    const std::pair<int, int> sizes[]
        = {{8, 1}, {9, 2}, {10, 2}, {12, 3}, {14, 4}, {18, 5}, {24, 6}, {25, 7}};
    for (auto [points, html] : sizes)
        EXPECT_EQ(DVFontSizeToHTMLSize(points), html) << points;
    EXPECT_EQ(DVGetHTMLCharsetName(204), "Windows-1251");
    EXPECT_EQ(DVGetHTMLCharsetName(255), "ascii");
    EXPECT_EQ(DVGetHTMLCharsetName(1), "");
    // The code page of a page: its name, and ASCII for one a page cannot name.
    for (const auto& [codePage, name] : std::vector<std::pair<int, QByteArray>>{{1251, "Windows-1251"},
             {874, "Windows-874"}, {932, "shift_jis"}, {866, "IBM866"}, {28595, "ISO-8859-5"}, {20127, "US-ASCII"},
             {37, ""}})
        EXPECT_EQ(DVGetHTMLCodePageName(codePage), name) << codePage;
    EXPECT_EQ(DVHTMLPageCodePage(0), 1251);
    EXPECT_EQ(DVHTMLPageCodePage(1252), 1252);
    // Code page 37 has an empty name above, so the page falls back to 20127, which is US-ASCII.
    EXPECT_EQ(DVHTMLPageCodePage(37), 20127);
}

TEST(HTMLText, FontTags)
{
    TFontInfo base;
    base.FontName = "Arial";
    base.Size = 10;
    base.Color = clWindowText;
    base.Style = TFontStyle::fsBold;
    TFontInfo style;
    style.Assign(base);
    style.FontName = "arial"; // names compare without case
    style.Size = 14;
    style.Style = {TFontStyle::fsItalic, TFontStyle::fsUnderline};
    style.VShift = 3;
    // Relative tags add what the base lacks and never close what it has (its bold here), so that
    // they nest inside whatever carries the base.
    EXPECT_EQ(DVGetHTMLFontOpenTags(style, base, true, {}), "<font size=4><i><u><sup>");
    // Closing tags mirror the opening ones in reverse, so both calls need the same style, base and
    // relative flag.
    EXPECT_EQ(DVGetHTMLFontCloseTags(style, base, true), "</sup></u></i></font>");
    // Without the relative flag, size, colour and face are all written, even where they equal the
    // base.
    EXPECT_EQ(DVGetHTMLFontOpenTags(style, base, false, {dvsoXHTML}),
        "<font size=\"4\" color=\"#000000\" face=\"arial\"><i><u><sup>");
    EXPECT_EQ(DVGetHTMLFontCloseTags(style, base, false), "</sup></u></i></font>");
    // Nothing differs: no tags at all.
    EXPECT_EQ(DVGetHTMLFontOpenTags(base, base, true, {}), "");
    EXPECT_EQ(DVGetHTMLFontCloseTags(base, base, true), "");
    // The sub/superscript type wins over the shift; relative to a base of the same script none is opened.
    style.SubSuperScriptType = dvsssSubscript;
    EXPECT_TRUE(DVGetHTMLFontOpenTags(style, base, true, {}).endsWith("<sub>"));
    base.SubSuperScriptType = dvsssSubscript;
    EXPECT_EQ(DVGetHTMLFontOpenTags(style, base, true, {}), "<font size=4><i><u>");
    // The page's font: style 0 without its style tags and script, which its runs carry, or (as the
    // page's default) style 0 whole.
    TCustomDVFontInfo page;
    DVGetHTMLPageFont(base, {}, page);
    EXPECT_EQ(DVGetHTMLFontOpenTags(page, page, false, {}), "<font size=2 color=\"#000000\" face=\"Arial\">");
    // By now base is bold and a subscript, from the assignments above; the page's font carries
    // neither, so its runs open both.
    EXPECT_EQ(DVGetHTMLFontOpenTags(base, page, true, {}), "<b><sub>");
    DVGetHTMLPageFont(base, {dvsoDefault0Style}, page);
    EXPECT_EQ(DVGetHTMLFontOpenTags(base, page, true, {}), "");
    // A font name is an attribute value: a quote in it does not end the attribute.
    style.FontName = "A \"B\" & C";
    EXPECT_TRUE(DVGetHTMLFontOpenTags(style, base, true, {}).startsWith("<font size=4 face=\"A &quot;B&quot; &amp; C\">"));
}

TEST(HTMLText, MarkerFonts)
{
    TFontInfo base;
    base.FontName = "Arial";
    base.Size = 10;
    base.Color = clBlack;
    TFont marker;
    marker.SetName("Symbol");
    marker.SetSize(10);
    marker.SetColor(clRed);
    // The size equals the base's and is left out; the flag decides whether the face is written.
    EXPECT_EQ(DVGetHTMLMarkerFontOpenTags(marker, base, false, {}), "<font color=\"#ff0000\">");
    EXPECT_EQ(
        DVGetHTMLMarkerFontOpenTags(marker, base, true, {}), "<font color=\"#ff0000\" face=\"Symbol\">");
    EXPECT_EQ(DVGetHTMLMarkerFontCloseTags(marker, base, false), "</font>");

    marker.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
    // For Symbol the list names Unicode fonts and not Symbol itself. Underline and strikeout share
    // one text-decoration, since a second declaration would override the first.
    EXPECT_EQ(DVGetMarkerFontCSS(marker, true),
        "font-weight: bold; font-size: 10pt; font-family: 'Arial Unicode MS', 'Lucida Sans Unicode', "
        "'Arial'; "
        "text-decoration: underline line-through; color: #ff0000;");
    marker.SetName("Courier New");
    marker.SetStyle(TFontStyle::fsItalic);
    // A font given by its cell height is written in pixels.
    marker.SetHeight(13);
    // The new style replaced the earlier set, so weight and decoration are gone, and false leaves
    // out the family.
    EXPECT_EQ(DVGetMarkerFontCSS(marker, false), "font-style: italic; font-size: 13px; color: #ff0000;");
    EXPECT_EQ(DVGetMarkerFontCSS(marker, true),
        "font-style: italic; font-size: 13px; font-family: 'Courier New'; color: #ff0000;");
}

TEST(HTMLText, SymbolFontText)
{
    EXPECT_EQ(DVSymbolTextToHTMLA("a\x41 \x7E\x7F\xA1\xB0\xFE"), "&alpha;&Alpha; ~&#978;&#176;/");
    // A control byte such as 10 has no character in the font and gives nothing.
    EXPECT_EQ(DVSymbolTextToHTMLA("\xE5\xA5\x10"), "&sum;&infin;");
    QString w;
    w += QChar(0xF061); // the Symbol private-use range
    // F061 less F000 is 61, "a", hence alpha; a code below 255 such as 62 is used directly.
    w += QChar(0x0062);
    w += QChar(0x0410); // outside 32..254: dropped
    EXPECT_EQ(DVSymbolTextToHTMLW(Raw(w)), "&alpha;&beta;");
    // The font's own "<", ">" and "&" are text, never markup.
    EXPECT_EQ(DVSymbolTextToHTMLA("</a>&"), "&lt;/&alpha;&gt;&amp;");
    // The private-use codes F03C and F03E are brought down to "<" and ">" before escaping, so they
    // are escaped too.
    EXPECT_EQ(DVSymbolTextToHTMLW(Raw(QString::fromUtf16(u"\uF03C\uF03E&"))), "&lt;&gt;&amp;");
}

// Text in the page's encoding: in a code page what it lacks becomes a reference to its code point
// (one for a surrogate pair, the replacement character for a lone half, which UTF-8 writes as "?");
// control characters other than tab and line ends are left out, in UTF-8 too.
TEST(HTMLText, WideTextInThePagesEncoding)
{
    // The lone surrogate half is appended separately, because fromUtf8 cannot produce one.
    const QString text = QString::fromUtf8("Я\x01α\t\U0001F600") + QChar(0xD800) + QStringLiteral("\x1F.");
    // 1251 has "Я" as DF but lacks alpha, 1253 has alpha as E1 but lacks "Я", and 37 falls back to
    // ASCII, where both become references.
    const struct
    {
        TDVSaveOptions Options;
        int CodePage;
        QByteArray Html;
    } cases[] = {
        {{}, 1251, "\xDF&#945;\t&#128512;&#65533;."},
        {{}, 1253, "&#1071;\xE1\t&#128512;&#65533;."},
        {{}, 37, "&#1071;&#945;\t&#128512;&#65533;."},
        {{dvsoUTF8}, 1251, QString::fromUtf8("Яα\t\U0001F600?.").toUtf8()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DVWideToHTMLStr(text, c.Options, c.CodePage), c.Html) << c.CodePage;
    // The result is still wide text, so "Я" stays a character here and gets no reference.
    EXPECT_EQ(DVMakeHTMLStrW(QString::fromUtf8("a  <&> Я")), QString::fromUtf8("a&nbsp; &lt;&amp;&gt; Я"));
}
