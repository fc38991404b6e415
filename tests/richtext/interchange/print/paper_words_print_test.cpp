// Words laid out for paper print where a reader finds them: beside a picture taller than a page, on a first line whose space before and height together pass the page (in a note too), at the first indent of a right-to-left line and on a right-to-left line that hangs to the right, after a list picture of any size, whole in a cell of a negative indent, at full size in a table of indented cells, without a first indent but with the list in a cell that continues a paragraph, at the end of a justified line whose note number prints narrower than measured, and after a note's mark or a second space on lines of only the widest word's room (cut across two lines where the space before it begins a line); letters spaced and raised as written, labels spaced as the text around them, and right-to-left list markers where the screen puts them in a document never shown. Printed pages are read back by pdftotext (glyph boxes) and pdftoppm (ink).
#include "printed_words_fixture.h"

#include "richtext/interchange/print/main_printable_data.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QBuffer>

#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

// Whether word A reads before word B: on an earlier page, higher, or further left on its line.
bool ReadsBefore(const TPrintedWord& A, const TPrintedWord& B)
{
    if (A.Page != B.Page)
        return A.Page < B.Page;
    if (std::abs(A.YMax - B.YMax) >= 1)
        return A.YMax < B.YMax;
    return A.XMin < B.XMin;
}

bool Green(const QImage& Image, int X, int Y)
{
    const QRgb p = Image.pixel(X, Y);
    return qGreen(p) > 90 && qRed(p) < 80 && qBlue(p) < 80;
}

// The rows of the rendered page holding green ink (a picture's).
int GreenRows(const QImage& Image)
{
    int rows = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Green(Image, x, y)) {
                ++rows;
                break;
            }
    return rows;
}

// The right ends of the printed lines of page 1 that hold words beginning with Prefix, top down
// (lines told apart by their baselines).
std::vector<double> LineEnds(const TPrintedPages& Pages, QChar Prefix)
{
    std::map<int, double> ends;
    for (const TPrintedWord& w : Pages.Words)
        if (w.Page == 1 && w.Text.startsWith(Prefix)) {
            double& end = ends[int(std::lround(w.YMax))];
            end = std::max(end, w.XMax);
        }
    std::vector<double> result;
    for (const auto& [y, end] : ends)
        result.push_back(end);
    return result;
}

// The words Prefix + From to Prefix + (To - 1), each with a blank after it.
QByteArray Words(const char* Prefix, int From, int To)
{
    QByteArray words;
    for (int i = From; i < To; ++i)
        words += Prefix + QByteArray::number(i) + " ";
    return words;
}

} // namespace

