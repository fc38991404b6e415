// Shared set-up of the PDF printing tests that read the printed words back: documents in document XML of DejaVu Sans styles, the words of a printed PDF file with their glyph boxes (pdftotext -bbox), a page's ink (pdftoppm), and what is wrong with printed words (missing, or off the paper).
#pragma once

#include "xml_pdf_print_fixture.h"

#include "richtext/view/control/doc_view_dv_data.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// A word pdftotext read from a page, with its glyph box in points.
struct TPrintedWord
{
    int Page = 0;
    QString Text;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

struct TPrintedPages
{
    std::vector<TPrintedWord> Words;
    // Page sizes in points.
    std::vector<QSizeF> Sizes;
    const TPrintedWord* Find(const QString& Text) const
    {
        for (const TPrintedWord& w : Words)
            if (w.Text == Text)
                return &w;
        return nullptr;
    }
};

// Word W printed cut across two lines, as a line narrower than the word with the space before it
// cuts it: its first part alone on its line, the rest first on the next line. The first part, or
// none; Rest gets the rest.
inline const TPrintedWord* FindCut(const TPrintedPages& Pages, const QString& W, const TPrintedWord** Rest = nullptr)
{
    const auto sameLine = [](const TPrintedWord& A, const TPrintedWord& B) {
        return A.Page == B.Page && std::abs(A.YMax - B.YMax) < 1;
    };
    const std::vector<TPrintedWord>& words = Pages.Words;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        const TPrintedWord& first = words[i];
        const TPrintedWord& rest = words[i + 1];
        if (first.Text.size() >= W.size() || !W.startsWith(first.Text) || rest.Text != W.mid(first.Text.size())
            || sameLine(first, rest))
            continue;
        const bool alone = std::none_of(words.begin(), words.end(),
            [&](const TPrintedWord& o) { return &o != &first && sameLine(o, first); });
        const bool starts = std::none_of(words.begin(), words.end(),
            [&](const TPrintedWord& o) { return sameLine(o, rest) && o.XMin < rest.XMin; });
        if (alone && starts) {
            if (Rest)
                *Rest = &rest;
            return &first;
        }
    }
    return nullptr;
}

inline bool Installed(const char* Program)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(Program)).isEmpty();
}

// The words of a PDF file with their glyph boxes. A word spaced out so far that pdftotext reads it
// letter by letter is one word again: single letters next to each other on a line are joined.
inline TPrintedPages ReadWords(const QString& File)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), File, QStringLiteral("-")});
    process.waitForFinished(120000);
    const QString xhtml = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.-]+)\" yMin=\"([0-9.-]+)\" xMax=\"([0-9.-]+)\" "
        "yMax=\"([0-9.-]+)\">([^<]*)</word>"));
    TPrintedPages pages;
    // The last word read was a letter, or letters joined.
    bool letters = false;
    for (auto m = tag.globalMatch(xhtml); m.hasNext();) {
        const auto match = m.next();
        if (!match.captured(1).isEmpty()) {
            pages.Sizes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
            letters = false;
            continue;
        }
        TPrintedWord w{int(pages.Sizes.size()), match.captured(7), match.captured(3).toDouble(),
            match.captured(4).toDouble(), match.captured(5).toDouble(), match.captured(6).toDouble()};
        // Letters of a word stand closer than the words of a line, which a space parts.
        if (w.Text.size() == 1 && letters && std::abs(pages.Words.back().YMax - w.YMax) < 1
            && w.XMin >= pages.Words.back().XMax - 0.5 && w.XMin - pages.Words.back().XMax < 0.45 * (w.YMax - w.YMin)) {
            TPrintedWord& last = pages.Words.back();
            last.Text += w.Text;
            last.XMax = w.XMax;
            last.YMin = std::min(last.YMin, w.YMin);
            continue;
        }
        letters = w.Text.size() == 1;
        pages.Words.push_back(w);
    }
    return pages;
}

