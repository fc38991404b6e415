/*
 * Keeps page lengths as plain numbers in one current unit and turns them into other units, DVF
 * lines and RTF words. Conversions go through UnitsPerInch, so a length means nothing without the
 * Units value beside it. Defaults are held in inches, and the "stored" tests compare with them to
 * decide which lines DVFText produces. Counting and saving DVF lines both start from DVFText,
 * while reading takes one line at a time and changes just the value it names. RTF output goes
 * through ToTwips, which can throw.
 */
#include "richtext/model/document/doc_parameters.h"

#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/drawing/screen_and_device.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Lengths in inches: 8.2677165354 * 25.4 is 210 mm and 11.692913386 * 25.4 is 297 mm. ResetLayout
// scales them when another unit is current.
constexpr long double DefPageWidth = 8.2677165354L;
constexpr long double DefPageHeight = 11.692913386L;
constexpr long double DefLeftRight = 1.25L;
constexpr long double DefTopBottom = 1;
constexpr long double DefHeaderFooter = 0.5L;

// The tolerance is so tight that a width off by 0.0000000001 already counts as changed.
bool Differs(long double Value, long double Default)
{
    return std::fabs(double(Value - Default)) > 1e-20;
}

// An index here is the case number in ReadProperyFromString, so the order of both must agree.
// Entry 0 is a filler, because index 0 there stands for an unknown name.
const char* const PropertyNames[] = {"", "Units", "Orientation", "ZoomPercent", "ZoomMode", "PageWidth", "PageHeight",
    "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "HeaderY", "FooterY", "MirrorMargins"};

} // namespace

void TDVDocParameters::Reset()
{
    Units = dvuInches;
    Orientation = poPortrait;
    ZoomPercent = 100;
    ZoomMode = dvzmCustom;
    MirrorMargins = false;
    PageWidth = DefPageWidth;
    PageHeight = DefPageHeight;
    LeftMargin = RightMargin = DefLeftRight;
    TopMargin = BottomMargin = DefTopBottom;
    HeaderY = FooterY = DefHeaderFooter;
}

void TDVDocParameters::ResetLayout()
{
    // Units and zoom are kept, so the inch defaults are scaled: in centimetres the left margin
    // becomes 1.25 * 2.54 = 3.175.
    const long double k = UnitsPerInch(Units);
    Orientation = poPortrait;
    MirrorMargins = false;
    PageWidth = DefPageWidth * k;
    PageHeight = DefPageHeight * k;
    LeftMargin = RightMargin = DefLeftRight * k;
    TopMargin = BottomMargin = DefTopBottom * k;
    HeaderY = FooterY = DefHeaderFooter * k;
}

void TDVDocParameters::ConvertToUnits(TDVUnits AUnits)
{
    if (AUnits == Units)
        return;
    // Both factors are read before Units changes. 1.25 inches to millimetres gives 1.25 * 25.4 / 1
    // = 31.75.
    const long double to = UnitsPerInch(AUnits), from = UnitsPerInch(Units);
    // Each length of the class has to be listed; one left out would keep its old number under the
    // new unit.
    for (long double* v : {&PageWidth, &PageHeight, &LeftMargin, &RightMargin, &TopMargin, &BottomMargin, &HeaderY, &FooterY})
        *v = *v * to / from;
    Units = AUnits;
}

long double TDVDocParameters::UnitsPerInch(TDVUnits Units)
{
    switch (Units) {
    case dvuInches: return 1;
    case dvuCentimeters: return 2.54L;
    case dvuMillimeters: return 25.4L;
    case dvuPicas: return 6;
    case dvuPoints: return 72;
    case dvuPixels: return DVGetPixelsPerInch();
    }
    return 1;
}

