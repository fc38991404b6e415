// INI keys of text styles.
#include "platform/ini_file.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/model/styles/style_ini.h"

namespace {

// Ties an INI key to the Style member it stands for, so that saving and loading walk one table and
// cannot disagree on a key.
struct TFlagKey
{
    const char* Key;
    TFontStyle Member;
};
// Covers only members of Style. Overline and Caps belong to the separate StyleEx set, so SaveToINI
// and LoadFromINI handle them by hand.
constexpr TFlagKey StyleKeys[] = {{"Bold", TFontStyle::fsBold}, {"Underline", TFontStyle::fsUnderline},
    {"StrikeOut", TFontStyle::fsStrikeOut}, {"Italic", TFontStyle::fsItalic}};

// Only dvprStyleProtect .. dvprSticking2 are stored.
constexpr std::uint64_t StoredProtection = 0x3FF;

} // namespace

// Writes the inherited part first, then one key per property. The last argument of each DVIniWrite
// call equals the default LoadFromINI passes for the same key, for example 10 for Size and 100 for
// CharScale. Change such a default in both methods together, or a value may not survive a round
// trip.
void TCustomDVFontInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    TCustomDVInfo::SaveToINI(Ini, Section, KeyPattern);
    Ini.WriteString(Section, DVKey(KeyPattern, "Name"), FontName);
    // Written for non-jump styles too, because LoadFromINI treats a missing Jump key as a case of
    // its own and then decides by the style's index.
    Ini.WriteString(Section, DVKey(KeyPattern, "Jump"), Jump ? QStringLiteral("Yes") : QStringLiteral("No"));
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "Size"), Size, 10);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "Color"), Color, clWindowText);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "BackColor"), BackColor, clNone);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "HoverBackColor"), HoverBackColor, clNone);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "HoverColor"), HoverColor, clNone);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "HoverUnderline"), HoverEffects.Contains(dvheUnderline), false);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "JumpCursor"), JumpCursor, crJump);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "Charset"), Charset, DEFAULT_CHARSET);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "CharScale"), CharScale, 100);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "CharSpacing"), CharSpacing, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "BiDiMode"), BiDiMode, dvbdUnspecified);
    for (const TFlagKey& k : StyleKeys)
        DVIniWriteBool(Ini, Section, DVKey(KeyPattern, k.Key), Style.Contains(k.Member), false);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "Overline"), StyleEx.Contains(dvfsOverline), false);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "Caps"), StyleEx.Contains(dvfsAllCaps), false);
    // The mask keeps the low ten bits, so a set of 0x401 is stored as 1. LoadFromINI applies the
    // same mask.
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "Protection"), int(Protection.Bits() & StoredProtection), 0);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "RTFCode"), Options.Contains(dvteoRTFCode), false);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "HTMLCode"), Options.Contains(dvteoHTMLCode), false);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "VShift"), VShift, 0);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "Script"), SubSuperScriptType, dvsssNormal);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "UnderlineType"), UnderlineType, dvutNormal);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "UnderlineColor"), UnderlineColor, clNone);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "HoverUnderlineColor"), HoverUnderlineColor, clNone);
}

