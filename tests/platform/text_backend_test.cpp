// Text measuring of both backends: fixed boxes for exact tests, Qt fonts whose extents add up.
#include "platform/canvas.h"
#include "platform/text/text_backend.h"

#include <QChar>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <algorithm>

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
