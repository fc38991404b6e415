// How property control words change the live state and the header tables.
#include "richtext/interchange/rtf/rtf_reader_impl.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Red sits in the low byte, so 0x0000FF is red. Property 16 with the number n reads entry n - 1: 7
// reads HighlightColors[6], 0x00FFFF, which is yellow.
constexpr TColor HighlightColors[16] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
                                         0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

// Font sizes arrive in half points. The clamp works on both ends because a negative number keeps
// its sign here.
int HalfPointsToPoints(int HalfPoints)
{
    // Half to even: 25 gives 12, 27 gives 14.
    const int whole = HalfPoints / 2;
    // Integer division cuts toward zero, so an odd remainder has to move away from zero: -27 gives
    // whole -13, which is odd, and the result is -14.
    const int away = HalfPoints > 0 ? whole + 1 : whole - 1;
    const int points = HalfPoints % 2 == 0 || whole % 2 == 0 ? whole : away;
    return std::clamp(points, -RTFMaxFontSize, RTFMaxFontSize);
}

void SetStyle(TFontStyles& Styles, TFontStyle Style, bool On) { Styles.Set(Style, On); }

// Used for text and cell backgrounds, where the automatic colour means no fill. Text colours don't
// pass through here and may stay clWindowText.
TColor AutoToNone(TColor c) { return c == clWindowText ? clNone : c; }

} // namespace

// Family and charset words carry no font number and describe the entry that property 48 added
// last. They must follow it, and with an empty table the exception ends the call.
TDVRTFFont& TDVRTFReader::TImpl::LastFont()
{
    if (FFontTable.empty())
        throw std::out_of_range("Font property before any font");
    return FFontTable.back();
}

// The index is looked up on first use and kept until property 50 sets it back to -1. The delay
// lets the default font number be read before the font table exists.
int TDVRTFReader::TImpl::DefaultFontIndex()
{
    TDVRTFReaderState& s = FRTFState;
    if (s.DefFontIndex < 0)
        s.DefFontIndex = FFontTable.GetFontIndex(s.DefFontNumber, s.DefFontNumber);
    return s.DefFontIndex;
}

// Moves the current text to a new default font only while it has not chosen a font itself;
// property 48 clears FDefaultFont when it does.
void TDVRTFReader::TImpl::FollowDefaultFont()
{
    TDVRTFCharProperties& chars = FRTFState.CharProps;
    if (chars.FDefaultFont)
        chars.FontIndex = DefaultFontIndex();
}

// Gives the level being read, or null when no list or no level has been opened. The pointer is
// borrowed from the list table, which owns the level.
TDVRTFListLevel97* TDVRTFReader::TImpl::LastListLevel()
{
    if (FListTable.empty() || FListTable.back()->Levels.empty())
        return nullptr;
    return FListTable.back()->Levels.back().get();
}

// The same number can mean different things in different destinations, so the destination is
// tested first. Property 132 gives a list override its number inside rdsLO, but picks the
// paragraph's override in the main text. The table handlers return nothing and report bad input by
// ignoring it or throwing; only ChangeMainProperty can pass back another code.
TDVRTFErrorCode TDVRTFReader::TImpl::ChangeProperty(int Idx, int Param)
{
    switch (FRTFState.rds) {
    case rdsColorTable:
        ChangeColorTableProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsStyleSheetEntry:
        ChangeStyleSheetProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsPN:
    case rdsPNSecLvl:
        ChangeMarkerProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsList:
        ChangeListProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsListLevel:
        ChangeListLevelProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsLO:
    case rdsLOLevel:
        ChangeListOverrideProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsPict:
        ChangePictureProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsObject:
        ChangeObjectProperty(Idx, Param);
        return rtf_ec_OK;
    case rdsSkip:
    case rdsUpr:
        return rtf_ec_OK;
    default:
        return ChangeMainProperty(Idx, Param);
    }
}

