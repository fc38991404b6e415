// A text backend of fixed character boxes, for tests that need exact, font-dependent numbers.
#pragma once

#include "platform/text/text_backend.h"

#include <QChar>
#include <QPair>
#include <QVector>

// Every character is a box. The sizes given are those of the reference font: 11 pixels of
// character height (the default TFont), regular weight, no stretch. Any other font scales them:
//   factor = character height in pixels / 11 (a positive cell height counts 7/8 of it),
//   width  = round(given width × factor × stretch / 100), × 6/5 more for bold,
//   ascent = round(given ascent × factor), descent = round(given descent × factor).
// So two fonts of different size or weight measure differently and predictably. A surrogate
// pair is one character, and a character with the combining marks after it is one cluster that
// the marks add no width to; a right-to-left run is shown with its characters in reverse order.
// Drawing fills the boxes of all characters but blanks (spaces, tabs, no-break spaces) in the text
// colour, so that tests can see where each character went.
class TFixedTextBackend : public TTextBackend
{
public:
    static constexpr int ReferencePixelHeight = 11;

    explicit TFixedTextBackend(int charWidth = 10, int ascent = 8, int descent = 2);

    // The reference width of one character (other characters keep CharWidth).
    void SetCharWidth(QChar c, int width);
    int CharWidth() const { return FCharWidth; }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }

    TTextMetrics Metrics(const TFont& font) const override;
    void Advances(const TFont& font, QStringView text, QVector<int>& out) const override;
    TTextRunLayout LayoutRun(const TFont& font, QStringView text, TTextDirection direction,
                             std::span<const int> advances = {}) const override;
    void DrawLayout(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                    const TTextRunLayout& run) const override;

private:
    struct TScale
    {
        double Height = 1;
        double Width = 1;
    };
    static TScale ScaleOf(const TFont& font);
    int WidthOf(char16_t unit, const TScale& scale) const;

    int FCharWidth;
    int FAscent;
    int FDescent;
    QVector<QPair<char16_t, int>> FOverrides;
};
