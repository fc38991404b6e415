// DVF forms of pictures: hex text, raw bytes and binary blocks of a graphic's stream form.
#pragma once

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstdint>

// A graphic is any type with SaveToStream(QIODevice&) and LoadFromStream(QIODevice&); loading raises
// when the data is not a picture (callers catch it).

// A 4-byte length, then the graphic's stream form; the length is patched
// after the graphic was written, and the stream is left at the end.
template <typename TGraphic> void DVFSavePictureBinary(QIODevice& Stream, const TGraphic& Graphic)
{
    const qint64 start = Stream.pos();
    const char placeholder[4] = {0, 0, 0, 0};
    Stream.write(placeholder, 4);
    Graphic.SaveToStream(Stream);
    const qint64 end = Stream.pos();
    const auto n = std::uint32_t(end - start - 4);
    const char length[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    Stream.seek(start);
    Stream.write(length, 4);
    Stream.seek(end);
}

template <typename TGraphic> QByteArray DVFPictureToBytes(const TGraphic& Graphic)
{
    TDVMemoryStream stream;
    Graphic.SaveToStream(stream);
    return stream.ToByteArray();
}

template <typename TGraphic> QByteArray DVFSavePictureHex(const TGraphic& Graphic)
{
    return DVFBytesToHex(DVFPictureToBytes(Graphic));
}

template <typename TGraphic> void DVFLoadPictureBytes(const QByteArray& s, TGraphic& Graphic)
{
    TDVMemoryStream stream;
    stream.Write(s.constData(), s.size());
    stream.Seek(0, soFromBeginning);
    Graphic.LoadFromStream(stream);
}

// Decodes the hex text and loads the graphic from what was decoded (also
// after a bad digit); answers whether the whole text decoded.
template <typename TGraphic> bool DVFLoadPictureHex(const QByteArray& Hex, TGraphic& Graphic)
{
    TDVMemoryStream stream;
    const bool decoded = DVFHexToStream(Hex, stream);
    stream.Seek(0, soFromBeginning);
    Graphic.LoadFromStream(stream);
    return decoded;
}

// Reads a 4-byte length and that many bytes, and loads the graphic from
// them. A negative length or one beyond the remaining data raises
// EStreamError before anything is allocated.
template <typename TGraphic> void DVFLoadPictureBinary(QIODevice& Stream, TGraphic& Graphic)
{
    unsigned char length[4];
    if (Stream.read(reinterpret_cast<char*>(length), 4) != 4)
        throw EStreamError("Stream read error");
    const auto n = std::int32_t(std::uint32_t(length[0]) | (std::uint32_t(length[1]) << 8)
        | (std::uint32_t(length[2]) << 16) | (std::uint32_t(length[3]) << 24));
    if (n < 0 || (!Stream.isSequential() && n > Stream.size() - Stream.pos()))
        throw EStreamError("Invalid picture data length");
    // Read in pieces, so that a length a sequential stream cannot back up
    // costs no more memory than the data that is really there.
    QByteArray bytes;
    while (bytes.size() < n) {
        const QByteArray piece = Stream.read(std::min<qint64>(n - bytes.size(), 0x10000));
        if (piece.isEmpty())
            throw EStreamError("Stream read error");
        bytes += piece;
    }
    DVFLoadPictureBytes(bytes, Graphic);
}
