// Text measuring of both backends: fixed boxes for exact tests, Qt fonts whose extents add up.
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/text/shaped_clusters.h"
#include "platform/text/text_backend.h"

#include <QChar>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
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

// A positive cell height counts 7/8 of it, in fixed boxes and in the Qt font alike, also one as
// large as an int goes (a font size read from a file).
TEST(FixedTextBackend, CellHeightsUpToTheIntLimitCountSevenEighths)
{
    TFixedTextBackend b(10, 8, 2);
    const struct
    {
        int Height;
        int Ascent;
        int Script, ScriptWidth; // two thirds of the cell and of a character's width
        int QtPixels;
    } cases[] = {
        {88, 56, 46, 46, 77},
        // Qt's fonts hold no such height: they are made at the largest they hold.
        {INT_MAX, 1366580503, 1138817086, 1138817085, 12000},
    };
    for (const auto& c : cases) {
        TFont f;
        f.SetHeight(c.Height);
        const TTextMetrics m = b.Metrics(f);
        EXPECT_EQ(m.Ascent, c.Ascent) << c.Height;
        EXPECT_EQ(m.SubscriptSize, QSize(c.ScriptWidth, c.Script)) << c.Height;
        EXPECT_EQ(f.ToQFont().pixelSize(), c.QtPixels) << c.Height;
    }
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

// Qt's fonts give a wrong, negative ascent past 16,384 pixels and are no font at all past 65,535:
// fonts larger than 12,000 pixels are measured as one of 12,000, whose lines have their height.
TEST(QtTextBackend, FontsLargerThanTheTextLayerHoldsAreMeasuredAtTheLargestItHolds)
{
    TQtTextBackend b;
    TFont largest;
    largest.SetName(QStringLiteral("DejaVu Sans"));
    largest.SetHeight(-12000);
    const TTextMetrics held = b.Metrics(largest);
    EXPECT_GT(held.Ascent, 10000);
    EXPECT_EQ(held.Height, held.Ascent + held.Descent);
    for (const int height : {-20000, -70000, -2147483647 - 1, 2147483647}) {
        SCOPED_TRACE(height);
        TFont font = largest;
        font.SetHeight(height);
        const TTextMetrics m = b.Metrics(font);
        EXPECT_EQ(m.Ascent, held.Ascent);
        EXPECT_EQ(m.Descent, held.Descent);
        EXPECT_EQ(b.Extent(font, u"Big").width(), b.Extent(largest, u"Big").width());
    }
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

// A grapheme's fractional edges, measured the plain way: every grapheme's glyphs asked of the
// whole layout one grapheme at a time, a glyph shared by several graphemes counted for the first
// of them. In logical order.
struct TReferenceEdges
{
    int Start = 0;
    qreal Left = 0;
    qreal Right = 0;
};

std::vector<TReferenceEdges> ReferenceEdges(const QString& text, const QFont& font, Qt::LayoutDirection dir)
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
    std::vector<TReferenceEdges> found;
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
        found.push_back({start, left, right});
        start = end;
    }
    return found;
}

// A shaped cluster's whole-pixel edges, measured the plain way, in visual order.
struct TReferenceCluster
{
    int Start = 0;
    int X = 0;
    int Width = 0;
    bool operator==(const TReferenceCluster&) const = default;
};

std::vector<TReferenceCluster> ReferenceClusters(const QString& text, const QFont& font, Qt::LayoutDirection dir)
{
    std::vector<TReferenceEdges> found = ReferenceEdges(text, font, dir);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.Left < b.Left; });
    std::vector<TReferenceCluster> clusters;
    for (const TReferenceEdges& f : found) {
        const int x = static_cast<int>(std::lround(f.Left));
        clusters.push_back({f.Start, x, static_cast<int>(std::lround(f.Right)) - x});
    }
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

// The plain way's advances per unit: the cumulative widths of the graphemes, rounded.
QVector<int> ReferenceAdvances(const QString& text, const QFont& font)
{
    QVector<int> advances(text.size(), 0);
    qreal sum = 0;
    int rounded = 0;
    for (const TReferenceEdges& e : ReferenceEdges(text, font, Qt::LeftToRight)) {
        sum += e.Right - e.Left;
        const int next = static_cast<int>(std::lround(sum));
        advances[e.Start] = next - rounded;
        rounded = next;
    }
    return advances;
}

