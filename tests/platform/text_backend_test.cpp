// Text measuring of both backends: fixed boxes for exact tests, Qt fonts whose extents add up.
#include "platform/canvas.h"
#include "platform/text/text_backend.h"

#include <QChar>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

TEST(FixedTextBackend, ExtentsAreSumsOfCharacterBoxes)
{
    TFixedTextBackend b(10, 8, 2);
    b.SetCharWidth(QLatin1Char(' '), 5);
    TFont f;
    EXPECT_EQ(b.Extent(f, u"ab c"), QSize(35, 10));
    EXPECT_EQ(b.Extent(f, u""), QSize(0, 10));
    const TTextMetrics m = b.Metrics(f);
    EXPECT_EQ(m.Height, 10);
    EXPECT_EQ(m.Ascent, 8);
    EXPECT_EQ(m.Descent, 2);
    EXPECT_EQ(m.AveCharWidth, 10);
}

TEST(FixedTextBackend, ExtentExGivesFitAndCumulativeExtents)
{
    TFixedTextBackend b(10, 8, 2);
    TFont f;
    struct Case
    {
        int max;
        int fit;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {29, 2}, {30, 3}, {1000, 4}};
    for (const Case& c : cases) {
        int fit = -1;
        QVector<int> ext;
        const QSize s = b.ExtentEx(f, u"abcd", c.max, &fit, &ext);
        EXPECT_EQ(fit, c.fit) << "max " << c.max;
        EXPECT_EQ(ext, (QVector<int>{10, 20, 30, 40}));
        EXPECT_EQ(s.width(), 40);
    }
}

TEST(FixedTextBackend, SurrogatePairIsOneCharacterWhoseLowUnitRepeatsTheEnd)
{
    TFixedTextBackend b(10, 8, 2);
    TFont f;
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    ASSERT_EQ(text.size(), 4);
    QVector<int> ext;
    int fit = 0;
    b.ExtentEx(f, text, 15, &fit, &ext);
    EXPECT_EQ(ext, (QVector<int>{10, 20, 20, 30}));
    EXPECT_EQ(fit, 1); // the pair is never split
    b.ExtentEx(f, text, 20, &fit, &ext);
    EXPECT_EQ(fit, 3);
}

TEST(FixedTextBackend, CombiningMarksJoinTheirLetter)
{
    TFixedTextBackend b(10, 8, 2);
    TFont f;
    // e with two accents, then x: the accents add no width and stay in the e's cluster.
    const QString text = QString::fromUtf8("e\u0301\u0308x");
    QVector<int> advances;
    b.Advances(f, text, advances);
    EXPECT_EQ(advances, (QVector<int>{10, 0, 0, 10}));
    const TTextRunLayout run = b.LayoutRun(f, text, TTextDirection::tdLeftToRight);
    ASSERT_EQ(run.Clusters.size(), 2u);
    EXPECT_EQ(run.Clusters[0].Length, 3);
    EXPECT_EQ(run.Clusters[1].X, 10);
    EXPECT_EQ(run.Width, 20);
    // A mark at the start has its own box; a spacing mark is a character of its own.
    b.Advances(f, QString::fromUtf8("\u0301a\u0903"), advances);
    EXPECT_EQ(advances, (QVector<int>{10, 10, 10}));
}

TEST(FixedTextBackend, DrawingFillsTheCharacterBoxesButNotSpaces)
{
    TTextBackendScope scope(std::make_shared<TFixedTextBackend>(10, 8, 2));
    QImage img(60, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        c.Brush.Style = TBrushStyle::bsClear;
        c.Font.SetColor(clRed);
        c.TextOut(5, 3, QString::fromUtf8("a b\u00A0"));
    }
    auto red = [&](int x, int y) { return img.pixel(x, y) == qRgb(255, 0, 0); };
    EXPECT_TRUE(red(5, 3));
    EXPECT_TRUE(red(14, 12));
    EXPECT_FALSE(red(15, 3));  // the space
    EXPECT_FALSE(red(24, 12));
    EXPECT_TRUE(red(25, 3));
    EXPECT_TRUE(red(34, 12));
    EXPECT_FALSE(red(35, 3));  // a no-break space is blank too
    EXPECT_FALSE(red(44, 12));
    EXPECT_FALSE(red(5, 13));  // below the box
    EXPECT_FALSE(red(4, 3));
}

