// RTF import: the text and paragraph styles for the reader's formatting, chosen, closest or added, and the conversion of borders and tabs.
#include "richtext/interchange/rtf/import/dv_rtf_import.h"

#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/styles/similarity.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/model/styles/para_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <QDataStream>

#include <cmath>

namespace {

int Round(double v)
{
    return int(std::clamp(std::nearbyint(v), -1e9, 1e9));
}

TDVBiDiMode BiDi(TDVRTFBiDiMode Mode)
{
    switch (Mode) {
    case rtf_bidi_LTR: return dvbdLeftToRight;
    case rtf_bidi_RTL: return dvbdRightToLeft;
    default: return dvbdUnspecified;
    }
}

// Whether a style's reading direction counts in the choice: the document has one, or the text or
// paragraph gives its own (a right-to-left paragraph stays so in a document of no direction).
bool BiDiCounts(TDVBiDiMode DocBiDi, TDVRTFBiDiMode Mode)
{
    return DocBiDi != dvbdUnspecified || Mode != rtf_bidi_Unspecified;
}

int Sign(int v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// A key of values compared for equality.
class TKey
{
public:
    // Each number takes the same eight bytes whatever its original type, so the fields of a key
    // always line up. Values must be written in the same order wherever keys are to be compared.
    TKey& operator<<(long long v)
    {
        FData.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // The length goes first, so neighbouring strings cannot run into each other: "ab" and "c" give
    // another key than "a" and "bc".
    TKey& operator<<(const QString& s)
    {
        *this << (long long)s.size();
        FData.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        return *this;
    }
    QByteArray Data() const { return FData; }

private:
    QByteArray FData;
};

// The run's text values that a text style is matched on.
struct TRunValues
{
    QString N;
    int C = 1, S = 1, P = 0, V = 0;
    TDVBiDiMode BiDi = dvbdUnspecified;
};

// The font name is put in lower case, because names that differ only in case mean the same font.
TKey& operator<<(TKey& k, const TRunValues& r)
{
    return k << r.N.toLower() << r.C << r.S << r.P << r.V << r.BiDi;
}

// The line spacing a paragraph style gets for a spacing that is not a multiple: exact beyond three
// pixels, at least one pixel or more, else single.
std::pair<TDVLineSpacingType, int> FixedSpacing(int SpacingTw, double PixelsPerTwip)
{
    // The sign carries the meaning: negative is an exact height, positive a minimum. At 15 twips
    // per pixel, -240 gives exactly 16 pixels and 240 at least 16, while -30 would be only 2
    // pixels and falls back to single spacing.
    const int v = Round(SpacingTw * PixelsPerTwip);
    if (SpacingTw <= 0)
        return -v > 3 ? std::pair(dvlsLineHeightExact, -v) : std::pair(dvlsPercent, 100);
    return v >= 1 ? std::pair(dvlsLineHeightAtLeast, v) : std::pair(dvlsPercent, 100);
}

// The full thickness of a border across its lines and gaps. A double border of width 1 with a gap
// of 1 takes 3 pixels, a triple one 5. AddedParaStyle needs this to make room for the border in
// the indents.
int BorderTotal(TDVBorderStyle Style, int Width, int Inner)
{
    switch (Style) {
    case dvbSingle: return Width;
    case dvbDouble: return 2 * Width + Inner;
    case dvbTriple: return 3 * Width + 2 * Inner;
    case dvbThickInside:
    case dvbThickOutside: return 3 * Width + Inner;
    default: return 0;
    }
}

} // namespace

// Lets the application veto a style; without a handler every style is allowed. The closest-style
// functions do not use their cache while a handler is set, as its answer may change between calls.
bool TDVRTFReaderProperties::TImport::Allowed(int StyleNo, bool TextStyle) const
{
    bool allow = true;
    if (Owner.OnAllowUseStyle)
        Owner.OnAllowUseStyle(StyleNo, TextStyle, allow);
    return allow;
}

// Brings the lookup tables up to date and returns them; call it before each lookup and after
// adding a style. It watches only the sheet and the number of styles, so it relies on text and
// paragraph styles not being edited in place during the import.
TDVRTFReaderProperties::TImport::TStyleCache& TDVRTFReaderProperties::TImport::Cache()
{
    TStyleCache& c = FCache;
    const int texts = DVStyle->TextStyles().Count();
    const int paras = DVStyle->ParaStyles().Count();
    // Another sheet, or fewer styles than were counted, makes the stored numbers meaningless, so
    // everything is dropped and rebuilt from style 0.
    if (c.Sheet != DVStyle || texts < c.TextCount || paras < c.ParaCount) {
        c = TStyleCache();
        c.Sheet = DVStyle;
    }
    // Styles appended since (by this import or by anyone) join the exact keys; the closest
    // answers are worked out again.
    if (texts != c.TextCount) {
        for (int i = c.TextCount; i < texts; ++i) {
            const TFontInfo& f = DVStyle->TextStyles()[i];
            // StyleEx is not part of the key. A style that has any of it would look equal to a
            // plain one, so it is left out.
            if (f.StyleEx.Empty())
                c.ExactText.insert(TextKey(f), i);
        }
        c.TextCount = texts;
        // A new style may be closer than the one chosen before, so the remembered answers cannot
        // be kept.
        c.ClosestText.clear();
    }
    if (paras != c.ParaCount) {
        for (int i = c.ParaCount; i < paras; ++i)
            c.ExactPara.insert(ParaKey(DVStyle->ParaStyles()[i]), i);
        c.ParaCount = paras;
        c.ClosestPara.clear();
    }
    return c;
}

// Builds the key by which AddedTextStyle recognises an existing style. Each property set there
// must be written here, StyleEx excepted, or runs that differ in it would share one style.
QByteArray TDVRTFReaderProperties::TImport::TextKey(const TFontInfo& f) const
{
    // insert() keeps the first style of a key: later equal ones never replace it.
    TKey k;
    TRunValues r;
    r.N = f.FontName;
    r.C = f.Charset;
    r.S = f.Size;
    r.P = f.CharSpacing;
    r.V = f.VShift;
    r.BiDi = f.BiDiMode;
    k << r << (long long)f.Color << (long long)f.BackColor << (long long)f.Style.Bits() << f.CharScale
      << f.SubSuperScriptType << (long long)f.Protection.Bits() << f.UnderlineType << (long long)f.UnderlineColor
      << f.Unicode << f.Jump;
    return k.Data();
}

// Chooses the text style for the run being read, by the mode the application set: a fixed style,
// the closest existing one, or an exact one that is added when missing. The font name and charset
// are settled here, so both searches work with the same values.
int TDVRTFReaderProperties::TImport::TextStyle(bool Unicode, bool Protect)
{
    if (Owner.TextStyleMode == dvrsUseSpecified)
        return Owner.FTextStyleNo;
    if (!DVStyle || Reader.FontTable().empty())
        return 0;
    const TDVRTFCharProperties& chars = Reader.RTFState().CharProps;
    // Whether the run is a link is read from the code of the field around it.
    const bool h = Reader.RTFState().FieldCode().contains(QLatin1String("HYPERLINK"));
    const TDVRTFFont* font = CurrentFont();
    // A name given by the run itself comes before the one from the font table.
    const QString n = !chars.FontName.isEmpty() ? chars.FontName : font ? font->Name : QString();
    int c = font ? font->Charset : RTFDefaultCharset;
    // The two symbol fonts get charset 2 whatever the font table says, and they are exempt from
    // the charset for Unicode text below.
    if (chars.FontName == QLatin1String("Symbol") || chars.FontName == QLatin1String("Wingdings"))
        c = 2;
    else {
        // Charsets 254 and 77 are replaced by 0 first; the charset for Unicode text, if in use,
        // then overrides whatever was found.
        if (c == 254 || c == 77)
            c = 0;
        if (Unicode && Owner.UseCharsetForUnicode)
            c = Owner.CharsetForUnicode;
    }
    if (Owner.TextStyleMode == dvrsUseClosest)
        return ClosestTextStyle(Unicode, Protect, h, n, c);
    return AddedTextStyle(Unicode, Protect, h, n, c);
}

// Scores each permitted style against the run and returns the best. The weights are relative: a
// difference in charset, bold or italic costs more than one in the font name. If no style scores
// above zero, the answer is style 0.
int TDVRTFReaderProperties::TImport::ClosestTextStyle(bool Unicode, bool Protect, bool H, const QString& N, int C)
{
    const TDVRTFCharProperties& chars = Reader.RTFState().CharProps;
    // The size is a divisor in the line for the vertical shift, so 0 is raised to 1. A shift of 6
    // at size 20 gives 6 * 50 / 20 = 15.
    const int s = chars.Size == 0 ? 1 : chars.Size;
    const int p = Px(chars.CharSpacingTw);
    const int v = Round(chars.VShiftPt * 50.0 / s);
    const TDVBiDiMode docBiDi = DVData->GetBiDiMode();
    TStyleCache& cache = Cache();
    TKey key;
    if (!Owner.OnAllowUseStyle) {
        // The key has to hold each value of the run that the scoring reads; one left out would let
        // a run get the answer worked out for a different one.
        key << N.toLower() << C << s << p << v << BiDi(chars.BiDiMode) << (long long)chars.Color
            << (long long)chars.BackColor << (long long)chars.UnderlineColor << chars.AllCaps
            << (long long)chars.Style.Bits() << chars.UnderlineType << chars.CharScaleX << chars.SScriptType << Unicode
            << Protect << H;
        const auto found = cache.ClosestText.constFind(key.Data());
        if (found != cache.ClosestText.constEnd())
            return *found;
    }
    TDVProtectOptions protection;
    if (Protect)
        protection.Include(dvprDoNotAutoSwitch);
    const QString n = N.toLower();
    int best = 0, result = 0;
    const TFontInfos& styles = DVStyle->TextStyles();
    for (int i = 0; i < styles.Count(); ++i) {
        const TFontInfo& f = styles[i];
        // These are conditions, not scores. A link needs a Jump style, and other text may use one
        // only if UseHypertextStyles allows it. The handler is asked last, so it sees only styles
        // that are otherwise possible.
        if (f.Unicode != Unicode || (H ? !f.Jump : f.Jump && !Owner.UseHypertextStyles) || !Allowed(i, true))
            continue;
        long long score = 0;
        if (f.FontName.toLower() == n)
            score += 10000;
        if (f.Charset == C)
            score += 50000;
        else if (f.Charset == RTFDefaultCharset || C == RTFDefaultCharset)
            score += 12500;
        if (BiDiCounts(docBiDi, chars.BiDiMode) && f.BiDiMode == BiDi(chars.BiDiMode))
            score += 1000;
        score += DVGetIntSimilarity(s, f.Size, 10000);
        score += DVGetColorSimilarity(f.Color, chars.Color, 3333, 3000);
        score += DVGetColorSimilarity(f.BackColor, chars.BackColor, 10000, 50000);
        score += DVGetColorSimilarity(f.UnderlineColor, chars.UnderlineColor, 10000, 50000);
        if (f.StyleEx.Contains(dvfsAllCaps) == chars.AllCaps)
            score += 50000;
        for (TFontStyle fs : {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
            if (f.Style.Contains(fs) == chars.Style.Contains(fs))
                score += 50000;
        // Both are underlined, so this style has just earned 50000 for it; a different kind of
        // line takes half of that back.
        if (f.Style.Contains(TFontStyle::fsUnderline) && chars.Style.Contains(TFontStyle::fsUnderline)
            && int(f.UnderlineType) != int(chars.UnderlineType))
            score -= 25000;
        if (f.Style.Empty() == chars.Style.Empty())
            score += 50000;
        // A scale of 80 percent against 100 gives 0.8 * 300 = 240 points.
        score += Round((1 - std::abs(f.CharScale - chars.CharScaleX) / 100.0) * 300);
        score += DVGetIntSimilarity(p, f.CharSpacing, 10000);
        if (int(f.SubSuperScriptType) == int(chars.SScriptType))
            score += 50000;
        // Raised and lowered text must not be confused: only shifts in the same direction, or both
        // zero, are compared by size.
        if (Sign(f.VShift) == Sign(v))
            score += DVGetIntSimilarity(f.VShift, v, 50000);
        else
            score -= 50000;
        if (!f.StyleEx.Empty())
            score /= 4;
        if (f.Protection == protection)
            score += 100000;
        // Only a better score replaces the choice, so of equal styles the first wins.
        if (score > best) {
            best = int(std::min<long long>(score, INT_MAX));
            result = i;
        }
    }
    if (!Owner.OnAllowUseStyle)
        cache.ClosestText.insert(key.Data(), result);
    return result;
}

// Builds the exact style for the run, returns an existing style with the same key if there is one,
// and otherwise adds it. The new style is entered into the cache at once, so the next run with the
// same formatting can find it.
int TDVRTFReaderProperties::TImport::AddedTextStyle(bool Unicode, bool Protect, bool H, const QString& N, int C)
{
    const TDVRTFCharProperties& chars = Reader.RTFState().CharProps;
    TFontInfo f;
    f.Jump = H;
    f.Unicode = Unicode;
    f.Style = chars.Style;
    f.Size = chars.Size == 0 ? 1 : chars.Size;
    f.Color = chars.Color;
    f.BackColor = chars.BackColor;
    f.FontName = N;
    f.Charset = C;
    f.CharScale = chars.CharScaleX;
    f.CharSpacing = Px(chars.CharSpacingTw);
    f.SubSuperScriptType = TDVSubSuperScriptType(chars.SScriptType);
    // Uses f.Size, which is at least 1 by now, so the division is defined even for a run of size
    // 0.
    f.VShift = Round(chars.VShiftPt * 50.0 / f.Size);
    f.UnderlineType = TDVUnderlineType(chars.UnderlineType);
    f.UnderlineColor = chars.UnderlineColor;
    if (Protect)
        f.Protection.Include(dvprDoNotAutoSwitch);
    // The direction the text gives, when it gives one.
    f.BiDiMode = BiDi(chars.BiDiMode);
    TStyleCache& cache = Cache();
    if (!chars.AllCaps) {
        int found = -1;
        // Looks up the same formatting with or without the Jump flag. When both variants exist,
        // the one with the lower number is taken.
        const auto look = [&](bool Jump) {
            f.Jump = Jump;
            const auto at = cache.ExactText.constFind(TextKey(f));
            if (at != cache.ExactText.constEnd() && (found < 0 || *at < found))
                found = *at;
        };
        look(H);
        if (!H && Owner.UseHypertextStyles)
            look(true);
        // The lookup has changed the flag; the style added below must have the run's own value.
        f.Jump = H;
        if (found >= 0)
            return found;
    }
    if (chars.AllCaps)
        f.StyleEx.Include(dvfsAllCaps);
    TFontInfo& added = DVStyle->TextStyles().Add();
    added.Assign(f);
    added.SetStandard(false);
    DVData->AfterAddStyle(added);
    Cache();
    return DVStyle->TextStyles().Count() - 1;
}

// Turns an RTF border side into a style, a line width and the gap between the lines. All three
// outputs are set in each case, so callers may pass uninitialised variables. Types not listed
// become a single line.
void TDVRTFReaderProperties::TImport::ConvertBorder(
    const TDVRTFBorderSide& Side, bool FarSide, TDVBorderStyle& Style, int& Width, int& Inner) const
{
    const double l = Side.WidthTw * PixelsPerTwip;
    // RTF names the two lines in a fixed order, while the style says which one is inside. On the
    // right and bottom sides the order is mirrored, so the two kinds change places.
    const TDVBorderStyle thickThin = FarSide ? dvbThickInside : dvbThickOutside;
    const TDVBorderStyle thinThick = FarSide ? dvbThickOutside : dvbThickInside;
    Inner = 0;
    switch (Side.BorderType) {
    case rtf_brdr_None: Style = dvbNone; Width = 0; break;
    case rtf_brdr_Hairline: Style = dvbSingle; Width = 1; break;
    case rtf_brdr_DoubleThickness: Style = dvbSingle; Width = Round(2 * l); break;
    case rtf_brdr_Double:
    case rtf_brdr_DoubleWavy:
    case rtf_brdr_Triple:
        Style = Side.BorderType == rtf_brdr_Triple ? dvbTriple : dvbDouble;
        Width = Round(l);
        // The gap grows with the line: width 1 gives a gap of 1, width 3 a gap of 5.
        Inner = 2 * Width - 1;
        break;
    case rtf_brdr_ThickThinSmall:
        Style = thickThin;
        Width = Round(l / 2);
        // One and a half line widths, rounded up in whole numbers: a width of 3 gives 3 + 4 / 2 =
        // 5.
        Inner = Width + (Width + 1) / 2;
        break;
    case rtf_brdr_ThinThickSmall:
        Style = thinThick;
        Width = Round(3 * l / 8) + 1;
        Inner = Width + (Width + 1) / 2;
        break;
    case rtf_brdr_ThinThickThinSmall:
        Style = dvbTriple;
        Width = Round(l / 3);
        Inner = 2 * Width - 1;
        break;
    case rtf_brdr_ThickThinMed:
    case rtf_brdr_ThinThickMed:
        Style = Side.BorderType == rtf_brdr_ThickThinMed ? thickThin : thinThick;
        Width = Round(l / 2);
        Inner = 2 * Width + (Width + 1) / 2;
        break;
    case rtf_brdr_ThinThickThinMed:
        Style = dvbTriple;
        Width = Round(l / 2);
        Inner = 3 * Width - 1;
        break;
    case rtf_brdr_ThickThinLarge:
    case rtf_brdr_ThinThickLarge:
        Style = Side.BorderType == rtf_brdr_ThickThinLarge ? thickThin : thinThick;
        // In the large kinds the lines stay one pixel thin and the gap carries the size: a border
        // of 4 pixels gives a gap of 5 here.
        Width = 1;
        Inner = Round(l) + 1;
        break;
    case rtf_brdr_ThinThickThinLarge:
        Style = dvbTriple;
        Width = 1;
        Inner = Round(l);
        break;
    default: Style = dvbSingle; Width = Round(l); break;
    }
}

// Collects the paragraph's measures in pixels and reduces its borders to one look, since a
// paragraph style has a single border style for all its sides. ClosestParaStyle and AddedParaStyle
// both start from these values.
TDVRTFParaValues TDVRTFReaderProperties::TImport::ParaValues() const
{
    const TDVRTFParaProperties& para = Reader.RTFState().ParaProps;
    TDVRTFParaValues v;
    // A paragraph with a list marker is indented by its list level, so its own indents must not
    // call for a separate style.
    const bool listIndents = ParaGetsListMarker();
    v.L = listIndents ? 0 : Px(para.LeftIndentTw);
    v.R = Px(para.RightIndentTw);
    v.F = listIndents ? 0 : Px(para.FirstIndentTw);
    v.SB = Px(para.SpaceBeforeTw);
    v.SA = Px(para.SpaceAfterTw);
    v.Multi = para.LineSpacingMulti;
    // As a multiple, 240 is single spacing, so 360 becomes 150 percent. Otherwise the value is a
    // height and keeps its sign, negative meaning exact.
    v.LS = v.Multi ? int((long long)para.LineSpacing * 100 / 240) : Px(para.LineSpacing);
    const TDVRTFParaBorder* border = para.Border.get();
    if (!border || !border->HasAnySide())
        return v;
    const auto side = [&](TDVRTFSide s) -> const TDVRTFBorderSide* {
        return border->Sides[s] ? &*border->Sides[s] : nullptr;
    };
    const auto has = [&](TDVRTFSide s) { return side(s) && side(s)->BorderType != rtf_brdr_None; };
    v.HasBorder = true;
    v.OffL = side(rtf_side_Left) ? Px(side(rtf_side_Left)->SpaceTw) : 0;
    v.OffT = side(rtf_side_Top) ? Px(side(rtf_side_Top)->SpaceTw) : 0;
    v.OffR = side(rtf_side_Right) ? Px(side(rtf_side_Right)->SpaceTw) : 0;
    v.OffB = side(rtf_side_Bottom) ? Px(side(rtf_side_Bottom)->SpaceTw) : 0;
    // The first side with a visible line, in the order top, left, bottom, right, gives the colour,
    // style and width for the whole border. If none is visible, the right side is tried and may be
    // absent, hence the test below.
    TDVRTFSide rep = has(rtf_side_Top) ? rtf_side_Top
        : has(rtf_side_Left)           ? rtf_side_Left
        : has(rtf_side_Bottom)         ? rtf_side_Bottom
                                       : rtf_side_Right;
    if (const TDVRTFBorderSide* s = side(rep)) {
        v.BorderColor = s->Color;
        ConvertBorder(*s, rep == rtf_side_Right || rep == rtf_side_Bottom, v.BorderStyle, v.BorderWidth, v.BorderInner);
    }
    return v;
}

// Adds the paragraph's tabs to the given collection in pixels; nothing is added if it has none.
void TDVRTFReaderProperties::TImport::ConvertTabs(TDVTabInfos& Tabs) const
{
    const TDVRTFParaProperties& para = Reader.RTFState().ParaProps;
    if (!para.HasTabs())
        return;
    // Indexed by the tab's leader value, so the order must match that enumeration. The third entry
    // is a middle dot written in UTF-8.
    static const char* const leaders[] = {"", ".", "\xC2\xB7", "-", "_", "="};
    for (const TDVRTFTab& t : *para.Tabs) {
        // A list tab belongs to the marker, and the list level already accounts for it.
        if (t.IsListTab)
            continue;
        TDVTabInfo& tab = Tabs.Add();
        tab.SetPosition(Px(t.PositionTW));
        // Kinds other than centre and left, such as decimal tabs, are treated as right-aligned.
        tab.Align = t.Align == rtf_tab_Center ? dvtaCenter : t.Align == rtf_tab_Left ? dvtaLeft : dvtaRight;
        tab.Leader = QString::fromUtf8(leaders[t.Leader]);
    }
}

// Rates how well a style's tabs fit the paragraph's. Tabs are compared pair by pair in order, and
// each one without a partner costs 400: three tabs against one leave two over, which costs 800.
int TDVRTFReaderProperties::TImport::TabScore(const TParaInfo& Style) const
{
    // When the sheet replaces tabs by a number of spaces, tab positions have no effect and must
    // not sway the choice.
    if (DVStyle->SpacesInTab > 0)
        return 0;
    TDVTabInfos tabs;
    ConvertTabs(tabs);
    const int k = std::min(tabs.Count(), Style.Tabs.Count());
    int score = 0;
    for (int i = 0; i < k; ++i) {
        score += DVGetIntSimilarity(tabs[i].Position(), Style.Tabs[i].Position(), 200);
        if (tabs[i].Align == Style.Tabs[i].Align)
            score += 100;
        if (tabs[i].Leader == Style.Tabs[i].Leader)
            score += 50;
    }
    return score - 400 * (tabs.Count() - k + Style.Tabs.Count() - k);
}

bool TDVRTFReaderProperties::TImport::TabsEqual(const TParaInfo& Style) const
{
    if (DVStyle->SpacesInTab > 0)
        return true;
    TDVTabInfos tabs;
    ConvertTabs(tabs);
    return tabs.IsEqual(Style.Tabs);
}

// The counterpart of TextStyle for paragraphs, with the same three modes. The fixed style is
// returned before anything is measured, so that mode works without a style sheet too.
int TDVRTFReaderProperties::TImport::ParaStyle()
{
    if (Owner.ParaStyleMode == dvrsUseSpecified)
        return Owner.FParaStyleNo;
    if (!DVStyle)
        return 0;
    const TDVRTFParaValues v = ParaValues();
    return Owner.ParaStyleMode == dvrsUseClosest ? ClosestParaStyle(v) : AddedParaStyle(v);
}

// Works like ClosestTextStyle: scores each allowed style, keeps the first best one and falls back
// to style 0. Answers are remembered only while no handler is set.
int TDVRTFReaderProperties::TImport::ClosestParaStyle(const TDVRTFParaValues& V)
{
    const TDVRTFParaProperties& para = Reader.RTFState().ParaProps;
    const TDVAlignment alignment = TDVAlignment(para.Alignment);
    const TDVBiDiMode docBiDi = DVData->GetBiDiMode();
    TStyleCache& cache = Cache();
    TKey key;
    if (!Owner.OnAllowUseStyle) {
        key << V.L << V.R << V.F << V.SB << V.SA << V.LS << V.Multi << V.HasBorder << V.BorderStyle << V.BorderWidth
            << V.BorderInner << (long long)V.BorderColor << V.OffL << V.OffT << V.OffR << V.OffB << alignment
            << BiDi(para.BiDiMode) << (long long)para.Color << para.KeepLinesTogether << para.KeepWithNext;
        // Sides and tabs are scored only for a paragraph with a border, so only then do they
        // belong in the key. The sides are written one by one, because V describes just one of
        // them.
        if (V.HasBorder) {
            for (int s = 0; s < 4; ++s) {
                const auto& side = para.Border->Sides[s];
                key << (side ? side->BorderType : -1) << (side ? side->WidthTw : 0)
                    << (long long)(side ? side->Color : clNone);
            }
            TDVTabInfos tabs;
            ConvertTabs(tabs);
            for (int i = 0; i < tabs.Count(); ++i)
                key << tabs[i].Position() << tabs[i].Align << tabs[i].Leader;
        }
        const auto found = cache.ClosestPara.constFind(key.Data());
        if (found != cache.ClosestPara.constEnd())
            return *found;
    }
    // Styles that forbid wrapping, editing or returns would surprise someone typing in the
    // imported text. They are pushed far down rather than excluded, so one can still win if
    // nothing else fits.
    const TDVParaOptions refused{dvpaoNoWrap, dvpaoReadOnly, dvpaoStyleProtect, dvpaoDoNotWantReturns};
    int best = 0, result = 0;
    const TParaInfos& styles = DVStyle->ParaStyles();
    for (int i = 0; i < styles.Count(); ++i) {
        const TParaInfo& p = styles[i];
        if (!Allowed(i, false))
            continue;
        long long score = 0;
        if (p.Alignment == alignment)
            score += 50000;
        if (BiDiCounts(docBiDi, para.BiDiMode) && p.BiDiMode == BiDi(para.BiDiMode))
            score += 10000;
        if (p.Options.Intersects(refused))
            score -= 100000;
        const int w = p.Border.GetTotalWidth();
        // A style's indents include the room for its border, whereas RTF measures the text alone,
        // so the border's width is added before comparing.
        score += DVGetIntSimilarity(V.L + w, p.LeftIndent, 1000) + DVGetIntSimilarity(V.R + w, p.RightIndent, 1000)
            + DVGetIntSimilarity(V.F, p.FirstIndent, 1000) + DVGetIntSimilarity(V.SB + w, p.SpaceBefore, 1000)
            + DVGetIntSimilarity(V.SA + w, p.SpaceAfter, 1000);
        score += DVGetColorSimilarity(p.Background.Color, para.Color, 10000, 50000);
        if (p.Options.Contains(dvpaoKeepLinesTogether) == para.KeepLinesTogether)
            score += 500;
        if (p.Options.Contains(dvpaoKeepWithNext) == para.KeepWithNext)
            score += 500;
        // The kind of spacing weighs more than its size. A multiple against a fixed height costs
        // 20000, and exact against at least costs 15000. V.LS is negative for an exact height,
        // hence -V.LS in that comparison.
        switch (p.LineSpacingType) {
        case dvlsPercent:
            score += V.Multi ? DVGetIntSimilarity(V.LS, p.LineSpacing, 5000) : -20000;
            break;
        case dvlsLineHeightAtLeast:
            score += V.Multi ? -20000 : V.LS < 0 ? -15000 : DVGetIntSimilarity(V.LS, p.LineSpacing, 5000);
            break;
        case dvlsLineHeightExact:
            score += V.Multi ? -20000 : V.LS > 0 ? -15000 : DVGetIntSimilarity(-V.LS, p.LineSpacing, 5000);
            break;
        case dvlsSpaceBetween: score -= 20000; break;
        }
        if (V.HasBorder) {
            const TDVRect& bo = p.Border.BorderOffsets;
            const TDVRect& go = p.Background.BorderOffsets;
            score += DVGetIntSimilarity(V.OffL, bo.Left, 1000) + DVGetIntSimilarity(V.OffT, bo.Top, 1000)
                + DVGetIntSimilarity(V.OffR, bo.Right, 1000) + DVGetIntSimilarity(V.OffB, bo.Bottom, 1000);
            score += DVGetIntSimilarity(V.OffL, go.Left, 1000) + DVGetIntSimilarity(V.OffT, go.Top, 1000)
                + DVGetIntSimilarity(V.OffR, go.Right, 1000) + DVGetIntSimilarity(V.OffB, go.Bottom, 1000);
            const std::pair<TDVRTFSide, bool> sides[] = {{rtf_side_Left, p.Border.VisibleBorders.Left},
                {rtf_side_Top, p.Border.VisibleBorders.Top}, {rtf_side_Right, p.Border.VisibleBorders.Right},
                {rtf_side_Bottom, p.Border.VisibleBorders.Bottom}};
            // Unlike ParaValues, this looks at each side by itself. A line that both have is
            // compared in detail, a side that both leave empty earns 20000, and a side only one of
            // them has earns nothing.
            for (const auto& [s, visible] : sides) {
                const auto& side = para.Border->Sides[s];
                const bool drawn = p.Border.Style != dvbNone && visible;
                if (side && side->BorderType != rtf_brdr_None) {
                    if (!drawn)
                        continue;
                    TDVBorderStyle style;
                    int width, inner;
                    ConvertBorder(*side, s == rtf_side_Right || s == rtf_side_Bottom, style, width, inner);
                    score += DVGetIntSimilarity(width, p.Border.Width, 1000)
                        + DVGetIntSimilarity(inner, p.Border.InternalWidth, 1000) + 5000
                        + DVGetColorSimilarity(p.Border.Color, side->Color, 3333, 3000);
                    if (style == p.Border.Style)
                        score += 1000;
                } else if (!drawn) {
                    score += 20000;
                }
            }
            // Without a border in the paragraph, a style is rewarded just for having none either.
            score += TabScore(p);
        } else if (p.Border.Style == dvbNone) {
            score += 20000;
        }
        if (score > best) {
            best = int(std::min<long long>(score, INT_MAX));
            result = i;
        }
    }
    if (!Owner.OnAllowUseStyle)
        cache.ClosestPara.insert(key.Data(), result);
    return result;
}

// Builds the key by which AddedParaStyle recognises an existing style. Widow and orphan control is
// taken out of the options, so a style that differs only in that still matches.
QByteArray TDVRTFReaderProperties::TImport::ParaKey(const TParaInfo& p) const
{
    TKey k;
    k << p.Alignment << p.LeftIndent << p.SpaceBefore << p.RightIndent << p.SpaceAfter << p.FirstIndent
      << (long long)p.Background.Color << p.BiDiMode << (long long)(p.Options - TDVParaOptions{dvpaoWidowOrphanControl}).Bits() << p.LineSpacingType
      << p.LineSpacing;
    // As in TabScore, tabs do not count when the sheet uses spaces instead.
    if (DVStyle->SpacesInTab == 0)
        for (int i = 0; i < p.Tabs.Count(); ++i)
            k << p.Tabs[i].Position() << p.Tabs[i].Align << p.Tabs[i].Leader;
    const TDVBorder& b = p.Border;
    k << b.Style;
    // Without a line the other border values have no visible effect and are ignored. For the same
    // reason the inner width of a single line is written as 0: there is no second line for a gap.
    if (b.Style != dvbNone) {
        k << b.Width << (long long)b.Color << (b.Style == dvbSingle ? 0 : b.InternalWidth) << b.VisibleBorders.Left
          << b.VisibleBorders.Top << b.VisibleBorders.Right << b.VisibleBorders.Bottom << b.BorderOffsets.Left
          << b.BorderOffsets.Top << b.BorderOffsets.Right << b.BorderOffsets.Bottom;
        // The background's offsets must equal the border's.
        if (!(p.Background.BorderOffsets == b.BorderOffsets))
            k << -1;
    }
    return k.Data();
}

// Builds the exact style for the paragraph, returns an existing one with the same key or adds it.
// V is taken by value, because the indents are widened here for the border.
int TDVRTFReaderProperties::TImport::AddedParaStyle(TDVRTFParaValues V)
{
    const TDVRTFParaProperties& para = Reader.RTFState().ParaProps;
    if (V.HasBorder) {
        // The border is drawn within the indents, so each must hold at least the offset and the
        // border's thickness less one pixel. With an offset of 4 and a thickness of 3, an indent
        // of 0 becomes 6 and one of 48 stays.
        const int t = BorderTotal(V.BorderStyle, V.BorderWidth, V.BorderInner);
        V.L = std::max(V.L, V.OffL + t - 1);
        V.SB = std::max(V.SB, V.OffT + t - 1);
        V.R = std::max(V.R, V.OffR + t - 1);
        V.SA = std::max(V.SA, V.OffB + t - 1);
    }
    TParaInfo p;
    p.Alignment = TDVAlignment(para.Alignment);
    p.FirstIndent = V.F;
    p.LeftIndent = V.L;
    p.RightIndent = V.R;
    p.SpaceBefore = V.SB;
    p.SpaceAfter = V.SA;
    p.BiDiMode = BiDi(para.BiDiMode);
    if (V.Multi) {
        p.LineSpacingType = dvlsPercent;
        p.LineSpacing = V.LS;
    } else {
        // Starts from the twips of the paragraph and not from V.LS, because FixedSpacing does its
        // own conversion and applies the pixel limits.
        std::tie(p.LineSpacingType, p.LineSpacing) = FixedSpacing(para.LineSpacing, PixelsPerTwip);
    }
    p.Background.Color = para.Color;
    p.Options.Set(dvpaoKeepLinesTogether, para.KeepLinesTogether);
    p.Options.Set(dvpaoKeepWithNext, para.KeepWithNext);
    ConvertTabs(p.Tabs);
    if (V.HasBorder) {
        p.Border.Style = V.BorderStyle;
        p.Border.Width = V.BorderWidth;
        p.Border.InternalWidth = V.BorderInner;
        p.Border.Color = V.BorderColor;
        const auto has = [&](TDVRTFSide s) {
            return para.Border->Sides[s] && para.Border->Sides[s]->BorderType != rtf_brdr_None;
        };
        p.Border.VisibleBorders.SetValues(
            has(rtf_side_Left), has(rtf_side_Top), has(rtf_side_Right), has(rtf_side_Bottom));
        p.Border.BorderOffsets.Left = V.OffL;
        p.Border.BorderOffsets.Top = V.OffT;
        p.Border.BorderOffsets.Right = V.OffR;
        p.Border.BorderOffsets.Bottom = V.OffB;
        // ParaKey marks a style whose two sets of offsets differ, so they are kept equal here for
        // the lookup to find such a style again.
        p.Background.BorderOffsets = p.Border.BorderOffsets;
    }
    TStyleCache& cache = Cache();
    const auto found = cache.ExactPara.constFind(ParaKey(p));
    if (found != cache.ExactPara.constEnd())
        return *found;
    TParaInfo& added = DVStyle->ParaStyles().Add();
    added.Assign(p);
    added.SetStandard(false);
    DVData->AfterAddStyle(added);
    // Enters the new style into the exact keys, so the next paragraph with the same formatting
    // reuses it.
    Cache();
    return DVStyle->ParaStyles().Count() - 1;
}