int TDVDocParameters::ToTwips(long double Value) const
{
    // An inch is 1440 twips, so 3.175 cm gives 3.175 * 1440 / 2.54 = 1800.
    const long double twips = std::nearbyint(Value * 1440 / UnitsPerInch(Units));
    // The test is a negated "in range" because both comparisons are false for NaN, which therefore
    // throws too.
    if (!(twips >= std::numeric_limits<int>::min() && twips <= std::numeric_limits<int>::max()))
        throw std::range_error("Range check error");
    return int(twips);
}

long double TDVDocParameters::FromTwips(int Value) const
{
    // UnitsPerInch comes first to make the product a long double, so a large twip count cannot
    // overflow int. 1800 twips in picas give 6 * 1800 / 1440 = 7.5.
    return UnitsPerInch(Units) * Value / 1440;
}

// These tests compare the bare number with the inch default, whatever Units is. After a switch to
// centimetres the default margin reads 3.175 and counts as stored.
bool TDVDocParameters::IsPageWidthStored() const { return Differs(PageWidth, DefPageWidth); }
bool TDVDocParameters::IsPageHeightStored() const { return Differs(PageHeight, DefPageHeight); }
bool TDVDocParameters::IsLeftMarginStored() const { return Differs(LeftMargin, DefLeftRight); }
bool TDVDocParameters::IsRightMarginStored() const { return Differs(RightMargin, DefLeftRight); }
bool TDVDocParameters::IsTopMarginStored() const { return Differs(TopMargin, DefTopBottom); }
bool TDVDocParameters::IsBottomMarginStored() const { return Differs(BottomMargin, DefTopBottom); }
bool TDVDocParameters::IsHeaderYStored() const { return Differs(HeaderY, DefHeaderFooter); }
bool TDVDocParameters::IsFooterYStored() const { return Differs(FooterY, DefHeaderFooter); }

// Uses the same tests as DVFText, so when this is true that text is empty.
bool TDVDocParameters::AreAllValuesDefault() const
{
    return Units == dvuInches && Orientation == poPortrait && ZoomPercent == 100 && ZoomMode == dvzmCustom && !MirrorMargins
        && !IsPageWidthStored() && !IsPageHeightStored() && !IsLeftMarginStored() && !IsRightMarginStored()
        && !IsTopMarginStored() && !IsBottomMarginStored() && !IsHeaderYStored() && !IsFooterYStored();
}

QByteArray TDVDocParameters::DVFText() const
{
    QByteArray out;
    // Enumerations are written as their ordinals, so reordering the enumerators would change the
    // meaning of saved lines.
    auto line = [&out](const char* name, const QByteArray& value) { out += QByteArray(name) + '=' + value + "\r\n"; };
    if (Units != dvuInches)
        line("Units", QByteArray::number(int(Units)));
    if (Orientation == poLandscape)
        line("Orientation", QByteArray::number(int(Orientation)));
    if (IsPageHeightStored())
        line("PageHeight", DVFloatToStrA(PageHeight));
    if (IsPageWidthStored())
        line("PageWidth", DVFloatToStrA(PageWidth));
    if (IsLeftMarginStored())
        line("LeftMargin", DVFloatToStrA(LeftMargin));
    if (IsRightMarginStored())
        line("RightMargin", DVFloatToStrA(RightMargin));
    if (IsTopMarginStored())
        line("TopMargin", DVFloatToStrA(TopMargin));
    if (IsBottomMarginStored())
        line("BottomMargin", DVFloatToStrA(BottomMargin));
    if (IsHeaderYStored())
        line("HeaderY", DVFloatToStrA(HeaderY));
    if (IsFooterYStored())
        line("FooterY", DVFloatToStrA(FooterY));
    if (ZoomPercent != 100)
        line("ZoomPercent", QByteArray::number(ZoomPercent));
    if (ZoomMode != dvzmCustom)
        line("ZoomMode", QByteArray::number(int(ZoomMode)));
    if (MirrorMargins)
        line("MirrorMargins", "1");
    return out;
}

