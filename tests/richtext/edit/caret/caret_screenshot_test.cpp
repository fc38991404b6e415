// The caret and a selection with real fonts: a caret inside a Cyrillic word and a selection over two paragraphs; the images go to PELMAR_SCREENSHOTS when it names a folder.
#include "caret_fixture.h"

class CaretScreenshotTest : public CaretTest
{
protected:
    CaretScreenshotTest()
    {
        UseRealFont();
        Edit->resize(420, 90);
        AddPara(QStringLiteral("Съешь же ещё этих мягких"));
        AddPara(QStringLiteral("французских булок, да выпей чаю."));
        Format();
        Focus();
    }
};

TEST_F(CaretScreenshotTest, TheCaretStandsBetweenTheLettersOfACyrillicWord)
{
    // Inside "мягких", after "мя".
    const int offs = QStringLiteral("Съешь же ещё этих мя").size() + 1;
    PlaceCaret(0, offs);
    const QRect caret = Data().CaretRect();
    ASSERT_FALSE(caret.isNull());
    // The stops run left to right, one per letter; the caret is the one after "я".
    for (int i = 1; i < Data().CharEnds.Count(); ++i)
        EXPECT_GT(Data().CharEnds[i]->X, Data().CharEnds[i - 1]->X);
    EXPECT_EQ(Data().CharEnds.Count(), QStringLiteral("Съешь же ещё этих мягких").size() + 1);
    EXPECT_EQ(caret.left(), Data().CharEnds[offs - 1]->X);
    EXPECT_EQ(caret.width(), 1);
    EXPECT_EQ(caret.height(), Data().DrawItems()[0]->Height + 2);
    const QImage plain = Painted(false);
    const QImage shown = Painted();
    // Exactly the bar's pixels are inverted.
    EXPECT_EQ(Differing(plain, shown), caret.height());
    SaveImage(shown.scaled(shown.size() * 2), QStringLiteral("caret_cyrillic.png"));
}

TEST_F(CaretScreenshotTest, ASelectionOverTwoParagraphsEndsAtTheCaret)
{
    Data().SetSelectionBounds(0, 10, 1, 11);
    int sItem, sOffs, eItem, eOffs;
    Data().GetSelectionBounds(sItem, sOffs, eItem, eOffs, true);
    EXPECT_EQ(std::vector<int>({sItem, sOffs, eItem, eOffs}), std::vector<int>({0, 10, 1, 11}));
    EXPECT_EQ(Data().GetCurItemNo(), 1);
    EXPECT_EQ(Data().GetOffsetInCurItem(), 11);
    const QImage shown = Painted();
    // The selection colour fills both lines: from "ещё" to the end of the first, and the second's start.
    const QRgb highlight = ToQColor(clHighlight).rgb();
    const auto selectedIn = [&](const TDVDrawLineInfo& d) {
        int n = 0;
        for (int y = d.Top; y < d.Top + d.Height; ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += shown.pixel(x, y) == highlight;
        return n;
    };
    EXPECT_GT(selectedIn(*Data().DrawItems()[0]), 0);
    EXPECT_GT(selectedIn(*Data().DrawItems()[1]), 0);
    const QRect caret = Data().CaretRect();
    EXPECT_EQ(caret.top(), Data().DrawItems()[1]->Top - 2);
    SaveImage(shown.scaled(shown.size() * 2), QStringLiteral("caret_selection.png"));
}
