#include "platform/text/shaped_clusters.h"

#include <QChar>
#include <QPointF>
#include <QTextLayout>
#include <QTextLine>
#include <QtCore/private/qunicodetools_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qtextengine_p.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace {

// Where a glyph is drawn: its run, its index there, its position and its font advance. Run is
// -1 for a glyph that is not printed.
struct TPlace
{
    int Run = -1;
    int Index = 0;
    quint32 GlyphIndex = 0; // in its font
    int Advance64 = 0; // Advance in 64ths of a pixel, for glyphs placed from the engine
    qreal X = 0;
    std::int64_t X64 = 0; // X in 64ths of a pixel: positions are whole 64ths
    qreal Advance = 0;
};

// The buffers one reading of a shaped text fills; kept from text to text where texts are measured
// one after the other, so that measuring does not allocate them again every time.
struct TGlyphWorkspace
{
    std::vector<int> Bounds; // where every item starts on the line, and the line's end
    std::vector<int> Base;   // the number of every item's first glyph, and the count at the end
    std::vector<TPlace> Places;
    std::vector<quint8> Levels;
    std::vector<int> Visual;
    std::vector<char> OwnAdvances; // a glyph layout for asking a font its glyphs' advances
    std::vector<QFixed> Own;        // the advances of an item's glyphs in their font
    std::vector<std::pair<std::uint64_t, int>> Drawn;
    bool EachOwn = false; // every printed glyph is its own representative (Same is not filled)
    std::vector<int> Same;
    std::vector<int> Owner;
    std::vector<QUnicodeTools::ScriptItem> Scripts;
    std::vector<QCharAttributes> Graphemes;
};

// The glyphs the engine shaped for a laid-out line, numbered item after item in logical order,
// with the place the line's glyph runs give each. The runs hold the items in visual order, each
// item's glyphs in logical order without those not printed, and an item drawn with several fonts
// as one run per font (the last font's run first when the item reads right to left): walking the
// items in that order pairs every printed glyph with its place.
class TLineGlyphs
{
public:
    TLineGlyphs(const QTextEngine& engine, const QList<QGlyphRun>& runs, TGlyphWorkspace& work);
    // The glyphs of the whole text, itemized and shaped by the engine without a line: placed where
    // a line laid out from x 0 puts them, each glyph's own font advance read from its font. Placed
    // stays false for a text with an item whose place only a line gives (a tab, an object, a line
    // or paragraph separator, which ends the line) or a soft hyphen at its end (a line shows that one).
    TLineGlyphs(const QTextEngine& engine, TGlyphWorkspace& work, TGlyphAdvanceCache* advances, bool& placed);

    const QTextEngine& Engine;
    TGlyphWorkspace& Work;
    int FirstItem = -1;
    int ItemCount = 0;

    const QScriptItem& Item(int i) const { return Engine.layoutData->items.at(FirstItem + i); }
    // The units of item i on the line.
    int ItemStart(int i) const { return Work.Bounds[static_cast<std::size_t>(i)]; }
    int ItemEnd(int i) const { return Work.Bounds[static_cast<std::size_t>(i) + 1]; }
    // The number of glyph i of item.
    int Glyph(int item, int i) const { return Work.Base[static_cast<std::size_t>(item)] + i; }
    const TPlace& Place(int glyph) const { return Work.Places[static_cast<std::size_t>(glyph)]; }
    bool Printed(int glyph) const { return Place(glyph).Run >= 0; }
    int Count() const { return Work.Base.back(); }

private:
    // Item bounds and glyph numbers of the items from FirstItem on, the line running from From to
    // End; Work.Visual receives the items in visual order. Work.Places gets a place for every glyph,
    // unprinted when cleared, else as an earlier text left it (for a caller that fills every one).
    void Number(int from, int end, bool cleared = true);
};

