// Fuzzes the HTML and RTF escaping of text: 8-bit and UTF-16 text, Symbol-font text and the
// RTF "\u" form with its 8-bit fallback. The output never holds markup of its own, and
// unescaping it gives the text back (without the control characters no page may hold).
#include "fuzz/fuzz_input.h"

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/export/html_text.h"
#include "richtext/model/export/rtf_text.h"
#include "richtext/model/text/unicode_text.h"

#include <cctype>
#include <map>

namespace {

// HTML text that a browser shows as plain text: no tags, and every "&" starts an entity.
bool PlainHTML(const QByteArray& html)
{
    if (html.contains('<') || html.contains('>'))
        return false;
    for (qsizetype at = html.indexOf('&'); at >= 0; at = html.indexOf('&', at + 1)) {
        const qsizetype end = html.indexOf(';', at);
        if (end < at + 2 || end > at + 8)
            return false;
        for (qsizetype i = at + 1; i < end; ++i)
            if (!std::isalnum(std::uint8_t(html[i])) && !(i == at + 1 && html[i] == '#'))
                return false;
    }
    return true;
}

// The text of HTML written by the escaping routines; U+00A0 and blanks both count as blanks.
QString UnescapeHTML(const QString& html)
{
    QString text;
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (html[i] != u'&') {
            text += html[i] == QChar(0xA0) ? QChar(u' ') : html[i];
            continue;
        }
        const qsizetype end = html.indexOf(u';', i);
        const QString name = html.mid(i + 1, end - i - 1);
        if (name == u"amp")
            text += u'&';
        else if (name == u"lt")
            text += u'<';
        else if (name == u"gt")
            text += u'>';
        else if (name == u"nbsp")
            text += u' ';
        else if (name.startsWith(u'#'))
            text += QChar::fromUcs4(char32_t(name.mid(1).toUInt())).operator QStringView();
        i = end;
    }
    return text;
}

// The text as UTF-8 can carry it: a half of a surrogate pair on its own becomes U+FFFD.
QString WithoutLoneSurrogates(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
        } else {
            out += text[i].isSurrogate() ? QChar(QChar::ReplacementCharacter) : text[i];
        }
    }
    return out;
}

// The text as a page shows it: no-break spaces as blanks, without the control characters (other
// than tab and line ends) that no page may hold.
QString Blanked(QString text)
{
    text.removeIf([](QChar c) { return DVIsHTMLDroppedControl(c.unicode()); });
    return text.replace(QChar(0xA0), QChar(u' '));
}

void CheckHTML(const QByteArray& ansi, const QString& text)
{
    const QByteArray html = DVMakeHTMLStrA(ansi, false);
    FuzzCheck(PlainHTML(html), "escaped 8-bit text holds no markup");
    FuzzCheck(!html.contains("  "), "escaped 8-bit text has no pair of blanks");
    FuzzCheck(UnescapeHTML(QString::fromLatin1(html)) == QString::fromLatin1(ansi).replace(QChar(0xA0), QChar(u' ')),
        "escaped 8-bit text unescapes to itself");
    FuzzCheck(DVMakeHTMLStrA(ansi, true) == ansi, "unescaped 8-bit text is kept");

    const TDVRawByteString raw = DVUWideToRaw(text);
    const QByteArray utf8 = DVUMakeHTMLText(raw, false);
    FuzzCheck(PlainHTML(utf8), "escaped text holds no markup");
    FuzzCheck(UnescapeHTML(QString::fromUtf8(utf8)) == Blanked(WithoutLoneSurrogates(text)), "escaped text unescapes to itself");
    const QByteArray entities = DVUMakeHTMLTextEntities(raw, false);
    FuzzCheck(PlainHTML(entities), "text with references holds no markup");
    for (char c : entities)
        FuzzCheck(std::uint8_t(c) < 128, "text with references is 7-bit");
    FuzzCheck(UnescapeHTML(QString::fromLatin1(entities)) == Blanked(text), "text with references unescapes to itself");

    FuzzCheck(PlainHTML(DVSymbolTextToHTMLA(ansi)), "Symbol-font text holds no markup");
    FuzzCheck(PlainHTML(DVSymbolTextToHTMLW(raw)), "Symbol-font UTF-16 text holds no markup");
    if (raw.size() % 2 == 0)
        return;
    for (const bool code : {false, true}) {
        bool raised = false;
        try {
            DVUMakeHTMLTextEntities(raw + 'x', code);
        } catch (const EDocViewError&) {
            raised = true;
        }
        FuzzCheck(raised, "raw UTF-16 of odd length is refused");
    }
}

