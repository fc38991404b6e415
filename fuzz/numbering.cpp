// Fuzzes the counters of lists and the text replacement routines: Roman and alphabetic
// numbers for any int read back as their number, font sizes for any size stay in range,
// and replacing all leaves no occurrence behind.
#include "fuzz/fuzz_input.h"

#include "richtext/model/text/text_routines.h"

#include <QHash>

namespace {

// The number of an upper-case Roman numeral; -1 when it is not one.
long long RomanValue(const QString& text)
{
    static const QHash<QChar, int> values{{u'I', 1}, {u'V', 5}, {u'X', 10}, {u'L', 50}, {u'C', 100}, {u'D', 500}, {u'M', 1000}};
    long long total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!values.contains(text[i]))
            return -1;
        const int value = values[text[i]];
        const bool smaller = i + 1 < text.size() && values.value(text[i + 1]) > value;
        total += smaller ? -value : value;
    }
    return total;
}

// The number of A..Z, AA.. letters; -1 when it is not such a text.
long long AlphaValue(const QString& text)
{
    long long total = 0;
    for (QChar c : text) {
        if (c < u'A' || c > u'Z')
            return -1;
        total = total * 26 + (c.unicode() - u'A' + 1);
    }
    return total;
}

void CheckCounters(int n)
{
    const QString roman = DVIntToRoman(n);
    if (n <= 0)
        FuzzCheck(roman == QStringLiteral("?"), "no Roman numeral below 1");
    else if (n <= DVRomanLimit)
        FuzzCheck(RomanValue(roman) == n && DVIntToRoman(int(RomanValue(roman))) == roman, "a Roman numeral reads back");
    else
        FuzzCheck(roman == QString::number(n), "beyond Roman numerals, decimal");
    const QString alpha = DVIntToAlpha(n);
    FuzzCheck(n <= 0 ? alpha.isEmpty() : AlphaValue(alpha) == n, "an alphabetic number reads back");

    const int script = DVGetSubSuperScriptSize(n);
    FuzzCheck(std::abs(3LL * script - 2LL * n) <= 3, "a script size is two thirds");
    const int underline = DVGetUnderlineWidth(n);
    FuzzCheck(n < 23 ? underline == 1 : underline >= 2 && underline <= n / 15 + 2, "an underline is one pixel, and grows slowly from size 23");
}

// The replacement routines on any text. Searching again from the start terminates when the
// replacement is shorter than what it replaces; a longer one is replaced left to right.
void CheckReplacement(const QByteArray& text, const QByteArray& find, const QByteArray& replace)
{
    const QByteArray forward = DVReplaceAllForwardA(text, find, replace);
    FuzzCheck(find.isEmpty() ? forward == text : forward == QByteArray(text).replace(find, replace), "forward replacement is left to right");
    if (find.isEmpty())
        return;
    if (replace.size() < find.size() || replace.contains(find)) {
        const QByteArray all = DVReplaceAllA(text, find, replace);
        FuzzCheck(replace.contains(find) || !all.contains(find), "nothing is left to replace");
        const QString wide = DVReplaceAllW(QString::fromLatin1(text), QString::fromLatin1(find), QString::fromLatin1(replace));
        FuzzCheck(wide == QString::fromLatin1(all), "both replacements agree");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    CheckCounters(input.Int());
    CheckCounters(int(input.Byte()) * 16 + input.Byte() % 16);
    CheckCounters(DVRomanLimit - 2 + input.Byte() % 5);
    const QByteArray find = input.Bytes(4);
    const QByteArray replace = input.Bytes(6);
    CheckReplacement(input.Rest(), find, replace);
    return 0;
}
