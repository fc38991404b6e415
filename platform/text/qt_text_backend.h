// The text backend over Qt fonts: cached integer advances for measuring, Qt's text layout for runs.
#pragma once

#include "platform/text/text_backend.h"

#include <memory>

// Measures with integer advances per unit, kerning and ligatures of simple scripts off, so that
// the extent of a text is always the sum of the extents of its parts. Text that needs shaping
// (joined and right-to-left scripts, combining marks) is measured from its shaped layout, one
// advance per cluster. Runs are shaped and ordered by QTextLayout and drawn as glyph runs; a
// font of the symbol character set addresses its glyphs through the private-use range.
class TQtTextBackend : public TTextBackend
{
public:
    TQtTextBackend();
    ~TQtTextBackend() override;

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