TLineGlyphs::TLineGlyphs(const QTextEngine& engine, const QList<QGlyphRun>& runs, TGlyphWorkspace& work)
    : Engine(engine)
    , Work(work)
{
    const QScriptLine& line = engine.lines.at(0);
    if (line.length > 0) {
        FirstItem = engine.findItem(line.from);
        const int lastItem = engine.findItem(line.from + line.length - 1, FirstItem);
        ItemCount = FirstItem >= 0 && lastItem >= FirstItem ? lastItem - FirstItem + 1 : 0;
    }
    Number(line.from, line.from + std::max(0, static_cast<int>(line.length)));

    int run = -1;
    qsizetype index = 0;
    QList<quint32> indexes;
    QList<QPointF> positions;
    QList<QPointF> advances;
    // The next glyph of the runs if it is this one; false when the runs hold something else.
    const auto nextIs = [&](glyph_t glyph) {
        while (index >= indexes.size()) {
            if (++run >= runs.size())
                return false;
            index = 0;
            indexes = runs[run].glyphIndexes();
            positions = runs[run].positions();
            advances = runs[run].rawFont().advancesForGlyphIndexes(indexes);
        }
        return indexes[index] == (glyph & 0xFFFFFF);
    };
    std::vector<std::pair<int, int>> fonts;
    for (int v = 0; v < ItemCount; ++v) {
        const int item = work.Visual[static_cast<std::size_t>(v)];
        const QScriptItem& si = Item(item);
        if (si.analysis.flags >= QScriptAnalysis::TabOrObject)
            continue;
        const QGlyphLayout glyphs = engine.shapedGlyphs(&si);
        // The item's glyphs by font (the font's number is in the glyph's top byte), in run order.
        fonts.clear();
        for (int g = 0, from = 0; g < glyphs.numGlyphs; ++g) {
            if (g + 1 == glyphs.numGlyphs || glyphs.glyphs[g + 1] >> 24 != glyphs.glyphs[from] >> 24) {
                fonts.emplace_back(from, g + 1);
                from = g + 1;
            }
        }
        if (si.analysis.bidiLevel % 2)
            std::reverse(fonts.begin(), fonts.end());
        for (const auto& [from, to] : fonts) {
            for (int g = from; g < to; ++g) {
                if (glyphs.attributes[g].dontPrint)
                    continue;
                if (!nextIs(glyphs.glyphs[g]))
                    return; // not a line these runs were made of: the rest stays unplaced
                TPlace& place = work.Places[static_cast<std::size_t>(Glyph(item, g))];
                place.Run = run;
                place.Index = static_cast<int>(index);
                place.GlyphIndex = indexes[index];
                place.X = positions[index].x();
                place.X64 = std::llround(place.X * 64);
                place.Advance = index < advances.size() ? advances[index].x() : 0;
                ++index;
            }
        }
    }
}

