// Enumerations and property sets shared by text, paragraph and list styles and the style sheet.
#pragma once

#include "platform/flag_set.h"
#include "richtext/model/drawing/dv_color.h"

#include <cstdint>

using TDVStyleTemplateId = int;

// TFontInfo::Draw compares the effective direction with dvbdUnspecified when printing: any other
// value makes it place the characters by explicit widths.
enum TDVBiDiMode { dvbdUnspecified, dvbdLeftToRight, dvbdRightToLeft };
enum TDVSubSuperScriptType { dvsssNormal, dvsssSubscript, dvsssSuperScript };
// LineKindOf in text_drawing.cpp translates these values to line patterns. A value added here
// without a case there is drawn as a thin solid line.
enum TDVUnderlineType {
    dvutNormal,
    dvutThick,
    dvutDouble,
    dvutDotted,
    dvutThickDotted,
    dvutDashed,
    dvutThickDashed,
    dvutLongDashed,
    dvutThickLongDashed,
    dvutDashDotted,
    dvutThickDashDotted,
    dvutDashDotDotted,
    dvutThickDashDotDotted
};
// The overline is a separate line drawn by TFontInfo::Draw and DrawVertical, not a style of the
// canvas font.
enum TDVFontStyle { dvfsOverline, dvfsAllCaps };
using TDVFontStyles = TFlagSet<TDVFontStyle>;
enum TDVHoverEffect { dvheUnderline };
using TDVHoverEffects = TFlagSet<TDVHoverEffect>;
enum TDVTextOption { dvteoHTMLCode, dvteoRTFCode };
using TDVTextOptions = TFlagSet<TDVTextOption>;

enum TDVProtectOption {
    dvprStyleProtect,
    dvprStyleSplitProtect,
    dvprModifyProtect,
    dvprDeleteProtect,
    dvprConcateProtect,
    dvprDVFInsertProtect,
    dvprDoNotAutoSwitch,
    dvprParaStartProtect,
    dvprSticking,
    dvprSticking2,
    dvprSticking3,
    dvprStickToTop,
    dvprStickToBottom
};
using TDVProtectOptions = TFlagSet<TDVProtectOption>;

// The ordinal is the bit number in TDVFontInfoProperties, from dvfiFontName at 0 to dvfiCustom at
// 30. Inserting a value in the middle renumbers the bits after it, so numeric masks and sets kept
// as bits change meaning.
enum TDVFontInfoProperty {
    dvfiFontName,
    dvfiSize,
    dvfiCharset,
    dvfiUnicode,
    dvfiBold,
    dvfiItalic,
    dvfiUnderline,
    dvfiStrikeout,
    dvfiOverline,
    dvfiAllCaps,
    dvfiSubSuperScriptType,
    dvfiVShift,
    dvfiColor,
    dvfiBackColor,
    dvfiJump,
    dvfiHoverBackColor,
    dvfiHoverColor,
    dvfiHoverUnderline,
    dvfiJumpCursor,
    dvfiNextStyleNo,
    dvfiProtection,
    dvfiCharScale,
    dvfiBaseStyleNo,
    dvfiBiDiMode,
    dvfiCharSpacing,
    dvfiHTMLCode,
    dvfiRTFCode,
    dvfiUnderlineType,
    dvfiUnderlineColor,
    dvfiHoverUnderlineColor,
    dvfiCustom
};
using TDVFontInfoProperties = TFlagSet<TDVFontInfoProperty>;
// Bits 0..30, one for each of the 31 properties. A new property needs a wider mask, or it is left
// out of the full set.
inline constexpr TDVFontInfoProperties DVAllFontInfoProperties = TDVFontInfoProperties::FromBits(0x7FFFFFFF);

// In TFontInfo::Draw, dvtsSelected takes precedence over dvtsHover for the underline colour, and
// dvtsSpecialCharacters asks for marks on spaces.
enum TDVTextDrawState {
    dvtsSelected,
    dvtsHover,
    dvtsItemStart,
    dvtsItemEnd,
    dvtsDrawItemStart,
    dvtsDrawItemEnd,
    dvtsControlFocused,
    dvtsSpecialCharacters
};
using TDVTextDrawStates = TFlagSet<TDVTextDrawState>;

