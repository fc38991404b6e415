// Text in a rectangle on the fixed-metrics backend: alignment, word breaks, ellipsis, prefixes.
#include "platform/canvas.h"

#include <QChar>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

namespace {

class DrawTextTest : public ::testing::Test
{
protected:
    TTextBackendScope FScope{std::make_shared<TFixedTextBackend>(10, 8, 2)};
    TCanvas FMeasure;

    QRect calc(const QString& text, int width, unsigned flags)
    {
        // The start height of 1 cannot pass for a result, since the expected heights are multiples
        // of 10.
        QRect r(0, 0, width, 1);
        FMeasure.DrawText(text, r, flags | DT_CALCRECT);
        return r;
    }
};

TEST_F(DrawTextTest, CalcRectOfLinesAndWordBreaksAtExactWidths)
{
    // "aa bb" needs 5 * 10 = 50, so at 49 each word takes its own line and the height grows from
    // 20 to 30. The pair \r\n is one line break, and a lone \r or \n is one too. Empty text still
    // has the height of one line.
    struct Case
    {
        const char* text;
        int width;
        unsigned flags;
        int w;
        int h;
    } cases[] = {
        {"abc", 5, DT_SINGLELINE, 30, 10},
        {"a\r\nbb", 100, 0, 20, 20},
        {"a\nbb\rccc", 100, 0, 30, 30},
        {"aa bb cc", 50, DT_WORDBREAK, 50, 20},   // "aa bb" fits exactly
        {"aa bb cc", 49, DT_WORDBREAK, 20, 30},
        {"aa   bb", 20, DT_WORDBREAK, 20, 20},    // spaces at a break count for nothing
        {"abcdefgh", 30, DT_WORDBREAK, 80, 10},   // one long word stays whole
        {"abcdefgh", 30, DT_WORDBREAK | DT_EDITCONTROL, 30, 30}, // unless breaking like an edit box
        {"", 30, DT_WORDBREAK, 0, 10},
    };
    for (const Case& c : cases) {
        const QRect r = calc(QString::fromUtf8(c.text), c.width, c.flags);
        EXPECT_EQ(r.width(), c.w) << c.text << " in " << c.width;
        EXPECT_EQ(r.height(), c.h) << c.text << " in " << c.width;
    }
}

TEST_F(DrawTextTest, WordBreaksDropTheSpacesAtABreakAndAlwaysEnd)
{
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // At width -5 nothing fits, yet each line must take at least one word, or one character with
    // DT_EDITCONTROL, or breaking would never end. In " ab  " the leading space counts and the
    // trailing ones do not: 10 + 20 = 30.
    struct Case
    {
        QString text;
        int width;
        unsigned flags;
        int w;
        int h;
    } cases[] = {
        {QStringLiteral("abcdefgh ij kl"), 50, DT_WORDBREAK, 80, 20}, // "ij kl" fits after the long word
        {QStringLiteral("ab cd"), -5, DT_WORDBREAK, 20, 20},          // a rectangle narrower than nothing
        {QStringLiteral(" ab  "), -5, DT_WORDBREAK, 30, 10},
        {QStringLiteral("ab cd"), -5, DT_WORDBREAK | DT_EDITCONTROL, 10, 40},
        {pair + QStringLiteral("a"), 5, DT_WORDBREAK | DT_EDITCONTROL, 10, 20}, // the pair stays whole
    };
    for (const Case& c : cases) {
        const QRect r = calc(c.text, c.width, c.flags);
        EXPECT_EQ(r.width(), c.w) << c.text.toStdString() << " in " << c.width;
        EXPECT_EQ(r.height(), c.h) << c.text.toStdString() << " in " << c.width;
    }
}

TEST_F(DrawTextTest, EditControlShowsWholeLinesEndingInAnEllipsis)
{
    auto backend = std::make_shared<TFixedTextBackend>(10, 8, 2);
    // Narrow dots make "bb..." 20 + 3 * 2 = 26 wide against 30 for "bbb", so column 27 tells the
    // two apart.
    backend->SetCharWidth(QLatin1Char('.'), 2);
    TTextBackendScope scope(backend);
    QImage img(40, 30, QImage::Format_ARGB32);
    auto inked = [&](int x, int y) { return img.pixel(x, y) != qRgb(255, 255, 255); };
    for (const bool editControl : {false, true}) {
        img.fill(Qt::white);
        {
            TCanvas c(&img);
            // A clear brush fills no background behind the text, so a pixel that is not white is
            // ink.
            c.Brush.Style = TBrushStyle::bsClear;
            QRect r(0, 0, 30, 25); // two and a half lines
            c.DrawText(QStringLiteral("aaa bbb ccc"), r,
                       DT_WORDBREAK | DT_END_ELLIPSIS | (editControl ? DT_EDITCONTROL : 0u));
        }
        EXPECT_TRUE(inked(29, 5));
        // Row 24 is the last one inside the rectangle and belongs to the third line, which covers
        // rows 20 to 29.
        EXPECT_EQ(inked(22, 24), !editControl) << "the half-visible third line";
        // The second line is "bbb", or "bb..." (26 pixels) when the third one is left out.
        EXPECT_TRUE(inked(25, 15));
        EXPECT_EQ(inked(27, 15), !editControl);
    }
}

TEST_F(DrawTextTest, EndEllipsisKeepsTheLongestFittingPrefix)
{
    // The ellipsis takes 30, leaving 30 for three letters; at 59 the remaining 29 hold only two.
    EXPECT_EQ(calc(QStringLiteral("abcdefgh"), 60, DT_SINGLELINE | DT_END_ELLIPSIS).width(), 60); // "abc..."
    EXPECT_EQ(calc(QStringLiteral("abcdefgh"), 59, DT_SINGLELINE | DT_END_ELLIPSIS).width(), 50); // "ab..."
    EXPECT_EQ(calc(QStringLiteral("abcdefgh"), 80, DT_SINGLELINE | DT_END_ELLIPSIS).width(), 80); // fits
}

TEST_F(DrawTextTest, PrefixCharactersUnlessNoPrefix)
{
    // "&&" shows as one ampersand, giving 3 * 10, while a single one marks the next letter and
    // takes no width.
    EXPECT_EQ(calc(QStringLiteral("a&&b"), 100, DT_SINGLELINE).width(), 30);
    EXPECT_EQ(calc(QStringLiteral("&File"), 100, DT_SINGLELINE).width(), 40);
    EXPECT_EQ(calc(QStringLiteral("&File"), 100, DT_SINGLELINE | DT_NOPREFIX).width(), 50);
}

TEST_F(DrawTextTest, AlignmentPlacesTheBoxes)
{
    QImage img(100, 30, QImage::Format_ARGB32);
    img.fill(Qt::white);
    auto inkAt = [&](int x, int y) { return img.pixel(x, y) != qRgb(255, 255, 255); };
    {
        // The canvas lives in its own block so that painting has ended before the pixels are read.
        TCanvas c(&img);
        c.Brush.Style = TBrushStyle::bsClear;
        c.Font.SetColor(clBlack);
        QRect r(0, 0, 100, 30);
        c.DrawText(QStringLiteral("ab"), r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    }
    // The text is 20 wide and 10 high, so it covers columns 80 to 99 and, centred, rows (30 - 10)
    // / 2 = 10 to 19.
    EXPECT_TRUE(inkAt(80, 10));
    EXPECT_TRUE(inkAt(99, 19));
    EXPECT_FALSE(inkAt(79, 10));
    EXPECT_FALSE(inkAt(85, 9));
    EXPECT_FALSE(inkAt(85, 20));
}

TEST_F(DrawTextTest, TextIsClippedToTheRectangle)
{
    QImage img(100, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        TCanvas c(&img);
        c.Brush.Style = TBrushStyle::bsClear;
        QRect r(0, 0, 25, 20);
        c.DrawText(QStringLiteral("abcdef"), r, DT_SINGLELINE);
    }
    // The third character spans columns 20 to 29, so the edge at 25 cuts through it.
    EXPECT_NE(img.pixel(24, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(25, 5), qRgb(255, 255, 255));
}

} // namespace
