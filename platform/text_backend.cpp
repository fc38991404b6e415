/*
 * Measures and draws runs of text on whole-pixel advances, one per UTF-16 unit, which the base
 * class adds up into extents. The Qt backend keeps fonts, their metrics and the characters
 * measured so far in a cache behind one lock; measuring and drawing both begin by fetching the
 * font's entry from it. The fixed backend works out its answers from a few numbers and paints
 * boxes in place of glyphs. The backend in use is held by one function-local pointer, which the
 * default accessors and the scope class read and replace.
 */
#include "platform/text_backend.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Length of the character starting at i: 2 for a complete surrogate pair, else 1.
qsizetype UnitLength(QStringView text, qsizetype i)
{
    // The bound is tested before the next unit is read, so a high surrogate at the very end counts
    // as one unit. A lone surrogate of either kind gives 1 as well, so a loop stepping by this
    // length moves on even through malformed text.
    if (IsHigh(text[i].unicode()) && i + 1 < text.size() && IsLow(text[i + 1].unicode()))
        return 2;
    return 1;
}

std::shared_ptr<TTextBackend>& CurrentBackend()
{
    // Built on first use, so that other static objects can ask for it while they are being
    // constructed.
    static std::shared_ptr<TTextBackend> backend = std::make_shared<TQtTextBackend>();
    return backend;
}

int ReadBigEndian16(const QByteArray& table, int offset)
{
    if (offset + 1 >= table.size())
        return 0;
    const auto hi = static_cast<unsigned char>(table[offset]);
    const auto lo = static_cast<unsigned char>(table[offset + 1]);
    // Going through 16 bits restores the sign: the bytes FF 38 make 65336, which becomes -200.
    return static_cast<std::int16_t>((hi << 8) | lo);
}

} // namespace

QSize TTextBackend::Extent(const TFont& font, QStringView text) const
{
    QVector<int> adv;
    Advances(font, text, adv);
    int w = 0;
    for (int a : adv)
        w += a;
    return QSize(w, Metrics(font).Height);
}

QSize TTextBackend::ExtentEx(const TFont& font, QStringView text, int maxExtent, int* fit,
                             QVector<int>* extents) const
{
    QVector<int> adv;
    Advances(font, text, adv);
    return QSize(CumulativeExtents(adv, maxExtent, fit, extents), Metrics(font).Height);
}

// Advances 10, 10, 0, 10 with maxExtent 20 give the extents 10, 20, 20, 30, a fit of 3 and the
// answer 30. With maxExtent 15 the fit is 1: fitting ends at the first overrun and does not
// resume, so the zero after it is not counted.
int CumulativeExtents(const QVector<int>& advances, int maxExtent, int* fit, QVector<int>* extents)
{
    if (extents)
        extents->resize(advances.size());
    int x = 0;
    int fitted = 0;
    bool fitting = true;
    for (qsizetype i = 0; i < advances.size(); ++i) {
        x += advances[i];
        if (extents)
            (*extents)[i] = x;
        if (fitting) {
            // The low unit of a pair adds nothing, so it fits exactly when its high unit did.
            if (x <= maxExtent)
                fitted = static_cast<int>(i + 1);
            else
                fitting = false;
        }
    }
    if (fit)
        *fit = fitted;
    return x;
}

// ---- Qt backend ----

struct TQtTextBackend::Cache
{
    struct Entry
    {
        explicit Entry(const QFont& f)
            : Font(f)
            , Metrics(f)
        {
        }
        QFont Font;
        QFontMetrics Metrics;
        QHash<char32_t, int> Advances;
        TTextMetrics Text;
    };
    // Guards Entries and the Advances table inside each entry. Font and Text are complete before
    // an entry goes into Entries and are not written afterwards, so they are read without it.
    std::mutex Lock;
    QHash<QString, std::shared_ptr<Entry>> Entries;

    std::shared_ptr<Entry> Get(const TFont& font);
};

