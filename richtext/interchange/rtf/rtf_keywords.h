// The RTF control words the reader knows: kind, handler code, default value and what formatting each changes.
#pragma once

#include <QByteArrayView>

#include <string_view>

enum TDVRTFKeywordType {
    rtf_kwd_Char,     // one byte of text (Idx)
    rtf_kwd_WideChar, // one Unicode character (DefValue), Idx its Windows-1252 stand-in
    rtf_kwd_Dest,     // starts destination Idx
    rtf_kwd_Prop,     // changes property Idx
    rtf_kwd_Spec      // changes how the next bytes are read: 0 bin, 1 hex escape, 2 ignorable mark
};

// What a property changes; pending text is delivered before character formatting changes.
enum TDVRTFKeywordAffect { rtf_af_None, rtf_af_CharProp, rtf_af_ParaProp, rtf_af_BothProp };

struct TDVRTFsymbol
{
    // The control word without its backslash, case-sensitive.
    std::string_view Keyword;
    // The parameter of a property without a number (always, with UseDef); the character of a
    // WideChar word.
    int DefValue;
    bool UseDef;
    TDVRTFKeywordType Kwd;
    int Idx;
    TDVRTFKeywordAffect AffectTo;
};

inline constexpr int RTFKeywordCount = 383;

// The index of a control word's record (byte-wise, case-sensitive), -1 when unknown.
int FindRTFKeyword(QByteArrayView Keyword);
// The record at an index from FindRTFKeyword (0..RTFKeywordCount - 1), in ascending order of
// Keyword.
const TDVRTFsymbol& RTFKeyword(int Index);
