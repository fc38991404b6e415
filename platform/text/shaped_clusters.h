// The clusters of a line shaped by Qt's text layout, read from its text engine's one shaping.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QStringView>
#include <memory>
#include <vector>

struct QFixed;
class QFontEngine;
class QTextEngine;
class QTextLayout;
struct QGlyphLayout;

// A cluster with the fractional edges it has in the shaped line.
struct TShapedCluster
{
    int Start = 0;
    int Length = 0;
    qreal Left = 0;
    qreal Right = 0;
    // The resolved direction of the grapheme (its bidirectional level is odd).
    bool RightToLeft = false;
};

// The clusters of a shaped line, one per grapheme in logical order, with the extent of the
// glyphs they own: from the glyph where the grapheme's first unit starts to the glyph before the
// next grapheme's (or the last one the grapheme shares), in every item the grapheme covers. A
// glyph shared by several graphemes (a ligature) belongs to the first of them; a grapheme without
// a printed glyph (a tab, a control) stands where the cursor stands before it. Owners receives,
// for every glyph of every run, the first unit of the cluster that owns it (-1 if none does).
std::vector<TShapedCluster> ShapedClusters(const QTextLayout& layout, const QList<QGlyphRun>& runs,
                                           std::vector<std::vector<int>>& owners);

// The advances fonts give their glyphs, kept from text to text while the fonts stay as they are (in
// a measuring pass), so that every glyph is asked of its font once.
class TGlyphAdvanceCache
{
public:
    TGlyphAdvanceCache();
    ~TGlyphAdvanceCache();
    TGlyphAdvanceCache(const TGlyphAdvanceCache&) = delete;
    TGlyphAdvanceCache& operator=(const TGlyphAdvanceCache&) = delete;

    void Clear();
    // The advances font gives the glyphs, into their advances, as its recalcAdvances answers them.
    void Fill(QFontEngine& font, QGlyphLayout& glyphs);
    // The advances of count glyphs of font into advances when the cache knows every one; false when
    // it does not (advances then holds some of them).
    bool Known(const QFontEngine& font, const unsigned int* glyphs, int count, QFixed* advances);

private:
    struct TFont;
    std::vector<std::unique_ptr<TFont>> FFonts;
    // The advances of font's glyphs with the top byte bits, made on first use.
    TFont& FontOf(const QFontEngine& font, unsigned int bits);
};

// The clusters of the engine's text, for measuring: as ShapedClusters gives them for
// the text laid out as one line from x 0 (a grapheme without a printed glyph at 0 instead of where
// the cursor stands, no directions), without laying out a line or making glyph runs. False, and nothing, for a
// text only a line places (see TLineGlyphs). Glyph advances come from advances when given.
bool MeasuredClusters(const QTextEngine& engine, std::vector<TShapedCluster>& clusters,
                      TGlyphAdvanceCache* advances = nullptr);
// Whether every unit of text is a grapheme of its own whatever stands beside it (letters, digits,
// punctuation and spaces of the scripts measured most, none of which combines, joins or controls):
// measuring then needs no grapheme bounds found.
bool EveryUnitAGrapheme(QStringView text);
// The advances per unit of the engine's text, as the backend measures it: the widths of the clusters
// MeasuredClusters gives laid end to end, the sum rounded to pixels after every cluster, the
// advance on the cluster's first unit and 0 on its others; read straight from the glyphs, without
// making the clusters. False, and nothing, where MeasuredClusters gives false.
bool MeasuredAdvances(const QTextEngine& engine, QVector<int>& out, TGlyphAdvanceCache* advances = nullptr);