TLineGlyphs::TLineGlyphs(const QTextEngine& engine, TGlyphWorkspace& work, TGlyphAdvanceCache* advances,
                         bool& placed)
    : Engine(engine)
    , Work(work)
{
    placed = false;
    engine.itemize();
    // Room for a glyph a unit and then some, at once rather than item after item.
    engine.ensureSpace(static_cast<int>(engine.layoutData->string.size() * 3 / 2 + 16));
    const QString& text = engine.layoutData->string;
    const int units = static_cast<int>(text.size());
    if (units > 0 && text.back() == QChar(QChar::SoftHyphen))
        return;
    ItemCount = static_cast<int>(engine.layoutData->items.size());
    FirstItem = ItemCount > 0 ? 0 : -1;
    for (int i = 0; i < ItemCount; ++i) {
        const unsigned short flags = Item(i).analysis.flags;
        if (flags >= QScriptAnalysis::TabOrObject || flags == QScriptAnalysis::LineOrParagraphSeparator)
            return;
        if (Item(i).num_glyphs == 0)
            engine.shape(i);
    }
    Number(0, units, false);
    // The font of every script the text's items are in, asked of the engine once: an engine without
    // formats draws every item of a script (but small capitals) with one font.
    std::array<std::pair<int, QFontEngine*>, 4> fonts{};
    std::size_t fontCount = 0;
    const bool formats = engine.hasFormats();
    const auto fontOf = [&](const QScriptItem& si) -> QFontEngine* {
        if (formats || si.analysis.flags == QScriptAnalysis::SmallCaps)
            return engine.fontEngine(si);
        const int script = si.analysis.script;
        for (std::size_t k = 0; k < fontCount; ++k)
            if (fonts[k].first == script)
                return fonts[k].second;
        QFontEngine* font = engine.fontEngine(si);
        fonts[fontCount < fonts.size() ? fontCount++ : fonts.size() - 1] = {script, font};
        return font;
    };
    // Positions in 26.6 fixed point, as the line computes them: every item starts where the
    // printed glyphs of the items before it end; in an item, the glyphs of each font are one
    // run that starts where the glyphs of the run before it end, and a run places its printed
    // glyphs one after the other (from its right end when it reads right to left).
    QFixed x = 0;
    for (int v = 0; v < ItemCount; ++v) {
        const int item = work.Visual[static_cast<std::size_t>(v)];
        const QScriptItem& si = Item(item);
        const QGlyphLayout glyphs = engine.shapedGlyphs(&si);
        const bool rightToLeft = si.analysis.bidiLevel % 2;
        // Every glyph's own advance in its font, as a glyph run's font gives it: from those the
        // cache knows, else from the font.
        QFontEngine* font = fontOf(si);
        work.Own.resize(static_cast<std::size_t>(glyphs.numGlyphs));
        if (!font) {
            std::fill(work.Own.begin(), work.Own.end(), QFixed(0));
        } else if (!advances || !advances->Known(*font, glyphs.glyphs, glyphs.numGlyphs, work.Own.data())) {
            work.OwnAdvances.resize(static_cast<std::size_t>(glyphs.numGlyphs) * QGlyphLayout::SpaceNeeded);
            QGlyphLayout own(work.OwnAdvances.data(), glyphs.numGlyphs);
            std::copy(glyphs.glyphs, glyphs.glyphs + glyphs.numGlyphs, own.glyphs);
            std::fill(own.advances, own.advances + glyphs.numGlyphs, QFixed(0));
            if (advances)
                advances->Fill(*font, own);
            else
                font->recalcAdvances(&own, {});
            std::copy(own.advances, own.advances + glyphs.numGlyphs, work.Own.begin());
        }
        QFixed runX = x;
        const auto placeRun = [&](int from, int to) {
            QFixed pen = 0;
            if (rightToLeft)
                for (int g = from; g < to; ++g)
                    pen += glyphs.attributes[g].dontPrint ? QFixed(0) : glyphs.advances[g];
            for (int g = from; g < to; ++g) {
                TPlace& place = work.Places[static_cast<std::size_t>(Glyph(item, g))];
                if (glyphs.attributes[g].dontPrint) {
                    place.Run = -1;
                    continue;
                }
                if (rightToLeft)
                    pen -= glyphs.advances[g];
                place.Run = 0;
                place.GlyphIndex = glyphs.glyphs[g] & 0xFFFFFF;
                const QFixed at = runX + pen + glyphs.offsets[g].x;
                place.X = at.toReal();
                place.X64 = at.value();
                place.Advance = work.Own[static_cast<std::size_t>(g)].toReal();
                place.Advance64 = work.Own[static_cast<std::size_t>(g)].value();
                if (!rightToLeft)
                    pen += glyphs.advances[g];
            }
            for (int g = from; g < to; ++g)
                runX += glyphs.advances[g];
        };
        // Runs by font (the font's number is in the glyph's top byte), from the end when the item
        // reads right to left.
        if (rightToLeft) {
            for (int end = glyphs.numGlyphs; end > 0;) {
                int start = end - 1;
                while (start > 0 && glyphs.glyphs[start - 1] >> 24 == glyphs.glyphs[end - 1] >> 24)
                    --start;
                placeRun(start, end);
                end = start;
            }
        } else {
            for (int start = 0; start < glyphs.numGlyphs;) {
                int end = start + 1;
                while (end < glyphs.numGlyphs && glyphs.glyphs[end] >> 24 == glyphs.glyphs[start] >> 24)
                    ++end;
                placeRun(start, end);
                start = end;
            }
        }
        for (int g = 0; g < glyphs.numGlyphs; ++g)
            x += glyphs.effectiveAdvance(g);
    }
    placed = true;
}

