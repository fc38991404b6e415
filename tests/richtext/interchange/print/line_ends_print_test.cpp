// Lines broken at spaces print inside the text area on paper, in every alignment: right-aligned
// lines and justified ones (but a paragraph's last) end at the right margin, centred ones stand in
// its middle, and no word leaves the margins, on A4 and A5 at 96, 300 and 600 dpi. Printed pages
// are read back by pdftotext (glyph boxes).
#include "printed_words_fixture.h"

#include "richtext/interchange/print/main_printable_data.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double PointsPerMM = 72 / 25.4;

// The words of paragraph Prefix: "Prefix<number>" for From to From + Count - 1, in items of
// Size words each with Glue between the items (the first item after its paragraph's start) and
// Inside between the words of an item.
QByteArray Items(const QByteArray& Prefix, int From, int Count, int Size, const QByteArray& Glue,
    const QByteArray& Inside, int ParaNo)
{
    QByteArray items;
    for (int first = From; first < From + Count; first += Size) {
        items += first == From ? "<utext parastyleno=\"" + QByteArray::number(ParaNo) + "\">" : "<utext br=\"0\">";
        if (first > From)
            items += Glue.mid(Glue.indexOf('|') + 1);
        for (int i = first; i < std::min(From + Count, first + Size); ++i)
            items += (i > first ? Inside : QByteArray()) + Prefix + QByteArray::number(i);
        if (first + Size < From + Count)
            items += Glue.left(Glue.indexOf('|'));
        items += "</utext>";
    }
    return items;
}

// A printed line: its page, baseline and the ends of its words.
struct TPrintedLine
{
    int Page = 0;
    double Baseline = 0;
    double Left = 0;
    double Right = 0;
};

// The printed lines of the words that begin with Prefix, top down.
std::vector<TPrintedLine> PrintedLines(const TPrintedPages& Pages, const QString& Prefix)
{
    std::map<std::pair<int, long>, TPrintedLine> lines;
    for (const TPrintedWord& w : Pages.Words) {
        if (!w.Text.startsWith(Prefix))
            continue;
        const auto key = std::make_pair(w.Page, std::lround(w.YMax * 4));
        TPrintedLine& line = lines.try_emplace(key, TPrintedLine{w.Page, w.YMax, w.XMin, w.XMax}).first->second;
        line.Left = std::min(line.Left, w.XMin);
        line.Right = std::max(line.Right, w.XMax);
    }
    std::vector<TPrintedLine> result;
    for (const auto& [key, line] : lines)
        result.push_back(line);
    return result;
}

// A line as laid out: its paragraph style and the ends of its draw items.
struct TLaidLine
{
    int ParaNo = 0;
    int Left = 0;
    int Right = 0;
};

std::vector<TLaidLine> LaidLines(const TCustomDVFormattedData& Data)
{
    std::vector<TLaidLine> lines;
    const TDVDrawLines& items = Data.DrawItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TDVDrawLineInfo* d = items[i];
        if (d->FromNewLine || lines.empty())
            lines.push_back({Data.GetItem(d->ItemNo)->ParaNo, d->Left, d->Left + d->Width});
        lines.back().Left = std::min(lines.back().Left, d->Left);
        lines.back().Right = std::max(lines.back().Right, d->Left + d->Width);
    }
    return lines;
}

} // namespace

class LineEndsPrintTest : public PrintedWordsTest
{
protected:
    // Runs Check on A4 and A5 at 96, 300 and 600 dpi, named for the trace.
    void OnEachPaper(const std::function<void()>& Check)
    {
        for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::A5})
            for (const int dpi : {96, 300, 600}) {
                SCOPED_TRACE(std::to_string(dpi) + " dpi on " + (paper == QPageSize::A4 ? "A4" : "A5"));
                Printer().SetPageSize(QPageSize(paper));
                Pdf->QtPrinter().setResolution(dpi);
                Check();
            }
    }
};