class PaperWordsTest : public PrintedWordsTest
{
protected:
    // What is wrong with the words Words printed into Name.pdf: missing, off the paper, out of
    // order, or (with Ink) without ink in their glyph boxes. With Cuts a word may print cut across a
    // line narrower than it with the space before it.
    std::vector<std::string> PrintedProblems(const QString& Name, const QStringList& Words, bool Ink, bool Cuts = false)
    {
        const TPrintedPages pages = Printed(Name);
        std::vector<std::string> problems = WordProblems(pages, Words, Cuts);
        const TPrintedWord* previous = nullptr;
        // Each page rendered once.
        std::map<int, QImage> rendered;
        for (const QString& word : Words) {
            const TPrintedWord* w = pages.Find(word);
            const TPrintedWord* rest = nullptr;
            if (!w && Cuts)
                w = FindCut(pages, word, &rest);
            if (!w)
                continue;
            if (previous && !ReadsBefore(*previous, *w))
                problems.push_back(word.toStdString() + " reads before " + previous->Text.toStdString());
            if (Ink && !rendered.contains(w->Page))
                rendered[w->Page] = RenderPage(File(Name), w->Page, Folder);
            if (Ink && DarkShare(rendered[w->Page], *w) < 0.02)
                problems.push_back(word.toStdString() + " shows no ink");
            previous = rest ? rest : w;
        }
        return problems;
    }
    const TDVDrawLines& PrintedItems() { return Print->MainData()->DrawItems(); }
    // The first draw item of item ItemNo laid out for paper.
    const TDVDrawLineInfo* PrintedItemOf(int ItemNo)
    {
        for (int i = 0; i < PrintedItems().Count(); ++i)
            if (PrintedItems()[i]->ItemNo == ItemNo)
                return PrintedItems()[i];
        ADD_FAILURE() << "no printed draw item of item " << ItemNo;
        return nullptr;
    }
    TDVTableCellData& Cell(int ItemNo, int Row, int Col)
    {
        return *dynamic_cast<TDVTableItemInfo&>(*Doc().GetItem(ItemNo)).Cells(Row, Col);
    }
    // Runs Check on A4 and A5 at 300 and 600 dpi (lying too with Lying), named for the trace.
    void OnEachPaper(const std::function<void()>& Check, bool Lying = false)
    {
        for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::A5})
            for (const TPrinterOrientation orientation : {poPortrait, poLandscape})
                for (const int dpi : {300, 600}) {
                    if (orientation == poLandscape && !Lying)
                        continue;
                    SCOPED_TRACE(std::to_string(dpi) + " dpi on " + (paper == QPageSize::A4 ? "A4" : "A5")
                        + (orientation == poLandscape ? " lying" : ""));
                    Printer().SetPageSize(QPageSize(paper));
                    Printer().SetOrientation(orientation);
                    Pdf->QtPrinter().setResolution(dpi);
                    Check();
                }
        Printer().SetOrientation(poPortrait);
    }
    void ExpectPrinted(const QString& Name, const QStringList& Words)
    {
        for (const std::string& problem : PrintedProblems(Name, Words, true))
            ADD_FAILURE() << problem;
    }
};

// The words before and after a picture taller than a page on their line print, in order, and the
// picture prints whole over the pages: cut by its own setting, cut although it asks to be placed
// whole, or cut when shown stretched. A picture that fits a page stays on the line of its words.
TEST_F(PaperWordsTest, TheWordsOnTheLineOfAPictureTallerThanAPagePrint)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    Pdf->QtPrinter().setResolution(300);
    const QByteArray tall = BitmapHex(50, 1200), half = BitmapHex(50, 600);
    for (const QByteArray& picture : QList<QByteArray>{"img=\"" + tall + "\" minheighonpage=\"100\"", "img=\"" + tall + "\"",
             "img=\"" + half + "\" height=\"1200\""}) {
        SCOPED_TRACE(picture.right(40).toStdString());
        Load(Document("<utext>before</utext><utext>lead </utext><image br=\"0\" class=\"TBitmap\" " + picture
            + " /><utext br=\"0\"> tail</utext><utext>after</utext>"));
        for (const std::string& problem : PrintedProblems(QStringLiteral("tall"), {"before", "lead", "tail", "after"}, true))
            ADD_FAILURE() << problem;
        int rows = 0;
        for (int page = 1; page <= int(ReadWords(File(QStringLiteral("tall"))).Sizes.size()); ++page)
            rows += GreenRows(RenderPage(File(QStringLiteral("tall")), page, Folder));
        // 1,200 pixels of the screen are 900 points.
        EXPECT_NEAR(rows, 900, 4) << "the picture prints other than whole";
    }
    Load(Document("<utext>lead </utext><image br=\"0\" class=\"TBitmap\" img=\"" + BitmapHex(16, 16)
        + "\" /><utext br=\"0\"> tail</utext>"));
    const TPrintedPages pages = Printed(QStringLiteral("small"));
    const TPrintedWord* lead = pages.Find(QStringLiteral("lead"));
    const TPrintedWord* tail = pages.Find(QStringLiteral("tail"));
    ASSERT_TRUE(lead && tail);
    EXPECT_NEAR(lead->YMax, tail->YMax, 0.5) << "a small picture took a line of its own";
}

