// The office suite that tests run as a reader of what we write: where its program is and the text it makes of a document.
#pragma once

#include <QString>
#include <QStringList>

// The office suite's program, or empty when it is not installed.
QString OfficeSuiteProgram();

// The lines of a text the office suite wrote, with their blanks at both ends trimmed and empty lines
// left out (it writes a horizontal line as an empty paragraph).
QStringList OfficeTextLines(QString Text);