void TDVRTFReader::TImpl::ChangeColorTableProperty(int Idx, int Param)
{
    if (Idx < 76 || Idx > 78 || FColorTable.empty())
        return;
    TColor& entry = FColorTable.back();
    // clWindowText marks an entry that has no component yet. It must be cleared before the first
    // OR, or its own bits would mix into the colour.
    if (entry == clWindowText)
        entry = 0;
    // Each component is one byte: a larger number never spills into the next channel.
    const TColor value = qBound(0, Param, 255);
    // Properties 76, 77 and 78 shift by 0, 8 and 16 bits. Starting from 0, red 255 gives 0x0000FF,
    // and green 128 then makes it 0x0080FF. The OR lets the components come in any order.
    entry |= value << (8 * (Idx - 76));
}

// Works on the style opened last; without one the word is dropped.
void TDVRTFReader::TImpl::ChangeStyleSheetProperty(int Idx, int Param)
{
    if (FStyleSheet.empty())
        return;
    TDVRTFStyleSheetEntry& entry = *FStyleSheet.back();
    switch (Idx) {
    case 81:
    case 82:
    case 83:
        // Properties 81, 82 and 83 become destination numbers 8, 9 and 10.
        ChangeDestination(Idx - 73, Param);
        break;
    case 84:
        entry.BasedOn = FStyleSheet.GetEntry(Param);
        break;
    case 85:
        entry.Next = FStyleSheet.GetEntry(Param);
        break;
    case 86:
        entry.Additive = true;
        break;
    case 87:
        entry.Hidden = true;
        break;
    default:
        break;
    }
}

// Serves two targets with one switch: the paragraph marker being read, or, inside rdsPNSecLvl, the
// section's default marker for the current level. The paragraph marker may be absent, and then
// nothing is changed.
void TDVRTFReader::TImpl::ChangeMarkerProperty(int Idx, int Param)
{
    TDVRTFMarkerProperties* marker = FMarkerProps.get();
    TDVRTFSectionProperties& sect = FRTFState.SectProps;
    if (FRTFState.rds == rdsPNSecLvl) {
        if (FCurPNSecLvl < 1 || FCurPNSecLvl > 11)
            throw std::out_of_range("Numbering level out of range");
        // Fills the list up to eleven entries, so that the index checked just above is always
        // valid.
        sect.MakeDefMarkerProps();
        marker = sect.DefMarkerProps[size_t(FCurPNSecLvl - 1)].get();
    }
    if (!marker)
        return;
    const bool on = Param != 0;
    switch (Idx) {
    case 103:
        // A level outside 1 to 11 names no default entry: the word is ignored.
        if (Param < 1 || Param > 11)
            return;
        // A paragraph marker starts from the section's default for its level, if the section has
        // defaults. The pointer test keeps a default entry from being assigned to itself.
        if (!sect.DefMarkerProps.empty() && marker != sect.DefMarkerProps[size_t(Param - 1)].get())
            marker->Assign(*sect.DefMarkerProps[size_t(Param - 1)], true);
        // Set after the copy, so the level named by the word has the last say.
        marker->Level = Param;
        break;
    case 104: marker->Hanging = on; break;
    case 105: {
        // pndec 1, pnlcltr 2, pnucltr 3, pnlcrm 4, pnucrm 5.
        switch (Param) {
        case 1: marker->ListType = rtf_pn_Decimal; break;
        case 2: marker->ListType = rtf_pn_LowerLetter; break;
        case 3: marker->ListType = rtf_pn_UpperLetter; break;
        case 4: marker->ListType = rtf_pn_LowerRoman; break;
        case 5: marker->ListType = rtf_pn_UpperRoman; break;
        default: marker->ListType = rtf_pn_Default; break;
        }
        break;
    }
    case 106: SetStyle(marker->FontStyle, TFontStyle::fsBold, on); break;
    case 107: SetStyle(marker->FontStyle, TFontStyle::fsItalic, on); break;
    case 108: SetStyle(marker->FontStyle, TFontStyle::fsUnderline, on); break;
    case 109: SetStyle(marker->FontStyle, TFontStyle::fsStrikeOut, on); break;
    case 110:
        // An index outside the colour table changes neither the colour nor FixedProperties, so the
        // marker is not noted as having a colour of its own.
        if (Param >= 0 && Param < FColorTable.Count()) {
            marker->Color = FColorTable[size_t(Param)];
            marker->FixedProperties.Include(rtfmp_Color);
        }
        break;
    case 111:
        marker->FontIndex = FFontTable.GetFontIndex(Param, FRTFState.DefFontNumber);
        marker->FixedProperties.Include(rtfmp_FontIndex);
        break;
    case 112:
        marker->FontSize = HalfPointsToPoints(Param);
        marker->FixedProperties.Include(rtfmp_Size);
        break;
    case 113: marker->IndentTw = Param; break;
    case 114: marker->SpaceTw = Param; break;
    // Here 1 is right and 2 is center, the reverse of property 124 for list levels. The two
    // mappings can't be merged.
    case 115: marker->Alignment = Param == 2 ? rtf_al_Center : Param == 1 ? rtf_al_Right : rtf_al_Left; break;
    case 116: marker->Start = Param; break;
    default: break;
    }
}

