// The colour button: its defaults, OnChange, presses with and without an arrow, vetoes, the
// disabled look, system colours, and a picture of the button dropped down.
#include "colour_fixture.h"

#include "util/colour/ut_color_square.h"

#include "tests/support/temp_dir.h"

#include <QDir>
#include <QPainter>
#include <QTest>
#include <QToolButton>

TEST_F(TColourButtonTest, StartsBlackAndReportsEveryRealChangeOnce)
{
    // A separate button without a parent shows the untouched defaults; the fixture's own button
    // has already been given a geometry of 73 by 21.
    TUtColorButton fresh;
    EXPECT_EQ(fresh.Color(), clBlack);
    EXPECT_EQ(fresh.size(), QSize(42, 21));
    EXPECT_EQ(fresh.ArrowWidth(), 13);
    EXPECT_EQ(fresh.EdgeWidth(), 4);
    EXPECT_EQ(fresh.OtherCaption(), "&Other...");
    EXPECT_TRUE(fresh.ButtonShowsPalette());
    EXPECT_FALSE(fresh.Palette().isVisible());

    // Four assignments give two reports: black is the colour the button already has, and the
    // second red repeats the first.
    Button->SetColor(clBlack);
    Button->SetColor(clRed);
    Button->SetColor(clRed);
    Button->SetColor(clBtnFace);
    EXPECT_EQ(Changes, (std::vector<TColor>{clRed, clBtnFace}));
}

TEST_F(TColourButtonTest, WithoutButtonShowsPaletteOnlyTheArrowOpensIt)
{
    Button->SetButtonShowsPalette(false);
    // This press lands on the swatch, so it only takes the focus. The button is 73 pixels wide, so
    // the next press is at x = 68, within the 13 pixels of the arrow at its right end.
    Click(Button, QPoint(10, 10));
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_TRUE(Button->hasFocus());
    Click(Button, QPoint(Button->width() - 5, 10));
    EXPECT_TRUE(Palette().isVisible());
}

TEST_F(TColourButtonTest, APaletteShowingHandlerCanKeepThePaletteClosed)
{
    int asked = 0;
    // The answer goes back through the canShow reference. The count proves that the palette stayed
    // closed because the handler was asked, and that one press asks once.
    Button->OnPaletteShowing = [&](QObject*, bool& canShow) {
        ++asked;
        canShow = false;
    };
    Click(Button);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Palette().isVisible());
}

TEST_F(TColourButtonTest, WithoutAnArrowThePressRunsTheChooserAtOnce)
{
    // With no arrow there is no palette step. The fake chooser confirms by default and answers
    // 0x123456, which is the colour expected below.
    Button->SetArrowWidth(0);
    Button->SetOptions({TColorDialogOption::cdFullOpen});
    Click(Button);
    EXPECT_FALSE(Palette().isVisible());
    ASSERT_EQ(Chooser.Calls.size(), 1u);
    EXPECT_EQ(Chooser.Calls[0].Options, TColorDialogOptions{TColorDialogOption::cdFullOpen});
    EXPECT_EQ(Button->Color(), 0x123456);
    EXPECT_EQ(Changes, std::vector<TColor>{0x123456});
    // The button was given no custom colours, yet it holds the full list of sixteen after a
    // confirmed choice.
    EXPECT_EQ(Button->CustomColors().size(), 16);
}

TEST_F(TColourButtonTest, ADisabledButtonIgnoresPressesAndHatchesItsSwatch)
{
    Button->SetColor(clRed);
    // Taken before the button is disabled, so that the same pixels can be compared in both states.
    const QImage enabled = Button->grab().toImage();
    Button->setEnabled(false);
    Click(Button);
    EXPECT_FALSE(Palette().isVisible());
    const QImage disabled = Button->grab().toImage();
    // The swatch lies between the edge width and the arrow area.
    int red = 0;
    int other = 0;
    // Covers x 6 to 53 and y 6 to 14, which is 48 * 9 = 432 pixels. The enabled picture must be
    // red in every one, so a pixel of another colour in the disabled picture comes from the
    // hatching.
    for (int x = 6; x < 54; ++x)
        for (int y = 6; y < 15; ++y) {
            EXPECT_EQ(PixelOf(enabled, x, y), clRed) << x << "," << y;
            (PixelOf(disabled, x, y) == clRed ? red : other)++;
        }
    // Some red must show through, but less than half: at most 215 of the 432 pixels.
    EXPECT_GT(red, 0);
    EXPECT_GT(other, red);
}

