/*
 * Reads and writes the style sheet of a document as "font", "para" and "list" elements.
 * XMLReadStyles first builds three separate collections from the elements, and only then replaces
 * the sheet's styles or merges into them, filling maps from the document's style numbers to the
 * sheet's. XMLWriteStyles goes through the sheet's collections in order, so a style's number is
 * its position among the elements of its kind. Most attributes are left out when they equal a
 * default, and readers keep a new style's value for them. Reader and writer share the tables of
 * names and words, so both sides change together.
 */
#include "richtext/interchange/xml/xml_styles.h"

#include "richtext/interchange/xml/xml_pictures.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/interchange/xml/xml_values.h"
#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/graphics/shared_image_list.h"
#include "richtext/model/styles/style_sheet.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

// Each entry ties an attribute name to one member of a set. XMLReadFlags and XMLWriteFlags both
// run over the same table, so a new member added here is read and written without further code.
constexpr std::array<TDVXMLFlag<TFontStyle>, 4> FontStyleAttrs{{{"bold", TFontStyle::fsBold},
    {"italic", TFontStyle::fsItalic}, {"underline", TFontStyle::fsUnderline}, {"strikeout", TFontStyle::fsStrikeOut}}};
constexpr std::array<TDVXMLFlag<TDVFontStyle>, 2> FontStyleExAttrs{{{"overline", dvfsOverline}, {"allcaps", dvfsAllCaps}}};
constexpr std::array<TDVXMLFlag<TDVTextOption>, 2> TextOptionAttrs{{{"rtfcode", dvteoRTFCode}, {"htmlcode", dvteoHTMLCode}}};
constexpr std::array<TDVXMLFlag<TDVProtectOption>, 13> ProtectionAttrs{{{"stylechangeprotect", dvprStyleProtect},
    {"stylesplitprotect", dvprStyleSplitProtect}, {"texteditingprotect", dvprModifyProtect},
    {"textdeleteprotect", dvprDeleteProtect}, {"textconcateprotect", dvprConcateProtect},
    {"styleautoswitchprotect", dvprDoNotAutoSwitch}, {"parastartprotect", dvprParaStartProtect},
    {"sticking", dvprSticking}, {"sticking2", dvprSticking2}, {"sticking3", dvprSticking3},
    {"sticktotop", dvprStickToTop}, {"sticktobottom", dvprStickToBottom}, {"dvfinsertprotect", dvprDVFInsertProtect}}};
constexpr std::array<TDVXMLFlag<TDVParaOption>, 6> ParaOptionAttrs{{{"readonly", dvpaoReadOnly},
    {"styleprotect", dvpaoStyleProtect}, {"ignoreenter", dvpaoDoNotWantReturns},
    {"keeplinestogether", dvpaoKeepLinesTogether}, {"keepwithnext", dvpaoKeepWithNext},
    {"widoworphancontrol", dvpaoWidowOrphanControl}}};

// These tables pair the word in the document with the enumeration value and serve both directions.
// Changing a word makes documents already written with the old one read differently.
const TDVXMLWords SubSuperScriptWords{{"normal", dvsssNormal}, {"sub", dvsssSubscript}, {"super", dvsssSuperScript}};
const TDVXMLWords AlignWords{{"left", dvaLeft}, {"right", dvaRight}, {"center", dvaCenter}, {"justify", dvaJustify}};
const TDVXMLWords TabAlignWords{{"left", dvtaLeft}, {"right", dvtaRight}, {"center", dvtaCenter}};
const TDVXMLWords BorderStyleWords{{"none", dvbNone}, {"single", dvbSingle}, {"double", dvbDouble},
    {"triple", dvbTriple}, {"thickinside", dvbThickInside}, {"thickoutside", dvbThickOutside}};
// The words "picture", "imglist" and "imglistcounter" also decide whether ReadLevel and WriteLevel
// deal with pictures, besides naming the type.
const TDVXMLWords ListTypeWords{{"bullet", dvlstBullet}, {"picture", dvlstPicture}, {"imglist", dvlstImageList},
    {"decimal", dvlstDecimal}, {"loweralpha", dvlstLowerAlpha}, {"upperalpha", dvlstUpperAlpha},
    {"lowerroman", dvlstLowerRoman}, {"upperroman", dvlstUpperRoman}, {"imglistcounter", dvlstImageListCounter},
    {"unibullet", dvlstUnicodeBullet}};
const TDVXMLWords MarkerAlignWords{{"left", dvmaLeft}, {"right", dvmaRight}, {"center", dvmaCenter}};
const TDVXMLWords LineSpacingTypeWords{
    {"%", dvlsPercent}, {"spacebetween", dvlsSpaceBetween}, {"atleast", dvlsLineHeightAtLeast}, {"exact", dvlsLineHeightExact}};
const TDVXMLWords UnderlineTypeWords{{"normal", dvutNormal}, {"thick", dvutThick}, {"double", dvutDouble},
    {"dotted", dvutDotted}, {"thickdotted", dvutThickDotted}, {"dashed", dvutDashed}, {"thickdashed", dvutThickDashed},
    {"longdashed", dvutLongDashed}, {"thicklongdashed", dvutThickLongDashed}, {"dashdotted", dvutDashDotted},
    {"thickdashdotted", dvutThickDashDotted}, {"dashdotdotted", dvutDashDotDotted},
    {"thickdashdotdotted", dvutThickDashDotDotted}};

void WriteIntIfNot(TXMLTag& Tag, const char* Name, int Value, int Default)
{
    // Leaving the attribute out is sound only while Default is what a newly made style holds,
    // because the reader then leaves that field alone. A changed default changes the meaning of
    // documents that lack the attribute.
    if (Value != Default)
        XMLWriteInt(Tag, Name, Value);
}