void TLineGlyphs::Number(int from, int end, bool cleared)
{
    Work.Bounds.clear();
    Work.Base.assign(1, 0);
    Work.Levels.resize(static_cast<std::size_t>(ItemCount));
    for (int i = 0; i < ItemCount; ++i) {
        Work.Bounds.push_back(std::max(Item(i).position, from));
        Work.Base.push_back(Work.Base.back() + Item(i).num_glyphs);
        Work.Levels[static_cast<std::size_t>(i)] = static_cast<quint8>(Item(i).analysis.bidiLevel);
    }
    Work.Bounds.push_back(end);
    if (cleared)
        Work.Places.assign(static_cast<std::size_t>(Count()), TPlace());
    else
        Work.Places.resize(static_cast<std::size_t>(Count()));
    Work.Visual.resize(static_cast<std::size_t>(ItemCount));
    if (ItemCount > 0)
        QTextEngine::bidiReorder(ItemCount, Work.Levels.data(), Work.Visual.data());
}

// Every printed glyph's representative: the first of the glyphs drawn with the same index at the
// same place. A blank glyph the shaper puts in for a direction control sits where the space next to
// it is; as one glyph, it is counted once, and the advances still add up to the line. Mostly every
// place differs, and every glyph is its own (Work.EachOwn); else Work.Same holds them.
void SameGlyphs(const TLineGlyphs& glyphs)
{
    TGlyphWorkspace& work = glyphs.Work;
    // The printed glyphs with their keys (the place and the glyph's index make one exact key, as
    // positions are whole 64ths of a pixel), the items in visual order, the glyphs of a right-to-left
    // item from its last: mostly the order of the places, in which every key is larger than the last.
    const auto eachDrawn = [&](auto&& take) {
        for (int v = 0; v < glyphs.ItemCount; ++v) {
            const int item = work.Visual[static_cast<std::size_t>(v)];
            const int first = glyphs.Glyph(item, 0);
            const int end = glyphs.Glyph(item + 1, 0);
            const bool rightToLeft = glyphs.Item(item).analysis.bidiLevel % 2;
            for (int k = first; k < end; ++k) {
                const int g = rightToLeft ? end - 1 - (k - first) : k;
                const TPlace& place = glyphs.Place(g);
                if (place.Run < 0)
                    continue;
                const auto x = static_cast<std::uint64_t>(place.X64 + (std::int64_t(1) << 39));
                if (!take((x << 24) | (place.GlyphIndex & 0xFFFFFF), g))
                    return;
            }
        }
    };
    bool ascending = true;
    bool started = false;
    std::uint64_t last = 0;
    eachDrawn([&](std::uint64_t key, int) {
        ascending = !started || key > last;
        started = true;
        last = key;
        return ascending;
    });
    work.EachOwn = ascending;
    if (ascending)
        return;
    std::vector<std::pair<std::uint64_t, int>>& drawn = work.Drawn;
    drawn.clear();
    eachDrawn([&](std::uint64_t key, int g) {
        drawn.emplace_back(key, g);
        return true;
    });
    work.Same.assign(static_cast<std::size_t>(glyphs.Count()), -1);
    std::sort(drawn.begin(), drawn.end());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const bool repeated = k > 0 && drawn[k].first == drawn[k - 1].first;
        work.Same[static_cast<std::size_t>(drawn[k].second)]
            = repeated ? work.Same[static_cast<std::size_t>(drawn[k - 1].second)] : drawn[k].second;
    }
}

// The representative SameGlyphs found for a printed glyph.
int Representative(const TGlyphWorkspace& work, int glyph)
{
    return work.EachOwn ? glyph : work.Same[static_cast<std::size_t>(glyph)];
}

