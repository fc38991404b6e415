// The tables an RTF header declares (fonts, colours, styles, lists, list overrides) and the numbering markers.
#pragma once

#include "richtext/interchange/rtf/rtf_reader_state.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

enum TDVRTFFontFamily {
    rtf_ff_Default, rtf_ff_Roman, rtf_ff_Swiss, rtf_ff_Modern, rtf_ff_Script, rtf_ff_Decorative, rtf_ff_Symbol, rtf_ff_BiDi
};

// The index of the first entry of a table with a given number, found without a scan.
class TDVRTFNumberIndex
{
public:
    void Clear();
    // An entry with Number was appended at Index.
    void Add(int Number, int Index);
    // The last entry, at Index, changes its number from Old to New.
    void Renumber(int Old, int New, int Index);
    // -1 when no entry has Number.
    int Find(int Number) const;

private:
    // Small numbers, the usual ones, are looked up directly: the direct table may reach twice the
    // entries (and a little more), so any numbers cost memory in proportion to the entries; the rest
    // are hashed.
    void Set(int Number, int Index);
    std::vector<int> FDirect;
    std::unordered_map<int, int> FHashed;
    int FEntries = 0;
};

// A header table whose entries are found by a number of theirs (the first entry with the number
// wins). Entries (values or owning pointers) are appended; only the last one, still being read, may
// change its number.
template <class TItem, auto NumberField>
class TDVRTFNumberedList : private std::vector<TItem>
{
    using TBase = std::vector<TItem>;
    static auto& Entry(TItem& Item)
    {
        if constexpr (requires { *Item; })
            return *Item;
        else
            return Item;
    }

public:
    using TBase::back;
    using TBase::begin;
    using TBase::empty;
    using TBase::end;
    using TBase::size;
    using TBase::operator[];
    int Count() const { return int(size()); }
    void Add(TItem Item)
    {
        FIndex.Add(Entry(Item).*NumberField, Count());
        TBase::push_back(std::move(Item));
    }
    void SetLastNumber(int Number)
    {
        auto& last = Entry(TBase::back());
        FIndex.Renumber(last.*NumberField, Number, Count() - 1);
        last.*NumberField = Number;
    }
    // The index of the first entry with Number, -1 when none.
    int IndexOf(int Number) const { return FIndex.Find(Number); }
    void clear()
    {
        TBase::clear();
        FIndex.Clear();
    }

private:
    TDVRTFNumberIndex FIndex;
};

template <class TEntry, int TEntry::*NumberField>
using TDVRTFNumberedTable = TDVRTFNumberedList<std::unique_ptr<TEntry>, NumberField>;

// The character set a font names when it names none.
inline constexpr unsigned char RTFDefaultCharset = 1;

struct TDVRTFFont
{
    // Given by Add; the font list finds fonts by it.
    int Number = 0;
    QString Name;
    TDVRTFFontFamily Family = rtf_ff_Default;
    unsigned char Charset = RTFDefaultCharset;
};

class TDVRTFFontList : public TDVRTFNumberedList<TDVRTFFont, &TDVRTFFont::Number>
{
public:
    // Appends a font numbered Number.
    void Add(int Number);
    // The first font with Number; else the first numbered Default (unless they are equal); else 0.
    int GetFontIndex(int Number, int Default) const;
    // Cuts charset suffixes (" cyr" at charset 204 and the like) from the names.
    void RemoveCharsetSuffixes();
};

class TDVRTFColorList : public std::vector<TColor>
{
public:
    int Count() const { return int(size()); }
    // Appends the automatic colour.
    void Add() { push_back(clWindowText); }
    // The entry at Index, or Default when Index is outside the table.
    TColor At(int Index, TColor Default) const { return Index >= 0 && Index < Count() ? (*this)[size_t(Index)] : Default; }
};

enum TDVRTFStyleSheetType { rtf_sst_Char, rtf_sst_Par, rtf_sst_Sect };

