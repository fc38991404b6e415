/*
 * Gives text styles their behaviour: copying, comparing, and turning a style into the font,
 * spacing, direction and colours of a canvas. Drawing state builds up on the canvas itself, so
 * order matters: Apply sets the font and ends with ApplyBiDiMode, after which
 * ApplyDeviceCharSpacing may replace the spacing and ApplyColor adds the colours and the hover
 * underline. The collection half finds a style that differs from a base style only in chosen
 * properties, using the virtual IsEqual of the styles. It also supplies the hooks that merging
 * needs to renumber references and to choose targets for incoming styles.
 */
#include "richtext/model/styles/font_info.h"

#include "richtext/model/drawing/device_drawing.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Each style bit with the property that names it.
struct TStyleBit
{
    TDVFontInfoProperty Property;
    TFontStyle Member;
};
// Drives AssignSelectedProperties, IsEqual and FindStyleWithFontStyle alike, so a further
// font-style bit with its own property needs only a new row here to be copied, compared and
// searched for.
constexpr TStyleBit FontStyleBits[] = {{dvfiBold, TFontStyle::fsBold}, {dvfiItalic, TFontStyle::fsItalic},
    {dvfiUnderline, TFontStyle::fsUnderline}, {dvfiStrikeout, TFontStyle::fsStrikeOut}};

// Copies membership both ways: a member absent from Source is removed from Target, and the other
// members of Target stay as they are.
template <typename TSet, typename TMember>
void CopyMember(TSet& Target, const TSet& Source, TMember Member)
{
    Target.Set(Member, Source.Contains(Member));
}

template <typename TSet, typename TMember>
bool SameMember(const TSet& A, const TSet& B, TMember Member)
{
    return A.Contains(Member) == B.Contains(Member);
}

} // namespace

TCustomDVFontInfo::TCustomDVFontInfo(TCustomDVInfos* Collection)
    : TCustomDVInfo(Collection)
{
    // SetStyleName is virtual, but during construction the call cannot reach an override in a
    // derived class, so a class that refuses names can still be built.
    SetStyleName(QStringLiteral("Font Style"));
}

// A source that is not a text style still passes on the base fields, because the cast guards only
// the text properties. A property added to the class has to be added here too, or copies keep
// their old value of it.
void TCustomDVFontInfo::Assign(const TCustomDVInfo& Source)
{
    if (const auto* f = dynamic_cast<const TCustomDVFontInfo*>(&Source)) {
        BiDiMode = f->BiDiMode;
        Jump = f->Jump;
        JumpCursor = f->JumpCursor;
        FontName = f->FontName;
        Size = f->Size;
        Color = f->Color;
        BackColor = f->BackColor;
        HoverColor = f->HoverColor;
        HoverBackColor = f->HoverBackColor;
        UnderlineColor = f->UnderlineColor;
        HoverUnderlineColor = f->HoverUnderlineColor;
        UnderlineType = f->UnderlineType;
        HoverEffects = f->HoverEffects;
        Style = f->Style;
        StyleEx = f->StyleEx;
        VShift = f->VShift;
        Charset = f->Charset;
        Protection = f->Protection;
        Options = f->Options;
        CharScale = f->CharScale;
        CharSpacing = f->CharSpacing;
        SubSuperScriptType = f->SubSuperScriptType;
    }
    TCustomDVInfo::Assign(Source);
}

void TCustomDVFontInfo::AssignFont(const TFont& Font)
{
    FontName = Font.Name();
    Size = Font.Size();
    Color = Font.Color();
    Style = Font.Style();
    Charset = Font.Charset();
}

void TCustomDVFontInfo::AssignTo(TFont& Font) const
{
    Font.SetName(FontName);
    // The font gets the size used for layout, so a style holding 0 yields a 10-point font.
    Font.SetSize(LaidSize());
    Font.SetColor(Color);
    Font.SetStyle(Style);
    Font.SetCharset(Charset);
}

