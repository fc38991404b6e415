// A DVF record written by an item, taken apart for reading back: its header line and the lines after it.
#pragma once

#include "richtext/model/items/custom_item_info.h"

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

// Reads a record written by an item into Item: its header tail, then every line (the name line
// into ItemText); false as soon as a part is refused.
inline bool DVFReadRecord(
    TCustomDVItemInfo& Item, TCustomDVData* DVData, const QByteArray& Written, bool UTF8Strings, bool& AssStyleNameUsed)
{
    const TDVFRecord record = DVFRecordOf(Written);
    const char* p = record.HeaderTail();
    if (!Item.ReadDVFHeaderTail(p, DVData, UTF8Strings, AssStyleNameUsed))
        return false;
    TDVRawByteString name;
    TDVFReadMode mode = rmText;
    TDVFReadState state = rstHeader;
    const int count = int(record.Lines.size());
    for (int i = 0; i < count; ++i)
        if (!Item.ReadDVFLine(record.Lines[i], DVData, 0, i, count, name, mode, state, UTF8Strings, AssStyleNameUsed))
            return false;
    Item.ItemText = name;
    return true;
}