TEST(QtTextBackend, OneShapingGivesWhatEveryGraphemeAskedAloneGives)
{
    // Shaped texts in both directions, in a font that has most of them and in one that leaves
    // scripts to other fonts (so that a right-to-left item is drawn with several fonts).
    const QString texts[] = {
        QString::fromUtf8("\u05D0\u05B8\u05D1\u05BC \u05E9\u05C1 office fi"),                    // pointed Hebrew
        QString::fromUtf8("\u0627\u0644\u0639\u064E\u0631\u064E\u0628\u0650\u064A\u0651\u064E\u0629 \u0644\u0627"), // vowelled Arabic, lam-alef
        QString::fromUtf8("\u0644\u0627 \u0627\u0644\u0644\u0647 \u0661\u0662\u0663 abc \u05D0 123 (\u05D0[\u05D1])"), // mixed, digits, brackets
        QString::fromUtf8("\u0438\u0306 \u00E9e\u0301\u1EBF \u0391\u0392 a\u0308\u0323\u20DD"),           // marks on Cyrillic, Latin, Greek
        QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F44D\U0001F3FD \U0001F1E9\U0001F1EA \U0001D400"), // emoji, pairs
        QString::fromUtf8("abc \u202B\u05D0\u05D1 def\u202C \u200E\u200Fx \u2067\u05D2\u2069"),           // direction controls
        QString::fromUtf8("\u0928\u092E\u0938\u094D\u0924\u0947 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \u4E2D\u6587\u3001"), // Indic, Thai, CJK
        QString::fromUtf8("\u05D0 \u3001 \u05D1 \u2794 \u0633\u0644 \u2794\u00B7\u061F"),                  // other fonts inside right-to-left text
        QString::fromUtf8("\ta\tb\t\t\u05D0\u05D1 c  "),                                                 // tabs, trailing spaces
        QString::fromUtf8("\u0301\u0301a \u05D0\u05D1  "),                                                 // marks first, spaces last
    };
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")}) {
        TQtTextBackend b;
        TFont f;
        f.SetName(family);
        f.SetHeight(family.startsWith(QLatin1Char('D')) ? -13 : -20);
        for (const QString& text : texts) {
            QVector<int> advances;
            b.Advances(f, text, advances);
            EXPECT_EQ(advances, ReferenceAdvances(text, f.ToQFont())) << family.toStdString() << " " << text.toStdString();
            for (const TTextDirection dir : {TTextDirection::tdLeftToRight, TTextDirection::tdRightToLeft}) {
                const TTextRunLayout run = b.LayoutRun(f, text, dir);
                std::vector<TReferenceCluster> got;
                for (const TGlyphCluster& k : run.Clusters)
                    got.push_back({k.Start, k.X, k.Width});
                const Qt::LayoutDirection qdir = dir == TTextDirection::tdRightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
                EXPECT_EQ(got, ReferenceClusters(text, f.ToQFont(), qdir))
                    << family.toStdString() << " " << text.toStdString() << " direction " << static_cast<int>(dir);
            }
        }
    }
}

// A layout of a text as the Qt backend makes it: one line, not wrapped, from x 0, read left to right.
void PrepareBackendLayout(QTextLayout& layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
}

// The advances of clusters laid end to end, rounded to pixels after every cluster, on the clusters'
// first units of a text units long.
QVector<int> LaidEndToEnd(const std::vector<TShapedCluster>& clusters, qsizetype units)
{
    QVector<int> advances(units, 0);
    qreal width = 0;
    long rounded = 0;
    for (const TShapedCluster& c : clusters) {
        width += c.Right - c.Left;
        advances[c.Start] = static_cast<int>(std::lround(width) - rounded);
        rounded = std::lround(width);
    }
    return advances;
}

