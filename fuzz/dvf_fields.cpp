// Fuzzes the readers of DVF header-line fields: integers, words, quoted strings, tags and
// style numbers on any zero-terminated line. No reader moves past the terminating zero,
// and every printable form reads back as what was printed.
#include "fuzz/fuzz_input.h"

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/model/items/tag.h"

#include <QStringList>

#include <limits>
#include <vector>

namespace {

// A style sheet whose text and paragraph styles carry the given names.
struct TFuzzStyleNames
{
    QStringList Names;
    TDVStyle Sheet;

    void Add(const QString& name)
    {
        if (Names.isEmpty()) {
            Sheet.TextStyles().Clear();
            Sheet.ParaStyles().Clear();
        }
        Names << name;
        Sheet.TextStyles().Add().SetStyleName(name);
        Sheet.ParaStyles().Add().SetStyleName(name);
    }
};

// The line in a buffer of its own that ends at its zero, so that a read past it is caught.
class TLine
{
public:
    explicit TLine(const QByteArray& text) : FBytes(text.constData(), text.constData() + text.size())
    {
        FBytes.push_back(0);
    }
    const char* Begin() const { return FBytes.data(); }
    const char* End() const { return FBytes.data() + FBytes.size() - 1; }
    bool Within(const char* p) const { return p >= Begin() && p <= End(); }

private:
    std::vector<char> FBytes;
};

// The decimal number that a line starts with, as the header reader must take it.
bool ExpectedInteger(const char* p, int& value)
{
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (!(*p >= '0' && *p <= '9') && !(negative && (*p == 0 || *p == ' ')))
        return false;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > 1LL << 32)
            return false;
    }
    if (*p != 0 && *p != ' ')
        return false;
    v = negative ? -v : v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

// Every reader over the same line, each from the start; then all of them one after another.
void ReadFields(const TLine& line, const TFuzzStyleNames& names, bool utf8)
{
    const char* p = line.Begin();
    int value = 0;
    const bool read = DVFReadInteger(p, value);
    FuzzCheck(line.Within(p), "an integer stays within its line");
    int expected = 0;
    const bool number = ExpectedInteger(line.Begin(), expected);
    FuzzCheck(read == number && (!read || value == expected), "an integer reads as its decimal text");

    QByteArray text;
    p = line.Begin();
    DVFReadWord(p, text);
    FuzzCheck(line.Within(p), "a word stays within its line");
    p = line.Begin();
    DVFReadQuotedString(p, text);
    FuzzCheck(line.Within(p), "a quoted string stays within its line");
    TDVTag tag;
    for (const bool strings : {false, true})
        for (const bool quotes : {false, true}) {
            p = line.Begin();
            DVFReadTag(p, strings, quotes, utf8, tag);
            FuzzCheck(line.Within(p), "a tag stays within its line");
        }
    bool nameUsed = false;
    p = line.Begin();
    DVFReadParaNo(names.Sheet, p, value, nameUsed, utf8);
    FuzzCheck(line.Within(p), "a paragraph style stays within its line");
    p = line.Begin();
    DVFReadTextStyleNo(names.Sheet, p, value, nameUsed, utf8);
    FuzzCheck(line.Within(p), "a text style stays within its line");
    FuzzCheck(!nameUsed || (value >= 0 && value < std::max<int>(1, int(names.Names.size()))), "a style name gives a style");

    // A header line is read field after field.
    p = line.Begin();
    for (int field = 0; field < 8 && *p != 0; ++field) {
        const char* before = p;
        switch (field % 4) {
        case 0:
            DVFReadInteger(p, value);
            break;
        case 1:
            DVFReadTag(p, true, true, utf8, tag);
            break;
        case 2:
            DVFReadTextStyleNo(names.Sheet, p, value, nameUsed, utf8);
            break;
        default:
            DVFReadWord(p, text);
            break;
        }
        FuzzCheck(line.Within(p) && p >= before, "fields are read forwards within the line");
    }
}

// Whether the DVF string form can carry a text: UTF-8 has no form for half of a surrogate
// pair, a line ends at a zero byte, and bytes 1 and 2 stand for CR and LF.
bool Carried(const QString& text)
{
    return text.isValidUtf16() && !text.contains(QChar(0)) && !text.contains(QChar(1)) && !text.contains(QChar(2));
}

// Printed forms read back as what was printed.
void CheckPrinted(const TFuzzStyleNames& names, const QString& tagText, int number, int styleNo)
{
    const QByteArray printed = DVFTagToStr(true, TDVTag::FromString(tagText)) + " 7";
    const TLine line(printed);
    const char* p = line.Begin();
    TDVTag tag;
    if (Carried(tagText)) {
        FuzzCheck(DVFReadTag(p, true, true, true, tag), "a printed string tag reads");
        FuzzCheck(tagText.isEmpty() ? !tag.HasString() : tag.StringValue() == tagText,
            "a printed string tag reads back exactly");
        FuzzCheck(p == line.End() - 1, "a printed tag is read up to the next field");
    }

    const TLine integer(DVFTagToStr(false, TDVTag(number)));
    p = integer.Begin();
    FuzzCheck(DVFReadTag(p, false, false, true, tag) && tag.IntValue() == number, "a printed integer tag reads back");

    if (names.Names.isEmpty())
        return;
    const int index = int(std::uint32_t(styleNo) % std::uint32_t(names.Names.size()));
    const int first = int(names.Names.indexOf(names.Names[index]));
    if (!Carried(names.Names[index]))
        return;
    for (const bool useNames : {false, true}) {
        const TLine style(DVFTextStyleNoToStr(names.Sheet, useNames, index) + " " + DVFParaNoToStr(names.Sheet, useNames, index));
        p = style.Begin();
        int no = -1;
        bool nameUsed = false;
        FuzzCheck(DVFReadTextStyleNo(names.Sheet, p, no, nameUsed, true), "a printed text style reads");
        FuzzCheck(nameUsed == useNames && no == (useNames ? first : index), "a printed text style reads back");
        FuzzCheck(DVFReadParaNo(names.Sheet, p, no, nameUsed, true), "a printed paragraph style reads");
        FuzzCheck(no == (useNames ? first : index), "a printed paragraph style reads back");
        FuzzCheck(*p == 0, "printed styles are read to the end");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const bool utf8 = input.Bool();
    TFuzzStyleNames names;
    names.Sheet.TextStyles().Clear();
    names.Sheet.ParaStyles().Clear();
    for (int i = input.Byte() % 5; i > 0; --i)
        names.Add(input.Text(8));
    const QString tagText = input.Text(16);
    const int number = input.Int();
    const int styleNo = input.Int();
    CheckPrinted(names, tagText, number, styleNo);
    ReadFields(TLine(input.Rest()), names, utf8);
    return 0;
}
