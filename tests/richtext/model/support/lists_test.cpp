/*
 * Exercises the small building blocks under the editor model: an owning pointer list, integer and
 * colour lists, the RTF font table, similarity scores and the conversions between numbers and byte
 * strings. Most tests build their own objects and can run in any order. The locale test is
 * different: it switches the decimal comma on in the C library, C++ and Qt, which is state of the
 * whole process, checks that the conversions do not notice, and puts the old settings back. A
 * helper finds or creates the C locale it needs.
 */
#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/support/dv_list.h"
#include "richtext/model/support/integer_list.h"
#include "richtext/model/export/rtf_font_table.h"
#include "richtext/model/styles/similarity.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

#include <QByteArray>
#include <QLocale>
#include <QProcess>
#include <QString>

#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records its own destruction so that ownership can be checked.
struct TTracked
{
    // The log is borrowed and written from the destructor, so the vector must be declared before
    // the list that holds these objects and outlive it.
    TTracked(int v, std::vector<int>* log) : Value(v), Log(log) { }
    ~TTracked() { Log->push_back(Value); }
    int Value;
    std::vector<int>* Log;
};

} // namespace

TEST(DVList, OwnsItsObjects)
{
    std::vector<int> freed;
    {
        TDVList<TTracked> list;
        for (int i = 0; i < 4; ++i)
            list.Add(std::make_unique<TTracked>(i, &freed));
        // Delete frees the object at once, which is why 1 is the first entry in the log.
        list.Delete(1);
        EXPECT_EQ(freed, std::vector<int>{1});
        // DeleteAsPointer takes the item out but hands its ownership to the caller: the count
        // drops from 3 to 2 and nothing is logged until the pointer is reset.
        std::unique_ptr<TTracked> kept = list.DeleteAsPointer(0);
        EXPECT_EQ(freed, std::vector<int>{1});
        EXPECT_EQ(list.Count(), 2);
        kept.reset();
        EXPECT_EQ(freed, (std::vector<int>{1, 0}));
        EXPECT_THROW(list.Items(2), EListError);
    }
    // The destructor frees the rest, first to last.
    EXPECT_EQ(freed, (std::vector<int>{1, 0, 2, 3}));
}

TEST(DVList, FindIsABinarySearch)
{
    std::vector<int> freed;
    TDVList<TTracked> list;
    int calls = 0;
    // The sign of item minus key steers the search, so the items have to be in ascending order of
    // the same value.
    auto compare = [&calls](const TTracked* t, int key) {
        ++calls;
        return t->Value - key;
    };
    // An empty list must answer without calling the comparison, as there is no item to pass to it.
    EXPECT_EQ(list.Find(5, compare), -1);
    EXPECT_EQ(calls, 0);
    for (int v : {2, 4, 6, 8, 10})
        list.Add(std::make_unique<TTracked>(v, &freed));
    EXPECT_EQ(list.Find(8, compare), 3);
    EXPECT_EQ(list.Find(2, compare), 0);
    EXPECT_EQ(list.Find(5, compare), -1);
}

