// The font table of the RTF writer: font names with their charsets.
#pragma once

#include "richtext/model/support/dv_list.h"

#include <QString>

struct TDVRTFFontTableItem
{
    QString FontName;
    unsigned char Charset = 0;
};

class TDVRTFFontTable : public TDVList<TDVRTFFontTableItem>
{
public:
    // First entry with this name (case-insensitive) and charset; -1 when none.
    int Find(const QString& FontName, unsigned char Charset) const;
    int AddUnique(const QString& FontName, unsigned char Charset);
};
