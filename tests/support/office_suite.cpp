#include "tests/support/office_suite.h"

#include <QStandardPaths>

QString OfficeSuiteProgram()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    return office.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("libreoffice")) : office;
}

QStringList OfficeTextLines(QString Text)
{
    Text.remove(QChar(0xFEFF)).remove(QLatin1Char('\r'));
    QStringList lines;
    for (const QString& line : Text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}
