/*
 * Converts the header and column settings between a byte array and a THeaderRecord. Reading goes
 * through a cursor that checks the remaining length before each value and throws EReadError on
 * short or out-of-range data. The version found at the start decides which fields are present,
 * while writing uses the current layout whatever version the record holds. The fields carry no
 * names or tags, so their order in the reading and writing functions must stay the same.
 */
#include "treegrid/stream/header_record.h"

#include "treegrid/stream/le_bytes.h"
#include "treegrid/stream/stream_errors.h"

#include <QBuffer>

namespace {
// Option bit that makes a column record carry its caption alignment.
constexpr std::uint32_t kUseCaptionAlignment = 1u << 14;
// The smallest column record (no version: 14 integers and two empty strings).
constexpr qint64 kSmallestColumnRecord = 14 * 4;

// Keeps a reference to the data, which must outlive the cursor. Each read moves the position on
// only after its length check has passed.
class TIntCursor
{
public:
    explicit TIntCursor(const QByteArray& data) : FData(data) {}
    std::int32_t Int()
    {
        Need(4);
        const auto value = ReadLE<std::int32_t>(FData, FPos);
        FPos += 4;
        return value;
    }
    // An integer that must lie within Low .. High.
    std::int32_t Ranged(std::int32_t low, std::int32_t high)
    {
        const std::int32_t value = Int();
        if (value < low || value > high)
            throw EReadError("Range check error");
        return value;
    }
    // A count or length that the rest of the data must hold, each item taking ItemSize bytes.
    std::int32_t Count(qint64 itemSize)
    {
        const std::int32_t count = Int();
        // Dividing the remaining bytes avoids an overflow that multiplying could cause, and stops
        // a bad count before memory is reserved for it. With 10 bytes left and items of 4, at most
        // 2 are accepted.
        if (count < 0 || count > Remaining() / itemSize)
            throw EReadError();
        return count;
    }
    QString Utf16(std::int32_t length)
    {
        // The length counts 16-bit units, and it is widened before doubling so that a large value
        // cannot overflow.
        Need(qint64(length) * 2);
        QString text(length, Qt::Uninitialized);
        for (std::int32_t i = 0; i < length; ++i)
            text[i] = QChar(ReadLE<std::uint16_t>(FData, FPos + 2 * i));
        FPos += qint64(length) * 2;
        return text;
    }
    QString Utf8(std::int32_t length)
    {
        // Here the length is in bytes, so the text may have fewer characters.
        Need(length);
        const QString text = QString::fromUtf8(FData.constData() + FPos, length);
        FPos += length;
        return text;
    }
    qint64 Remaining() const { return FData.size() - FPos; }
    qint64 Pos() const { return FPos; }

private:
    void Need(qint64 bytes)
    {
        if (bytes > Remaining())
            throw EReadError();
    }
    const QByteArray& FData;
    qint64 FPos = 0;
};

// The stored column options in today's numbering (bit 4, coParentColor, came with version 2).
std::uint32_t ConvertColumnOptions(std::int32_t stored, int version)
{
    if (stored < 0)
        throw EReadError("Range check error");
    const auto value = static_cast<std::uint32_t>(stored);
    if (version >= 3)
        return value & 0xFFFF;
    if (version == 2)
        return value & 0xFF;
    // Versions below 2 had no bit 4, so stored bits 4 to 6 move up by one and bit 4 stays clear:
    // 0x15 becomes 0x05 | 0x20 = 0x25.
    return (value & 0x0F) | ((value & 0x70) << 1);
}

void ParseColumn(TIntCursor& in, int version, TColumnRecord& column)
{
    column.Text = in.Utf16(in.Count(2));
    column.Hint = in.Utf16(in.Count(2));
    column.Width = in.Int();
    column.MinWidth = in.Int();
    column.MaxWidth = in.Int();
    column.Style = in.Ranged(0, 1);
    column.ImageIndex = in.Int();
    column.Layout = in.Ranged(0, 3);
    column.Margin = in.Int();
    column.Spacing = in.Int();
    column.BiDiMode = in.Ranged(0, 3);
    column.Options = ConvertColumnOptions(in.Int(), version);
    // The Has flags record which optional fields the stream really held; for older versions those
    // fields keep their defaults.
    if (version > 0) {
        column.HasTag = true;
        column.Tag = in.Int();
        column.Alignment = in.Ranged(0, 2);
    }
    if (version > 1) {
        column.HasColor = true;
        column.Color = in.Int();
    }
    // The option bit alone is not enough: the mask for versions 3 to 5 lets it through, but their
    // records hold no caption alignment.
    if (version > 5 && (column.Options & kUseCaptionAlignment)) {
        column.HasCaptionAlignment = true;
        column.CaptionAlignment = in.Ranged(0, 2);
    }
}
} // namespace

