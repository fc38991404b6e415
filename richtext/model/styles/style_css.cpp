// CSS of text and paragraph styles and of the whole style sheet.
#include "richtext/model/styles/css_lines.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QFile>

#include <array>
#include <utility>

namespace {

QByteArray Num(int Value)
{
    return QByteArray::number(Value);
}

// Gives two thirds of the size, rounded to the nearest whole point, for subscripts and
// superscripts. The three cases do this in integers: 12 gives 8, 11 and 10 both give 7, 13 gives
// 9.
int ScriptReducedSize(const TCustomDVFontInfo& f)
{
    if (f.SubSuperScriptType == dvsssNormal)
        return f.Size;
    const int size = f.Size;
    if (size % 3 == 0)
        return size / 3 * 2;
    if ((size + 1) % 3 == 0)
        return (size + 1) / 3 * 2 - 1;
    return (size + 2) / 3 * 2 - 1;
}

QByteArray DirectionWord(TDVBiDiMode Mode)
{
    switch (Mode) {
    case dvbdLeftToRight:
        return "ltr";
    case dvbdRightToLeft:
        return "rtl";
    case dvbdUnspecified:
        break;
    }
    // An unspecified direction becomes a real CSS value, so that a style can cancel the direction
    // its base sets.
    return "inherit";
}

// Turns a font name into a CSS family list, matching the table without regard to case. A name not
// in the table is quoted alone, with no generic family to fall back on.
QString FontFamily(const QString& Name)
{
    static const std::array<std::pair<const char*, const char*>, 16> families{{
        {"Arial", "'Arial', 'Helvetica', sans-serif"},
        {"Trebuchet MS", "'Trebuchet MS', 'Helvetica', sans-serif"},
        {"Times New Roman", "'Times New Roman', 'Times', serif"},
        {"Verdana", "'Verdana', 'Geneva', sans-serif"},
        {"Tahoma", "'Tahoma', 'Geneva', sans-serif"},
        {"MS Sans Serif", "'MS Sans Serif', 'Geneva', sans-serif"},
        {"Arial Black", "'Arial Black', 'Gadget', sans-serif"},
        {"MS Serif", "'MS Serif', 'New York', serif"},
        {"Book Antiqua", "'Book Antiqua', 'Palatino', serif"},
        {"Palatino Linotype", "'Palatino Linotype', 'Palatino', serif"},
        {"Georgia", "'Georgia', serif"},
        {"Lucida Console", "'Lucida Console', 'Monaco', monospace"},
        {"Courier New", "'Courier New', 'Courier', monospace"},
        {"Comic Sans MS", "'Comic Sans MS', cursive"},
        {"Impact", "'Impact', 'Charcoal', fantasy"},
        {"Arial Unicode MS", "'Arial Unicode MS', 'Arial', 'Helvetica', sans-serif"},
    }};
    // Symbol never appears in its own list; fonts with Unicode coverage stand in for it.
    if (Name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial', 'Helvetica', sans-serif");
    for (const auto& [name, family] : families)
        if (Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(family);
    return QLatin1Char('\'') + Name + QLatin1Char('\'');
}

// The script type wins over VShift, and of VShift only the sign counts: CSS gets "super" or "sub",
// not the distance. Empty means the text sits on the baseline, and the caller decides whether that
// needs writing.
QByteArray VerticalAlign(const TCustomDVFontInfo& f)
{
    if (f.SubSuperScriptType == dvsssSubscript)
        return "sub";
    if (f.SubSuperScriptType == dvsssSuperScript)
        return "super";
    if (f.VShift > 0)
        return "super";
    if (f.VShift < 0)
        return "sub";
    return {};
}

// True when the underline needs no type or colour of its own, so text-decoration can draw it.
// UnderlineText returns empty for the same case, so outside hover an underlined style gets either
// the decoration or a bottom border, not both.
bool PlainUnderline(const TCustomDVFontInfo& f)
{
    return f.Style.Contains(TFontStyle::fsUnderline) && f.UnderlineType == dvutNormal && f.UnderlineColor == clNone
        && f.HoverUnderlineColor == clNone;
}

QByteArray TextDecoration(const TCustomDVFontInfo& f)
{
    QByteArrayList words;
    if (PlainUnderline(f))
        words << "underline";
    if (f.Style.Contains(TFontStyle::fsStrikeOut))
        words << "line-through";
    if (f.StyleEx.Contains(dvfsOverline))
        words << "overline";
    return words.isEmpty() ? QByteArray("none") : words.join(' ');
}

// "border-bottom: <kind> [colour]" of a style drawn with its own underline; empty otherwise.
QByteArray UnderlineText(const TCustomDVFontInfo& f, bool Hover)
{
    // With Hover set, the hover effect alone is enough to underline, and the hover colour replaces
    // the normal one when it is set.
    const bool underlined = f.Style.Contains(TFontStyle::fsUnderline)
        || (Hover && f.HoverEffects.Contains(dvheUnderline));
    const TColor color = Hover && f.HoverUnderlineColor != clNone ? f.HoverUnderlineColor : f.UnderlineColor;
    // A hover underline colour forces the border form even for the normal state. Both states then
    // use a bottom border, and hovering changes only its colour.
    if (!underlined || (f.UnderlineType == dvutNormal && color == clNone && f.HoverUnderlineColor == clNone))
        return {};
    // The line thickens with the font size: 1 pixel below 23, 2 from 23 to 37, 3 from 38, and one
    // more for each further 15. Thick kinds double this.
    const int w = f.Size < 23 ? 1 : (f.Size - 23) / 15 + 2;
    QByteArray kind;
    switch (f.UnderlineType) {
    case dvutNormal:
        kind = "solid " + Num(w) + "px";
        break;
    case dvutThick:
        kind = "solid " + Num(2 * w) + "px";
        break;
    case dvutDouble:
        // No width is given for a double line, so the browser's default border width applies.
        kind = "double";
        break;
    case dvutDotted:
        kind = "dotted " + Num(w) + "px";
        break;
    case dvutThickDotted:
        kind = "dotted " + Num(2 * w) + "px";
        break;
    // CSS has a single dashed style, so long dashes and dash-dot patterns all collapse into it;
    // only the thickness still tells them apart.
    case dvutDashed:
    case dvutLongDashed:
    case dvutDashDotted:
    case dvutDashDotDotted:
        kind = "dashed " + Num(w) + "px";
        break;
    case dvutThickDashed:
    case dvutThickLongDashed:
    case dvutThickDashDotted:
    case dvutThickDashDotDotted:
        kind = "dashed " + Num(2 * w) + "px";
        break;
    }
    QByteArray text = "border-bottom: " + kind;
    if (color != clNone)
        text += " " + DVGetHTMLRGBStr(color, false);
    return text;
}

// Paragraph padding and margins as top, right, bottom, left.
using TSides = std::array<int, 4>;

// Style and colour are both required. A border failing this writes no border properties, and its
// offsets add nothing to the padding either.
bool HasDrawnBorder(const TCustomDVParaInfo& p)
{
    return p.Border.Style != dvbNone && p.Border.Color != clNone;
}

// Reorders the sides to top, right, bottom, left, the order CSS shorthands expect. SidesText and
// the margin arithmetic index by position, so all TSides values must keep this order.
TSides Offsets(const TDVRect& r)
{
    return {r.Top, r.Right, r.Bottom, r.Left};
}

QByteArray SidesText(const char* Name, const TSides& s)
{
    return QByteArray(Name) + ": " + Num(s[0]) + "px " + Num(s[1]) + "px " + Num(s[2]) + "px " + Num(s[3]) + "px;";
}

// Percent spacing becomes a unitless factor with two decimals: 150 gives 1.50. The zero padding
// matters, since 105 would otherwise come out as 1.5 rather than 1.05. Space between lines has no
// line-height form here and gives an empty result.
QByteArray LineHeight(const TCustomDVParaInfo& p)
{
    switch (p.LineSpacingType) {
    case dvlsPercent:
        return "line-height: " + Num(p.LineSpacing / 100) + "." + QByteArray::number(p.LineSpacing % 100).rightJustified(2, '0')
            + ";";
    case dvlsLineHeightAtLeast:
    case dvlsLineHeightExact:
        return "line-height: " + Num(p.LineSpacing) + "px;";
    case dvlsSpaceBetween:
        break;
    }
    return {};
}

QByteArray CSSName(const QString& Name, bool UTF8, int CodePage)
{
    return DVUnicodeTo8Bit(Name, UTF8, CodePage);
}

} // namespace

// Writes the declarations of one text style, without selector or braces. With a base, most
// properties are written only where they differ from it; with none, the main ones are written in
// full and the rest only when they depart from the default.
void TCustomDVFontInfo::SaveCSSToStream(
    QIODevice& Stream, const TCustomDVFontInfo* BaseStyle, bool Multiline, bool UTF8) const
{
    TDVCSSLines css(Stream, Multiline);
    const TCustomDVFontInfo* b = BaseStyle;
    // The reduced sizes are compared, not Size itself: a 12 point subscript and a normal 8 point
    // style both come to 8, so no font-size is needed between them.
    if (!b || ScriptReducedSize(*b) != ScriptReducedSize(*this))
        css.Add("font-size: " + Num(ScriptReducedSize(*this)) + "pt;");
    if (b ? b->BiDiMode != BiDiMode : BiDiMode != dvbdUnspecified)
        css.Add("direction: " + DirectionWord(BiDiMode) + ";");
    if (!b || b->FontName.compare(FontName, Qt::CaseInsensitive) != 0)
        css.Add("font-family: " + CSSName(FontFamily(FontName), UTF8, 0) + ";");
    const bool italic = Style.Contains(TFontStyle::fsItalic), bold = Style.Contains(TFontStyle::fsBold);
    if (!b || b->Style.Contains(TFontStyle::fsItalic) != italic)
        css.Add(QByteArray("font-style: ") + (italic ? "italic" : "normal") + ";");
    if (!b || b->Style.Contains(TFontStyle::fsBold) != bold)
        css.Add(QByteArray("font-weight: ") + (bold ? "bold" : "normal") + ";");
    if (!b || b->Color != Color)
        css.Add("color: " + DVGetHTMLRGBStr(Color, false) + ";");
    if (b ? b->CharSpacing != CharSpacing : CharSpacing != 0)
        css.Add("letter-spacing: " + Num(CharSpacing) + "px;");
    // Capitals are written only on a change from the base; "none" is needed to switch off capitals
    // the base turned on.
    const bool caps = StyleEx.Contains(dvfsAllCaps), baseCaps = b && b->StyleEx.Contains(dvfsAllCaps);
    if (caps && !baseCaps)
        css.Add("text-transform: uppercase;");
    else if (!caps && baseCaps)
        css.Add("text-transform: none;");
    // With no base, a missing background is left out in multiline output but still written in
    // single-line output.
    if (b ? b->BackColor != BackColor : (BackColor != clNone || !Multiline))
        css.Add("background-color: " + DVGetCSSColorStr(BackColor) + ";");
    const QByteArray valign = VerticalAlign(*this);
    // "baseline" is written only to undo a shift made by the base; without a base an unshifted
    // style writes nothing.
    if (b ? VerticalAlign(*b) != valign : !valign.isEmpty())
        css.Add("vertical-align: " + (valign.isEmpty() ? QByteArray("baseline") : valign) + ";");
    const QByteArray decoration = TextDecoration(*this);
    // Browsers underline links by default, so a link without decoration must say "none" even when
    // its base says the same.
    if (!b || TextDecoration(*b) != decoration || (Jump && decoration == "none"))
        css.Add("text-decoration: " + decoration + ";");
    const QByteArray underline = UnderlineText(*this, false);
    if (!underline.isEmpty())
        css.Add(underline + ";");
}

// Writes the declarations of one paragraph style, comparing with BaseStyle when there is one.
// IgnoreLeftIndents leaves out both the first line indent and the left margin, while
// IgnoreLeftAlignment matters only when there is no base.
void TCustomDVParaInfo::SaveCSSToStream(QIODevice& Stream, const TCustomDVParaInfo* BaseStyle, bool Multiline,
    bool IgnoreLeftAlignment, bool IgnoreLeftIndents) const
{
    // Indexed directly by Alignment, so the words must stay in the order of the enum's values.
    static const char* const alignWords[] = {"left", "right", "center", "justify"};
    TDVCSSLines css(Stream, Multiline);
    const TCustomDVParaInfo* b = BaseStyle;
    if (b ? b->Alignment != Alignment : !(Alignment == dvaLeft && IgnoreLeftAlignment))
        css.Add(QByteArray("text-align: ") + alignWords[Alignment] + ";");
    if (b ? b->BiDiMode != BiDiMode : BiDiMode != dvbdUnspecified)
        css.Add("direction: " + DirectionWord(BiDiMode) + ";");
    if (!IgnoreLeftIndents && (!b || b->FirstIndent != FirstIndent))
        css.Add("text-indent: " + Num(FirstIndent) + "px;");
    const QByteArray lineHeight = LineHeight(*this);
    if (!lineHeight.isEmpty()) {
        const bool differs = b && (b->LineSpacingType != LineSpacingType || b->LineSpacing != LineSpacing);
        const bool plain = LineSpacingType == dvlsPercent && LineSpacing == 100;
        // Without a base, 100 percent spacing is taken as the default and omitted; with one, it is
        // written whenever type or value differs, so that it can reset the base's spacing.
        if (b ? differs : !plain)
            css.Add(lineHeight);
    }
    // An option that is set is written even if the base has it too; the opposite value is written
    // only to cancel one that the base sets.
    const auto option = [&](TDVParaOption o, const char* on, const char* off) {
        if (Options.Contains(o))
            css.Add(on);
        else if (b && b->Options.Contains(o))
            css.Add(off);
    };
    option(dvpaoNoWrap, "white-space: nowrap;", "white-space: normal;");
    option(dvpaoKeepLinesTogether, "page-break-inside: avoid;", "page-break-inside: auto;");
    option(dvpaoKeepWithNext, "page-break-after: avoid;", "page-break-after: auto;");
    TSides padding{0, 0, 0, 0};
    if (HasDrawnBorder(*this)) {
        css.Add("border-color: " + DVGetHTMLRGBStr(Border.Color, false) + ";");
        css.Add(QByteArray("border-style: ") + (Border.Style == dvbSingle ? "solid" : "double") + ";");
        css.Add("border-width: " + Num(Border.GetTotalWidth()) + "px;");
        // These must follow border-style, which sets all four sides at once and would bring hidden
        // sides back if it came later.
        const std::pair<bool, const char*> sides[] = {{Border.VisibleBorders.Top, "border-top: none;"},
            {Border.VisibleBorders.Right, "border-right: none;"}, {Border.VisibleBorders.Bottom, "border-bottom: none;"},
            {Border.VisibleBorders.Left, "border-left: none;"}};
        for (const auto& [visible, text] : sides)
            if (!visible)
                css.Add(text);
        padding = Offsets(Border.BorderOffsets);
    } else if (b && HasDrawnBorder(*b)) {
        // Removes the border that the base would otherwise leave in force.
        css.Add("border: none;");
    }
    const TSides basePadding = b && HasDrawnBorder(*b) ? Offsets(b->Border.BorderOffsets) : TSides{0, 0, 0, 0};
    if (b ? b->Background.Color != Background.Color : Background.Color != clNone)
        css.Add("background: " + DVGetCSSColorStr(Background.Color) + ";");
    if (Background.Color != clNone) {
        const TSides back = Offsets(Background.BorderOffsets);
        // CSS has one padding for both border and background, so each side takes the larger
        // offset: 4 for the border and 6 for the background give 6.
        for (size_t i = 0; i < padding.size(); ++i)
            padding[i] = std::max(padding[i], back[i]);
    }
    if (!b || padding != basePadding)
        css.Add(SidesText("padding", padding));
    // Padding already moves the text inward, so it is taken off the spacing and indents: a left
    // indent of 20 with a padding of 6 leaves a margin of 14. The result may be negative, which
    // CSS allows for margins.
    const TSides margin{SpaceBefore - padding[0], RightIndent - padding[1], SpaceAfter - padding[2],
        LeftIndent - padding[3]};
    const TSides baseMargin = b ? TSides{b->SpaceBefore - basePadding[0], b->RightIndent - basePadding[1],
                                      b->SpaceAfter - basePadding[2], b->LeftIndent - basePadding[3]}
                                : TSides{};
    if (!b || margin != baseMargin) {
        // The shorthand would set the left margin too, so the other three sides are written one by
        // one.
        if (IgnoreLeftIndents) {
            css.Add("margin-top: " + Num(margin[0]) + "px;");
            css.Add("margin-right: " + Num(margin[1]) + "px;");
            css.Add("margin-bottom: " + Num(margin[2]) + "px;");
        } else {
            css.Add(SidesText("margin", margin));
        }
    }
}

// Writes the whole sheet: a rule for hr, then the text styles with hover rules for links, then the
// paragraph styles. Selectors carry the style's index, so the names hold only while the order of
// the styles stays the same.
void TDVStyle::SaveCSSToStream(QIODevice& Stream, TDVSaveCSSOptions Options) const
{
    const bool utf8 = Options.Contains(dvcssUTF8);
    const bool noDef = Options.Contains(dvcssNoDefCSSStyle);
    const auto line = [&](const QByteArray& text) { Stream.write(text + "\r\n"); };
    const auto comment = [&](const TCustomDVInfo& s) {
        return s.Standard() ? " /* " + CSSName(s.StyleName(), utf8, int(DefCodePage)) + " */" : QByteArray();
    };
    const TFontInfos& texts = TextStyles();
    line("/* ========== Text Styles ========== */");
    line("hr { color: " + DVGetHTMLRGBStr(texts[0].Color, false) + "}");
    // Style 0 can serve as the document default only if it is neither a link nor has a background,
    // since body would otherwise spread these over the page.
    const bool style0IsBody = texts.Count() > 0 && !texts[0].Jump && texts[0].BackColor == clNone && !noDef;
    // Skipping style 0 drops only its rule; the later styles may still be written as differences
    // from it.
    for (int i = Options.Contains(dvcssDefault0Style) ? 1 : 0; i < texts.Count(); ++i) {
        const TFontInfo& f = texts[i];
        const QByteArray n = Num(i);
        if (i == 0 && style0IsBody)
            line("body, table" + comment(f));
        else if (f.Jump)
            line("a.dvts" + n + ", span.dvts" + n + comment(f));
        else
            line("span.dvts" + n + comment(f));
        // The style's own base is used only when differences are asked for and its number is in
        // range. Otherwise later styles build on style 0, provided it was fit for body; failing
        // both, the style is written in full.
        const TFontInfo* base = nullptr;
        if (Options.Contains(dvcssOnlyDifference) && f.BaseStyleNo() >= 0 && f.BaseStyleNo() < texts.Count())
            base = &texts[f.BaseStyleNo()];
        else if (i > 0 && style0IsBody)
            base = &texts[0];
        line("{");
        f.SaveCSSToStream(Stream, base, true, utf8);
        line("}");
        const TColor hover = GetHoverColorOf(f.HoverColor);
        // Only links with some hover colour or effect get a hover rule.
        if (f.Jump && (hover != clNone || f.HoverBackColor != clNone || !f.HoverEffects.Empty())) {
            const bool baseJump = base && base->Jump;
            QByteArray rule = "a.dvts" + n + ":hover {";
            const TColor baseHover = base ? GetHoverColorOf(base->HoverColor) : clNone;
            // Hover settings of a base count only if it is a link as well. Against a link base the
            // differences are written, including a return to no colour; otherwise just the values
            // that are set.
            if ((!baseJump && hover != clNone) || (baseJump && baseHover != hover))
                rule += " color: " + DVGetCSSColorStr(hover) + ";";
            if ((!baseJump && f.HoverBackColor != clNone) || (baseJump && base->HoverBackColor != f.HoverBackColor))
                rule += " background-color: " + DVGetCSSColorStr(f.HoverBackColor) + ";";
            const bool hoverUnderline = f.HoverEffects.Contains(dvheUnderline);
            if ((!baseJump && hoverUnderline)
                || (baseJump && base->HoverEffects.Contains(dvheUnderline) != hoverUnderline))
                rule += QByteArray(" text-decoration: ") + (hoverUnderline ? "underline" : "none") + ";";
            const QByteArray hoverLine = UnderlineText(f, true);
            // The border is repeated for hover only when a hover underline colour is set, because
            // the normal rule has already drawn it in the other colour.
            if ((f.Style.Contains(TFontStyle::fsUnderline) || hoverUnderline) && f.HoverUnderlineColor != clNone
                && !hoverLine.isEmpty())
                rule += " " + hoverLine + ";";
            line(rule + " }");
        }
    }
    line("/* ========== Para Styles ========== */");
    const TParaInfos& paras = ParaStyles();
    for (int i = 0; i < paras.Count(); ++i) {
        const TParaInfo& p = paras[i];
        // Style 0 styles the plain paragraph and list elements unless default rules are turned
        // off; then it gets a class like the others.
        if (i > 0 || noDef)
            line(".dvps" + Num(i) + comment(p));
        else
            line("p,ul,ol" + comment(p));
        const TParaInfo* base = nullptr;
        if (Options.Contains(dvcssOnlyDifference) && p.BaseStyleNo() >= 0 && p.BaseStyleNo() < paras.Count())
            base = &paras[p.BaseStyleNo()];
        else if (i > 0 && !noDef)
            base = &paras[0];
        line("{");
        p.SaveCSSToStream(Stream, base, true, Options.Contains(dvcssIgnoreLeftAlignment), false);
        line("}");
    }
}

// Returns false when the file cannot be opened, when a standard exception is thrown while writing,
// or when the file reports an error at the final check. Opening empties an existing file first, so
// a later failure can leave it incomplete.
bool TDVStyle::SaveCSS(const QString& FileName, TDVSaveCSSOptions Options) const
{
    try {
        QFile file(FileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        SaveCSSToStream(file, Options);
        return file.error() == QFileDevice::NoError;
    } catch (const std::exception&) {
        return false;
    }
}
