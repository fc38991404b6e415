// Where lines break at spaces, in every alignment: the spaces after a break begin the next line
// (one taken by the trimmed layout), a justified paragraph is laid out word by word with a lone
// space its own piece, a line's trailing space at an item's end goes when the next item wraps, and
// no space lies past a line's edge or moves a line out of its alignment.
#include "format_fixture.h"

#include "richtext/model/graphics/graphic.h"

#include <QImage>

namespace {

std::unique_ptr<TDVGraphic> Picture(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return std::make_unique<TDVBitmapGraphic>(image);
}

} // namespace

class SpacesAtBreaksTest : public FormatTest
{
protected:
    SpacesAtBreaksTest()
    {
        Right = AddParaStyle(dvaRight, dvbdUnspecified);
        Centre = AddParaStyle(dvaCenter, dvbdUnspecified);
        Justified = AddParaStyle(dvaJustify, dvbdUnspecified);
        RightToLeft = AddParaStyle(dvaJustify, dvbdRightToLeft);
    }
    int AddParaStyle(TDVAlignment Alignment, TDVBiDiMode BiDiMode)
    {
        TParaInfo& para = AddPara();
        para.Alignment = Alignment;
        para.BiDiMode = BiDiMode;
        return ParaNo;
    }
    // One paragraph of Items in ParaNo laid out on lines TextWidth wide; "#" is a picture 10 pixels
    // wide, "@" one 80 wide.
    std::string Laid(const std::vector<QString>& Items, int ParaNo, int TextWidth, bool Trim = true)
    {
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.AreaWidth = TextWidth + 10;
        if (!Trim)
            doc.Flags.Exclude(dvflTrim);
        for (size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] == QLatin1String("#") || Items[i] == QLatin1String("@"))
                doc.AddPictureEx("p", Picture(Items[i] == QLatin1String("#") ? 8 : 78, 8), -1, dvvaBaseline);
            else
                doc.AddNL(Items[i], 0, i == 0 ? ParaNo : -1);
        }
        doc.Format(false);
        EXPECT_EQ(doc.TextWidth(), TextWidth);
        ExpectItemsPointAtTheirDrawItems(doc);
        return Dump(doc);
    }
    int Right = 0, Centre = 0, Justified = 0, RightToLeft = 0;
};