// Each property is tested on its own, so the order of the tests does not matter. The base style
// number, the next style number and the Unicode flag have no branch here and stay untouched even
// when Props names them.
void TCustomDVFontInfo::AssignSelectedProperties(const TCustomDVFontInfo& Source, TDVFontInfoProperties Props)
{
    const auto has = [&](TDVFontInfoProperty p) { return Props.Contains(p); };
    if (has(dvfiFontName))
        FontName = Source.FontName;
    if (has(dvfiSize))
        Size = Source.Size;
    if (has(dvfiCharset))
        Charset = Source.Charset;
    // Props selects which bits to copy, not which to switch on: with dvfiBold selected and a
    // source that is not bold, the target loses its bold.
    for (const TStyleBit& bit : FontStyleBits)
        if (has(bit.Property))
            CopyMember(Style, Source.Style, bit.Member);
    if (has(dvfiOverline))
        CopyMember(StyleEx, Source.StyleEx, dvfsOverline);
    if (has(dvfiAllCaps))
        CopyMember(StyleEx, Source.StyleEx, dvfsAllCaps);
    if (has(dvfiSubSuperScriptType))
        SubSuperScriptType = Source.SubSuperScriptType;
    if (has(dvfiVShift))
        VShift = Source.VShift;
    if (has(dvfiColor))
        Color = Source.Color;
    if (has(dvfiBackColor))
        BackColor = Source.BackColor;
    if (has(dvfiJump))
        Jump = Source.Jump;
    if (has(dvfiHoverBackColor))
        HoverBackColor = Source.HoverBackColor;
    if (has(dvfiHoverColor))
        HoverColor = Source.HoverColor;
    if (has(dvfiHoverUnderline))
        CopyMember(HoverEffects, Source.HoverEffects, dvheUnderline);
    if (has(dvfiJumpCursor))
        JumpCursor = Source.JumpCursor;
    if (has(dvfiProtection))
        Protection = Source.Protection;
    if (has(dvfiCharScale))
        CharScale = Source.CharScale;
    if (has(dvfiBiDiMode))
        BiDiMode = Source.BiDiMode;
    if (has(dvfiCharSpacing))
        CharSpacing = Source.CharSpacing;
    if (has(dvfiHTMLCode))
        CopyMember(Options, Source.Options, dvteoHTMLCode);
    if (has(dvfiRTFCode))
        CopyMember(Options, Source.Options, dvteoRTFCode);
    if (has(dvfiUnderlineType))
        UnderlineType = Source.UnderlineType;
    if (has(dvfiUnderlineColor))
        UnderlineColor = Source.UnderlineColor;
    if (has(dvfiHoverUnderlineColor))
        HoverUnderlineColor = Source.HoverUnderlineColor;
}

TFont TCustomDVFontInfo::LogFont(const TCanvas& Canvas, bool CanUseCustomPPI, bool ExcludeUnderline) const
{
    const auto* infos = dynamic_cast<const TFontInfos*>(Collection());
    int resolution = Canvas.Font.PixelsPerInch();
    // A free-standing style, or one whose collection is not a TFontInfos, falls back to the
    // resolution of the canvas. The collection's value affects only the height computed below; the
    // font itself still reports the canvas's resolution.
    if (CanUseCustomPPI && infos && infos->PixelsPerInch != 0)
        resolution = infos->PixelsPerInch;
    TFont font;
    font.SetPixelsPerInch(Canvas.Font.PixelsPerInch());
    // Windows font structures hold 32 characters for a face name including the terminating zero,
    // which leaves 31.
    font.SetName(FontName.left(31));
    // A negative height asks for the character height without internal leading. Size 10 at 96
    // pixels an inch gives 10 * 96 / 72 = 13.3, so the height is -13.
    font.SetHeight(-MulDiv(LaidSize(), resolution, 72));
    TFontStyles style = Style;
    if (ExcludeUnderline)
        style.Exclude(TFontStyle::fsUnderline);
    font.SetStyle(style);
    font.SetCharset(Charset);
    // The colour comes from the canvas, not from the style, since ApplyColor decides it from the
    // draw state and the colour mode.
    font.SetColor(Canvas.Font.Color());
    return font;
}

TDVBiDiMode TCustomDVFontInfo::EffectiveBiDiMode(TDVBiDiMode DefBiDiMode) const
{
    return BiDiMode != dvbdUnspecified ? BiDiMode : DefBiDiMode;
}