// A paragraph whose space before and exact or least line height together are taller than the
// page's text prints its first line at the start of a document, of a cell at the document's start
// and of a cell in its middle, on A4 and A5 at 96 to 600 dpi, as after another paragraph.
TEST_F(PaperWordsTest, AFirstLineBelowSpaceAndHeightTallerThanThePagePrints)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    const QByteArray paras = "<para spacebefore=\"700\" linespacingtype=\"exact\" linespacing=\"800\" />"
                             "<para spacebefore=\"2000\" linespacingtype=\"exact\" linespacing=\"100\" />"
                             "<para spacebefore=\"700\" linespacingtype=\"atleast\" linespacing=\"800\" />"
                             "<para spacebefore=\"1200\" linespacingtype=\"exact\" linespacing=\"1500\" />";
    const auto cell = [](const QByteArray& Words) {
        return "<table rows=\"1\" cols=\"1\"><row><cell>" + Words + "</cell></row></table>";
    };
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::A5})
        for (const int dpi : {96, 300, 600}) {
            Printer().SetPageSize(QPageSize(paper));
            Pdf->QtPrinter().setResolution(dpi);
            for (int style = 1; style <= 4; ++style) {
                SCOPED_TRACE(std::to_string(dpi) + " dpi on " + (paper == QPageSize::A4 ? "A4" : "A5") + ", style "
                    + std::to_string(style));
                const QByteArray no = QByteArray::number(style);
                const QByteArray first = "<utext parastyleno=\"" + no + "\">";
                // At the start of the document, and of a cell in its middle.
                Load(Document(first + "docfirst</utext><utext>docnext</utext>" + cell(first + "midcell</utext><utext>midnext</utext>")
                        + "<utext>docend</utext>",
                    paras));
                for (const std::string& problem : PrintedProblems(QStringLiteral("first"),
                         {"docfirst", "docnext", "midcell", "midnext", "docend"}, dpi == 300))
                    ADD_FAILURE() << problem;
                // A cell at the start of the document.
                Load(Document(cell(first + "startcell</utext><utext>startnext</utext>") + "<utext>startend</utext>", paras));
                for (const std::string& problem :
                    PrintedProblems(QStringLiteral("cell"), {"startcell", "startnext", "startend"}, dpi == 300))
                    ADD_FAILURE() << problem;
            }
        }
    // RTF: 375 points above the first line and a line 525 points high.
    View->Clear();
    QBuffer rtf;
    rtf.setData("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\fs20\\sb7500\\sl-10500 rtffirst\\par\\pard rtfnext\\par}");
    rtf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(View->LoadRTFFromStream(rtf));
    View->Format();
    for (const std::string& problem : PrintedProblems(QStringLiteral("rtf"), {"rtffirst", "rtfnext"}, true))
        ADD_FAILURE() << problem;
}

// The first line of a right-aligned right-to-left paragraph ends its first indent before the edge:
// 30 pixels on screen, and as far on paper at 600 dpi (22.5 points), after a paragraph that takes
// other lines on paper than on screen too; the text after it reads from the left again.
TEST_F(PaperWordsTest, ARightToLeftFirstLineEndsItsFirstIndentBeforeTheEdgeOnPaper)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    Load(Document("<utext>" + Words("p", 10, 70) + "</utext><utext parastyleno=\"1\">" + Words("r", 10, 70)
            + "</utext><utext>next</utext><utext br=\"0\"> word</utext>",
        "<para align=\"right\" bidimode=\"rtl\" firstindent=\"30\" />"));
    std::vector<int> ends;
    for (int i = 0; i < Doc().DrawItems().Count(); ++i) {
        const TDVDrawLineInfo* d = Doc().DrawItems()[i];
        if (d->ItemNo != 1)
            continue;
        if (d->FromNewLine)
            ends.push_back(INT_MIN);
        ends.back() = std::max(ends.back(), d->Left + d->Width);
    }
    ASSERT_GE(ends.size(), 3u);
    EXPECT_EQ(ends[1] - ends[0], 30);
    Pdf->QtPrinter().setResolution(600);
    const TPrintedPages pages = Printed(QStringLiteral("rtl"));
    const std::vector<double> printed = LineEnds(pages, u'r');
    ASSERT_GE(printed.size(), 3u);
    EXPECT_NEAR(printed[1] - printed[0], 22.5, 0.5);
    EXPECT_NEAR(printed[2], printed[1], 0.5);
    EXPECT_TRUE(pages.Find(QStringLiteral("next")) && pages.Find(QStringLiteral("word"))) << "the words after run together";
}