// Walks the graphemes of the text (units long) in logical order with the glyphs each owns: Take(place)
// for every printed glyph the grapheme [start, end) owns, then Done(start, end, item), item being the
// first item that does not end before the grapheme. A grapheme owns the printed glyphs from the one
// where its first unit starts to the one before the next grapheme's (or the last one it shares), in
// every item it covers, but those whose representative an earlier grapheme owns. Work.Owner receives
// the first unit of the grapheme that owns each representative.
template <typename TTake, typename TDone>
void EachGrapheme(const TLineGlyphs& glyphs, int units, const QCharAttributes* attributes, TTake take, TDone done)
{
    SameGlyphs(glyphs);
    const QTextEngine& engine = glyphs.Engine;
    std::vector<int>& owner = glyphs.Work.Owner;
    owner.assign(static_cast<std::size_t>(glyphs.Count()), -1);
    int item = 0;
    for (int start = 0; start < units;) {
        int end = start + 1;
        while (end < units && !(attributes && attributes[end].graphemeBoundary))
            ++end;
        while (item < glyphs.ItemCount && glyphs.ItemEnd(item) <= start)
            ++item;
        for (int i = item; i < glyphs.ItemCount && glyphs.ItemStart(i) < end; ++i) {
            const QScriptItem& si = glyphs.Item(i);
            if (si.analysis.flags >= QScriptAnalysis::TabOrObject || si.num_glyphs == 0)
                continue;
            const unsigned short* logClusters = engine.logClusters(&si);
            const int from = std::max(glyphs.ItemStart(i), start) - si.position;
            const int to = std::min(glyphs.ItemEnd(i), end) - si.position;
            const int next = to < glyphs.ItemEnd(i) - si.position ? logClusters[to] : si.num_glyphs;
            const int last = std::min<int>(std::max<int>(logClusters[to - 1], next - 1), si.num_glyphs - 1);
            for (int g = logClusters[from]; g <= last; ++g) {
                const int glyph = glyphs.Glyph(i, g);
                if (!glyphs.Printed(glyph))
                    continue;
                int& taken = owner[static_cast<std::size_t>(Representative(glyphs.Work, glyph))];
                if (taken >= 0)
                    continue;
                taken = start;
                take(glyphs.Place(glyph));
            }
        }
        done(start, end, item);
        start = end;
    }
}

// The clusters of the glyphs, one per grapheme in logical order, into Clusters, each spanning the
// glyphs it owns. A grapheme without a printed glyph stands at NoGlyphX of its first unit.
template <bool Directions, typename TNoGlyphX>
void ClustersOf(const TLineGlyphs& glyphs, const QString& text, const QCharAttributes* attributes,
                std::vector<TShapedCluster>& clusters, TNoGlyphX noGlyphX)
{
    const int units = static_cast<int>(text.size());
    clusters.resize(static_cast<std::size_t>(units));
    std::size_t count = 0;
    qreal left = 0;
    qreal right = 0;
    bool any = false;
    EachGrapheme(
        glyphs, units, attributes,
        [&](const TPlace& place) {
            left = any ? std::min(left, place.X) : place.X;
            right = any ? std::max(right, place.X + place.Advance) : place.X + place.Advance;
            any = true;
        },
        [&](int start, int end, int item) {
            TShapedCluster& c = clusters[count++];
            c.Start = start;
            c.Length = end - start;
            c.Left = any ? left : noGlyphX(start);
            c.Right = any ? right : c.Left;
            any = false;
            // The direction the bidirectional ordering gave the grapheme: a space between right-to-left
            // words reads right to left with them.
            if constexpr (!Directions) {
                c.RightToLeft = false; // measuring needs extents only
            } else if (item < glyphs.ItemCount && glyphs.ItemStart(item) <= start) {
                c.RightToLeft = glyphs.Item(item).analysis.bidiLevel % 2 != 0;
            } else {
                const QChar::Direction dir = text[start].direction();
                c.RightToLeft = dir == QChar::DirR || dir == QChar::DirAL;
            }
        });
    clusters.resize(count);
}