// Reads RTF text as written by the escaping routines back into UTF-16 code units: "\'hh",
// escaped "\", "{", "}", the special words, "\uN" followed by its fallback of "\ucN" characters.
class TRTFText
{
public:
    TRTFText(const QByteArray& rtf, int skip) : FRTF(rtf), FSkip(skip) { }

    // False when the RTF holds anything the writers never write.
    bool Read(QString& text)
    {
        while (FPos < FRTF.size()) {
            if (FRTF.mid(FPos, 3) == "\\uc") {
                FPos += 3;
                QByteArray number;
                while (FPos < FRTF.size() && std::isdigit(std::uint8_t(FRTF[FPos])))
                    number += FRTF[FPos++];
                if (FPos < FRTF.size() && FRTF[FPos] == ' ')
                    ++FPos;
                FSkip = number.toInt();
                continue;
            }
            char16_t unit = 0;
            if (!Next(unit, true))
                return false;
            text += QChar(unit);
        }
        return true;
    }

private:
    // One character of text; a "\u" takes its fallback along.
    bool Next(char16_t& unit, bool fallbackFollows)
    {
        const char c = FRTF[FPos++];
        if (c == '{' || c == '}' || std::uint8_t(c) < 32 || std::uint8_t(c) > 127)
            return false;
        if (c != '\\') {
            unit = char16_t(c);
            return true;
        }
        if (FPos >= FRTF.size())
            return false;
        const char d = FRTF[FPos++];
        if (d == '\\' || d == '{' || d == '}') {
            unit = char16_t(d);
            return true;
        }
        if (d == '~' || d == '-') {
            unit = d == '~' ? 0xA0 : 0xAD;
            return true;
        }
        if (d == '\'') {
            bool ok = false;
            unit = char16_t(FRTF.mid(FPos, 2).toUInt(&ok, 16));
            FPos += 2;
            return ok;
        }
        if (!std::isalpha(std::uint8_t(d)))
            return false;
        QByteArray word(1, d);
        while (FPos < FRTF.size() && std::isalpha(std::uint8_t(FRTF[FPos])))
            word += FRTF[FPos++];
        QByteArray number;
        while (FPos < FRTF.size() && std::isdigit(std::uint8_t(FRTF[FPos])))
            number += FRTF[FPos++];
        if (FPos < FRTF.size() && FRTF[FPos] == ' ')
            ++FPos;
        if (word == "u") {
            unit = char16_t(number.toUInt());
            for (int i = 0; fallbackFollows && i < FSkip; ++i) {
                char16_t skipped = 0;
                if (FPos >= FRTF.size() || !Next(skipped, false))
                    return false;
            }
            return number.size() > 0 && number.toUInt() <= 0xFFFF;
        }
        static const std::map<QByteArray, char16_t> words{{"bullet", 0x95}, {"enspace", 0x2002},
            {"emspace", 0x2003}, {"qmspace", 0x2005}, {"endash", 0x2013}, {"emdash", 0x2014},
            {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}};
        const auto found = words.find(word);
        if (found == words.end() || !number.isEmpty())
            return false;
        unit = found->second;
        return true;
    }

    QByteArray FRTF;
    int FSkip;
    qsizetype FPos = 0;
};

void CheckRTF(const QByteArray& ansi, const QString& text, int codePage, std::uint8_t modes)
{
    for (const bool words : {false, true}) {
        const QByteArray rtf = DVMakeRTFStrA(ansi, false, words);
        QString read;
        FuzzCheck(TRTFText(rtf, 0).Read(read), "escaped 8-bit RTF holds only text");
        FuzzCheck(read == QString::fromLatin1(ansi), "escaped 8-bit RTF reads back");
    }
    const bool duplicate = modes & 1, force = modes & 2;
    const QByteArray rtf = DVMakeRTFStrW(text, codePage, duplicate, force, false);
    QString read;
    FuzzCheck(TRTFText(rtf, duplicate ? 1 : 0).Read(read), "escaped RTF holds only text");
    FuzzCheck(read == text, "escaped RTF reads back");
    read.clear();
    FuzzCheck(TRTFText(DVMakeRTFNameStr(text, codePage, duplicate), duplicate ? 1 : 0).Read(read) && read == text,
        "an escaped name reads back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    static const int codePages[] = {0, 1251, 1252, 1253, 874, 932, 936, 949, 950, 1256, 65001};
    const int codePage = codePages[input.Byte() % std::size(codePages)];
    const std::uint8_t modes = input.Byte();
    const QByteArray ansi = input.Bytes();
    const QString text = input.Text();
    CheckHTML(ansi, text);
    CheckRTF(ansi, text, codePage, modes);
    return 0;
}
