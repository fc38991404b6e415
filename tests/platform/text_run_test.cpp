// Runs of text: shaping and visual order, given advances, lines under and through text, fonts
// that follow the device and scale in the fixed backend.
#include "platform/canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Ten UTF-16 units: four letters, the space at unit 4, then five letters. The direction test below
// relies on where that space stands.
const QString Arabic = QString::fromUtf8("\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645"); // a greeting
const QString Hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");                              // four letters

// The fill is needed because a new QImage holds undefined pixels. Two images from here with equal
// sizes start out identical, so a later comparison sees only what was drawn.
QImage White(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    return img;
}

bool Inked(const QImage& img, int x, int y)
{
    // qGray runs from 0 for black to 255 for white, so the pale fringe of an antialiased glyph
    // does not count as ink. The point must lie inside the image.
    return qGray(img.pixel(x, y)) < 160;
}

// Gives the first text unit of each cluster in the order the layout stores them, so a test can
// compare the visual order with a plain list.
std::vector<int> Starts(const TTextRunLayout& run)
{
    std::vector<int> starts;
    for (const TGlyphCluster& c : run.Clusters)
        starts.push_back(c.Start);
    return starts;
}

// Clusters of a laid-out run lie side by side from the left edge, in visual order.
void ExpectSideBySide(const TTextRunLayout& run)
{
    // x is the sum of the widths passed so far: clusters 20, 30 and 25 wide must start at 0, 20
    // and 50. An empty run must have width 0.
    int x = 0;
    for (const TGlyphCluster& c : run.Clusters) {
        EXPECT_EQ(c.X, x) << "cluster at unit " << c.Start;
        x += c.Width;
    }
    EXPECT_EQ(run.Width, x);
}

TEST(TextRun, UnderlineAndStrikeOutRunOverSpacesInBothBackends)
{
    const std::shared_ptr<TTextBackend> backends[] = {std::make_shared<TFixedTextBackend>(10, 8, 2),
                                                      std::make_shared<TQtTextBackend>()};
    for (const auto& backend : backends) {
        for (TFontStyle line : {TFontStyle::fsUnderline, TFontStyle::fsStrikeOut}) {
            QImage img = White(260, 40);
            int width = 0;
            TTextMetrics m;
            {
                // The canvas lives only in this block, so it is destroyed before the pixels of img
                // are read.
                TCanvas c(&img);
                c.SetTextBackend(backend);
                c.Font.SetHeight(-16);
                c.Font.SetColor(clBlack);
                c.Font.SetStyle(line);
                c.Brush.Style = TBrushStyle::bsClear;
                width = c.TextWidth(QStringLiteral("ab    cd"));
                m = c.TextMetrics();
                c.TextOut(10, 5, QStringLiteral("ab    cd"));
            }
            // TextOut takes the top of the line, here 5, so the baseline is at 5 + Ascent. Both
            // positions count upwards from the baseline, which is why they are subtracted: a
            // negative one lands below it.
            const int centre = 5 + m.Ascent
                - (line == TFontStyle::fsUnderline ? m.UnderlinePosition : m.StrikeoutPosition);
            // Guards the loop below, which would check no column at all if the width came out as
            // zero.
            ASSERT_GT(width, 50);
            // The range includes the columns of the four spaces, where no glyph leaves ink and
            // only the line itself can.
            for (int x = 10; x < 10 + width; ++x)
                EXPECT_TRUE(Inked(img, x, centre)) << "column " << x << (line == TFontStyle::fsUnderline ? " under" : " through");
            // The line must begin and end with the text: the columns just before and just after
            // the measured width stay white.
            EXPECT_FALSE(Inked(img, 9, centre));
            EXPECT_FALSE(Inked(img, 10 + width, centre));
        }
    }
}

