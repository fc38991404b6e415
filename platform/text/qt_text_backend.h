// The text backend over Qt fonts: cached integer advances for measuring, Qt's text layout for runs.
#pragma once

#include "platform/text/text_backend.h"

#include <memory>

// Simple text (left to right, no marks, joiners or shaped scripts) is measured with integer
// advances per character, kerning off, and drawn unshaped, one glyph per character: the extent of
// such a text is always the sum of the extents of its parts. Everything else is shaped and
// ordered by QTextLayout (joining, ligatures, mirrored brackets, bidirectional order) and measured
// from its one shaping, one advance per cluster, as the laid-out line places the clusters (without
// laying out the line). Runs are drawn as glyph runs; a font of the symbol character set addresses
// its glyphs through the private-use range.
class TQtTextBackend : public TTextBackend
{
public:
    // Hinted fits the glyphs to the pixel grid, as the screen wants; a printer measures unhinted.
    explicit TQtTextBackend(bool Hinted = true);
    ~TQtTextBackend() override;

    // A text that needs shaping is shaped once in a pass, however often the pass measures it.
    void BeginMeasuringPass() override;
    void EndMeasuringPass() override;
    TTextMetrics Metrics(const TFont& font) const override;
    void Advances(const TFont& font, QStringView text, QVector<int>& out) const override;
    TTextRunLayout LayoutRun(const TFont& font, QStringView text, TTextDirection direction,
                             std::span<const int> advances = {}) const override;
    void DrawLayout(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                    const TTextRunLayout& run) const override;

private:
    struct TCache;
    std::unique_ptr<TCache> FCache;
};
