// Building blocks of the HTML writers: escaping, entities, attributes, charsets, fonts, Symbol text.
#pragma once

#include "platform/colors.h"
#include "richtext/model/drawing/dv_color.h"
#include "richtext/model/items/item_options.h"
#include "richtext/model/export/save_options.h"

#include <QByteArray>
#include <QString>

// Escapes one ANSI character for HTML; PrevWasSpace carries the state of
// runs of blanks (a blank after a blank, or a last blank, is "&nbsp;").
QByteArray DVUEscapeHTMLChar(char Ch, bool& PrevWasSpace, bool KeepAsCode, bool IsLast);
// "&amp;", "&lt;", "&gt;", "&nbsp;" for &, <, >, U+00A0; empty otherwise.
QByteArray DVUHTMLEntityOfChar(QChar Ch);
// Raw UTF-16 text to UTF-8 HTML text.
QByteArray DVUMakeHTMLText(const TDVRawByteString& s, bool KeepAsCode);
// Raw UTF-16 text to 7-bit HTML text with "&#%d;" references.
QByteArray DVUMakeHTMLTextEntities(const TDVRawByteString& s, bool KeepAsCode);
// Either of the two, appended to Out.
void DVUAppendHTMLText(QByteArray& Out, const TDVRawByteString& s, bool KeepAsCode, bool UTF8);
// ANSI text: &, >, < as entities and pairs of blanks as "&nbsp; ".
QByteArray DVMakeHTMLStrA(const QByteArray& s, bool NoEscape);
// The same for text still to be converted to the output encoding.
QString DVMakeHTMLStrW(const QString& s);
// Text in the output encoding: UTF-8 under dvsoUTF8, else the page's code page for the style
// sheet's default code page DefCodePage, with a reference "&#N;" for every character it lacks.
// Control characters that no HTML or XML page may hold are left out.
QByteArray DVWideToHTMLStr(const QString& s, TDVSaveOptions Options, int DefCodePage);
// The control characters below 32 that a page may not hold (all but tab, line feed, carriage return).
bool DVIsHTMLDroppedControl(char32_t Code);
// The code page an 8-bit page is written in for the style sheet's default code page: that code
// page when a page can name it, else ASCII (everything else then goes as references).
int DVHTMLPageCodePage(int DefCodePage);
// The name of a code page in a page's meta line and XML declaration; empty for one without.
QByteArray DVGetHTMLCodePageName(int CodePage);

QByteArray DVHTMLEmptyTagEnd(TDVSaveOptions Options);
QByteArray DVHTMLBoolAttr(const QByteArray& Name, TDVSaveOptions Options);
QByteArray DVHTMLIntAttrValue(int n, TDVSaveOptions Options);
QString DVHTMLIntAttrValueW(int n, TDVSaveOptions Options);
QByteArray DVHTMLStrAttrValue(const QByteArray& s, TDVSaveOptions Options);
// Text for a quoted HTML attribute value: &, <, > and " as entities.
QString DVEscapeHTMLAttrValue(const QString& s);
// The same for 8-bit text (UTF-8 or a code page: the four characters are never part of another one).
QByteArray DVEscapeHTMLAttrValueA(const QByteArray& s);
// The hint as an HTML title attribute (double quotes become single ones, &, < and > entities) or an
// RTF hyperlink tooltip switch.
QString DVGetHintStr(TDVSaveFormat Format, const QString& Hint);

QByteArray DVGetHTMLCharsetName(int Charset);
int DVFontSizeToHTMLSize(int PointSize);

class TCustomDVFontInfo;
class TFont;

// Font tags of a text style, written in full or relative to a base style: the font attributes
// where they differ, the bold, italic, underline and strike-out tags the base lacks, the script.
// Relative tags never close what the base has, so they nest inside whatever carries the base.
QString DVGetHTMLFontOpenTags(const TCustomDVFontInfo& TextStyle, const TCustomDVFontInfo& BaseStyle,
    bool OnlyDifferences, TDVSaveOptions Options);
QString DVGetHTMLFontCloseTags(
    const TCustomDVFontInfo& TextStyle, const TCustomDVFontInfo& BaseStyle, bool OnlyDifferences);
// The font a page with font tags carries around its paragraphs, which its runs' tags are relative
// to: text style 0 without its bold, italic, underline, strike-out and script, which every run
// carries itself; under dvsoDefault0Style the page's own default, style 0 whole.
void DVGetHTMLPageFont(const TCustomDVFontInfo& Style0, TDVSaveOptions Options, TCustomDVFontInfo& PageFont);
// Font tags of a list marker's font against the font the page carries.
QString DVGetHTMLMarkerFontOpenTags(
    const TFont& Font, const TCustomDVFontInfo& BaseStyle, bool UseFontName, TDVSaveOptions Options);
QString DVGetHTMLMarkerFontCloseTags(const TFont& Font, const TCustomDVFontInfo& BaseStyle, bool UseFontName);
QByteArray DVGetMarkerFontCSS(const TFont& Font, bool WithFamily);

// Text in the Symbol font as HTML entities.
QByteArray DVSymbolTextToHTMLA(const QByteArray& s);
QByteArray DVSymbolTextToHTMLW(const TDVRawByteString& s);
