#include "platform/text/qt_text_backend.h"

#include <QByteArray>
#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <QtGui/private/qtextengine_p.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int SymbolCharset = 2;

int ReadBigEndian16(const QByteArray& table, int offset)
{
    if (offset + 1 >= table.size())
        return 0;
    const auto hi = static_cast<unsigned char>(table[offset]);
    const auto lo = static_cast<unsigned char>(table[offset + 1]);
    return static_cast<std::int16_t>((hi << 8) | lo);
}

// Units that are drawn unshaped, one glyph each, in logical order: their advances are the font's
// own. Everything else (marks, joiners, direction controls, right-to-left and complex scripts)
// goes through the shaped layout.
bool IsSimpleUnit(char16_t u)
{
    if (u < 0x0300)
        return true;
    if (u < 0x0370)
        return false; // combining diacritical marks
    if (u < 0x0590)
        return u < 0x0483 || u > 0x0489; // Greek, Cyrillic (but its combining marks), Armenian
    if (u < 0x1E00)
        return false; // Hebrew, Arabic, Indic, South-East Asian and other shaped scripts
    if ((u >= 0x200C && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
        return false; // joiners and direction controls
    if (u >= 0x20D0 && u <= 0x20FF)
        return false; // combining marks for symbols
    if (u >= 0xFB1D && u <= 0xFEFF)
        return false; // presentation forms, variation selectors, half marks
    return true;
}

bool IsSimpleText(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0300 && !IsSimpleUnit(u))
            return false;
    }
    return true;
}

// What DrawLayout needs: the glyph runs, positioned relative to the line's top-left corner.
struct TShapedRun
{
    QList<QGlyphRun> Runs;
    qreal Ascent = 0; // the glyphs' baseline below the top of the runs
    int FontAscent = 0; // the font's baseline below the top of the cell
};

// A cluster with the fractional edges it has in the shaped line.
struct TShapedCluster
{
    int Start = 0;
    int Length = 0;
    qreal Left = 0;
    qreal Right = 0;
    bool RightToLeft = false;
};

void LayOut(QTextLayout& layout, TTextDirection direction)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction == TTextDirection::tdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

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

// The clusters of a shaped line, one per grapheme in logical order, with the extent of the
// glyphs they own: from the glyph where the grapheme's first unit starts to the glyph before the
// next grapheme's (or the last one the grapheme shares), in every item the grapheme covers. A
// glyph shared by several graphemes (a ligature) belongs to the first of them; a grapheme without
// a printed glyph (a tab, a control) stands where the cursor stands before it. Owners receives,
// for every glyph of every run, the first unit of the cluster that owns it (-1 if none does).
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
        const QChar::Direction dir = text[start].direction();
        c.RightToLeft = dir == QChar::DirR || dir == QChar::DirAL;
        bool any = false;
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

// A text shaped by the layout: its clusters in visual order, the glyph runs with the owner of
// every glyph (the first unit of its cluster), and the advances per unit for measuring.
struct TShapedText
{
    std::vector<TShapedCluster> Clusters;
    QList<QGlyphRun> Runs;
    std::vector<std::vector<int>> Owners;
    qreal Ascent = 0;
    QVector<int> Advances;
};

// Advances per unit in logical order from the shaped clusters: rounded cumulative widths, so
// that they add up to the rounded whole.
void ShapedAdvances(const std::vector<TShapedCluster>& clusters, qsizetype units, QVector<int>& out)
{
    out.fill(0, units);
    qreal sum = 0;
    int rounded = 0;
    for (const TShapedCluster& c : clusters) {
        sum += c.Right - c.Left;
        const int next = static_cast<int>(std::lround(sum));
        out[c.Start] = next - rounded;
        rounded = next;
    }
}

} // namespace

// ---- font cache ----

struct TQtTextBackend::TCache
{
    struct TEntry
    {
        explicit TEntry(const QFont& f)
            : Font(f)
            , FontMetrics(f)
        {
        }
        QFont Font; // the drawing font: lines under and through text are drawn by the canvas
        QFontMetrics FontMetrics;
        QRawFont Raw;
        bool Symbol = false;
        // Advances of the characters of the basic plane measured so far, in pages of 256 by the
        // high byte (a page is made on its first character), -1 where not measured yet; the
        // characters of the other planes in a hash.
        std::array<std::unique_ptr<std::array<int, 256>>, 256> Pages;
        QHash<char32_t, int> AstralAdvances;
        TTextMetrics Text;
        // The advance of a basic-plane character, measured on first use.
        int BasicAdvance(char16_t code);
        // The advance of a character of another plane, measured on first use.
        int AstralAdvance(QStringView pair);
    };
    std::mutex Lock;
    QHash<QString, std::shared_ptr<TEntry>> Entries;
    // The fonts asked for lately with their entries, the latest first: a pass alternates between
    // a few fonts, and comparing fonts is much cheaper than building their keys.
    static constexpr std::size_t RecentCount = 8;
    std::vector<std::pair<TFont, std::shared_ptr<TEntry>>> Recent;

