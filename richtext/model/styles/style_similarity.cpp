// Similarity scores of text and paragraph styles (list styles score in list_info.cpp).
#include "richtext/model/styles/similarity.h"
#include "richtext/model/styles/font_info.h"
#include "richtext/model/styles/para_info.h"

// Sums weighted points for matching fields without clamping the total; a Value that is not a font
// scores 0.
int TCustomDVFontInfo::SimilarityValue(const TCustomDVInfo& Value) const
{
    const auto* v = dynamic_cast<const TCustomDVFontInfo*>(&Value);
    if (!v)
        return 0;
    // Two flags that are both off earn the 50000 just as two that are both on, so agreement
    // counts, not presence.
    const auto same = [](bool a, bool b) { return a == b ? 50000 : 0; };
    int score = DVGetIntSimilarity(v->Size, Size, 10000) + DVGetIntSimilarity(v->VShift, VShift, 1000)
        + DVGetIntSimilarity(v->CharScale, CharScale, 300) + DVGetIntSimilarity(v->CharSpacing, CharSpacing, 1000)
        + DVGetColorSimilarity(v->Color, Color, 3333, 3000) + DVGetColorSimilarity(v->BackColor, BackColor, 10000, 50000);
    score += BiDiMode == v->BiDiMode ? 1000 : 0;
    score += SubSuperScriptType == v->SubSuperScriptType ? 50000 : 0;
    score += FontName.compare(v->FontName, Qt::CaseInsensitive) == 0 ? 10000 : 0;
    for (TFontStyle s : {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
        score += same(Style.Contains(s), v->Style.Contains(s));
    score += same(StyleEx.Contains(dvfsOverline), v->StyleEx.Contains(dvfsOverline));
    score += same(StyleEx.Contains(dvfsAllCaps), v->StyleEx.Contains(dvfsAllCaps));
    // Bold against plain loses 50000 in the loop and another 50000 here; bold against italic still
    // earns this one because neither side is empty.
    score += same(Style.Empty() && StyleEx.Empty(), v->Style.Empty() && v->StyleEx.Empty());
    // Hover look and cursor count only between two links, and the hover colours weigh half as much
    // as the normal ones above.
    if (Jump && v->Jump) {
        score += HoverEffects.Contains(dvheUnderline) == v->HoverEffects.Contains(dvheUnderline) ? 10000 : 0;
        score += JumpCursor == v->JumpCursor ? 5000 : 0;
        score += DVGetColorSimilarity(v->HoverColor, HoverColor, 3333, 3000) / 2;
        score += DVGetColorSimilarity(v->HoverBackColor, HoverBackColor, 10000, 50000) / 2;
    }
    // Unequal protection costs 100000, as much as two matching flags earn; equal protection earns
    // nothing.
    score -= Protection != v->Protection ? 100000 : 0;
    score += same(Options.Contains(dvteoHTMLCode), v->Options.Contains(dvteoHTMLCode));
    score += same(Options.Contains(dvteoRTFCode), v->Options.Contains(dvteoRTFCode));
    // Equal charsets earn 50000, two defaults included; a default on just one side earns 12500,
    // and two different specific charsets earn nothing.
    if (Charset == v->Charset)
        score += 50000;
    else if (Charset == DEFAULT_CHARSET || v->Charset == DEFAULT_CHARSET)
        score += 12500;
    return score;
}

// Summed like the font score, unclamped, with 0 for a Value that is not a paragraph style.
int TCustomDVParaInfo::SimilarityValue(const TCustomDVInfo& Value) const
{
    const auto* v = dynamic_cast<const TCustomDVParaInfo*>(&Value);
    if (!v)
        return 0;
    int score = DVGetIntSimilarity(FirstIndent, v->FirstIndent, 1000) + DVGetIntSimilarity(LeftIndent, v->LeftIndent, 1000)
        + DVGetIntSimilarity(RightIndent, v->RightIndent, 1000) + DVGetIntSimilarity(SpaceBefore, v->SpaceBefore, 1000)
        + DVGetIntSimilarity(SpaceAfter, v->SpaceAfter, 1000);
    const TDVRect& bo = Background.BorderOffsets;
    const TDVRect& vbo = v->Background.BorderOffsets;
    score += DVGetColorSimilarity(Background.Color, v->Background.Color, 10000, 50000)
        + DVGetIntSimilarity(bo.Left, vbo.Left, 100) + DVGetIntSimilarity(bo.Top, vbo.Top, 100)
        + DVGetIntSimilarity(bo.Right, vbo.Right, 100) + DVGetIntSimilarity(bo.Bottom, vbo.Bottom, 100);
    score += Tabs.SimilarityValue(v->Tabs);
    // Left, top, right, bottom has to follow the side numbers passed to SideDrawn, since one index
    // serves both below.
    const int offsets[] = {Border.BorderOffsets.Left, Border.BorderOffsets.Top, Border.BorderOffsets.Right,
        Border.BorderOffsets.Bottom};
    const int otherOffsets[] = {v->Border.BorderOffsets.Left, v->Border.BorderOffsets.Top,
        v->Border.BorderOffsets.Right, v->Border.BorderOffsets.Bottom};
    // Border colour, widths and style weigh once per side drawn in both: with two shared sides an
    // equal style is worth 2 * 1000, with none these fields are ignored.
    int both = 0;
    for (int side = 0; side < 4; ++side)
        both += Border.SideDrawn(side) && v->Border.SideDrawn(side) ? 1 : 0;
    if (both > 0)
        score += both
            * (DVGetColorSimilarity(Border.Color, v->Border.Color, 3333, 3000)
                + DVGetIntSimilarity(Border.Width, v->Border.Width, 1000)
                + DVGetIntSimilarity(Border.InternalWidth, v->Border.InternalWidth, 1000)
                + (Border.Style == v->Border.Style ? 1000 : 0));
    // A side missing in both earns 20000, one drawn by a single border costs 20000, and a shared
    // side is judged by its offset.
    for (int side = 0; side < 4; ++side) {
        const bool own = Border.SideDrawn(side), other = v->Border.SideDrawn(side);
        if (!own && !other)
            score += 20000;
        else if (own != other)
            score -= 20000;
        else
            score += DVGetIntSimilarity(offsets[side], otherOffsets[side], 100);
    }
    score += Alignment == v->Alignment ? 50000 : 0;
    score += BiDiMode == v->BiDiMode ? 10000 : 0;
    // Read-only outweighs the other options together, 100000 against 13000.
    const std::pair<TDVParaOption, int> weights[] = {{dvpaoNoWrap, 1000}, {dvpaoReadOnly, 100000},
        {dvpaoStyleProtect, 1000}, {dvpaoDoNotWantReturns, 10000}, {dvpaoKeepLinesTogether, 500},
        {dvpaoKeepWithNext, 500}};
    for (const auto& [option, weight] : weights)
        score += Options.Contains(option) == v->Options.Contains(option) ? weight : 0;
    // Spacing numbers are compared only under the same type. Across types, a differing
    // ExtraLineSpacing() costs 20000 and an equal one changes nothing.
    if (LineSpacingType == v->LineSpacingType)
        score += DVGetIntSimilarity(LineSpacing, v->LineSpacing, 5000);
    else if (ExtraLineSpacing() != v->ExtraLineSpacing())
        score -= 20000;
    return score;
}