// The order is tied to the masks below: dvpiBorder_Vis_Bottom is ordinal 26, the last of the first
// half, and dvpiNoWrap is 27, the first of the second. Moving or inserting a value shifts
// properties across that border.
enum TDVParaInfoProperty {
    dvpiFirstIndent,
    dvpiLeftIndent,
    dvpiRightIndent,
    dvpiSpaceBefore,
    dvpiSpaceAfter,
    dvpiAlignment,
    dvpiNextParaNo,
    dvpiDefStyleNo,
    dvpiLineSpacing,
    dvpiLineSpacingType,
    dvpiBackground_Color,
    dvpiBackground_BO_Left,
    dvpiBackground_BO_Top,
    dvpiBackground_BO_Right,
    dvpiBackground_BO_Bottom,
    dvpiBorder_Color,
    dvpiBorder_Style,
    dvpiBorder_Width,
    dvpiBorder_InternalWidth,
    dvpiBorder_BO_Left,
    dvpiBorder_BO_Top,
    dvpiBorder_BO_Right,
    dvpiBorder_BO_Bottom,
    dvpiBorder_Vis_Left,
    dvpiBorder_Vis_Top,
    dvpiBorder_Vis_Right,
    dvpiBorder_Vis_Bottom,
    dvpiNoWrap,
    dvpiReadOnly,
    dvpiStyleProtect,
    dvpiDoNotWantReturns,
    dvpiKeepLinesTogether,
    dvpiKeepWithNext,
    dvpiTabs,
    dvpiBiDiMode,
    dvpiCustom
};
// The whole set (ordinals 0..35); the two stored halves are below.
using TDVParaInfoProperties = TFlagSet<TDVParaInfoProperty>;
// Nine hexadecimal F digits give 36 bits, 0..35, so dvpiCustom is included here although neither
// stored half has room for it.
inline constexpr TDVParaInfoProperties DVAllParaInfoProperties = TDVParaInfoProperties::FromBits(0xFFFFFFFFFull);
// Ordinals 0..26 as a 32-bit set, and ordinals 27..34 kept at bit (ordinal - 24) of a 16-bit set.
using TDVParaInfoProperties1 = std::uint32_t;
using TDVParaInfoProperties2 = std::uint16_t;
// The shifted one is 64 bits wide because the next mask shifts it by 35, beyond a 32-bit integer.
// The result is 0x7FFFFFF, bits 0..26.
inline constexpr std::uint64_t DVParaProperties1Mask = (std::uint64_t{1} << 27) - 1;
// Bits 27..34 of the whole set. Shifted down by 24 they take bits 3..10 of the 16-bit half:
// dvpiNoWrap (27) is stored at bit 3 and dvpiBiDiMode (34) at bit 10.
inline constexpr std::uint64_t DVParaProperties2Mask = ((std::uint64_t{1} << 35) - 1) & ~DVParaProperties1Mask;
// The result has no dvpiCustom, since ordinal 35 lies outside both masks. Splitting a set and
// joining it again therefore loses that one property and keeps the others.
TDVParaInfoProperties DVJoinParaProperties(TDVParaInfoProperties1 Props1, TDVParaInfoProperties2 Props2);
TDVParaInfoProperties1 DVParaProperties1Of(TDVParaInfoProperties Props);
TDVParaInfoProperties2 DVParaProperties2Of(TDVParaInfoProperties Props);

enum TDVLineSpacingType { dvlsPercent, dvlsSpaceBetween, dvlsLineHeightAtLeast, dvlsLineHeightExact };
enum TDVAlignment { dvaLeft, dvaRight, dvaCenter, dvaJustify };
// The first six options follow the order of dvpiNoWrap to dvpiKeepWithNext.
// dvpaoWidowOrphanControl has no property of its own in TDVParaInfoProperty.
enum TDVParaOption {
    dvpaoNoWrap,
    dvpaoReadOnly,
    dvpaoStyleProtect,
    dvpaoDoNotWantReturns,
    dvpaoKeepLinesTogether,
    dvpaoKeepWithNext,
    dvpaoWidowOrphanControl
};
using TDVParaOptions = TFlagSet<TDVParaOption>;
enum TDVBorderStyle { dvbNone, dvbSingle, dvbDouble, dvbTriple, dvbThickInside, dvbThickOutside };
// TDVTabInfo::GetDisplayName uses the value as an index into its word list, and LoadFromINI passes
// dvtaCenter as the upper bound. A new alignment needs a change in both.
enum TDVTabAlign { dvtaLeft, dvtaRight, dvtaCenter };

enum TDVListType {
    dvlstBullet,
    dvlstPicture,
    dvlstImageList,
    dvlstDecimal,
    dvlstLowerAlpha,
    dvlstUpperAlpha,
    dvlstLowerRoman,
    dvlstUpperRoman,
    dvlstImageListCounter,
    dvlstUnicodeBullet
};
enum TDVMarkerAlignment { dvmaLeft, dvmaRight, dvmaCenter };
enum TDVListLevelOption { dvloContinuous, dvloLevelReset, dvloLegalStyleNumbering };
using TDVListLevelOptions = TFlagSet<TDVListLevelOption>;

enum TDVSeqType { dvseqDecimal, dvseqLowerAlpha, dvseqUpperAlpha, dvseqLowerRoman, dvseqUpperRoman };
enum TDVSelectionMode { dvsmChar, dvsmWord, dvsmParagraph };
enum TDVSelectionStyle { dvssItems, dvssLines };
enum TDVFieldHighlightType { dvfhNever, dvfhCurrent, dvfhAlways };
enum TDVPageBreakType { dvpbSoftPageBreak, dvpbPageBreak };
enum TDVStyleMergeMode { dvs_merge_SmartMerge, dvs_merge_Map, dvs_merge_Append };

enum TDVSaveCSSOption { dvcssOnlyDifference, dvcssIgnoreLeftAlignment, dvcssNoDefCSSStyle, dvcssUTF8, dvcssDefault0Style };
using TDVSaveCSSOptions = TFlagSet<TDVSaveCSSOption>;

// The library's hand cursor over jumps, and the cursor for selecting whole lines.
inline constexpr int crJump = 101;
inline constexpr int crDVFlipArrow = 106;