    std::shared_ptr<TEntry> Get(const TFont& font);
    // Advances of simple text, character by character, from the entry's cache.
    void SimpleAdvances(TEntry& e, QStringView text, QVector<int>& out);
    // The text shaped in a direction, from the cache of recently shaped texts when it is there.
    std::shared_ptr<const TShapedText> Shape(const TEntry& e, const QString& text, TTextDirection direction);
    QCache<QString, std::shared_ptr<const TShapedText>> Shaped{256};
    // The layout that shapes texts, made once and used again for every text: it keeps its shaped
    // glyphs after laying out, so that the glyphs of every grapheme are read from the one shaping.
    std::mutex LayoutLock;
    std::unique_ptr<QTextLayout> Layout;
    // Simple text whose every character the font has: one glyph per character, one cluster each,
    // at the advances, without a text layout. False when the text needs the layout after all.
    bool LayOutSimply(TEntry& e, TTextRunLayout& run, TShapedRun& shaped, std::span<const int> advances);
};

std::shared_ptr<TQtTextBackend::TCache::TEntry> TQtTextBackend::TCache::Get(const TFont& font)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        for (std::size_t i = 0; i < Recent.size(); ++i) {
            if (Recent[i].first == font) {
                std::rotate(Recent.begin(), Recent.begin() + static_cast<std::ptrdiff_t>(i),
                            Recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                return Recent.front().second;
            }
        }
    }
    QFont qf = font.ToQFont();
    qf.setUnderline(false);
    qf.setStrikeOut(false);
    const bool symbol = font.Charset() == SymbolCharset;
    const QString key = qf.key() + (symbol ? QStringLiteral("/symbol") : QString());
    std::lock_guard<std::mutex> guard(Lock);
    const auto remember = [&](const std::shared_ptr<TEntry>& entry) {
        if (Recent.size() == RecentCount)
            Recent.pop_back();
        Recent.emplace(Recent.begin(), font, entry);
        return entry;
    };
    auto it = Entries.find(key);
    if (it != Entries.end())
        return remember(it.value());
    auto e = std::make_shared<TEntry>(qf);
    e->Raw = QRawFont::fromFont(qf);
    e->Symbol = symbol;
    const QFontMetrics& fm = e->FontMetrics;
    TTextMetrics& m = e->Text;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - qf.pixelSize());
    m.ExternalLeading = std::max(0, fm.leading());
    m.AveCharWidth = fm.averageCharWidth();
    m.MaxCharWidth = fm.maxWidth();
    m.UnderlineSize = std::max(1, fm.lineWidth());
    m.UnderlinePosition = -fm.underlinePos();
    m.StrikeoutSize = std::max(1, fm.lineWidth());
    m.StrikeoutPosition = fm.strikeOutPos();
    const QRawFont& raw = e->Raw;
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const qreal upem = raw.isValid() ? raw.unitsPerEm() : 0;
    if (os2.size() >= 26 && upem > 0) {
        const qreal k = qf.pixelSize() / upem;
        auto px = [&](int off) { return static_cast<int>(std::lround(ReadBigEndian16(os2, off) * k)); };
        m.HasScriptMetrics = true;
        m.SubscriptSize = QSize(px(10), px(12));
        m.SubscriptOffset = QPoint(px(14), px(16));
        m.SuperscriptSize = QSize(px(18), px(20));
        m.SuperscriptOffset = QPoint(px(22), px(24));
    }
    Entries.insert(key, e);
    return remember(e);
}

int TQtTextBackend::TCache::TEntry::BasicAdvance(char16_t code)
{
    std::unique_ptr<std::array<int, 256>>& page = Pages[code >> 8];
    if (!page) {
        page = std::make_unique<std::array<int, 256>>();
        page->fill(-1);
    }
    int& advance = (*page)[code & 0xFF];
    if (advance < 0)
        advance = FontMetrics.horizontalAdvance(QChar(code));
    return advance;
}