// Text at 100 percent changes the canvas font in place; any other scale builds a whole font with
// LogFont and assigns it. Both ways set the full-size font before asking GetScriptHeight, which
// measures whatever font the canvas holds.
void TCustomDVFontInfo::Apply(TCanvas& Canvas, TDVBiDiMode DefBiDiMode, bool CanUseCustomPPI,
    const int* SubSuperScriptHeight, bool IgnoreSubSuperScript) const
{
    const bool script = SubSuperScriptType != dvsssNormal && !IgnoreSubSuperScript;
    if (LaidCharScale() == 100) {
        TFont& font = Canvas.Font;
        // Style, name, character set and stretch are written only when they differ from what the
        // canvas already has, so runs of similar text leave the font mostly alone.
        if (font.Style() != Style)
            font.SetStyle(Style);
        const auto* infos = dynamic_cast<const TFontInfos*>(Collection());
        if (CanUseCustomPPI && infos && infos->PixelsPerInch != 0)
            font.SetHeight(-MulDiv(LaidSize(), infos->PixelsPerInch, 72));
        else
            font.SetSize(LaidSize());
        if (font.Name().compare(FontName, Qt::CaseInsensitive) != 0)
            font.SetName(FontName);
        if (font.Charset() != Charset)
            font.SetCharset(Charset);
        // An earlier scaled style may have left its stretch on this canvas.
        if (font.Stretch() != 100)
            font.SetStretch(100);
        // This must follow the size and the name: the reduced height is derived from the font now
        // on the canvas. A caller that passes SubSuperScriptHeight skips the measuring.
        if (script)
            font.SetHeight(-(SubSuperScriptHeight ? *SubSuperScriptHeight : GetScriptHeight(Canvas)));
    } else {
        // The scaled font carries no underline of its own: drawing adds it.
        TFont font = LogFont(Canvas, CanUseCustomPPI, true);
        // The font goes to the canvas unstretched first, so that the script height is measured
        // from the plain full-size font. The stretch is put on last, over the final height.
        font.SetStretch(100);
        Canvas.Font.Assign(font);
        if (script) {
            font.SetHeight(-(SubSuperScriptHeight ? *SubSuperScriptHeight : GetScriptHeight(Canvas)));
            Canvas.Font.Assign(font);
        }
        font.SetStretch(LaidCharScale());
        Canvas.Font.Assign(font);
    }
    ApplyBiDiMode(Canvas, DefBiDiMode);
}

// A direction, whether from the style or from the default, switches character spacing off. Only
// when both are unspecified does the style's spacing apply, and then TextAlign keeps the value the
// canvas had.
void TCustomDVFontInfo::ApplyBiDiMode(TCanvas& Canvas, TDVBiDiMode DefBiDiMode) const
{
    switch (EffectiveBiDiMode(DefBiDiMode)) {
    case dvbdLeftToRight:
        Canvas.TextCharacterExtra = 0;
        Canvas.TextAlign = 0;
        break;
    case dvbdRightToLeft:
        Canvas.TextCharacterExtra = 0;
        Canvas.TextAlign = TA_RTLREADING;
        break;
    case dvbdUnspecified:
        Canvas.TextCharacterExtra = LaidCharSpacing();
        break;
    }
}

int TCustomDVFontInfo::LaidCharSpacing() const
{
    return DVClampLength(CharSpacing);
}

void TCustomDVFontInfo::ApplyDeviceCharSpacing(
    TCanvas& Canvas, TDVBiDiMode DefBiDiMode, const TDVScreenAndDevice& sad) const
{
    // A page width marks output to paper. There the limit on the spacing has to be applied even if
    // screen and device have the same resolution, so equal resolutions end the work only off
    // paper.
    const bool onPaper = sad.PageWidth > 0;
    // Returning here leaves the spacing that ApplyBiDiMode set, which is why the style must have
    // been applied to the canvas before.
    if (CharSpacing == 0 || EffectiveBiDiMode(DefBiDiMode) != dvbdUnspecified || sad.ppixDevice <= 0
        || sad.ppixScreen <= 0 || (sad.ppixScreen == sad.ppixDevice && !onPaper))
        return;
    // The length is held to its range a second time because converting to a finer device can
    // enlarge it.
    int extra = DVClampLength(DVXToDevice(LaidCharSpacing(), sad));
    // On a page 1000 wide with a widest character of 40, the spacing is at most 960. If the
    // character is wider than the page the limit is 0, and a negative spacing passes unchanged.
    if (onPaper)
        extra = std::min(extra, std::max(0, sad.PageWidth - Canvas.TextMetrics().MaxCharWidth));
    Canvas.TextCharacterExtra = extra;
}