// A word in a cell whose paragraph's negative indent the cell's edge stops is laid out whole, on
// screen and on paper, however far the indent reaches.
TEST_F(PaperWordsTest, AWordInACellOfANegativeIndentStaysWhole)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const QByteArray other = Words("o", 10, 90);
    for (const int indent : {0, -5, -80, -2000}) {
        SCOPED_TRACE("left indent " + std::to_string(indent));
        Load(Document("<table rows=\"1\" cols=\"2\"><row><cell><utext parastyleno=\"1\">WWWWWWWWWWWWWWWWWWWW</utext></cell><cell>"
                      "<utext>"
                + other + "</utext></cell></row></table>",
            "<para leftindent=\"" + QByteArray::number(indent) + "\" />"));
        EXPECT_EQ(Cell(0, 0, 0).DrawItems().Count(), 1) << "the word is cut on screen";
        const TPrintedPages pages = Printed(QStringLiteral("negative"));
        EXPECT_TRUE(pages.Find(QStringLiteral("WWWWWWWWWWWWWWWWWWWW"))) << "the word is cut on paper";
    }
}

// Letters are spaced and raised as written, on screen and on paper at 600 dpi; drawn together
// they stop at the letter before; a label is spaced on paper as text in its style.
TEST_F(PaperWordsTest, LettersAreSpacedAndRaisedAsWrittenOnScreenAndPaper)
{
    const std::vector<int> spacings{-2, 8, 20, -40};
    QByteArray fonts, items = "<utext>abcd</utext>";
    for (size_t k = 0; k < spacings.size(); ++k) {
        fonts += "<font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" charspacing=\"" + QByteArray::number(spacings[k]) + "\" />";
        items += "<utext textstyleno=\"" + QByteArray::number(k + 1) + "\">abcd</utext>";
    }
    const int raised = int(spacings.size()) + 1;
    fonts += "<font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" vshift=\"150\" />"
             "<font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" vshift=\"-150\" />";
    // Item 5: a base; 6 and 7 raised and lowered beside it; 8 spaced text and 9 a label of it.
    items += "<utext>base </utext><utext br=\"0\" textstyleno=\"" + QByteArray::number(raised) + "\">up</utext><utext br=\"0\" textstyleno=\""
        + QByteArray::number(raised + 1) + "\">down</utext><utext textstyleno=\"2\">L123</utext><label br=\"0\" textstyleno=\"2\" text=\"L123\" />";
    Load(Document(items, QByteArray(), fonts));
    Pdf->QtPrinter().setResolution(600);
    Print->AssignSource(View.get());
    ASSERT_GT(Print->FormatPages(), 0);
    TDVScreenAndDevice sad;
    sad.ppixScreen = sad.ppiyScreen = 96;
    sad.ppixDevice = sad.ppiyDevice = 600;
    for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        const auto item = [&](int ItemNo) { return paper ? PrintedItemOf(ItemNo) : &DrawItemOf(ItemNo); };
        const auto device = [&](int V) { return paper ? DVXToDevice(V, sad) : V; };
        ASSERT_TRUE(item(0) && item(5) && item(6) && item(7) && item(8) && item(9));
        for (size_t k = 0; k < spacings.size(); ++k) {
            SCOPED_TRACE("spacing " + std::to_string(spacings[k]));
            const int width = item(int(k) + 1)->Width;
            if (spacings[k] > -20)
                EXPECT_EQ(width - item(0)->Width, 4 * device(spacings[k]));
            else
                EXPECT_EQ(width, 0) << "letters drawn together run backwards";
        }
        const int up = item(5)->Top - item(6)->Top, down = item(7)->Top - item(5)->Top;
        EXPECT_EQ(up, MulDiv(item(6)->Height, 150, 100));
        EXPECT_EQ(down, MulDiv(item(7)->Height, 150, 100));
        EXPECT_EQ(item(9)->Width, item(8)->Width) << "the label is spaced otherwise than its text";
    }
}

