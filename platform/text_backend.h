// Text measuring and drawing: one interface, a Qt backend and a fixed-metrics backend for tests.
#pragma once

#include "platform/font.h"

#include <QColor>
#include <QPainter>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>
#include <QVector>
#include <memory>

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

class TTextBackend
{
public:
    virtual ~TTextBackend() = default;

    virtual TTextMetrics Metrics(const TFont& font) const = 0;
    // The whole-pixel advance of every UTF-16 unit of text. A surrogate pair keeps its advance
    // on the high unit and 0 on the low unit, so that advances always add up to the extent.
    virtual void Advances(const TFont& font, QStringView text, QVector<int>& out) const = 0;
    // Draws text with its cell's top-left corner at topLeft, each unit placed at the sum of the
    // advances before it (the given ones, or the backend's own when none are given).
    virtual void DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                         QStringView text, const int* unitAdvances) const = 0;

    // Width: the sum of the advances; height: the metrics' Height.
    QSize Extent(const TFont& font, QStringView text) const;
    // How many units fit in maxExtent (a surrogate pair is never split), the cumulative extent
    // after every unit when extents is given (the low unit of a pair repeats the pair's end),
    // and the whole extent as the answer.
    QSize ExtentEx(const TFont& font, QStringView text, int maxExtent, int* fit, QVector<int>* extents) const;
};

// Lays advances end to end: how many units fit in maxExtent, the cumulative extent after every
// unit when extents is given, and the whole extent as the answer.
int CumulativeExtents(const QVector<int>& advances, int maxExtent, int* fit, QVector<int>* extents);

// Measures and draws with Qt fonts: integer advances per unit, kerning off, so that the extent
// of a text is always the sum of the extents of its parts.
class TQtTextBackend : public TTextBackend
{
public:
    TQtTextBackend();
    ~TQtTextBackend() override;

    TTextMetrics Metrics(const TFont& font) const override;
    void Advances(const TFont& font, QStringView text, QVector<int>& out) const override;
    void DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                 QStringView text, const int* unitAdvances) const override;

private:
    struct Cache;
    std::unique_ptr<Cache> FCache;
};

// Every character is a box of a known width (per character, default CharWidth) and of height
// Ascent + Descent, whatever the font. Drawing fills the boxes of all characters but the space
// in the text colour, so that tests can see where each character went.
class TFixedTextBackend : public TTextBackend
{
public:
    explicit TFixedTextBackend(int charWidth = 10, int ascent = 8, int descent = 2);

    void SetCharWidth(QChar c, int width);
    int CharWidth() const { return FCharWidth; }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }

    TTextMetrics Metrics(const TFont& font) const override;
    void Advances(const TFont& font, QStringView text, QVector<int>& out) const override;
    void DrawRun(QPainter& painter, const TFont& font, const QColor& color, QPoint topLeft,
                 QStringView text, const int* unitAdvances) const override;

private:
    int WidthOf(char16_t unit) const;

    int FCharWidth;
    int FAscent;
    int FDescent;
    QVector<QPair<char16_t, int>> FOverrides;
};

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
