// Text helpers of the conclusion documents: number, date and age formats, and placeholder filling.
#pragma once

#include "app/core/workstation_error.h"
#include "app/data/records.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <string>

// A conclusion that cannot be built (a broken template, no scored results).
class EConclusionError : public EWorkstationError
{
public:
    using EWorkstationError::EWorkstationError;
};

// "0.00": two decimals with the locale's decimal separator. The value is first
// taken to 15 significant decimal digits, then rounded half away from zero on
// those digits, so 0.125 gives "0.13" and 2.675 gives "2.68".
QString FormatFloat00(double Value, const QLocale& Locale = QLocale());

// truncate(value / 0.01 +- 0.5) * 0.01 in extended precision.
long double RoundToHundredths(double Value);

// The locale's short date, plus a blank and the long time when the time of day
// is not midnight; empty for a missing date.
QString FormatTestDate(const QDateTime& Value, const QLocale& Locale = QLocale());
QString FormatTestDate(const QDate& Value, const QLocale& Locale = QLocale());

// Age in decimal; empty when it is not given (-1).
QString FormatAge(int Age);

// A plain value made safe for the document XML: markup characters and quotes
// become character references, and "$" becomes "&#36;" so that the value can
// never complete or hold a placeholder. Characters that XML cannot carry
// (control characters other than tab and line ends, U+FFFE, U+FFFF and
// unpaired surrogate halves) are left out.
QString XmlPlainValue(const QString& Value);

// Replaces the first occurrence of Placeholder (letter case ignored) with Xml,
// which is inserted as it stands. Returns whether the placeholder was found.
bool FillFragment(QString& Text, const QString& Placeholder, const QString& Xml);

// Same, with a plain value escaped by XmlPlainValue.
bool FillValue(QString& Text, const QString& Placeholder, const QString& Value);

// The testee's lines of both conclusions, in this order: "$FIO$", "$AGE$",
// "$Group$", "$Sex$" and "$DateT$" (TestDate as a test date).
void FillTesteeValues(QString& Text, const TUser& user, const QDateTime& TestDate);