TEST_F(TColourButtonTest, SystemColoursShowAsTheirPaletteColour)
{
    // Pins the system colours while the scope lives, so the painted pixels can be compared with
    // values from the same table whatever the desktop's theme is. It has to be in place before the
    // button is grabbed.
    const TSysColorsScope fixed(TSysColors::Fixed());
    Button->SetColor(clBtnFace);
    const QImage picture = Button->grab().toImage();
    // The low byte of a system colour is the index that Rgb takes, hence the mask.
    EXPECT_EQ(PixelOf(picture, 20, 10), static_cast<TColor>(TSysColors::Fixed().Rgb(clBtnFace & 0xFF)));
    // The swatch's frame is the dark shadow colour.
    EXPECT_EQ(PixelOf(picture, 4, 4), static_cast<TColor>(TSysColors::Fixed().Rgb(cl3DDkShadow & 0xFF)));

    // A system colour that has the value of a palette colour starts the keyboard there.
    Button->SetColor(clWindow);
    Button->setFocus();
    QTest::keyClick(Button, Qt::Key_Space);
    ASSERT_TRUE(Palette().isVisible());
    // Square 0 is the white one. It is highlighted although the button holds clWindow, so the
    // match is made on the resolved value and not on the constant.
    EXPECT_TRUE(Palette().Squares()[0]->Highlighted());
    QTest::keyClick(&Palette(), Qt::Key_Escape);
    // Cancelling must leave the system colour itself, not the plain white it resolves to.
    EXPECT_EQ(Button->Color(), clWindow);
}

TEST_F(TColourButtonTest, SquaresPaintTheirFramesAndTheirHighlight)
{
    const TSysColorsScope fixed(TSysColors::Fixed());
    const TSysColors& sys = TSysColors::Fixed();
    auto rgb = [&](TColor system) { return static_cast<TColor>(sys.Rgb(system & 0xFF)); };
    TUtColorSquare square;
    square.SetColor(clRed);
    const QImage plain = square.grab().toImage();
    // The samples follow the diagonal: three frame layers inwards from the top left corner, two
    // layers near the bottom right one, then the fill in the middle.
    EXPECT_EQ(PixelOf(plain, 0, 0), rgb(clBtnFace));
    EXPECT_EQ(PixelOf(plain, 1, 1), rgb(clBtnShadow));
    EXPECT_EQ(PixelOf(plain, 2, 2), rgb(cl3DDkShadow));
    EXPECT_EQ(PixelOf(plain, 16, 16), rgb(clBtnHighlight));
    EXPECT_EQ(PixelOf(plain, 15, 15), rgb(clBtnFace));
    EXPECT_EQ(PixelOf(plain, 9, 9), clRed);
    square.SetHighlighted(true);
    const QImage lit = square.grab().toImage();
    // The highlight changes the two outer layers at this corner; the third layer and the fill stay
    // as they were.
    EXPECT_EQ(PixelOf(lit, 0, 0), rgb(cl3DDkShadow));
    EXPECT_EQ(PixelOf(lit, 1, 1), rgb(clBtnHighlight));
    EXPECT_EQ(PixelOf(lit, 2, 2), rgb(cl3DDkShadow));
    EXPECT_EQ(PixelOf(lit, 9, 9), clRed);
}

TEST_F(TColourButtonTest, PictureOfTheButtonDroppedDown)
{
    Button->SetColor(clTeal);
    Button->SetOtherCaption(QStringLiteral("&Другой..."));
    Click(Button);
    ASSERT_TRUE(Palette().isVisible());
    // The mouse rests over the lime square.
    QTest::mouseMove(Palette().Squares()[8], QPoint(5, 5));

    // Both areas are in global coordinates, because the palette is a window of its own.
    // Subtracting the top left corner of their union turns them into positions in the picture.
    const QRect windowArea(Window->mapToGlobal(QPoint(0, 0)), Window->size());
    const QRect paletteArea(Palette().pos(), Palette().size());
    const QRect all = windowArea.united(paletteArea);
    QImage picture(all.size(), QImage::Format_RGB32);
    // A new QImage has undefined contents, and the two areas need not cover their whole union.
    picture.fill(Qt::white);
    {
        // The block ends the painter before the picture is saved and read.
        QPainter painter(&picture);
        painter.drawPixmap(windowArea.topLeft() - all.topLeft(), Window->grab());
        // Drawn second, so the palette covers the window where the two overlap.
        painter.drawPixmap(paletteArea.topLeft() - all.topLeft(), Palette().grab());
    }
    const QString folder = qEnvironmentVariableIsSet("PELMAR_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("PELMAR_SCREENSHOT_DIR")
                               : QDir::tempPath() + QStringLiteral("/pelmar-screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/colour_button_dropped_down.png")));
    // The palette shows its colours where they belong.
    EXPECT_EQ(PixelOf(picture, paletteArea.x() - all.x() + 2 + 11, paletteArea.y() - all.y() + 2 + 22 + 11), clRed);
}