// The canvas must already carry the full-size font of the style; calling this after the reduced
// height was set would shrink the text again.
int TCustomDVFontInfo::GetScriptHeight(const TCanvas& Canvas) const
{
    if (SubSuperScriptType == dvsssNormal)
        return 0;
    // Outline metrics carry the font designer's own script sizes. Fonts without them, such as
    // bitmap fonts, take the fallback of two thirds at the end.
    if (const auto metrics = DVGetOutlineTextMetrics(Canvas)) {
        const int h = SubSuperScriptType == dvsssSubscript ? metrics->SubscriptSize.height()
                                                           : metrics->SuperscriptSize.height();
        // A third of the font's height is the floor, so a font that declares a tiny or zero script
        // size still gives visible text: with a height of 30 and a declared 6, the result is 10.
        return std::max(h, metrics->Height / 3);
    }
    // The height may be stored negative, hence the absolute value: -16 gives 32 / 3 = 10.67,
    // rounded to 11.
    return int(std::nearbyint(std::abs(Canvas.Font.Height()) * 2 / 3.0));
}

// Selection outranks hover, and hover outranks the printing colour modes, so a colour mode changes
// nothing for selected or hovered text. Without any of these states the style's own colours are
// used.
void TCustomDVFontInfo::ApplyColor(TCanvas& Canvas, const TDVStyle* DVStyle, TDVTextDrawStates DrawState,
    bool Printing, TDVColorMode ColorMode) const
{
    // The underline is added to the font already on the canvas, so this has to run after Apply,
    // which would otherwise set the style without it. It applies to selected text too when the
    // mouse is over it.
    if (DrawState.Contains(dvtsHover) && HoverEffects.Contains(dvheUnderline))
        Canvas.Font.SetStyle(Canvas.Font.Style() + TFontStyle::fsUnderline);
    TColor fontColor = Color;
    TColor brushColor = BackColor;
    if (DrawState.Contains(dvtsSelected)) {
        const bool focused = DrawState.Contains(dvtsControlFocused);
        // Stands in for the sheet when the caller passes none, so selected text still gets the
        // colours a new sheet starts with.
        const TDVStyle defaults;
        const TDVStyle& sheet = DVStyle ? *DVStyle : defaults;
        brushColor = focused ? sheet.SelColor : sheet.InactiveSelColor;
        fontColor = focused ? sheet.SelTextColor : sheet.InactiveSelTextColor;
        // A selection text colour of clNone means that selected text keeps its own colour and only
        // the background changes.
        if (fontColor == clNone)
            fontColor = Color;
    } else if (DrawState.Contains(dvtsHover)) {
        fontColor = DVStyle ? DVStyle->GetHoverColorOf(HoverColor) : HoverColor;
        if (fontColor == clNone)
            fontColor = Color;
        // The hover background replaces the normal one even when it is clNone, so a hovered style
        // without one is drawn with a clear brush. The text colour, in contrast, falls back to the
        // normal colour.
        brushColor = HoverBackColor;
    } else if (Printing) {
        switch (ColorMode) {
        case dvcmColor:
            break;
        case dvcmPrinterColor:
            fontColor = DVSysColorToPrintColor(Color);
            brushColor = DVSysColorToPrintColor(BackColor);
            break;
        case dvcmGrayScale:
            fontColor = DVColorToGray(DVSysColorToPrintColor(Color));
            // clNone means no background rather than a colour, so it is passed through and not
            // turned into a grey.
            brushColor = BackColor == clNone ? clNone : DVColorToGray(DVSysColorToPrintColor(BackColor));
            break;
        // Keeps text readable with two colours by comparing brightness. Text darker than its
        // background becomes black on white; lighter text, or text of equal luminance, becomes
        // white on black. Yellow on navy therefore prints white on black.
        case dvcmBlackAndWhite: {
            const TColor text = DVSysColorToPrintColor(Color);
            if (BackColor == clNone) {
                brushColor = clNone;
                // Without a background only text that is exactly white stays white; any other
                // colour, however light, turns black.
                fontColor = ColorToRGB(text) == clWhite ? clWhite : clBlack;
            } else if (DVGetLuminance(text) < DVGetLuminance(DVSysColorToPrintColor(BackColor))) {
                brushColor = clWhite;
                fontColor = clBlack;
            } else {
                brushColor = clBlack;
                fontColor = clWhite;
            }
            break;
        }
        case dvcmBlackOnWhite:
            fontColor = clBlack;
            brushColor = clNone;
            break;
        }
    }
    Canvas.Font.SetColor(fontColor);
    Canvas.Brush.Color = brushColor;
    Canvas.Brush.Style = brushColor == clNone ? TBrushStyle::bsClear : TBrushStyle::bsSolid;
}