// A length written as far as the reader takes it (see XMLWriteLength).
void WriteLengthIfNot(TXMLTag& Tag, const char* Name, int Value, int Default, int Limit = XMLMaxLength)
{
    if (Value != Default)
        XMLWriteLength(Tag, Name, Value, Limit);
}

void WriteColorIfNot(TXMLTag& Tag, const char* Name, TColor Value, TColor Default)
{
    // Same rule as for numbers: a colour equal to Default leaves no attribute behind.
    if (Value != Default)
        XMLWriteColor(Tag, Name, Value);
}

// Reads what text, paragraph and list styles have in common. Each value starts as the style's
// present one, and its setter runs only when the attribute was read, so an absent attribute causes
// no call at all.
void ReadCommon(const TXMLTag& Tag, TCustomDVInfo& Style)
{
    QString name;
    if (XMLReadString(Tag, "name", name))
        Style.SetStyleName(name);
    bool standard = Style.Standard();
    if (XMLReadBool(Tag, "standard", standard))
        Style.SetStandard(standard);
    int number = Style.BaseStyleNo();
    if (XMLReadInt(Tag, "basestyleno", number))
        Style.SetBaseStyleNo(number);
    // The variable is loaded again here; otherwise it would still hold the base style number.
    number = Style.StyleTemplateId();
    if (XMLReadInt(Tag, "styletemplateid", number))
        Style.SetStyleTemplateId(number);
}

void WriteName(TXMLTag& Tag, const TCustomDVInfo& Style, const TCustomDVInfo& Default, bool SaveStyleNames)
{
    // Names are written only on the caller's request, and even then not when the name is the one a
    // new style has.
    if (SaveStyleNames && Style.StyleName() != Default.StyleName())
        XMLWriteString(Tag, "name", Style.StyleName());
}

// The style it is based on and its template, after the attributes of its kind.
void WriteBase(TXMLTag& Tag, const TCustomDVInfo& Style, const TCustomDVInfo& Default)
{
    WriteIntIfNot(Tag, "basestyleno", Style.BaseStyleNo(), Default.BaseStyleNo());
    WriteIntIfNot(Tag, "styletemplateid", Style.StyleTemplateId(), Default.StyleTemplateId());
}

// ---- text styles ----

void ReadFont(const TXMLTag& Tag, TFontInfo& Font)
{
    // The fields are handed to the readers by reference, so attributes that are absent leave what
    // the new style came with. The common attributes go through setters instead.
    ReadCommon(Tag, Font);
    XMLReadString(Tag, "fontname", Font.FontName);
    XMLReadLength(Tag, "size", Font.Size, false, DVMaxFontSize);
    XMLReadCharset(Tag, "charset", Font.Charset);
    XMLReadColor(Tag, "color", Font.Color);
    XMLReadColor(Tag, "backcolor", Font.BackColor);
    XMLReadLength(Tag, "charscale", Font.CharScale);
    XMLReadLength(Tag, "charspacing", Font.CharSpacing);
    XMLReadFlags(Tag, Font.Style, FontStyleAttrs);
    XMLReadFlags(Tag, Font.StyleEx, FontStyleExAttrs);
    XMLReadLength(Tag, "vshift", Font.VShift);
    XMLReadEnum(Tag, "subsuperscripttype", SubSuperScriptWords, false, Font.SubSuperScriptType);
    XMLReadEnum(Tag, "bidimode", DVXMLBiDiWords, true, Font.BiDiMode);
    XMLReadBool(Tag, "jump", Font.Jump);
    XMLReadColor(Tag, "hoverbackcolor", Font.HoverBackColor);
    XMLReadColor(Tag, "hovercolor", Font.HoverColor);
    XMLReadFlag(Tag, "hoverunderline", Font.HoverEffects, dvheUnderline);
    XMLReadInt(Tag, "nextstyleno", Font.NextStyleNo);
    XMLReadBool(Tag, "unicode", Font.Unicode);
    XMLReadFlags(Tag, Font.Options, TextOptionAttrs);
    XMLReadFlags(Tag, Font.Protection, ProtectionAttrs);
    XMLReadInt(Tag, "jumpcursor", Font.JumpCursor);
    XMLReadEnum(Tag, "underlinetype", UnderlineTypeWords, true, Font.UnderlineType);
    XMLReadColor(Tag, "underlinecolor", Font.UnderlineColor);
    XMLReadColor(Tag, "hoverunderlinecolor", Font.HoverUnderlineColor);
    // The set travels as one integer holding its bits. The product with DVAllFontInfoProperties
    // drops bits that stand for no member of that set, so a foreign number cannot bring in unknown
    // properties.
    int modified = int(Font.ModifiedProperties.Bits());
    if (XMLReadInt(Tag, "modifiedproperties", modified))
        Font.ModifiedProperties = TDVFontInfoProperties::FromBits(std::uint32_t(modified)) * DVAllFontInfoProperties;
}

