// Storing a finished test so that the testee's answers are never lost: retry, or keep them in a file.
#pragma once

#include "app/data/records.h"

#include <QString>

#include <functional>

// Which test's answers are kept.
enum class TKeptTest { Quest, Pelmar };

// The file that keeps a testee's answers of one test when they cannot be stored in the
// database: folder/"Pelmar-unsaved-<test>-<User_ID>-<yyyyMMdd-hhmmss>.txt" (a number added
// when that name exists). Lines of "name=value" in UTF-8 with the testee's record and the
// test's raw data, in the form the database keeps them. Answers the path written, or an
// empty string when the file could not be written.
QString KeepAnswersInFile(const QString& folder, TKeptTest test, const TUser& user);

// Runs store until it succeeds or the psychologist gives up. Store answers false after it has
// reported its failure, or raises an error, whose text the question then gives. After a failure
// the question "Результаты тестирования не сохранены. Повторить сохранение?" (Yes retries, the
// default); No keeps the answers with KeepAnswersInFile in dataFolder and says where, or, when
// even that fails, shows the answers so that they can be written down. Answers whether the
// database holds the answers.
bool StoreOrKeepAnswers(const std::function<bool()>& store, const QString& dataFolder, TKeptTest test,
                        const TUser& user);
