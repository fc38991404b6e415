// Drawing text in its style: underline kinds, overline, marks of special characters, fitted positions.
#include "style_fixture.h"

#include "platform/text/qt_text_backend.h"
#include "richtext/model/text/display_text.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/text/unicode_text.h"

#include <QDir>

namespace {

class TextDrawingTest : public StyleTest
{
protected:
    TDVStyle Sheet;
    // This reference is bound to an element of Sheet, so Sheet must be declared before it: members
    // are initialised in the order of declaration.
    TFontInfo& Style = Sheet.TextStyles()[0];

    TextDrawingTest()
    {
        Style.Size = 8; // 11 pixels: the fixed backend's reference font, 10 pixels a character
        Style.Color = clRed;
    }

    // Draws text in style 0 at (10, 10) in a piece of Width by 12.
    void Draw(const QString& Text, int Width, TDVTextDrawStates State = {}, int SpaceBefore = 0, bool Printing = false,
        bool PreviewCorrection = false)
    {
        // The canvas lives only for this call, so painting has ended before a test reads pixels or
        // refills the image.
        auto canvas = Canvas();
        // Font first, then the colours for the given state, then the text: DrawStyleText is given
        // a canvas already prepared for the same style number.
        Sheet.ApplyStyle(*canvas, 0, dvbdUnspecified, false, nullptr, false);
        Sheet.ApplyStyleColor(*canvas, 0, State, Printing, dvcmColor);
        // The piece starts at (10, 10) and is 12 high. 18 is the baseline, the top plus the ascent
        // of 8, so it must change together with the top.
        Sheet.DrawStyleText(DVUWideToRaw(Text), *canvas, 0, 0, 0, nullptr, SpaceBefore, 10, 10, Width, 12, 18, State,
            Printing, PreviewCorrection, dvcmColor, dvbdUnspecified, nullptr);
    }
};

} // namespace

TEST_F(TextDrawingTest, UnderlineKindsInPixels)
{
    // The underline centre is 9 pixels below the top (ascent 8, position 1 below the baseline).
    struct Case
    {
        TDVUnderlineType Type;
        // Counted from the top of the image, not of the text: the underline centre 9 pixels below
        // the top at 10 is row 19.
        int Row;
        std::string Pixels;
    };
    // Each pattern covers the 40 pixels of four characters, and the last dash is cut where the
    // text ends: dashes of 8 with gaps of 4 leave room for only 4 pixels of the fourth. Thick
    // lines fill rows 18 and 19, while double ones leave 19 empty between 18 and 20.
    const Case cases[] = {
        {dvutNormal, 19, std::string(40, 'X')},
        {dvutDotted, 19, "XX..XX..XX..XX..XX..XX..XX..XX..XX..XX.."},
        {dvutDashed, 19, "XXXXXXXX....XXXXXXXX....XXXXXXXX....XXXX"},
        {dvutLongDashed, 19, "XXXXXXXXXXXXXXXX........XXXXXXXXXXXXXXXX"},
        {dvutDashDotted, 19, "XXXXXXXX..XX..XXXXXXXX..XX..XXXXXXXX..XX"},
        {dvutThickDotted, 18, "XX..XX..XX..XX..XX..XX..XX..XX..XX..XX.."},
        {dvutThickDotted, 19, "XX..XX..XX..XX..XX..XX..XX..XX..XX..XX.."},
        {dvutThick, 18, std::string(40, 'X')},
        {dvutDouble, 18, std::string(40, 'X')},
        {dvutDouble, 19, std::string(40, '.')},
        {dvutDouble, 20, std::string(40, 'X')},
    };
    for (const Case& c : cases) {
        // Without a fresh background the pixels of the previous underline kind would remain and be
        // counted for this one.
        Image.fill(Qt::white);
        Style.Style = TFontStyle::fsUnderline;
        Style.UnderlineType = c.Type;
        // A colour other than the text's lets Row tell underline pixels from glyph pixels.
        Style.UnderlineColor = clBlue;
        Draw("abcd", 40);
        EXPECT_EQ(Row(c.Row, 10, 50, clBlue), c.Pixels) << c.Type << " row " << c.Row;
        EXPECT_EQ(Row(12, 10, 50, clRed), std::string(40, 'X')) << c.Type; // the text itself
    }
}

