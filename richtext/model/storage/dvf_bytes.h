// Little-endian integers and length-checked reading of the binary parts of DVF streams.
#pragma once

#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/storage/dvf_routines.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

// Kinds of document records (the records that carry no item), as written and read.
enum TDocumentRecordKind {
    TextStylesRecord = 1,
    ParaStylesRecord = 2,
    LayoutRecord = 3,
    ListStylesRecord = 4,
    DocPropertiesRecord = 5,
    MarkerStateRecord = 6,
    PageParametersRecord = 7
};

// Data that is not DVF: raises EDocViewError "Invalid DVF format".
[[noreturn]] inline void DVFInvalidFormat()
{
    throw EDocViewError(DVErrInvalidDVFFormat);
}

inline void DVFAppendInt32(QByteArray& Bytes, std::int32_t Value)
{
    const std::int32_t le = qToLittleEndian(Value);
    Bytes.append(reinterpret_cast<const char*>(&le), 4);
}

inline void DVFAppendInt64(QByteArray& Bytes, std::int64_t Value)
{
    const std::int64_t le = qToLittleEndian(Value);
    Bytes.append(reinterpret_cast<const char*>(&le), 8);
}

// Hexadecimal text decoded as a whole: false for an odd length or any character that is not a
// hexadecimal digit.
inline bool DVFDecodeHex(const QByteArray& Hex, QByteArray& Bytes)
{
    Bytes = DVFHexToBytes(Hex);
    return Bytes.size() * 2 == Hex.size();
}

// Reads from bytes it does not own; every read past the end raises EDocViewError "Invalid DVF
// format", so a length or count taken from the data is checked before anything is allocated.
class TDVFByteReader
{
public:
    explicit TDVFByteReader(const QByteArray& Bytes) : FData(Bytes.constData()), FSize(Bytes.size()) { }

    qsizetype Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }
    std::uint8_t Byte()
    {
        Need(1);
        return std::uint8_t(FData[FPos++]);
    }
    std::int32_t Int32()
    {
        Need(4);
        const std::int32_t v = qFromLittleEndian<std::int32_t>(FData + FPos);
        FPos += 4;
        return v;
    }
    std::int64_t Int64()
    {
        Need(8);
        const std::int64_t v = qFromLittleEndian<std::int64_t>(FData + FPos);
        FPos += 8;
        return v;
    }
    // Count bytes; a negative count is as bad as one beyond the end.
    QByteArray Bytes(std::int64_t Count)
    {
        Need(Count);
        QByteArray result(FData + FPos, qsizetype(Count));
        FPos += qsizetype(Count);
        return result;
    }
    void Skip(std::int64_t Count)
    {
        Need(Count);
        FPos += qsizetype(Count);
    }

private:
    void Need(std::int64_t Count) const
    {
        if (Count < 0 || Count > Remaining())
            DVFInvalidFormat();
    }
    const char* FData;
    qsizetype FSize;
    qsizetype FPos = 0;
};