TEST(QtTextBackend, MeasuringWithoutALineGivesTheClustersOfTheLaidOutLineOnRandomText)
{
    // Measuring reads the shaped glyphs without laying out a line or making glyph runs. Random
    // texts of every kind of character that shapes, joins, combines, changes direction, takes
    // another font or is not printed give the clusters the glyph runs of the laid-out line give,
    // to the 64th of a pixel; a text only a line places (a tab, an object, a line separator, a
    // soft hyphen at its end) is left to the line. The backend measures the same in a measuring pass and outside.
    const QStringList pieces = {
        QStringLiteral("a"), QStringLiteral("fi"), QStringLiteral("ffl"), QStringLiteral("AV"), QStringLiteral("To"),
        QString::fromUtf8("Пётр"), QString::fromUtf8("\u0391\u03B2"), QStringLiteral(" "), QStringLiteral("  "),
        QStringLiteral("1"), QStringLiteral("(."), QStringLiteral("]"), QString::fromUtf8("\u00A0"),
        QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"), QString::fromUtf8("\u05D0\u05B8\u05D1\u05BC"),
        QString::fromUtf8("\u0633\u0644\u0627\u0645"), QString::fromUtf8("\u0644\u0627"), QString::fromUtf8("\u0640"),
        QString::fromUtf8("\u0639\u064E\u0631\u064E\u0628\u0650"), QString::fromUtf8("\u0661\u0662"),
        QString::fromUtf8("\u061F"), QString::fromUtf8("\u06CC\u06A9"), QString::fromUtf8("e\u0301"),
        QString::fromUtf8("\u0301"), QString::fromUtf8("a\u0308\u0323"), QString::fromUtf8("x\u20DD"),
        QString::fromUtf8("\u00AD"), QString::fromUtf8("\u200B"), QString::fromUtf8("\u200C"),
        QString::fromUtf8("\u200D"), QString::fromUtf8("\u200E"), QString::fromUtf8("\u200F"),
        QString::fromUtf8("\u202B"), QString::fromUtf8("\u202C"), QString::fromUtf8("\u2067"),
        QString::fromUtf8("\u2069"), QString::fromUtf8("\u061C"), QString::fromUtf8("\u2060"),
        QString::fromUtf8("\uFEFF"), QString::fromUtf8("\u2794"), QString::fromUtf8("\u3001"),
        QString::fromUtf8("\u4E2D\u6587"), QString::fromUtf8("\u0E2A\u0E27\u0E31"),
        QString::fromUtf8("\u0928\u092E\u0938\u094D\u0924\u0947"), QString::fromUtf8("\U0001F44D\U0001F3FD"),
        QString::fromUtf8("\U0001F468\u200D\U0001F469"), QString::fromUtf8("\U0001F1E9\U0001F1EA"),
        QString::fromUcs4(U"\U0001D400"), QString(QChar(0xD800)), QString::fromUtf8("\uFFFC"),
        QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\t"), QString::fromUtf8("\u2028"),
    };
    unsigned seed = 2024;
    const auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int measured = 0;
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")}) {
        TQtTextBackend b;
        TFont f;
        f.SetName(family);
        f.SetHeight(family.startsWith(QLatin1Char('D')) ? -13 : -20);
        for (int i = 0; i < 300; ++i) {
            QString text;
            for (unsigned k = 1 + next(12); k > 0; --k)
                text += pieces[static_cast<qsizetype>(next(static_cast<unsigned>(pieces.size())))];
            QTextLayout line(text, f.ToQFont());
            PrepareBackendLayout(line);
            line.beginLayout();
            line.createLine().setLineWidth(1e7);
            line.endLayout();
            std::vector<std::vector<int>> owners;
            const std::vector<TShapedCluster> laidOut = ShapedClusters(line, line.lineAt(0).glyphRuns(), owners);
            QTextLayout alone(text, f.ToQFont());
            PrepareBackendLayout(alone);
            std::vector<TShapedCluster> clusters;
            if (MeasuredClusters(*alone.engine(), clusters)) {
                ++measured;
                ASSERT_EQ(clusters.size(), laidOut.size()) << text.toStdString();
                for (std::size_t k = 0; k < clusters.size(); ++k) {
                    EXPECT_EQ(clusters[k].Start, laidOut[k].Start) << text.toStdString();
                    EXPECT_EQ(clusters[k].Right - clusters[k].Left, laidOut[k].Right - laidOut[k].Left)
                        << family.toStdString() << " " << text.toStdString() << " cluster " << k;
                }
                // The advances measuring reads straight from the glyphs are those clusters laid end
                // to end, rounded after every cluster, on the clusters' first units.
                QVector<int> advances;
                ASSERT_TRUE(MeasuredAdvances(*alone.engine(), advances)) << text.toStdString();
                EXPECT_EQ(advances, LaidEndToEnd(clusters, text.size())) << family.toStdString() << " " << text.toStdString();
            } else {
                EXPECT_TRUE(text.contains(QLatin1Char('\t')) || text.contains(QChar(0x2028)) || text.contains(QChar(0xFFFC))
                            || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
                            || text.endsWith(QChar(0x00AD)))
                    << text.toStdString();
            }
            QVector<int> inPass, again, outside;
            {
                const TMeasuringPass pass(b);
                b.Advances(f, text, inPass);
                b.Advances(f, text, again);
            }
            b.Advances(f, text, outside);
            EXPECT_EQ(again, inPass);
            EXPECT_EQ(outside, inPass);
            // A text with Hebrew or Arabic in it is shaped: the backend's advances add up, grapheme
            // by grapheme, to the laid-out line's widths, rounded.
            if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0590 && c.unicode() < 0x0700; })) {
                ASSERT_EQ(inPass.size(), text.size());
                qreal width = 0;
                int sum = 0;
                qsizetype unit = 0;
                for (const TShapedCluster& c : laidOut) {
                    width += c.Right - c.Left;
                    for (; unit < c.Start + c.Length; ++unit)
                        sum += inPass[unit];
                    EXPECT_EQ(sum, std::lround(width)) << family.toStdString() << " " << text.toStdString();
                }
            }
        }
    }
    EXPECT_GT(measured, 300) << "most texts are measured without a line";
}