// A table whose cell paragraphs are indented further than its columns hold prints at full size
// when its words fit the page: the indents give way on paper.
TEST_F(PaperWordsTest, ATableOfIndentedCellsPrintsAtFullSizeWhenItsWordsFit)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    Load(Document("<utext>plain</utext><table rows=\"1\" cols=\"1\"><row><cell><utext parastyleno=\"1\">single</utext></cell></row></table>"
                  "<table rows=\"1\" cols=\"2\"><row><cell><utext parastyleno=\"1\">left</utext></cell><cell><utext parastyleno=\"2\">"
                  "right</utext></cell></row></table>",
        "<para leftindent=\"300\" /><para leftindent=\"400\" />"));
    const TPrintedPages pages = Printed(QStringLiteral("indented"));
    for (const std::string& problem : WordProblems(pages, {"plain", "single", "left", "right"}))
        ADD_FAILURE() << problem;
    const TPrintedWord* plain = pages.Find(QStringLiteral("plain"));
    ASSERT_TRUE(plain);
    for (const char* word : {"single", "left", "right"})
        if (const TPrintedWord* w = pages.Find(QString::fromLatin1(word))) {
            EXPECT_NEAR(w->YMax - w->YMin, plain->YMax - plain->YMin, 0.5) << word << " prints at another size";
        }
}

// A cell that continues a paragraph (its first line is no first line) starts that line without
// the first indent on paper as on screen.
TEST_F(PaperWordsTest, ACellThatContinuesAParagraphHasNoFirstIndentOnPaper)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    Load(Document("<table rows=\"1\" cols=\"1\"><row><cell><utext parastyleno=\"1\">going</utext><utext parastyleno=\"1\">"
                  "fresh</utext></cell></row></table>",
        "<para firstindent=\"60\" />"));
    Cell(0, 0, 0).State.Include(dvstFirstParaAborted);
    View->Format();
    const TDVDrawLines& lines = Cell(0, 0, 0).DrawItems();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[1]->Left - lines[0]->Left, 60);
    const TPrintedPages pages = Printed(QStringLiteral("continued"));
    const TPrintedWord* going = pages.Find(QStringLiteral("going"));
    const TPrintedWord* fresh = pages.Find(QStringLiteral("fresh"));
    ASSERT_TRUE(going && fresh);
    // 60 pixels of the screen are 45 points.
    EXPECT_NEAR(fresh->XMin - going->XMin, 45, 0.5);
}

// A footnote's or endnote's first paragraph whose space before and exact or least line height
// together are taller than the page's text prints every word of the note, at the foot of its page
// or after the text, on A4 and A5 at 300 and 600 dpi.
TEST_F(PaperWordsTest, ANotesFirstLineBelowSpaceAndHeightTallerThanThePagePrints)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    const QByteArray paras = "<para spacebefore=\"500\" linespacingtype=\"exact\" linespacing=\"700\" />"
                             "<para spacebefore=\"700\" linespacingtype=\"atleast\" linespacing=\"800\" />"
                             "<para spacebefore=\"2000\" linespacingtype=\"exact\" linespacing=\"100\" />"
                             "<para spacebefore=\"1200\" linespacingtype=\"exact\" linespacing=\"1500\" />";
    OnEachPaper([&] {
        for (const QByteArray note : {"footnote", "endnote"})
            for (int style = 1; style <= 4; ++style) {
                SCOPED_TRACE(note.toStdString() + " of style " + std::to_string(style));
                // The text after the note's line goes on a page of its own: the footnote ends its
                // page, the endnote follows the text.
                Load(Document("<utext>lead </utext><" + note + " br=\"0\"><utext parastyleno=\"" + QByteArray::number(style)
                        + "\">notefirst</utext><utext>notenext</utext></" + note + "><utext br=\"0\"> tail</utext>"
                        + "<pagebreak /><utext>after</utext>",
                    paras));
                ExpectPrinted(QStringLiteral("note"),
                    note == "footnote" ? QStringList{"lead", "tail", "notefirst", "notenext", "after"}
                                       : QStringList{"lead", "tail", "after", "notefirst", "notenext"});
            }
    });
}

