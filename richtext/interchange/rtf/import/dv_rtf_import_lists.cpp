// RTF import: list markers for numbered paragraphs, and the list styles found or added for the RTF list table and for old-style numbering.
#include "richtext/interchange/rtf/import/dv_rtf_import.h"

#include "richtext/model/text/charsets.h"
#include "richtext/model/document/custom_dv_data.h"
#include "richtext/model/numbering/marker_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"

#include <cmath>

namespace {

// Types without a counterpart here, the default one included, become decimal numbering.
// OldStyleListNo relies on that for old-style markers that name no type and are not treated as
// bullets.
TDVListType ListTypeOf(TDVRTFParaListType Type)
{
    switch (Type) {
    case rtf_pn_LowerLetter: return dvlstLowerAlpha;
    case rtf_pn_UpperLetter: return dvlstUpperAlpha;
    case rtf_pn_LowerRoman: return dvlstLowerRoman;
    case rtf_pn_UpperRoman: return dvlstUpperRoman;
    case rtf_pn_Bullet: return dvlstBullet;
    default: return dvlstDecimal;
    }
}

TDVMarkerAlignment MarkerAlignmentOf(TDVRTFAlignment Alignment)
{
    switch (Alignment) {
    case rtf_al_Right: return dvmaRight;
    case rtf_al_Center: return dvmaCenter;
    default: return dvmaLeft;
    }
}

// The two format strings of a level's text: placeholders as "%n:s", and the same with "%s" for
// the level's own number.
std::pair<QString, QString> LevelFormats(const QString& LevelText)
{
    // The first character of the level text is not part of the format and is dropped. Both strings
    // start equal and differ only in how a placeholder with code 0 is written: U+0000 followed by
    // "." gives "%0:s." in the first and "%s." in the second.
    QString a = LevelText.mid(1), b = a;
    // Going from the end keeps the indexes still to be visited valid in both strings, because a
    // replacement lengthens only the part already passed, and may lengthen it differently in each.
    for (int i = a.size() - 1; i >= 0; --i) {
        const ushort n = a[i].unicode();
        if (n > 9)
            continue;
        // In this pattern arg() fills "%1" and leaves the first percent sign alone, so code 2
        // becomes "%2:s".
        a.replace(i, 1, QStringLiteral("%%1:s").arg(n));
        b.replace(i, 1, n == 0 ? QStringLiteral("%s") : QStringLiteral("%%1:s").arg(n));
    }
    return {a, b};
}

} // namespace

// Writes one level of the RTF list table in the terms of a list style. MapListTable uses it to
// fill a new style and ListMatches to get a level to compare with, so a property added here needs
// a matching test in ListMatches.
void TDVRTFReaderProperties::TImport::ConvertLevel(const TDVRTFListLevel97& From, TDVListLevel& To) const
{
    To.ListType = ListTypeOf(From.ListType);
    To.FormatString = LevelFormats(From.Text).second;
    To.MarkerAlignment = MarkerAlignmentOf(From.Alignment);
    const TDVRTFFontList& fonts = Reader.FontTable();
    // A negative index means the first font. An index past the table leaves the marker font's name
    // and charset as they were, while style, colour and size are still set.
    const int fontIndex = std::max(From.FontIndex, 0);
    TDVMarkerFont& font = To.Font();
    if (fontIndex < fonts.Count()) {
        font.SetName(fonts[size_t(fontIndex)].Name);
        font.SetCharset(fonts[size_t(fontIndex)].Charset);
    }
    font.SetStyle(From.FontStyle);
    font.SetColor(From.Color);
    font.SetSize(From.FontSize);
    To.LeftIndent = Px(From.LeftIndentTw);
    // The RTF first indent is relative to the left indent, the marker's position is not: a left
    // indent of 48 pixels with a first indent of -24 puts the marker at 24.
    To.MarkerIndent = Px(From.FirstIndentTw) + To.LeftIndent;
    // -1000 stands for a level without a tab. Otherwise the first line's text starts at the tab,
    // stored relative to the left indent: a tab at 60 pixels with a left indent of 48 gives 12.
    To.FirstIndent = From.TabPosTw == -1000 ? 0 : Px(From.TabPosTw) - To.LeftIndent;
    To.StartFrom = From.Start;
    // The RTF flag says that the level does not restart and the style's option says that it does,
    // hence the negation.
    To.Options.Set(dvloLevelReset, !From.NoRestart);
    To.Options.Set(dvloLegalStyleNumbering, From.Legal);
}