// Page PageNo (1-based) of a PDF file rendered at 72 dpi, one pixel a point.
inline QImage RenderPage(const QString& File, int PageNo, const QString& Folder)
{
    const QString prefix = Folder + QStringLiteral("/page");
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                                       QString::number(PageNo), QStringLiteral("-l"),
                                                       QString::number(PageNo), QStringLiteral("-png"), File, prefix});
    const QStringList made = QDir(Folder).entryList({QStringLiteral("page*.png")});
    QImage image;
    if (!made.isEmpty())
        image.load(Folder + u'/' + made.first());
    for (const QString& f : made)
        QFile::remove(Folder + u'/' + f);
    return image.convertToFormat(QImage::Format_RGB32);
}

inline bool Dark(const QImage& Image, int X, int Y)
{
    return X >= 0 && Y >= 0 && X < Image.width() && Y < Image.height() && qGray(Image.pixel(X, Y)) < 100;
}

// The share of dark pixels in a word's box.
inline double DarkShare(const QImage& Image, const TPrintedWord& W)
{
    int dark = 0, all = 0;
    for (int y = int(W.YMin) + 1; y < int(W.YMax); ++y)
        for (int x = int(W.XMin) + 1; x < int(W.XMax); ++x, ++all)
            dark += Dark(Image, x, y) ? 1 : 0;
    return all == 0 ? 0 : double(dark) / all;
}

// A document of DejaVu Sans text styles Fonts (after the first), paragraph styles Paras (after the
// first), lists Lists and items Items.
inline QByteArray Document(const QByteArray& Items, const QByteArray& Paras = QByteArray(), const QByteArray& Fonts = QByteArray(),
    const QByteArray& Lists = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dvxml><style><font fontname=\"DejaVu Sans\" size=\"10\" unicode=\"1\" />"
        + Fonts + "<para />" + Paras + "<list><marker type=\"decimal\" formatstr=\"%0:s.\" /></list>" + Lists
        + "</style><document><default breakwidth=\"1\" textstyleno=\"0\" parastyleno=\"0\" />" + Items
        + "</document></dvxml>";
}

// A viewer's document laid out on screen, its draw items, and its words printed and read back.
class PrintedWordsTest : public XmlPdfPrintTest
{
protected:
    TCustomDVFormattedData& Doc() { return *View->DVData(); }
    // The first draw item of item ItemNo.
    const TDVDrawLineInfo& DrawItemOf(int ItemNo)
    {
        for (int i = 0; i < Doc().DrawItems().Count(); ++i)
            if (Doc().DrawItems()[i]->ItemNo == ItemNo)
                return *Doc().DrawItems()[i];
        ADD_FAILURE() << "no draw item of item " << ItemNo;
        static TDVDrawLineInfo none;
        return none;
    }
    // The draw items of item ItemNo that start lines.
    std::vector<const TDVDrawLineInfo*> LinesOf(int ItemNo)
    {
        std::vector<const TDVDrawLineInfo*> lines;
        for (int i = 0; i < Doc().DrawItems().Count(); ++i)
            if (Doc().DrawItems()[i]->ItemNo == ItemNo && Doc().DrawItems()[i]->FromNewLine)
                lines.push_back(Doc().DrawItems()[i]);
        return lines;
    }
    // Prints the viewer's document into Name.pdf and reads its words back.
    TPrintedPages Printed(const QString& Name)
    {
        PrintTo(Name);
        return ReadWords(File(Name));
    }
    // What is wrong with the words Words of a printed document: one missing, or outside its page.
    // With Cuts a word printed cut across a line narrower than it (see FindCut) is printed.
    static std::vector<std::string> WordProblems(const TPrintedPages& Pages, const QStringList& Words, bool Cuts = false)
    {
        std::vector<std::string> problems;
        for (const QString& word : Words) {
            const TPrintedWord* w = Pages.Find(word);
            if (!w && Cuts)
                w = FindCut(Pages, word);
            if (!w) {
                problems.push_back("not printed: " + word.toStdString());
                continue;
            }
            const QSizeF page = Pages.Sizes[size_t(w->Page - 1)];
            if (w->XMin < 0 || w->YMin < 0 || w->XMax > page.width() || w->YMax > page.height())
                problems.push_back(word.toStdString() + " leaves the paper at " + std::to_string(w->XMin) + ", "
                    + std::to_string(w->YMin) + " - " + std::to_string(w->XMax) + ", " + std::to_string(w->YMax));
        }
        return problems;
    }
};