// Reads the keys SaveToINI writes, with a default for each absent one. StyleEx, Options and
// HoverEffects are changed member by member, so members that have no key here keep their current
// state, whereas Protection is replaced as a whole.
void TCustomDVFontInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    TCustomDVInfo::LoadFromINI(Ini, Section, KeyPattern);
    FontName = Ini.ReadString(Section, DVKey(KeyPattern, "Name"), QStringLiteral("Arial"));
    // The question mark is a marker for a missing key, which a default of "No" could not be told
    // apart from a stored "No".
    const QString jump = Ini.ReadString(Section, DVKey(KeyPattern, "Jump"), QStringLiteral("?"));
    if (jump == QLatin1String("?")) {
        // Files without the key: the two jump styles of the default set stay jumps.
        const int index = Index();
        // Gives null when the style has no collection or sits in one of another type; crJump is
        // then used. The JumpCursor key is not consulted in this branch.
        const auto* infos = dynamic_cast<const TFontInfos*>(Collection());
        Jump = index == 4 || index == 5;
        JumpCursor = infos ? infos->DefJumpCursor : crJump;
    } else {
        // Case does not matter, and any text other than "yes", an empty one included, means no
        // jump.
        Jump = jump.toUpper() == QLatin1String("YES");
        JumpCursor = DVIniReadRanged(Ini, Section, DVKey(KeyPattern, "JumpCursor"), crJump, -32768, 32767);
    }
    Size = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "Size"), 10);
    Color = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "Color"), clWindowText);
    BackColor = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "BackColor"), clNone);
    HoverBackColor = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "HoverBackColor"), clNone);
    HoverColor = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "HoverColor"), clNone);
    HoverEffects.Set(dvheUnderline, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "HoverUnderline"), false));
    Charset = DVIniReadRanged(Ini, Section, DVKey(KeyPattern, "Charset"), DEFAULT_CHARSET, 0, 255);
    CharScale = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "CharScale"), 100);
    CharSpacing = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "CharSpacing"), 0);
    BiDiMode = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "BiDiMode"), dvbdUnspecified, dvbdRightToLeft);
    for (const TFlagKey& k : StyleKeys)
        Style.Set(k.Member, DVIniReadBool(Ini, Section, DVKey(KeyPattern, k.Key), false));
    StyleEx.Set(dvfsOverline, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "Overline"), false));
    StyleEx.Set(dvfsAllCaps, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "Caps"), false));
    // Whatever integer the file holds ends within the ten stored bits: -1 becomes 0xFFFFFFFF as
    // unsigned and 0x3FF after the mask.
    Protection = TDVProtectOptions::FromBits(
        std::uint64_t(std::uint32_t(DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "Protection"), 0))) & StoredProtection);
    // SaveToINI does not write this key; it is only understood on input, as a shorthand for two
    // protection options. It must be handled after Protection is assigned, since that assignment
    // would wipe out the added options.
    if (DVIniReadBool(Ini, Section, DVKey(KeyPattern, "SingleSymbols"), false))
        Protection += {dvprStyleProtect, dvprDoNotAutoSwitch};
    Options.Set(dvteoRTFCode, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "RTFCode"), false));
    Options.Set(dvteoHTMLCode, DVIniReadBool(Ini, Section, DVKey(KeyPattern, "HTMLCode"), false));
    VShift = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "VShift"), 0);
    SubSuperScriptType = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "Script"), dvsssNormal, dvsssSuperScript);
    UnderlineType = DVIniReadEnum(Ini, Section, DVKey(KeyPattern, "UnderlineType"), dvutNormal, dvutThickDashDotDotted);
    UnderlineColor = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "UnderlineColor"), clNone);
    HoverUnderlineColor = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "HoverUnderlineColor"), clNone);
}

// Adds its two keys to those of the base class under the same section and key pattern, so their
// names must not clash with any used there.
void TFontInfo::SaveToINI(TIniFile& Ini, const QString& Section, const QString& KeyPattern) const
{
    TCustomDVFontInfo::SaveToINI(Ini, Section, KeyPattern);
    DVIniWriteInteger(Ini, Section, DVKey(KeyPattern, "NextStyleNo"), NextStyleNo, -1);
    DVIniWriteBool(Ini, Section, DVKey(KeyPattern, "Unicode"), Unicode, false);
}

// The base call fills in the shared font properties; the two defaults, -1 and false, match those
// in SaveToINI.
void TFontInfo::LoadFromINI(const TIniFile& Ini, const QString& Section, const QString& KeyPattern)
{
    TCustomDVFontInfo::LoadFromINI(Ini, Section, KeyPattern);
    NextStyleNo = DVIniReadInteger(Ini, Section, DVKey(KeyPattern, "NextStyleNo"), -1);
    Unicode = DVIniReadBool(Ini, Section, DVKey(KeyPattern, "Unicode"), false);
}