void WriteFont(TXMLTag& Tag, const TFontInfo& Font, bool SaveStyleNames)
{
    // A newly made style is the yardstick: what equals it is not written. For a new style with no
    // changes, little more than the "unicode" attribute remains.
    const TFontInfo def;
    WriteName(Tag, Font, def, SaveStyleNames);
    if (Font.FontName != def.FontName)
        XMLWriteString(Tag, "fontname", Font.FontName);
    WriteLengthIfNot(Tag, "size", Font.Size, def.Size, DVMaxFontSize);
    if (Font.Charset != def.Charset)
        XMLWriteString(Tag, "charset", DVCharsetToString(Font.Charset));
    WriteColorIfNot(Tag, "color", Font.Color, def.Color);
    WriteColorIfNot(Tag, "backcolor", Font.BackColor, def.BackColor);
    WriteLengthIfNot(Tag, "charscale", Font.CharScale, def.CharScale);
    WriteLengthIfNot(Tag, "charspacing", Font.CharSpacing, def.CharSpacing);
    XMLWriteFlags(Tag, Font.Style, FontStyleAttrs, &def.Style);
    XMLWriteFlags(Tag, Font.StyleEx, FontStyleExAttrs, &def.StyleEx);
    WriteLengthIfNot(Tag, "vshift", Font.VShift, def.VShift);
    // Compared with the fixed value dvsssNormal, not with def; bidimode and underlinetype below do
    // likewise with their own plain values.
    if (Font.SubSuperScriptType != dvsssNormal)
        XMLWriteWord(Tag, "subsuperscripttype", SubSuperScriptWords, Font.SubSuperScriptType);
    if (Font.BiDiMode != dvbdUnspecified)
        XMLWriteWord(Tag, "bidimode", DVXMLBiDiWords, Font.BiDiMode);
    // The hover settings are kept also while the style is no hyperlink.
    if (Font.Jump)
        XMLWriteBool(Tag, "jump", true);
    // For the two hover colours clNone means nothing to write.
    WriteColorIfNot(Tag, "hoverbackcolor", Font.HoverBackColor, clNone);
    WriteColorIfNot(Tag, "hovercolor", Font.HoverColor, clNone);
    if (Font.HoverEffects.Contains(dvheUnderline))
        XMLWriteBool(Tag, "hoverunderline", true);
    WriteIntIfNot(Tag, "nextstyleno", Font.NextStyleNo, def.NextStyleNo);
    // Written for every font, whatever its value, unlike the attributes around it.
    XMLWriteBool(Tag, "unicode", Font.Unicode);
    // Only the false case is written; ReadCommon takes it back for all three kinds of style.
    if (!Font.Standard())
        XMLWriteBool(Tag, "standard", false);
    XMLWriteFlags(Tag, Font.Options, TextOptionAttrs, &def.Options);
    XMLWriteFlags(Tag, Font.Protection, ProtectionAttrs, &def.Protection);
    WriteIntIfNot(Tag, "jumpcursor", Font.JumpCursor, def.JumpCursor);
    // Written whether or not the underline flag is set, so the kind of line survives while
    // underlining is off.
    if (Font.UnderlineType != dvutNormal)
        XMLWriteWord(Tag, "underlinetype", UnderlineTypeWords, Font.UnderlineType);
    WriteColorIfNot(Tag, "underlinecolor", Font.UnderlineColor, def.UnderlineColor);
    WriteColorIfNot(Tag, "hoverunderlinecolor", Font.HoverUnderlineColor, def.HoverUnderlineColor);
    WriteBase(Tag, Font, def);
    WriteIntIfNot(Tag, "modifiedproperties", int(Font.ModifiedProperties.Bits()), int(def.ModifiedProperties.Bits()));
}

// ---- paragraph styles ----

struct TSideAttrs
{
    // Attribute names for the four sides of one property. The constants below fill these fields by
    // position, so the order left, right, top, bottom must stay in step with them.
    const char* Left;
    const char* Right;
    const char* Top;
    const char* Bottom;
};

// Reads four sides with one function, called with the tag, the attribute name and the side's
// field. T is int for offsets, read through ReadLength, and bool for visibility, read through
// XMLReadBool.
template <typename T, typename TRead> void ReadSides(const TXMLTag& Tag, TDVSides<T>& Sides, const TSideAttrs& Names, TRead Read)
{
    Read(Tag, Names.Left, Sides.Left);
    Read(Tag, Names.Right, Sides.Right);
    Read(Tag, Names.Top, Sides.Top);
    Read(Tag, Names.Bottom, Sides.Bottom);
}

void WriteIntSides(TXMLTag& Tag, const TDVSides<int>& Sides, const TSideAttrs& Names)
{
    // A side of zero is left out, so offsets 0, 0, 4, 4 leave only the top and bottom attributes.
    WriteLengthIfNot(Tag, Names.Left, Sides.Left, 0);
    WriteLengthIfNot(Tag, Names.Right, Sides.Right, 0);
    WriteLengthIfNot(Tag, Names.Top, Sides.Top, 0);
    WriteLengthIfNot(Tag, Names.Bottom, Sides.Bottom, 0);
}

void WriteHiddenSides(TXMLTag& Tag, const TDVSides<bool>& Sides, const TSideAttrs& Names)
{
    // Visible sides are the silent case: a border hidden only at the top gives the single
    // attribute bordertopvisible, set to false.
    const std::pair<const char*, bool> sides[] = {
        {Names.Left, Sides.Left}, {Names.Right, Sides.Right}, {Names.Top, Sides.Top}, {Names.Bottom, Sides.Bottom}};
    for (const auto& [name, visible] : sides)
        if (!visible)
            XMLWriteBool(Tag, name, false);
}

bool ReadLength(const TXMLTag& Tag, const char* Name, int& Value)
{
    // XMLReadLength is also called with further arguments elsewhere, and default arguments are
    // lost when a function is passed as a value. This wrapper has just the three parameters that
    // ReadSides supplies.
    return XMLReadLength(Tag, Name, Value);
}

// The order of the strings is that of the TSideAttrs fields. Swapping two of them would swap the
// sides in reading and writing alike, which shows only with documents written earlier.
constexpr TSideAttrs BackOffsetAttrs{"backleftoffset", "backrightoffset", "backtopoffset", "backbottomoffset"};
constexpr TSideAttrs BorderOffsetAttrs{"borderleftoffset", "borderrightoffset", "bordertopoffset", "borderbottomoffset"};
constexpr TSideAttrs BorderVisibleAttrs{"borderleftvisible", "borderrightvisible", "bordertopvisible", "borderbottomvisible"};

