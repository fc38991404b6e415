#include "richtext/model/styles/style_ini.h"

#include <stdexcept>

namespace {
constexpr int PieceLength = 500;
} // namespace

void DVIniWriteInteger(TIniFile& Ini, const QString& Section, const QString& Key, int Value, int Default)
{
    if (Value != Default)
        Ini.WriteInteger(Section, Key, Value);
}

void DVIniWriteBool(TIniFile& Ini, const QString& Section, const QString& Key, bool Value, bool Default)
{
    if (Value != Default)
        Ini.WriteString(Section, Key, Value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool DVIniReadBool(const TIniFile& Ini, const QString& Section, const QString& Key, bool Default)
{
    const QString value = Ini.ReadString(Section, Key, Default ? QStringLiteral("Yes") : QStringLiteral("No"));
    return value.toUpper() == QLatin1String("YES");
}

int DVIniReadInteger(const TIniFile& Ini, const QString& Section, const QString& Key, int Default)
{
    return Ini.ReadInteger(Section, Key, Default);
}

int DVIniReadOrdinal(const TIniFile& Ini, const QString& Section, const QString& Key, int Default, int Last)
{
    const int value = Ini.ReadInteger(Section, Key, Default);
    return value < 0 || value > Last ? Default : value;
}

int DVIniReadRanged(const TIniFile& Ini, const QString& Section, const QString& Key, int Default, int Low, int High)
{
    const int value = Ini.ReadInteger(Section, Key, Default);
    if (value < Low || value > High)
        throw std::out_of_range("Range check error");
    return value;
}

void DVIniWriteLongString(TIniFile& Ini, const QString& Section, const QString& Key, const QString& Value)
{
    for (qsizetype start = 0, piece = 0; start < Value.size(); start += PieceLength, ++piece)
        Ini.WriteString(Section, Key + QLatin1Char('_') + QString::number(piece), Value.mid(start, PieceLength));
}

QString DVIniReadLongString(const TIniFile& Ini, const QString& Section, const QString& Key)
{
    QString result;
    for (int piece = 0;; ++piece) {
        const QString part = Ini.ReadString(Section, Key + QLatin1Char('_') + QString::number(piece), QString());
        if (part.isEmpty())
            return result;
        result += part;
    }
}