std::shared_ptr<TQtTextBackend::Cache::Entry> TQtTextBackend::Cache::Get(const TFont& font)
{
    const QFont qf = font.ToQFont();
    // The key comes from the Qt font, so different TFont values that lead to the same QFont share
    // one entry.
    const QString key = qf.key();
    std::lock_guard<std::mutex> guard(Lock);
    auto it = Entries.find(key);
    if (it != Entries.end())
        return it.value();
    // Filled in while the lock is held and inserted last: a second thread asking for the same font
    // waits, then finds a finished entry.
    auto e = std::make_shared<Entry>(qf);
    const QFontMetrics& fm = e->Metrics;
    TTextMetrics& m = e->Text;
    m.Ascent = fm.ascent();
    m.Descent = fm.descent();
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - qf.pixelSize());
    m.ExternalLeading = std::max(0, fm.leading());
    m.AveCharWidth = fm.averageCharWidth();
    m.MaxCharWidth = fm.maxWidth();
    m.UnderlineSize = std::max(1, fm.lineWidth());
    // Qt counts the underline position downwards from the baseline, hence the change of sign.
    m.UnderlinePosition = -fm.underlinePos();
    m.StrikeoutSize = std::max(1, fm.lineWidth());
    m.StrikeoutPosition = fm.strikeOutPos();
    const QRawFont raw = QRawFont::fromFont(qf);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    const qreal upem = raw.isValid() ? raw.unitsPerEm() : 0;
    // The last value read starts at byte 24 and takes two bytes, so 26 bytes cover them all.
    // Without a usable table HasScriptMetrics stays false.
    if (os2.size() >= 26 && upem > 0) {
        // From font units to pixels: at 20 pixels and 1000 units per em, a table value of 650
        // becomes 13.
        const qreal k = qf.pixelSize() / upem;
        auto px = [&](int off) { return static_cast<int>(std::lround(ReadBigEndian16(os2, off) * k)); };
        m.HasScriptMetrics = true;
        m.SubscriptSize = QSize(px(10), px(12));
        m.SubscriptOffset = QPoint(px(14), px(16));
        m.SuperscriptSize = QSize(px(18), px(20));
        m.SuperscriptOffset = QPoint(px(22), px(24));
    }
    Entries.insert(key, e);
    return e;
}

TQtTextBackend::TQtTextBackend()
    : FCache(std::make_unique<Cache>())
{
}

TQtTextBackend::~TQtTextBackend() = default;

TTextMetrics TQtTextBackend::Metrics(const TFont& font) const
{
    return FCache->Get(font)->Text;
}

void TQtTextBackend::Advances(const TFont& font, QStringView text, QVector<int>& out) const
{
    out.resize(text.size());
    // Get takes the same lock and releases it on return. A std::mutex cannot be taken twice by one
    // thread, so this call has to come before the guard.
    auto e = FCache->Get(font);
    std::lock_guard<std::mutex> guard(FCache->Lock);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = UnitLength(text, i);
        const char32_t code = len == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        auto it = e->Advances.find(code);
        int a;
        if (it != e->Advances.end()) {
            a = it.value();
        } else {
            // A QChar holds a single unit, so a pair has to be measured as a string.
            a = len == 2 ? e->Metrics.horizontalAdvance(text.mid(i, 2).toString())
                         : e->Metrics.horizontalAdvance(text[i]);
            e->Advances.insert(code, a);
        }
        out[i] = a;
        if (len == 2)
            out[i + 1] = 0;
        i += len;
    }
}

void TQtTextBackend::DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                             QStringView text, const int* unitAdvances) const
{
    auto e = FCache->Get(font);
    QVector<int> own;
    if (!unitAdvances) {
        // unitAdvances points into own from here on, so own has to live until the loop is done.
        Advances(font, text, own);
        unitAdvances = own.constData();
    }
    painter.save();
    painter.setFont(e->Font);
    painter.setPen(color);
    const int baseline = topLeft.y() + e->Text.Ascent;
    int x = topLeft.x();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = UnitLength(text, i);
        const QChar c = text[i];
        // Spaces and control characters draw nothing but still move x below.
        if (len == 2 || (!c.isSpace() && c.unicode() >= 0x20))
            painter.drawText(QPoint(x, baseline), text.mid(i, len).toString());
        for (qsizetype k = 0; k < len; ++k)
            x += unitAdvances[i + k];
        i += len;
    }
    painter.restore();
}

