/*
 * Finds header table entries by number and copies numbering-marker formatting. The index maps a
 * number to the position of the first entry that has it, held in a direct array or a hash map; the
 * font list and the style sheet ask it instead of scanning. Positions stay valid because tables
 * are only appended to or cleared whole. Marker formatting is copied complete or filtered by a set
 * of fixed properties.
 */
#include "richtext/interchange/rtf/rtf_header_tables.h"

void TDVRTFNumberIndex::Clear()
{
    FDirect.clear();
    FHashed.clear();
    FEntries = 0;
}

// Both callers first make sure that Find(Number) is negative, so neither store holds the number
// yet.
void TDVRTFNumberIndex::Set(int Number, int Index)
{
    // With 3 entries the limit is 1030: number 1029 goes to the array, 1030 to the hash. The 2LL
    // keeps the doubled count from overflowing an int.
    if (Number >= 0 && Number < 2LL * FEntries + 1024) {
        // The gap up to Number is filled with -1, which Find takes as absent.
        if (Number >= int(FDirect.size()))
            FDirect.resize(size_t(Number) + 1, -1);
        FDirect[size_t(Number)] = Index;
    } else {
        // A number hashed under a low limit stays hashed when the limit later grows past it, which
        // is why Find asks both stores.
        FHashed.emplace(Number, Index);
    }
}

void TDVRTFNumberIndex::Add(int Number, int Index)
{
    // Entries with a repeated number count too; only the first of them is recorded.
    ++FEntries;
    if (Find(Number) < 0)
        Set(Number, Index);
}

// If a lone first entry goes from 0 to 15, slot 0 returns to -1 and slot 15 gets index 0. With Old
// equal to New the number is removed and set again.
void TDVRTFNumberIndex::Renumber(int Old, int New, int Index)
{
    // An earlier entry with the old number keeps it found; else the old number now names none.
    if (Find(Old) == Index) {
        if (Old >= 0 && Old < int(FDirect.size()) && FDirect[size_t(Old)] == Index)
            FDirect[size_t(Old)] = -1;
        else
            FHashed.erase(Old);
    }
    if (Find(New) < 0)
        Set(New, Index);
}

int TDVRTFNumberIndex::Find(int Number) const
{
    if (Number >= 0 && Number < int(FDirect.size()) && FDirect[size_t(Number)] >= 0)
        return FDirect[size_t(Number)];
    if (FHashed.empty())
        return -1;
    const auto it = FHashed.find(Number);
    return it == FHashed.end() ? -1 : it->second;
}

void TDVRTFFontList::Add(int Number)
{
    TDVRTFFont font;
    font.Number = Number;
    TDVRTFNumberedList::Add(font);
}

// The last fallback, 0, is returned for an empty list too, so check it against Count before using
// it as a subscript.
int TDVRTFFontList::GetFontIndex(int Number, int Default) const
{
    if (const int index = IndexOf(Number); index >= 0)
        return index;
    if (Number != Default)
        if (const int index = IndexOf(Default); index >= 0)
            return index;
    return 0;
}

void TDVRTFFontList::RemoveCharsetSuffixes()
{
    for (TDVRTFFont& font : *this) {
        QString suffix;
        switch (font.Charset) {
        case 161: suffix = QStringLiteral(" greek"); break;
        case 162: suffix = QStringLiteral(" tur"); break;
        case 186: suffix = QStringLiteral(" baltic"); break;
        case 204: suffix = QStringLiteral(" cyr"); break;
        case 238: suffix = QStringLiteral(" ce"); break;
        default: continue;
        }
        // At charset 204 "Arial Cyr" becomes "Arial"; a name that is nothing but the suffix is
        // kept, so no name becomes empty.
        if (font.Name.size() > suffix.size() && font.Name.right(suffix.size()).toLower() == suffix)
            font.Name.chop(suffix.size());
    }
}

// Only the formatting is taken; number, name, type and links of the entry stay.
void TDVRTFStyleSheetEntry::Assign(const TDVRTFReaderState& State)
{
    ParaProps = State.ParaProps;
    CharProps.Assign(State.CharProps);
}

TDVRTFStyleSheetEntry* TDVRTFStyleSheet::GetEntry(int Number) const
{
    const int index = IndexOf(Number);
    return index < 0 ? nullptr : (*this)[size_t(index)].get();
}

void TDVRTFCustomMarkerProperties::Assign(const TDVRTFCustomMarkerProperties& Source, bool FromDefaults)
{
    ListType = Source.ListType;
    Alignment = Source.Alignment;
    IndentTw = Source.IndentTw;
    SpaceTw = Source.SpaceTw;
    Start = Source.Start;
    FixedProperties = Source.FixedProperties;
    if (!FromDefaults) {
        FontIndex = Source.FontIndex;
        FontStyle = Source.FontStyle;
        Color = Source.Color;
        FontSize = Source.FontSize;
        return;
    }
    if (!FixedProperties.Contains(rtfmp_Color))
        Color = Source.Color;
    if (!FixedProperties.Contains(rtfmp_FontIndex))
        FontIndex = Source.FontIndex;
    if (!FixedProperties.Contains(rtfmp_Size))
        FontSize = Source.FontSize;
    const std::pair<TDVRTFMarkerProp, TFontStyle> styles[] = {{rtfmp_Bold, TFontStyle::fsBold},
        {rtfmp_Italic, TFontStyle::fsItalic}, {rtfmp_Underline, TFontStyle::fsUnderline},
        {rtfmp_StrikeOut, TFontStyle::fsStrikeOut}};
    for (const auto& [prop, style] : styles)
        if (!FixedProperties.Contains(prop))
            FontStyle.Set(style, Source.FontStyle.Contains(style));
}

void TDVRTFCustomMarkerProperties::UpdateFrom(const TDVRTFCharProperties& CharProps)
{
    if (!FixedProperties.Contains(rtfmp_Color))
        Color = CharProps.Color;
    if (!FixedProperties.Contains(rtfmp_FontIndex))
        FontIndex = CharProps.FontIndex;
    if (!FixedProperties.Contains(rtfmp_Size))
        FontSize = CharProps.Size;
    // Underline has no row here, so the marker's own underline is left as it was.
    const std::pair<TDVRTFMarkerProp, TFontStyle> styles[] = {{rtfmp_Bold, TFontStyle::fsBold},
        {rtfmp_Italic, TFontStyle::fsItalic}, {rtfmp_StrikeOut, TFontStyle::fsStrikeOut}};
    for (const auto& [prop, style] : styles)
        if (!FixedProperties.Contains(prop))
            FontStyle.Set(style, CharProps.Style.Contains(style));
}

void TDVRTFMarkerProperties::Assign(const TDVRTFMarkerProperties& Source, bool FromDefaults)
{
    TDVRTFCustomMarkerProperties::Assign(Source, FromDefaults);
    TextAfter = Source.TextAfter;
    TextBefore = Source.TextBefore;
    Hanging = Source.Hanging;
    if (!FromDefaults)
        Level = Source.Level;
}
