// The system's date and time formats as the workstation shows them: a time of day without a zone.
#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// The locale's long time format with its time-zone fields (and the blanks before them) removed:
// a time of day the program shows is local and never names a zone.
QString LongTimeFormat(const QLocale& locale = QLocale());
// A time of day in that format.
QString LongTimeText(const QTime& time, const QLocale& locale = QLocale());