// Equality apart from the properties in IgnoreList, which is what lets the searches ask for a
// style that is the same except for its size or colour. Font names are compared without regard to
// case.
bool TCustomDVFontInfo::IsEqual(const TCustomDVFontInfo& Value, TDVFontInfoProperties IgnoreList) const
{
    const auto compared = [&](TDVFontInfoProperty p) { return !IgnoreList.Contains(p); };
    if ((compared(dvfiSize) && Size != Value.Size) || (compared(dvfiCharset) && Charset != Value.Charset))
        return false;
    for (const TStyleBit& bit : FontStyleBits)
        if (compared(bit.Property) && !SameMember(Style, Value.Style, bit.Member))
            return false;
    if ((compared(dvfiOverline) && !SameMember(StyleEx, Value.StyleEx, dvfsOverline))
        || (compared(dvfiAllCaps) && !SameMember(StyleEx, Value.StyleEx, dvfsAllCaps))
        || (compared(dvfiFontName) && FontName.compare(Value.FontName, Qt::CaseInsensitive) != 0)
        || (compared(dvfiVShift) && VShift != Value.VShift) || (compared(dvfiColor) && Color != Value.Color)
        || (compared(dvfiBackColor) && BackColor != Value.BackColor) || (compared(dvfiJump) && Jump != Value.Jump))
        return false;
    // The link settings count only when this style is a link, so two plain styles that differ in
    // their hover colour or cursor are still equal. If dvfiJump is ignored, it is this style's
    // flag and not Value's that decides.
    if (Jump
        && ((compared(dvfiHoverColor) && HoverColor != Value.HoverColor)
            || (compared(dvfiHoverBackColor) && HoverBackColor != Value.HoverBackColor)
            || (compared(dvfiHoverUnderline) && !SameMember(HoverEffects, Value.HoverEffects, dvheUnderline))
            || (compared(dvfiJumpCursor) && JumpCursor != Value.JumpCursor)))
        return false;
    return !((compared(dvfiProtection) && Protection != Value.Protection)
        || (compared(dvfiRTFCode) && !SameMember(Options, Value.Options, dvteoRTFCode))
        || (compared(dvfiHTMLCode) && !SameMember(Options, Value.Options, dvteoHTMLCode))
        || (compared(dvfiCharScale) && CharScale != Value.CharScale)
        || (compared(dvfiCharSpacing) && CharSpacing != Value.CharSpacing)
        || (compared(dvfiBiDiMode) && BiDiMode != Value.BiDiMode)
        || (compared(dvfiSubSuperScriptType) && SubSuperScriptType != Value.SubSuperScriptType)
        || (compared(dvfiUnderlineType) && UnderlineType != Value.UnderlineType)
        || (compared(dvfiUnderlineColor) && UnderlineColor != Value.UnderlineColor)
        || (compared(dvfiHoverUnderlineColor) && HoverUnderlineColor != Value.HoverUnderlineColor)
        || (compared(dvfiBaseStyleNo) && BaseStyleNo() != Value.BaseStyleNo()));
}