// ---- fixed-metrics backend ----

TFixedTextBackend::TFixedTextBackend(int charWidth, int ascent, int descent)
    : FCharWidth(charWidth)
    , FAscent(ascent)
    , FDescent(descent)
{
}

void TFixedTextBackend::SetCharWidth(QChar c, int width)
{
    // An existing override is changed in place, so a character has at most one entry and WidthOf
    // can stop at the first match.
    for (auto& o : FOverrides) {
        if (o.first == c.unicode()) {
            o.second = width;
            return;
        }
    }
    FOverrides.append({c.unicode(), width});
}

int TFixedTextBackend::WidthOf(char16_t unit) const
{
    for (const auto& o : FOverrides) {
        if (o.first == unit)
            return o.second;
    }
    return FCharWidth;
}

TTextMetrics TFixedTextBackend::Metrics(const TFont&) const
{
    // With the default 10, 8 and 2: Height 10, underline at -1, strikeout at 2, scripts of 6 by 6
    // pixels, lowered by 2 or raised by 4.
    TTextMetrics m;
    m.Ascent = FAscent;
    m.Descent = FDescent;
    m.Height = FAscent + FDescent;
    m.AveCharWidth = FCharWidth;
    m.MaxCharWidth = FCharWidth;
    m.UnderlineSize = 1;
    m.UnderlinePosition = -std::max(1, FDescent / 2);
    m.StrikeoutSize = 1;
    m.StrikeoutPosition = FAscent / 3;
    m.HasScriptMetrics = true;
    const int scriptHeight = m.Height * 2 / 3;
    m.SubscriptSize = QSize(FCharWidth * 2 / 3, scriptHeight);
    m.SubscriptOffset = QPoint(0, FDescent);
    m.SuperscriptSize = QSize(FCharWidth * 2 / 3, scriptHeight);
    m.SuperscriptOffset = QPoint(0, FAscent / 2);
    return m;
}

void TFixedTextBackend::Advances(const TFont&, QStringView text, QVector<int>& out) const
{
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = UnitLength(text, i);
        // A pair takes the width set for its high unit, so characters that share a high surrogate
        // share an override.
        out[i] = WidthOf(text[i].unicode());
        if (len == 2)
            out[i + 1] = 0;
        i += len;
    }
}

void TFixedTextBackend::DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                                QStringView text, const int* unitAdvances) const
{
    QVector<int> own;
    if (!unitAdvances) {
        Advances(font, text, own);
        unitAdvances = own.constData();
    }
    int x = topLeft.x();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = UnitLength(text, i);
        int w = 0;
        for (qsizetype k = 0; k < len; ++k)
            w += unitAdvances[i + k];
        if (text[i] != QLatin1Char(' ') && w > 0)
            painter.fillRect(QRect(x, topLeft.y(), w, FAscent + FDescent), color);
        x += w;
        i += len;
    }
}

// ---- selection of the backend ----

TTextBackend& DefaultTextBackend()
{
    // The reference is good only while something holds the backend: replacing the default drops
    // the pointer kept here.
    return *CurrentBackend();
}

void SetDefaultTextBackend(std::shared_ptr<TTextBackend> backend)
{
    // Null brings back a Qt backend, a new one with an empty cache.
    CurrentBackend() = backend ? std::move(backend) : std::make_shared<TQtTextBackend>();
}

// The current pointer is copied before the body replaces it, which also keeps the old backend
// alive. Nested scopes must end in reverse order to restore properly.
TTextBackendScope::TTextBackendScope(std::shared_ptr<TTextBackend> backend)
    : FSaved(CurrentBackend())
{
    SetDefaultTextBackend(std::move(backend));
}

TTextBackendScope::~TTextBackendScope()
{
    CurrentBackend() = FSaved;
}