void ReadPara(const TXMLTag& Tag, TParaInfo& Para)
{
    ReadCommon(Tag, Para);
    XMLReadEnum(Tag, "align", AlignWords, true, Para.Alignment);
    XMLReadEnum(Tag, "bidimode", DVXMLBiDiWords, true, Para.BiDiMode);
    XMLReadLength(Tag, "firstindent", Para.FirstIndent);
    XMLReadLength(Tag, "leftindent", Para.LeftIndent);
    XMLReadLength(Tag, "rightindent", Para.RightIndent);
    XMLReadLength(Tag, "spacebefore", Para.SpaceBefore);
    XMLReadLength(Tag, "spaceafter", Para.SpaceAfter);
    XMLReadLength(Tag, "linespacing", Para.LineSpacing);
    XMLReadEnum(Tag, "linespacingtype", LineSpacingTypeWords, false, Para.LineSpacingType);
    XMLReadColor(Tag, "backcolor", Para.Background.Color);
    ReadSides(Tag, Para.Background.BorderOffsets, BackOffsetAttrs, ReadLength);
    XMLReadColor(Tag, "bordercolor", Para.Border.Color);
    XMLReadLength(Tag, "borderwidth", Para.Border.Width);
    XMLReadLength(Tag, "borderintwidth", Para.Border.InternalWidth);
    XMLReadEnum(Tag, "borderstyle", BorderStyleWords, false, Para.Border.Style);
    ReadSides(Tag, Para.Border.BorderOffsets, BorderOffsetAttrs, ReadLength);
    ReadSides(Tag, Para.Border.VisibleBorders, BorderVisibleAttrs, XMLReadBool);
    XMLReadInt(Tag, "nextparano", Para.NextParaNo);
    // The last argument inverts the flag: wrap set to false puts dvpaoNoWrap into the options.
    // WritePara matches this by writing only that false case.
    XMLReadFlag(Tag, "wrap", Para.Options, dvpaoNoWrap, true);
    XMLReadFlags(Tag, Para.Options, ParaOptionAttrs);
    XMLReadInt(Tag, "defstyleno", Para.DefStyleNo);
    // The number is joined with an empty other half and split off again, so the field keeps only
    // what the joined form holds for this half. The second number below goes the same way with the
    // halves exchanged.
    int modified = int(Para.ModifiedProperties1);
    if (XMLReadInt(Tag, "modifiedproperties1", modified))
        Para.ModifiedProperties1 = DVParaProperties1Of(DVJoinParaProperties(TDVParaInfoProperties1(modified), 0));
    modified = Para.ModifiedProperties2;
    if (XMLReadInt(Tag, "modifiedproperties2", modified))
        Para.ModifiedProperties2 = DVParaProperties2Of(DVJoinParaProperties(0, TDVParaInfoProperties2(modified)));
    // Tab stops are child elements, added in document order; children with other names are passed
    // over. A paragraph without "tab" children keeps the tabs it was made with.
    for (int i = 0; i < Tag.Items.Count(); ++i) {
        const TXMLTag& child = *Tag.Items[i];
        if (!XMLSameText(child.Name, "tab"))
            continue;
        // The position is read into a local first, because the tab takes it through a setter and
        // not as a field.
        int position = 0;
        XMLReadLength(child, "position", position, true);
        TDVTabInfo& tab = Para.Tabs.Add();
        tab.SetPosition(position);
        XMLReadEnum(child, "align", TabAlignWords, false, tab.Align);
        XMLReadString(child, "leader", tab.Leader);
    }
}

void WritePara(TXMLTag& Tag, const TParaInfo& Para, bool SaveStyleNames, unsigned CodePage)
{
    // Some attributes below are measured against this new style and others against literals such
    // as 0 or dvaLeft. The reader applies neither; it leaves the field as the new style has it, so
    // literals and the style's defaults have to agree.
    const TParaInfo def;
    WriteName(Tag, Para, def, SaveStyleNames);
    if (Para.Alignment != dvaLeft)
        XMLWriteWord(Tag, "align", AlignWords, Para.Alignment);
    if (Para.BiDiMode != dvbdUnspecified)
        XMLWriteWord(Tag, "bidimode", DVXMLBiDiWords, Para.BiDiMode);
    WriteLengthIfNot(Tag, "firstindent", Para.FirstIndent, 0);
    WriteLengthIfNot(Tag, "leftindent", Para.LeftIndent, 0);
    WriteLengthIfNot(Tag, "rightindent", Para.RightIndent, 0);
    WriteLengthIfNot(Tag, "spacebefore", Para.SpaceBefore, 0);
    WriteLengthIfNot(Tag, "spaceafter", Para.SpaceAfter, 0);
    WriteLengthIfNot(Tag, "linespacing", Para.LineSpacing, def.LineSpacing);
    if (Para.LineSpacingType != dvlsPercent)
        XMLWriteWord(Tag, "linespacingtype", LineSpacingTypeWords, Para.LineSpacingType);
    WriteColorIfNot(Tag, "backcolor", Para.Background.Color, def.Background.Color);
    WriteIntSides(Tag, Para.Background.BorderOffsets, BackOffsetAttrs);
    WriteColorIfNot(Tag, "bordercolor", Para.Border.Color, def.Border.Color);
    WriteLengthIfNot(Tag, "borderwidth", Para.Border.Width, def.Border.Width);
    WriteLengthIfNot(Tag, "borderintwidth", Para.Border.InternalWidth, def.Border.InternalWidth);
    if (Para.Border.Style != dvbNone)
        XMLWriteWord(Tag, "borderstyle", BorderStyleWords, Para.Border.Style);
    WriteIntSides(Tag, Para.Border.BorderOffsets, BorderOffsetAttrs);
    WriteHiddenSides(Tag, Para.Border.VisibleBorders, BorderVisibleAttrs);
    WriteIntIfNot(Tag, "nextparano", Para.NextParaNo, def.NextParaNo);
    // The counterpart of the inverted flag in ReadPara: the option says no wrapping, the attribute
    // says wrapping.
    if (Para.Options.Contains(dvpaoNoWrap))
        XMLWriteBool(Tag, "wrap", false);
    XMLWriteFlags(Tag, Para.Options, ParaOptionAttrs, &def.Options);
    if (!Para.Standard())
        XMLWriteBool(Tag, "standard", false);
    WriteIntIfNot(Tag, "defstyleno", Para.DefStyleNo, def.DefStyleNo);
    WriteBase(Tag, Para, def);
    WriteIntIfNot(Tag, "modifiedproperties1", int(Para.ModifiedProperties1), int(def.ModifiedProperties1));
    WriteIntIfNot(Tag, "modifiedproperties2", Para.ModifiedProperties2, def.ModifiedProperties2);
    // The position is written for every tab, zero included, while alignment and leader appear only
    // when they differ from left and empty. A left tab at 48 without a leader gives just one
    // attribute.
    for (int i = 0; i < Para.Tabs.Count(); ++i) {
        const TDVTabInfo& tab = Para.Tabs[i];
        TXMLTag* child = XMLAddChild(Tag, "tab", CodePage);
        XMLWriteLength(*child, "position", tab.Position());
        if (tab.Align != dvtaLeft)
            XMLWriteWord(*child, "align", TabAlignWords, tab.Align);
        if (!tab.Leader.isEmpty())
            XMLWriteString(*child, "leader", tab.Leader);
    }
}

