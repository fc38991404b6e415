// Right-to-left text with a real font: the caret stops and the selection follow the glyphs as drawn, in right-to-left paragraphs and in left-to-right ones; the images go to PELMAR_SCREENSHOTS when it names a folder.
#include "caret_fixture.h"

namespace {

class CaretRightToLeftTest : public CaretTest
{
protected:
    CaretRightToLeftTest()
    {
        UseRealFont();
        LeftToRight = Sheet.ParaStyles().Count();
        Sheet.ParaStyles().Add().BiDiMode = dvbdLeftToRight;
        RightToLeft = Sheet.ParaStyles().Count();
        Sheet.ParaStyles().Add().BiDiMode = dvbdRightToLeft;
        Edit->resize(420, 90);
    }
    int LeftToRight = 0;
    int RightToLeft = 0;
};

const QString Greeting = QString::fromUtf8("مرحبا بالعالم"); // "hello world"

} // namespace

// Every caret position of a line, shown, is found again by a click on the caret; inside the
// Arabic word the stops run right to left as its letters are drawn, and a selection of its second
// and third letter is painted where they are drawn, between the carets before and after them.
TEST_F(CaretRightToLeftTest, CaretsAndSelectionsFollowTheDrawnLetters)
{
    struct TCase
    {
        const char* What;
        QString Text;
        int ParaNo;
        int Word; // where the word of the greeting starts
    };
    const QString ltrText = QStringLiteral("abc ") + Greeting + QStringLiteral(" def");
    const TCase cases[] = {
        {"right-to-left paragraph", Greeting, RightToLeft, 0},
        {"Latin inside a right-to-left paragraph", QString::fromUtf8("مرحبا abc بالعالم"), RightToLeft, 0},
        {"Arabic inside a left-to-right paragraph", ltrText, LeftToRight, 4},
        {"Arabic inside a paragraph of no direction", ltrText, 0, 4},
    };
    const QRgb highlight = ToQColor(clHighlight).rgb();
    int shot = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Data().Clear();
        AddPara(c.Text, 0, c.ParaNo);
        Format();
        Focus();
        std::string lost;
        std::vector<int> x(size_t(c.Text.size() + 2), 0);
        for (int offs = 1; offs <= c.Text.size() + 1; ++offs) {
            PlaceCaret(0, offs);
            const QRect caret = Data().CaretRect();
            x[size_t(offs)] = caret.left();
            const TDVDrawLineInfo* d = Data().DrawItems()[Data().CaretDrawItemNo];
            int no = -1, drawOffs = -1, itemNo = -1, itemOffs = -1;
            Data().FindDrawItemAtPos(caret.left(), d->Top + d->Height / 2, no, drawOffs, false);
            Data().DrawItem2Item(no, drawOffs, itemNo, itemOffs);
            if (itemNo != 0 || itemOffs != offs)
                lost += " " + std::to_string(offs) + "->" + std::to_string(itemOffs) + "@"
                    + std::to_string(caret.left());
        }
        EXPECT_EQ(lost, "") << Stops();
        // After the word's first, second, third and fourth letter.
        for (int k = c.Word + 2; k < c.Word + 5; ++k)
            EXPECT_GT(x[size_t(k)], x[size_t(k + 1)]) << "offset " << k << ": " << Stops();

        Data().SetSelectionBounds(0, c.Word + 2, 0, c.Word + 4);
        const QImage shown = Painted(false);
        const TDVDrawLineInfo& d = *Data().DrawItems()[0];
        const int left = std::min(x[size_t(c.Word + 2)], x[size_t(c.Word + 4)]);
        const int right = std::max(x[size_t(c.Word + 2)], x[size_t(c.Word + 4)]);
        int inside = 0, outside = 0;
        for (int py = d.Top; py < d.Top + d.Height; ++py)
            for (int px = 0; px < shown.width(); ++px)
                if (shown.pixel(px, py) == highlight)
                    ++(px >= left - 1 && px <= right + 1 ? inside : outside);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0) << "between " << left << " and " << right;
        SaveImage(shown.scaled(shown.size() * 2), QStringLiteral("caret_right_to_left_%1.png").arg(++shot));
    }
}
