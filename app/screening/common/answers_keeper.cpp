#include "app/screening/common/answers_keeper.h"

#include "app/core/workstation_error.h"
#include "platform/message_box.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <exception>

namespace {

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

// A name in folder that no file has yet.
QString FreeFileName(const QString& folder, TKeptTest test, const TUser& user)
{
    const QString base = QString("Pelmar-unsaved-%1-%2-%3")
                             .arg(test == TKeptTest::Quest ? "Quest" : "Pelmar")
                             .arg(user.User_ID)
                             .arg(QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss"));
    const QDir dir(folder);
    QString name = dir.filePath(base + ".txt");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = dir.filePath(QString("%1-%2.txt").arg(base).arg(n));
    return name;
}

} // namespace

QString KeepAnswersInFile(const QString& folder, TKeptTest test, const TUser& user)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString name = QDir::toNativeSeparators(QDir::cleanPath(FreeFileName(folder, test, user)));
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write((AnswerLines(test, user).join('\n') + '\n').toUtf8());
    return file.commit() ? name : QString();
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
        if (ShowMessageBox(caption, question, TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::Yes) !=
            TMsgResult::No)
            continue;
        const QString file = KeepAnswersInFile(dataFolder, test, user);
        if (!file.isEmpty()) {
            ShowMessageBox(QStringLiteral("Результаты сохранены в файле"),
                           "Результаты тестирования не сохранены в базе данных. Ответы тестируемого "
                           "записаны в файл:\n" + file,
                           TMsgButtons::Ok, TMsgIcon::Information);
            return false;
        }
        const QString text = "Результаты тестирования не удалось сохранить ни в базе данных, ни в файле в "
                             "папке \"" + QDir::toNativeSeparators(dataFolder) +
                             "\". Перепишите ответы тестируемого:\n" + AnswerLines(test, user).join('\n') +
                             "\n\nПовторить сохранение?";
        if (ShowMessageBox(caption, text, TMsgButtons::YesNo, TMsgIcon::Warning, TMsgResult::Yes) ==
            TMsgResult::No)
            return false;
    }
}
