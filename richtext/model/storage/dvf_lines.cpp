// The lines of a DVF stream: 8-bit text lines, binary blocks and raw UTF-16 lines.
#include "richtext/model/storage/dvf_reader.h"

#include "richtext/model/storage/dvf_bytes.h"

#include <QtEndian>

#include <cstring>

bool TDVFLineSource::HasLine(TDVFReadMode Mode) const
{
    if (FPos >= FData.size())
        return false;
    // Read as text, a zero byte ends the data.
    return Mode != rmText || FData[FPos] != 0;
}

QByteArray TDVFLineSource::TakeLine(TDVFReadMode Mode)
{
    const char* data = FData.constData();
    const qsizetype size = FData.size();
    const qsizetype start = FPos;
    if (Mode == rmBinary) {
        if (size - FPos < 4)
            DVFInvalidFormat();
        const std::int32_t length = qFromLittleEndian<std::int32_t>(data + FPos);
        if (length < 0 || length > size - FPos - 4)
            DVFInvalidFormat();
        FPos += 4 + length;
        return FData.mid(start + 4, length);
    }
    if (Mode == rmUnicode) {
        qsizetype p = FPos;
        while (p + 1 < size && !(data[p] == 0x29 && data[p + 1] == 0x20))
            p += 2;
        // A line the data ends in without its separator was cut off.
        if (p + 1 >= size)
            DVFInvalidFormat();
        FPos = p;
        return FData.mid(start, p - start);
    }
    qsizetype p = FPos;
    while (p < size && data[p] != '\r' && data[p] != '\n' && data[p] != 0)
        ++p;
    // Every text line ends in CR or LF: one the data (or a zero byte) ends in was cut off.
    if (p == size || data[p] == 0)
        DVFInvalidFormat();
    FPos = p;
    return FData.mid(start, p - start);
}

TDVFReadMode TDVFLineSource::EndLine(TDVFReadMode Mode)
{
    const auto skip = [&](char c) {
        if (FPos < FData.size() && FData[FPos] == c)
            ++FPos;
    };
    const auto skipParagraphSeparator = [&] {
        if (FData.size() - FPos >= 2 && FData[FPos] == 0x29 && FData[FPos + 1] == 0x20)
            FPos += 2;
    };
    switch (Mode) {
    case rmBeforeBinary:
    case rmBeforeUnicode:
        if (FData.size() - FPos < 2 || std::memcmp(FData.constData() + FPos, "\r\n", 2) != 0)
            DVFInvalidFormat();
        FPos += 2;
        return Mode == rmBeforeBinary ? rmBinary : rmUnicode;
    case rmBinary:
        return rmText;
    case rmUnicode:
        skipParagraphSeparator();
        return rmUnicode;
    case rmAfterUnicode:
        skipParagraphSeparator();
        return rmText;
    case rmText:
        break;
    }
    skip('\r');
    skip('\n');
    return rmText;
}