struct TDVRTFStyleSheetEntry
{
    TDVRTFParaProperties ParaProps;
    TDVRTFCharProperties CharProps;
    bool Additive = false;
    bool Hidden = false;
    int Number = 0;
    TDVRTFStyleSheetType StyleType = rtf_sst_Char;
    TDVRTFStyleSheetEntry* BasedOn = nullptr;
    TDVRTFStyleSheetEntry* Next = this;
    QByteArray Name;
    void Assign(const TDVRTFReaderState& State);
};

class TDVRTFStyleSheet : public TDVRTFNumberedTable<TDVRTFStyleSheetEntry, &TDVRTFStyleSheetEntry::Number>
{
public:
    // The first entry with Number, null when none.
    TDVRTFStyleSheetEntry* GetEntry(int Number) const;
};

enum TDVRTFParaListType {
    rtf_pn_Default, rtf_pn_Decimal, rtf_pn_LowerLetter, rtf_pn_UpperLetter, rtf_pn_LowerRoman, rtf_pn_UpperRoman, rtf_pn_Bullet
};
enum TDVRTFMarkerProp { rtfmp_FontIndex, rtfmp_Size, rtfmp_Color, rtfmp_Bold, rtfmp_Italic, rtfmp_Underline, rtfmp_StrikeOut };
using TDVRTFMarkerProps = TFlagSet<TDVRTFMarkerProp>;

class TDVRTFCustomMarkerProperties
{
public:
    virtual ~TDVRTFCustomMarkerProperties() = default;
    TDVRTFParaListType ListType = rtf_pn_Default;
    int FontIndex = -1;
    int IndentTw = 0, SpaceTw = 0, Start = 0;
    TFontStyles FontStyle;
    TColor Color = clWindowText;
    TDVRTFAlignment Alignment = rtf_al_Left;
    TDVRTFMarkerProps FixedProperties;
    int FontSize = 12;

    void Assign(const TDVRTFCustomMarkerProperties& Source, bool FromDefaults);
    // Takes the parts of the character formatting that are not fixed.
    void UpdateFrom(const TDVRTFCharProperties& CharProps);
};

class TDVRTFMarkerProperties : public TDVRTFCustomMarkerProperties
{
public:
    int Level = 0;
    bool Hanging = false;
    QByteArray TextAfter, TextBefore;
    void Assign(const TDVRTFMarkerProperties& Source, bool FromDefaults);
};

enum TDVRTFLevelFollow97 { rtf_lf_Tab, rtf_lf_Space, rtf_lf_None };

class TDVRTFListLevel97 : public TDVRTFCustomMarkerProperties
{
public:
    bool OldStyle = false, Legal = false, NoRestart = false;
    QString Text;
    QByteArray Numbers;
    TDVRTFLevelFollow97 Follow = rtf_lf_Tab;
    int LeftIndentTw = 0, FirstIndentTw = 0, TabPosTw = -1000;
    bool FFontSizeDefined = false;
    bool FIndentsUpdated = false;
};

struct TDVRTFList97
{
    std::vector<std::unique_ptr<TDVRTFListLevel97>> Levels;
    int Id = 0;
    bool Simple = false;
    QByteArray Name;
};
// Lists, found by their Id.
using TDVRTFListTable97 = TDVRTFNumberedTable<TDVRTFList97, &TDVRTFList97::Id>;

struct TDVRTFListOverrideLevel97
{
    bool UseStart = false;
    int Start = 1;
    bool Used = false;
};

struct TDVRTFListOverride97
{
    std::vector<TDVRTFListOverrideLevel97> Levels;
    int ListIndex = -1;
    int Number = 0;
    int OverrideCount = 0;
};
// List overrides, found by their Number.
using TDVRTFListOverrideTable97 = TDVRTFNumberedTable<TDVRTFListOverride97, &TDVRTFListOverride97::Number>;
