#include "richtext/model/export/rtf_font_table.h"

#include <memory>
#include <utility>

int TDVRTFFontTable::Find(const QString& FontName, unsigned char Charset) const
{
    for (int i = 0; i < Count(); ++i) {
        const TDVRTFFontTableItem* item = Items(i);
        if (item->Charset == Charset && QString::compare(item->FontName, FontName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TDVRTFFontTable::AddUnique(const QString& FontName, unsigned char Charset)
{
    const int index = Find(FontName, Charset);
    if (index >= 0)
        return index;
    auto item = std::make_unique<TDVRTFFontTableItem>();
    item->FontName = FontName;
    item->Charset = Charset;
    return Add(std::move(item));
}
