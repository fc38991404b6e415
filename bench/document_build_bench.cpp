// Builds a document of 20,000 Russian paragraphs (about 12 million characters, two bold runs in
// every paragraph) with the document container and, in the same run, with QTextDocument through
// QTextCursor; neither side lays anything out. Prints time and heap growth of both and the ratios.
#include "richtext/model/document/root_data.h"
#include "richtext/model/styles/style_sheet.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int ParagraphCount = 20000;
constexpr int ParagraphLength = 600;

// One paragraph: plain, bold, plain, bold, plain.
struct TParagraph
{
    QString Runs[5];
};

// Russian words drawn by a fixed generator, cut into the five runs of each paragraph.
std::vector<TParagraph> SampleParagraphs()
{
    const QString words[] = {u"документ"_qs, u"абзац"_qs, u"текст"_qs, u"результат"_qs, u"испытуемый"_qs, u"и"_qs,
        u"в"_qs, u"шкала"_qs, u"ответ"_qs, u"вопрос"_qs, u"методика"_qs, u"показатель"_qs, u"уровень"_qs, u"не"_qs,
        u"высокий"_qs, u"тревожность"_qs, u"Заключение:"_qs, u"обследование,"_qs};
    const int cuts[] = {0, 240, 300, 520, 560, ParagraphLength};
    std::vector<TParagraph> paragraphs(ParagraphCount);
    unsigned seed = 12345;
    for (TParagraph& p : paragraphs) {
        QString text;
        text.reserve(ParagraphLength + 20);
        while (text.size() < ParagraphLength) {
            seed = seed * 1103515245u + 12345u;
            text += words[(seed >> 16) % std::size(words)];
            text += u' ';
        }
        for (int r = 0; r < 5; ++r)
            p.Runs[r] = text.mid(cuts[r], cuts[r + 1] - cuts[r]);
    }
    return paragraphs;
}

// Bytes the heap holds for the program, small blocks and mapped ones.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

struct TFigures
{
    // Best of three runs each: with the heap handed back to the system before the run, so that
    // every page is touched for the first time (page faults are dear on virtual machines), and
    // with the heap of an earlier run kept for reuse, as in a program that has been running.
    double ColdSeconds = 1e9;
    double WarmSeconds = 1e9;
    long long Bytes = 0;
};

// Builds with Build, measuring time and heap growth with the result alive.
template <typename TBuilt> TFigures Measure(const std::function<std::unique_ptr<TBuilt>()>& Build)
{
    TFigures figures;
    const auto run = [&](double& best) {
        const long long before = HeapInUse();
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<TBuilt> built = Build();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.Bytes = HeapInUse() - before;
        best = std::min(best, seconds);
    };
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    for (int i = 0; i < 3; ++i) {
        malloc_trim(0);
        run(figures.ColdSeconds);
    }
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    double first = 1e9;
    run(first);
    for (int i = 0; i < 3; ++i)
        run(figures.WarmSeconds);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const std::vector<TParagraph> paragraphs = SampleParagraphs();
    long long characters = 0;
    for (const TParagraph& p : paragraphs)
        for (const QString& run : p.Runs)
            characters += run.size();

    TDVStyle sheet;
    sheet.TextStyles()[0].Unicode = true;
    TFontInfo& bold = sheet.TextStyles().Add();
    bold.Assign(sheet.TextStyles()[0]);
    bold.Style = TFontStyles{TFontStyle::fsBold};

    const TFigures ours = Measure<TDVRootData>([&] {
        auto doc = std::make_unique<TDVRootData>(&sheet);
        for (const TParagraph& p : paragraphs)
            for (int r = 0; r < 5; ++r)
                doc->AddNL(p.Runs[r], r % 2, r == 0 ? 0 : -1);
        return doc;
    });

    const TFigures qt = Measure<QTextDocument>([&] {
        auto doc = std::make_unique<QTextDocument>();
        QTextCursor cursor(doc.get());
        QTextCharFormat plainFormat;
        QTextCharFormat boldFormat;
        boldFormat.setFontWeight(QFont::Bold);
        bool first = true;
        for (const TParagraph& p : paragraphs) {
            if (!first)
                cursor.insertBlock();
            first = false;
            for (int r = 0; r < 5; ++r)
                cursor.insertText(p.Runs[r], r % 2 ? boldFormat : plainFormat);
        }
        return doc;
    });

    std::printf("Building a document of %d paragraphs, %lld characters, two bold runs each (no layout)\n",
        ParagraphCount, characters);
    std::printf("%-34s %12s %12s %10s\n", "", "cold heap", "warm heap", "heap");
    const auto row = [](const char* name, const TFigures& f) {
        std::printf("%-34s %9.1f ms %9.1f ms %7.1f MB\n", name, f.ColdSeconds * 1e3, f.WarmSeconds * 1e3, f.Bytes / 1e6);
    };
    row("QTextDocument + QTextCursor (Qt)", qt);
    row("TDVRootData::AddNL", ours);
    std::printf("speed: %.1f x Qt (cold heap), %.1f x Qt (warm heap); memory: %.2f of Qt's\n",
        qt.ColdSeconds / ours.ColdSeconds, qt.WarmSeconds / ours.WarmSeconds, double(ours.Bytes) / double(qt.Bytes));
    return 0;
}