// Pixels rounded from 64ths, halves away from zero.
std::int64_t RoundedPixels(std::int64_t sixtyFourths)
{
    return sixtyFourths >= 0 ? (sixtyFourths + 32) / 64 : -((32 - sixtyFourths) / 64);
}

// The advances per unit of the clusters ClustersOf gives for measuring, straight from the glyphs'
// places in whole 64ths: every cluster's width laid after the widths of the clusters before it, the
// sum rounded to pixels, the advance on the cluster's first unit and 0 on its others.
void AdvancesOf(const TLineGlyphs& glyphs, int units, const QCharAttributes* attributes, QVector<int>& advances)
{
    advances.resize(units);
    int* out = advances.data();
    std::int64_t left = 0;
    std::int64_t right = 0;
    bool any = false;
    std::int64_t sum = 0;
    std::int64_t rounded = 0;
    EachGrapheme(
        glyphs, units, attributes,
        [&](const TPlace& place) {
            const std::int64_t end = place.X64 + place.Advance64;
            left = any ? std::min(left, place.X64) : place.X64;
            right = any ? std::max(right, end) : end;
            any = true;
        },
        [&](int start, int end, int) {
            sum += any ? right - left : 0;
            any = false;
            const std::int64_t next = RoundedPixels(sum);
            out[start] = static_cast<int>(next - rounded);
            rounded = next;
            std::fill(out + start + 1, out + end, 0);
        });
}

// Whether every unit of the text stands for one glyph of its own: every item has as many glyphs as
// units on the line, each unit's cluster starting at the glyph of the same number.
bool OneGlyphAUnit(const TLineGlyphs& glyphs)
{
    for (int i = 0; i < glyphs.ItemCount; ++i) {
        const QScriptItem& si = glyphs.Item(i);
        const int length = glyphs.ItemEnd(i) - glyphs.ItemStart(i);
        if (si.position != glyphs.ItemStart(i) || si.num_glyphs != length)
            return false;
        const unsigned short* logClusters = glyphs.Engine.logClusters(&si);
        for (int k = 0; k < length; ++k)
            if (logClusters[k] != k)
                return false;
    }
    return true;
}

// AdvancesOf for a text whose every unit is a grapheme and one glyph of its own, without walking
// graphemes: a unit's cluster is its glyph, as wide as the glyph's advance (none when it is not
// printed). False, and nothing, when the text is not such a one or two of its glyphs are drawn as one.
bool AdvancesOfSingleGlyphs(const TLineGlyphs& glyphs, int units, QVector<int>& advances)
{
    if (!OneGlyphAUnit(glyphs))
        return false;
    SameGlyphs(glyphs);
    if (!glyphs.Work.EachOwn)
        return false;
    advances.resize(units);
    int* out = advances.data();
    std::int64_t sum = 0;
    std::int64_t rounded = 0;
    for (int i = 0; i < glyphs.ItemCount; ++i) {
        const int start = glyphs.ItemStart(i);
        const TPlace* place = &glyphs.Place(glyphs.Glyph(i, 0));
        for (int u = start, end = glyphs.ItemEnd(i); u < end; ++u, ++place) {
            sum += place->Run >= 0 ? place->Advance64 : 0;
            const std::int64_t next = RoundedPixels(sum);
            out[u] = static_cast<int>(next - rounded);
            rounded = next;
        }
    }
    return true;
}

} // namespace

// The advances of one font's glyphs (of one of its fonts, for a font that draws with several),
// in pages of 256 by glyph, Unknown where not asked yet.
struct TGlyphAdvanceCache::TFont
{
    static constexpr int Unknown = std::numeric_limits<int>::min();
    const QFontEngine* Engine = nullptr;
    glyph_t FontBits = 0; // the glyphs' top byte: which of the font's fonts draws them
    std::array<std::unique_ptr<std::array<int, 256>>, 256> Pages;
};