// ---- list styles ----

bool IsImageListType(TDVListType Type)
{
    // Both types draw their markers from Level.ImageList. The reader and the writer ask here, so a
    // type added to this test gets its images saved and loaded together.
    return Type == dvlstImageList || Type == dvlstImageListCounter;
}

// Resolutions of marker fonts beyond this are refused.
constexpr int MaxMarkerFontPPI = 2400;

void ReadMarkerFont(const TXMLTag& Tag, TDVListLevel& Level)
{
    const char* const names[] = {"fontname", "fontsize", "fontcolor", "fontcharset", "fontbold", "fontitalic",
        "fontunderline", "fontstrikeout", "fontppi", "fontheight", "fontstretch", "fontpitch"};
    // Looks for any font attribute before the level is asked for its font, so that a level without
    // them stays without a font of its own, the state in which FontIfAssigned answers null. A new
    // font attribute has to be added to the names above too, or it is ignored when it stands
    // alone.
    bool any = false;
    for (const char* name : names)
        any = any || XMLAttrValue(Tag, name);
    if (!any)
        return;
    TDVMarkerFont& font = Level.Font();
    QString name = font.Name();
    if (XMLReadString(Tag, "fontname", name))
        font.SetName(name);
    // The resolution first: the size gives the height at it.
    int ppi = font.PixelsPerInch();
    if (XMLReadLength(Tag, "fontppi", ppi)) {
        // Both ends are allowed, so 1 and 2400 pass while 0 and 2401 raise an error that stops the
        // reading. WriteMarkerFont clamps to the same range and so does not produce a refused
        // value.
        if (ppi < 1 || ppi > MaxMarkerFontPPI)
            throw EDocViewXMLError("A marker font cannot have " + std::to_string(ppi)
                + " pixels per inch (attribute \"fontppi\" of element \"marker\")");
        font.SetPixelsPerInch(ppi);
    }
    int size = font.Size();
    if (XMLReadLength(Tag, "fontsize", size))
        font.SetSize(size);
    // Read after the size, because both set how large the font is and the later one wins. The
    // writer adds fontheight just where the size alone would give another height.
    int height = font.Height();
    if (XMLReadLength(Tag, "fontheight", height))
        font.SetHeight(height);
    int stretch = font.Stretch();
    if (XMLReadLength(Tag, "fontstretch", stretch))
        font.SetStretch(stretch);
    int pitch = font.Pitch;
    // A pitch outside 0 to 2 is passed over without an error, and the font keeps the one it had.
    if (XMLReadInt(Tag, "fontpitch", pitch) && pitch >= 0 && pitch <= 2)
        font.Pitch = pitch;
    TColor color = font.Color();
    if (XMLReadColor(Tag, "fontcolor", color))
        font.SetColor(color);
    int charset = font.Charset();
    if (XMLReadCharset(Tag, "fontcharset", charset))
        font.SetCharset(charset);
    // Starts from the font's present styles, lets the attributes change single members and sets
    // the result once. The names carry a "font" prefix here, so FontStyleAttrs cannot be used.
    TFontStyles style = font.Style();
    const std::array<TDVXMLFlag<TFontStyle>, 4> styleAttrs{{{"fontbold", TFontStyle::fsBold},
        {"fontitalic", TFontStyle::fsItalic}, {"fontunderline", TFontStyle::fsUnderline},
        {"fontstrikeout", TFontStyle::fsStrikeOut}}};
    XMLReadFlags(Tag, style, styleAttrs);
    font.SetStyle(style);
}

