/*
 * Turns RTF documents into text through an installed LibreOffice, so that tests can check what
 * another reader makes of them. OfficeSuiteTexts has OfficeSuiteConvert write and convert the
 * documents in a temporary folder, then reads the results back by document name. OfficeTextLines
 * reduces such a text to lines that compare without regard to layout.
 */
#include "tests/support/office_suite.h"

#include "tests/support/temp_dir.h"

#include <QFile>
#include <QProcess>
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

bool OfficeSuiteConvert(const QString& Office, const TTempDir& Dir, const std::map<QString, QByteArray>& Rtf,
    const QString& Format, const QString& OutFolder, QString& Error)
{
    // A profile inside Dir keeps the run apart from the user's own profile and from an instance
    // already using it.
    QStringList arguments{"-env:UserInstallation=file://" + Dir.FilePath("profile"), "--headless", "--norestore",
        "--convert-to", Format, "--outdir", Dir.FilePath(OutFolder)};
    for (const auto& [name, rtf] : Rtf)
        arguments << Dir.WriteFile(name + ".rtf", rtf);
    QProcess process;
    process.start(Office, arguments);
    // Ten minutes cover the whole batch; a program that could not be started ends here too.
    if (!process.waitForFinished(600000)) {
        Error = process.errorString();
        return false;
    }
    Error = QString::fromLocal8Bit(process.readAllStandardError());
    return true;
}

bool OfficeSuiteTexts(
    const QString& Office, const std::map<QString, QByteArray>& Rtf, std::map<QString, QString>& Texts, QString& Error)
{
    const TTempDir dir;
    if (!OfficeSuiteConvert(Office, dir, Rtf, QStringLiteral("txt:Text"), QStringLiteral("text"), Error))
        return false;
    for (const auto& [name, rtf] : Rtf) {
        QFile file(dir.FilePath("text/" + name + ".txt"));
        // A document without a readable result gets a marker text, so the others can still be
        // compared.
        Texts[name] = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no text file>");
    }
    return true;
}