TGlyphAdvanceCache::TGlyphAdvanceCache() = default;
TGlyphAdvanceCache::~TGlyphAdvanceCache() = default;

void TGlyphAdvanceCache::Clear()
{
    FFonts.clear();
}

TGlyphAdvanceCache::TFont& TGlyphAdvanceCache::FontOf(const QFontEngine& font, glyph_t bits)
{
    const auto it = std::find_if(FFonts.begin(), FFonts.end(),
        [&](const std::unique_ptr<TFont>& f) { return f->Engine == &font && f->FontBits == bits; });
    if (it != FFonts.end())
        return **it;
    FFonts.push_back(std::make_unique<TFont>());
    FFonts.back()->Engine = &font;
    FFonts.back()->FontBits = bits;
    return *FFonts.back();
}

namespace {

// No font has glyphs past 16 bits: any such glyph is asked of the font every time.
bool Cacheable(glyph_t glyph)
{
    return (glyph & 0x00FF0000) == 0;
}

} // namespace

bool TGlyphAdvanceCache::Known(const QFontEngine& font, const glyph_t* glyphs, int count, QFixed* advances)
{
    // The font of the glyph asked last: the glyphs of a text mostly share it.
    TFont* kept = nullptr;
    for (int g = 0; g < count; ++g) {
        const glyph_t glyph = glyphs[g];
        if (!Cacheable(glyph))
            return false;
        if (!kept || kept->FontBits != (glyph & 0xFF000000))
            kept = &FontOf(font, glyph & 0xFF000000);
        const std::array<int, 256>* page = kept->Pages[(glyph >> 8) & 0xFF].get();
        if (!page || (*page)[glyph & 0xFF] == TFont::Unknown)
            return false;
        advances[g] = QFixed::fromFixed((*page)[glyph & 0xFF]);
    }
    return true;
}

void TGlyphAdvanceCache::Fill(QFontEngine& font, QGlyphLayout& glyphs)
{
    if (Known(font, glyphs.glyphs, glyphs.numGlyphs, glyphs.advances))
        return;
    // The font answers every glyph on its own, whatever the glyphs beside it.
    font.recalcAdvances(&glyphs, {});
    TFont* kept = nullptr;
    for (int g = 0; g < glyphs.numGlyphs; ++g) {
        const glyph_t glyph = glyphs.glyphs[g];
        if (!Cacheable(glyph))
            continue;
        if (!kept || kept->FontBits != (glyph & 0xFF000000))
            kept = &FontOf(font, glyph & 0xFF000000);
        std::unique_ptr<std::array<int, 256>>& page = kept->Pages[(glyph >> 8) & 0xFF];
        if (!page) {
            page = std::make_unique<std::array<int, 256>>();
            page->fill(TFont::Unknown);
        }
        (*page)[glyph & 0xFF] = glyphs.advances[g].value();
    }
}

std::vector<TShapedCluster> ShapedClusters(const QTextLayout& layout, const QList<QGlyphRun>& runs,
                                           std::vector<std::vector<int>>& owners)
{
    TGlyphWorkspace work;
    const TLineGlyphs glyphs(*layout.engine(), runs, work);
    const QTextLine line = layout.lineAt(0);
    std::vector<TShapedCluster> clusters;
    ClustersOf<true>(glyphs, layout.text(), layout.engine()->attributes(), clusters,
               [&](int start) { return line.cursorToX(start); });
    owners.assign(static_cast<std::size_t>(runs.size()), {});
    for (qsizetype r = 0; r < runs.size(); ++r)
        owners[static_cast<std::size_t>(r)].assign(static_cast<std::size_t>(runs[r].glyphIndexes().size()), -1);
    for (int g = 0; g < glyphs.Count(); ++g) {
        const TPlace& place = glyphs.Place(g);
        if (place.Run >= 0)
            owners[static_cast<std::size_t>(place.Run)][static_cast<std::size_t>(place.Index)]
                = work.Owner[static_cast<std::size_t>(Representative(work, g))];
    }
    return clusters;
}

