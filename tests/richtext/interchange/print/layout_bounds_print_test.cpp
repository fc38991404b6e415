// Ordinary documents laid out as written and extreme ones printed whole: paragraph spacing, line heights, indents and item shifts of ordinary size are laid out by the line-building rules; letter-spaced text prints where it was laid out at 96 to 1,200 dpi; paragraph borders of any width leave their words visible inside them; and list levels and nested cells with extreme indents lose no letter. Printed pages are read back by pdftotext (glyph boxes) and pdftoppm (ink).
#include "printed_words_fixture.h"

#include "richtext/model/items/custom_item_info.h"
#include "richtext/tables/table_item.h"

#include <QBuffer>

#include <algorithm>
#include <vector>

namespace {

bool Red(const QImage& Image, int X, int Y)
{
    const QRgb p = Image.pixel(X, Y);
    return qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100;
}

// Whether red ink (a border's) lies on all four sides of the word's middle, along its middle row
// and column, before the edge of the page: the word stands inside a red frame.
bool Framed(const QImage& Image, const TPrintedWord& W)
{
    const int cx = int((W.XMin + W.XMax) / 2), cy = int((W.YMin + W.YMax) / 2);
    const auto hit = [&](int dx, int dy) {
        for (int x = cx, y = cy; x >= 0 && y >= 0 && x < Image.width() && y < Image.height(); x += dx, y += dy)
            if (Red(Image, x, y))
                return true;
        return false;
    };
    return hit(-1, 0) && hit(1, 0) && hit(0, -1) && hit(0, 1);
}

} // namespace

using LayoutBoundsTest = PrintedWordsTest;

// Spacing up to a third of an A5 page, line heights up to half of it, indents up to the whole
// width and item shifts up to twice the item's height are laid out as the line-building rules give.
TEST_F(LayoutBoundsTest, OrdinaryValuesAreLaidOutAsWritten)
{
    // Spacing: the gap between two paragraphs is the first's space after and the second's before.
    for (const auto& [after, before] : std::vector<std::pair<int, int>>{{0, 0}, {40, 150}, {96, 200}, {100, 264}}) {
        SCOPED_TRACE("space after " + std::to_string(after) + ", before " + std::to_string(before));
        Load(Document("<utext parastyleno=\"1\">alpha</utext><utext parastyleno=\"2\">beta</utext>",
            "<para spaceafter=\"" + QByteArray::number(after) + "\" /><para spacebefore=\"" + QByteArray::number(before) + "\" />"));
        const TDVDrawLineInfo& a = DrawItemOf(0);
        EXPECT_EQ(DrawItemOf(1).Top - (a.Top + a.Height), after + before);
    }
    // Line heights: lines of an exact or least height stand that far apart; a percentage spaces
    // them by that share of the text's height.
    for (const auto& [type, value] : std::vector<std::pair<QByteArray, int>>{
             {"exact", 20}, {"exact", 250}, {"exact", 397}, {"atleast", 300}, {"atleast", 397}, {"spacebetween", 150},
             {"spacebetween", 264}, {"%", 300}, {"%", 1000}}) {
        SCOPED_TRACE(type.toStdString() + " " + std::to_string(value));
        Load(Document("<utext parastyleno=\"1\">one</utext><utext parastyleno=\"1\" br=\"1\">two</utext>",
            "<para linespacingtype=\"" + type + "\" linespacing=\"" + QByteArray::number(value) + "\" />"));
        const TDVDrawLineInfo& one = DrawItemOf(0);
        const int apart = DrawItemOf(1).Top - one.Top;
        if (type == "%")
            EXPECT_EQ(apart, one.Height + one.Height * (value - 100) / 100);
        else if (type == "spacebetween")
            EXPECT_EQ(apart, one.Height + value);
        else
            EXPECT_EQ(apart, value);
    }
    // Indents: the text starts at its left indent, up to the whole width of the document; a table
    // in such a paragraph starts there too.
    View->resize(386, 400);
    Load(Document("<utext>x</utext>"));
    const int width = Doc().TextWidth();
    const int margin = Doc().GetLeftMargin();
    for (const int indent : {0, 100, width * 3 / 4, width * 3 / 4 + 40, width - 46, width}) {
        SCOPED_TRACE("left indent " + std::to_string(indent) + " of " + std::to_string(width));
        Load(Document("<utext parastyleno=\"1\">word</utext><utext parastyleno=\"1\">two words</utext>"
                      "<table rows=\"1\" cols=\"1\" parastyleno=\"1\"><row><cell><utext>c</utext></cell></row></table>",
            "<para leftindent=\"" + QByteArray::number(indent) + "\" />"));
        EXPECT_EQ(DrawItemOf(0).Left, margin + indent);
        EXPECT_EQ(LinesOf(1).front()->Left, margin + indent);
        EXPECT_EQ(DrawItemOf(2).Left, margin + indent);
    }
    View->resize(500, 400);
    // Shifts: a 16-pixel picture beside text rises or sinks by its shift, up to twice its height.
    const QByteArray picture = BitmapHex(16, 16);
    int unshifted = 0;
    for (const int shift : {0, 8, 16, 30, 32, -24}) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        Load(Document("<utext>text </utext><image br=\"0\" class=\"TBitmap\" width=\"16\" height=\"16\" vshiftabs=\"1\" vshift=\""
            + QByteArray::number(shift) + "\" img=\"" + picture + "\" />"));
        const int above = DrawItemOf(0).Top - DrawItemOf(1).Top;
        if (shift == 0)
            unshifted = above;
        EXPECT_EQ(above, unshifted + shift);
    }
}