// Property 118 gives the newest list the number by which a list override finds it later.
void TDVRTFReader::TImpl::ChangeListProperty(int Idx, int Param)
{
    if (FListTable.empty())
        return;
    if (Idx == 118)
        FListTable.SetLastNumber(Param);
    else if (Idx == 120)
        FListTable.back()->Simple = Param != 0;
}

// Works on the level opened last. The numbers shared with ChangeMainProperty, such as 0 to 3 for
// font styles and 13 for size, set the level's own fields here and leave the running text alone.
void TDVRTFReader::TImpl::ChangeListLevelProperty(int Idx, int Param)
{
    TDVRTFListLevel97* level = LastListLevel();
    if (!level)
        return;
    const bool on = Param != 0;
    switch (Idx) {
    case 0: SetStyle(level->FontStyle, TFontStyle::fsBold, on); break;
    case 1: SetStyle(level->FontStyle, TFontStyle::fsItalic, on); break;
    case 2: SetStyle(level->FontStyle, TFontStyle::fsStrikeOut, on); break;
    case 3: SetStyle(level->FontStyle, TFontStyle::fsUnderline, on); break;
    case 13:
        level->FontSize = HalfPointsToPoints(Param);
        level->FFontSizeDefined = true;
        break;
    case 14:
        // A bad index leaves the level's colour as it was.
        if (Param >= 0 && Param < FColorTable.Count())
            level->Color = FColorTable[size_t(Param)];
        break;
    case 21: level->LeftIndentTw = Param; break;
    case 23: level->FirstIndentTw = Param; break;
    case 72: level->TabPosTw = Param; break;
    case 48: level->FontIndex = FFontTable.GetFontIndex(Param, FRTFState.DefFontNumber); break;
    case 49:
        // Property 49 is only a fallback: it fills in a font when none is set, while property 48
        // replaces whatever is there, so 48 wins in either order.
        if (level->FontIndex < 0)
            level->FontIndex = FFontTable.GetFontIndex(Param, FRTFState.DefFontNumber);
        break;
    case 122: level->Start = Param; break;
    case 123:
        // Number formats that are not listed, 0 among them, become decimal.
        switch (Param) {
        case 1: level->ListType = rtf_pn_UpperRoman; break;
        case 2: level->ListType = rtf_pn_LowerRoman; break;
        case 3: level->ListType = rtf_pn_UpperLetter; break;
        case 4: level->ListType = rtf_pn_LowerLetter; break;
        case 23: level->ListType = rtf_pn_Bullet; break;
        default: level->ListType = rtf_pn_Decimal; break;
        }
        break;
    case 124:
        // Other numbers keep the alignment already set, unlike the number format above, which
        // falls back to a default.
        if (Param == 0)
            level->Alignment = rtf_al_Left;
        else if (Param == 1)
            level->Alignment = rtf_al_Center;
        else if (Param == 2)
            level->Alignment = rtf_al_Right;
        break;
    case 125: level->OldStyle = on; break;
    case 126: level->IndentTw = Param; break;
    case 127: level->SpaceTw = Param; break;
    case 128:
        // 0 and unknown numbers both mean that a tab follows the list number.
        level->Follow = Param == 1 ? rtf_lf_Space : Param == 2 ? rtf_lf_None : rtf_lf_Tab;
        break;
    case 129: level->Legal = on; break;
    case 130: level->NoRestart = on; break;
    default: break;
    }
}

