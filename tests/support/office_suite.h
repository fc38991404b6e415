// The office suite that tests run as a reader of what we write: where its program is and the text it makes of a document.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

class TTempDir;

// The office suite's program, or empty when it is not installed.
QString OfficeSuiteProgram();

// The lines of a text the office suite wrote, with their blanks at both ends trimmed and empty lines
// left out (it writes a horizontal line as an empty paragraph).
QStringList OfficeTextLines(QString Text);

// Writes each RTF document (by name, as "<name>.rtf") into Dir and converts them all with one run of
// the office suite into Format ("txt:Text", "fodt") in Dir's folder OutFolder, with a profile in Dir.
// False, with the reason in Error, when the program does not end.
bool OfficeSuiteConvert(const QString& Office, const TTempDir& Dir, const std::map<QString, QByteArray>& Rtf,
    const QString& Format, const QString& OutFolder, QString& Error);

// The texts ("txt:Text") the office suite makes of each RTF document (by name), converted in a
// folder of its own; false, with the reason in Error, when the program does not end.
bool OfficeSuiteTexts(
    const QString& Office, const std::map<QString, QByteArray>& Rtf, std::map<QString, QString>& Texts, QString& Error);