namespace {

// The engine's text shaped without a line, handed first to Single(glyphs, text) when its every unit
// is a grapheme, and, unless that read it, with its grapheme bounds found to Read(glyphs, text,
// graphemes); false, and nothing read, for a text only a line places (see TLineGlyphs).
template <typename TSingle, typename TRead>
bool Measure(const QTextEngine& engine, TGlyphAdvanceCache* advances, TSingle single, TRead read)
{
    // Texts are measured one after another on a thread: the buffers stay for the next one, unless
    // a text of more than 64K glyphs made them large.
    thread_local TGlyphWorkspace work;
    bool placed = false;
    {
        const TLineGlyphs glyphs(engine, work, advances, placed);
        if (placed) {
            // Grapheme bounds only: the line's other bounds are not needed for measuring.
            const QString& text = engine.layoutData->string;
            const bool graphemeUnits = EveryUnitAGrapheme(text);
            if (!(graphemeUnits && single(glyphs, text))) {
                work.Scripts.resize(static_cast<std::size_t>(glyphs.ItemCount));
                for (int i = 0; i < glyphs.ItemCount; ++i)
                    work.Scripts[static_cast<std::size_t>(i)]
                        = {glyphs.Item(i).position, QChar::Script(glyphs.Item(i).analysis.script)};
                work.Graphemes.resize(static_cast<std::size_t>(text.size()) + 1);
                if (graphemeUnits) {
                    QCharAttributes bound{};
                    bound.graphemeBoundary = true;
                    std::fill(work.Graphemes.begin(), work.Graphemes.end(), bound);
                } else {
                    QUnicodeTools::initCharAttributes(text, work.Scripts.data(), static_cast<qsizetype>(work.Scripts.size()),
                                                      work.Graphemes.data(), QUnicodeTools::GraphemeBreaks);
                }
                read(glyphs, text, work.Graphemes.data());
            }
        }
    }
    if (work.Places.capacity() > (1u << 16))
        work = TGlyphWorkspace();
    return placed;
}

} // namespace

bool EveryUnitAGrapheme(QStringView text)
{
    // Letters, digits, punctuation and spaces of the Latin, Greek, Cyrillic, Hebrew and Arabic
    // blocks that neither combine nor join nor control: each is a grapheme of its own beside any of
    // them (the soft hyphen is a control).
    constexpr auto single = [](char16_t u) {
        return (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0x2FF && u != 0xAD) || (u >= 0x370 && u <= 0x482)
            || (u >= 0x48A && u <= 0x52F) || (u >= 0x5D0 && u <= 0x5EA) || (u >= 0x620 && u <= 0x64A)
            || (u >= 0x660 && u <= 0x669);
    };
    // Looked up in a table of the units below the last one taken.
    constexpr char16_t end = 0x66A;
    static constexpr auto taken = [&] {
        std::array<bool, end> table{};
        for (char16_t u = 0; u < end; ++u)
            table[u] = single(u);
        return table;
    }();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < end && taken[c.unicode()]; });
}

bool MeasuredClusters(const QTextEngine& engine, std::vector<TShapedCluster>& clusters, TGlyphAdvanceCache* advances)
{
    return Measure(engine, advances, [](const TLineGlyphs&, const QString&) { return false; },
                   [&](const TLineGlyphs& glyphs, const QString& text, const QCharAttributes* graphemes) {
        ClustersOf<false>(glyphs, text, graphemes, clusters, [](int) { return 0.0; });
    });
}

bool MeasuredAdvances(const QTextEngine& engine, QVector<int>& out, TGlyphAdvanceCache* advances)
{
    return Measure(engine, advances,
                   [&](const TLineGlyphs& glyphs, const QString& text) {
                       return AdvancesOfSingleGlyphs(glyphs, static_cast<int>(text.size()), out);
                   },
                   [&](const TLineGlyphs& glyphs, const QString& text, const QCharAttributes* graphemes) {
        AdvancesOf(glyphs, static_cast<int>(text.size()), graphemes, out);
    });
}
