// Lays out three documents at 790 and at 500 pixels with the formatter (through the Qt text backend)
// and, in the same run, with QTextDocument (setTextWidth, then the document layout's size), in the
// same font with the same kerning and hinting: 20,000 Latin paragraphs, the 20,000 Russian
// paragraphs of the sample, and 2,000 Russian paragraphs of which a third of the words are Arabic
// or Hebrew (shaped, right to left inside left-to-right paragraphs); then lays each out again after
// its width changed from 790 to 500 pixels, as a window resized does. The two sides take turns round
// by round. Prints time, heap and the page faults of a cold run of both, the ratios, and both sides'
// line counts and heights: the heap growth of laying out, and the heap the laid-out document holds
// in all (its content and its layout), which is the fair comparison, since QTextDocument frees block
// layout data while laying out that it kept from being built (its growth is negative).
#include "sample_document.h"

#include "richtext/view/format/windowless_data.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

namespace {

constexpr int Rounds = 3;

struct TLayoutFigures : TSampleFigures
{
    long long DocumentBytes = 0; // the laid-out document's heap: content and layout
    long long ColdFaults = std::numeric_limits<long long>::max(); // page faults of a cold run, fewest
    int Lines = 0;
    int Height = 0;
};

// The page faults of the process so far that found the page in memory (a fresh page of the heap).
long long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One side: Build makes a document (not timed); Lay lays it out (timed, heap growth measured with both
// alive) and answers its lines and height.
struct TSide
{
    std::function<void()> Build;
    std::function<void(int& Lines, int& Height)> Lay;
    std::function<void()> Drop;
    TLayoutFigures Figures;

    // One run: with the heap handed back to the system before it (cold) or with the heap of an
    // earlier run kept for reuse, as in a program that has been running (warm).
    void Run(bool Cold)
    {
        const long long empty = SampleHeapInUse();
        Build();
        if (Cold)
            malloc_trim(0);
        const long long before = SampleHeapInUse();
        const long long faultsBefore = MinorFaults();
        const auto start = std::chrono::steady_clock::now();
        Lay(Figures.Lines, Figures.Height);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (Cold)
            Figures.ColdFaults = std::min(Figures.ColdFaults, MinorFaults() - faultsBefore);
        const long long after = SampleHeapInUse();
        Figures.Bytes = after - before;
        Figures.DocumentBytes = after - empty;
        double& best = Cold ? Figures.ColdSeconds : Figures.WarmSeconds;
        best = std::min(best, seconds);
        Drop();
    }
};

// Both sides in turn, Rounds times with the heap handed back and Rounds times with it kept; a side
// not Wanted is left out (for profiling the other alone).
void Interleaved(TSide& Ours, TSide& Qt, bool WantOurs, bool WantQt)
{
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (int i = 0; i < Rounds; ++i) {
        if (WantOurs)
            Ours.Run(true);
        if (WantQt)
            Qt.Run(true);
    }
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    for (int i = 0; i < Rounds; ++i) {
        if (WantOurs)
            Ours.Run(false);
        if (WantQt)
            Qt.Run(false);
    }
}

const char* Hinting(QFont::HintingPreference Preference)
{
    switch (Preference) {
    case QFont::PreferDefaultHinting: return "default";
    case QFont::PreferNoHinting: return "none";
    case QFont::PreferVerticalHinting: return "vertical";
    case QFont::PreferFullHinting: return "full";
    }
    return "?";
}

struct TDocumentKind
{
    const char* Name;
    std::vector<QString> Words;
    int Paragraphs;
};

// The words of the three documents: Russian from the sample, English, and Russian with a third
// Arabic and Hebrew.
std::vector<TDocumentKind> DocumentKinds()
{
    const std::vector<QString> russian = {u"документ"_qs, u"абзац"_qs, u"текст"_qs, u"результат"_qs,
        u"испытуемый"_qs, u"и"_qs, u"в"_qs, u"шкала"_qs, u"ответ"_qs, u"вопрос"_qs, u"методика"_qs,
        u"показатель"_qs, u"уровень"_qs, u"не"_qs, u"высокий"_qs, u"тревожность"_qs, u"Заключение:"_qs,
        u"обследование,"_qs};
    const std::vector<QString> english = {u"document"_qs, u"paragraph"_qs, u"text"_qs, u"result"_qs,
        u"subject"_qs, u"and"_qs, u"in"_qs, u"scale"_qs, u"answer"_qs, u"question"_qs, u"method"_qs,
        u"indicator"_qs, u"level"_qs, u"not"_qs, u"high"_qs, u"anxiety"_qs, u"Conclusion:"_qs,
        u"examination,"_qs};
    std::vector<QString> mixed(russian.begin(), russian.begin() + 12);
    for (const QString& word : {u"مرحبا"_qs, u"العالم"_qs, u"الاختبار"_qs, u"שלום"_qs, u"עולם"_qs, u"בדיקה"_qs})
        mixed.push_back(word);
    return {{"Latin", english, SampleParagraphCount},
            {"Cyrillic", russian, SampleParagraphCount},
            {"right to left (a third Arabic and Hebrew)", mixed, SampleParagraphCount / 10}};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    // The peer gets our font as the Qt backend makes it: kerning and hinting included.
    TFont ourFont;
    ourFont.SetName(sheet.TextStyles()[0].FontName);
    ourFont.SetHeight(-MulDiv(sheet.TextStyles()[0].Size, 96, 72));
    const QFont ourQtFont = ourFont.ToQFont();
    QFont qtFont = SampleQtFont(sheet);
    qtFont.setKerning(ourQtFont.kerning());
    qtFont.setHintingPreference(ourQtFont.hintingPreference());
    std::printf("font %s, %d px: ours kerning %s, hinting %s; Qt kerning %s, hinting %s\n",
        qPrintable(qtFont.family()), qtFont.pixelSize(), ourQtFont.kerning() ? "on" : "off",
        Hinting(ourQtFont.hintingPreference()), qtFont.kerning() ? "on" : "off", Hinting(qtFont.hintingPreference()));
    std::printf("best of %d rounds, the sides in turn\n", Rounds);

    // An argument runs the documents whose names contain it alone, a second one ("ours" or "qt")
    // one side alone (for profiling).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString side = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool wantOurs = side != u"qt"_qs;
    const bool wantQt = side != u"ours"_qs;
    bool met = true;
    bool goalRun = false; // the right-to-left document was laid out
    for (const TDocumentKind& kind : DocumentKinds()) {
        if (!QString::fromLatin1(kind.Name).contains(only))
            continue;
        const std::vector<TSampleParagraph> paragraphs = SampleParagraphs(kind.Words, kind.Paragraphs);
        std::printf("\n%s: %d paragraphs, %lld characters\n", kind.Name, kind.Paragraphs,
            SampleCharacterCount(paragraphs));
        std::printf("%-32s %12s %12s %12s %12s %8s %8s %10s\n", "", "cold heap", "warm heap", "heap growth", "document",
            "faults", "lines", "height");
        const auto row = [](const char* name, const TLayoutFigures& f) {
            std::printf("%-32s %9.1f ms %9.1f ms %9.1f MB %9.1f MB %8lld %8d %10d\n", name, f.ColdSeconds * 1e3,
                f.WarmSeconds * 1e3, f.Bytes / 1e6, f.DocumentBytes / 1e6, f.ColdFaults, f.Lines, f.Height);
        };
        // A width of 0 lays the document out at 790 pixels before the timing, then times it at 500.
        for (const int width : {790, 500, 0}) {
            const bool change = width == 0;
            const int laidWidth = change ? 500 : width;
            std::unique_ptr<TDVWindowlessData> doc;
            TSide ours{
                [&] {
                    doc = std::make_unique<TDVWindowlessData>(&sheet);
                    doc->Margin = 0;
                    doc->AreaWidth = change ? 790 : width;
                    BuildSampleDocument(*doc, paragraphs);
                    if (change) {
                        doc->Format(false);
                        doc->AreaWidth = laidWidth;
                    }
                },
                [&](int& Lines, int& Height) {
                    if (change)
                        doc->Format_(true, false, true, 0, doc->GetFormatCanvas(), false, false, false);
                    else
                        doc->Format(false);
                    // Counted without making the packed draw items' objects again.
                    Lines = 0;
                    for (int i = 0; i < doc->DrawItems().Count(); ++i)
                        Lines += doc->DrawItems().FromNewLineAt(i) ? 1 : 0;
                    Height = doc->DocumentHeight();
                },
                [&] { doc.reset(); },
                {}};
            std::unique_ptr<QTextDocument> qtDoc;
            TSide qt{
                [&] {
                    qtDoc = std::make_unique<QTextDocument>();
                    qtDoc->setDefaultFont(qtFont);
                    qtDoc->setDocumentMargin(0);
                    QTextOption option = qtDoc->defaultTextOption();
                    option.setTextDirection(Qt::LeftToRight);
                    qtDoc->setDefaultTextOption(option);
                    BuildSampleQTextDocument(*qtDoc, paragraphs);
                    if (change) {
                        qtDoc->setTextWidth(790);
                        qtDoc->documentLayout()->documentSize();
                    }
                },
                [&](int& Lines, int& Height) {
                    qtDoc->setTextWidth(laidWidth);
                    Height = static_cast<int>(qtDoc->documentLayout()->documentSize().height());
                    Lines = 0;
                    for (QTextBlock b = qtDoc->begin(); b.isValid(); b = b.next())
                        Lines += b.layout()->lineCount();
                },
                [&] { qtDoc.reset(); },
                {}};
            Interleaved(ours, qt, wantOurs, wantQt);
            if (change)
                std::printf("from 790 to 500 px:\n");
            else
                std::printf("at %d px:\n", width);
            row("QTextDocument layout (Qt)", qt.Figures);
            row("TCustomDVFormattedData::Format", ours.Figures);
            const double cold = qt.Figures.ColdSeconds / ours.Figures.ColdSeconds;
            const double warm = qt.Figures.WarmSeconds / ours.Figures.WarmSeconds;
            const double heap = double(ours.Figures.DocumentBytes) / double(qt.Figures.DocumentBytes);
            std::printf("speed: %.2f x Qt (cold heap), %.2f x Qt (warm heap); laid-out document's heap: %.2f of Qt's;"
                        " lines %+.2f%%, height %+.2f%% against Qt's\n",
                cold, warm, heap, 100.0 * (ours.Figures.Lines - qt.Figures.Lines) / qt.Figures.Lines,
                100.0 * (ours.Figures.Height - qt.Figures.Height) / qt.Figures.Height);
            if (kind.Paragraphs < SampleParagraphCount) {
                goalRun = true;
                met = met && cold >= 1 && warm >= 1 && heap <= 1;
            }
        }
    }
    std::printf("\ngoal: the right-to-left document at least as fast as Qt, at both widths and after the change,"
                " with no more heap: %s\n",
        !goalRun ? "not run" : met ? "met" : "missed");
    return 0;
}
