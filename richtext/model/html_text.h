// Building blocks of the HTML writers: escaping, entities, attributes, charsets, fonts, Symbol text.
#pragma once

#include "platform/colors.h"
#include "richtext/model/dv_color.h"
#include "richtext/model/item_options.h"
#include "richtext/model/save_options.h"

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
// Text in the output encoding: UTF-8 under dvsoUTF8, else the code page.
QByteArray DVWideToHTMLStr(const QString& s, TDVSaveOptions Options, int DefCodePage);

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

// Font tags of a text style, written in full or as the differences from a base style.
QString DVGetHTMLFontOpenTags(const TCustomDVFontInfo& TextStyle, const TCustomDVFontInfo& BaseStyle,
    bool OnlyDifferences, TDVSaveOptions Options);
QString DVGetHTMLFontCloseTags(
    const TCustomDVFontInfo& TextStyle, const TCustomDVFontInfo& BaseStyle, bool OnlyDifferences);
// Font tags of a list marker's font against the text style of its paragraph.
QString DVGetHTMLMarkerFontOpenTags(
    const TFont& Font, const TCustomDVFontInfo& BaseStyle, bool UseFontName, TDVSaveOptions Options);
QString DVGetHTMLMarkerFontCloseTags(const TFont& Font, const TCustomDVFontInfo& BaseStyle, bool UseFontName);
QByteArray DVGetMarkerFontCSS(const TFont& Font, bool WithFamily);

// Text in the Symbol font as HTML entities.
QByteArray DVSymbolTextToHTMLA(const QByteArray& s);
QByteArray DVSymbolTextToHTMLW(const TDVRawByteString& s);
