// A DVF record written by an item, taken apart for reading back: its header line and the lines after it.
#pragma once

#include <QByteArray>
#include <QList>

struct TDVFRecord
{
    QByteArray Header;
    QList<QByteArray> Lines;
    int ReadType() const { return Header.split(' ').value(4).toInt(); }
    // Where the item's own part of the header starts: after the sixth field.
    const char* HeaderTail() const
    {
        qsizetype tail = 0;
        for (int field = 0; field < 6; ++field)
            tail = Header.indexOf(' ', tail) + 1;
        return Header.constData() + tail;
    }
};

// Splits text records (CR LF line ends); trailing empty lines are dropped.
inline TDVFRecord DVFRecordOf(const QByteArray& written)
{
    TDVFRecord record;
    record.Lines = written.split('\n');
    for (QByteArray& line : record.Lines)
        line = line.trimmed();
    while (!record.Lines.isEmpty() && record.Lines.last().isEmpty())
        record.Lines.removeLast();
    record.Header = record.Lines.takeFirst();
    return record;
}
