/*
 * Measures, lays out and paints text as boxes, using arithmetic on the font's height, stretch and
 * bold style. ScaleOf turns a font into two factors, which Metrics and Advances apply to the
 * reference sizes. LayoutRun takes its widths from Advances unless the caller supplies them, and
 * gives each cluster the x that DrawLayout later adds to its corner. The override table is the one
 * thing that changes after construction, so set special widths before measuring.
 */
#include "platform/text/fixed_text_backend.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int Scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

} // namespace

TFixedTextBackend::TFixedTextBackend(int charWidth, int ascent, int descent)
    : FCharWidth(charWidth)
    , FAscent(ascent)
    , FDescent(descent)
{
}

// Replaces an existing entry, so a unit has at most one and WidthOf can stop at its first match.
void TFixedTextBackend::SetCharWidth(QChar c, int width)
{
    for (auto& o : FOverrides) {
        if (o.first == c.unicode()) {
            o.second = width;
            return;
        }
    }
    FOverrides.append({c.unicode(), width});
}

TFixedTextBackend::TScale TFixedTextBackend::ScaleOf(const TFont& font)
{
    const int height = font.Height();
    // A height of 16 counts as 14 pixels and -11 as 11; zero becomes 1, so the scale never
    // vanishes. The product is taken in long long because seven times a large height overflows an
    // int.
    const int pixels = std::max(1, height < 0 ? -height : int((long long)height * 7 / 8));
    TScale s;
    s.Height = double(pixels) / ReferencePixelHeight;
    s.Width = s.Height * font.Stretch() / 100.0;
    // Applied before WidthOf rounds: a reference width of 3 becomes 3.6 in bold, hence 4.
    if (font.Style().Contains(TFontStyle::fsBold))
        s.Width = s.Width * 6 / 5;
    return s;
}

int TFixedTextBackend::WidthOf(char16_t unit, const TScale& scale) const
{
    int width = FCharWidth;
    for (const auto& o : FOverrides) {
        if (o.first == unit) {
            width = o.second;
            break;
        }
    }
    return Scaled(width, scale.Width);
}

TTextMetrics TFixedTextBackend::Metrics(const TFont& font) const
{
    const TScale s = ScaleOf(font);
    const int charWidth = Scaled(FCharWidth, s.Width);
    TTextMetrics m;
    m.Ascent = Scaled(FAscent, s.Height);
    m.Descent = Scaled(FDescent, s.Height);
    // A cell height as large as an int goes (a font size read from a file) keeps the sums and
    // the two thirds of its boxes within an int.
    m.Height = int(std::min<long long>((long long)m.Ascent + m.Descent, std::numeric_limits<int>::max()));
    m.AveCharWidth = charWidth;
    m.MaxCharWidth = charWidth;
    m.UnderlineSize = std::max(1, m.Height / 10);
    // Negative means below the baseline; a descent of 2 gives -1.
    m.UnderlinePosition = -std::max(1, m.Descent / 2);
    m.StrikeoutSize = m.UnderlineSize;
    m.StrikeoutPosition = m.Ascent / 3;
    m.HasScriptMetrics = true;
    const int scriptHeight = int((long long)m.Height * 2 / 3);
    const int scriptWidth = int((long long)charWidth * 2 / 3);
    m.SubscriptSize = QSize(scriptWidth, scriptHeight);
    m.SubscriptOffset = QPoint(0, m.Descent);
    m.SuperscriptSize = QSize(scriptWidth, scriptHeight);
    m.SuperscriptOffset = QPoint(0, m.Ascent / 2);
    return m;
}

void TFixedTextBackend::Advances(const TFont& font, QStringView text, QVector<int>& out) const
{
    const TScale s = ScaleOf(font);
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = ClusterLength(text, i);
        // The cluster's first unit carries the whole width and the rest get 0, so the sum over the
        // text is its width.
        out[i] = WidthOf(text[i].unicode(), s);
        for (qsizetype k = 1; k < len; ++k)
            out[i + k] = 0;
        i += len;
    }
}

TTextRunLayout TFixedTextBackend::LayoutRun(const TFont& font, QStringView text, TTextDirection direction,
                                            std::span<const int> advances) const
{
    CheckAdvanceCount(advances, text.size());
    // Declared outside the branch because the span points into it until the clusters are built.
    QVector<int> own;
    if (advances.empty()) {
        Advances(font, text, own);
        advances = std::span<const int>(own.constData(), static_cast<std::size_t>(own.size()));
    }
    TTextRunLayout run;
    run.Text = text.toString();
    run.Direction = direction;
    const bool rtl = direction == TTextDirection::tdRightToLeft;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = ClusterLength(text, i);
        TGlyphCluster c;
        c.Start = static_cast<int>(i);
        c.Length = static_cast<int>(len);
        for (qsizetype k = 0; k < len; ++k)
            c.Width += advances[static_cast<std::size_t>(i + k)];
        c.RightToLeft = rtl;
        run.Clusters.push_back(c);
        i += len;
    }
    // Reversed before x is assigned: widths 10 and 20 in logical order put the second cluster at 0
    // and the first at 20, while Start still indexes the logical text.
    if (rtl)
        std::reverse(run.Clusters.begin(), run.Clusters.end());
    for (TGlyphCluster& c : run.Clusters) {
        c.X = run.Width;
        run.Width += c.Width;
    }
    return run;
}

void TFixedTextBackend::DrawLayout(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                                   const TTextRunLayout& run) const
{
    const int height = Metrics(font).Height;
    for (const TGlyphCluster& c : run.Clusters) {
        if (c.Width > 0 && !run.Text[c.Start].isSpace())
            painter.fillRect(QRect(topLeft.x() + c.X, topLeft.y(), c.Width, height), color);
    }
}