TEST(IntegerList, BuildingAndFilling)
{
    // The first argument is the count and the second the value, so no items are made here.
    EXPECT_EQ(TDVIntegerList::CreateEx(0, 5).Count(), 0);
    TDVIntegerList list = TDVIntegerList::CreateEx(10, 1);
    // InitWith replaces the old contents, so the ten ones give way to three sevens.
    list.InitWith(7, 3);
    EXPECT_EQ(list.Values(), (std::vector<std::int32_t>{7, 7, 7}));
    list.Put(1, -4);
    // Put turned 7, 7, 7 into 7, -4, 7, and inserting at the front gives 9, 7, -4, 7. The copy
    // taken next must keep these values when Fill overwrites the original.
    list.Insert(0, 9);
    const TDVIntegerList copy = TDVIntegerList::CreateCopy(list);
    list.Fill(0);
    EXPECT_EQ(copy.Values(), (std::vector<std::int32_t>{9, 7, -4, 7}));
    EXPECT_EQ(list.Values(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    TDVIntegerList sorted = copy;
    sorted.Sort();
    EXPECT_EQ(sorted.Values(), (std::vector<std::int32_t>{-4, 7, 7, 9}));
    // Items gives a reference that can be written through, while Get answers the value.
    list.Items(0) = 11;
    EXPECT_EQ(list.Get(0), 11);
    EXPECT_THROW(list.Items(4), EListError);
    EXPECT_THROW(list.Get(4), EListError);
    EXPECT_THROW(list.Put(-1, 0), EListError);
}

TEST(IntegerList, AddUniqueAnswersTheFirstIndex)
{
    TDVIntegerList list;
    list.Add(3);
    list.Add(5);
    list.Add(3);
    // The value 3 is stored at 0 and 2, and the first index is the answer. The 8 is new and goes
    // to the end, at 3.
    EXPECT_EQ(list.AddUnique(3), 0);
    EXPECT_EQ(list.AddUnique(8), 3);
    EXPECT_EQ(list.Count(), 4);
}

TEST(ColorList, NeverAddsNone)
{
    TDVColorList colors;
    colors.AddUnique(clRed);
    colors.AddUnique(clNone);
    colors.AddUnique(clRed);
    colors.AddUnique(clBlue);
    EXPECT_EQ(colors.Values(), (std::vector<std::int32_t>{clRed, clBlue}));
}

TEST(RTFFontTable, FindIgnoresCaseButNotCharset)
{
    TDVRTFFontTable table;
    EXPECT_EQ(table.AddUnique("Arial", 0), 0);
    EXPECT_EQ(table.AddUnique("Times New Roman", 204), 1);
    EXPECT_EQ(table.AddUnique("ARIAL", 0), 0);
    // An entry is identified by name and charset together, so Arial with another charset becomes a
    // third entry, although ARIAL with charset 0 was found as entry 0.
    EXPECT_EQ(table.AddUnique("Arial", 204), 2);
    EXPECT_EQ(table.Find("times new roman", 204), 1);
    EXPECT_EQ(table.Find("Times New Roman", 0), -1);
}

TEST(Similarity, IntegerScores)
{
    struct TCase
    {
        int a, b, weight, expected;
    };
    // The rows fit weight × (1 - difference / a), with 1 used as the divisor when a is 0. For 10
    // and 12 that is 100 × (1 - 2/10) = 80; for 10 and 30 the difference is twice a, so the score
    // is -100.
    const TCase cases[] = {
        {10, 12, 100, 80}, {0, 0, 100, 100}, {10, 10, 7, 7}, {10, 30, 100, -100}, {0, 2, 10, -10},
        {4, 5, 2, 2}, // 1.5 rounds to the even 2
        {4, 7, 2, 0}, // 0.5 rounds to the even 0
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DVGetIntSimilarity(c.a, c.b, c.weight), c.expected) << c.a << " " << c.b;
    // The score would be near -200 thousand million, far outside int, and must raise instead of
    // wrapping round.
    EXPECT_THROW(DVGetIntSimilarity(1, 2000000000, 100), std::overflow_error);
}

TEST(Similarity, ColourScores)
{
    // Three channels differ by 255 and cost 255 × 255 / 255 = 255 each, 765 together. The last
    // argument is added only for equal colours, as the next line shows.
    EXPECT_EQ(DVGetColorSimilarity(clBlack, clWhite, 255, 10), -765);
    EXPECT_EQ(DVGetColorSimilarity(clRed, clRed, 255, 10), 10);
    EXPECT_EQ(DVGetColorSimilarity(clNone, clNone, 5, 10), 25);
    EXPECT_EQ(DVGetColorSimilarity(clNone, clRed, 5, 10), 0);
    // Channel differences are truncated separately: 100 * 10 / 255 = 3.
    EXPECT_EQ(DVGetColorSimilarity(RGBColor(100, 0, 0), RGBColor(0, 0, 0), 10, 0), -3);
    // A system colour is compared by its RGB value: window text is black.
    EXPECT_EQ(DVGetColorSimilarity(clWindowText, clBlack, 255, 4), 4);
}

TEST(AnsiNumbers, Conversions)
{
    EXPECT_EQ(DVIntToHexA(255, 4), "00FF");
    // Negative numbers are written as their 32-bit two's complement pattern, so -1 has eight
    // digits even with a minimum of 0.
    EXPECT_EQ(DVIntToHexA(-1, 0), "FFFFFFFF");
    EXPECT_EQ(DVIntToHexA(10, 40), "A");
    EXPECT_EQ(DVIntToStrA(-42), "-42");
    EXPECT_EQ(DVFloatToStrA(1.25L), "1.25");
    EXPECT_EQ(DVFloatToStrA(1e20L), "1E20");
    EXPECT_EQ(DVFloatToStrA(0.00001L), "1E-5");
    // The text stops at 15 significant digits, although long double may hold more.
    EXPECT_EQ(DVFloatToStrA(1.0L / 3), "0.333333333333333");
    EXPECT_DOUBLE_EQ(double(DVStrToFloatA("2.5")), 2.5);
    EXPECT_EQ(DVStrToIntA(" -17"), -17);
    EXPECT_EQ(DVStrToIntA("$1F"), 31);
    EXPECT_EQ(DVStrToIntA("-$1F"), -31);
    // The magnitude is one more than the largest int, so it fits only when the sign is taken into
    // account.
    EXPECT_EQ(DVStrToIntA("-$80000000"), std::numeric_limits<int>::min());
    // The default covers trailing letters as well as numbers too large for int, as the next line
    // shows.
    EXPECT_EQ(DVStrToIntDefA("12a", 9), 9);
    EXPECT_EQ(DVStrToIntDefA("99999999999", 9), 9);
    try {
        DVStrToIntA("x1");
        // Reached only when nothing was thrown; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
    }
    try {
        DVStrToFloatA("1,5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'1,5' is not a valid floating point value");
    }
}

namespace {

// A decimal comma for the C++ global locale.
struct TCommaPunct : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

// Switches the C library's numeric locale to one with a decimal comma: a
// system locale when there is one, else one made with localedef in Dir.
// Answers whether it switched; SetPath tells that LOCPATH was set.
bool SwitchCNumericToComma(const TTempDir& Dir, bool& SetPath)
{
    // Set first, so the caller can rely on it whichever way the function returns.
    SetPath = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "ru_RU.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name) != nullptr)
            return true;
    const QString source = Dir.WriteFile("comma.src",
        "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
        "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
        "grouping 3;3\nEND LC_NUMERIC\n");
    QProcess localedef;
    // The source defines just two categories, and -c makes localedef write its output despite
    // warnings about the others.
    localedef.start(
        "localedef", {"-c", "-i", source, "-f", "ANSI_X3.4-1968", "--no-archive", Dir.FilePath("comma")});
    if (!localedef.waitForFinished(30000))
        return false;
    // The C library looks for the new locale in this directory, so the variable must be set before
    // setlocale. It stays set even if that call fails, which is why SetPath is reported apart from
    // the result.
    qputenv("LOCPATH", Dir.Path().toLocal8Bit());
    SetPath = true;
    return std::setlocale(LC_NUMERIC, "comma") != nullptr;
}

} // namespace

class AnsiNumbersLocale : public TTempDirTest
{ };

TEST_F(AnsiNumbersLocale, FloatTextIgnoresEveryLocale)
{
    // The locale takes ownership of the facet, so the bare new needs no matching delete.
    const std::locale savedCpp = std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
    const QLocale savedQt;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A null name only queries. The answer is copied into a string because later setlocale calls
    // may overwrite the library's buffer.
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    bool setPath = false;
    // The C library's locale can only be switched where a comma locale is
    // installed or localedef can make one; the other two always are.
    if (SwitchCNumericToComma(tmp, setPath)) {
        // Confirms that the switch took effect, since otherwise the checks below would say nothing
        // about the C locale.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    }

    EXPECT_EQ(DVFloatToStrA(1.25L), "1.25");
    EXPECT_EQ(DVFloatToStrA(-0.5L), "-0.5");
    EXPECT_EQ(DVFloatToStrA(1.5e-7L), "1.5E-7");
    EXPECT_DOUBLE_EQ(double(DVStrToFloatA("1.25")), 1.25);
    EXPECT_DOUBLE_EQ(double(DVStrToFloatA(" +2.5E3 ")), 2500.0);
    EXPECT_THROW(DVStrToFloatA("1,25"), EConvertError);

    // The checks above use EXPECT rather than ASSERT, so a failed one still gets here and the
    // following tests do not inherit a decimal comma.
    std::setlocale(LC_NUMERIC, savedC.c_str());
    if (setPath)
        qunsetenv("LOCPATH");
    QLocale::setDefault(savedQt);
    std::locale::global(savedCpp);
}

TEST(AnsiNumbers, OnlyPlainDecimalTextIsAFloat)
{
    // The last text is beyond the range of long double and must raise, not turn into infinity.
    for (const char* text : {"", " ", "nan", "INF", "-inf", "0x1p3", "1e", "1.2.3", "--1", "+-1", "1e99999"})
        EXPECT_THROW(DVStrToFloatA(text), EConvertError) << text;
    // Infinity and NaN can be written but not read back, as the loop above rejects these words.
    EXPECT_EQ(DVFloatToStrA(std::numeric_limits<long double>::infinity()), "INF");
    EXPECT_EQ(DVFloatToStrA(-std::numeric_limits<long double>::infinity()), "-INF");
    EXPECT_EQ(DVFloatToStrA(std::numeric_limits<long double>::quiet_NaN()), "NAN");
    EXPECT_DOUBLE_EQ(double(DVStrToFloatA(".5")), 0.5);
    EXPECT_DOUBLE_EQ(double(DVStrToFloatA("-3e-2")), -0.03);
}

TEST(AnsiNumbers, PosStopsAtAZeroByte)
{
    EXPECT_EQ(DVPosA("c", "abcabc"), 3);
    EXPECT_EQ(DVPosA("ca", "abcabc"), 3);
    EXPECT_EQ(DVPosA("x", "abc"), 0);
    // The explicit length keeps the d after the zero byte in the array, so 0 shows that the search
    // stopped there. Otherwise positions count from 1.
    EXPECT_EQ(DVPosA("d", QByteArray("abc\0d", 5)), 0);
    EXPECT_EQ(DVPosA("", "abc"), 0);
}