// Letter-spaced text prints where it was laid out, at any resolution of the printer: the glyph
// boxes of neighbouring words do not overlap, and every word lies inside the paper and its cell.
TEST_F(LayoutBoundsTest, LetterSpacedTextPrintsWhereItWasLaidOut)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    QByteArray line, cell;
    QStringList lineWords, cellWords, nextWords;
    for (int i = 0; i < 40; ++i) {
        lineWords << QStringLiteral("w%1").arg(i + 10);
        line += lineWords.back().toUtf8() + " ";
    }
    for (int i = 0; i < 12; ++i) {
        cellWords << QStringLiteral("c%1").arg(i + 10);
        nextWords << QStringLiteral("d%1").arg(i + 10);
        cell += cellWords.back().toUtf8() + " ";
    }
    Load(Document("<utext textstyleno=\"1\">Spaced</utext><utext br=\"0\"> NEXT</utext><utext textstyleno=\"2\">" + line
            + "</utext><table rows=\"1\" cols=\"2\"><row><cell><utext textstyleno=\"1\">" + cell
            + "</utext></cell><cell><utext>" + nextWords.join(u' ').toUtf8() + "</utext></cell></row></table>",
        QByteArray(),
        "<font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" charspacing=\"3\" />"
        "<font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" charspacing=\"6\" />"));
    for (const int dpi : {96, 300, 600, 1200}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        Pdf->QtPrinter().setResolution(dpi);
        ASSERT_EQ(Printer().PixelsPerInchX(), dpi);
        const TPrintedPages pages = Printed(QStringLiteral("spaced_%1").arg(dpi));
        for (const std::string& problem : WordProblems(pages, QStringList{QStringLiteral("Spaced"), QStringLiteral("NEXT")}
                                                                  + lineWords + cellWords + nextWords))
            ADD_FAILURE() << problem;
        const TPrintedWord* spaced = pages.Find(QStringLiteral("Spaced"));
        const TPrintedWord* next = pages.Find(QStringLiteral("NEXT"));
        if (spaced && next) {
            EXPECT_LE(spaced->XMax, next->XMin + 0.5) << "\"Spaced\" runs into \"NEXT\"";
        }
        // Neighbours on a line do not overlap.
        for (size_t i = 1; i < pages.Words.size(); ++i) {
            const TPrintedWord& a = pages.Words[i - 1];
            const TPrintedWord& b = pages.Words[i];
            if (a.Page == b.Page && std::abs(a.YMax - b.YMax) < 1 && b.XMin > a.XMin) {
                EXPECT_LE(a.XMax, b.XMin + 0.5) << a.Text.toStdString() << " overlaps " << b.Text.toStdString();
            }
        }
        // The spaced words of the first cell end before the second cell's words begin.
        double secondColumn = 1e9;
        for (const QString& word : nextWords)
            if (const TPrintedWord* w = pages.Find(word))
                secondColumn = std::min(secondColumn, w->XMin);
        for (const QString& word : cellWords) {
            if (const TPrintedWord* w = pages.Find(word)) {
                EXPECT_LT(w->XMax, secondColumn) << word.toStdString() << " leaves its cell";
            }
        }
    }
}

