#include "platform/text/shaped_clusters.h"

#include <QChar>
#include <QPointF>
#include <QTextLayout>
#include <QTextLine>
#include <QtGui/private/qtextengine_p.h>
#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>

namespace {

// The glyphs the engine shaped for a laid-out line, numbered item after item in logical order,
// with the place the line's glyph runs give each: its run, its index there, its position and its
// font advance. The runs hold the items in visual order, each item's glyphs in logical order
// without those not printed, and an item drawn with several fonts as one run per font (the last
// font's run first when the item reads right to left): walking the items in that order pairs
// every printed glyph with its place.
class TLineGlyphs
{
public:
    TLineGlyphs(const QTextEngine& engine, const QList<QGlyphRun>& runs);

    const QTextEngine& Engine;
    const QScriptLine& Line;
    int FirstItem = -1;
    int ItemCount = 0;

    const QScriptItem& Item(int i) const { return Engine.layoutData->items.at(FirstItem + i); }
    // The units of item i on the line.
    int ItemStart(int i) const { return FBounds[static_cast<std::size_t>(i)]; }
    int ItemEnd(int i) const { return FBounds[static_cast<std::size_t>(i) + 1]; }
    // The number of glyph i of item.
    int Glyph(int item, int i) const { return FBase[static_cast<std::size_t>(item)] + i; }
    bool Printed(int glyph) const { return FPlaces[static_cast<std::size_t>(glyph)].Run >= 0; }
    qreal X(int glyph) const { return FPlaces[static_cast<std::size_t>(glyph)].X; }
    qreal Advance(int glyph) const { return FPlaces[static_cast<std::size_t>(glyph)].Advance; }
    int Run(int glyph) const { return FPlaces[static_cast<std::size_t>(glyph)].Run; }
    int IndexInRun(int glyph) const { return FPlaces[static_cast<std::size_t>(glyph)].Index; }
    quint32 GlyphIndex(int glyph) const { return FPlaces[static_cast<std::size_t>(glyph)].GlyphIndex; }
    int Count() const { return FBase.back(); }

private:
    struct TPlace
    {
        int Run = -1;
        int Index = 0;
        quint32 GlyphIndex = 0; // in its font
        qreal X = 0;
        qreal Advance = 0;
    };
    std::vector<int> FBounds; // where every item starts on the line, and the line's end
    std::vector<int> FBase; // the number of every item's first glyph, and the count at the end
    std::vector<TPlace> FPlaces;
};

TLineGlyphs::TLineGlyphs(const QTextEngine& engine, const QList<QGlyphRun>& runs)
    : Engine(engine)
    , Line(engine.lines.at(0))
{
    if (Line.length > 0) {
        FirstItem = engine.findItem(Line.from);
        const int lastItem = engine.findItem(Line.from + Line.length - 1, FirstItem);
        ItemCount = FirstItem >= 0 && lastItem >= FirstItem ? lastItem - FirstItem + 1 : 0;
    }
    FBase.assign(1, 0);
    std::vector<quint8> levels(static_cast<std::size_t>(ItemCount));
    for (int i = 0; i < ItemCount; ++i) {
        FBounds.push_back(std::max(Item(i).position, Line.from));
        FBase.push_back(FBase.back() + Item(i).num_glyphs);
        levels[static_cast<std::size_t>(i)] = static_cast<quint8>(Item(i).analysis.bidiLevel);
    }
    FBounds.push_back(Line.from + std::max(0, static_cast<int>(Line.length)));
    FPlaces.resize(static_cast<std::size_t>(Count()));
    std::vector<int> visual(static_cast<std::size_t>(ItemCount));
    if (ItemCount > 0)
        QTextEngine::bidiReorder(ItemCount, levels.data(), visual.data());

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
        const int item = visual[static_cast<std::size_t>(v)];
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
                TPlace& place = FPlaces[static_cast<std::size_t>(Glyph(item, g))];
                place.Run = run;
                place.Index = static_cast<int>(index);
                place.GlyphIndex = indexes[index];
                place.X = positions[index].x();
                place.Advance = index < advances.size() ? advances[index].x() : 0;
                ++index;
            }
        }
    }
}