TEST(TextRun, FixedBackendMeasuresFontsBySizeWeightAndStretch)
{
    TFixedTextBackend b(10, 8, 2);
    struct Case
    {
        int height;
        TFontStyles style;
        int stretch;
        // Each character is rounded to whole pixels before the characters are added up: at height
        // -8 one is 7.27, so 7, and three make 21, while rounding the total would give 22.
        int width; // of "abc"
        // Ascent 8 and descent 2 are scaled and rounded separately and then added. Bold and
        // stretch change the width but not this value.
        int lineHeight;
    } cases[] = {
        {-11, {}, 100, 30, 10},                    // the reference font
        {-8, {}, 100, 21, 7},                      // 10 × 8/11 = 7 per character; 6 + 1
        {-40, {TFontStyle::fsBold}, 100, 132, 36}, // 10 × 40/11 × 6/5 = 44; 29 + 7
        {-22, {}, 200, 120, 20},                   // twice the size, twice as wide
    };
    for (const Case& c : cases) {
        TFont f;
        f.SetHeight(c.height);
        f.SetStyle(c.style);
        f.SetStretch(c.stretch);
        EXPECT_EQ(b.Extent(f, u"abc"), QSize(c.width, c.lineHeight)) << c.height;
        EXPECT_EQ(b.Metrics(f).Height, c.lineHeight) << c.height;
    }
}

TEST(TextRun, CanvasFontFollowsTheDeviceResolutionPerAxis)
{
    QImage page(20, 20, QImage::Format_RGB32);
    page.setDotsPerMeterX(23622); // 600 dpi
    page.setDotsPerMeterY(23622);
    TCanvas fine(&page);
    fine.Font.SetSize(10);
    // 10 points at 600 dpi are 10 × 600 / 72 = 83.3 pixels, rounded to 83. The sign is negative,
    // as for the other character heights here.
    EXPECT_EQ(fine.Font.Height(), -83);
    EXPECT_EQ(fine.PixelsPerInch(), 600);
    // The line of an 83-pixel font, not of a 13-pixel one.
    EXPECT_GE(fine.TextMetrics().Height, 83);
    // The upper bound is 124 in integer arithmetic, which leaves room for ascent and descent
    // beyond the nominal 83 pixels.
    EXPECT_LT(fine.TextMetrics().Height, 83 * 3 / 2);

    QImage odd(20, 20, QImage::Format_RGB32);
    odd.setDotsPerMeterX(11811); // 300 dpi across
    odd.setDotsPerMeterY(5906);  // 150 dpi down
    TCanvas canvas(&odd);
    EXPECT_EQ(canvas.PixelsPerInchX(), 300);
    EXPECT_EQ(canvas.PixelsPerInchY(), 150);
    canvas.Font.SetSize(12);
    // The height follows the vertical resolution: 12 × 150 / 72 = 25. The horizontal 300 dpi would
    // have given 50.
    EXPECT_EQ(canvas.Font.Height(), -25);
}

TEST(TextRun, RightToLeftRunsComeInVisualOrder)
{
    TQtTextBackend qt;
    TFont f;
    f.SetHeight(-16);
    const TTextRunLayout hebrew = qt.LayoutRun(f, Hebrew, TTextDirection::tdRightToLeft);
    // The first letter read is the rightmost, so the leftmost cluster is the last letter, unit 3.
    EXPECT_EQ(Starts(hebrew), (std::vector<int>{3, 2, 1, 0}));
    for (const TGlyphCluster& c : hebrew.Clusters)
        EXPECT_TRUE(c.RightToLeft);
    ExpectSideBySide(hebrew);

    // Latin inside a right-to-left run keeps its own order; the Hebrew word goes to the right.
    const QString mixed = QStringLiteral("ab ") + Hebrew;
    const TTextRunLayout rtl = qt.LayoutRun(f, mixed, TTextDirection::tdRightToLeft);
    // Units 0 and 1 are the Latin letters, 2 is the space and 3 to 6 are Hebrew. Read from the
    // right edge, the Latin pair comes first with its letters still in order 0, 1, then the space,
    // then the Hebrew letters running left.
    EXPECT_EQ(Starts(rtl), (std::vector<int>{6, 5, 4, 3, 2, 0, 1}));
    const TTextRunLayout ltr = qt.LayoutRun(f, mixed, TTextDirection::tdLeftToRight);
    // The same text in a left-to-right run: only the Hebrew part is reversed, so unit 6 follows
    // the space.
    EXPECT_EQ(Starts(ltr), (std::vector<int>{0, 1, 2, 6, 5, 4, 3}));

    TFixedTextBackend fixed;
    const TTextRunLayout boxes = fixed.LayoutRun(f, u"abc", TTextDirection::tdRightToLeft);
    // The fixed backend reverses even Latin letters here, whereas the Qt backend above keeps them
    // in their own order inside a right-to-left run.
    EXPECT_EQ(Starts(boxes), (std::vector<int>{2, 1, 0}));
    ExpectSideBySide(boxes);
}