// A paragraph's border of any width, from document XML or RTF, leaves its word visible inside it
// on paper (the ink of the printed page), and the border holds its text where the indents are cut
// to the page; on screen a wide border leaves the word of a small editor visible.
TEST_F(LayoutBoundsTest, ParagraphBordersOfAnyWidthHoldTheirWordsVisible)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    QByteArray paras, items;
    QStringList words;
    int no = 1;
    for (const QByteArray& attributes : QList<QByteArray>{"borderwidth=\"3\"", "borderwidth=\"300\"", "borderwidth=\"500\"",
             "borderwidth=\"32767\"", "borderwidth=\"32767\" borderintwidth=\"32767\" borderstyle=\"triple\"",
             "borderwidth=\"2\" leftindent=\"32767\"", "borderwidth=\"2\" leftindent=\"-32767\" rightindent=\"-32767\"",
             "borderwidth=\"2\" bordertopoffset=\"32767\" borderbottomoffset=\"-32767\" borderleftoffset=\"-32767\""}) {
        // Room around the paragraph for the widest border drawn.
        paras += "<para borderstyle=\"single\" bordercolor=\"clRed\" backcolor=\"clYellow\" spacebefore=\"200\" spaceafter=\"200\" " + attributes
            + " />";
        words << QStringLiteral("bordered%1").arg(no);
        items += "<utext>plain" + QByteArray::number(no) + "</utext><utext parastyleno=\"" + QByteArray::number(no) + "\">"
            + words.back().toUtf8() + "</utext><utext>after" + QByteArray::number(no) + "</utext>";
        ++no;
    }
    // Each on a page of its own: a border as wide as the largest takes much of a page.
    Load(Document(items, paras));
    const TPrintedPages pages = Printed(QStringLiteral("borders"));
    for (const std::string& problem : WordProblems(pages, words))
        ADD_FAILURE() << problem;
    for (const QString& word : words) {
        const TPrintedWord* w = pages.Find(word);
        if (!w)
            continue;
        const QImage page = RenderPage(File(QStringLiteral("borders")), w->Page, Folder);
        ASSERT_FALSE(page.isNull());
        const double share = DarkShare(page, *w);
        EXPECT_GT(share, 0.02) << word.toStdString() << " shows no ink";
        EXPECT_LT(share, 0.8) << word.toStdString() << " is covered";
        // (A border as wide as the paper lies at its edges.)
        if (word != QStringLiteral("bordered7")) {
            EXPECT_TRUE(Framed(page, *w)) << word.toStdString() << " stands outside its border";
        }
    }

    // RTF: a border width no integer of the layout holds.
    View->Clear();
    QBuffer rtf;
    rtf.setData("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20 before\\par\\pard\\brdrt\\brdrs\\brdrw2147483647"
                "\\brdrb\\brdrs\\brdrw2147483647 inside\\par\\pard after\\par}");
    rtf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(View->LoadRTFFromStream(rtf));
    View->Format();
    const TPrintedPages rtfPages = Printed(QStringLiteral("rtf_border"));
    for (const std::string& problem :
        WordProblems(rtfPages, {QStringLiteral("before"), QStringLiteral("inside"), QStringLiteral("after")}))
        ADD_FAILURE() << problem;
    if (const TPrintedWord* w = rtfPages.Find(QStringLiteral("inside"))) {
        EXPECT_LT(DarkShare(RenderPage(File(QStringLiteral("rtf_border")), w->Page, Folder), *w), 0.8);
    }

    // On screen: a 300-pixel border in a 200 x 100 editor.
    View->resize(200, 100);
    Load(Document("<utext parastyleno=\"1\">Shown</utext>", "<para borderstyle=\"single\" borderwidth=\"300\" />"));
    const QImage shot = View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TDVDrawLineInfo& d = DrawItemOf(0);
    int light = 0, dark = 0;
    for (int y = d.Top; y < d.Top + d.Height; ++y)
        for (int x = d.Left; x < d.Left + d.Width; ++x)
            (qGray(shot.pixel(x, y)) < 100 ? dark : light) += 1;
    EXPECT_GT(light, dark) << "the word is covered by its border";
    EXPECT_GT(dark, 0) << "the word is not drawn";
}