// The first line of a right-to-left paragraph whose negative first indent reaches past its right
// indent hangs no further right than the document's edge on screen and the paper's on A4 and A5,
// upright and lying, at 300 and 600 dpi, as a left-to-right line hangs left.
TEST_F(PaperWordsTest, ARightToLeftHangingFirstLineStaysOnThePaper)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    QStringList words;
    for (int i = 100; i < 160; ++i)
        words << QStringLiteral("RL%1").arg(i);
    // First indents of 80 and 180 pixels past the right indent.
    for (const int indent : {100, 200}) {
        SCOPED_TRACE("first indent -" + std::to_string(indent));
        Load(Document("<utext parastyleno=\"1\">" + Words("RL", 100, 160) + "</utext>",
            "<para bidimode=\"rtl\" firstindent=\"-" + QByteArray::number(indent) + "\" leftindent=\""
                + QByteArray::number(indent) + "\" rightindent=\"20\" />"));
        const std::vector<const TDVDrawLineInfo*> lines = LinesOf(0);
        ASSERT_GE(lines.size(), 2u);
        const int edge = Doc().GetLeftMargin() + Doc().TextWidth() + Doc().GetRightMargin();
        int end = INT_MIN;
        for (int i = 0; i < Doc().DrawItems().Count() && Doc().DrawItems()[i] != lines[1]; ++i)
            end = std::max(end, Doc().DrawItems()[i]->Left + Doc().DrawItems()[i]->Width);
        EXPECT_LE(end, edge) << "the first line leaves the document";
        OnEachPaper([&] { ExpectPrinted(QStringLiteral("hanging"), words); }, true);
    }
}

// A list's picture of any size prints with the text after it, whole on its line: a metafile whose
// box reaches 32,767 units either way at one unit an inch, and bitmaps far wider or taller than a
// page (drawn, scaled down whole), on A4 and A5 at 300 and 600 dpi.
TEST_F(PaperWordsTest, AListPictureOfAnySizePrintsWithTheTextAfterIt)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    const QByteArray pictures[] = {"class=\"TMetafile\" img=\"" + MetafileHex(32767, 1) + "\"",
        "class=\"TBitmap\" img=\"" + BitmapHex(3000, 20, true) + "\"",
        "class=\"TBitmap\" img=\"" + BitmapHex(20, 3000, true) + "\""};
    for (const QByteArray& picture : pictures) {
        SCOPED_TRACE(picture.left(20).toStdString());
        Load(Document("<utext>before</utext><marker styleno=\"1\" /><utext br=\"0\">XL01 XL02</utext>"
                      "<marker styleno=\"1\" /><utext br=\"0\">XL03</utext><utext>after</utext>",
            QByteArray(), QByteArray(), "<list><marker type=\"picture\" leftindent=\"24\" " + picture + " /></list>"));
        OnEachPaper([&] {
            ExpectPrinted(QStringLiteral("picture"), {"before", "XL01", "XL02", "XL03", "after"});
            if (!picture.contains("TBitmap"))
                return;
            int rows = 0;
            for (int page = 1; page <= int(ReadWords(File(QStringLiteral("picture"))).Sizes.size()); ++page)
                rows += GreenRows(RenderPage(File(QStringLiteral("picture")), page, Folder));
            EXPECT_GT(rows, 0) << "the picture does not print";
        });
    }
}

// A justified line ends where the other lines of its paragraph end on paper although the number
// of a footnote on it (measured as the fourth on its page, "iv") prints narrower ("i").
TEST_F(PaperWordsTest, AJustifiedLineWithANarrowerNoteNumberEndsWithTheOthers)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    Sheet.FootnoteNumbering = dvseqLowerRoman;
    Load(Document("<utext parastyleno=\"1\">j10 j11 </utext><footnote br=\"0\"><utext>note</utext></footnote><utext br=\"0\"> "
            + Words("j", 12, 80) + "</utext>",
        "<para align=\"justify\" />"));
    Pdf->QtPrinter().setResolution(600);
    const std::vector<double> ends = LineEnds(Printed(QStringLiteral("justified")), u'j');
    ASSERT_GE(ends.size(), 3u);
    EXPECT_NEAR(ends[0], ends[1], 0.5);
}