// A cluster's direction is the one the bidirectional ordering resolved, not its character's own:
// a space between two Arabic words reads right to left, also in a left-to-right run, and a space
// between Latin and Hebrew takes the run's direction.
TEST(TextRun, ClustersTellTheDirectionTheOrderingGaveThem)
{
    TQtTextBackend qt;
    TFont f;
    f.SetHeight(-16);
    // Looks up the cluster that begins exactly at the given unit. The question mark for no match
    // equals neither direction, so a missing cluster fails the expectation.
    const auto direction = [](const TTextRunLayout& run, int Start) {
        for (const TGlyphCluster& c : run.Clusters)
            if (c.Start == Start)
                return c.RightToLeft ? 'r' : 'l';
        return '?';
    };
    const QString text = QStringLiteral("ab ") + Arabic;
    const TTextRunLayout ltr = qt.LayoutRun(f, text, TTextDirection::tdLeftToRight);
    EXPECT_EQ(direction(ltr, 2), 'l');
    // Three units of Latin and space come before the Arabic text, whose own space is its unit 4,
    // hence unit 7.
    EXPECT_EQ(direction(ltr, 3 + 4), 'r');
    EXPECT_EQ(direction(ltr, 0), 'l');
    const TTextRunLayout rtl = qt.LayoutRun(f, text, TTextDirection::tdRightToLeft);
    EXPECT_EQ(direction(rtl, 2), 'r');
    EXPECT_EQ(direction(rtl, 3 + 4), 'r');
    EXPECT_EQ(direction(rtl, 0), 'l');
}

TEST(TextRun, ArabicIsDrawnAsQPainterDrawsIt)
{
    TFont f;
    f.SetHeight(-20);
    f.SetColor(clBlack);
    const QFont qf = [&] {
        QFont q = f.ToQFont();
        return q;
    }();
    // The right-to-left reading flag must not change how a purely Arabic text is drawn, so both
    // alignments are held against the same reference drawing.
    for (unsigned align : {TA_LEFT | TA_TOP, TA_LEFT | TA_TOP | TA_RTLREADING}) {
        QImage ours = White(220, 40);
        QImage theirs = White(220, 40);
        int ascent = 0;
        {
            TCanvas c(&ours);
            c.SetTextBackend(std::make_shared<TQtTextBackend>());
            c.Font.Assign(f);
            c.Brush.Style = TBrushStyle::bsClear;
            c.TextAlign = align;
            // TextOut is given the top of the line but QPainter::drawText the baseline, so the
            // reference is drawn this much lower to match.
            ascent = c.TextMetrics().Ascent;
            c.TextOut(10, 5, Arabic);
        }
        {
            QPainter p(&theirs);
            p.setFont(qf);
            p.setPen(Qt::black);
            p.drawText(QPoint(10, 5 + ascent), Arabic);
        }
        EXPECT_EQ(ours, theirs) << "align " << align;
        // Two blank images would also be equal, so the ink is counted to prove that something was
        // drawn.
        int inked = 0;
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                inked += Inked(ours, x, y);
        EXPECT_GT(inked, 50);
    }
}