TEST(QtTextBackend, MeasuredAdvancesAreTheMeasuredClustersLaidEndToEndOnEveryKindOfText)
{
    // Texts whose every unit is a grapheme and a glyph of its own are measured without walking
    // graphemes; every other text (ligatures, combining marks, surrogate pairs, controls) walks
    // them. Both give the clusters' widths laid end to end, rounded after every cluster.
    const QStringList texts = {
        QStringLiteral("Hello, world"), QStringLiteral("AVATAR To Wy"), QStringLiteral("office ffl fi"),
        QString::fromUtf8("Съешь же ещё этих мягких булок"), QString::fromUtf8("שלום עולם"),
        QString::fromUtf8("سلام عليكم"), QString::fromUtf8("مرحبا ١٢٣"),
        QString::fromUtf8("abc אבג 123 بتث def"), QString::fromUtf8("(א!) [x]. «اب»"),
        QString::fromUtf8("été ạ̈"), QString::fromUtf8("אָבּ عَرَبِ"),
        QString::fromUtf8("x 👍 y 𝐀 z"), QString::fromUtf8("א‏ב a‍b"),
        QStringLiteral(" "), QStringLiteral("  a  "), QString(),
    };
    for (const QString& family : {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")}) {
        TFont f;
        f.SetName(family);
        f.SetHeight(family.startsWith(QLatin1Char('D')) ? -13 : -20);
        for (const QString& text : texts) {
            QTextLayout alone(text, f.ToQFont());
            PrepareBackendLayout(alone);
            std::vector<TShapedCluster> clusters;
            ASSERT_TRUE(MeasuredClusters(*alone.engine(), clusters)) << text.toStdString();
            QTextLayout again(text, f.ToQFont());
            PrepareBackendLayout(again);
            QVector<int> advances;
            ASSERT_TRUE(MeasuredAdvances(*again.engine(), advances)) << text.toStdString();
            EXPECT_EQ(advances, LaidEndToEnd(clusters, text.size())) << family.toStdString() << " " << text.toStdString();
        }
    }
}

TEST(QtTextBackend, UnitsTakenForGraphemesOfTheirOwnAreBoundedOnBothSides)
{
    // Measuring skips finding grapheme bounds in a text whose every unit is a grapheme of its own. In
    // texts of all the units taken so, in random orders, a grapheme boundary stands before and after
    // every unit; a text with a unit that combines, joins, controls, pairs or is put before the next
    // one is not taken.
    QString all;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c(static_cast<char16_t>(u));
        if (EveryUnitAGrapheme(QStringView(&c, 1)))
            all += c;
    }
    EXPECT_GT(all.size(), 1200);
    EXPECT_TRUE(EveryUnitAGrapheme(all));
    unsigned seed = 77;
    for (int round = 0; round < 20; ++round) {
        QString text = all;
        for (qsizetype i = text.size() - 1; i > 0; --i) {
            seed = seed * 1103515245u + 12345u;
            std::swap(text[i], text[static_cast<qsizetype>((seed >> 8) % static_cast<unsigned>(i + 1))]);
        }
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype i = 0; i <= text.size(); ++i) {
            graphemes.setPosition(i);
            ASSERT_TRUE(graphemes.isAtBoundary()) << "before unit " << i << " U+" << std::hex
                << (i < text.size() ? text[i].unicode() : 0);
        }
    }
    for (const char16_t other : {u'\t', u'\r', u'\n', char16_t(0x00AD), char16_t(0x0301), char16_t(0x0483),
             char16_t(0x05B8), char16_t(0x0600), char16_t(0x064E), char16_t(0x0670), char16_t(0x200C),
             char16_t(0x200D), char16_t(0x200F), char16_t(0xD83D), char16_t(0xDC4D), char16_t(0xFE0F)}) {
        const QString text = QStringLiteral("ab") + QChar(other) + QStringLiteral("cd");
        EXPECT_FALSE(EveryUnitAGrapheme(text)) << std::hex << unsigned(other);
    }
}

