#include "platform/text/qt_text_backend.h"

#include "platform/text/shaped_clusters.h"

#include <QtGui/private/qtextengine_p.h>

#include <QByteArray>
#include <QCache>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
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

// A text laid out as one line from x 0, not wrapped.
QTextOption OneLineOption(TTextDirection direction)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction == TTextDirection::tdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}

void LayOut(QTextLayout& layout, TTextDirection direction)
{
    layout.setTextOption(OneLineOption(direction));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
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

// Advances per unit in logical order from the shaped clusters (in logical order): rounded
// cumulative widths, so that they add up to the rounded whole.
void ClusterAdvances(const std::vector<TShapedCluster>& clusters, qsizetype units, QVector<int>& out)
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

// Memory for what a measuring pass keeps, taken back at once when the pass ends: blocks small
// enough for the heap to serve from memory it already has. The allocator maps larger blocks
// afresh from the system every time, and every fresh page costs a fault when it is first filled;
// so the blocks (up to KeptLimit) stay for the next pass, which fills the same pages again.
class TPassMemory : public std::pmr::memory_resource
{
public:
    static constexpr std::size_t BlockSize = std::size_t(60) << 10;
    static constexpr std::size_t KeptLimit = std::size_t(4) << 20;

    // Takes every piece back: the blocks become spares for the next pass, as many as KeptLimit
    // holds, and the others are freed.
    void Recycle()
    {
        for (TBlock& block : FBlocks)
            FSpares.push_back(std::move(block));
        FBlocks.clear();
        FNext = nullptr;
        FLeft = 0;
        std::size_t kept = 0;
        auto last = FSpares.begin();
        for (; last != FSpares.end() && kept + last->Size <= KeptLimit; ++last)
            kept += last->Size;
        FSpares.erase(last, FSpares.end());
    }

private:
    struct TBlock
    {
        std::unique_ptr<std::byte[]> Memory;
        std::size_t Size = 0;
    };
    std::vector<TBlock> FBlocks; // in use
    std::vector<TBlock> FSpares; // free: kept from an earlier pass, or a large piece given back
    void* FNext = nullptr;
    std::size_t FLeft = 0;

    // A block of at least bytes (and not twice as many) to use: a spare, else a new one.
    std::byte* TakeBlock(std::size_t bytes)
    {
        const auto spare = std::find_if(FSpares.begin(), FSpares.end(),
            [&](const TBlock& block) { return block.Size >= bytes && block.Size / 2 < bytes; });
        if (spare != FSpares.end()) {
            FBlocks.push_back(std::move(*spare));
            FSpares.erase(spare);
        } else {
            FBlocks.push_back({std::make_unique_for_overwrite<std::byte[]>(bytes), bytes});
        }
        return FBlocks.back().Memory.get();
    }
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        // A large piece (a table's slots, a piece of its entries) gets a block of its own; new aligns it for anything.
        if (bytes > BlockSize / 4)
            return TakeBlock(bytes);
        if (!std::align(alignment, bytes, FNext, FLeft)) {
            FNext = TakeBlock(BlockSize);
            FLeft = BlockSize;
        }
        void* piece = FNext;
        FNext = static_cast<std::byte*>(FNext) + bytes;
        FLeft -= bytes;
        return piece;
    }
    // Small pieces go with their blocks at the end; a large piece (the slots a growing table leaves)
    // becomes a spare at once.
    void do_deallocate(void* piece, std::size_t bytes, std::size_t) override
    {
        if (bytes <= BlockSize / 4)
            return;
        const auto it = std::find_if(
            FBlocks.rbegin(), FBlocks.rend(), [&](const TBlock& block) { return block.Memory.get() == piece; });
        if (it != FBlocks.rend()) {
            FSpares.push_back(std::move(*it));
            FBlocks.erase(std::next(it).base());
        }
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
};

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
        // Glyphs of the basic-plane characters looked up so far, paged as the advances; Unknown
        // where not looked up yet.
        static constexpr quint32 UnknownGlyph = 0xFFFFFFFF;
        std::array<std::unique_ptr<std::array<quint32, 256>>, 256> GlyphPages;
        TTextMetrics Text;
        // The advance of a basic-plane character, measured on first use.
        int BasicAdvance(char16_t code);
        // The advance of a character of another plane, measured on first use.
        int AstralAdvance(QStringView pair);
        // The font's glyph of a basic-plane character (0: none), looked up on first use.
        quint32 BasicGlyph(char16_t code);
    };
    // Hinting fits glyphs to the screen's pixel grid; a printer measures without it.
    bool Hinted = true;
    std::mutex Lock;
    QHash<QString, std::shared_ptr<TEntry>> Entries;
    // The fonts asked for lately with their entries, the latest first: a pass alternates between
    // a few fonts, and comparing fonts is much cheaper than building their keys.
    static constexpr std::size_t RecentCount = 8;
    std::vector<std::pair<TFont, std::shared_ptr<TEntry>>> Recent;

    std::shared_ptr<TEntry> Get(const TFont& font);
    // Advances of simple text, character by character, from the entry's cache.
    void SimpleAdvances(TEntry& e, QStringView text, QVector<int>& out);
    // Glyphs of text without surrogates, character by character, from the entry's cache.
    void SimpleGlyphs(TEntry& e, const QString& text, QList<quint32>& out);
    // The text shaped in a direction, from the cache of recently shaped texts when it is there.
    std::shared_ptr<const TShapedText> Shape(const TEntry& e, const QString& text, TTextDirection direction);
    QCache<QString, std::shared_ptr<const TShapedText>> Shaped{256};
    // The advances of a text that needs shaping, read left to right: from the pass's measurings or
    // those of late, else measured from one shaping without laying out a line.
    QVector<int> ShapedAdvances(const TEntry& e, QStringView text);
    // Shaped texts measured lately (the latest last), and while a measuring pass is open every one
    // measured in it; looked up by the text as it is asked for, without a copy.
    struct TMeasureKey
    {
        TMeasureKey(const TEntry* entry, QStringView text)
            : TMeasureKey(entry, text, qHashMulti(0, entry, text))
        {
        }
        TMeasureKey(const TEntry* entry, QStringView text, size_t hash)
            : Entry(entry)
            , Text(text)
            , Hash(hash)
        {
        }
        const TEntry* Entry;
        QStringView Text; // of the stored Texts' string, or of the text looked up
        size_t Hash;
        bool operator==(const TMeasureKey& o) const { return Hash == o.Hash && Entry == o.Entry && Text == o.Text; }
    };
    struct TMeasureHash
    {
        size_t operator()(const TMeasureKey& key) const noexcept { return key.Hash; }
    };
    // A measured text with its advances, a byte each when they all fit one (they mostly do).
    struct TMeasured
    {
        QString Text;
        std::vector<quint8> Narrow;
        QVector<int> Wide;
        QVector<int> Advances() const;
    };
    using TMeasuredTexts = std::unordered_map<TMeasureKey, TMeasured, TMeasureHash>;
    static constexpr std::size_t MeasuredCount = 256;
    TMeasuredTexts Measured;
    std::list<TMeasuredTexts::iterator> MeasuredOrder;
    int PassDepth = 0;
    // What a pass measured: the advances lie in memory of the pass's own, taken in blocks and given
    // back at once when the pass ends, so that the pass leaves no small pieces about the heap for the
    // shaping that goes on beside it. A pass keeps no copy of its texts: a text is told from the
    // others by its font, its length and two hashes of its units under different seeds, 128 bits
    // drawn afresh in every run of the program (two texts of a pass that agree in all of them are
    // far less likely than a fault of the memory that holds them).
    struct TPassKey
    {
        const TEntry* Entry;
        qsizetype Length;
        size_t Hash;
        size_t Check;
        bool operator==(const TPassKey&) const = default;
    };
    static TPassKey PassKey(const TEntry& e, QStringView text);
    // How a pass keeps a text's advances: four bits each when they all fit (as a small font's
    // mostly do), else a byte each when they all fit, else an int each.
    enum class TPacking : quint8 { Nibbles, Bytes, Ints };
    struct TPassMeasured
    {
        const void* Advances;
        TPacking Packing;
    };
    // The texts a pass measured, in pass memory: the keys with what the pass keeps under them in the
    // order they came, a thousand to a piece, and a table of their numbers, never more than three
    // quarters full, in which a key's number lies in the first free slot from the one its hash names
    // on. The table is small enough to stay in the cache, and a pass mostly looks its texts up in
    // the order it measured them.
    class TPassTexts
    {
    public:
        explicit TPassTexts(std::pmr::memory_resource& memory)
            : FMemory(memory)
        {
        }
        ~TPassTexts()
        {
            Release(FTable);
            for (TKept* piece : FPieces)
                FMemory.deallocate(piece, PieceSize * sizeof(TKept), alignof(TKept));
        }
        TPassTexts(const TPassTexts&) = delete;
        TPassTexts& operator=(const TPassTexts&) = delete;
        // What the pass keeps under key, or null.
        const TPassMeasured* Find(const TPassKey& key) const
        {
            if (FTable.empty())
                return nullptr;
            const std::uint32_t number = FTable[SlotOf(FTable, key)];
            return number ? &At(number).Measured : nullptr;
        }
        // Keeps measured under key, unless the pass keeps something there already.
        void Add(const TPassKey& key, TPassMeasured measured)
        {
            if (4 * (FCount + 1) > 3 * FTable.size())
                Grow();
            std::uint32_t& number = FTable[SlotOf(FTable, key)];
            if (number)
                return;
            if (FCount % PieceSize == 0)
                FPieces.push_back(static_cast<TKept*>(FMemory.allocate(PieceSize * sizeof(TKept), alignof(TKept))));
            new (&FPieces.back()[FCount % PieceSize]) TKept{key, measured};
            number = static_cast<std::uint32_t>(++FCount);
        }

    private:
        struct TKept
        {
            TPassKey Key;
            TPassMeasured Measured;
        };
        static constexpr std::size_t PieceSize = 1024;
        std::pmr::memory_resource& FMemory;
        std::vector<TKept*> FPieces;
        std::size_t FCount = 0;
        std::span<std::uint32_t> FTable; // the entries' numbers from 1, 0 in a free slot

        const TKept& At(std::uint32_t number) const
        {
            return FPieces[(number - 1) / PieceSize][(number - 1) % PieceSize];
        }
        // The slot holding key's number, else the free one where it goes; table (a power of two of
        // slots) has a free one.
        std::size_t SlotOf(std::span<const std::uint32_t> table, const TPassKey& key) const
        {
            const std::size_t mask = table.size() - 1;
            for (std::size_t i = key.Hash & mask;; i = (i + 1) & mask)
                if (!table[i] || At(table[i]).Key == key)
                    return i;
        }
        void Grow()
        {
            const std::size_t count = FTable.empty() ? 1024 : 2 * FTable.size();
            const std::span<std::uint32_t> table(
                static_cast<std::uint32_t*>(FMemory.allocate(count * sizeof(std::uint32_t), alignof(std::uint32_t))), count);
            std::fill(table.begin(), table.end(), 0u);
            for (const std::uint32_t number : FTable)
                if (number)
                    table[SlotOf(table, At(number).Key)] = number;
            Release(FTable);
            FTable = table;
        }
        void Release(std::span<std::uint32_t> table)
        {
            if (!table.empty())
                FMemory.deallocate(table.data(), table.size() * sizeof(std::uint32_t), alignof(std::uint32_t));
        }
    };
    // The pass's memory, kept from pass to pass (its blocks are refilled by the next pass).
    std::unique_ptr<TPassMemory> PassMemory;
    std::optional<TPassTexts> PassMeasured;
    void KeepInPass(const TPassKey& key, const QVector<int>& advances);
    // The units a pass keeps at most (4 M, mostly half a byte or a byte each): past them, a text is
    // shaped each time it is measured.
    static constexpr qsizetype PassUnits = qsizetype(1) << 22;
    qsizetype PassMeasuredUnits = 0;
    // Keeps a measured text under its key (the key views the kept string).
    static TMeasuredTexts::iterator Keep(TMeasuredTexts& texts, const TEntry& e, const QString& text,
                                         const QVector<int>& advances);
    // The layout that shapes texts, made once and used again for every text: it keeps its shaped
    // glyphs after laying out, so that the glyphs of every grapheme are read from the one shaping.
    std::mutex LayoutLock;
    std::unique_ptr<QTextLayout> Layout;
    // The layout, made on first use; LayoutLock held.
    QTextLayout& SharedLayout()
    {
        if (!Layout) {
            Layout = std::make_unique<QTextLayout>();
            Layout->setCacheEnabled(true);
        }
        return *Layout;
    }
    // The memory the engine measuring a text works in, kept for the next text (LayoutLock held):
    // measuring one text after another neither allocates nor frees it. A text too long for
    // MeasuringMemoryLimit has the engine allocate its own.
    std::vector<void*> MeasuringMemory;
    static constexpr std::size_t MeasuringMemoryLimit = (std::size_t(1) << 18) / sizeof(void*);
    // The outermost passes begun so far, the number of the open one.
    std::uint64_t PassNumber = 0;
    // The advances of the glyphs measured in pass GlyphAdvancesPass (LayoutLock held): a pass asks a
    // font for a glyph's advance once, and the next pass asks again, since fonts may change between.
    TGlyphAdvanceCache GlyphAdvances;
    std::uint64_t GlyphAdvancesPass = 0;
    // The advances of a text for measuring (see MeasuredAdvances; none for a text only a line
    // places), shaped in the kept memory, in pass number pass (0 outside a pass); LayoutLock held.
    void MeasureAdvances(const TEntry& e, const QString& text, std::uint64_t pass, QVector<int>& advances);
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
    if (!Hinted)
        qf.setHintingPreference(QFont::PreferNoHinting);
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

