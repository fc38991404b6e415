// Footnotes on paper, read back from real PDF files by pdftotext (glyph boxes) and pdftoppm (ink):
// notes whose first paragraphs stand under tall space or lines of exact heights, many of them in
// one paragraph or in the cells of a table, and numbers restarting on each page wider than the one
// measured. Every word of every note prints inside the text area on its reference's page or a
// page after it, and a justified line ends at the text's edge whatever number its notes print.
#include "printed_words_fixture.h"

#include "support/seed_range.h"

#include <QRegularExpression>

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

// The words of a document XML file of the seeds of its reader (capitals and digits, "NM01",
// "JN001"), in the text's order: those of the body, and for each word of a footnote the body word
// before the footnote's mark. Words of endnotes print after the text and are body words here.
struct TSeedWords
{
    QStringList All;
    std::map<QString, QString> NoteReference;
    // The body words that end their paragraphs.
    std::set<QString> ParagraphEnds;
};

TSeedWords SeedWords(const QByteArray& Xml)
{
    static const QRegularExpression token(QStringLiteral(
        "<(/?)footnote[^>]*>|<utext([^>]*)>([^<]*)</utext>|<(?:/?)(?:cell|table|row)[^>]*>"));
    static const QRegularExpression word(QStringLiteral("[A-Z]{2}[0-9]{2,4}"));
    TSeedWords words;
    QString lastBody;
    int inNote = 0;
    for (auto m = token.globalMatch(QString::fromUtf8(Xml)); m.hasNext();) {
        const auto match = m.next();
        const QString whole = match.captured(0);
        if (whole.contains(QLatin1String("footnote"))) {
            inNote += match.captured(1).isEmpty() ? 1 : -1;
            continue;
        }
        if (!whole.startsWith(QLatin1String("<utext"))) {
            // A cell or a table starts and ends paragraphs.
            if (inNote == 0 && !lastBody.isEmpty())
                words.ParagraphEnds.insert(lastBody);
            continue;
        }
        if (inNote == 0 && !match.captured(2).contains(QLatin1String("br=\"0\"")) && !lastBody.isEmpty())
            words.ParagraphEnds.insert(lastBody);
        for (auto w = word.globalMatch(match.captured(3)); w.hasNext();) {
            const QString text = w.next().captured();
            words.All << text;
            if (inNote > 0)
                words.NoteReference[text] = lastBody;
            else
                lastBody = text;
        }
    }
    if (!lastBody.isEmpty())
        words.ParagraphEnds.insert(lastBody);
    return words;
}

// A random document of footnotes for seed Seed: paragraphs (justified or not) with many footnotes
// each, the first paragraphs of the footnotes under tall space or of exact or least heights, and
// tables whose cells hold such footnotes; its words "RB" (body) and "RN" (notes) and a number.
QByteArray RandomNotesDocument(std::mt19937& Random)
{
    const auto pick = [&](int Count) { return int(Random() % unsigned(Count)); };
    int made = 0;
    const auto word = [&](const char* Kind) { return QByteArray(Kind) + QByteArray::number(1000 + made++); };
    // Paragraph style 1 is justified; 2 .. 7 stand first in footnotes.
    const QByteArray paras = "<para align=\"justify\" />"
                             "<para spacebefore=\"500\" linespacingtype=\"exact\" linespacing=\"700\" />"
                             "<para spacebefore=\"3000\" linespacingtype=\"exact\" linespacing=\"0\" />"
                             "<para spacebefore=\"0\" linespacingtype=\"exact\" linespacing=\"3000\" />"
                             "<para spacebefore=\"2000\" linespacingtype=\"atleast\" linespacing=\"100\" />"
                             "<para spacebefore=\"1000\" linespacingtype=\"exact\" linespacing=\"1000\" />"
                             "<para spacebefore=\"100\" linespacingtype=\"exact\" linespacing=\"2000\" />";
    const auto footnote = [&] {
        const QByteArray first = pick(3) == 0 ? QByteArray("0") : QByteArray::number(2 + pick(6));
        QByteArray note = "<footnote br=\"0\"><utext parastyleno=\"" + first + "\">";
        for (int k = pick(3); k >= 0; --k)
            note += word("RN") + (k > 0 ? " " : "");
        note += "</utext>";
        if (pick(2))
            note += "<utext>" + word("RN") + "</utext>";
        return note + "</footnote>";
    };
    // Words of a paragraph in style Para, a footnote after some of them.
    const auto paragraph = [&](int Para, int Words, int NoteEvery) {
        QByteArray text = "<utext parastyleno=\"" + QByteArray::number(Para) + "\">";
        for (int k = 0; k < Words; ++k) {
            text += word("RB") + " ";
            if (pick(NoteEvery) == 0)
                text += "</utext>" + footnote() + "<utext br=\"0\" parastyleno=\"" + QByteArray::number(Para) + "\"> ";
        }
        return text + "</utext>";
    };
    QByteArray items;
    for (int p = 1 + pick(5); p > 0; --p) {
        if (pick(4) == 0) {
            const int cols = 1 + pick(3);
            items += "<table rows=\"1\" cols=\"" + QByteArray::number(cols) + "\"><row>";
            for (int c = 0; c < cols; ++c)
                items += "<cell>" + paragraph(0, 1 + pick(4), 2) + "</cell>";
            items += "</row></table>";
        }
        items += paragraph(pick(2), 5 + pick(60), 1 + pick(6));
    }
    return Document(items, paras);
}

