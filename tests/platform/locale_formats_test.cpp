/*
 * Checks that a locale's long time format loses its time zone and that a time written with it
 * keeps the locale's own clock and separators.
 */
#include "platform/locale_formats.h"

#include <gtest/gtest.h>

TEST(LongTimeFormat, KeepsTheLocalesTimeAndDropsItsZone)
{
    const QTime time(14, 5, 9);
    struct TCase {
        QLocale Locale;
        QString Text;
    };
    const TCase cases[] = {
        {QLocale(QLocale::Russian, QLocale::Russia), "14:05:09"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2:05:09\u202FPM"},
        {QLocale(QLocale::German, QLocale::Germany), "14:05:09"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Locale.name().toStdString());
        // In Qt's time formats the letter t stands for the time zone.
        EXPECT_FALSE(LongTimeFormat(c.Locale).contains(QLatin1Char('t')));
        const QString text = LongTimeText(time, c.Locale);
        // Locale data may put a narrow no-break space or a plain one before PM; both are accepted.
        EXPECT_TRUE(text == c.Text || text == QString(c.Text).replace(QChar(0x202F), QLatin1Char(' ')))
            << text.toStdString();
    }
}