void WriteMarkerFont(TXMLTag& Tag, const TDVListLevel& Level)
{
    // Null means the level has no font of its own. Nothing is written then, and ReadMarkerFont,
    // finding no font attribute, leaves it so.
    const TDVMarkerFont* font = Level.FontIfAssigned();
    if (!font)
        return;
    const TDVMarkerFont def;
    // A font of the level's own is written even when it is a new font's.
    if (font->Name() != def.Name() || font->IsDefault())
        XMLWriteString(Tag, "fontname", font->Name());
    // The font as the reader makes it: its resolution and height within what it takes, the size
    // at them, and the height where that size does not give it.
    const int ppi = std::clamp(font->PixelsPerInch(), 1, MaxMarkerFontPPI);
    // A trial font that goes through the steps the reader will take: resolution first, then
    // height, then size. It shows what size belongs to the height and what height the reader would
    // get from that size.
    TDVMarkerFont read;
    read.SetPixelsPerInch(ppi);
    // Clamped on both sides of zero, because a font height may be negative and its sign has to
    // survive.
    read.SetHeight(std::clamp(font->Height(), -XMLMaxLength, XMLMaxLength));
    const int size = std::clamp(read.Size(), -XMLMaxLength, XMLMaxLength);
    // Must be taken before SetSize, which changes the trial font's height. If, say, height -15
    // gives size 11 and size 11 gives back -14, then -15 is kept here and compared with -14 when
    // fontheight is written.
    const int height = read.Height();
    read.SetSize(size);
    WriteIntIfNot(Tag, "fontsize", size, def.Size());
    WriteColorIfNot(Tag, "fontcolor", font->Color(), def.Color());
    if (font->Charset() != def.Charset())
        XMLWriteString(Tag, "fontcharset", DVCharsetToString(font->Charset()));
    const std::pair<const char*, TFontStyle> styles[] = {{"fontbold", TFontStyle::fsBold},
        {"fontitalic", TFontStyle::fsItalic}, {"fontunderline", TFontStyle::fsUnderline},
        {"fontstrikeout", TFontStyle::fsStrikeOut}};
    for (const auto& [name, member] : styles)
        if (font->Style().Contains(member))
            XMLWriteBool(Tag, name, true);
    // The clamped value is written: a font at 3000 pixels per inch is saved with 2400, one at 0
    // with 1.
    WriteIntIfNot(Tag, "fontppi", ppi, def.PixelsPerInch());
    // Here read.Height() is what the size gives back. When it equals the kept height, the size is
    // enough and no attribute is needed.
    WriteIntIfNot(Tag, "fontheight", height, read.Height());
    WriteLengthIfNot(Tag, "fontstretch", font->Stretch(), def.Stretch());
    WriteIntIfNot(Tag, "fontpitch", font->Pitch, def.Pitch);
}

void ReadMarkerPicture(const TXMLTag& Tag, TDVListLevel& Level, TDVXMLInvalidPictures& Pictures)
{
    // A file name takes precedence over embedded data: once "imgsource" is read the function
    // returns, even when the file does not exist, and "class" and "img" are not looked at.
    QString source;
    if (XMLReadString(Tag, "imgsource", source)) {
        // A picture file that is not there leaves the level without a picture.
        const QString path = XMLFilePath(Tag, source);
        if (QFileInfo::exists(path)) {
            // A file that exists but cannot be decoded becomes the invalid picture with a message.
            // An EStreamError, as for a path that is a folder, is not caught and ends the reading.
            const std::unique_ptr<TDVGraphic> graphic
                = Pictures.Graphic(Tag, "imgsource", [&] { return XMLLoadPictureFile(path); });
            // The graphic stays owned by this block and is destroyed at its end, so the level must
            // not hold on to the pointer.
            Level.SetPicture(graphic.get());
        }
        return;
    }
    QString className, hex;
    // Both attributes are needed. An unknown class name makes XMLLoadPictureHex answer null, and
    // the level is then left without a picture and without a message.
    if (XMLReadString(Tag, "class", className) && XMLReadString(Tag, "img", hex))
        if (const std::unique_ptr<TDVGraphic> graphic
            = Pictures.Graphic(Tag, "img", [&] { return XMLLoadPictureHex(className, hex.toLatin1()); }))
            Level.SetPicture(graphic.get());
}

void ReadMarkerImages(const TXMLTag& Tag, TDVListLevel& Level, TDVXMLInvalidPictures& Pictures)
{
    QList<QImage> images;
    for (int i = 0; i < Tag.Items.Count(); ++i) {
        const TXMLTag& child = *Tag.Items[i];
        if (!XMLSameText(child.Name, "img"))
            continue;
        // Text inside the element wins over a "source" attribute. An "img" with neither adds
        // nothing, so later images move up: of three elements with the second empty, the third
        // becomes image 1.
        const QByteArray hex = child.GetANSIValueString();
        QString source;
        if (!hex.isEmpty())
            images.append(Pictures.Bitmap(child, nullptr, [&] { return XMLLoadBitmapHex(hex); }));
        else if (XMLReadString(child, "source", source))
            images.append(Pictures.Bitmap(child, "source", [&] { return XMLLoadBitmapFile(XMLFilePath(child, source)); }));
    }
    // Without images the level keeps the list and index it has.
    if (images.isEmpty())
        return;
    Level.ImageList = DVSharedImageList(images, false);
    // Index 0 fits what WriteLevel saves, which begins at the level's own image. A level at index
    // 2 of five images is written as three, and its marker is the first of them when read.
    Level.ImageIndex = 0;
}

void ReadLevel(const TXMLTag& Tag, TDVListLevel& Level, TDVXMLInvalidPictures& Pictures)
{
    // The type has to be read first, since it decides at the end of this function whether picture
    // or image children are looked at.
    XMLReadEnum(Tag, "type", ListTypeWords, false, Level.ListType);
    XMLReadString(Tag, "formatstr", Level.FormatString);
    // The wide format string travels as hexadecimal text, decoded only when the attribute is
    // there; WriteLevel encodes it with DVFWideToHex.
    QString wide;
    if (XMLReadString(Tag, "formatstrw", wide))
        Level.FormatStringW = DVFHexToWide(wide.toLatin1());
    XMLReadLength(Tag, "leftindent", Level.LeftIndent);
    XMLReadLength(Tag, "firstindent", Level.FirstIndent);
    XMLReadLength(Tag, "markerindent", Level.MarkerIndent);
    XMLReadEnum(Tag, "markeralign", MarkerAlignWords, false, Level.MarkerAlignment);
    XMLReadFlag(Tag, "continuous", Level.Options, dvloContinuous);
    XMLReadFlag(Tag, "levelreset", Level.Options, dvloLevelReset);
    XMLReadFlag(Tag, "legalstylenumbering", Level.Options, dvloLegalStyleNumbering);
    XMLReadInt(Tag, "startfrom", Level.StartFrom);
    ReadMarkerFont(Tag, Level);
    // Picture data on a level of another type is passed over, just as WriteLevel writes none for
    // it.
    if (Level.ListType == dvlstPicture)
        ReadMarkerPicture(Tag, Level, Pictures);
    if (IsImageListType(Level.ListType))
        ReadMarkerImages(Tag, Level, Pictures);
}

