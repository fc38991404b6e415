// Little-endian integers in byte arrays and devices: the number layout of the tree's streams.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <cstring>

// The integer at Offset of Data; the caller has checked that its bytes are there.
template <typename T>
T ReadLE(const QByteArray& data, qint64 offset)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= std::uint64_t(static_cast<unsigned char>(data[offset + static_cast<qint64>(i)])) << (8 * i);
    return static_cast<T>(value);
}

template <typename T>
QByteArray BytesLE(T value)
{
    QByteArray bytes(static_cast<qsizetype>(sizeof(T)), '\0');
    const auto bits = static_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[static_cast<qsizetype>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
}

template <typename T>
void WriteLE(QIODevice& device, T value)
{
    device.write(BytesLE(value));
}