int TDVDocParameters::GetDVFLineCount() const
{
    // Counting in the real text keeps the number in step with what SaveToDVF writes, at the cost
    // of building it again.
    return int(DVFText().count('\n'));
}

void TDVDocParameters::SaveToDVF(QIODevice& Stream) const
{
    Stream.write(DVFText());
}

bool TDVDocParameters::ReadProperyFromString(const QByteArray& s)
{
    const int eq = s.indexOf('=');
    if (eq < 0)
        return true;
    // Splits at the first "=", so further ones stay in the value. The name must match exactly,
    // including case.
    const QByteArray name = s.left(eq), value = s.mid(eq + 1);
    int index = 0;
    for (int i = 1; i < int(std::size(PropertyNames)); ++i)
        if (name == PropertyNames[i]) {
            index = i;
            break;
        }
    // Accepts 0 to count - 1 and writes the target only on success, so the caller's field stays as
    // it was on refusal.
    auto enumeration = [&value](int count, int& target) {
        const int v = DVStrToIntA(value);
        if (v < 0 || v >= count)
            return false;
        target = v;
        return true;
    };
    int v = 0;
    switch (index) {
    case 1:
        if (!enumeration(DVUnitsCount, v))
            return false;
        // Only the unit is set. The lengths in the other lines are already in it, so calling
        // ConvertToUnits here would scale them wrongly.
        Units = TDVUnits(v);
        return true;
    case 2:
        if (!enumeration(2, v))
            return false;
        Orientation = TPrinterOrientation(v);
        return true;
    case 3: ZoomPercent = DVStrToIntA(value); return true;
    case 4:
        if (!enumeration(3, v))
            return false;
        ZoomMode = TDVZoomMode(v);
        return true;
    case 5: PageWidth = DVStrToFloatA(value); return true;
    case 6: PageHeight = DVStrToFloatA(value); return true;
    case 7: LeftMargin = DVStrToFloatA(value); return true;
    case 8: RightMargin = DVStrToFloatA(value); return true;
    case 9: TopMargin = DVStrToFloatA(value); return true;
    case 10: BottomMargin = DVStrToFloatA(value); return true;
    case 11: HeaderY = DVStrToFloatA(value); return true;
    case 12: FooterY = DVStrToFloatA(value); return true;
    // Any text other than "0" switches mirroring on, an empty value included.
    case 13: MirrorMargins = value != "0"; return true;
    default: return true;
    }
}

void TDVDocParameters::SaveToRTF(QIODevice& Stream) const
{
    // Everything is collected first and written once at the end, so a range error from ToTwips
    // leaves the stream untouched.
    QByteArray out;
    // No space is needed between words: the backslash of the next one ends the number, and the
    // closing CR LF ends the last.
    auto word = [&out](const char* w, int n) { out += QByteArray(w) + QByteArray::number(n); };
    if (Orientation == poLandscape)
        out += "\\landscape";
    word("\\paperw", ToTwips(PageWidth));
    word("\\paperh", ToTwips(PageHeight));
    word("\\margl", ToTwips(LeftMargin));
    word("\\margr", ToTwips(RightMargin));
    word("\\margt", ToTwips(TopMargin));
    word("\\margb", ToTwips(BottomMargin));
    if (IsHeaderYStored())
        word("\\headery", ToTwips(HeaderY));
    if (IsFooterYStored())
        word("\\footery", ToTwips(FooterY));
    word("\\viewscale", ZoomPercent);
    // The ordinals differ from the RTF numbers (dvzmFullPage is 0 but is written as 1), so a cast
    // would not do.
    switch (ZoomMode) {
    case dvzmFullPage: out += "\\viewzk1"; break;
    case dvzmPageWidth: out += "\\viewzk2"; break;
    case dvzmCustom: out += "\\viewzk0"; break;
    }
    if (MirrorMargins)
        out += "\\margmirror";
    Stream.write(out + "\r\n");
}
