// Number, date and age formats of the conclusions, and placeholder filling.
#include "app/screening/conclusion_text.h"
#include "tests/app/screening/qstring_printer.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QLocale>
#include <QString>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TFloatCase
{
    double Value;
    const char* Expected;
};

TEST(FormatFloat00, RoundsHalvesAwayFromZeroOnTheDecimalDigits)
{
    const QLocale c(QLocale::C);
    const TFloatCase cases[] = {
        {0.125, "0.13"},      {2.5, "2.50"},        {2.675, "2.68"},    {1.005, "1.01"},
        {0.005, "0.01"},      {0.0049, "0.00"},     {0.0009, "0.00"},   {0, "0.00"},
        {17.0 / 3, "5.67"},   {999.995, "1000.00"}, {9.999, "10.00"},   {890, "890.00"},
        {-0.125, "-0.13"},    {-0.001, "0.00"},     {0.89, "0.89"},     {123456789.125, "123456789.13"},
        {1e20, "100000000000000000000.00"},
    };
    for (const TFloatCase& fc : cases)
        EXPECT_EQ(FormatFloat00(fc.Value, c), QString(fc.Expected)) << fc.Value;
}

TEST(FormatFloat00, UsesTheLocaleDecimalSeparator)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    EXPECT_EQ(FormatFloat00(17.0 / 3, ru), "5,67");
    EXPECT_EQ(FormatFloat00(0.125, ru), "0,13");
    EXPECT_EQ(FormatFloat00(4.26, ru), "4,26");
    EXPECT_EQ(FormatFloat00(1234.5, ru), "1234,50"); // no group separators

    const QLocale previous;
    QLocale::setDefault(ru);
    EXPECT_EQ(FormatFloat00(2.5), "2,50");
    QLocale::setDefault(previous);
}

TEST(RoundToHundredths, TruncatesAfterAddingHalfAHundredth)
{
    EXPECT_EQ(FormatFloat00(RoundToHundredths(17.0 / 3), QLocale::c()), "5.67");
    EXPECT_EQ(FormatFloat00(RoundToHundredths(4.125), QLocale::c()), "4.13");
    EXPECT_EQ(FormatFloat00(RoundToHundredths(-4.125), QLocale::c()), "-4.13");
    EXPECT_NEAR(double(RoundToHundredths(3.14159)), 3.14, 1e-12);
    EXPECT_EQ(RoundToHundredths(6.0), 6.0L);
}

TEST(FormatTestDate, ShortDateAndTimeOnlyWhenNotMidnight)
{
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QDate day(2024, 3, 7);
    EXPECT_EQ(FormatTestDate(day, ru), ru.toString(day, QLocale::ShortFormat));
    EXPECT_EQ(FormatTestDate(QDateTime(day, QTime(0, 0)), ru), ru.toString(day, QLocale::ShortFormat));
    EXPECT_TRUE(FormatTestDate(day, ru).contains("07.03"));
    const QDateTime withTime(day, QTime(14, 5, 9));
    EXPECT_EQ(FormatTestDate(withTime, ru),
              ru.toString(day, QLocale::ShortFormat) + ' ' + "14:05:09");
    EXPECT_EQ(FormatTestDate(QDate(), ru), "");
    EXPECT_EQ(FormatTestDate(QDateTime(), ru), "");
}

TEST(FormatAge, AbsentAgeIsEmpty)
{
    EXPECT_EQ(FormatAge(-1), "");
    EXPECT_EQ(FormatAge(0), "0");
    EXPECT_EQ(FormatAge(42), "42");
}

TEST(FillPlaceholders, FirstOccurrenceOnlyWithLetterCaseIgnored)
{
    QString text = "<a>$fio$</a><b>$FIO$</b>";
    EXPECT_TRUE(FillValue(text, "$FIO$", "Иванов"));
    EXPECT_EQ(text, "<a>Иванов</a><b>$FIO$</b>");
    EXPECT_FALSE(FillValue(text, "$Group$", "x"));
    EXPECT_EQ(text, "<a>Иванов</a><b>$FIO$</b>");

    QString empty;
    EXPECT_FALSE(FillValue(empty, "$FIO$", "x"));
    EXPECT_EQ(empty, "");
}

TEST(FillPlaceholders, PlainValuesAreEscapedAndTheirDollarSignsInert)
{
    const QString name = "Смит & <Вессон> \"Кольт\" 'О' $Concl$";
    QString text = "<dvxml><document><utext a=\"$FIO$\">$FIO$</utext><utext>$Concl$</utext></document></dvxml>";
    FillValue(text, "$FIO$", name);
    FillValue(text, "$FIO$", name);
    FillFragment(text, "$Concl$", "<utext>вывод</utext>");

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text)) << text.toStdString();
    const QDomElement first = doc.documentElement().firstChildElement("document").firstChildElement("utext");
    EXPECT_EQ(first.text(), name);
    EXPECT_EQ(first.attribute("a"), name);
    EXPECT_EQ(first.nextSiblingElement().firstChildElement("utext").text(), "вывод");
}

TEST(FillPlaceholders, CharactersThatXmlCannotCarryAreLeftOut)
{
    const QString smile = QString::fromUcs4(U"\U0001F600");
    struct TCase
    {
        QString Value;
        QString Expected;
    };
    const TCase cases[] = {
        {QString("a") + QChar(1) + "b\tc\n", "ab\tc\n"},
        {"1$2", "1&#36;2"},
        {QString("a") + QChar(0xFFFF) + "b" + QChar(0xFFFE) + "c" + QChar(0xFFFD), QString("abc") + QChar(0xFFFD)},
        {QString("a") + QChar(0xD800) + "b" + QChar(0xDC00) + "c", "abc"},  // unpaired halves
        {QString(QChar(0xDC00)) + smile + QChar(0xD83D), smile},             // the pair itself is kept
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(XmlPlainValue(c.Value), c.Expected) << c.Value.toStdString();
        QString text = "<dvxml><document><utext a=\"$FIO$\">$FIO$</utext></document></dvxml>";
        FillValue(text, "$FIO$", c.Value);
        FillValue(text, "$FIO$", c.Value);
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(text)) << text.toStdString();
    }
}

} // namespace
