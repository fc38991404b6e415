// The header stream's content as plain values: parsed and checked whole before a header takes it.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

// The current version of the header stream.
inline constexpr int HeaderStreamVersion = 6;

struct TColumnRecord
{
    QString Text;
    QString Hint;
    std::int32_t Width = 0, MinWidth = 0, MaxWidth = 0, Style = 0, ImageIndex = 0, Layout = 0, Margin = 0,
                 Spacing = 0, BiDiMode = 0;
    // The options as the current version numbers them.
    std::uint32_t Options = 0;
    std::int32_t Tag = 0, Alignment = 0, Color = 0, CaptionAlignment = 0;
    bool HasTag = false, HasColor = false, HasCaptionAlignment = false;
};

struct THeaderRecord
{
    int Version = HeaderStreamVersion;
    std::vector<TColumnRecord> Columns;
    // The column index at each position.
    std::vector<std::int32_t> PositionToIndex;
    std::int32_t DefaultWidth = 0, AutoSizeIndex = 0, Background = 0, Height = 0, Style = 0;
    std::uint32_t Options = 0;
    std::int32_t FontColor = 0, FontHeight = 0, FontPitch = 0;
    std::uint32_t FontStyle = 0;
    QString FontName;
    std::int32_t MainColumn = 0, SortColumn = 0, SortDirection = 0;
    std::int32_t ParentFont = 0, MaxHeight = 0, MinHeight = 0, DefaultHeight = 0;
    std::int32_t MaxHeightPercent = 0, MaxWidthPercent = 0, MinHeightPercent = 0, MinWidthPercent = 0;
};

// Parses a header stream at Data's start and answers how many bytes it took. Throws EReadError for data that
// ends early, negative or impossible counts and lengths, a position array that is not a permutation, options
// out of range, unknown enumeration values and versions newer than the current one.
qint64 ParseHeaderRecord(const QByteArray& data, THeaderRecord& record);
// The version-6 stream of a record.
QByteArray FormatHeaderRecord(const THeaderRecord& record);