TEST(TextRun, SimpleTextIsDrawnAsQPainterDrawsItFirstAndWhenItsGlyphsAreKnown)
{
    // One backend serves all twelve drawings, two passes of two families and three texts. A new
    // one for each drawing would have nothing kept from the first pass when the second begins.
    const auto backend = std::make_shared<TQtTextBackend>();
    // Letters of three pages of the basic plane in two families whose glyphs are numbered apart,
    // each drawn twice: the second time every glyph comes from what the first drawing looked up.
    for (int pass = 0; pass < 2; ++pass)
        for (const QString& family : {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans Mono")})
            for (const QString& text : {QStringLiteral("Hello, world 123"), QString::fromUtf8("Съешь ещё булок"),
                     QString::fromUtf8("\u2013 Über \u2116 5 \u2014")}) {
                TFont f;
                f.SetName(family);
                f.SetHeight(-20);
                f.SetColor(clBlack);
                QImage ours = White(300, 40);
                QImage theirs = White(300, 40);
                int ascent = 0;
                {
                    TCanvas c(&ours);
                    c.SetTextBackend(backend);
                    c.Font.Assign(f);
                    c.Brush.Style = TBrushStyle::bsClear;
                    ascent = c.TextMetrics().Ascent;
                    c.TextOut(10, 5, text);
                }
                {
                    QPainter p(&theirs);
                    p.setFont(f.ToQFont());
                    p.setPen(Qt::black);
                    p.drawText(QPoint(10, 5 + ascent), text);
                }
                EXPECT_EQ(ours, theirs) << family.toStdString() << ": " << text.toStdString() << ", pass " << pass;
            }
}

TEST(TextRun, ShapedTextMeasuresWhatItDraws)
{
    TQtTextBackend qt;
    TFont f;
    f.SetHeight(-20);
    QVector<int> adv;
    qt.Advances(f, Arabic, adv);
    // There is one advance per UTF-16 unit, not per glyph, so the array has ten entries whatever
    // the shaping joins.
    ASSERT_EQ(adv.size(), Arabic.size());
    int sum = 0;
    for (int a : adv)
        sum += a;
    EXPECT_EQ(qt.Extent(f, Arabic).width(), sum);
    const TTextRunLayout run = qt.LayoutRun(f, Arabic, TTextDirection::tdRightToLeft);
    // The laid-out width may differ by a pixel from the sum of whole advances, while Extent must
    // equal that sum exactly.
    EXPECT_NEAR(run.Width, sum, 1);
    // The letters are joined: the word is not as wide as its letters standing alone.
    int alone = 0;
    // A string of one letter is shaped in its isolated form. If Advances measured letters without
    // regard to their neighbours, both sums would agree.
    for (QChar ch : Arabic)
        alone += qt.Extent(f, QString(ch)).width();
    EXPECT_NE(sum, alone);
}

TEST(TextRun, GivenAdvancesPlaceClustersNotCharacters)
{
    TQtTextBackend qt;
    TFont f;
    f.SetHeight(-16);
    // e with a combining acute accent is one cluster of two units.
    const QString text = QString::fromUtf8("e\u0301xy");
    // One entry per unit. A cluster is as wide as its units together, so e and its accent take 20
    // + 0, x starts at 20, y at 50, and the run ends at 75.
    const int advances[] = {20, 0, 30, 25};
    const TTextRunLayout run = qt.LayoutRun(f, text, TTextDirection::tdLeftToRight, advances);
    // Asserted rather than expected, because the lines below index the clusters.
    ASSERT_EQ(run.Clusters.size(), 3u);
    EXPECT_EQ(run.Clusters[0].Length, 2);
    EXPECT_EQ(run.Clusters[1].X, 20);
    EXPECT_EQ(run.Clusters[2].X, 50);
    EXPECT_EQ(run.Width, 75);

    // Drawn: the accent stays on its e, the x starts at 20, the y at 50.
    QImage img = White(120, 30);
    {
        TCanvas c(&img);
        c.SetTextBackend(std::make_shared<TQtTextBackend>());
        c.Font.Assign(f);
        c.Font.SetColor(clBlack);
        c.Brush.Style = TBrushStyle::bsClear;
        c.ExtTextOut(0, 0, 0, nullptr, text, advances);
    }
    // Counts the columns in a half-open range that hold any ink. The break makes a column count
    // once however many of its pixels are dark.
    auto inkedColumns = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < img.height(); ++y)
                if (Inked(img, x, y)) {
                    ++n;
                    break;
                }
        return n;
    };
    EXPECT_GT(inkedColumns(0, 12), 0);  // e and its accent
    EXPECT_EQ(inkedColumns(12, 20), 0); // the gap the advance opened
    EXPECT_GT(inkedColumns(20, 30), 0); // x
    EXPECT_EQ(inkedColumns(30, 50), 0);
    EXPECT_GT(inkedColumns(50, 60), 0); // y
}