int TQtTextBackend::TCache::TEntry::AstralAdvance(QStringView pair)
{
    const char32_t code = QChar::surrogateToUcs4(pair[0], pair[1]);
    auto it = AstralAdvances.constFind(code);
    if (it != AstralAdvances.constEnd())
        return it.value();
    const int advance = FontMetrics.horizontalAdvance(pair.toString());
    AstralAdvances.insert(code, advance);
    return advance;
}

void TQtTextBackend::TCache::SimpleAdvances(TEntry& e, QStringView text, QVector<int>& out)
{
    std::lock_guard<std::mutex> guard(Lock);
    const qsizetype n = text.size();
    out.resize(n);
    int* advances = out.data();
    const QChar* units = text.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = units[i];
        if (c.isHighSurrogate() && i + 1 < n && units[i + 1].isLowSurrogate()) {
            advances[i] = e.AstralAdvance(text.mid(i, 2));
            advances[++i] = 0;
        } else {
            advances[i] = e.BasicAdvance(c.unicode());
        }
    }
}

std::shared_ptr<const TShapedText> TQtTextBackend::TCache::Shape(const TEntry& e, const QString& text,
                                                                  TTextDirection direction)
{
    const QString key = QString::number(reinterpret_cast<quintptr>(&e), 16)
        + (direction == TTextDirection::tdRightToLeft ? QLatin1Char('<') : QLatin1Char('>')) + text;
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (const auto* cached = Shaped.object(key))
            return *cached;
    }
    auto shaped = std::make_shared<TShapedText>();
    std::unique_lock<std::mutex> shaping(LayoutLock);
    if (!Layout) {
        Layout = std::make_unique<QTextLayout>();
        Layout->setCacheEnabled(true);
    }
    QTextLayout& layout = *Layout;
    layout.setText(text);
    layout.setFont(e.Font);
    LayOut(layout, direction);
    if (layout.lineCount() > 0) {
        const QTextLine line = layout.lineAt(0);
        shaped->Ascent = line.ascent();
        shaped->Runs = line.glyphRuns();
        shaped->Clusters = ShapedClusters(layout, shaped->Runs, shaped->Owners);
        ShapedAdvances(shaped->Clusters, text.size(), shaped->Advances);
        // Into visual order; clusters at the same place keep their logical order.
        std::sort(shaped->Clusters.begin(), shaped->Clusters.end(), [](const TShapedCluster& a, const TShapedCluster& b) {
            return a.Left < b.Left || (a.Left == b.Left && a.Start < b.Start);
        });
    } else {
        shaped->Advances.fill(0, text.size());
    }
    shaping.unlock();
    std::lock_guard<std::mutex> guard(Lock);
    Shaped.insert(key, new std::shared_ptr<const TShapedText>(shaped));
    return shaped;
}

bool TQtTextBackend::TCache::LayOutSimply(TEntry& e, TTextRunLayout& run, TShapedRun& shaped,
                                         std::span<const int> advances)
{
    const QString& text = run.Text;
    if (!e.Raw.isValid() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
        return false;
    const QList<quint32> glyphs = e.Raw.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end())
        return false; // characters from other fonts: the layout finds them
    QVector<int> own;
    if (advances.empty()) {
        SimpleAdvances(e, text, own);
        advances = std::span<const int>(own.constData(), static_cast<std::size_t>(own.size()));
    }
    QList<QPointF> positions;
    positions.reserve(text.size());
    run.Clusters.resize(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        TGlyphCluster& c = run.Clusters[static_cast<std::size_t>(i)];
        c.Start = static_cast<int>(i);
        c.Length = 1;
        c.X = run.Width;
        c.Width = advances[static_cast<std::size_t>(i)];
        positions.append(QPointF(run.Width, e.Text.Ascent));
        run.Width += c.Width;
    }
    QGlyphRun glyphRun;
    glyphRun.setRawFont(e.Raw);
    glyphRun.setGlyphIndexes(glyphs);
    glyphRun.setPositions(positions);
    shaped.Runs = {glyphRun};
    shaped.Ascent = e.Text.Ascent;
    shaped.FontAscent = e.Text.Ascent;
    return true;
}

namespace {

// A symbol font keeps its glyphs at U+F020..U+F0FF: the 8-bit codes of the text go there.
QString ForSymbolFont(const QRawFont& raw, QStringView text)
{
    QString mapped = text.toString();
    for (QChar& c : mapped) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u <= 0xFF && raw.supportsCharacter(QChar(char16_t(0xF000 + u))))
            c = QChar(char16_t(0xF000 + u));
    }
    return mapped;
}

} // namespace