// Tells whether an existing list style can stand for an RTF list, so that the import does not add
// a second one like it. Each level is converted first and compared in the style's own units. The
// font's charset is not compared, and a style level without a font of its own never matches.
bool TDVRTFReaderProperties::TImport::ListMatches(const TDVRTFList97& List, const TDVListInfo& Style) const
{
    // Levels beyond the style's are drawn with its last one: a list written with more levels
    // (ours always writes nine) matches when those repeat the last.
    if (Style.Levels.Count() == 0)
        return List.Levels.empty();
    for (size_t i = 0; i < List.Levels.size(); ++i) {
        const TDVRTFListLevel97& from = *List.Levels[i];
        const TDVListLevel& level = Style.Levels[std::min(int(i), Style.Levels.Count() - 1)];
        TDVListLevel converted;
        ConvertLevel(from, converted);
        // A style may hold either spelling of the placeholder, so both formats are accepted.
        // ConvertLevel itself stores the second.
        const auto [a, b] = LevelFormats(from.Text);
        const TDVMarkerFont* font = level.FontIfAssigned();
        const TDVMarkerFont& want = converted.Font();
        if (level.ListType != converted.ListType || level.StartFrom != converted.StartFrom
            || level.MarkerAlignment != converted.MarkerAlignment || level.LeftIndent != converted.LeftIndent
            || level.MarkerIndent != converted.MarkerIndent || level.FirstIndent != converted.FirstIndent
            || level.Options.Contains(dvloLevelReset) != converted.Options.Contains(dvloLevelReset)
            || level.Options.Contains(dvloLegalStyleNumbering) != converted.Options.Contains(dvloLegalStyleNumbering)
            || !font || font->Style() != want.Style() || font->Color() != want.Color() || font->Size() != want.Size()
            || font->Name().compare(want.Name(), Qt::CaseInsensitive) != 0
            || (level.FormatString != a && level.FormatString != b))
            return false;
    }
    return true;
}

// Gives each list of the RTF table a list style, an existing equal one or a new one, and records
// its number in ListTableMap97 at the list's own index. InsertMarkerForNewPara calls it when the
// first list paragraph needs a marker, so a document without such paragraphs adds no styles.
void TDVRTFReaderProperties::TImport::MapListTable()
{
    ListTableMapped = true;
    TDVListInfos& styles = DVStyle->ListStyles();
    // Styles from this number on were added by the import. UpdateMarker compares against it to
    // decide whether it may change a style.
    ListStylesCountBefore = styles.Count();
    // One entry per style. A style given to one list is not given to another, so two equal lists
    // in the table get two styles and do not share their numbering.
    std::vector<bool> taken(size_t(styles.Count()), false);
    const TDVRTFListTable97& lists = Reader.ListTable();
    for (int l = 0; l < lists.Count(); ++l) {
        const TDVRTFList97& list = *lists[size_t(l)];
        int found = -1;
        // Only styles that were there before the mapping are searched; those added for earlier
        // lists of the table belong to those lists.
        for (int i = 0; i < ListStylesCountBefore && found < 0; ++i)
            if (!taken[size_t(i)] && ListMatches(list, styles[i]))
                found = i;
        if (found < 0) {
            TDVListInfo& added = styles.Add();
            added.SetStandard(false);
            for (const auto& level : list.Levels)
                ConvertLevel(*level, added.Levels.Add());
            DVData->AfterAddStyle(added);
            found = styles.Count() - 1;
            // Keeps the vector as long as the style collection, so that the new style's number is
            // a valid index just below.
            taken.push_back(false);
        }
        taken[size_t(found)] = true;
        ListTableMap97.push_back(found);
        // The flags run parallel to ListTableMap97. They start at 0, meaning that no paragraph has
        // yet given the level its indents.
        LevelIndentsUpdated.emplace_back(list.Levels.size(), char(0));
        // A level that names its font size keeps it.
        std::vector<char> sized;
        for (const auto& level : list.Levels)
            sized.push_back(char(level->FFontSizeDefined));
        LevelFontSizeDefined.push_back(std::move(sized));
    }
    const TDVRTFListOverrideTable97& overrides = Reader.ListOverrideTable();
    for (int o = 0; o < overrides.Count(); ++o)
        OverrideLevelUsed.emplace_back(overrides[size_t(o)]->Levels.size(), char(0));
}

