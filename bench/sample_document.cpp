// The benchmark document.
#include "sample_document.h"

#include <QTextCursor>

#include <malloc.h>

#include <algorithm>
#include <chrono>

std::vector<TSampleParagraph> SampleParagraphs()
{
    static const QString words[] = {u"документ"_qs, u"абзац"_qs, u"текст"_qs, u"результат"_qs, u"испытуемый"_qs, u"и"_qs,
        u"в"_qs, u"шкала"_qs, u"ответ"_qs, u"вопрос"_qs, u"методика"_qs, u"показатель"_qs, u"уровень"_qs, u"не"_qs,
        u"высокий"_qs, u"тревожность"_qs, u"Заключение:"_qs, u"обследование,"_qs};
    return SampleParagraphs(words, SampleParagraphCount);
}

std::vector<TSampleParagraph> SampleParagraphs(std::span<const QString> Words, int Count)
{
    // Neighbouring cuts give run lengths of 240, 60, 220, 40 and 40 characters. Whole words
    // overshoot 600, so the last cut trims the rest and a run may split a word.
    const int cuts[] = {0, 240, 300, 520, 560, SampleParagraphLength};
    std::vector<TSampleParagraph> paragraphs(static_cast<size_t>(Count));
    // Fixed and set once outside the loop: repeated calls give the same text, while each paragraph
    // continues the sequence.
    unsigned seed = 12345;
    for (TSampleParagraph& p : paragraphs) {
        QString text;
        text.reserve(SampleParagraphLength + 20);
        while (text.size() < SampleParagraphLength) {
            // Unsigned overflow wraps by definition. The index comes from the high bits, as the
            // low ones of such a generator repeat quickly. Words must not be empty, since its size
            // is the divisor.
            seed = seed * 1103515245u + 12345u;
            text += Words[(seed >> 16) % Words.size()];
            text += u' ';
        }
        for (int r = 0; r < 5; ++r)
            p.Runs[r] = text.mid(cuts[r], cuts[r + 1] - cuts[r]);
    }
    return paragraphs;
}

long long SampleCharacterCount(const std::vector<TSampleParagraph>& Paragraphs)
{
    long long characters = 0;
    for (const TSampleParagraph& p : Paragraphs)
        for (const QString& run : p.Runs)
            characters += run.size();
    return characters;
}

void SetUpSampleStyles(TDVStyle& Sheet)
{
    Sheet.TextStyles()[0].Unicode = true;
    // Style 1 is the sheet's blue heading until it becomes the bold copy.
    TFontInfo& bold = Sheet.TextStyles()[1];
    // Comes before the bold style is set, which the assignment would otherwise overwrite.
    bold.Assign(Sheet.TextStyles()[0]);
    bold.Style = TFontStyles{TFontStyle::fsBold};
}

QFont SampleQtFont(const TDVStyle& Sheet)
{
    const TFontInfo& font = Sheet.TextStyles()[0];
    QFont qtFont(font.FontName);
    // Points to pixels at 96 dpi, rounded: size 12 gives 16, size 10 gives 13.
    qtFont.setPixelSize(MulDiv(font.Size, 96, 72));
    return qtFont;
}

void BuildSampleDocument(TCustomDVData& Doc, const std::vector<TSampleParagraph>& Paragraphs)
{
    // Odd runs take style 1. Only run 0 passes 0, which starts a paragraph; -1 continues it.
    for (const TSampleParagraph& p : Paragraphs)
        for (int r = 0; r < 5; ++r)
            Doc.AddNL(p.Runs[r], r % 2, r == 0 ? 0 : -1);
}

void BuildSampleQTextDocument(QTextDocument& Doc, const std::vector<TSampleParagraph>& Paragraphs)
{
    QTextCursor cursor(&Doc);
    QTextCharFormat plainFormat;
    QTextCharFormat boldFormat;
    boldFormat.setFontWeight(QFont::Bold);
    bool first = true;
    for (const TSampleParagraph& p : Paragraphs) {
        // A new QTextDocument already holds one empty block, so breaks go only between paragraphs.
        if (!first)
            cursor.insertBlock();
        first = false;
        for (int r = 0; r < 5; ++r)
            cursor.insertText(p.Runs[r], r % 2 ? boldFormat : plainFormat);
    }
}

TSampleDocuments::TSampleDocuments() : Paragraphs(SampleParagraphs())
{
    // Doc already points to Sheet, which is declared before it and so outlives it.
    SetUpSampleStyles(Sheet);
    BuildSampleDocument(Doc, Paragraphs);
    BuildSampleQTextDocument(QtDoc, Paragraphs);
}

TSampleTiming BestOfFive(const std::function<long long()>& Run)
{
    TSampleTiming timing;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Overwritten on each pass, so Bytes comes from the last run, not the fastest.
        timing.Bytes = Run();
        timing.Seconds
            = std::min(timing.Seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return timing;
}

long long SampleHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // Blocks that malloc maps directly are missing from uordblks, so hblkhd adds them.
    return static_cast<long long>(info.uordblks + info.hblkhd);
}