// A cell that continues a numbered paragraph takes the indents of the list it continues on screen
// and on paper: its first line stands at the level's left indent.
TEST_F(PaperWordsTest, ACellThatContinuesANumberedParagraphHasItsListsIndentOnPaper)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    Load(Document("<table rows=\"1\" cols=\"1\"><row><cell><utext>going</utext><utext>fresh</utext></cell></row></table>",
        QByteArray(), QByteArray(), "<list><marker type=\"decimal\" formatstr=\"%0:s.\" leftindent=\"60\" /></list>"));
    TDVTableCellData& cell = Cell(0, 0, 0);
    cell.State.Include(dvstFirstParaAborted);
    cell.FFirstParaListNo = 1;
    cell.FFirstParaLevel = 0;
    View->Format();
    const TDVDrawLines& lines = cell.DrawItems();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines[0]->Left - lines[1]->Left, 60);
    const TPrintedPages pages = Printed(QStringLiteral("continued"));
    const TPrintedWord* going = pages.Find(QStringLiteral("going"));
    const TPrintedWord* fresh = pages.Find(QStringLiteral("fresh"));
    ASSERT_TRUE(going && fresh);
    // 60 pixels of the screen are 45 points.
    EXPECT_NEAR(going->XMin - fresh->XMin, 45, 0.5);
}

// The marker of a right-to-left list paragraph prints where the screen shows it, in a document
// printed without being laid out on screen first as in one shown: by alignment, on paper of each
// resolution.
TEST_F(PaperWordsTest, ARightToLeftMarkerPrintsAtItsPlaceInADocumentNeverShown)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QByteArray align : {"left", "right", "center"}) {
        SCOPED_TRACE(align.toStdString());
        Load(Document("<marker styleno=\"1\" parastyleno=\"1\" /><utext br=\"0\" parastyleno=\"1\">item</utext>",
            "<para bidimode=\"rtl\" />", QByteArray(),
            "<list><marker type=\"decimal\" formatstr=\"M%0:s\" markeralign=\"" + align + "\" leftindent=\"40\" /></list>"));
        const QByteArray dvf = ViewDVF();
        for (const int dpi : {300, 600}) {
            Pdf->QtPrinter().setResolution(dpi);
            const TPrintedPages shown = Printed(QStringLiteral("shown"));
            // The same document read anew, never laid out on screen.
            QBuffer buffer;
            buffer.setData(dvf);
            buffer.open(QIODevice::ReadOnly);
            ASSERT_TRUE(View->LoadDVFFromStream(buffer));
            const TPrintedPages fresh = Printed(QStringLiteral("fresh"));
            for (const char* word : {"M1", "item"}) {
                const TPrintedWord* a = shown.Find(QString::fromLatin1(word));
                const TPrintedWord* b = fresh.Find(QString::fromLatin1(word));
                ASSERT_TRUE(a && b) << word;
                EXPECT_NEAR(a->XMin, b->XMin, 0.5) << word << " at " << dpi << " dpi";
            }
            View->Format();
        }
    }
}

// A paragraph whose indents leave its lines only its widest word's room prints every word, left-
// aligned and justified: the word after a footnote's mark at a line's start and the word after a
// second space too, whole or, where the space before it begins a line narrower than the two, cut
// across that line and the next, on A4 and A5 at 300 and 600 dpi.
TEST_F(PaperWordsTest, AWordAfterANoteMarkOrASecondSpacePrintsOnTheNarrowestLines)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    QStringList words;
    for (int i = 1000; i < 1012; ++i)
        words << QStringLiteral("n%1").arg(i);
    for (const QByteArray align : {"left", "justify"}) {
        SCOPED_TRACE(align.toStdString());
        Load(Document("<utext parastyleno=\"1\">n1000 n1001 </utext><footnote br=\"0\"><utext>note</utext></footnote>"
                      "<utext br=\"0\"> n1002 n1003  n1004 n1005 </utext><footnote br=\"0\"><utext>more</utext></footnote>"
                      "<utext br=\"0\">  n1006 n1007 n1008  n1009 n1010 n1011</utext>",
            "<para align=\"" + align + "\" leftindent=\"3000\" rightindent=\"3000\" firstindent=\"-200\" />"));
        OnEachPaper([&] {
            for (const std::string& problem : PrintedProblems(QStringLiteral("narrow"), words, false, true))
                ADD_FAILURE() << problem;
        });
    }
}