// Paragraphs whose lines break at runs of spaces, at the spaces that end items and those that
// begin them, laid out for paper and printed: right-aligned and right-to-left justified lines end at
// the text area's right edge, justified lines but the last end there too, centred lines stand in
// its middle, and no line leaves the text area. Printed, a space that stays at a run's break puts
// a centred line's words off by half a space, and spaces ordered to a right-to-left line's right
// end leave its last word short of the edge by at most two.
TEST_F(LineEndsPrintTest, LinesBrokenAtSpacesEndAtTheMarginInEveryAlignment)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    // Items ending in a space, the next beginning with one, in a right-aligned paragraph; items
    // beginning with two spaces and runs of two spaces in centred and right-to-left ones; runs of
    // two spaces and items ending in a space in a justified one.
    const QByteArray items = Items("ra", 1000, 60, 3, " | ", " ", 1) + Items("ce", 1000, 60, 3, "|  ", "  ", 2)
        + Items("ju", 1000, 60, 4, " |", "  ", 3) + Items("rl", 1000, 60, 3, "|  ", "  ", 4);
    Load(Document(items,
        "<para align=\"right\" /><para align=\"center\" /><para align=\"justify\" />"
        "<para align=\"justify\" bidimode=\"rtl\" />"));
    // The width of a space in the paragraphs' font, in points.
    const double space = 10 * 0.318;
    OnEachPaper([&] {
        const TPrintedPages pages = Printed(QStringLiteral("ends"));
        // Laid out for paper, every line lies between the text area's edges (no space past them);
        // right-aligned ones end at the right edge, centred ones stand in the middle.
        const TCustomDVFormattedData& paper = *Print->MainData();
        // The document's margin on the device, and the right edge of its text.
        const int margin = int(std::lround(paper.GetLeftMargin() * Pdf->QtPrinter().resolution() / 96.0));
        const int edge = margin + paper.TextWidth();
        for (const TLaidLine& line : LaidLines(paper)) {
            SCOPED_TRACE("laid out in paragraph style " + std::to_string(line.ParaNo) + " from "
                + std::to_string(line.Left) + " to " + std::to_string(line.Right) + " within " + std::to_string(margin)
                + " - " + std::to_string(edge));
            EXPECT_GE(line.Left, margin);
            EXPECT_LE(line.Right, edge);
            if (line.ParaNo == 1 || line.ParaNo == 4) {
                EXPECT_EQ(line.Right, edge);
            } else if (line.ParaNo == 2) {
                EXPECT_NEAR(line.Left - margin, edge - line.Right, 1);
            }
        }
        ASSERT_FALSE(pages.Sizes.empty());
        const double width = pages.Sizes.front().width();
        // The text area: the page's margins and the document's own of 5 pixels.
        const double left = Print->LeftMarginMM() * PointsPerMM + 5 * 0.75;
        const double right = width - Print->RightMarginMM() * PointsPerMM - 5 * 0.75;
        // A line's end may differ from its laid-out end by the rounding of a device pixel.
        const double pixel = 72.0 / Pdf->QtPrinter().resolution() + 0.3;
        for (const auto& [prefix, name] : {std::pair{"ra", "right-aligned"}, std::pair{"ce", "centred"},
                 std::pair{"ju", "justified"}, std::pair{"rl", "right to left"}}) {
            SCOPED_TRACE(name);
            const std::vector<TPrintedLine> lines = PrintedLines(pages, QString::fromLatin1(prefix));
            ASSERT_GE(lines.size(), 4u);
            for (size_t i = 0; i < lines.size(); ++i) {
                const TPrintedLine& line = lines[i];
                SCOPED_TRACE("line " + std::to_string(i) + " at " + std::to_string(line.Baseline) + ": "
                    + std::to_string(line.Left) + " - " + std::to_string(line.Right));
                EXPECT_GE(line.Left, left - pixel) << "starts left of the margin";
                EXPECT_LE(line.Right, right + pixel) << "ends right of the margin";
                const std::string what = name;
                if (what == "right-aligned" || (what == "justified" && i + 1 < lines.size())) {
                    EXPECT_NEAR(line.Right, right, pixel) << "does not end at the margin";
                } else if (what == "right to left") {
                    EXPECT_NEAR(line.Right, right, 2 * space + pixel) << "does not end at the margin";
                } else if (what == "centred") {
                    EXPECT_NEAR((line.Left + line.Right) / 2, (left + right) / 2, space / 2 + pixel) << "is not centred";
                }
            }
        }
    });
}
