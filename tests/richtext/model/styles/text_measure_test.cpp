// Measuring Unicode item text: extents without zero-width characters, caret positions, ranges drawn.
#include "style_fixture.h"

#include "richtext/model/styles/text_measure.h"
#include "richtext/model/text/unicode_text.h"

namespace {

class TextMeasureTest : public StyleTest
{
protected:
    // A canvas in the reference font: 10 pixels a character.
    std::unique_ptr<TCanvas> Reference()
    {
        auto canvas = Canvas();
        // A negative height sets the size of the characters themselves, without the extra leading,
        // here 11 pixels.
        canvas->Font.SetHeight(-11);
        canvas->Font.SetColor(clRed);
        canvas->Brush.Color = clYellow;
        return canvas;
    }
    // Tells the raw functions to read the bytes as Unicode. Empty options make them read ANSI.
    const TDVItemOptions Unicode{dvioUnicode};
};

} // namespace

TEST_F(TextMeasureTest, ExtentsIgnoreZeroWidthCharacters)
{
    auto canvas = Reference();
    const QString text = QString::fromUtf8("ab\u200Bc\u2060d");
    // This backend gives the zero-width space 10 pixels like other characters, so the six
    // characters would measure 60. The 40 below shows that both zero-width ones were taken out.
    EXPECT_EQ(DVUZeroWidthSpaceWidth(*canvas), 10);
    EXPECT_EQ(DVUGetTextExtentW(*canvas, text).width(), 40);
    EXPECT_EQ(DVUGetTextExtentW(*canvas, QStringLiteral("abcd")).width(), 40);

    QVector<int> extents;
    int fit = -1;
    DVUGetTextExtentEx(*canvas, text, &extents, fit, 25);
    // Extents are running totals, and a zero-width character repeats the one before it. With a
    // limit of 25, a, b and the zero-width space fit at 20, while c would reach 30.
    EXPECT_EQ(extents, QVector<int>({10, 20, 20, 30, 30, 40}));
    EXPECT_EQ(fit, 3);
    // Without an array the count still skips the zero-width characters.
    DVUGetTextExtentEx(*canvas, text, nullptr, fit, 35);
    // At a limit of 35 the count takes in c at 30 and the joiner after it. Only d, at 40, is left
    // out.
    EXPECT_EQ(fit, 5);
    // The impossible start value proves that the call writes the count even for an empty text.
    fit = -1;
    EXPECT_EQ(DVUGetTextExtentEx(*canvas, QString(), &extents, fit, 10), QSize());
    EXPECT_EQ(fit, 0);

    // Raw item text: Unicode with the correction, ANSI as it is.
    DVUGetTextExtentExRaw(*canvas, DVUWideToRaw(text), 1000, Unicode, &extents, fit);
    EXPECT_EQ(extents.last(), 40);
    DVUGetTextExtentExRaw(*canvas, "abc", 15, {}, &extents, fit);
    // The array is filled for the whole text, though only the first character fits into 15.
    EXPECT_EQ(extents, QVector<int>({10, 20, 30}));
    EXPECT_EQ(fit, 1);
}

TEST_F(TextMeasureTest, LongTextsNeverOverrunTheirBuffers)
{
    auto canvas = Reference();
    QString text;
    // Every third character has no width, which leaves 100000 visible ones. The text also ends
    // with a zero-width one, at index 149999.
    for (int i = 0; i < 150000; ++i)
        text += i % 3 == 2 ? QChar(0x200B) : QChar(u'x');
    QVector<int> extents;
    int fit = 0;
    DVUGetTextExtentEx(*canvas, text, &extents, fit, 1000000); // the last character ends right at the limit
    // Stops the test here on a wrong size, since last() needs a filled array.
    ASSERT_EQ(extents.size(), 150000);
    EXPECT_EQ(extents.last(), 100000 * 10);
    EXPECT_EQ(fit, 150000);
    std::vector<int> positions;
    ASSERT_TRUE(DVUGetCharPositions(*canvas, DVUWideToRaw(text), positions, 1000000, Unicode));
    // There is one caret position before each character and one after the last, hence one more
    // than the text's length.
    EXPECT_EQ(positions.size(), 150001u);
    EXPECT_EQ(positions.back(), 1000001);
}