// Tells whether the current paragraph will take its indents from a list level. ParaValues asks
// this and then leaves the left and first indents at zero. The tests on the override, its list and
// the list's levels mirror those in InsertMarkerForNewPara and should change together with them.
bool TDVRTFReaderProperties::TImport::ParaGetsListMarker() const
{
    if (Owner.ParaStyleMode != dvrsAddIfNeeded || IgnoreLists || !DVStyle)
        return false;
    const int o = Reader.RTFState().ParaProps.ListOverrideIndex;
    const TDVRTFListOverrideTable97& overrides = Reader.ListOverrideTable();
    if (o < 0 || o >= overrides.Count())
        return false;
    // The paragraph names an override, not a list; the override leads to the list. Both indexes
    // come from the document and are checked before use.
    const int l = overrides[size_t(o)]->ListIndex;
    return l >= 0 && l < Reader.ListTable().Count() && !Reader.ListTable()[size_t(l)]->Levels.empty();
}

// Puts a marker item at the start of a numbered paragraph and returns whether it did. A paragraph
// with a list override gets its style and level at once. An old-style one goes in with -1 for
// both, and UpdateMarker fills them in when the paragraph ends.
bool TDVRTFReaderProperties::TImport::InsertMarkerForNewPara(int ParaNo)
{
    if (Owner.ParaStyleMode != dvrsAddIfNeeded || !DVStyle)
        return false;
    const TDVRTFParaProperties& para = Reader.RTFState().ParaProps;
    // A paragraph without old-style numbering ends the run of old-style lists: the next such
    // paragraph chooses its list afresh and restarts its numbering.
    if (!para.MarkerProps)
        LevelToListNo.clear();
    std::unique_ptr<TDVMarkerItemInfo> marker;
    if (para.ListOverrideIndex < 0) {
        // LevelToListNo has one entry for each level from 1 to 11, so other levels cannot be
        // indexed and get no marker.
        if (!para.MarkerProps || para.MarkerProps->Level < 1 || para.MarkerProps->Level > 11)
            return false;
        if (LevelToListNo.empty())
            LevelToListNo.assign(11, -1);
        const int level = para.MarkerProps->Level;
        // The last argument restarts the numbering while the level has no list yet. Once
        // OldStyleListNo has stored one, later markers of the level continue the count.
        marker = std::make_unique<TDVMarkerItemInfo>(
            CurrentDVData, -1, -1, para.MarkerProps->Start, LevelToListNo[size_t(level - 1)] < 0);
        IsLastMarkerWord97 = false;
    } else {
        if (!ListTableMapped)
            MapListTable();
        const TDVRTFListOverrideTable97& overrides = Reader.ListOverrideTable();
        if (para.ListOverrideIndex >= overrides.Count())
            return false;
        const TDVRTFListOverride97& over = *overrides[size_t(para.ListOverrideIndex)];
        // An override of a list the table lacks numbers nothing.
        if (over.ListIndex < 0 || over.ListIndex >= int(ListTableMap97.size())
            || over.ListIndex >= Reader.ListTable().Count())
            return false;
        const TDVRTFList97& list = *Reader.ListTable()[size_t(over.ListIndex)];
        if (list.Levels.empty())
            return false;
        // A level beyond the list's is its last.
        const int v = std::clamp(para.ListLevel, 0, int(list.Levels.size()) - 1);
        int start = 1;
        bool reset = false;
        // Tables that grow after the mapping (a list table late in the body) get their flags then.
        if (OverrideLevelUsed.size() <= size_t(para.ListOverrideIndex))
            OverrideLevelUsed.resize(size_t(para.ListOverrideIndex) + 1);
        std::vector<char>& used = OverrideLevelUsed[size_t(para.ListOverrideIndex)];
        if (used.size() < over.Levels.size())
            used.resize(over.Levels.size(), char(0));
        // The override's start value applies once, to the first paragraph that uses this level of
        // the override. With a start of 5, that paragraph shows 5 if UseStart is set, and the
        // following ones are passed 1 without a reset and so go on counting.
        if (v < int(over.Levels.size()) && !used[size_t(v)]) {
            start = over.Levels[size_t(v)].Start;
            reset = over.Levels[size_t(v)].UseStart;
            used[size_t(v)] = 1;
        }
        marker = std::make_unique<TDVMarkerItemInfo>(
            CurrentDVData, ListTableMap97[size_t(over.ListIndex)], v, start, reset);
        IsLastMarkerWord97 = true;
    }
    marker->ParaNo = ParaNo;
    marker->BeforeLoading(dvlfRTF);
    // The flag is kept across InsertItem and written back after it, because UpdateMarker later
    // picks its branch by it.
    const bool word97 = IsLastMarkerWord97;
    LastMarkerDVData = CurrentDVData;
    InsertItem(std::move(marker), TDVRawByteString(), rtf_ts_NewPara);
    IsLastMarkerWord97 = word97;
    return true;
}