TEST(QtTextBackend, ExtentsAddUpAndAgreeWithCumulativeExtents)
{
    TQtTextBackend b;
    TFont f;
    f.SetHeight(-13);
    const QString texts[] = {QStringLiteral("Hello, world"), QStringLiteral("Иванов Пётр"),
                             QStringLiteral("fi ffl AV To."), QStringLiteral("WAVE iiii")};
    for (const QString& t : texts) {
        int sum = 0;
        for (int split = 0; split <= t.size(); ++split) {
            const int left = b.Extent(f, QStringView(t).left(split)).width();
            const int right = b.Extent(f, QStringView(t).mid(split)).width();
            EXPECT_EQ(left + right, b.Extent(f, t).width()) << t.toStdString() << " split " << split;
        }
        QVector<int> ext;
        int fit = 0;
        const QSize whole = b.ExtentEx(f, t, 1 << 20, &fit, &ext);
        EXPECT_EQ(fit, t.size());
        for (int i = 0; i < t.size(); ++i) {
            sum = b.Extent(f, QStringView(t).left(i + 1)).width();
            EXPECT_EQ(ext[i], sum);
        }
        EXPECT_EQ(whole.width(), sum);
        EXPECT_GT(whole.width(), 0);
    }
    const TTextMetrics m = b.Metrics(f);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    EXPECT_GT(m.Ascent, 0);
}

TEST(QtTextBackend, DrawnTextStaysInsideItsExtent)
{
    TTextBackendScope scope(std::make_shared<TQtTextBackend>());
    QImage img(200, 40, QImage::Format_ARGB32);
    img.fill(Qt::white);
    int width = 0;
    int height = 0;
    {
        TCanvas c(&img);
        c.Font.SetHeight(-13);
        c.Font.SetColor(clBlack);
        c.Brush.Style = TBrushStyle::bsClear;
        width = c.TextWidth(QStringLiteral("Hello"));
        height = c.TextHeight(QStringLiteral("Hello"));
        c.TextOut(50, 10, QStringLiteral("Hello"));
    }
    int minX = 1000, maxX = -1, inked = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                ++inked;
                EXPECT_GE(y, 10);
                EXPECT_LT(y, 10 + height);
            }
    EXPECT_GT(inked, 10);
    EXPECT_GE(minX, 50);
    EXPECT_LT(maxX, 50 + width + 1);
}