TEST(QtTextBackend, APassAnswersEveryTextAndFontWithTheAdvancesItHasAlone)
{
    // A pass keeps the advances it measured by font and text, and the glyphs' advances by font:
    // texts of one length that differ in a letter or in order, and one text in other sizes and
    // weights (advances that fit four bits, and larger ones), each get in the pass, measured once or
    // again, what a backend that measured nothing before gives them outside one.
    const QString texts[] = {QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
        QString::fromUtf8("\u05E2\u05D5\u05DC\u05DD \u05E9\u05DC\u05D5\u05DD"),
        QString::fromUtf8("\u05E9\u05DC\u05D5\u05E1 \u05E2\u05D5\u05DC\u05DD"),
        QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645"),
        QString::fromUtf8("\u0430\u0431\u0432 \u0645\u0631\u062D\u0628\u0627 w"),
        QString::fromUtf8("x\u0301y\u05D0z\u0308")};
    std::vector<TFont> fonts;
    for (const int height : {-13, -40}) {
        for (const bool bold : {false, true}) {
            TFont f;
            f.SetHeight(height);
            if (bold)
                f.SetStyle(TFontStyles{TFontStyle::fsBold});
            fonts.push_back(f);
        }
    }
    std::vector<std::vector<QVector<int>>> alone(fonts.size(), std::vector<QVector<int>>(std::size(texts)));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        for (std::size_t k = 0; k < std::size(texts); ++k) {
            TQtTextBackend fresh;
            fresh.Advances(fonts[i], texts[k], alone[i][k]);
            ASSERT_EQ(alone[i][k].size(), texts[k].size());
        }
    }
    TQtTextBackend b;
    const TMeasuringPass pass(b);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            for (std::size_t k = 0; k < std::size(texts); ++k) {
                QVector<int> inPass;
                b.Advances(fonts[i], texts[k], inPass);
                EXPECT_EQ(inPass, alone[i][k]) << "font " << i << ", text " << k << ", round " << round;
            }
        }
    }
    // The texts of one length differ: a pass that told them apart by length alone would fail above.
    EXPECT_NE(alone[0][0], alone[0][1]);
    EXPECT_NE(alone[0][0], alone[0][2]);
    EXPECT_NE(alone[0][0], alone[2][0]);
}

TEST(QtTextBackend, PassesOneAfterAnotherInTheMemoryTheyKeepAnswerAsAlone)
{
    // A backend keeps the memory of a pass for the next one. Passes that measure other texts in it
    // (many short ones, more than one block of them; long ones, with advances that fit four bits and
    // wider ones, in blocks of their own, which a later pass takes for pieces of other sizes), and
    // texts measured again in a later pass, get what a backend that measured nothing gives them.
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD ");
    const QString arabic = QString::fromUtf8("\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 ");
    struct TPassCase
    {
        int Height;
        QString Unit;
        int Repeats; // of the long text
        int Short;   // short texts
    };
    const TPassCase passes[] = {{-13, arabic, 2, 100}, {-60, hebrew, 3000, 2500}, {-60, arabic, 900, 2500},
        {-13, arabic, 4000, 2500}, {-60, hebrew, 1, 10}, {-13, hebrew, 3000, 2500}};
    TQtTextBackend b;
    for (std::size_t p = 0; p < std::size(passes); ++p) {
        TFont f;
        f.SetHeight(passes[p].Height);
        // The pass's long text and the short ones, each differing from the others.
        std::vector<QString> texts{passes[p].Unit.repeated(passes[p].Repeats)};
        for (int k = 0; k < passes[p].Short; ++k)
            texts.push_back(passes[p].Unit.repeated(1 + k % 4) + QString::number(k * 7 + int(p)));
        std::vector<QVector<int>> inPass(texts.size());
        {
            const TMeasuringPass pass(b);
            for (int round = 0; round < 2; ++round)
                for (std::size_t k = 0; k < texts.size(); ++k)
                    b.Advances(f, texts[k], inPass[k]);
        }
        // Texts all differ: outside a pass, a backend measures each one afresh.
        TQtTextBackend fresh;
        for (std::size_t k = 0; k < texts.size(); k += k < 40 ? 1 : 29) {
            QVector<int> alone;
            fresh.Advances(f, texts[k], alone);
            EXPECT_EQ(inPass[k], alone) << "pass " << p << ", text " << k;
        }
    }
}