// 20 mm, the print component's margins, in points.
constexpr double Margin = 20 / 25.4 * 72;

} // namespace

class NotesOnPaperTest : public PrintedWordsTest
{
protected:
    // What is wrong with the words printed into Name.pdf: one missing, outside the text area of
    // its page, without ink, or a note's word on a page before its reference's.
    std::vector<std::string> NoteProblems(const QString& Name, const TSeedWords& Words)
    {
        const TPrintedPages pages = Printed(Name);
        std::vector<std::string> problems;
        std::map<int, QImage> rendered;
        for (const QString& word : Words.All) {
            const TPrintedWord* w = pages.Find(word);
            if (!w) {
                problems.push_back("not printed: " + word.toStdString());
                continue;
            }
            const QSizeF page = pages.Sizes[size_t(w->Page - 1)];
            if (w->XMin < Margin - 0.5 || w->YMin < Margin - 0.5 || w->XMax > page.width() - Margin + 0.5
                || w->YMax > page.height() - Margin + 0.5)
                problems.push_back(word.toStdString() + " leaves the text area of page " + std::to_string(w->Page)
                    + " at " + std::to_string(w->XMin) + ", " + std::to_string(w->YMin) + " - " + std::to_string(w->XMax)
                    + ", " + std::to_string(w->YMax));
            if (!rendered.contains(w->Page))
                rendered[w->Page] = RenderPage(File(Name), w->Page, Folder);
            if (DarkShare(rendered[w->Page], *w) < 0.02)
                problems.push_back(word.toStdString() + " shows no ink");
            const auto reference = Words.NoteReference.find(word);
            if (reference == Words.NoteReference.end())
                continue;
            if (const TPrintedWord* r = pages.Find(reference->second); r && r->Page > w->Page)
                problems.push_back(word.toStdString() + " prints on page " + std::to_string(w->Page)
                    + ", before its reference's page " + std::to_string(r->Page));
        }
        return problems;
    }
};

// Each file on A4 and A5, upright and lying, at 96 to 1,200 dpi: every word of every footnote
// prints inside the text area, on its reference's page or after it. Seven footnotes in one
// paragraph whose first paragraphs stand at exact heights from 0 to 3,000 and under space before
// up to 3,000 take more than a page together: those that find no room below their line print on
// the next page. Ten such footnotes, three words apart, likewise. Five cells hold a footnote each
// (one under space before 3,000 with an exact height of 0) and endnotes in a nested table: a note
// for which the page of its row has no room prints on the next page, not in the margin below.
// Footnotes every three words of a justified paragraph, numbered anew on each page up to two
// digits where "4" was measured: every line stays inside the text area.
TEST_F(NotesOnPaperTest, EveryWordOfEveryFootnotePrintsInsideTheTextAreaOnOrAfterItsReferencesPage)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    for (const char* name : {"seven-footnotes-tall-first-paragraphs.xml", "ten-footnotes.xml",
             "cell-footnote-tall-space-before.xml", "two-digit-note-numbers.xml"}) {
        SCOPED_TRACE(name);
        const QByteArray xml = SeedXml(QString::fromLatin1(name));
        ASSERT_FALSE(xml.isEmpty());
        const TSeedWords words = SeedWords(xml);
        ASSERT_GT(words.NoteReference.size(), 3u);
        Load(xml);
        OnEachPaper(
            [&] {
                for (const std::string& problem : NoteProblems(QStringLiteral("notes"), words))
                    ADD_FAILURE() << problem;
            },
            true, {96, 300, 600, 1200});
    }
}

