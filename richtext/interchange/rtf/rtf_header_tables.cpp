#include "richtext/interchange/rtf/rtf_header_tables.h"

void TDVRTFNumberIndex::Renumber(int Old, int New, int Index)
{
    // An earlier entry with the old number keeps it found; else the old number now names none.
    const auto old = FFirst.find(Old);
    if (old != FFirst.end() && old->second == Index)
        FFirst.erase(old);
    FFirst.try_emplace(New, Index);
}

int TDVRTFNumberIndex::Find(int Number) const
{
    const auto it = FFirst.find(Number);
    return it == FFirst.end() ? -1 : it->second;
}

void TDVRTFFontList::Add(int Number)
{
    TDVRTFFont font;
    font.Number = Number;
    TDVRTFNumberedList::Add(font);
}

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
        if (font.Name.size() > suffix.size() && font.Name.right(suffix.size()).toLower() == suffix)
            font.Name.chop(suffix.size());
    }
}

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