// Compares appearance and behaviour only: the style name, base style number and standard flag take
// no part, and neither parameter changes the result here. TFontInfo adds the template id and the
// next style.
bool TCustomDVFontInfo::IsSimpleEqual(const TCustomDVInfo& Value, bool, bool) const
{
    const auto* v = dynamic_cast<const TCustomDVFontInfo*>(&Value);
    if (!v)
        return false;
    if (Size != v->Size || Charset != v->Charset || Style != v->Style || StyleEx != v->StyleEx
        || FontName.compare(v->FontName, Qt::CaseInsensitive) != 0 || VShift != v->VShift || Color != v->Color
        || BackColor != v->BackColor || Jump != v->Jump)
        return false;
    if (Jump
        && (HoverColor != v->HoverColor || HoverEffects != v->HoverEffects || HoverBackColor != v->HoverBackColor
            || HoverUnderlineColor != v->HoverUnderlineColor || JumpCursor != v->JumpCursor))
        return false;
    return Protection == v->Protection && Options == v->Options && CharScale == v->CharScale
        && CharSpacing == v->CharSpacing && BiDiMode == v->BiDiMode && SubSuperScriptType == v->SubSuperScriptType
        && UnderlineType == v->UnderlineType && UnderlineColor == v->UnderlineColor;
}

TFontInfo::TFontInfo(TCustomDVInfos* Collection)
    : TCustomDVFontInfo(Collection)
{
    // A sheet made before the default-Unicode flag was set makes styles that are not Unicode.
    const auto* infos = dynamic_cast<const TFontInfos*>(Collection);
    // A free-standing style, or one in a collection without an owner, keeps the member's initial
    // value of true.
    if (infos && infos->Owner())
        Unicode = infos->Owner()->DefaultUnicodeStyles();
}

// NextStyleNo is copied as a plain number, which is meaningful only in the source's collection.
// When merging brings the style into another collection, RemapReferences has to translate it.
void TFontInfo::Assign(const TCustomDVInfo& Source)
{
    if (const auto* f = dynamic_cast<const TFontInfo*>(&Source)) {
        NextStyleNo = f->NextStyleNo;
        Unicode = f->Unicode;
        ModifiedProperties = f->ModifiedProperties;
    }
    TCustomDVFontInfo::Assign(Source);
}

bool TFontInfo::IsEqual(const TCustomDVFontInfo& Value, TDVFontInfoProperties IgnoreList) const
{
    if (!TCustomDVFontInfo::IsEqual(Value, IgnoreList))
        return false;
    const auto* f = dynamic_cast<const TFontInfo*>(&Value);
    // A Value that is only a TCustomDVFontInfo has none of the further properties, so agreement on
    // the common ones is enough.
    if (!f)
        return true;
    // The template id and the modified properties are compared whatever IgnoreList says. A search
    // therefore does not take a style of another template as a match for the base style.
    return (IgnoreList.Contains(dvfiUnicode) || Unicode == f->Unicode)
        && (IgnoreList.Contains(dvfiNextStyleNo) || NextStyleNo == f->NextStyleNo)
        && StyleTemplateId() == f->StyleTemplateId() && ModifiedProperties == f->ModifiedProperties;
}

bool TFontInfo::IsSimpleEqual(const TCustomDVInfo& Value, bool IgnoreReferences, bool IgnoreID) const
{
    const auto* f = dynamic_cast<const TFontInfo*>(&Value);
    if (!f || !TCustomDVFontInfo::IsSimpleEqual(Value, IgnoreReferences, IgnoreID))
        return false;
    return Unicode == f->Unicode && ModifiedProperties == f->ModifiedProperties
        && StyleTemplateId() == f->StyleTemplateId() && (IgnoreReferences || NextStyleNo == f->NextStyleNo);
}

// Called on the incoming style, whose NextStyleNo still uses the numbering of its own collection,
// while Value already uses the target's. The plain comparison must therefore ignore references,
// which are then compared through Mapping.
bool TFontInfo::IsSimpleEqualEx(const TCustomDVInfo& Value, const TDVIntegerList& Mapping)
{
    const auto* f = dynamic_cast<const TFontInfo*>(&Value);
    if (!f || !IsSimpleEqual(Value, true, false))
        return false;
    if (NextStyleNo >= 0) {
        // The next style has not been mapped yet, so there is no target number to compare with.
        // The reference is dropped from the incoming style itself, and the two count as equal.
        if (NextStyleNo >= Mapping.Count()) {
            NextStyleNo = -1;
            return true;
        }
        // With a NextStyleNo of 2 and a Mapping of 0, 5, 7, the styles match only if Value's next
        // style is 7.
        return Mapping[NextStyleNo] == f->NextStyleNo;
    }
    return true;
}