// Each paragraph laid out left-aligned, right-aligned, centred, justified and justified from right
// to left (which aligns as right-aligned text): the draw items "[item offs len x y w h]" of each,
// 10 pixels a character, margins of 5.
TEST_F(SpacesAtBreaksTest, SpacesAtABreakBeginTheNextLineInEveryAlignment)
{
    struct TCase
    {
        const char* What;
        std::vector<QString> Items;
        int TextWidth;
        const char* Left;
        const char* Right;
        const char* Centre;
        const char* Justified;
        const char* RightToLeft;
    };
    const TCase cases[] = {
        // The break's space is taken, the second begins the next line; justified, the lone space
        // is a piece of its own, which a line begins and keeps.
        {"two spaces on lines of two characters", {"aa  a"}, 20, "[0 1 2 5 5 20 10]|[0 4 2 5 15 20 10]",
            "[0 1 2 5 5 20 10]|[0 4 2 5 15 20 10]", "[0 1 2 5 5 20 10]|[0 4 2 5 15 20 10]",
            "[0 1 2 5 5 20 10]|[0 3 1 5 15 10 10]|[0 5 1 5 25 10 10]",
            "[0 1 2 5 5 20 10]|[0 3 1 15 15 10 10]|[0 5 1 15 25 10 10]"},
        {"two spaces on lines of one character", {"a  a"}, 10, "[0 1 1 5 5 10 10]|[0 3 1 5 15 10 10]|[0 4 1 5 25 10 10]",
            "[0 1 1 5 5 10 10]|[0 3 1 5 15 10 10]|[0 4 1 5 25 10 10]",
            "[0 1 1 5 5 10 10]|[0 3 1 5 15 10 10]|[0 4 1 5 25 10 10]",
            "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]|[0 4 1 5 25 10 10]",
            "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]|[0 4 1 5 25 10 10]"},
        // A full line starts at the margin; the next one is aligned as " bbbb".
        {"two spaces after a full line", {"aaaaaaaaa  bbbb"}, 90, "[0 1 9 5 5 90 10]|[0 11 5 5 15 50 10]",
            "[0 1 9 5 5 90 10]|[0 11 5 45 15 50 10]", "[0 1 9 5 5 90 10]|[0 11 5 25 15 50 10]",
            "[0 1 9 5 5 90 10]|[0 10 1 5 15 10 10][0 11 5 15 15 50 10]",
            "[0 1 9 5 5 90 10]|[0 10 1 85 15 10 10][0 11 5 35 15 50 10]"},
        // "a a" is centred on the first line; " aaa" does not fit a line and is cut.
        {"a word after two spaces", {"a", "a  aaa a"}, 30,
            "[0 1 1 5 5 10 10][1 1 1 15 5 10 10]|[1 3 3 5 15 30 10]|[1 6 3 5 25 30 10]",
            "[0 1 1 15 5 10 10][1 1 1 25 5 10 10]|[1 3 3 5 15 30 10]|[1 6 3 5 25 30 10]",
            "[0 1 1 10 5 10 10][1 1 1 20 5 10 10]|[1 3 3 5 15 30 10]|[1 6 3 5 25 30 10]",
            "[0 1 1 5 5 10 10][1 1 1 15 5 10 10]|[1 3 3 5 15 30 10]|[1 6 1 5 25 10 10][1 7 2 15 25 20 10]",
            "[0 1 1 15 5 10 10][1 1 1 25 5 10 10]|[1 3 3 5 15 30 10]|[1 6 1 25 25 10 10][1 7 2 5 25 20 10]"},
        // An item that begins its line keeps its last space; justified, the lone space after "aa"
        // goes at the break and "aa" ends at the edge.
        {"an item ending in a space", {"xx aa ", "bbbbbbbbb cc"}, 90,
            "[0 1 6 5 5 60 10]|[1 1 9 5 15 90 10]|[1 11 2 5 25 20 10]",
            "[0 1 6 35 5 60 10]|[1 1 9 5 15 90 10]|[1 11 2 75 25 20 10]",
            "[0 1 6 20 5 60 10]|[1 1 9 5 15 90 10]|[1 11 2 40 25 20 10]",
            "[0 1 2 5 5 20 10][0 3 3 25 5 70 10]|[1 1 9 5 15 90 10]|[1 11 2 5 25 20 10]",
            "[0 1 2 75 5 20 10][0 3 3 45 5 30 10]|[1 1 9 5 15 90 10]|[1 11 2 75 25 20 10]"},
        // No break before a closing bracket: justified, " 」a" moves to the next line and loses its
        // space there.
        {"a space before a closing bracket", {QStringLiteral("a \u300Da")}, 20, "[0 1 2 5 5 20 10]|[0 3 2 5 15 20 10]",
            "[0 1 2 5 5 20 10]|[0 3 2 5 15 20 10]", "[0 1 2 5 5 20 10]|[0 3 2 5 15 20 10]",
            "[0 1 1 5 5 10 10]|[0 3 2 5 15 20 10]", "[0 1 1 15 5 10 10]|[0 3 2 5 15 20 10]"},
        // A line narrower than a space and the word after it breaks between them.
        {"a space before a word on lines of one character", {" a"}, 10, "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]",
            "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]", "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]",
            "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]", "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Laid(c.Items, 0, c.TextWidth), c.Left) << "left";
        EXPECT_EQ(Laid(c.Items, Right, c.TextWidth), c.Right) << "right";
        EXPECT_EQ(Laid(c.Items, Centre, c.TextWidth), c.Centre) << "centre";
        EXPECT_EQ(Laid(c.Items, Justified, c.TextWidth), c.Justified) << "justified";
        EXPECT_EQ(Laid(c.Items, RightToLeft, c.TextWidth), c.RightToLeft) << "right to left";
    }
}

// Spaces at a break left-aligned and justified, with the trimmed layout and without: a second
// space, the space that begins the next item, and one after a picture (where the space taken at the
// break before the picture is not this break's, so the line after the picture loses its leading
// space to the trimmed layout). A piece longer than its line, space included, is cut.
TEST_F(SpacesAtBreaksTest, APieceOfSpaceAndWordLongerThanTheLineIsCutWhereItStarts)
{
    struct TCase
    {
        const char* What;
        std::vector<QString> Items; // one paragraph
        bool Trim;
        const char* Left;
        const char* Justified;
    };
    const TCase cases[] = {
        {"a second space", {"aaaa  bbbbbbbbb cc"}, true, "[0 1 5 5 5 50 10]|[0 7 9 5 15 90 10]|[0 17 2 5 25 20 10]",
            "[0 1 4 5 5 40 10]|[0 6 9 5 15 90 10]|[0 15 1 5 25 10 10][0 16 3 15 25 30 10]"},
        {"the next item's space", {"x", "aa ", " bbbbbbbbb cc"}, true,
            "[0 1 1 5 5 10 10][1 1 2 15 5 20 10]|[2 1 9 5 15 90 10]|[2 10 4 5 25 40 10]",
            "[0 1 1 5 5 10 10][1 1 2 15 5 20 10]|[2 1 9 5 15 90 10]|[2 10 1 5 25 10 10][2 11 3 15 25 30 10]"},
        {"after a picture", {"aaaaaaaa ", "#", " bbbbbbbbb cc"}, true,
            "[0 1 9 5 5 90 10]|[1 0 0 5 15 10 10]|[2 2 9 5 25 90 10]|[2 12 2 5 35 20 10]",
            "[0 1 8 5 5 80 10]|[1 0 0 5 15 10 10]|[2 2 9 5 25 90 10]|[2 12 2 5 35 20 10]"},
        {"after a picture filling its line", {"x", "aa ", "@", " bbbbbbbbb cc"}, true,
            "[0 1 1 5 5 10 10][1 1 2 15 5 20 10]|[2 0 0 5 15 80 10]|[3 2 9 5 25 90 10]|[3 12 2 5 35 20 10]",
            "[0 1 1 5 5 10 10][1 1 2 15 5 20 10]|[2 0 0 5 15 80 10]|[3 2 9 5 25 90 10]|[3 12 2 5 35 20 10]"},
        {"a second space, kept", {"aaaa  bbbbbbbbb cc"}, false, "[0 1 6 5 5 60 10]|[0 7 9 5 15 90 10]|[0 16 3 5 25 30 10]",
            "[0 1 4 5 5 40 10]|[0 6 9 5 15 90 10]|[0 15 1 5 25 10 10][0 16 3 15 25 30 10]"},
        {"after a picture, kept", {"aaaaaaaa ", "#", " bbbbbbbbb cc"}, false,
            "[0 1 9 5 5 90 10]|[1 0 0 5 15 10 10]|[2 1 9 5 25 90 10]|[2 10 4 5 35 40 10]",
            "[0 1 8 5 5 80 10]|[1 0 0 5 15 10 10]|[2 1 9 5 25 90 10]|[2 10 1 5 35 10 10][2 11 3 15 35 30 10]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Laid(c.Items, 0, 90, c.Trim), c.Left) << "left";
        EXPECT_EQ(Laid(c.Items, Justified, 90, c.Trim), c.Justified) << "justified";
    }
}

// A word whose space after it does not fit moves to the next line with it when that space ends
// its item and more follows on the line; at the paragraph's end the space that does not fit takes
// a line of its own, as a lone space item does; after a word cut on lines narrower than a
// character the spaces take lines too (one at a time where the trimmed layout takes one).
TEST_F(SpacesAtBreaksTest, SpacesThatDoNotFitTakeTheNextLine)
{
    struct TCase
    {
        const char* What;
        std::vector<std::vector<QString>> Paras;
        int TextWidth;
        const char* Dump;
    };
    const TCase cases[] = {
        {"the word before a space that ends its item", {{"aaaa bbbb ", "cc"}}, 90,
            "[0 1 4 5 5 40 10]|[0 6 5 5 15 50 10][1 1 2 55 15 20 10]"},
        {"a space that ends its paragraph", {{"aaaaaaaaa "}}, 90, "[0 1 9 5 5 90 10]|[0 10 1 5 15 10 10]"},
        {"a lone space item", {{"aaaaaaaaa", " "}}, 90, "[0 1 9 5 5 90 10]|[1 1 1 5 15 10 10]"},
        {"lines of no width", {{"a "}, {"bc  "}}, 0,
            "[0 1 1 5 5 10 10]|[0 2 1 5 15 10 10]|[1 1 1 5 25 10 10]|[1 2 1 5 35 10 10]|[1 4 1 5 45 10 10]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTestDocument doc(&Sheet);
        doc.SetBackend(Doc.Backend);
        doc.Options.Include(dvoClientTextWidth);
        doc.AreaWidth = c.TextWidth + 10;
        for (const std::vector<QString>& para : c.Paras)
            for (size_t i = 0; i < para.size(); ++i)
                doc.AddNL(para[i], 0, i == 0 ? 0 : -1);
        doc.Format(false);
        EXPECT_EQ(Dump(doc), c.Dump);
    }
}

// A non-breaking hyphen is shown as a hyphen but joins its word: a line breaks at a space before
// it, or cuts the word, never after the hyphen; an ordinary hyphen takes the break.
TEST_F(SpacesAtBreaksTest, ANonBreakingHyphenJoinsItsWordAtABreak)
{
    TTestDocument doc(&Sheet);
    doc.SetBackend(Doc.Backend);
    doc.Options.Include(dvoClientTextWidth);
    doc.AreaWidth = 60;
    doc.AddNL(QStringLiteral("aa-bb\u2011cc-d"), 0, 0);
    doc.Format(false);
    EXPECT_EQ(Dump(doc), "[0 1 3 5 5 30 10]|[0 4 5 5 15 50 10]|[0 9 2 5 25 20 10]");
}