// A justified paragraph with a footnote every three words, numbered anew on each page: every line
// but a paragraph's last ends at the text's edge on paper, level with the others of its page,
// whether the numbers its notes print there are narrower or wider than the one measured.
TEST_F(NotesOnPaperTest, AJustifiedLineEndsAtTheEdgeWhateverNumbersItsFootnotesPrint)
{
    if (!Installed("pdftotext"))
        GTEST_SKIP() << "pdftotext is not installed";
    const QByteArray xml = SeedXml(QStringLiteral("two-digit-note-numbers.xml"));
    ASSERT_FALSE(xml.isEmpty());
    const TSeedWords words = SeedWords(xml);
    Load(xml);
    OnEachPaper([&] {
        const TPrintedPages pages = Printed(QStringLiteral("justified"));
        // Each line of body words by page and baseline: where its words and numbers end, and its
        // last body word.
        struct TLine
        {
            double End = 0, LastEnd = 0;
            QString Last;
        };
        static const QRegularExpression bodyWord(QStringLiteral("^[A-Z]{2}[0-9]{3}$"));
        std::map<std::pair<int, long>, TLine> lines;
        for (const TPrintedWord& w : pages.Words) {
            if (words.NoteReference.contains(w.Text))
                continue;
            TLine& line = lines[{w.Page, std::lround(w.YMax)}];
            line.End = std::max(line.End, w.XMax);
            if (bodyWord.match(w.Text).hasMatch() && w.XMax > line.LastEnd) {
                line.LastEnd = w.XMax;
                line.Last = w.Text;
            }
        }
        std::erase_if(lines, [](const auto& Line) { return Line.second.Last.isEmpty(); });
        std::map<int, double> edge;
        for (const auto& [at, line] : lines)
            if (!words.ParagraphEnds.contains(line.Last))
                edge[at.first] = std::max(edge[at.first], line.End);
        for (const auto& [at, line] : lines)
            if (!words.ParagraphEnds.contains(line.Last) && line.End < edge[at.first] - 0.6)
                ADD_FAILURE() << "the line of page " << at.first << " at " << at.second << " ends at " << line.End
                              << ", short of " << edge[at.first];
    }, true, {96, 300, 600, 1200});
}

// Random documents of footnotes, many in a paragraph, their first paragraphs under tall space or
// of exact or least heights, in the body and in the cells of tables, numbered anew on each page
// or through the document, in decimal or roman numbers, printed on A4 or A5, upright or lying, at
// 96 to 1,200 dpi: every word of every footnote prints inside the text area on its reference's
// page or after it.
TEST_F(NotesOnPaperTest, RandomFootnotesPrintEveryWordInsideTheTextAreaOnOrAfterTheirReferencesPage)
{
    if (!Installed("pdftotext") || !Installed("pdftoppm"))
        GTEST_SKIP() << "pdftotext or pdftoppm is not installed";
    for (const unsigned seed : SeedRange("PELMAR_PAPER_NOTE_SEEDS", 12)) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (PELMAR_PAPER_NOTE_SEEDS=" + std::to_string(seed) + " replays it)");
        std::mt19937 random(seed);
        const auto pick = [&](int Count) { return int(random() % unsigned(Count)); };
        Sheet.FootnotePageReset = pick(4) != 0;
        Sheet.FootnoteNumbering = pick(3) == 0 ? dvseqLowerRoman : dvseqDecimal;
        const QByteArray xml = RandomNotesDocument(random);
        Printer().SetPageSize(QPageSize(pick(2) ? QPageSize::A4 : QPageSize::A5));
        Printer().SetOrientation(pick(2) ? poLandscape : poPortrait);
        Pdf->QtPrinter().setResolution(std::vector<int>{96, 300, 600, 1200}[size_t(pick(4))]);
        Load(xml);
        for (const std::string& problem : NoteProblems(QStringLiteral("random"), SeedWords(xml)))
            ADD_FAILURE() << problem;
    }
    Printer().SetOrientation(poPortrait);
    Sheet.FootnotePageReset = true;
    Sheet.FootnoteNumbering = dvseqDecimal;
}