// With mirrored margins, a line of a negative indent on an even page stays on the paper.
TEST_F(LayoutBoundsTest, MirroredPagesKeepLinesOfNegativeIndentsOnThePaper)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    QByteArray items;
    QStringList words;
    for (int i = 0; i < 60; ++i) {
        words << QStringLiteral("left%1").arg(i + 10);
        items += "<utext parastyleno=\"1\">" + words.back().toUtf8() + "</utext>";
    }
    Load(Document(items, "<para leftindent=\"-2000\" />"));
    Print->SetMirrorMargins(true);
    Print->SetLeftMarginMM(40);
    Print->SetRightMarginMM(5);
    const TPrintedPages pages = Printed(QStringLiteral("mirrored"));
    ASSERT_GE(pages.Sizes.size(), 2u);
    for (const std::string& problem : WordProblems(pages, words))
        ADD_FAILURE() << problem;
}

// A list level with an extreme indent, at the top level and in a cell, prints the words after its
// marker whole; a paragraph indent of 32,767 in a nested cell leaves its sibling cells their width
// and the table its size.
TEST_F(LayoutBoundsTest, ExtremeListAndCellIndentsLoseNoLetter)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    QByteArray lists, items;
    QStringList words;
    int no = 1;
    for (const QByteArray& level : QList<QByteArray>{"leftindent=\"32767\"", "firstindent=\"32767\"",
             "markerindent=\"-32767\"", "leftindent=\"32767\" firstindent=\"32767\"", "markerindent=\"32767\""}) {
        lists += "<list><marker type=\"decimal\" formatstr=\"%0:s.\" " + level + " /></list>";
        const QByteArray top = "AA" + QByteArray::number(10 + no), inCell = "BB" + QByteArray::number(10 + no);
        words << QString::fromLatin1(top) << QString::fromLatin1(inCell);
        items += "<marker styleno=\"" + QByteArray::number(no) + "\" /><utext br=\"0\">" + top
            + "</utext><table rows=\"1\" cols=\"2\"><row><cell><marker styleno=\"" + QByteArray::number(no)
            + "\" /><utext br=\"0\">" + inCell + "</utext></cell><cell><utext>side" + QByteArray::number(no)
            + "</utext></cell></row></table>";
        words << QStringLiteral("side%1").arg(no);
        ++no;
    }
    items += "<utext>plain</utext><table rows=\"1\" cols=\"2\"><row><cell><table rows=\"1\" cols=\"2\"><row><cell>"
             "<utext parastyleno=\"1\">deep</utext></cell><cell><utext>sibling</utext></cell></row></table></cell>"
             "<cell><utext>outer</utext></cell></row></table>";
    words << QStringLiteral("plain") << QStringLiteral("deep") << QStringLiteral("sibling") << QStringLiteral("outer");
    Load(Document(items, "<para leftindent=\"32767\" />", QByteArray(), lists));
    const TPrintedPages pages = Printed(QStringLiteral("lists"));
    for (const std::string& problem : WordProblems(pages, words))
        ADD_FAILURE() << problem;
    // The nested table prints at a size one reads: its words no lower than half a plain word.
    const TPrintedWord* plain = pages.Find(QStringLiteral("plain"));
    for (const char* word : {"sibling", "outer", "deep"}) {
        if (const TPrintedWord* w = pages.Find(QString::fromLatin1(word)); w && plain) {
            EXPECT_GT(w->YMax - w->YMin, (plain->YMax - plain->YMin) / 2) << word << " prints too small";
        }
    }
}
