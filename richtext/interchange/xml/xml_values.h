// Attribute values of document XML read and written: Booleans, integers, colours, character sets, words of enumerations, and new child elements.
#pragma once

#include "platform/colors.h"

#include <QString>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

class TXMLTag;

// A word of an enumeration and the value it stands for.
using TDVXMLWords = std::initializer_list<std::pair<const char*, int>>;

// The value of the attribute Name (any letter case), or null.
const QString* XMLAttrValue(const TXMLTag& Tag, const char* Name);
// The attribute's text; false (Value unchanged) when there is none. What documents take from XML
// holds no NUL, which no XML can hold: it becomes U+FFFD (in 8-bit text "?"), as writing makes it.
bool XMLReadString(const TXMLTag& Tag, const char* Name, QString& Value);
// An element's text: as UTF-16, as raw Unicode, and as 8-bit text of a code page.
QString XMLElementText(const TXMLTag& Tag);
QByteArray XMLElementRawText(const TXMLTag& Tag);
QByteArray XMLElementAnsiText(const TXMLTag& Tag, unsigned CodePage);
// "1" sets and "0" clears; anything else leaves Value. True when it was set or cleared.
bool XMLReadBool(const TXMLTag& Tag, const char* Name, bool& Value);
// An integer in decimal or hexadecimal ("$", x or 0x in front); anything else leaves Value.
bool XMLReadInt(const TXMLTag& Tag, const char* Name, int& Value);
// The same, but a value that is not a number raises EConvertError naming it, the attribute and
// the element.
bool XMLReadStrictInt(const TXMLTag& Tag, const char* Name, int& Value);
// Lengths, sizes and shifts are refused beyond this many pixels (or points, or percent) either way.
inline constexpr int XMLMaxLength = 32767;
// An integer as XMLReadInt (Strict: as XMLReadStrictInt) that must lie within Limit either way;
// one beyond raises EDocViewXMLError naming it, the attribute and the element.
bool XMLReadLength(const TXMLTag& Tag, const char* Name, int& Value, bool Strict = false, int Limit = XMLMaxLength);
// A colour name or a number; anything else raises EConvertError as above.
bool XMLReadColor(const TXMLTag& Tag, const char* Name, TColor& Value);
// A character set identifier or number; anything else leaves Value.
bool XMLReadCharset(const TXMLTag& Tag, const char* Name, int& Value);
// One of Words (compared in any letter case when AnyCase); anything else leaves Value.
bool XMLReadWord(const TXMLTag& Tag, const char* Name, TDVXMLWords Words, bool AnyCase, int& Value);
template <typename TEnum> bool XMLReadEnum(const TXMLTag& Tag, const char* Name, TDVXMLWords Words, bool AnyCase, TEnum& Value)
{
    int v = int(Value);
    if (!XMLReadWord(Tag, Name, Words, AnyCase, v))
        return false;
    Value = TEnum(v);
    return true;
}
// The words of vertical alignment, direction, line styles, label alignment and number types.
extern const TDVXMLWords DVXMLVAlignWords;
extern const TDVXMLWords DVXMLBiDiWords;
extern const TDVXMLWords DVXMLBreakStyleWords;
extern const TDVXMLWords DVXMLLabelAlignWords;
extern const TDVXMLWords DVXMLSeqTypeWords;

// A member of a flag set read as a Boolean ("1" includes it; Inverted: "1" excludes it).
template <typename TSet, typename TEnum>
void XMLReadFlag(const TXMLTag& Tag, const char* Name, TSet& Set, TEnum Member, bool Inverted = false)
{
    bool value = Set.Contains(Member) != Inverted;
    if (XMLReadBool(Tag, Name, value))
        Set.Set(Member, value != Inverted);
}

// A member of a flag set and the Boolean attribute that stands for it.
template <typename TEnum> struct TDVXMLFlag
{
    const char* Name;
    TEnum Member;
};
template <typename TSet, typename TEnum, size_t N>
void XMLReadFlags(const TXMLTag& Tag, TSet& Set, const std::array<TDVXMLFlag<TEnum>, N>& Flags)
{
    for (const auto& flag : Flags)
        XMLReadFlag(Tag, flag.Name, Set, flag.Member);
}

void XMLWriteString(TXMLTag& Tag, const char* Name, const QString& Value);
void XMLWriteInt(TXMLTag& Tag, const char* Name, long long Value);
// A length as XMLReadLength takes it: one beyond Limit either way is written as Limit, its sign kept.
void XMLWriteLength(TXMLTag& Tag, const char* Name, long long Value, int Limit = XMLMaxLength);
void XMLWriteBool(TXMLTag& Tag, const char* Name, bool Value);
void XMLWriteColor(TXMLTag& Tag, const char* Name, TColor Value);
// The word of Value among Words (nothing when it has none).
void XMLWriteWord(TXMLTag& Tag, const char* Name, TDVXMLWords Words, int Value);
// Every flag as "1" or "0"; with a Default only those that differ from it.
template <typename TSet, typename TEnum, size_t N>
void XMLWriteFlags(TXMLTag& Tag, const TSet& Set, const std::array<TDVXMLFlag<TEnum>, N>& Flags, const TSet* Default = nullptr)
{
    for (const auto& flag : Flags)
        if (!Default || Set.Contains(flag.Member) != Default->Contains(flag.Member))
            XMLWriteBool(Tag, flag.Name, Set.Contains(flag.Member));
}

// A new last child of Parent; attribute values and an 8-bit value are written in CodePage.
TXMLTag* XMLAddChild(TXMLTag& Parent, const char* Name, unsigned CodePage);
// Element values: UTF-16 text kept as raw Unicode, or 8-bit text of a code page.
void XMLSetWideValue(TXMLTag& Tag, const QString& Text);
void XMLSetRawUnicodeValue(TXMLTag& Tag, const QByteArray& Raw);
void XMLSetAnsiValue(TXMLTag& Tag, const QByteArray& Bytes, unsigned CodePage);