TQtTextBackend::TQtTextBackend()
    : FCache(std::make_unique<TCache>())
{
}

TQtTextBackend::~TQtTextBackend() = default;

TTextMetrics TQtTextBackend::Metrics(const TFont& font) const
{
    return FCache->Get(font)->Text;
}

void TQtTextBackend::Advances(const TFont& font, QStringView source, QVector<int>& out) const
{
    auto e = FCache->Get(font);
    const QString mapped = e->Symbol ? ForSymbolFont(e->Raw, source) : QString();
    const QStringView text = e->Symbol ? QStringView(mapped) : source;
    if (!IsSimpleText(text)) {
        out = FCache->Shape(*e, text.toString(), TTextDirection::tdLeftToRight)->Advances;
        return;
    }
    FCache->SimpleAdvances(*e, text, out);
}

TTextRunLayout TQtTextBackend::LayoutRun(const TFont& font, QStringView source, TTextDirection direction,
                                         std::span<const int> advances) const
{
    CheckAdvanceCount(advances, source.size());
    auto e = FCache->Get(font);
    TTextRunLayout run;
    run.Text = e->Symbol ? ForSymbolFont(e->Raw, source) : source.toString();
    run.Direction = direction;
    auto shaped = std::make_shared<TShapedRun>();
    const bool simple = direction == TTextDirection::tdLeftToRight && IsSimpleText(run.Text);
    if (simple && FCache->LayOutSimply(*e, run, *shaped, advances)) {
        run.Shaped = std::move(shaped);
        return run;
    }
    // The clusters where the layout put them, in visual order.
    const std::shared_ptr<const TShapedText> text = FCache->Shape(*e, run.Text, direction);
    shaped->Ascent = text->Ascent;
    shaped->FontAscent = e->Text.Ascent;
    shaped->Runs = text->Runs;
    const std::vector<TShapedCluster>& natural = text->Clusters;

    run.Clusters.reserve(natural.size());
    for (const TShapedCluster& n : natural) {
        TGlyphCluster c;
        c.Start = n.Start;
        c.Length = n.Length;
        c.RightToLeft = n.RightToLeft;
        if (advances.empty()) {
            c.X = static_cast<int>(std::lround(n.Left));
            c.Width = static_cast<int>(std::lround(n.Right)) - c.X;
        } else {
            c.X = run.Width;
            for (int k = 0; k < n.Length; ++k)
                c.Width += advances[static_cast<std::size_t>(n.Start + k)];
            run.Width += c.Width;
        }
        run.Clusters.push_back(c);
    }
    if (advances.empty()) {
        run.Width = run.Clusters.empty() ? 0 : run.Clusters.back().X + run.Clusters.back().Width;
    } else {
        // Every glyph moves with the cluster that owns it.
        std::vector<std::size_t> visual(static_cast<std::size_t>(run.Text.size()));
        for (std::size_t k = 0; k < natural.size(); ++k)
            visual[static_cast<std::size_t>(natural[k].Start)] = k;
        for (qsizetype r = 0; r < shaped->Runs.size(); ++r) {
            QGlyphRun& glyphs = shaped->Runs[r];
            const std::vector<int>& owners = text->Owners[static_cast<std::size_t>(r)];
            QList<QPointF> positions = glyphs.positions();
            for (qsizetype g = 0; g < positions.size(); ++g) {
                const int owner = owners[static_cast<std::size_t>(g)];
                if (owner < 0)
                    continue;
                const std::size_t k = visual[static_cast<std::size_t>(owner)];
                positions[g].rx() += run.Clusters[k].X - natural[k].Left;
            }
            glyphs.setPositions(positions);
        }
    }
    run.Shaped = std::move(shaped);
    return run;
}

void TQtTextBackend::DrawLayout(QPainter& painter, const TFont&, const QColor& color, QPoint topLeft,
                                const TTextRunLayout& run) const
{
    const auto shaped = std::static_pointer_cast<const TShapedRun>(run.Shaped);
    if (!shaped || shaped->Runs.isEmpty())
        return;
    const QPointF origin(topLeft.x(), topLeft.y() + shaped->FontAscent - shaped->Ascent);
    const QPen saved = painter.pen();
    painter.setPen(color);
    for (const QGlyphRun& glyphs : shaped->Runs)
        painter.drawGlyphRun(origin, glyphs);
    painter.setPen(saved);
}