TEST(TextRun, AShorterAdvanceArrayIsRefused)
{
    // Two advances cannot cover the three units of abc. Both backends must throw, and the canvas
    // must let the exception reach its caller.
    const int two[] = {10, 10};
    TQtTextBackend qt;
    TFixedTextBackend fixed;
    TFont f;
    EXPECT_THROW(qt.LayoutRun(f, u"abc", TTextDirection::tdLeftToRight, two), std::invalid_argument);
    EXPECT_THROW(fixed.LayoutRun(f, u"abc", TTextDirection::tdLeftToRight, two), std::invalid_argument);
    QImage img = White(50, 20);
    TCanvas c(&img);
    EXPECT_THROW(c.ExtTextOut(0, 0, 0, nullptr, QStringLiteral("abc"), two), std::invalid_argument);
    // An array of exactly the text's length is enough.
    EXPECT_NO_THROW(c.ExtTextOut(0, 0, 0, nullptr, QStringLiteral("ab"), two));
}

TEST(TextRun, FontConversionKeepsWhatBothModelsHave)
{
    TFont f;
    f.SetName(QStringLiteral("DejaVu Serif"));
    f.SetHeight(-17);
    f.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    f.SetStretch(150);
    const QFont q = f.ToQFont();
    // The sign is dropped on the way to QFont, whose pixel size is positive, and comes back in
    // FromQFont.
    EXPECT_EQ(q.pixelSize(), 17);
    EXPECT_EQ(q.stretch(), 150);
    const TFont back = TFont::FromQFont(q);
    EXPECT_EQ(back.Name(), f.Name());
    EXPECT_EQ(back.Height(), -17);
    EXPECT_EQ(back.Style(), f.Style());
    EXPECT_EQ(back.Stretch(), 150);

    QFont points(QStringLiteral("DejaVu Sans"));
    points.setPointSize(9);
    // A font given in points needs a resolution to become pixels: 9 × 96 / 72 = 12, and at 600 dpi
    // 75.
    EXPECT_EQ(TFont::FromQFont(points, 96).Height(), -12);
    EXPECT_EQ(TFont::FromQFont(points, 600).Height(), -75);

    // A stretched font measures wider.
    TQtTextBackend qt;
    // Copied before f is reset to 100, so the two fonts differ in stretch alone.
    TFont wide = f;
    wide.SetStretch(200);
    f.SetStretch(100);
    // Asks for more than one and a half times the width, not exactly double.
    EXPECT_GT(qt.Extent(wide, u"mmmm").width(), qt.Extent(f, u"mmmm").width() * 3 / 2);
}

} // namespace