// Fills the record field by field and returns the number of bytes used, so data may follow the
// header. If it throws, the record can be left partly filled.
qint64 ParseHeaderRecord(const QByteArray& data, THeaderRecord& record)
{
    TIntCursor in(data);
    // A stream without a version starts with its column count; a versioned one with a negative marker.
    if (data.size() >= 4 && ReadLE<std::int32_t>(data, 0) < 0) {
        in.Int();
        record.Version = in.Ranged(0, HeaderStreamVersion);
    } else {
        // With -1 every later test for a minimum version fails, so only the basic fields are read.
        record.Version = -1;
    }
    const int version = record.Version;
    const std::int32_t count = in.Count(kSmallestColumnRecord);
    record.Columns.assign(static_cast<std::size_t>(count), TColumnRecord());
    for (TColumnRecord& column : record.Columns)
        ParseColumn(in, version, column);
    record.PositionToIndex.clear();
    if (count > 0) {
        std::vector<bool> taken(static_cast<std::size_t>(count), false);
        // The indexes must form a permutation. For three columns 2, 0, 1 is accepted, while 2, 0,
        // 2 throws at the third entry; since none may repeat, none can be missing.
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t index = in.Ranged(0, count - 1);
            if (taken[static_cast<std::size_t>(index)])
                throw EReadError("Range check error");
            taken[static_cast<std::size_t>(index)] = true;
            record.PositionToIndex.push_back(index);
        }
    }
    if (version > 4)
        record.DefaultWidth = in.Int();
    record.AutoSizeIndex = in.Int();
    record.Background = in.Int();
    record.Height = in.Int();
    record.Options = static_cast<std::uint32_t>(in.Ranged(0, 0xFFFF));
    record.Style = in.Ranged(0, 3);
    record.FontColor = in.Int();
    record.FontHeight = in.Int();
    record.FontName = in.Utf8(in.Count(1));
    record.FontPitch = in.Ranged(0, 2);
    record.FontStyle = static_cast<std::uint32_t>(in.Ranged(0, 15));
    if (version > 0) {
        record.MainColumn = in.Int();
        record.SortColumn = in.Int();
        record.SortDirection = in.Ranged(0, 1);
    }
    if (version > 4) {
        record.ParentFont = in.Ranged(0, 1);
        record.MaxHeight = in.Int();
        // MaxHeight has to be read first because it is the upper limit here. A negative MaxHeight
        // makes this read throw for every value.
        record.MinHeight = in.Ranged(0, record.MaxHeight);
        record.DefaultHeight = in.Int();
        record.MaxHeightPercent = in.Ranged(0, 100);
        record.MaxWidthPercent = in.Ranged(0, 100);
        record.MinHeightPercent = in.Ranged(0, 100);
        record.MinWidthPercent = in.Ranged(0, 100);
    }
    return in.Pos();
}

// The Has flags of the columns are not consulted: tag, alignment and color are written for each
// column.
QByteArray FormatHeaderRecord(const THeaderRecord& record)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    auto put = [&](std::int64_t value) { WriteLE(out, static_cast<std::int32_t>(value)); };
    auto putText = [&](const QString& text) {
        put(text.size());
        for (QChar c : text)
            WriteLE(out, static_cast<std::uint16_t>(c.unicode()));
    };
    // The negative marker tells the reader that a version follows instead of a column count.
    put(-1);
    put(HeaderStreamVersion);
    put(static_cast<std::int64_t>(record.Columns.size()));
    for (const TColumnRecord& c : record.Columns) {
        putText(c.Text);
        putText(c.Hint);
        for (std::int64_t v : {std::int64_t(c.Width), std::int64_t(c.MinWidth), std::int64_t(c.MaxWidth),
                               std::int64_t(c.Style), std::int64_t(c.ImageIndex), std::int64_t(c.Layout),
                               std::int64_t(c.Margin), std::int64_t(c.Spacing), std::int64_t(c.BiDiMode),
                               std::int64_t(c.Options), std::int64_t(c.Tag), std::int64_t(c.Alignment),
                               std::int64_t(c.Color)})
            put(v);
        // Written under the same option bit that ParseColumn tests, or the reader would lose its
        // place in the data.
        if (c.Options & kUseCaptionAlignment)
            put(c.CaptionAlignment);
    }
    // No length is written for this list, so it must hold one index per column.
    for (std::int32_t index : record.PositionToIndex)
        put(index);
    // Encoded first because the stored length is in bytes: a single "é" is written with length 2.
    const QByteArray fontName = record.FontName.toUtf8();
    for (std::int64_t v : {std::int64_t(record.DefaultWidth), std::int64_t(record.AutoSizeIndex),
                           std::int64_t(record.Background), std::int64_t(record.Height),
                           std::int64_t(record.Options), std::int64_t(record.Style),
                           std::int64_t(record.FontColor), std::int64_t(record.FontHeight),
                           std::int64_t(fontName.size())})
        put(v);
    out.write(fontName);
    for (std::int64_t v : {std::int64_t(record.FontPitch), std::int64_t(record.FontStyle),
                           std::int64_t(record.MainColumn), std::int64_t(record.SortColumn),
                           std::int64_t(record.SortDirection), std::int64_t(record.ParentFont),
                           std::int64_t(record.MaxHeight), std::int64_t(record.MinHeight),
                           std::int64_t(record.DefaultHeight), std::int64_t(record.MaxHeightPercent),
                           std::int64_t(record.MaxWidthPercent), std::int64_t(record.MinHeightPercent),
                           std::int64_t(record.MinWidthPercent)})
        put(v);
    out.close();
    return bytes;
}
