// What the fuzz targets share: the input taken apart into values, and the check that aborts.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Hands out the bytes of one fuzz input as values, front to back; past the end every
// value is zero or empty, so a target never needs to check the length itself.
class TFuzzInput
{
public:
    TFuzzInput(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) { }

    bool Empty() const { return FPos >= FSize; }

    std::uint8_t Byte() { return Empty() ? 0 : FData[FPos++]; }
    bool Bool() { return Byte() & 1; }

    // Four bytes, little-endian: any int, the extremes included.
    std::int32_t Int()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(Byte()) << (8 * i);
        return std::int32_t(value);
    }

    // A length byte, then up to that many bytes (at most maxSize).
    QByteArray Bytes(int maxSize = 255)
    {
        const std::size_t wanted = std::size_t(Byte()) % std::size_t(maxSize + 1);
        const std::size_t count = wanted < FSize - FPos ? wanted : FSize - FPos;
        const QByteArray bytes(reinterpret_cast<const char*>(FData + FPos), qsizetype(count));
        FPos += count;
        return bytes;
    }

    // A length byte, then that many UTF-16 code units, low byte first (unpaired halves
    // of surrogates, U+FEFF and U+0000 included).
    QString Text(int maxSize = 127)
    {
        const QByteArray bytes = Bytes(2 * maxSize);
        QString text;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return text;
    }

    // Everything not handed out yet.
    QByteArray Rest()
    {
        const QByteArray bytes(reinterpret_cast<const char*>(FData + FPos), qsizetype(FSize - FPos));
        FPos = FSize;
        return bytes;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// A property of the code under test: when it does not hold, says which and aborts, so that
// libFuzzer keeps the input and the seed replay fails.
inline void FuzzCheck(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property does not hold: %s\n", what);
    std::abort();
}

// A folder for the files a target writes, removed with the object: in memory where the
// system has /dev/shm, since a target writes on every run.
inline std::unique_ptr<QTemporaryDir> MakeFuzzFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    return std::make_unique<QTemporaryDir>(
        (QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/pelmar-fuzz-XXXXXX"));
}