// Finds or adds the one-level list style for an old-style marker and returns its number, or -1
// when the level or font index is out of range. The formatting is read from the reader's current
// paragraph, so UpdateMarker calls it at the paragraph's end.
int TDVRTFReaderProperties::TImport::OldStyleListNo(const TDVRTFMarkerProperties& M)
{
    const TDVRTFFontList& fonts = Reader.FontTable();
    if (M.FontIndex >= fonts.Count() || M.Level < 1 || M.Level > 11)
        return -1;
    if (LevelToListNo.empty())
        LevelToListNo.assign(11, -1);
    // Levels 1 to 10 keep the list chosen for their first paragraph, even if later ones differ in
    // indents or font. Level 11 is matched anew each time.
    if (M.Level < 11 && LevelToListNo[size_t(M.Level - 1)] >= 0)
        return LevelToListNo[size_t(M.Level - 1)];
    const int fontIndex = std::max(M.FontIndex, 0);
    const TDVRTFFont* font = fontIndex < fonts.Count() ? &fonts[size_t(fontIndex)] : nullptr;
    // The texts around the number are bytes in the marker font's code page. Without a font, or
    // when its charset gives no code page, the reader's current one is used.
    int cp = font ? DVUCharsetToCodePage(font->Charset) : 0;
    if (cp == 0)
        cp = int(Reader.GetCurrentCodePage());
    const QString before = Reader.AnsiToUnicode(M.TextBefore, unsigned(cp));
    const QString after = Reader.AnsiToUnicode(M.TextAfter, unsigned(cp));
    // Bullets at any level show their text before; no "%s" placeholder.
    const bool bullet = M.Level == 11 || M.ListType == rtf_pn_Bullet || (M.Level == 10 && M.ListType == rtf_pn_Default);
    const TDVListType type = bullet ? dvlstBullet : ListTypeOf(M.ListType);
    // Two spellings of the same format: a style with either one matches, and a new style gets the
    // first. A decimal marker with "(" before and ")" after is "(%s)" or "(%0:s)".
    const QString format1 = bullet ? before : before + QStringLiteral("%s") + after;
    const QString format2 = bullet ? before : before + QStringLiteral("%0:s") + after;
    const TDVMarkerAlignment alignment = M.Level == 11 ? dvmaLeft : MarkerAlignmentOf(M.Alignment);
    const TDVRTFParaProperties& para = Reader.RTFState().ParaProps;
    const int l = Px(para.LeftIndentTw), f = Px(para.FirstIndentTw), i = Px(M.IndentTw), s = Px(M.SpaceTw);
    // With a left indent of 48, a first indent of -24, a marker width of 24 and no space, a
    // hanging marker gives max(0, -24 + 24) = 0, so the first line's text starts level with the
    // other lines.
    const int firstIndent = M.Hanging ? std::max(s, f + i) : std::max(0, std::max(i, s) + f);
    // The marker's reference point follows its alignment: left is where the first line starts,
    // right is where the text starts, and centre is halfway between. For the same numbers these
    // are 24, 48 and (24 + 48) / 2 = 36.
    const int markerIndent = alignment == dvmaLeft ? l + f
        : alignment == dvmaRight                   ? firstIndent + l
                                                   : (l + f + firstIndent + l) / 2;
    const QString fontName = font ? font->Name : QString();
    TDVListInfos& styles = DVStyle->ListStyles();
    int result = -1;
    // Only the first level of each style is compared, since an old-style marker always uses level
    // 0 of its list. The first match wins.
    for (int n = 0; n < styles.Count() && result < 0; ++n) {
        if (styles[n].Levels.Count() == 0)
            continue;
        const TDVListLevel& level = styles[n].Levels[0];
        const TDVMarkerFont* lf = level.FontIfAssigned();
        if (level.ListType == type && level.MarkerAlignment == alignment && level.LeftIndent == l
            && level.FirstIndent == firstIndent && level.MarkerIndent == markerIndent && lf
            && lf->Size() == M.FontSize && lf->Style() == M.FontStyle && lf->Color() == M.Color
            && lf->Name().compare(fontName, Qt::CaseInsensitive) == 0
            && (level.FormatString == format1 || level.FormatString == format2))
            result = n;
    }
    if (result < 0) {
        TDVListInfo& added = styles.Add();
        added.SetStandard(false);
        TDVListLevel& level = added.Levels.Add();
        level.ListType = type;
        level.LeftIndent = l;
        level.FirstIndent = firstIndent;
        level.MarkerAlignment = alignment;
        level.MarkerIndent = markerIndent;
        TDVMarkerFont& lf = level.Font();
        lf.SetSize(M.FontSize);
        lf.SetStyle(M.FontStyle);
        lf.SetColor(M.Color);
        lf.SetName(fontName);
        if (font)
            lf.SetCharset(font->Charset);
        level.FormatString = format1;
        DVData->AfterAddStyle(added);
        result = styles.Count() - 1;
    }
    // Remembered even when an existing style was found, because InsertMarkerForNewPara reads this
    // entry to decide whether the numbering restarts.
    LevelToListNo[size_t(M.Level - 1)] = result;
    return result;
}

