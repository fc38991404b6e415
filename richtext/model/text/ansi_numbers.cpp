/*
 * Converts numbers to and from 8-bit text without consulting a locale. The integer readers share
 * one parser that answers nullopt on failure, and each turns that into its own result: an
 * exception, a default or the nullopt itself. Floating point goes through std::to_chars and
 * std::from_chars, with the exponent rewritten on output and the accepted characters narrowed on
 * input.
 */
#include "richtext/model/text/ansi_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// Skips leading spaces, takes one optional sign, then needs digits up to the end, so a trailing
// space fails. The scan relies on the zero byte that ends QByteArray data.
std::optional<int> ParseInt(const QByteArray& s)
{
    const char* p = s.constData();
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if (*p == '$') {
        base = 16;
        ++p;
    } else if ((p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        base = 16;
        p += 2;
    }
    // Nothing after the sign or the hex prefix, as in "-" or "$", is no number.
    if (*p == 0)
        return std::nullopt;
    long long value = 0;
    for (; *p; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    if (p != s.constData() + s.size())
        return std::nullopt; // embedded zero byte
    if (base == 16) {
        // Hex texts may name any 32-bit pattern.
        // Negated as unsigned: "-$80000000" is the smallest integer, with no
        // signed overflow on the way.
        const auto bits = std::uint32_t(value);
        return int(negative ? 0u - bits : bits);
    }
    if (negative)
        value = -value;
    // Tested after the negation, so "-2147483648" passes and "2147483648" fails, while "$80000000"
    // has already been answered above.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

QByteArray DVFloatToStrA(long double Value)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    // to_chars never consults a locale: the separator is always a point.
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
    QByteArray text(buf, ec == std::errc() ? end - buf : 0);
    // Only an exponent needs rewriting: "1e+20" becomes "1E20" and "1e-05" becomes "1E-5".
    const qsizetype e = text.indexOf('e');
    if (e < 0)
        return text;
    QByteArray mantissa = text.left(e);
    QByteArray exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith('-');
    if (exponent.startsWith('-') || exponent.startsWith('+'))
        exponent.remove(0, 1);
    while (exponent.size() > 1 && exponent.startsWith('0'))
        exponent.remove(0, 1);
    return mantissa + "E" + (negative ? "-" : "") + exponent;
}

long double DVStrToFloatA(const QByteArray& s)
{
    QByteArray text = s.trimmed();
    // std::from_chars takes no leading plus, so one is dropped; "+-5" keeps its plus and is
    // refused.
    if (text.startsWith('+') && !text.startsWith("+-") && !text.startsWith("++"))
        text.remove(0, 1);
    // Digits, a point, a sign and an exponent only: no "INF", "NAN" or hex.
    const bool plain = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    });
    if (plain) {
        long double value = 0;
        const char* last = text.constData() + text.size();
        const auto [end, ec] = std::from_chars(text.constData(), last, value, std::chars_format::general);
        // A partly read text such as "1.5-2" must fail, hence the test of the end.
        if (ec == std::errc() && end == last)
            return value;
    }
    throw EConvertError("'" + s.toStdString() + "' is not a valid floating point value");
}

QByteArray DVIntToStrA(long long Value)
{
    return QByteArray::number(Value);
}

QByteArray DVIntToHexA(int Value, int Digits)
{
    if (Digits > 32)
        Digits = 0;
    // The unsigned cast makes -1 "FFFFFFFF"; padding never shortens a text longer than Digits.
    return QByteArray::number(std::uint32_t(Value), 16).toUpper().rightJustified(Digits, '0');
}

int DVStrToIntA(const QByteArray& s)
{
    if (const auto v = ParseInt(s))
        return *v;
    throw EConvertError("'" + s.toStdString() + "' is not a valid integer value");
}

int DVStrToIntDefA(const QByteArray& s, int Default)
{
    return ParseInt(s).value_or(Default);
}

std::optional<int> DVTryStrToIntA(const QByteArray& s)
{
    return ParseInt(s);
}

int DVPosA(const QByteArray& SubStr, const QByteArray& s)
{
    if (SubStr.isEmpty())
        return 0;
    const qsizetype zero = s.indexOf('\0');
    const QByteArray hay = zero >= 0 ? s.left(zero) : s;
    // An absent text gives -1 + 1 = 0.
    return int(hay.indexOf(SubStr) + 1);
}
