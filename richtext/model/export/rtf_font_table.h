// The font table of the RTF writer: font names with their charsets.
#pragma once

#include "richtext/model/support/dv_list.h"

#include <QString>

struct TDVRTFFontTableItem
{
    QString FontName;
    unsigned char Charset = 0;
};

// The character set a font of Charset is given in the font table: the Macintosh (77) and PC (254)
// sets, whose bytes readers take as those of Mac Roman and code page 437 and read as the western
// set, as the western set (0); the OEM set (255), whose bytes readers take as those of code page
// 437 and this program as those of the system's OEM code page, as the default set; any other as it is.
int DVRTFFontCharset(int Charset);
// Whether 8-bit text of a font of Charset is written as its bytes: the font table's character set
// stands for the code page the text is in.
bool DVRTFWritesBytesOf(int Charset);

class TDVRTFFontTable : public TDVList<TDVRTFFontTableItem>
{
public:
    // First entry with this name (case-insensitive) and the font table's charset of Charset; -1
    // when none.
    int Find(const QString& FontName, int Charset) const;
    int AddUnique(const QString& FontName, int Charset);
};