// Completes the marker that InsertMarkerForNewPara put in, now that the paragraph's formatting is
// known. An old-style marker gets its list here. A marker from the list table already has one, and
// this step may adjust that list's level to the paragraph.
void TDVRTFReaderProperties::TImport::UpdateMarker()
{
    // A paragraph or line ends here (or a table's structure changes): a paragraph a picture opened
    // has its direction again.
    SettleOpenedParagraph();
    if (LastMarkerIndex < 0)
        return;
    // The marker's index counts in the document it was inserted into, which need not be the
    // current one by now.
    TCustomDVData* doc = LastMarkerDVData ? LastMarkerDVData : CurrentDVData;
    auto* marker = dynamic_cast<TDVMarkerItemInfo*>(ItemOf(doc, LastMarkerIndex));
    if (!marker || !DVStyle) {
        LastMarkerIndex = -1;
        return;
    }
    TDVRTFReaderState& state = Reader.RTFState();
    if (!IsLastMarkerWord97) {
        if (state.ParaProps.MarkerProps) {
            const int listNo = OldStyleListNo(*state.ParaProps.MarkerProps);
            // A result of -1 is stored too: the marker then stays in the document without a list.
            marker->ListNo = listNo;
            if (listNo >= 0) {
                marker->Level = 0;
                // A marker still waiting is counted in its list when it goes in.
                if (!Waiting(doc, LastMarkerIndex))
                    doc->RecalcMarker(LastMarkerIndex, true);
            }
        }
        LastMarkerIndex = -1;
        return;
    }
    TDVRTFParaProperties& para = state.ParaProps;
    if (para.ListOverrideIndex < 0)
        return;
    para.Finalize();
    const TDVRTFListOverrideTable97& overrides = Reader.ListOverrideTable();
    if (para.ListOverrideIndex < overrides.Count()) {
        const int listIndex = overrides[size_t(para.ListOverrideIndex)]->ListIndex;
        // Only styles added by this import may be changed below. A style that was there before and
        // merely matched keeps its indents and font, since other paragraphs may use it.
        const bool added = marker->ListNo >= ListStylesCountBefore && marker->ListNo < DVStyle->ListStyles().Count();
        // A list table read again later in the body may hold fewer lists than were mapped.
        if (listIndex >= 0 && listIndex < int(LevelIndentsUpdated.size()) && listIndex < Reader.ListTable().Count()
            && !Reader.ListTable()[size_t(listIndex)]->Levels.empty()) {
            const int levels = int(Reader.ListTable()[size_t(listIndex)]->Levels.size());
            const size_t v = size_t(std::clamp(para.ListLevel, 0, levels - 1));
            for (auto* flags : {&LevelIndentsUpdated[size_t(listIndex)], &LevelFontSizeDefined[size_t(listIndex)]})
                if (flags->size() <= v)
                    flags->resize(v + 1, char(0));
            TDVListInfo* style = added ? &DVStyle->ListStyles()[marker->ListNo] : nullptr;
            TDVListLevel* level = style && marker->Level >= 0 && marker->Level < style->Levels.Count()
                ? &style->Levels[marker->Level]
                : nullptr;
            // The first paragraph of each list level decides the level's indents; later paragraphs
            // leave them alone.
            if (!LevelIndentsUpdated[size_t(listIndex)][v]) {
                if (level) {
                    // The distance from the marker to the first line's text, taken before the
                    // indents are overwritten. If it was 24 and the paragraph has indents 48 and 0
                    // and no tab, the marker moves to 48 and FirstIndent becomes 48 - 48 + 24 =
                    // 24, which keeps the distance.
                    const int d = level->LeftIndent + level->FirstIndent - level->MarkerIndent;
                    // The two indents are added in 64 bits, so that extreme values from the
                    // document cannot overflow before the conversion.
                    level->MarkerIndent = Px((long long)para.LeftIndentTw + para.FirstIndentTw);
                    level->LeftIndent = Px(para.LeftIndentTw);
                    int markerTab = para.MarkerTabTw;
                    if (para.FirstIndentTw < 0 && (markerTab == -1000 || markerTab > -para.FirstIndentTw))
                        markerTab = para.LeftIndentTw;
                    level->FirstIndent = markerTab == -1000 ? level->MarkerIndent - level->LeftIndent + d
                                                            : Px(markerTab) - level->LeftIndent;
                }
                LevelIndentsUpdated[size_t(listIndex)][v] = 1;
            }
            // A level that named no font size takes size, style and colour from the characters
            // current at the end of its first paragraph, once. The font style is added to the
            // level's own, so a bold level stays bold.
            if (!LevelFontSizeDefined[size_t(listIndex)][v] && level) {
                const TDVRTFCharProperties& chars = state.CharProps;
                TDVMarkerFont& font = level->Font();
                font.SetSize(chars.Size);
                font.SetStyle(font.Style() + chars.Style);
                font.SetColor(chars.Color);
                LevelFontSizeDefined[size_t(listIndex)][v] = 1;
            }
        }
    }
    LastMarkerIndex = -1;
}