// A custom factory must make TFontInfo objects or objects derived from it: Add, operator[] and
// InvalidItem cast its results without a check.
TFontInfos::TFontInfos(TDVStyle* Owner, TItemFactory Factory)
    : TCustomDVInfos(Factory ? std::move(Factory)
                             : TItemFactory([](TCustomDVInfos* c) { return std::make_unique<TFontInfo>(c); }),
        Owner)
{
}

TFontInfos::~TFontInfos() = default;

TFontInfo& TFontInfos::Add()
{
    return static_cast<TFontInfo&>(AddItem());
}

TFontInfo& TFontInfos::AddFont(const QString& Name, int Size, TColor Color, TColor BackColor, TFontStyles Style)
{
    TFontInfo& f = Add();
    f.FontName = Name;
    f.Size = Size;
    f.Color = Color;
    f.BackColor = BackColor;
    f.Style = Style;
    return f;
}

TFontInfo& TFontInfos::AddFontEx(
    const QString& Name, int Size, TColor Color, TColor BackColor, TFontStyles Style, int Charset)
{
    TFontInfo& f = AddFont(Name, Size, Color, BackColor, Style);
    f.Charset = Charset;
    return f;
}

// Any number is accepted, so the searches can pass a base style of -1. All bad numbers share one
// invalid style, and a change made through the returned reference shows up for each of them.
TFontInfo& TFontInfos::operator[](int Index) const
{
    if (Index < 0 || Index >= Count())
        return InvalidItem();
    return static_cast<TFontInfo&>(Item(Index));
}

// Made at first use and kept from then on, so later changes to style 0 do not reach it. CreateItem
// does not add the style to the collection, so Count and the numbering stay as they were.
TFontInfo& TFontInfos::InvalidItem() const
{
    if (!FInvalidItem) {
        auto item = const_cast<TFontInfos*>(this)->CreateItem();
        FInvalidItem.reset(static_cast<TFontInfo*>(item.release()));
        if (Count() > 0)
            FInvalidItem->Assign(Item(0));
        // The warning colours go on after the copy, because Assign would overwrite them with those
        // of style 0. In an empty collection the other properties keep their initial values.
        FInvalidItem->BackColor = clRed;
        FInvalidItem->Color = clWhite;
    }
    return *FInvalidItem;
}

// Copies everything, colours included, so the white on red remains only if Value has it.
void TFontInfos::SetInvalidItem(const TFontInfo& Value)
{
    InvalidItem().Assign(Value);
}

// The base style wins if it already qualifies. Otherwise the result is the lowest-numbered style
// that qualifies and equals the base in everything outside IgnoreList, or -1. For size 12 and a
// 10-point base, that is the first 12-point style otherwise like the base.
int TFontInfos::Find(
    int BaseStyle, TDVFontInfoProperties IgnoreList, const std::function<bool(const TFontInfo&)>& Qualifies) const
{
    if (BaseStyle >= 0 && BaseStyle < Count() && Qualifies((*this)[BaseStyle]))
        return BaseStyle;
    // A base number out of range gives the invalid style here, so candidates are then compared
    // with that one.
    const TFontInfo& base = (*this)[BaseStyle];
    for (int i = 0; i < Count(); ++i)
        if (i != BaseStyle && Qualifies((*this)[i]) && base.IsEqual((*this)[i], IgnoreList))
            return i;
    return -1;
}

// Mask names the properties that must match, the reverse of an ignore list, hence the subtraction.
// Candidates are compared with Style itself; BaseStyle is merely the answer preferred when it
// fits, which is why Find does not serve here.
int TFontInfos::FindSuchStyle(int BaseStyle, const TFontInfo& Style, TDVFontInfoProperties Mask) const
{
    const TDVFontInfoProperties ignore = DVAllFontInfoProperties - Mask;
    const auto qualifies = [&](const TFontInfo& f) { return Style.IsEqual(f, ignore); };
    if (BaseStyle >= 0 && BaseStyle < Count() && qualifies((*this)[BaseStyle]))
        return BaseStyle;
    for (int i = 0; i < Count(); ++i)
        if (i != BaseStyle && qualifies((*this)[i]))
            return i;
    return -1;
}

