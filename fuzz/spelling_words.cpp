// Fuzz target: the word scanner of live spelling over any UTF-16 text (unpaired surrogates
// included) with any delimiter set and any marked words. Every word lies inside the text, is not
// empty, starts with a character of a word and does not end with an apostrophe; an apostrophe is
// inside a word only when a character of a word follows it; the scan always advances; every
// character of a word is in exactly one word; skipping marked words only leaves words out.
#include "fuzz/fuzz_input.h"
#include "richtext/view/spelling/word_scanner.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

using TWords = std::vector<std::pair<qsizetype, qsizetype>>;

TWords Scan(const TDVWordScanner& Scanner, const QString& Text, const std::function<bool(qsizetype)>& IsMarked)
{
    TWords words;
    qsizetype pos = 0, start = 0, length = 0, lastEnd = 0;
    while (Scanner.NextWord(Text, pos, start, length, IsMarked)) {
        FuzzCheck(start >= lastEnd && length > 0 && start + length <= Text.size(), "a word lies inside the text after the last one");
        FuzzCheck(pos == start + length, "the scan stops right after the word");
        FuzzCheck(Scanner.IsWordChar(Text[start]), "a word starts with a character of a word");
        for (qsizetype i = start; i < start + length; ++i) {
            const QChar c = Text[i];
            if (TDVWordScanner::IsApostrophe(c))
                FuzzCheck(i + 1 < start + length && Scanner.IsWordChar(Text[i + 1]),
                    "an apostrophe is inside a word only before a character of a word");
            else
                FuzzCheck(Scanner.IsWordChar(c), "a word holds no delimiter or ampersand");
        }
        words.emplace_back(start, length);
        lastEnd = pos;
        FuzzCheck(qsizetype(words.size()) <= Text.size(), "the scan ends");
    }
    FuzzCheck(pos >= Text.size(), "the scan ends at the text's end");
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const TDVWordScanner scanner(in.Text(40));
    // Word starts taken as already marked.
    std::set<qsizetype> marked;
    for (const char b : in.Bytes(32))
        marked.insert(std::uint8_t(b));
    const QByteArray rest = in.Rest();
    QString text;
    for (qsizetype i = 0; i + 1 < rest.size(); i += 2)
        text += QChar(char16_t(std::uint8_t(rest[i]) | std::uint8_t(rest[i + 1]) << 8));

    const TWords all = Scan(scanner, text, {});
    std::vector<int> cover(size_t(text.size()), 0);
    for (const auto& [start, length] : all)
        for (qsizetype i = start; i < start + length; ++i)
            ++cover[size_t(i)];
    for (qsizetype i = 0; i < text.size(); ++i)
        FuzzCheck(cover[size_t(i)] == (scanner.IsWordChar(text[i]) ? 1 : cover[size_t(i)]) && cover[size_t(i)] <= 1,
            "every character of a word is in exactly one word");

    const TWords unmarked = Scan(scanner, text, [&](qsizetype start) { return marked.count(start) > 0; });
    TWords expected;
    for (const auto& word : all)
        if (!marked.count(word.first))
            expected.push_back(word);
    FuzzCheck(unmarked == expected, "skipping marked words leaves only those out");
    return 0;
}
