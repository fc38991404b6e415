// The palette: its 20 colours and layout, choosing with the mouse and the keyboard, the other
// button through the colour chooser with the custom colours kept, and closing without a choice.
#include "colour_fixture.h"

#include "util/colour/ut_color_square.h"

#include <QTest>
#include <QToolButton>

namespace {

// The palette's colours in grid order, as 0x00BBGGRR values.
const TColor ExpectedColors[20] = {
    0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, 0x0000FF, 0x000080, 0x00FFFF, 0x008080, 0x00FF00, 0x008000,
    0xFFFF00, 0x808000, 0xFF0000, 0x800000, 0xFF00FF, 0x800080, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

} // namespace

TEST_F(TColourButtonTest, PaletteHoldsTwentyColoursFourToARowAndResizesWithTheSquares)
{
    struct TCase
    {
        int Size;
        QRect Other;
        QRect Custom;
        int ClientWidth;
    };
    const TCase cases[] = {{22, QRect(0, 116, 66, 22), QRect(66, 116, 22, 22), 88},
                           {30, QRect(0, 156, 90, 30), QRect(90, 156, 30, 30), 120}};
    for (const TCase& c : cases) {
        Palette().SetButtonSize(c.Size);
        ASSERT_EQ(Palette().Squares().size(), 20);
        for (int i = 0; i < 20; ++i) {
            const TUtColorSquare* square = Palette().Squares()[i];
            EXPECT_EQ(square->Color(), ExpectedColors[i]) << i;
            EXPECT_EQ(square->geometry(), QRect(i % 4 * c.Size, i / 4 * c.Size, c.Size, c.Size)) << i;
        }
        EXPECT_EQ(Palette().OtherButton()->geometry(), c.Other);
        EXPECT_EQ(Palette().CustomSquare()->geometry(), c.Custom);
        EXPECT_EQ(Palette().CustomSquare()->Color(), clWhite);
        EXPECT_EQ(Palette().Client()->width(), c.ClientWidth);
        // The window reaches 8 pixels below the other button, its frame included.
        EXPECT_EQ(Palette().height(), c.Other.y() + c.Other.height() + 8);
    }
}

TEST_F(TColourButtonTest, AClickedSquareBecomesTheButtonsColourAndClosesThePalette)
{
    const TSysColorsScope fixed(TSysColors::Fixed());
    Click(Button);
    ASSERT_TRUE(Palette().isVisible());
    EXPECT_EQ(Palette().pos(), Button->mapToGlobal(QPoint(0, Button->height())));
    // The press was released over the palette: the swatch is drawn released again.
    EXPECT_EQ(PixelOf(Button->grab().toImage(), 4, 4), static_cast<TColor>(TSysColors::Fixed().Rgb(cl3DDkShadow & 0xFF)));
    EXPECT_EQ(Palette().SelectedColor(), clBlack);
    Click(Palette().Squares()[4]);
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_EQ(Button->Color(), 0x0000FF);
    EXPECT_EQ(Changes, std::vector<TColor>{0x0000FF});
    EXPECT_EQ(Palette().ModalResult(), TModalResult::mrOk);

    // The same colour again changes nothing.
    Click(Button);
    Click(Palette().Squares()[4]);
    EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(TColourButtonTest, ASecondPressAndAPressOutsideCloseThePaletteWithoutAChoice)
{
    Click(Button);
    ASSERT_TRUE(Palette().isVisible());
    Click(Button);
    EXPECT_FALSE(Palette().isVisible());

    Click(Button);
    ASSERT_TRUE(Palette().isVisible());
    Click(Window.get(), QPoint(200, 180));
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_EQ(Palette().ModalResult(), TModalResult::mrCancel);
    EXPECT_TRUE(Changes.empty());

    // The palette survives its closing and drops down again.
    Click(Button);
    EXPECT_TRUE(Palette().isVisible());
}

TEST_F(TColourButtonTest, TheKeyboardOpensMovesChoosesAndCancels)
{
    Button->setFocus();
    Button->SetColor(0xC0C0C0);
    Changes.clear();
    PressKey(Button, Qt::Key_Space);
    ASSERT_TRUE(Palette().isVisible());
    // The current colour is the keyboard's starting point.
    EXPECT_TRUE(Palette().Squares()[2]->Highlighted());
    PressKey(&Palette(), Qt::Key_Right);
    PressKey(&Palette(), Qt::Key_Down);
    EXPECT_TRUE(Palette().Squares()[7]->Highlighted());
    EXPECT_FALSE(Palette().Squares()[2]->Highlighted());
    PressKey(&Palette(), Qt::Key_Return);
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_EQ(Button->Color(), 0x008080);

    PressKey(Button, Qt::Key_Return);
    ASSERT_TRUE(Palette().isVisible());
    PressKey(&Palette(), Qt::Key_Left);
    PressKey(&Palette(), Qt::Key_Escape);
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_EQ(Palette().ModalResult(), TModalResult::mrCancel);
    EXPECT_EQ(Changes, std::vector<TColor>{0x008080});
}

TEST_F(TColourButtonTest, TheKeyboardReachesTheOtherButtonAndTheCustomSquare)
{
    Button->setFocus();
    PressKey(Button, Qt::Key_Space);
    ASSERT_TRUE(Palette().isVisible());
    // From black (square 1) down past the last row onto the other button.
    for (int i = 0; i < 5; ++i)
        PressKey(&Palette(), Qt::Key_Down);
    EXPECT_TRUE(Palette().OtherButton()->isDown());
    PressKey(&Palette(), Qt::Key_Right);
    EXPECT_TRUE(Palette().CustomSquare()->Highlighted());
    PressKey(&Palette(), Qt::Key_Left);
    PressKey(&Palette(), Qt::Key_Space);
    ASSERT_EQ(Chooser.Calls.size(), 1u);
    EXPECT_EQ(Button->Color(), 0x123456);
}

TEST_F(TColourButtonTest, TheOtherButtonRunsTheChooserAndKeepsItsSixteenCustomColours)
{
    Button->SetColor(clRed);
    Button->SetCustomColors({QStringLiteral("ColorA=0000FF"), QStringLiteral("ColorC=00FF00")});
    Changes.clear();
    bool paletteShownDuringChoice = false;
    Chooser.During = [&] {
        // The palette stays while the dialog is open, even when asked to close.
        Palette().close();
        paletteShownDuringChoice = Palette().isVisible();
    };
    Chooser.EditCustomColors = [](TCustomColors& colors) { colors[3] = 0x0A0B0C; };
    Click(Button);
    Click(Palette().OtherButton());
    ASSERT_EQ(Chooser.Calls.size(), 1u);
    EXPECT_TRUE(paletteShownDuringChoice);
    EXPECT_EQ(Chooser.Calls[0].Color, clRed);
    TCustomColors given;
    given.fill(clWhite);
    given[0] = 0x0000FF;
    given[2] = 0x00FF00;
    EXPECT_EQ(Chooser.Calls[0].CustomColors, given);
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_EQ(Palette().CustomSquare()->Color(), 0x123456);
    EXPECT_EQ(Button->Color(), 0x123456);
    EXPECT_EQ(Changes, std::vector<TColor>{0x123456});
    ASSERT_EQ(Button->CustomColors().size(), 16);
    EXPECT_EQ(Button->CustomColors()[0], "ColorA=0000FF");
    EXPECT_EQ(Button->CustomColors()[3], "ColorD=0A0B0C");
    EXPECT_EQ(Button->CustomColors()[15], "ColorP=FFFFFF");

    // The next choice starts from the kept custom colours; the custom square picks its colour.
    Chooser.EditCustomColors = nullptr;
    Button->SetColor(clBlack);
    Click(Button);
    Click(Palette().OtherButton());
    ASSERT_EQ(Chooser.Calls.size(), 2u);
    given[3] = 0x0A0B0C;
    EXPECT_EQ(Chooser.Calls[1].CustomColors, given);
    Button->SetColor(clBlack);
    Click(Button);
    Click(Palette().CustomSquare());
    EXPECT_EQ(Button->Color(), 0x123456);
}

TEST_F(TColourButtonTest, CancellingTheChooserKeepsTheColour)
{
    Button->SetColor(clLime);
    Changes.clear();
    Chooser.Confirm = false;
    Click(Button);
    Click(Palette().OtherButton());
    EXPECT_EQ(Chooser.Calls.size(), 1u);
    EXPECT_FALSE(Palette().isVisible());
    EXPECT_EQ(Palette().ModalResult(), TModalResult::mrCancel);
    EXPECT_EQ(Button->Color(), clLime);
    EXPECT_TRUE(Changes.empty());
    EXPECT_TRUE(Button->CustomColors().isEmpty());
}

TEST_F(TColourButtonTest, ChoosingTheCustomSquaresOwnColourInTheChooserStillTakesIt)
{
    // The custom square is white from the start: the choice must not be lost for lack of a change.
    Chooser.Result = clWhite;
    Click(Button);
    Click(Palette().OtherButton());
    EXPECT_EQ(Button->Color(), clWhite);
    EXPECT_EQ(Changes, std::vector<TColor>{clWhite});
}
