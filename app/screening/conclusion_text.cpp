/*
 * Turns numbers, dates, ages and plain strings into text for a conclusion and puts it in place of
 * the placeholders. FillTesteeValues formats the testee's values and hands them to FillValue,
 * which escapes them with XmlPlainValue before FillFragment inserts them; ready markup goes to
 * FillFragment directly. Nothing is kept between calls: the template text is changed in place
 * through the reference.
 */
#include "app/screening/conclusion_text.h"
#include "platform/locale_formats.h"

#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

QString FormatFloat00(double Value, const QLocale& Locale)
{
    if (!std::isfinite(Value))
        return Locale.toString(Value);

    // Fifteen significant digits d0.d1...d14 and the decimal exponent.
    char buf[40];
    // 0.125 prints as "1.25000000000000e-01": buf[1] is the decimal separator and is skipped, the
    // exponent is -1, so keep is 2, "12" is kept and the dropped 5 rounds it up to "13".
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(Value));
    std::string digits(1, buf[0]);
    digits.append(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);

    // Keep the digits down to the hundredths; the first dropped digit decides.
    const int keep = exponent + 1 + 2;
    std::string kept;
    bool roundUp = false;
    // For 0.005 keep is 0 and the first digit alone decides, giving 0.01; below 0.001 keep is
    // negative and the result stays zero.
    if (keep >= 0) {
        // Large values have more places than the fifteen digits, and the rest are filled with
        // zeros.
        for (int i = 0; i < keep; ++i)
            kept += i < int(digits.size()) ? digits[i] : '0';
        roundUp = keep < int(digits.size()) && digits[keep] >= '5';
    }
    // A leading zero leaves room for a carry out of the first digit.
    kept = "000" + kept;
    // 9.995 keeps "999", padded to "000999"; the carry makes it "001000", which reads as 10.00.
    // The padding zeros also stop the loop.
    if (roundUp) {
        size_t i = kept.size() - 1;
        while (kept[i] == '9')
            kept[i--] = '0';
        ++kept[i];
    }
    // Tested after rounding, so that -0.001 gives "0.00" without a minus sign.
    const bool isZero = kept.find_first_not_of('0') == std::string::npos;

    // Integer part without leading zeros (at least one digit), then the hundredths.
    std::string whole = kept.substr(0, kept.size() - 2);
    // When the whole part is all zeros the search finds nothing, and the limit of size - 1 leaves
    // one zero standing.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    QString result = QString::fromLatin1(whole);
    result += Locale.decimalPoint();
    result += QString::fromLatin1(kept.substr(kept.size() - 2));
    if (Value < 0 && !isZero)
        result.prepend(Locale.negativeSign());
    return result;
}

long double RoundToHundredths(double Value)
{
    const long double v = Value;
    // trunc cuts towards zero, so the half is added away from it: -1.236 becomes -123.6, then
    // -124.1, then -124 and -1.24.
    if (v >= 0)
        return std::trunc(v / 0.01L + 0.5L) * 0.01L;
    return std::trunc(v / 0.01L - 0.5L) * 0.01L;
}

QString FormatTestDate(const QDateTime& Value, const QLocale& Locale)
{
    if (!Value.isValid())
        return QString();
    QString text = Locale.toString(Value.date(), QLocale::ShortFormat);
    if (Value.time() != QTime(0, 0))
        text += ' ' + LongTimeText(Value.time(), Locale);
    return text;
}

QString FormatTestDate(const QDate& Value, const QLocale& Locale)
{
    // Midnight makes the other overload leave out the time, and an invalid date travels on as an
    // invalid QDateTime.
    return FormatTestDate(Value.isValid() ? QDateTime(Value, QTime(0, 0)) : QDateTime(), Locale);
}

QString FormatAge(int Age)
{
    return Age < 0 ? QString() : QString::number(Age);
}

QString XmlPlainValue(const QString& Value)
{
    QString out;
    out.reserve(Value.size());
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value[i];
        // A surrogate pair stands for a character above U+FFFF, which XML
        // carries; a lone half stands for nothing and is left out.
        if (c.isHighSurrogate() && i + 1 < Value.size() && Value[i + 1].isLowSurrogate()) {
            out += c;
            out += Value[++i];
            continue;
        }
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&#34;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '$': out += QLatin1String("&#36;"); break;
        default:
            if ((c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE) || c == '\t' || c == '\n'
                || c == '\r')
                out += c;
        }
    }
    return out;
}

bool FillFragment(QString& Text, const QString& Placeholder, const QString& Xml)
{
    const qsizetype at = Text.indexOf(Placeholder, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    Text.replace(at, Placeholder.size(), Xml);
    return true;
}

bool FillValue(QString& Text, const QString& Placeholder, const QString& Value)
{
    return FillFragment(Text, Placeholder, XmlPlainValue(Value));
}

void FillTesteeValues(QString& Text, const TUser& user, const QDateTime& TestDate)
{
    // The results are ignored: a template that lacks one of these placeholders is simply not
    // changed by that call.
    FillValue(Text, "$FIO$", user.Name);
    FillValue(Text, "$AGE$", FormatAge(user.Age));
    FillValue(Text, "$Group$", user.Group_Name);
    FillValue(Text, "$Sex$", user.Sex);
    FillValue(Text, "$DateT$", FormatTestDate(TestDate));
}