TEST(QtTextBackend, TextDrawnWholeMatchesItsPiecesDrawnAtTheirExtents)
{
    TTextBackendScope scope(std::make_shared<TQtTextBackend>());
    const QString text = QStringLiteral("WAVE To, fi Пётр");
    auto render = [&](bool inPieces) {
        QImage img(220, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        TCanvas c(&img);
        c.Font.SetHeight(-15);
        c.Font.SetColor(clBlack);
        c.Brush.Style = TBrushStyle::bsClear;
        if (!inPieces) {
            c.TextOut(3, 5, text);
        } else {
            for (int i = 0; i < text.size(); ++i)
                c.TextOut(3 + c.TextWidth(text.left(i)), 5, text.mid(i, 1));
        }
        return img;
    };
    EXPECT_EQ(render(false), render(true));
}

TEST(QtTextBackend, SurrogatePairKeepsItsAdvanceOnTheHighUnit)
{
    TQtTextBackend b;
    TFont f;
    f.SetHeight(-13);
    const QString pair = QString::fromUcs4(U"\U0001D400"); // a mathematical bold capital
    const QString text = QStringLiteral("a") + pair + QStringLiteral("b");
    QVector<int> adv;
    b.Advances(f, text, adv);
    ASSERT_EQ(adv.size(), 4);
    EXPECT_GT(adv[1], 0);
    EXPECT_EQ(adv[1], b.Extent(f, pair).width());
    EXPECT_EQ(adv[2], 0);
    QVector<int> ext;
    int fit = 0;
    b.ExtentEx(f, text, adv[0] + adv[1] - 1, &fit, &ext);
    EXPECT_EQ(ext[2], ext[1]);
    EXPECT_EQ(fit, 1); // never between the two units
    b.ExtentEx(f, text, adv[0] + adv[1], &fit, &ext);
    EXPECT_EQ(fit, 3);
}

// A shaped cluster's whole-pixel edges, measured the plain way: every grapheme's glyphs asked of
// the whole layout one grapheme at a time, a glyph shared by several graphemes counted for the
// first of them.
struct TReferenceCluster
{
    int Start = 0;
    int X = 0;
    int Width = 0;
    bool operator==(const TReferenceCluster&) const = default;
};

std::vector<TReferenceCluster> ReferenceClusters(const QString& text, const QFont& font, Qt::LayoutDirection dir)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(dir);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e7);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    std::map<std::pair<quint32, qint64>, int> owners;
    std::vector<std::pair<qreal, TReferenceCluster>> found;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int start = 0;
    while (start < text.size()) {
        const int end = std::max(start + 1, static_cast<int>(graphemes.toNextBoundary()));
        qreal left = line.cursorToX(start), right = left;
        bool any = false;
        for (const QGlyphRun& run : layout.glyphRuns(start, end - start)) {
            const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes());
            for (qsizetype g = 0; g < run.positions().size(); ++g) {
                const QPointF p = run.positions()[g];
                if (!owners.emplace(std::pair(run.glyphIndexes()[g], std::llround(p.x() * 4096)), start).second)
                    continue;
                left = any ? std::min(left, p.x()) : p.x();
                right = any ? std::max(right, p.x() + advances[g].x()) : p.x() + advances[g].x();
                any = true;
            }
        }
        const int x = static_cast<int>(std::lround(left));
        found.push_back({left, {start, x, static_cast<int>(std::lround(right)) - x}});
        start = end;
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TReferenceCluster> clusters;
    for (const auto& f : found)
        clusters.push_back(f.second);
    return clusters;
}

TEST(QtTextBackend, ShapedRunsGiveTheEdgesOfEveryGraphemesGlyphs)
{
    TQtTextBackend b;
    TFont f;
    f.SetHeight(-13);
    // Simple left-to-right text is laid out unshaped, from its own advances; right to left
    // every text is shaped.
    const struct
    {
        QString text;
        bool shapedLeftToRight;
    } cases[] = {
        {QString::fromUtf8("\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451"), false}, // Cyrillic
        {QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD abc"), true},             // Hebrew
        {QString::fromUtf8("\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 (1)"), true},      // Arabic
        {QString::fromUtf8("e\u0301a\u0308\u0323 \u0438\u0306x\u20DD"), true},                        // marks
        {QStringLiteral("a") + QString::fromUcs4(U"\U0001D400\U0001F600") + QStringLiteral("b"), true}, // surrogates
        {QString::fromUtf8("a\tb\t\t\u05D0\u05D1 c"), true},                                                 // tabs
    };
    for (const auto& c : cases) {
        const QString& text = c.text;
        for (const TTextDirection dir : {TTextDirection::tdLeftToRight, TTextDirection::tdRightToLeft}) {
            if (dir == TTextDirection::tdLeftToRight && !c.shapedLeftToRight)
                continue;
            const TTextRunLayout run = b.LayoutRun(f, text, dir);
            std::vector<TReferenceCluster> got;
            for (const TGlyphCluster& k : run.Clusters)
                got.push_back({k.Start, k.X, k.Width});
            const Qt::LayoutDirection qdir = dir == TTextDirection::tdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
            EXPECT_EQ(got, ReferenceClusters(text, f.ToQFont(), qdir)) << text.toStdString();
        }
    }
}

TEST(TextBackendScope, RestoresThePreviousBackend)
{
    TTextBackend* before = &DefaultTextBackend();
    {
        TTextBackendScope scope(std::make_shared<TFixedTextBackend>());
        EXPECT_NE(&DefaultTextBackend(), before);
        EXPECT_EQ(TCanvas().TextWidth(QStringLiteral("abc")), 30);
    }
    EXPECT_EQ(&DefaultTextBackend(), before);
}

} // namespace