TEST_F(TextMeasureTest, CaretPositions)
{
    auto canvas = Reference();
    struct Case
    {
        const char* What;
        QString Text;
        int Expected;
        std::vector<int> Positions;
    };
    // From the second position on, a caret stands one pixel past the extent: extents 10, 20, 30
    // give 11, 21, 31. The first is 0. Positions count UTF-16 units, so the emoji takes two
    // entries, and both carry the 21 that follows the pair.
    const Case cases[] = {
        {"plain letters", "abc", 30, {0, 11, 21, 31}},
        {"inside a surrogate pair: after the pair", QString::fromUtf8("a😀b"), 30, {0, 11, 21, 21, 31}},
        {"inside a combining sequence: after it", QString::fromUtf8("e\u0301x"), 20, {0, 11, 11, 21}},
        {"zero-width characters take no room", QString::fromUtf8("a\u200Bb"), 20, {0, 11, 11, 21}},
        {"one pixel off is usable", "abc", 31, {0, 11, 21, 31}},
    };
    for (const Case& c : cases) {
        std::vector<int> positions;
        EXPECT_TRUE(DVUGetCharPositions(*canvas, DVUWideToRaw(c.Text), positions, c.Expected, Unicode)) << c.What;
        EXPECT_EQ(positions, c.Positions) << c.What;
    }
    std::vector<int> positions;
    // The text measures 30, two pixels off the expected 32 and beyond the tolerance of one. The
    // call fails and sets all four positions to -1.
    EXPECT_FALSE(DVUGetCharPositions(*canvas, DVUWideToRaw("abc"), positions, 32, Unicode));
    EXPECT_EQ(positions, std::vector<int>(4, -1));

    int left = 0, right = 0;
    ASSERT_TRUE(DVUGetRangeCoords(*canvas, DVUWideToRaw("abcd"), 2, left, right, 40, Unicode, 2));
    // Characters are counted from 1 here: the second and third run from caret position 11 to 31.
    EXPECT_EQ(left, 11);
    EXPECT_EQ(right, 31);
    EXPECT_FALSE(DVUGetRangeCoords(*canvas, DVUWideToRaw("abcd"), 2, left, right, 50, Unicode, 2));

    // Right to left: the first character on the right.
    canvas->TextAlign = TA_RTLREADING;
    ASSERT_TRUE(DVUGetCharPositions(*canvas, DVUWideToRaw("abc"), positions, 30, Unicode));
    // Positions run down from the full width, and the one-pixel shift of the other direction is
    // absent.
    EXPECT_EQ(positions, std::vector<int>({30, 20, 10, 0}));
    ASSERT_TRUE(DVUGetRangeCoords(*canvas, DVUWideToRaw("abc"), 1, left, right, 30, Unicode, 1));
    // Character 1 lies between carets 30 and 20, and the coordinates come back ordered, so left
    // stays the smaller.
    EXPECT_EQ(left, 20);
    EXPECT_EQ(right, 30);

    std::vector<int> advances;
    int glyphs = 0;
    // The canvas is still set to right to left from the steps above and has to be switched back.
    canvas->TextAlign = 0;
    EXPECT_TRUE(DVUGetGlyphPlacement(*canvas, DVUWideToRaw(QString::fromUtf8("e\u0301x😀")), advances, glyphs, 30, Unicode));
    // Five UTF-16 units make three glyphs: the accent joins its letter and the surrogate pair
    // counts once.
    EXPECT_EQ(glyphs, 3);
    EXPECT_EQ(advances, std::vector<int>({10, 10, 10}));
}

TEST_F(TextMeasureTest, DrawingARangeOfCharacters)
{
    {
        // The block releases the canvas before the rows of the image are read.
        auto canvas = Reference();
        EXPECT_FALSE(DVUDrawTextBiDi(10, 10, 40, false, Unicode, 2, 3, *canvas, *canvas, DVUWideToRaw("abcd"), 12));
        EXPECT_TRUE(DVUDrawTextBiDi(10, 10, 40, true, Unicode, 2, 3, *canvas, *canvas, DVUWideToRaw("abcd"), 12));
        // Placement off by more than a pixel: nothing drawn.
        EXPECT_FALSE(DVUDrawCharRangeBiDi(10, 30, 60, Unicode, 1, 4, *canvas, *canvas, DVUWideToRaw("abcd"), 12));
    }
    // Only characters 2 and 3 are painted, with their background below the text.
    EXPECT_EQ(Row(12, 10, 60, clRed), std::string(10, '.') + std::string(20, 'X') + std::string(20, '.'));
    // Row 21 is the last of the 12 rows from 10, so the background fills the full height, yet only
    // under the two characters.
    EXPECT_EQ(Row(21, 10, 60, clYellow), std::string(10, '.') + std::string(20, 'X') + std::string(20, '.'));
    // The refused call was placed at 30 with a width of 60 for a text of 40, and its row stays
    // empty.
    EXPECT_EQ(Row(32, 10, 60, clRed), std::string(50, '.'));
}