// The properties listed are the ones the condition checks against Font, so they need not match the
// base style. The name must match exactly here, including case, unlike in IsEqual.
int TFontInfos::FindStyleWithFont(int BaseStyle, const TFont& Font) const
{
    return Find(BaseStyle,
        {dvfiFontName, dvfiSize, dvfiCharset, dvfiBold, dvfiItalic, dvfiUnderline, dvfiStrikeout, dvfiColor},
        [&](const TFontInfo& f) {
            return f.Size == Font.Size() && f.Style == Font.Style() && f.FontName == Font.Name()
                && f.Charset == Font.Charset() && f.Color == Font.Color();
        });
}

int TFontInfos::FindStyleWithFontSize(int BaseStyle, int Size) const
{
    return Find(BaseStyle, {dvfiSize}, [&](const TFontInfo& f) { return f.Size == Size; });
}

int TFontInfos::FindStyleWithColor(int BaseStyle, TColor Color, TColor BackColor) const
{
    return Find(BaseStyle, {dvfiColor, dvfiBackColor},
        [&](const TFontInfo& f) { return f.Color == Color && f.BackColor == BackColor; });
}

int TFontInfos::FindStyleWithFontName(int BaseStyle, const QString& FontName) const
{
    return Find(BaseStyle, {dvfiFontName}, [&](const TFontInfo& f) { return f.FontName == FontName; });
}

// Only styles that are not Unicode qualify. The Unicode flag is ignored in the comparison so that
// a Unicode base style can still lead to its counterpart in the given character set.
int TFontInfos::FindStyleWithCharset(int BaseStyle, int Charset) const
{
    return Find(BaseStyle, {dvfiCharset, dvfiUnicode},
        [&](const TFontInfo& f) { return f.Charset == Charset && !f.Unicode; });
}

// Mask tells which bits matter and Value what they must be. With a Mask of bold and italic and a
// Value of bold, the result is bold but not italic, while underline and strikeout must equal those
// of the base style.
int TFontInfos::FindStyleWithFontStyle(int BaseStyle, TFontStyles Value, TFontStyles Mask) const
{
    TDVFontInfoProperties ignore;
    for (const TStyleBit& bit : FontStyleBits)
        if (Mask.Contains(bit.Member))
            ignore.Include(bit.Property);
    return Find(BaseStyle, ignore, [&](const TFontInfo& f) {
        for (const TStyleBit& bit : FontStyleBits)
            if (Mask.Contains(bit.Member) && f.Style.Contains(bit.Member) != Value.Contains(bit.Member))
                return false;
        return true;
    });
}

void TFontInfos::RemapReferences(
    TCustomDVInfo& Added, const TDVIntegerList& Mapping, const TDVIntegerList* TextStyleMapping) const
{
    TCustomDVInfos::RemapReferences(Added, Mapping, TextStyleMapping);
    auto& f = static_cast<TFontInfo&>(Added);
    // The appended style still carries the incoming number. It may be translated only once, since
    // a second pass would read the new number as an old one.
    f.NextStyleNo = DVMappedReference(&Mapping, f.NextStyleNo);
}

// The groups run from the strictest match to no condition, and a style may be in several. Suppose
// a Unicode link comes in, style 0 is plain Unicode and style 1 a link that is not Unicode. The
// groups are then none, {1}, {0} and {0, 1}, so style 1 is scanned: being a link outranks the
// Unicode flag.
std::vector<std::vector<int>> TFontInfos::MapCandidates(const TCustomDVInfo& Incoming) const
{
    const auto* in = dynamic_cast<const TFontInfo*>(&Incoming);
    if (!in)
        return TCustomDVInfos::MapCandidates(Incoming);
    std::vector<std::vector<int>> groups(4);
    for (int i = 0; i < Count(); ++i) {
        const TFontInfo& f = (*this)[i];
        if (f.Jump == in->Jump && f.Unicode == in->Unicode)
            groups[0].push_back(i);
        if (f.Jump == in->Jump)
            groups[1].push_back(i);
        if (f.Unicode == in->Unicode)
            groups[2].push_back(i);
        // Takes in each style, so a collection that is not empty always offers a candidate.
        groups[3].push_back(i);
    }
    return groups;
}
