// Numbers in 8-bit text for the DVF, RTF and HTML writers.
#pragma once

#include <QByteArray>

#include <optional>
#include <stdexcept>
#include <string>

// A text that is not a number.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const std::string& Message) : std::runtime_error(Message) { }
};

// General format, 15 significant digits, a point as separator whatever
// the locale ("NAN", "INF", "-INF" for the special values).
QByteArray DVFloatToStrA(long double Value);
// Decimal text with a point, optionally with an exponent; no locale is
// consulted. Raises EConvertError "'%s' is not a valid floating point
// value".
long double DVStrToFloatA(const QByteArray& s);
QByteArray DVIntToStrA(long long Value);
// Upper-case hex of the value as unsigned 32 bits, zero-padded to Digits
// (above 32 counts as 0).
QByteArray DVIntToHexA(int Value, int Digits);
// Decimal, or hex after "$" or "0x"; raises EConvertError
// "'%s' is not a valid integer value".
int DVStrToIntA(const QByteArray& s);
int DVStrToIntDefA(const QByteArray& s, int Default);
// The same, nullopt for a text that is not a number.
std::optional<int> DVTryStrToIntA(const QByteArray& s);
// 1-based position of SubStr in s (searched up to the first zero byte of
// s), 0 when absent.
int DVPosA(const QByteArray& SubStr, const QByteArray& s);
