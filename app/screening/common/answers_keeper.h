// Storing a finished test so that the testee's answers are never lost: retry, or keep them in a file.
#pragma once

#include "app/data/records.h"

#include <QString>
#include <QStringList>

#include <functional>

// Which test's answers are kept.
enum class TKeptTest { Quest, Pelmar };

// The folders the answers are kept in when the database does not take them, in the order they
// are tried: the data folder (when named), then those of the user's documents folder, the home
// folder and the temporary folder that are folders; each once.
QStringList AnswersKeepFolders(const QString& dataFolder);

// The file that keeps a testee's answers of one test when they cannot be stored in the
// database: folder/"Pelmar-unsaved-<test>-<User_ID>-<yyyyMMdd-hhmmss>.txt" (a number added
// when that name exists). Lines of "name=value" in UTF-8 with the testee's record and the
// test's raw data, in the form the database keeps them. The file is written whole, forced to the
// disk and read back. Answers the path written, or an empty string when the file could not be
// written whole (nothing of it is left then) with the reason in Russian in failure, when given.
QString KeepAnswersInFile(const QString& folder, TKeptTest test, const TUser& user, QString* failure = nullptr);

// Runs store until it succeeds or the psychologist gives up. Store answers false after it has
// reported its failure, or raises an error, whose text the question then gives. After a failure
// the question "Результаты тестирования не сохранены. Повторить сохранение?" (Yes retries, the
// default); No keeps the answers with KeepAnswersInFile in the first folder of
// AnswersKeepFolders(dataFolder) that takes the whole file and says where (and why each folder
// tried before did not take it); when no folder takes it, shows the
// answers so that they can be written down (a list of many values in rows of ten), with why each
// folder refused, and asks again whether to retry. Answers whether the database holds the answers.
bool StoreOrKeepAnswers(const std::function<bool()>& store, const QString& dataFolder, TKeptTest test,
                        const TUser& user);
