// Text measuring and drawing: the interface both text backends implement, and the program-wide backend.
#pragma once

#include "platform/font.h"

#include <QColor>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QVector>
#include <memory>
#include <span>
#include <vector>

// Font metrics in pixels, with the signs the drawing code expects.
struct TTextMetrics
{
    int Height = 0;          // ascent + descent: one line of text
    int Ascent = 0;          // baseline below the top of the cell
    int Descent = 0;
    int InternalLeading = 0; // room for accents inside Height
    int ExternalLeading = 0; // extra room between lines outside Height
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    int UnderlineSize = 1;     // thickness of the underline
    int UnderlinePosition = 0; // underline centre relative to the baseline, negative below it
    int StrikeoutSize = 1;
    int StrikeoutPosition = 0; // above the baseline, positive
    bool HasScriptMetrics = false; // the sub- and superscript values below come from the font
    QSize SubscriptSize;
    QPoint SubscriptOffset;    // y positive below the baseline
    QSize SuperscriptSize;
    QPoint SuperscriptOffset;  // y positive above the baseline
};

// The reading direction of a run: its base direction for the bidirectional ordering.
enum class TTextDirection { tdLeftToRight, tdRightToLeft };

// A cluster: UTF-16 units [Start, Start + Length) of the run's text that are drawn as one
// (a character with its marks, a surrogate pair, a ligature's characters), with its cell's
// left edge X from the run's left edge and its Width.
struct TGlyphCluster
{
    int Start = 0;
    int Length = 0;
    int X = 0;
    int Width = 0;
    bool RightToLeft = false; // resolved direction of the cluster's characters
};

// A run laid out: its clusters in visual order (left to right) and its whole width. What a
// backend needs to draw the run again without shaping it twice is kept in Shaped.
struct TTextRunLayout
{
    QString Text;
    TTextDirection Direction = TTextDirection::tdLeftToRight;
    std::vector<TGlyphCluster> Clusters;
    int Width = 0;
    std::shared_ptr<const void> Shaped;
};

class TTextBackend
{
public:
    virtual ~TTextBackend() = default;

    // A measuring pass (a layout of a document, say) measures the same texts more than once:
    // while one is open a backend may keep what it measured, until the outermost one ends.
    virtual void BeginMeasuringPass() {}
    virtual void EndMeasuringPass() {}

    virtual TTextMetrics Metrics(const TFont& font) const = 0;
    // The whole-pixel advance of every UTF-16 unit of text. A cluster keeps its advance on its
    // first unit and 0 on the others (so the low unit of a surrogate pair has 0), so that the
    // advances always add up to the extent.
    virtual void Advances(const TFont& font, QStringView text, QVector<int>& out) const = 0;
    // Shapes a run into positioned clusters in visual order. Given advances (one per UTF-16
    // unit, in logical order, as Advances answers them) place every cluster at the sum of the
    // advances of the clusters drawn before it, a cluster as wide as the sum of its units'
    // advances; without them the backend's own advances apply. Fewer advances than units
    // throw std::invalid_argument.
    virtual TTextRunLayout LayoutRun(const TFont& font, QStringView text, TTextDirection direction,
                                     std::span<const int> advances = {}) const = 0;
    // Draws a laid-out run as one glyph run with its cell's top-left corner at topLeft. Lines
    // under or through the text are the canvas's business: the backend draws only the glyphs.
    virtual void DrawLayout(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                            const TTextRunLayout& run) const = 0;

    // LayoutRun, then DrawLayout.
    void DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft, QStringView text,
                 TTextDirection direction = TTextDirection::tdLeftToRight, std::span<const int> advances = {}) const;
    // Width: the sum of the advances; height: the metrics' Height.
    QSize Extent(const TFont& font, QStringView text) const;
    // How many units fit in maxExtent (a surrogate pair is never split), the cumulative extent
    // after every unit when extents is given (the low unit of a pair repeats the pair's end),
    // and the whole extent as the answer.
    QSize ExtentEx(const TFont& font, QStringView text, int maxExtent, int* fit, QVector<int>* extents) const;
};

// Keeps a measuring pass of a backend open for a scope.
class TMeasuringPass
{
public:
    explicit TMeasuringPass(TTextBackend& backend)
        : FBackend(backend)
    {
        FBackend.BeginMeasuringPass();
    }
    ~TMeasuringPass() { FBackend.EndMeasuringPass(); }
    TMeasuringPass(const TMeasuringPass&) = delete;
    TMeasuringPass& operator=(const TMeasuringPass&) = delete;

private:
    TTextBackend& FBackend;
};

// Lays advances end to end: how many units fit in maxExtent, the cumulative extent after every
// unit when extents is given, and the whole extent as the answer.
int CumulativeExtents(const QVector<int>& advances, int maxExtent, int* fit, QVector<int>* extents);

// Refuses an advance array shorter than the text it is given for (std::invalid_argument).
void CheckAdvanceCount(std::span<const int> advances, qsizetype units);

// Length of the character starting at i: 2 for a complete surrogate pair, else 1.
qsizetype CharacterLength(QStringView text, qsizetype i);
// Length of the character starting at i with the non-spacing and enclosing marks after it.
qsizetype ClusterLength(QStringView text, qsizetype i);

// The backend every canvas uses unless it was given its own: the Qt one until set otherwise.
TTextBackend& DefaultTextBackend();
void SetDefaultTextBackend(std::shared_ptr<TTextBackend> backend);

// Uses one backend for a scope (tests), restoring the previous one after it.
class TTextBackendScope
{
public:
    explicit TTextBackendScope(std::shared_ptr<TTextBackend> backend);
    ~TTextBackendScope();
    TTextBackendScope(const TTextBackendScope&) = delete;
    TTextBackendScope& operator=(const TTextBackendScope&) = delete;

private:
    std::shared_ptr<TTextBackend> FSaved;
};
