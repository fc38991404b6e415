/*
 * Maps font charset numbers to code pages and languages by fixed tables, and packs language
 * numbers into wider identifiers. A charset without an entry is no error: it gets CP_ACP as its
 * code page and 0x0400 as its language.
 */
#include "richtext/model/text/charsets.h"

#include "richtext/model/text/code_page.h"

#include <stdexcept>

int DVUCharsetToCodePage(int Charset)
{
    switch (Charset) {
    case 0:
    case 254:
        return 1252;
    case 77:
        return CP_MACCP;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return CP_OEMCP;
    default:
        return CP_ACP;
    }
}

int DVUCharsetToLanguage(int Charset)
{
    switch (Charset) {
    case 0:
    // Charset 1 is listed here but takes the default in the code-page table, so the two switches
    // do not cover the same charsets.
    case 1:
    case 178:
    case 186:
    case 238:
        return 0;
    case 128:
        return 0x0411;
    case 129:
        return 0x0412;
    case 130:
        return 0x0812;
    case 134:
        return 0x0804;
    case 136:
        return 0x0404;
    case 161:
        return 0x0408;
    case 162:
        return 0x041F;
    case 163:
        return 0x042A;
    case 177:
        return 0x040D;
    case 204:
        return 0x0419;
    case 222:
        return 0x041E;
    default:
        return 0x0400;
    }
}

int DVUMakeLangID(int PrimaryLanguage, int SubLanguage)
{
    // Widened before the shift, so a large sublanguage cannot wrap back into range; a negative
    // argument keeps the result negative and is refused.
    const long long id = (long long)PrimaryLanguage | ((long long)SubLanguage << 10);
    if (id < 0 || id >= 65536)
        throw std::out_of_range("Range check error");
    return int(id);
}

int DVUMakeLCID(int LanguageID, int SortID)
{
    return LanguageID | (SortID << 16);
}

int DVULanguageToLCID(int PrimaryLanguage)
{
    // Sublanguage 1 is bit 0x0400: primary language 0x19 gives 0x0419.
    return DVUMakeLCID(DVUMakeLangID(PrimaryLanguage, 1), 0);
}