TEST(QtTextBackend, CharactersThatAreNotPrintedTakeNoRoomAndLeaveTheNextWhereItIsDrawn)
{
    // A soft hyphen or a line end has an advance in the font but is not printed: the glyphs after
    // it are drawn right after the x, and their clusters start there (asking a layout for one
    // grapheme's glyphs places them after the unprinted advance).
    TQtTextBackend b;
    TFont f;
    f.SetHeight(-16);
    for (const QString& text : {QString::fromUtf8("x\u00ADy\u05D0"), QString::fromUtf8("x\r\ny\u05D0")}) {
        const TTextRunLayout run = b.LayoutRun(f, text, TTextDirection::tdLeftToRight);
        ASSERT_GE(run.Clusters.size(), 3u);
        const TGlyphCluster& x = run.Clusters[0];
        const TGlyphCluster& hidden = run.Clusters[1];
        const TGlyphCluster& y = run.Clusters[2];
        EXPECT_EQ(y.Start, text.indexOf(QLatin1Char('y')));
        EXPECT_EQ(hidden.Width, 0) << text.toStdString();
        EXPECT_EQ(y.X, x.X + x.Width) << text.toStdString();

        // Given advances, the y moves with its own cluster, not with the unprinted one.
        std::vector<int> given(static_cast<std::size_t>(text.size()), 0);
        given[0] = 20;
        given[1] = 10;
        given[static_cast<std::size_t>(y.Start)] = 20;
        given.back() = 20;
        QImage img(100, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            QPainter painter(&img);
            b.DrawLayout(painter, f, Qt::black, QPoint(0, 0), b.LayoutRun(f, text, TTextDirection::tdLeftToRight, given));
        }
        auto inked = [&](int from, int to) {
            for (int px = from; px < to; ++px)
                for (int py = 0; py < img.height(); ++py)
                    if (qGray(img.pixel(px, py)) < 128)
                        return true;
            return false;
        };
        EXPECT_FALSE(inked(20, 30)) << text.toStdString(); // the unprinted character's room
        EXPECT_TRUE(inked(30, 40)) << text.toStdString();  // the y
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

// Point sizes read from files may be anything: the height they make stays within an int, so a huge
// size stays a huge one instead of wrapping round to a small or negative one.
TEST(Font, HugeSizesKeepTheirSign)
{
    TFont font;
    font.SetPixelsPerInch(96);
    for (const int points : {10, 536870922, 2147483647, -536870922}) {
        SCOPED_TRACE(points);
        font.SetSize(points);
        EXPECT_EQ(font.Height() < 0, points > 0);
        EXPECT_EQ(font.Size() > 0, points > 0);
    }
    font.SetSize(10);
    EXPECT_EQ(font.Height(), -13);
    EXPECT_EQ(font.Size(), 10);
}

// Advances of glyphs in fonts of absurd sizes add up to the largest extent, not round to negative
// ones, so that nothing measured seems to fit where it does not.
TEST(CumulativeExtents, SumsEndAtTheLargestExtent)
{
    const QVector<int> advances{2000000000, 2000000000, 5};
    QVector<int> extents;
    int fit = -1;
    EXPECT_EQ(CumulativeExtents(advances, 2000000001, &fit, &extents), INT_MAX);
    EXPECT_EQ(extents, QVector<int>({2000000000, INT_MAX, INT_MAX}));
    EXPECT_EQ(fit, 1);
}
