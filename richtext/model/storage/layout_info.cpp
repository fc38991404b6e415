/*
 * Turns the layout record into a block of bytes and back. Both savers take the block from Bytes
 * and write it raw or as a hexadecimal line, while the text and stream loaders hand the raw block
 * to LoadBinary, which alone parses it and changes the record. A block holds two 32-bit numbers,
 * the kind and the count of bytes after them, then the view fields for kind 0 and, if present, the
 * paragraph fields.
 */
#include "richtext/model/storage/layout_info.h"

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/storage/dvf_bytes.h"

namespace {

constexpr int FullLayoutKind = 0;
constexpr int PageInfoKind = 1;
// Bytes of the view fields of a full layout, and of the four paragraph fields.
constexpr int ViewFieldsSize = 25;
constexpr int ParaFieldsSize = 16;

// Reads exactly Count bytes of a stream, checking the count against what the stream holds first.
QByteArray ReadExactly(QIODevice& Stream, std::int64_t Count)
{
    // A sequential stream cannot tell its size, so there a short block shows only in the loop.
    if (Count < 0 || (!Stream.isSequential() && Count > Stream.size() - Stream.pos()))
        DVFInvalidFormat();
    QByteArray bytes;
    while (bytes.size() < Count) {
        // Pieces of at most 64 KB keep a huge count from claiming its memory before the data
        // arrives.
        const QByteArray piece = Stream.read(std::min<std::int64_t>(Count - bytes.size(), 0x10000));
        if (piece.isEmpty())
            DVFInvalidFormat();
        bytes += piece;
    }
    return bytes;
}

} // namespace

QByteArray TDVLayoutInfo::Bytes(bool OnlyPageInfo) const
{
    const bool aborted = FirstParaAborted != 0 || LastParaAborted != 0;
    QByteArray bytes;
    DVFAppendInt32(bytes, OnlyPageInfo ? PageInfoKind : FullLayoutKind);
    // The count leaves out its own 8-byte head: a full block gives 25, or 25 + 16 = 41 with
    // paragraph fields, page info 0 or 16.
    DVFAppendInt32(bytes, (OnlyPageInfo ? 0 : ViewFieldsSize) + (aborted ? ParaFieldsSize : 0));
    if (!OnlyPageInfo) {
        for (const int value : {LeftMargin, RightMargin, TopMargin, BottomMargin, MinTextWidth, MaxTextWidth})
            DVFAppendInt32(bytes, value);
        bytes.append(char(BiDiMode));
    }
    // With both flags 0 the marker fields are not stored either, whatever they hold.
    if (aborted)
        for (const int value : {FirstParaAborted, LastParaAborted, FirstMarkerListNo, FirstMarkerLevel})
            DVFAppendInt32(bytes, value);
    return bytes;
}

void TDVLayoutInfo::SaveToStream(QIODevice& Stream, bool IncludeSize, bool OnlyPageInfo) const
{
    QByteArray block = Bytes(OnlyPageInfo);
    if (IncludeSize) {
        QByteArray length;
        DVFAppendInt32(length, std::int32_t(block.size()));
        block.prepend(length);
    }
    DVFWrite(Stream, block);
}

void TDVLayoutInfo::SaveTextToStream(QIODevice& Stream, bool OnlyPageInfo) const
{
    DVFWriteLine(Stream, DVFBytesToHex(Bytes(OnlyPageInfo)));
}

void TDVLayoutInfo::LoadBinary(const QByteArray& s)
{
    TDVFByteReader reader(s);
    const int kind = reader.Int32();
    int rest = reader.Int32();
    if ((kind != FullLayoutKind && kind != PageInfoKind) || rest < 0 || rest > reader.Remaining())
        DVFInvalidFormat();
    // Everything is read first, so that a damaged block leaves the record as it was.
    TDVLayoutInfo read = *this;
    if (kind == FullLayoutKind) {
        if (rest < ViewFieldsSize)
            DVFInvalidFormat();
        for (int* field : {&read.LeftMargin, &read.RightMargin, &read.TopMargin, &read.BottomMargin,
                 &read.MinTextWidth, &read.MaxTextWidth})
            *field = reader.Int32();
        const int bidi = reader.Byte();
        if (bidi > dvbdRightToLeft)
            DVFInvalidFormat();
        read.BiDiMode = TDVBiDiMode(bidi);
        rest -= ViewFieldsSize;
    }
    // With fewer than 16 bytes left, the paragraph fields keep the values the record had before.
    if (rest >= ParaFieldsSize) {
        for (int* field : {&read.FirstParaAborted, &read.LastParaAborted, &read.FirstMarkerListNo,
                 &read.FirstMarkerLevel})
            *field = reader.Int32();
        rest -= ParaFieldsSize;
    }
    // Bytes after the known fields are passed over, so a longer block still loads.
    reader.Skip(rest);
    read.Loaded = true;
    *this = read;
}

void TDVLayoutInfo::LoadText(const QByteArray& s)
{
    QByteArray bytes;
    if (!DVFDecodeHex(s, bytes))
        DVFInvalidFormat();
    LoadBinary(bytes);
}

void TDVLayoutInfo::LoadFromStream(QIODevice& Stream, bool IncludeSize)
{
    if (IncludeSize) {
        // The reader reads from bytes it does not own: they are kept while it reads.
        const QByteArray size = ReadExactly(Stream, 4);
        TDVFByteReader length(size);
        LoadBinary(ReadExactly(Stream, length.Int32()));
        return;
    }
    // Without a length in front, the head itself tells how much follows; it stays in the block
    // because LoadBinary reads it again.
    QByteArray block = ReadExactly(Stream, 8);
    TDVFByteReader head(block);
    head.Int32();
    block += ReadExactly(Stream, head.Int32());
    LoadBinary(block);
}