quint32 TQtTextBackend::TCache::TEntry::BasicGlyph(char16_t code)
{
    std::unique_ptr<std::array<quint32, 256>>& page = GlyphPages[code >> 8];
    if (!page) {
        page = std::make_unique<std::array<quint32, 256>>();
        page->fill(UnknownGlyph);
    }
    quint32& glyph = (*page)[code & 0xFF];
    if (glyph == UnknownGlyph) {
        const QChar c(code);
        int count = 1;
        if (!Raw.glyphIndexesForChars(&c, 1, &glyph, &count) || count != 1)
            glyph = 0;
    }
    return glyph;
}

void TQtTextBackend::TCache::SimpleGlyphs(TEntry& e, const QString& text, QList<quint32>& out)
{
    std::lock_guard<std::mutex> guard(Lock);
    out.resize(text.size());
    quint32* glyphs = out.data();
    const QChar* units = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i)
        glyphs[i] = e.BasicGlyph(units[i].unicode());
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
    QTextLayout& layout = SharedLayout();
    layout.setText(text);
    layout.setFont(e.Font);
    LayOut(layout, direction);
    if (layout.lineCount() > 0) {
        const QTextLine line = layout.lineAt(0);
        shaped->Ascent = line.ascent();
        shaped->Runs = line.glyphRuns();
        shaped->Clusters = ShapedClusters(layout, shaped->Runs, shaped->Owners);
        ClusterAdvances(shaped->Clusters, text.size(), shaped->Advances);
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

QVector<int> TQtTextBackend::TCache::TMeasured::Advances() const
{
    if (!Wide.isEmpty() || Narrow.empty())
        return Wide;
    QVector<int> advances(static_cast<qsizetype>(Narrow.size()));
    std::copy(Narrow.begin(), Narrow.end(), advances.begin());
    return advances;
}

namespace {

bool AllNarrow(const QVector<int>& advances)
{
    return std::all_of(advances.begin(), advances.end(), [](int a) { return a >= 0 && a <= 255; });
}

} // namespace

TQtTextBackend::TCache::TPassKey TQtTextBackend::TCache::PassKey(const TEntry& e, QStringView text)
{
    const size_t seed = QHashSeed::globalSeed();
    return {&e, text.size(), qHash(text, seed ^ 0x5A17u), qHash(text, seed ^ 0x9E3779B97F4A7C15u)};
}

void TQtTextBackend::TCache::KeepInPass(const TPassKey& key, const QVector<int>& advances)
{
    if (!PassMeasured) {
        if (!PassMemory)
            PassMemory = std::make_unique<TPassMemory>();
        PassMeasured.emplace(*PassMemory);
    }
    const auto units = static_cast<std::size_t>(key.Length);
    void* kept = nullptr;
    TPacking packing = TPacking::Ints;
    const int* from = advances.constData();
    // The largest advance, read unsigned: a negative one is larger than any.
    unsigned largest = 0;
    for (std::size_t i = 0; i < units; ++i)
        largest = std::max(largest, static_cast<unsigned>(from[i]));
    if (largest <= 15) {
        packing = TPacking::Nibbles;
        auto* nibbles = static_cast<quint8*>(PassMemory->allocate((units + 1) / 2, 1));
        for (std::size_t i = 0; i + 1 < units; i += 2)
            nibbles[i / 2] = static_cast<quint8>(from[i] | from[i + 1] << 4);
        if (units % 2)
            nibbles[units / 2] = static_cast<quint8>(from[units - 1]);
        kept = nibbles;
    } else if (largest <= 255) {
        packing = TPacking::Bytes;
        kept = PassMemory->allocate(units, 1);
        std::copy(advances.begin(), advances.end(), static_cast<quint8*>(kept));
    } else {
        kept = PassMemory->allocate(units * sizeof(int), alignof(int));
        std::copy(advances.begin(), advances.end(), static_cast<int*>(kept));
    }
    PassMeasured->Add(key, TPassMeasured{kept, packing});
}

TQtTextBackend::TCache::TMeasuredTexts::iterator TQtTextBackend::TCache::Keep(TMeasuredTexts& texts, const TEntry& e,
                                                                             const QString& text,
                                                                             const QVector<int>& advances)
{
    TMeasured measured{text, {}, {}};
    if (AllNarrow(advances))
        measured.Narrow.assign(advances.begin(), advances.end());
    else
        measured.Wide = advances;
    const TMeasureKey key(&e, measured.Text);
    return texts.emplace(key, std::move(measured)).first;
}

QVector<int> TQtTextBackend::TCache::ShapedAdvances(const TEntry& e, QStringView text)
{
    std::optional<TPassKey> passKey;
    std::uint64_t pass = 0;
    {
        std::lock_guard<std::mutex> guard(Lock);
        if (PassDepth > 0) {
            passKey = PassKey(e, text);
            pass = PassNumber;
        }
        if (PassMeasured) {
            if (const TPassMeasured* measured = PassMeasured->Find(*passKey)) {
                QVector<int> advances(text.size());
                int* out = advances.data();
                const void* kept = measured->Advances;
                switch (measured->Packing) {
                case TPacking::Nibbles: {
                    const auto* nibbles = static_cast<const quint8*>(kept);
                    const qsizetype n = text.size();
                    for (qsizetype i = 0; i + 1 < n; i += 2) {
                        out[i] = nibbles[i / 2] & 0xF;
                        out[i + 1] = nibbles[i / 2] >> 4;
                    }
                    if (n % 2)
                        out[n - 1] = nibbles[n / 2] & 0xF;
                    break;
                }
                case TPacking::Bytes:
                    std::copy_n(static_cast<const quint8*>(kept), text.size(), out);
                    break;
                case TPacking::Ints:
                    std::copy_n(static_cast<const int*>(kept), text.size(), out);
                    break;
                }
                return advances;
            }
        }
        // What was measured lately (outside a pass) serves too; its key is made only now, since
        // a pass mostly finds its texts above.
        const auto it = Measured.find(TMeasureKey(&e, text));
        if (it != Measured.end())
            return it->second.Advances();
    }
    const QString kept = text.toString();
    QVector<int> advances;
    {
        std::lock_guard<std::mutex> shaping(LayoutLock);
        MeasureAdvances(e, kept, pass, advances);
    }
    // What only a laid-out line places is measured from one.
    if (advances.size() != text.size())
        advances = Shape(e, kept, TTextDirection::tdLeftToRight)->Advances;
    std::lock_guard<std::mutex> guard(Lock);
    if (PassDepth > 0) {
        if (PassMeasuredUnits + text.size() <= PassUnits) {
            KeepInPass(passKey ? *passKey : PassKey(e, text), advances);
            PassMeasuredUnits += text.size();
        }
    } else if (Measured.find(TMeasureKey(&e, text)) == Measured.end()) {
        if (MeasuredOrder.size() == MeasuredCount) {
            Measured.erase(MeasuredOrder.front());
            MeasuredOrder.pop_front();
        }
        MeasuredOrder.push_back(Keep(Measured, e, kept, advances));
    }
    return advances;
}

void TQtTextBackend::TCache::MeasureAdvances(const TEntry& e, const QString& text, std::uint64_t pass,
                                             QVector<int>& advances)
{
    if (pass != GlyphAdvancesPass) {
        GlyphAdvances.Clear();
        GlyphAdvancesPass = pass;
    }
    // Room for every unit's attributes and log cluster, and for the glyphs the engine grows to when
    // TLineGlyphs reserves half as many again as units and some: half as many again as that.
    const auto units = static_cast<std::size_t>(text.size());
    const std::size_t glyphs = ((units * 3 / 2 + 16) * 3 / 2 + 31) / 16 * 16;
    const std::size_t needed = (units * sizeof(QCharAttributes) + units * sizeof(unsigned short)) / sizeof(void*) + 2
        + glyphs * QGlyphLayout::SpaceNeeded / sizeof(void*) + 1;
    if (needed <= MeasuringMemoryLimit && MeasuringMemory.size() < needed)
        MeasuringMemory.resize(needed);
    QTextEngine::LayoutData data(text, MeasuringMemory.data(), static_cast<int>(MeasuringMemory.size()));
    QTextEngine engine(text, e.Font);
    engine.option = OneLineOption(TTextDirection::tdLeftToRight);
    // The engine does not own the layout data: it frees only what it allocated beyond the kept memory.
    engine.stackEngine = true;
    engine.layoutData = &data;
    MeasuredAdvances(engine, advances, pass > 0 ? &GlyphAdvances : nullptr);
}

bool TQtTextBackend::TCache::LayOutSimply(TEntry& e, TTextRunLayout& run, TShapedRun& shaped,
                                         std::span<const int> advances)
{
    const QString& text = run.Text;
    if (!e.Raw.isValid() || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
        return false;
    QList<quint32> glyphs;
    SimpleGlyphs(e, text, glyphs);
    if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end())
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

// Draws the glyphs of Glyphs at Origin but those wholly to the left or the right of Clip (with room
// for any glyph's ink beyond its place: twice the font's size), which the clip would hide: a line
// far wider than a window scrolled sideways draws only the glyphs the window shows. Runs with
// lines along them are drawn whole, their lines spanning the run.
void DrawGlyphsBesideClipLeftOut(QPainter& painter, const QPointF& Origin, const QGlyphRun& Glyphs, const QRectF& Clip)
{
    const QList<QPointF> positions = Glyphs.positions();
    const qreal room = 2 * std::max<qreal>(Glyphs.rawFont().pixelSize(), 1);
    const qreal left = Clip.left() - Origin.x() - room, right = Clip.right() - Origin.x() + room;
    const auto inside = [&](const QPointF& p) { return p.x() >= left && p.x() <= right; };
    if (Glyphs.underline() || Glyphs.overline() || Glyphs.strikeOut()
        || std::all_of(positions.begin(), positions.end(), inside)) {
        painter.drawGlyphRun(Origin, Glyphs);
        return;
    }
    const QList<quint32> indexes = Glyphs.glyphIndexes();
    QList<quint32> keptIndexes;
    QList<QPointF> keptPositions;
    for (qsizetype i = 0; i < positions.size() && i < indexes.size(); ++i)
        if (inside(positions[i])) {
            keptIndexes.append(indexes[i]);
            keptPositions.append(positions[i]);
        }
    if (keptIndexes.isEmpty())
        return;
    QGlyphRun kept = Glyphs;
    kept.setGlyphIndexes(keptIndexes);
    kept.setPositions(keptPositions);
    painter.drawGlyphRun(Origin, kept);
}

} // namespace

TQtTextBackend::TQtTextBackend(bool Hinted)
    : FCache(std::make_unique<TCache>())
{
    FCache->Hinted = Hinted;
}

TQtTextBackend::~TQtTextBackend() = default;

void TQtTextBackend::BeginMeasuringPass()
{
    std::lock_guard<std::mutex> guard(FCache->Lock);
    if (FCache->PassDepth++ == 0)
        ++FCache->PassNumber;
}

void TQtTextBackend::EndMeasuringPass()
{
    std::lock_guard<std::mutex> guard(FCache->Lock);
    if (FCache->PassDepth > 0 && --FCache->PassDepth == 0) {
        FCache->PassMeasured.reset();
        if (FCache->PassMemory)
            FCache->PassMemory->Recycle();
        FCache->PassMeasuredUnits = 0;
    }
}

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
        out = FCache->ShapedAdvances(*e, text);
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
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    for (const QGlyphRun& glyphs : shaped->Runs) {
        if (clip.isNull())
            painter.drawGlyphRun(origin, glyphs);
        else
            DrawGlyphsBesideClipLeftOut(painter, origin, glyphs, clip);
    }
    painter.setPen(saved);
}