void WriteLevel(TXMLTag& Tag, const TDVListLevel& Level, bool SaveImgToFiles, unsigned CodePage)
{
    const TDVListLevel def;
    // Written for every level, even the default type, so a marker element states its kind by
    // itself.
    XMLWriteWord(Tag, "type", ListTypeWords, Level.ListType);
    // Written whenever it is not a new level's, an empty one included.
    if (Level.FormatString != def.FormatString)
        XMLWriteString(Tag, "formatstr", Level.FormatString);
    if (!Level.FormatStringW.isEmpty())
        XMLWriteString(Tag, "formatstrw", QString::fromLatin1(DVFWideToHex(Level.FormatStringW)));
    WriteLengthIfNot(Tag, "leftindent", Level.LeftIndent, def.LeftIndent);
    WriteLengthIfNot(Tag, "firstindent", Level.FirstIndent, def.FirstIndent);
    WriteLengthIfNot(Tag, "markerindent", Level.MarkerIndent, def.MarkerIndent);
    if (Level.MarkerAlignment != dvmaLeft)
        XMLWriteWord(Tag, "markeralign", MarkerAlignWords, Level.MarkerAlignment);
    // These two options are written only when off and the legal numbering below only when on, so
    // their absence leaves the options a new level starts with.
    if (!Level.Options.Contains(dvloContinuous))
        XMLWriteBool(Tag, "continuous", false);
    if (!Level.Options.Contains(dvloLevelReset))
        XMLWriteBool(Tag, "levelreset", false);
    if (Level.Options.Contains(dvloLegalStyleNumbering))
        XMLWriteBool(Tag, "legalstylenumbering", true);
    WriteMarkerFont(Tag, Level);
    WriteIntIfNot(Tag, "startfrom", Level.StartFrom, def.StartFrom);
    // Used as a plain prefix for new file names, so it needs its closing separator. Only the bare
    // name goes into the attribute, and XMLFilePath puts the same base before it when reading.
    const QString folder = Tag.Root ? Tag.Root->BaseFilePath : QString();
    if (Level.ListType == dvlstPicture && Level.HasPicture()) {
        // Either a file name or the pair of class name and hexadecimal data is written, never
        // both, which suits the order in which ReadMarkerPicture looks for them.
        if (SaveImgToFiles) {
            XMLWriteString(Tag, "imgsource", XMLSavePictureFile(*Level.Picture(), folder, QStringLiteral("marker")));
        } else {
            XMLWriteString(Tag, "class", Level.Picture()->ClassName());
            XMLWriteString(Tag, "img", QString::fromLatin1(XMLPictureToHex(*Level.Picture())));
        }
    }
    // Images before ImageIndex are not saved, and a negative index counts as 0. An index at or
    // beyond the count writes no "img" element at all.
    if (IsImageListType(Level.ListType) && Level.ImageList)
        for (int i = std::max(Level.ImageIndex, 0); i < Level.ImageList->Count(); ++i) {
            TXMLTag* img = XMLAddChild(Tag, "img", CodePage);
            const QImage image = Level.ImageList->Image(i);
            if (SaveImgToFiles)
                XMLWriteString(*img, "source", XMLSaveBitmapFile(image, folder, QStringLiteral("markeril")));
            else
                XMLSetAnsiValue(*img, XMLBitmapToHex(image), CodePage);
        }
}

void ReadList(const TXMLTag& Tag, TDVListInfo& List, TDVXMLInvalidPictures& Pictures)
{
    // Levels are appended in the order of the "marker" elements, and other children are passed
    // over. List IDs can be set here because XMLReadStyles has switched on
    // DocViewAllowAssignListID for the collection.
    ReadCommon(Tag, List);
    XMLReadBool(Tag, "onelevelpreview", List.OneLevelPreview);
    // The identity the list is known by (0: none yet, one is drawn when it is asked for).
    int id = 0;
    if (XMLReadInt(Tag, "listid", id) && id != 0)
        List.SetListID(id);
    for (int i = 0; i < Tag.Items.Count(); ++i)
        if (XMLSameText(Tag.Items[i]->Name, "marker"))
            ReadLevel(*Tag.Items[i], List.Levels.Add(), Pictures);
}

void WriteList(TXMLTag& Tag, const TDVListInfo& List, bool SaveStyleNames, bool SaveImgToFiles, unsigned CodePage)
{
    const TDVListInfo def;
    WriteName(Tag, List, def, SaveStyleNames);
    if (!List.Standard())
        XMLWriteBool(Tag, "standard", false);
    WriteBase(Tag, List, def);
    if (List.OneLevelPreview)
        XMLWriteBool(Tag, "onelevelpreview", true);
    // Written even though other attributes are left out at their defaults, so that a list read
    // back keeps the identity by which it is known.
    XMLWriteInt(Tag, "listid", List.ListID());
    // The order of the children is the only record of a level's number; nothing in a "marker"
    // element states it.
    for (int i = 0; i < List.Levels.Count(); ++i)
        WriteLevel(*XMLAddChild(Tag, "marker", CodePage), List.Levels[i], SaveImgToFiles, CodePage);
}

void IdentityMap(TDVIntegerList& Map, int Count)
{
    // Each number maps to itself: a count of 3 gives 0, 1, 2. It serves where document numbers
    // already are sheet numbers.
    Map.Clear();
    for (int i = 0; i < Count; ++i)
        Map.Add(i);
}

} // namespace

