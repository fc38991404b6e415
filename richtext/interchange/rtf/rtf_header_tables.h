// The tables an RTF header declares (fonts, colours, styles, lists, list overrides) and the numbering markers.
#pragma once

#include "richtext/interchange/rtf/rtf_reader_state.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

enum TDVRTFFontFamily {
    rtf_ff_Default, rtf_ff_Roman, rtf_ff_Swiss, rtf_ff_Modern, rtf_ff_Script, rtf_ff_Decorative, rtf_ff_Symbol, rtf_ff_BiDi
};

struct TDVRTFFont
{
    int Number = 0;
    QString Name;
    TDVRTFFontFamily Family = rtf_ff_Default;
    unsigned char Charset = 1;
};

class TDVRTFFontList : public std::vector<TDVRTFFont>
{
public:
    int Count() const { return int(size()); }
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

class TDVRTFStyleSheet : public std::vector<std::unique_ptr<TDVRTFStyleSheetEntry>>
{
public:
    int Count() const { return int(size()); }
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
using TDVRTFListTable97 = std::vector<std::unique_ptr<TDVRTFList97>>;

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
using TDVRTFListOverrideTable97 = std::vector<std::unique_ptr<TDVRTFListOverride97>>;