// Every printed glyph's representative: the first of the glyphs drawn with the same index at the
// same place. A blank glyph the shaper puts in for a direction control sits where the space next
// to it is; as one glyph, it is counted once, and the advances still add up to the line.
std::vector<int> SameGlyphs(const TLineGlyphs& glyphs)
{
    struct TDrawn
    {
        qreal X; // exact: positions are whole 64ths of a pixel
        quint32 Index;
        int Glyph;
        bool operator<(const TDrawn& o) const { return std::tie(X, Index, Glyph) < std::tie(o.X, o.Index, o.Glyph); }
    };
    std::vector<TDrawn> drawn;
    drawn.reserve(static_cast<std::size_t>(glyphs.Count()));
    for (int g = 0; g < glyphs.Count(); ++g) {
        if (glyphs.Printed(g))
            drawn.push_back({glyphs.X(g), glyphs.GlyphIndex(g), g});
    }
    std::sort(drawn.begin(), drawn.end());
    std::vector<int> same(static_cast<std::size_t>(glyphs.Count()), -1);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        const bool repeated = k > 0 && drawn[k].X == drawn[k - 1].X && drawn[k].Index == drawn[k - 1].Index;
        same[static_cast<std::size_t>(drawn[k].Glyph)] = repeated ? same[static_cast<std::size_t>(drawn[k - 1].Glyph)]
                                                                  : drawn[k].Glyph;
    }
    return same;
}

} // namespace

std::vector<TShapedCluster> ShapedClusters(const QTextLayout& layout, const QList<QGlyphRun>& runs,
                                           std::vector<std::vector<int>>& owners)
{
    const QString& text = layout.text();
    const QTextEngine& engine = *layout.engine();
    const TLineGlyphs glyphs(engine, runs);
    const std::vector<int> same = SameGlyphs(glyphs);
    std::vector<int> owner(static_cast<std::size_t>(glyphs.Count()), -1);
    const QCharAttributes* attributes = engine.attributes();
    const int units = static_cast<int>(text.size());
    std::vector<TShapedCluster> clusters;
    clusters.reserve(static_cast<std::size_t>(units));
    int item = 0;
    for (int start = 0; start < units;) {
        int end = start + 1;
        while (end < units && !(attributes && attributes[end].graphemeBoundary))
            ++end;
        TShapedCluster c;
        c.Start = start;
        c.Length = end - start;
        bool any = false;
        while (item < glyphs.ItemCount && glyphs.ItemEnd(item) <= start)
            ++item;
        // The direction the bidirectional ordering gave the grapheme: a space between right-to-left
        // words reads right to left with them.
        if (item < glyphs.ItemCount && glyphs.ItemStart(item) <= start) {
            c.RightToLeft = glyphs.Item(item).analysis.bidiLevel % 2 != 0;
        } else {
            const QChar::Direction dir = text[start].direction();
            c.RightToLeft = dir == QChar::DirR || dir == QChar::DirAL;
        }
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
                int& taken = owner[static_cast<std::size_t>(same[static_cast<std::size_t>(glyph)])];
                if (taken >= 0)
                    continue;
                taken = start;
                const qreal left = glyphs.X(glyph);
                const qreal right = left + glyphs.Advance(glyph);
                c.Left = any ? std::min(c.Left, left) : left;
                c.Right = any ? std::max(c.Right, right) : right;
                any = true;
            }
        }
        if (!any)
            c.Left = c.Right = layout.lineAt(0).cursorToX(start);
        clusters.push_back(c);
        start = end;
    }
    owners.assign(static_cast<std::size_t>(runs.size()), {});
    for (qsizetype r = 0; r < runs.size(); ++r)
        owners[static_cast<std::size_t>(r)].assign(static_cast<std::size_t>(runs[r].glyphIndexes().size()), -1);
    for (int g = 0; g < glyphs.Count(); ++g) {
        if (glyphs.Printed(g))
            owners[static_cast<std::size_t>(glyphs.Run(g))][static_cast<std::size_t>(glyphs.IndexInRun(g))] =
                owner[static_cast<std::size_t>(same[static_cast<std::size_t>(g)])];
    }
    return clusters;
}