// Fills the newest override. Inside rdsLOLevel the words go to its last level, and outside to the
// override itself.
void TDVRTFReader::TImpl::ChangeListOverrideProperty(int Idx, int Param)
{
    if (FListOverrideTable.empty())
        return;
    TDVRTFListOverride97& over = *FListOverrideTable.back();
    if (FRTFState.rds == rdsLOLevel) {
        if (over.Levels.empty())
            return;
        // The start value and the flag that puts it in force are separate words, so each is stored
        // without looking at the other.
        if (Idx == 122)
            over.Levels.back().Start = Param;
        else if (Idx == 133)
            over.Levels.back().UseStart = Param != 0;
        return;
    }
    switch (Idx) {
    // The list's number is turned into its table position at once, so the list must already have
    // got its number through ChangeListProperty.
    case 118: over.ListIndex = FListTable.IndexOf(Param); break;
    case 131: over.OverrideCount = Param; break;
    // This is the number that property 132 looks up when a paragraph names its override.
    case 132: FListOverrideTable.SetLastNumber(Param); break;
    default: break;
    }
}

// Each reset touches one group of properties and leaves the others, including the document
// properties, as they are.
TDVRTFErrorCode TDVRTFReader::TImpl::ResetProperties(int Idx)
{
    TDVRTFReaderState& s = FRTFState;
    switch (Idx) {
    case 45:
        s.ParaProps.Reset();
        return rtf_ec_OK;
    case 46:
        // Plain text returns to the document's default language and font, not to zero values, so
        // this may trigger the font lookup.
        s.CharProps.Reset(s.DefLanguage, DefaultFontIndex());
        return rtf_ec_OK;
    case 47:
        s.SectProps.Reset();
        return rtf_ec_OK;
    case 143:
        s.ResetRowProps();
        // The reset wipes the nesting mark, so it is put back from the state for rows defined
        // inside nested table properties.
        s.RowProps().Nested = s.FInNestTableProps;
        return rtf_ec_OK;
    default:
        // Not reached from ChangeMainProperty, which passes on only 45, 46, 47 and 143.
        return rtf_ec_BadTable;
    }
}

// Pending output is flushed before the switch, so that it goes out under the old setting.
// Repeating the current value does nothing and causes no flush.
TDVRTFErrorCode TDVRTFReader::TImpl::SetHidden(bool Hidden)
{
    TDVRTFCharProperties& chars = FRTFState.CharProps;
    if (Hidden != chars.Hidden) {
        // True only on the way from visible to hidden, and lowered again right after the flush.
        ForceEvenEmptyNewLine = !chars.Hidden;
        // With no text waiting, there is nothing that needs the old setting, so the flush already
        // runs as hidden.
        if (Hidden && Text.isEmpty() && TextW.isEmpty())
            chars.Hidden = true;
        const TDVRTFErrorCode ec = FlushPending();
        ForceEvenEmptyNewLine = false;
        // Stored even when the flush returned an error code, which the caller still receives.
        chars.Hidden = Hidden;
        return ec;
    }
    return rtf_ec_OK;
}

