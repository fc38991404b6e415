/*
 * Stores single settings of a style as keys of an INI section and reads them back. A writer skips
 * a value equal to its default, so the matching reader must be called with the same default to
 * restore it. Bad input is treated in one of two ways: ordinals fall back to the default, while
 * ranged numbers raise.
 */
#include "richtext/model/styles/style_ini.h"

#include <stdexcept>

namespace {
constexpr int PieceLength = 500;
} // namespace

void DVIniWriteInteger(TIniFile& ini, const QString& section, const QString& key, int value, int defaultValue)
{
    // A skipped value does not remove a key that is already there, so the section has to be erased
    // before a full save.
    if (value != defaultValue)
        ini.WriteInteger(section, key, value);
}

void DVIniWriteBool(TIniFile& ini, const QString& section, const QString& key, bool value, bool defaultValue)
{
    if (value != defaultValue)
        ini.WriteString(section, key, value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool DVIniReadBool(const TIniFile& ini, const QString& section, const QString& key, bool defaultValue)
{
    const QString value = ini.ReadString(section, key, defaultValue ? QStringLiteral("Yes") : QStringLiteral("No"));
    return value.toUpper() == QLatin1String("YES");
}

int DVIniReadInteger(const TIniFile& ini, const QString& section, const QString& key, int defaultValue)
{
    return ini.ReadInteger(section, key, defaultValue);
}

int DVIniReadOrdinal(const TIniFile& ini, const QString& section, const QString& key, int defaultValue, int last)
{
    const int value = ini.ReadInteger(section, key, defaultValue);
    return value < 0 || value > last ? defaultValue : value;
}

int DVIniReadRanged(const TIniFile& ini, const QString& section, const QString& key, int defaultValue, int low, int high)
{
    // The default is checked too: one outside low..high raises when the key is missing.
    const int value = ini.ReadInteger(section, key, defaultValue);
    if (value < low || value > high)
        throw std::out_of_range("Range check error");
    return value;
}

void DVIniWriteLongString(TIniFile& ini, const QString& section, const QString& key, const QString& value)
{
    // A text of 1200 characters gives Key_0 and Key_1 with 500 each and Key_2 with 200.
    for (qsizetype start = 0, piece = 0; start < value.size(); start += PieceLength, ++piece)
        ini.WriteString(section, key + QLatin1Char('_') + QString::number(piece), value.mid(start, PieceLength));
}

QString DVIniReadLongString(const TIniFile& ini, const QString& section, const QString& key)
{
    QString result;
    for (int piece = 0;; ++piece) {
        const QString part = ini.ReadString(section, key + QLatin1Char('_') + QString::number(piece), QString());
        if (part.isEmpty())
            return result;
        result += part;
    }
}