TEST_F(TextDrawingTest, UnderlineColourFollowsHoverAndSelection)
{
    Style.Jump = true;
    Style.Style = TFontStyle::fsUnderline;
    Style.HoverUnderlineColor = clLime;
    Draw("abcd", 40, dvtsHover);
    EXPECT_EQ(Row(19, 10, 50, clLime), std::string(40, 'X'));
    Image.fill(Qt::white);
    // Selection wins over hover: the underline takes the selected text colour and no lime is left.
    Draw("abcd", 40, {dvtsSelected, dvtsHover, dvtsControlFocused});
    EXPECT_EQ(Row(19, 10, 50, clLime), std::string(40, '.'));
    // The highlight colours are system colours and have to be resolved to RGB before they can be
    // compared with pixels.
    EXPECT_EQ(Row(19, 10, 50, ColorToRGB(clHighlightText)), std::string(40, 'X'));
    EXPECT_EQ(Row(12, 10, 50, ColorToRGB(clHighlight)), std::string(40, '.')); // the text covers the cell
}

TEST_F(TextDrawingTest, OverlineAndSpecialCharacterMarks)
{
    Style.StyleEx = dvfsOverline;
    Draw("    ", 40);
    // Four spaces have no ink, so the red can only be the overline. Reading from 5 to 55 shows
    // that it starts and ends with the text, and the row below shows that it is one pixel thick.
    EXPECT_EQ(Row(10, 5, 55, clRed), "....." + std::string(40, 'X') + ".....");
    EXPECT_EQ(Row(11, 10, 50, clRed), std::string(40, '.'));

    Image.fill(Qt::white);
    Style.StyleEx = {};
    // The marks get widths other than 10 to make centring visible: (10 - 4) / 2 = 3 pixels before
    // the dot and (10 - 6) / 2 = 2 before the degree sign. The text keeps its 50 pixels, because
    // each mark sits within the width of its space.
    Backend->SetCharWidth(QChar(0x00B7), 4);
    Backend->SetCharWidth(QChar(0x00B0), 6);
    const QString text = QString::fromUtf8("a b\u00A0c");
    Draw(text, 50, dvtsSpecialCharacters);
    // Each mark is centred in its space: the dot 3 pixels in, the degree sign 2.
    EXPECT_EQ(Row(12, 10, 60, clRed), "XXXXXXXXXX...XXXX...XXXXXXXXXX..XXXXXX..XXXXXXXXXX");
    Image.fill(Qt::white);
    // Without the state both kinds of space stay blank, and the letters stand at the same places
    // as before.
    Draw(text, 50);
    EXPECT_EQ(Row(12, 10, 60, clRed), "XXXXXXXXXX..........XXXXXXXXXX..........XXXXXXXXXX");
}

TEST_F(TextDrawingTest, PrintingSpreadsTheDifferenceOverTheCharacters)
{
    // Ten characters of 10 pixels in a piece of 103: one more pixel at characters 2, 4 and 6.
    Draw("a a a a a ", 103, {}, 0, true, true);
    // Builds a row from run lengths, starting with ink and switching after each run. Letters and
    // spaces alternate in the text, so each number is the width of one character.
    const auto expected = [](std::initializer_list<int> widths) {
        std::string s;
        bool ink = true;
        for (int w : widths) {
            s += std::string(size_t(w), ink ? 'X' : '.');
            ink = !ink;
        }
        return s;
    };
    // Characters count from 0 here. The ten widths add up to 103, so the text exactly fills its
    // piece.
    EXPECT_EQ(Row(12, 10, 113, clRed), expected({10, 10, 11, 10, 11, 10, 11, 10, 10, 10}));
    // Seven pixels narrower than formatted: one pixel more at each of characters 1 to 7.
    Image.fill(Qt::white);
    Draw("a a a a a ", 107, {}, 0, true, true);
    // Again the sum equals the piece, 107, and the first and the last two characters keep their 10
    // pixels.
    EXPECT_EQ(Row(12, 10, 117, clRed), expected({10, 11, 11, 11, 11, 11, 11, 11, 10, 10}));
    // A single character never takes the fitted path.
    Image.fill(Qt::white);
    Draw("a", 30, {}, 0, true, true);
    // The 20 spare pixels stay blank after the character instead of widening it.
    EXPECT_EQ(Row(12, 10, 40, clRed), std::string(10, 'X') + std::string(20, '.'));
}