// Handles every destination that ChangeProperty does not route elsewhere, the font table and the
// normal text among them. Cases whose meaning depends on the destination therefore test rds again.
// Unknown numbers are ignored and count as success.
TDVRTFErrorCode TDVRTFReader::TImpl::ChangeMainProperty(int Idx, int Param)
{
    TDVRTFReaderState& s = FRTFState;
    TDVRTFCharProperties& chars = s.CharProps;
    TDVRTFParaProperties& para = s.ParaProps;
    const bool on = Param != 0;
    // The low byte is never negative, so the enum casts that use it need only an upper limit: -1
    // becomes 255 and ends on the last allowed value, and 256 becomes 0. Casts from the full
    // number use qBound instead, where -1 ends on 0.
    const unsigned char low = static_cast<unsigned char>(Param & 0xFF);
    switch (Idx) {
    case 0: SetStyle(chars.Style, TFontStyle::fsBold, on); break;
    case 1: SetStyle(chars.Style, TFontStyle::fsItalic, on); break;
    case 2: SetStyle(chars.Style, TFontStyle::fsStrikeOut, on); break;
    case 3:
        SetStyle(chars.Style, TFontStyle::fsUnderline, on);
        // Returns to the plain line, so that a fancier type set earlier by property 4 does not
        // survive.
        chars.UnderlineType = rtf_rvut_Normal;
        break;
    case 4:
        SetStyle(chars.Style, TFontStyle::fsUnderline, on);
        // 0 switches the underline off and keeps the type. A number past the last type switches it
        // on, also with the old type.
        if (Param > 0 && Param <= rtf_rvut_ThickDashDotDotted)
            chars.UnderlineType = TDVRTFUnderlineType(Param);
        break;
    case 5: chars.UnderlineColor = TableColor(Param, chars.UnderlineColor); break;
    case 6: chars.BiDiMode = TDVRTFBiDiMode(qMin<int>(low, rtf_bidi_RTL)); break;
    case 7: chars.CharScaleX = Param; break;
    case 8: chars.CharSpacingTw = Param; break;
    case 9: chars.SScriptType = TDVRTFSScriptType(qMin<int>(low, rtf_ss_Superscript)); break;
    case 10: chars.VShiftPt = Param; break;
    // Raising and lowering share one signed field, so the later word wins: 6 is stored as -6 here.
    case 11: chars.VShiftPt = -Param; break;
    case 12: chars.AllCaps = on; break;
    case 13: chars.Size = HalfPointsToPoints(Param); break;
    case 14: chars.Color = TableColor(Param, chars.Color); break;
    case 15:
        // A highlight takes precedence over the plain background: once FHighlight is zero or more,
        // this word no longer picks a colour.
        if (chars.FHighlight < 0)
            chars.BackColor = TableColor(Param, chars.BackColor);
        chars.BackColor = AutoToNone(chars.BackColor);
        break;
    case 16:
        // The number is kept in every mode. The background changes only when the owner asks for
        // fixed colours or for a lookup in the colour table.
        chars.FHighlight = Param;
        if (Owner.ConvertHighlight == rtf_hl_FixedColors)
            chars.BackColor = Param >= 1 && Param <= 16 ? HighlightColors[Param - 1] : clNone;
        else if (Owner.ConvertHighlight == rtf_hl_ColorTable)
            chars.BackColor = AutoToNone(TableColor(Param, chars.BackColor));
        break;
    case 17:
    case 18:
        // Checked before the cast, because a negative number would turn into a huge unsigned
        // identifier.
        if (Param < 0)
            throw std::range_error("Negative language identifier");
        (Idx == 17 ? chars.Language : s.DefLanguage) = unsigned(Param);
        break;
    case 19: para.LineSpacing = Param; break;
    case 20: para.LineSpacingMulti = low != 0; break;
    case 21: para.LeftIndentTw = Param; break;
    case 22: para.RightIndentTw = Param; break;
    case 23: para.FirstIndentTw = Param; break;
    case 24: s.SectProps.ColumnCount = Param; break;
    case 25: s.SectProps.PageNumberXTw = Param; break;
    case 26: s.SectProps.PageNumberYTw = Param; break;
    case 27: s.SectProps.HeaderYTw = Param; break;
    case 28: s.SectProps.FooterYTw = Param; break;
    case 29: s.DocProps.PaperWidthTw = Param; break;
    case 30: s.DocProps.PaperHeightTw = Param; break;
    case 31: s.DocProps.LeftMarginTw = Param; break;
    case 32: s.DocProps.RightMarginTw = Param; break;
    case 33: s.DocProps.TopMarginTw = Param; break;
    case 34: s.DocProps.BottomMarginTw = Param; break;
    case 35: s.DocProps.PageNumberStart = Param; break;
    case 36: s.SectProps.SectionBreakType = TDVRTFSectionBreakType(qMin<int>(low, rtf_sbk_Page)); break;
    case 37: s.SectProps.PageNumberFormat = TDVRTFPageNumberFormat(qMin<int>(low, rtf_pg_LowerLetter)); break;
    case 38: s.DocProps.FacingPages = low != 0; break;
    case 39: s.DocProps.MirrorMargins = low != 0; break;
    case 40: s.DocProps.Landscape = low != 0; break;
    case 41: s.DocProps.ViewScale = Param; break;
    case 42: s.DocProps.ZoomKind = TDVRTFZoomKind(qMin<int>(low, rtf_zk_BestFit)); break;
    case 43: para.Alignment = TDVRTFAlignment(qMin<int>(low, rtf_al_Justify)); break;
    case 44: para.BiDiMode = TDVRTFBiDiMode(qMin<int>(low, rtf_bidi_RTL)); break;
    case 45:
    case 46:
    case 47:
    case 143:
        return ResetProperties(Idx);
    case 48:
        // One word with two jobs: in the font table it opens a new entry, and in text it selects
        // an existing one. In other destinations it is ignored.
        if (s.rds == rdsFontTable)
            FFontTable.Add(Param);
        else if (s.rds == rdsNorm || s.rds == rdsBmkStart || s.rds == rdsFldInst || s.rds == rdsListLevelText) {
            chars.FontIndex = FFontTable.GetFontIndex(Param, s.DefFontNumber);
            // From here on a change of the default font no longer affects this text.
            chars.FDefaultFont = false;
        }
        break;
    case 50:
        if (s.rds == rdsNorm) {
            s.DefFontNumber = Param;
            // Must come before FollowDefaultFont, which would otherwise get the index cached for
            // the previous number.
            s.DefFontIndex = -1;
            FollowDefaultFont();
        }
        break;
    case 51: para.SpaceBeforeTw = Param; break;
    case 52: para.SpaceAfterTw = Param; break;
    // CurrentBorderSide returns null for this type, so the type, width and colour words that
    // follow are dropped and do not land on a paragraph side.
    case 53: s.FCurrentBorderType = rtf_bt_Char; break;
    case 54:
        if (TDVRTFBorderSide* side = s.CurrentBorderSide())
            if (side->BorderType == rtf_brdr_None) {
                // Only a side without a type accepts one, so the first type word wins.
                side->BorderType = TDVRTFBorderType(qBound<int>(0, Param, rtf_brdr_Outset));
                // A visible border needs some width. A width word read earlier is kept, and a
                // later one replaces the 10.
                if (side->BorderType != rtf_brdr_None && side->WidthTw == 0)
                    side->WidthTw = 10;
            }
        break;
    case 55:
        s.FCurrentBorderType = rtf_bt_Para;
        // Selects the side for the words that follow, so it must come before them.
        para.FCurBorderSide = TDVRTFSide(qBound<int>(0, Param, rtf_side_Bottom));
        break;
    case 56:
        if (TDVRTFBorderSide* side = s.CurrentBorderSide())
            side->WidthTw = Param;
        break;
    case 57:
        if (TDVRTFBorderSide* side = s.CurrentBorderSide())
            side->Color = TableColor(Param, side->Color);
        break;
    case 58: para.GetBorder().Side(para.FCurBorderSide).SpaceTw = Param; break;
    case 59: para.Color = TableColor(Param, para.Color); break;
    case 60: para.ForeColor = TableColor(Param, para.ForeColor); break;
    case 61: para.Shading = Param; break;
    case 62: FCodePage = unsigned(Param); break;
    case 63: return HandleUnicodeChar(Param);
    case 64: s.SkipAnsiCount = qMax(0, Param); break;
    case 65: return RequiredPageBreak();
    case 69: return SetHidden(on);
    case 70: para.KeepLinesTogether = on; break;
    case 71: para.KeepWithNext = on; break;
    case 72: {
        // The last element is the tab being described. Alignment and leader words fill it, and the
        // position word completes it and opens a blank one. Alignment 1 followed by position 720
        // gives one finished tab and one blank, which TDVRTFParaProperties::Finalize removes.
        TDVRTFTabList& tabs = para.EditTabs();
        // The list has an open element again, so Finalize must process it once more.
        para.FTabsReady = false;
        if (tabs.empty())
            tabs.emplace_back();
        tabs.back().PositionTW = Param;
        // At the limit no new blank is opened. The list stops growing, and further positions
        // overwrite its last element.
        if (int(tabs.size()) < RTFMaxTabsPerPara)
            tabs.emplace_back();
        break;
    }
    case 73:
    case 74:
    case 75: {
        TDVRTFTabList& tabs = para.EditTabs();
        para.FTabsReady = false;
        if (tabs.empty())
            tabs.emplace_back();
        if (Idx == 73)
            tabs.back().Align = TDVRTFTabAlign(qBound<int>(0, Param, rtf_tab_Decimal));
        else if (Idx == 74)
            tabs.back().Leader = TDVRTFTabLeader(qBound<int>(0, Param, rtf_tl_EqualSign));
        else
            tabs.back().IsListTab = true;
        break;
    }
    case 79:
        // Outside the font table the word is ignored, so LastFont can't throw there.
        if (s.rds == rdsFontTable)
            LastFont().Family = TDVRTFFontFamily(qBound<int>(0, Param, rtf_ff_BiDi));
        break;
    case 80:
        if (s.rds != rdsFontTable)
            break;
        // Rejected before the narrowing cast, which would turn -1 into 255.
        if (Param < 0)
            throw std::range_error("Negative font charset");
        LastFont().Charset = static_cast<unsigned char>(Param > 255 ? 77 : Param);
        break;
    case 117:
        return ChangeDestination(24, Param);
    // Stores a table position, not the number itself, so the override table must have been read
    // before the paragraph.
    case 132: para.ListOverrideIndex = FListOverrideTable.IndexOf(Param); break;
    case 134: para.ListLevel = Param; break;
    case 135:
        if (s.FInNote && Owner.OnNote)
            Owner.OnNote(Owner, rtf_ne_EndNote, Position);
        break;
    case 136: return NoteCharacter();
    case 137: s.DocProps.FootnotePageRestart = Param != 0; break;
    case 138: return DoRow();
    case 139: return DoCell(Param != 0);
    case 140: para.InTable = true; break;
    case 141:
        para.NestingLevel = qBound(0, Param, RTFMaxTableNesting);
        // Level 0 does not clear InTable, because property 140 may have set it on its own.
        if (Param > 0)
            para.InTable = true;
        break;
    case 142: s.RowProps().LastRow = true; break;
    case 144:
        s.RowProps().Alignment = TDVRTFAlignment(qBound<int>(0, Param, rtf_al_Justify));
        s.RowProps().AlignmentDefined = true;
        break;
    case 145: s.RowProps().GapHTw = Param; break;
    case 146: s.RowProps().LeftTw = Param; break;
    // The sign is dropped, so -300 gives 300. INT32_MIN has no positive counterpart and would
    // overflow in qAbs, so it becomes the largest value.
    case 147: s.RowProps().HeightTw = Param == INT32_MIN ? INT32_MAX : qAbs(Param); break;
    case 148: s.RowProps().Heading = on; break;
    case 149: case 150: case 151: case 152: {
        // The property numbers run left, right, top, bottom. The table turns that order into side
        // values, so the enum's own order doesn't matter: 151 picks entry 2, the top.
        const TDVRTFSide sides[] = {rtf_side_Left, rtf_side_Right, rtf_side_Top, rtf_side_Bottom};
        s.RowProps().FPaddingTw[sides[Idx - 149]] = Param;
        break;
    }
    case 153: case 154: case 155: case 156: {
        const TDVRTFSide sides[] = {rtf_side_Left, rtf_side_Right, rtf_side_Top, rtf_side_Bottom};
        // The amount and its unit are separate words. Unit 3 means twips, the only unit for which
        // the stored amount is used.
        s.RowProps().FUsePadding[sides[Idx - 153]] = Param == 3;
        break;
    }
    case 157: case 158: case 159: case 160: {
        const TDVRTFSide sides[] = {rtf_side_Left, rtf_side_Right, rtf_side_Top, rtf_side_Bottom};
        s.RowProps().FSpacingTw[sides[Idx - 157]] = Param;
        break;
    }
    case 161: case 162: case 163: case 164: {
        const TDVRTFSide sides[] = {rtf_side_Left, rtf_side_Right, rtf_side_Top, rtf_side_Bottom};
        s.RowProps().FUseSpacing[sides[Idx - 161]] = Param == 3;
        break;
    }
    case 165: {
        TDVRTFRowProperties& row = s.RowProps();
        // Width and unit may come in either order. With 2500 and unit 2, the width is stored as
        // 2500 and negated later, or InvertWidth is already set and it is stored as -2500 at once.
        row.BestWidth = row.InvertWidth ? -Param : Param;
        break;
    }
    case 166: {
        TDVRTFRowProperties& row = s.RowProps();
        if (Param == 2) {
            row.InvertWidth = true;
            row.BestWidth = -row.BestWidth;
        } else if (Param != 3) {
            // Unit 3 keeps the width as twips. Any other unit clears what was read before it.
            row.BestWidth = 0;
        }
        break;
    }
    case 167:
    case 168: {
        TDVRTFCellProperties& cell = s.RowProps().LastCell();
        TDVRTFCellMerge& merge = Idx == 167 ? cell.VMerge : cell.HMerge;
        // The first cell of a merged range keeps that mark, whatever merge word follows.
        if (merge != rtf_cm_First)
            merge = TDVRTFCellMerge(qMin<int>(low, rtf_cm_Merged));
        break;
    }
    case 169: {
        TDVRTFCellProperties& cell = s.RowProps().LastCell();
        // Same scheme as the row width in 165 and 166, but with a flag of its own for each cell.
        cell.BestWidth = cell.InvertWidth ? -Param : Param;
        break;
    }
    case 170: {
        TDVRTFCellProperties& cell = s.RowProps().LastCell();
        if (Param == 2) {
            cell.InvertWidth = true;
            cell.BestWidth = -cell.BestWidth;
        } else if (Param != 3) {
            cell.BestWidth = 0;
        }
        break;
    }
    case 171: {
        TDVRTFCellProperties& cell = s.RowProps().LastCell();
        cell.Color = AutoToNone(TableColor(Param, cell.Color));
        break;
    }
    case 172: {
        TDVRTFCellProperties& cell = s.RowProps().LastCell();
        cell.ForeColor = TableColor(Param, cell.ForeColor);
        break;
    }
    case 173: s.RowProps().LastCell().Shading = Param; break;
    case 174: s.RowProps().LastCell().VAlign = TDVRTFVAlign(qMin<int>(low, rtf_val_Center)); break;
    case 175: {
        TDVRTFRowProperties& row = s.RowProps();
        // Cells beyond the limit are not defined.
        if (int(row.CellProps.size()) >= RTFMaxCellsPerRow)
            break;
        // The right edge ends a cell's definition, so the words for merging, colour and borders
        // must come before it. They all go to LastCell, which after this is the next, still blank
        // cell.
        row.LastCell().RightBoundaryTw = Param;
        row.CellProps.emplace_back();
        // Tells FinishRow that the last element is only a blank. After edges at 1000 and 2000, a
        // row that began with one cell holds three, and FinishRow leaves two.
        row.AssumedLastCell = true;
        break;
    }
    case 176: {
        TDVRTFRowProperties& row = s.RowProps();
        s.FCurrentBorderType = rtf_bt_Row;
        row.FCurBorderSide = TDVRTFSide(qBound<int>(0, Param, rtf_side_Bottom));
        break;
    }
    // Leaves no current side, so border words for parts that are not kept change nothing.
    case 177: s.FCurrentBorderType = rtf_bt_Other; break;
    case 178: {
        TDVRTFCellProperties& cell = s.RowProps().LastCell();
        s.FCurrentBorderType = rtf_bt_Cell;
        cell.FCurBorderSide = TDVRTFSide(qBound<int>(0, Param, rtf_side_Bottom));
        break;
    }
    case 179: para.NoTableEv = true; break;
    case 181:
    case 182:
    case 183: {
        TDVRTFRowProperties& row = s.RowProps();
        if (Idx == 181)
            row.LastCell().BestWidth = Param;
        else if (Idx == 182)
            row.LastCell().BestHeight = Param;
        else
            row.BestWidth = Param;
        // Marks the row as using these sizes, which are stored as read, without the unit handling
        // of 165 to 170.
        row.DocViewSpecial = true;
        break;
    }
    default:
        break;
    }
    return rtf_ec_OK;
}
