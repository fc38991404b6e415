/*
 * Turns stored item text into the text to draw. Text of an 8-bit style is at most capitalised;
 * text of a Unicode style is widened, capitalised, given drawable hyphens, optionally stripped of
 * zero-width characters and packed back to raw bytes. The substitutions keep the length, so only
 * the stripping moves the caller's carets.
 */
#include "richtext/model/text/display_text.h"

#include "richtext/model/styles/font_info.h"

#include "richtext/model/text/code_page.h"
#include "richtext/model/text/unicode_text.h"

#include <QByteArray>
#include <QChar>
#include <QString>

TDVSpecialCharacters ShownSpecialCharacters{dvscSpace, dvscNBSP, dvscParagraph, dvscSoftHyphen};

namespace {

// Upper case of ANSI text in the system code page. Bytes that do not come
// back from the round trip (undefined in the code page) are kept.
QByteArray UpperAnsi(const QByteArray& s)
{
    const QString w = DVUItemTextToWide(s, false, CP_ACP);
    QString upper = w;
    for (QChar& c : upper) {
        const QChar u = c.toUpper();
        if (!u.isNull())
            c = u;
    }
    const QByteArray converted = DVURawToAnsi(CP_ACP, DVUWideToRaw(upper));
    // The loop below pairs bytes by index, which a changed length would break, so such text is
    // answered without capitals.
    if (converted.size() != s.size())
        return s;
    QByteArray result = s;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (converted.at(i) != '?')
            result[i] = converted.at(i);
    return result;
}

// Upper case of UTF-16 text unit by unit, keeping the length.
QString UpperWide(const QString& s)
{
    QString result = s;
    for (QChar& c : result) {
        const QChar u = c.toUpper();
        if (!u.isNull())
            c = u;
    }
    return result;
}

} // namespace

void DVUGetDisplayText(const TDVRawByteString& s, const TFontInfo& Style, bool IsLineEnd,
    TDVRawByteString& Result, int& Caret1, int& Caret2, bool RemoveZeroWidth, bool ShowSpecial)
{
    // From here on ShowSpecial matters only to soft hyphens, so their absence from the set turns
    // it off.
    if (!ShownSpecialCharacters.Contains(dvscSoftHyphen))
        ShowSpecial = false;
    if (!Style.Unicode) {
        Result = Style.StyleEx.Contains(dvfsAllCaps) ? UpperAnsi(s) : s;
        return;
    }
    QString w = DVURawToWide(s);
    if (Style.StyleEx.Contains(dvfsAllCaps))
        w = UpperWide(w);
    const qsizetype d = w.size();
    for (qsizetype i = 0; i < d; ++i) {
        const char16_t c = w.at(i).unicode();
        if (c == 0x2011) {
            w[i] = u'-';
        } else if (c == 0x00AD) {
            // A soft hyphen stays only as the last unit at a line end; elsewhere it becomes the
            // zero-width 0x200B, which the next pass can remove, or the visible 0x00AC.
            const bool keep = IsLineEnd && !ShowSpecial && i == d - 1;
            if (!keep)
                w[i] = ShowSpecial ? QChar(0x00AC) : QChar(0x200B);
        }
    }
    if (RemoveZeroWidth) {
        // Runs backwards so that a removal does not shift the units still to be visited.
        for (qsizetype i = w.size() - 1; i >= 0; --i) {
            const char16_t c = w.at(i).unicode();
            if (c != 0x200B && c != 0x2060)
                continue;
            w.remove(i, 1);
            // i is 0-based and the caret 1-based: with a caret of 3, removing index 1 moves it to
            // 2, and removing index 2 leaves it.
            if (i < Caret2 - 1)
                --Caret2;
            if (i < Caret1 - 1)
                --Caret1;
        }
    }
    Result = DVUWideToRaw(w);
}

void DVUGetDisplayTextSimple(const TDVRawByteString& s, const TFontInfo& Style, bool IsLineEnd,
    TDVRawByteString& Result, bool RemoveZeroWidth, bool ShowSpecial)
{
    // Carets of 0 lie before the text, so the removal pass leaves them alone.
    int caret1 = 0, caret2 = 0;
    DVUGetDisplayText(s, Style, IsLineEnd, Result, caret1, caret2, RemoveZeroWidth, ShowSpecial);
}