// Works in two stages. Everything is read into local collections first, so an error in an element
// is raised before the sheet has been changed. After that the sheet's styles are replaced or
// merged, and Maps tells callers which sheet style each document number now means.
void XMLReadStyles(const TXMLTag* Element, TDVStyle& Sheet, TStyleLoadingMode Mode, TDVXMLStyleMaps& Maps,
    TDVXMLInvalidPictures& Pictures)
{
    Maps.Text.Clear();
    Maps.Para.Clear();
    Maps.List.Clear();
    // The sheet stays as it is, and numbers in the document are taken as numbers of the styles
    // already there. An absent element is handled like the ignoring mode, even when replacement
    // was asked for.
    if (Mode == slmIgnore || !Element) {
        IdentityMap(Maps.Text, Sheet.TextStyles().Count());
        IdentityMap(Maps.Para, Sheet.ParaStyles().Count());
        IdentityMap(Maps.List, Sheet.ListStyles().Count());
        return;
    }
    // Read into locals that start with the sheet's colours; they are assigned only after the check
    // below has passed.
    TColor inactiveSelColor = Sheet.InactiveSelColor;
    TColor inactiveSelTextColor = Sheet.InactiveSelTextColor;
    XMLReadColor(*Element, "inactiveselcolor", inactiveSelColor);
    XMLReadColor(*Element, "inactiveseltextcolor", inactiveSelTextColor);
    const TDVStyleClasses& classes = Sheet.Classes();
    // The collections are made with the sheet's own style classes, so that styles handed over
    // later are of the kind the sheet works with.
    TFontInfos fonts(&Sheet, classes.TextStyle);
    TParaInfos paras(&Sheet, classes.ParaStyle);
    TDVListInfos lists(&Sheet, classes.ListStyle);
    // Has to be on before the first list is read, because ReadList sets the saved list IDs.
    lists.DocViewAllowAssignListID = true;
    // The three kinds may be mixed freely, since each is numbered on its own: font, para, font
    // gives text styles 0 and 1 and paragraph style 0.
    for (int i = 0; i < Element->Items.Count(); ++i) {
        const TXMLTag& child = *Element->Items[i];
        if (XMLSameText(child.Name, "font"))
            ReadFont(child, fonts.Add());
        else if (XMLSameText(child.Name, "para"))
            ReadPara(child, paras.Add());
        else if (XMLSameText(child.Name, "list"))
            ReadList(child, lists.Add(), Pictures);
    }
    // Replacing needs at least one text style and one paragraph style; lists may be missing. The
    // test stands before the first change to the sheet, and if both kinds are missing the message
    // names "font".
    if (Mode == slmReplace && (fonts.Count() == 0 || paras.Count() == 0))
        throw EDocViewXMLError(std::string("The \"style\" element replaces the styles, but has no \"")
            + (fonts.Count() == 0 ? "font" : "para") + "\" element");
    Sheet.InactiveSelColor = inactiveSelColor;
    Sheet.InactiveSelTextColor = inactiveSelTextColor;
    if (Mode == slmReplace) {
        Sheet.SetTextStyles(fonts);
        Sheet.SetParaStyles(paras);
        // The sheet's own collection needs the permission as well while the lists are assigned
        // with their IDs. Its former setting is kept and put back afterwards.
        const bool allowIds = Sheet.ListStyles().DocViewAllowAssignListID;
        Sheet.ListStyles().DocViewAllowAssignListID = true;
        Sheet.SetListStyles(lists);
        Sheet.ListStyles().DocViewAllowAssignListID = allowIds;
        // After replacement the sheet has the document's styles in the document's order, so no
        // renumbering is needed.
        IdentityMap(Maps.Text, fonts.Count());
        IdentityMap(Maps.Para, paras.Count());
        IdentityMap(Maps.List, lists.Count());
        return;
    }
    // Only slmMerge gives the smart merge; the remaining mode that gets this far uses
    // dvs_merge_Map.
    const TDVStyleMergeMode merge = Mode == slmMerge ? dvs_merge_SmartMerge : dvs_merge_Map;
    // Text styles must come first: this call fills Maps.Text, and the next two are given it
    // because paragraph and list styles can refer to text styles by number, as DefStyleNo does. In
    // another order those references would be mapped with an empty table.
    Sheet.TextStyles().MergeWith(fonts, merge, Maps.Text, &Maps.Text);
    Sheet.ParaStyles().MergeWith(paras, merge, Maps.Para, &Maps.Text);
    Sheet.ListStyles().MergeWith(lists, merge, Maps.List, &Maps.Text);
}

// Writes the two selection colours and then the styles of each kind by index, with none left out,
// as a gap would shift the numbers of all later ones. With SaveImgToFiles the pictures of list
// markers go into files beside the document; otherwise they are embedded.
void XMLWriteStyles(TXMLTag& Element, const TDVStyle& Sheet, bool SaveStyleNames, bool SaveImgToFiles)
{
    // The sheet's code page is given to every child element created, down to the tabs, markers and
    // images.
    const unsigned codePage = Sheet.DefCodePage;
    XMLWriteColor(Element, "inactiveselcolor", Sheet.InactiveSelColor);
    XMLWriteColor(Element, "inactiveseltextcolor", Sheet.InactiveSelTextColor);
    for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
        WriteFont(*XMLAddChild(Element, "font", codePage), Sheet.TextStyles()[i], SaveStyleNames);
    for (int i = 0; i < Sheet.ParaStyles().Count(); ++i)
        WritePara(*XMLAddChild(Element, "para", codePage), Sheet.ParaStyles()[i], SaveStyleNames, codePage);
    for (int i = 0; i < Sheet.ListStyles().Count(); ++i)
        WriteList(*XMLAddChild(Element, "list", codePage), Sheet.ListStyles()[i], SaveStyleNames, SaveImgToFiles,
            codePage);
}
