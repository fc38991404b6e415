/*
 * Converts numbers to and from 8-bit text in a form that does not depend on the process locale.
 * Both integer readers share parseInt and differ in how they treat its failure: one throws, the
 * other returns a default. The floating-point pair goes through the C library and swaps the
 * decimal separator around each call.
 */
#include "richtext/model/ansi_numbers.h"

#include <cerrno>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Accepts leading spaces, a sign and a "$" or "0x" prefix, then digits up to the end; a trailing
// space or any other character gives no value.
std::optional<int> parseInt(const QByteArray& s) {
  const char* p = s.constData();
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  if (*p == '$') {
    base = 16;
    ++p;
  } else if ((p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
    base = 16;
    p += 2;
  }
  if (*p == 0) return std::nullopt;
  long long value = 0;
  for (; *p; ++p) {
    int digit;
    if (*p >= '0' && *p <= '9') digit = *p - '0';
    else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
    else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
    else return std::nullopt;
    value = value * base + digit;
    // Checked after each digit, so the long long cannot overflow however long the text is.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (p != s.constData() + s.size()) return std::nullopt;  // embedded zero byte
  // "$FFFFFFFF" gives -1, whereas the decimal "4294967295" passes the loop and is refused by the
  // int range check below.
  if (base == 16) {
    // Hex texts may name any 32-bit pattern.
    const auto bits = std::uint32_t(value);
    const int v = int(bits);
    return negative ? -v : v;
  }
  // Negated while still a long long, so that "-2147483648" is accepted.
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return int(value);
}

}  // namespace

QByteArray DVFloatToStrA(long double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15Lg", Value);
  QByteArray text(buf);
  // Locale-independent: the C library may have used another separator.
  text.replace(',', '.');
  // Shortens the C exponent: "1e+20" becomes "1E20" and "1e-05" becomes "1E-5".
  const qsizetype e = text.indexOf('e');
  if (e < 0) return text;
  QByteArray mantissa = text.left(e);
  QByteArray exponent = text.mid(e + 1);
  const bool negative = exponent.startsWith('-');
  if (exponent.startsWith('-') || exponent.startsWith('+')) exponent.remove(0, 1);
  while (exponent.size() > 1 && exponent.startsWith('0')) exponent.remove(0, 1);
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

long double DVStrToFloatA(const QByteArray& s) {
  const QByteArray trimmed = s.trimmed();
  // A comma is refused even where the locale uses one, so "1,5" throws everywhere.
  if (!trimmed.isEmpty() && !trimmed.contains(',')) {
    // strtold follows the C locale of the process; the engine writes points.
    QByteArray text = trimmed;
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] && point[0] != '.') text.replace('.', point[0]);
    char* end = nullptr;
    errno = 0;
    const long double value = std::strtold(text.constData(), &end);
    // The whole text must be consumed, and errno catches values out of range.
    if (end == text.constData() + text.size() && errno == 0) return value;
  }
  throw EConvertError("'" + s.toStdString() + "' is not a valid floating point value");
}

QByteArray DVIntToStrA(long long Value) { return QByteArray::number(Value); }

// Negative values show their 32-bit pattern: -1 gives "FFFFFFFF". Digits is a minimum width, so
// 255 with 4 gives "00FF" and longer results are not cut; above 32 it means no padding.
QByteArray DVIntToHexA(int Value, int Digits) {
  if (Digits > 32) Digits = 0;
  return QByteArray::number(std::uint32_t(Value), 16).toUpper().rightJustified(Digits, '0');
}

int DVStrToIntA(const QByteArray& s) {
  if (const auto v = parseInt(s)) return *v;
  throw EConvertError("'" + s.toStdString() + "' is not a valid integer value");
}

int DVStrToIntDefA(const QByteArray& s, int Default) { return parseInt(s).value_or(Default); }

// Positions count from 1, and 0 means not found: "b" in "abc" gives 2. The search ends at the
// first zero byte of s.
int DVPosA(const QByteArray& SubStr, const QByteArray& s) {
  if (SubStr.isEmpty()) return 0;
  const qsizetype zero = s.indexOf('\0');
  const QByteArray hay = zero >= 0 ? s.left(zero) : s;
  return int(hay.indexOf(SubStr) + 1);
}
