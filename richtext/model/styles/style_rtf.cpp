// RTF character words of a text style.
#include "richtext/model/text/charsets.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/styles/font_info.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// Collects the words in one byte array and writes it in a single call. Colours go out as indexes
// into ColorTable and the font as a number from StyleToFont, so both must be built before the
// styles are written.
void TCustomDVFontInfo::SaveRTFToStream(QIODevice& Stream, int StyleNo, const TDVColorList& ColorTable,
    const TDVIntegerList& StyleToFont, double TwipsPerPixel) const
{
    // Indexed by UnderlineType, so the order here must follow that enumeration.
    static const char* const underlineWords[] = {"ul", "ulth", "uldb", "uld", "ulthd", "uldash", "ulthdash", "ulldash",
        "ulthldash", "uldashd", "ulthdashd", "uldashdd", "ulthdashdd"};
    const auto number = [](int v) { return QByteArray::number(v); };
    // A product of values a file gave, as far as a number of RTF holds.
    const auto rounded = [](double v) { return int(std::clamp(std::nearbyint(v), double(INT_MIN), double(INT_MAX))); };
    // A style number outside StyleToFont takes font 0.
    QByteArray out = "\\f" + number(StyleNo >= 0 && StyleNo < StyleToFont.Count() ? StyleToFont[StyleNo] : 0);
    if (Style.Contains(TFontStyle::fsBold))
        out += "\\b";
    if (Style.Contains(TFontStyle::fsItalic))
        out += "\\i";
    if (Style.Contains(TFontStyle::fsUnderline)) {
        out += QByteArray("\\") + underlineWords[UnderlineType];
        if (UnderlineColor != clNone)
            out += "\\ulc" + number(ColorTable.IndexOf(UnderlineColor));
    }
    if (Style.Contains(TFontStyle::fsStrikeOut))
        out += "\\strike";
    if (SubSuperScriptType == dvsssSubscript)
        out += "\\sub";
    else if (SubSuperScriptType == dvsssSuperScript)
        out += "\\super";
    if (VShift != 0) {
        const int halfPoints = rounded(std::abs(double(VShift)) * double(Size) / 50.0);
        out += (VShift > 0 ? "\\up" : "\\dn") + number(halfPoints);
    }
    if (CharScale != 100)
        out += "\\charscalex" + number(CharScale);
    // Pixels become twips: 2 pixels at 15 twips each give \expndtw30.
    if (CharSpacing != 0)
        out += "\\expndtw" + number(rounded(CharSpacing * TwipsPerPixel));
    if (StyleEx.Contains(dvfsAllCaps))
        out += "\\caps";
    if (BiDiMode == dvbdLeftToRight)
        out += "\\ltrch";
    else if (BiDiMode == dvbdRightToLeft)
        out += "\\rtlch";
    if (Charset != DEFAULT_CHARSET) {
        const TCustomDVInfos* styles = Collection();
        const auto* first = styles && styles->Count() > 0 ? dynamic_cast<const TCustomDVFontInfo*>(&styles->Item(0))
                                                          : nullptr;
        const int language = DVUCharsetToLanguage(Charset);
        // The language is written only where the charset differs from that of the first style in
        // the collection, so the first style itself never writes one.
        if ((!first || first->Charset != Charset) && language != 0)
            out += "\\lang" + number(language);
    }
    // \fs counts half points as well: size 10 becomes \fs20.
    out += "\\fs" + number(Size * 2);
    if (BackColor != clNone)
        out += "\\chcbpat" + number(ColorTable.IndexOf(BackColor));
    if (Color != clWindowText)
        out += "\\cf" + number(ColorTable.IndexOf(Color));
    Stream.write(out);
}
