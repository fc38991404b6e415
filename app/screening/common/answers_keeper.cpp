/*
 * Gives a finished test's answers a second place to go when the database does not take them.
 * StoreOrKeepAnswers loops over the store call and the user's choice; once a retry is declined, it
 * tries the keep folders in turn until KeepAnswersInFile succeeds in one. If none takes the file,
 * the answers are shown for copying by hand and the loop can start again. AnswerLines supplies the
 * lines for both the file and the hand copy, so the two carry the same data.
 */
#include "app/screening/common/answers_keeper.h"

#include "app/core/workstation_error.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <exception>

namespace {

// An invalid date gives an empty value, so its line is still written, as a bare "DateTest=" for
// example.
QString DateText(const QDateTime& value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

QStringList AnswerLines(TKeptTest test, const TUser& user)
{
    QStringList lines;
    lines << "Test=" + QString(test == TKeptTest::Quest ? "Quest" : "Pelmar")
          << "User_ID=" + QString::number(user.User_ID) << "DB_ID=" + QString::number(user.DB_ID)
          << "Name=" + user.Name;
    if (test == TKeptTest::Quest) {
        lines << "DateTest=" + DateText(user.DateTest) << "TestData=" + user.TestData;
    } else {
        lines << "Pelmar_DateTest=" + DateText(user.Pelmar_DateTest)
              << "Pelmar_TimeAnswers=" + user.Pelmar_TimeAnswers << "Pelmar_Answers=" + user.Pelmar_Answers
              << "Pelmar_Pelmars=" + user.Pelmar_Pelmars;
    }
    return lines;
}

// The answers as the psychologist copies them by hand: the lines of the file, a list of many
// values in rows of ten under its name, each row but the last ending with its separator.
QStringList CopyByHandLines(TKeptTest test, const TUser& user)
{
    constexpr int RowValues = 10;
    QStringList lines;
    for (const QString& line : AnswerLines(test, user)) {
        const qsizetype equals = line.indexOf('=');
        // Only the first '=' ends the name, so a later one stays in the value. A list of 25 values
        // gives rows of 10, 10 and 5; the first two end with '/', so the rows put end to end are
        // the stored list again.
        const QStringList values = line.mid(equals + 1).split('/');
        if (values.size() <= RowValues) {
            lines << line;
            continue;
        }
        lines << line.left(equals + 1);
        for (qsizetype at = 0; at < values.size(); at += RowValues)
            lines << values.mid(at, RowValues).join('/') + (at + RowValues < values.size() ? "/" : "");
    }
    return lines;
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

// The data folder is listed without a check that it exists, so it is still tried and can appear
// among the refusals. The others are skipped unless they are folders. Absolute paths let the text
// comparison find duplicates.
QStringList AnswersKeepFolders(const QString& dataFolder)
{
    QStringList folders;
    if (!dataFolder.isEmpty())
        folders << QFileInfo(dataFolder).absoluteFilePath();
    for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  QDir::homePath(), QDir::tempPath()}) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        const QString path = QFileInfo(folder).absoluteFilePath();
        if (!folders.contains(path))
            folders << path;
    }
    return folders;
}

QString KeepAnswersInFile(const QString& folder, TKeptTest test, const TUser& user, QString* failure)
{
    // This is the reason reported when folder is empty and no write is attempted.
    int error = ENOENT;
    if (!folder.isEmpty()) {
        const QString base = QString("Pelmar-unsaved-%1-%2-%3")
                                 .arg(test == TKeptTest::Quest ? "Quest" : "Pelmar")
                                 .arg(user.User_ID)
                                 .arg(QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss"));
        const QByteArray content = (AnswerLines(test, user).join('\n') + '\n').toUtf8();
        const QDir dir(folder);
        // The loop below writes before it tests the limit: first base.txt, then base-2.txt and so
        // on up to base-999.txt. Only EEXIST leads to another name; any other error ends the
        // attempts at once.
        QString name = dir.filePath(base + ".txt");
        // The file is made anew; a name taken meanwhile passes to the next number.
        for (int n = 2; (error = WriteWholeNewFile(name, content)) == EEXIST && n < 1000; ++n)
            name = dir.filePath(QString("%1-%2.txt").arg(base).arg(n));
        if (error == 0)
            return Native(name);
    }
    if (failure)
        *failure = SystemErrorText(error);
    return {};
}

bool StoreOrKeepAnswers(const std::function<bool()>& store, const QString& dataFolder, TKeptTest test,
                        const TUser& user)
{
    const QString caption = QStringLiteral("Ошибка сохранения результатов");
    for (;;) {
        // A refused write has shown the database's text; a store that could not even begin says why
        // in the question.
        QString question = QStringLiteral("Результаты тестирования не сохранены. Повторить сохранение?");
        try {
            if (store())
                return true;
        } catch (...) {
            question = "Результаты тестирования не сохранены:\n" + ErrorText(std::current_exception()) +
                       "\n\nПовторить сохранение?";
        }
        // Any reply but No goes back to store(). The question is built afresh in each round, so
        // the text of an earlier error does not linger.
        if (ShowMessageBox(caption, question, TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::Yes) !=
            TMsgResult::No)
            continue;
        // Each folder that did not take the file, with why.
        QStringList refusals;
        // Stays empty only if no folder took the file, which is what the test after the loop
        // relies on. The loop stops at the first success, so refusals lists just the folders tried
        // before it.
        QString file;
        for (const QString& folder : AnswersKeepFolders(dataFolder)) {
            QString failure;
            file = KeepAnswersInFile(folder, test, user, &failure);
            if (!file.isEmpty())
                break;
            refusals << Native(folder) + ": " + failure + '.';
        }
        if (!file.isEmpty()) {
            QString text = "Результаты тестирования не сохранены в базе данных. Ответы тестируемого "
                           "записаны в файл:\n" + file;
            if (!refusals.isEmpty())
                text += "\n\nВ эти папки файл записать не удалось:\n" + refusals.join('\n');
            ShowMessageBox(QStringLiteral("Результаты сохранены в файле"), text, TMsgButtons::Ok,
                           TMsgIcon::Information);
            return false;
        }
        const QString text = "Результаты тестирования не удалось сохранить ни в базе данных, ни в файле:\n" +
                             refusals.join('\n') + "\n\nПерепишите ответы тестируемого:\n" +
                             CopyByHandLines(test, user).join('\n') + "\n\nПовторить сохранение?";
        // Any reply but No falls through to the end of the loop body, and the next round calls
        // store() again.
        if (ShowMessageBox(caption, text, TMsgButtons::YesNo, TMsgIcon::Warning, TMsgResult::Yes) ==
            TMsgResult::No)
            return false;
    }
}