TEST_F(TextDrawingTest, BlankBeforeTheTextTakesTheUnselectedBackground)
{
    Style.BackColor = clYellow;
    // The whole piece is the blank before an empty text. It stays yellow although the state is
    // selected and focused.
    Draw("", 20, {dvtsSelected, dvtsControlFocused}, 20);
    EXPECT_EQ(Row(12, 10, 30, clYellow), std::string(20, 'X'));
    Image.fill(Qt::white);
    // The width includes the blank: 20 of the 40 pixels come before the text, so "ab" starts at 30
    // and its glyphs cover the yellow from there.
    Draw("ab", 40, {}, 20);
    EXPECT_EQ(Row(12, 10, 50, clYellow), std::string(20, 'X') + std::string(20, '.'));
    EXPECT_EQ(Row(12, 30, 50, clRed), std::string(20, 'X'));
}

TEST_F(TextDrawingTest, SampleOfStyledText)
{
    // Real fonts: a few styles drawn as the viewer would, saved for a look when asked.
    QImage sample(420, 170, QImage::Format_RGB32);
    sample.fill(Qt::white);
    TDVStyle sheet;
    TFontInfos& styles = sheet.TextStyles();
    styles[1].Size = 16;
    // The three added styles are used below as numbers 6, 7 and 8, which relies on a new sheet
    // having six styles already.
    TFontInfo& dotted = styles.Add();
    dotted.Style = TFontStyle::fsUnderline;
    dotted.UnderlineType = dvutDotted;
    dotted.UnderlineColor = clRed;
    dotted.Size = 12;
    TFontInfo& doubled = styles.Add();
    doubled.Style = TFontStyle::fsUnderline;
    doubled.UnderlineType = dvutDouble;
    doubled.StyleEx = dvfsOverline;
    doubled.Size = 12;
    TFontInfo& wide = styles.Add();
    wide.CharScale = 150;
    wide.BackColor = clYellow;
    wide.Size = 12;
    struct Line
    {
        int StyleNo;
        QString Text;
        TDVTextDrawStates State;
    };
    const Line lines[] = {{1, QString::fromUtf8("Заголовок — Heading"), {}},
        {0, QString::fromUtf8("Normal text with\u00A0special  spaces"), dvtsSpecialCharacters},
        {4, QStringLiteral("A hyperlink, hovered"), dvtsHover}, {6, QStringLiteral("Dotted red underline"), {}},
        {7, QStringLiteral("Double underline and overline"), {}}, {8, QStringLiteral("Wide on yellow"), {}}};
    {
        // The inner block ends the canvas before the image's pixels are read.
        TCanvas canvas(&sample);
        canvas.SetTextBackend(std::make_shared<TQtTextBackend>());
        int y = 6;
        for (const Line& line : lines) {
            sheet.ApplyStyle(canvas, line.StyleNo, dvbdUnspecified, false, nullptr, false);
            sheet.ApplyStyleColor(canvas, line.StyleNo, line.State, false, dvcmColor);
            // Measured after ApplyStyle, because the width and the line metrics come from the font
            // just put on the canvas.
            const int width = canvas.TextWidth(line.Text);
            const int height = canvas.TextMetrics().Height;
            sheet.DrawStyleText(DVUWideToRaw(line.Text), canvas, 0, 0, line.StyleNo, nullptr, 0, 8, y, width, height,
                y + canvas.TextMetrics().Ascent, line.State, false, false, dvcmColor, dvbdUnspecified, nullptr);
            y += height + 8;
        }
    }
    // Only pure red pixels count. How many there are depends on the fonts present, so the check is
    // a lower bound and not an exact pattern.
    int red = 0;
    for (int yy = 0; yy < sample.height(); ++yy)
        for (int xx = 0; xx < sample.width(); ++xx)
            red += sample.pixel(xx, yy) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_GT(red, 20); // the dotted underline
    // With the variable unset the string is empty and no file is written. The enlarged copy keeps
    // hard pixel edges, since scaled() does not smooth by default.
    const QString folder = qEnvironmentVariable("PELMAR_SAMPLE_DIR");
    if (!folder.isEmpty()) {
        sample.save(QDir(folder).filePath("style_sheet_sample.png"));
        sample.scaled(sample.size() * 3).save(QDir(folder).filePath("style_sheet_sample_x3.png"));
    }
}
