// The test launcher of the main window: re-test question, hidden main window, the test, its store, the psychologist's password.
#pragma once

#include "app/data/records.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TMain_DataModule;
struct TPelmarRunContext;

// Kinds of test the launcher runs.
inline const QString QuestTestKind = QStringLiteral("Quest");
inline const QString PelmarTestKind = QStringLiteral("Pelmar");

// What the launcher needs of the main window and the program.
struct TTestLauncherContext
{
    // Hidden while the test runs, shown again at the very end. The timed test first opens the
    // sound device with it on screen, and hides it once the next window has come up.
    QWidget* MainWindow = nullptr;
    TMain_DataModule* DataModule = nullptr;
    // The plain psychologist password asked for after the test.
    QString PsychologistPassword;
    // The program folder (sound files) and the data folder (answers kept when a store fails).
    QString AppFolder;
    QString DataFolder;
    // Reloads the testee list and focuses the testee with the given User_ID.
    std::function<void(int User_ID)> LoadUsersGrid;
    // The instruction windows go here. The questionnaire's answers whether to start the test
    // (false only when it was closed without starting); empty: the test starts at once.
    std::function<bool(const QString& ButtonCaption)> ShowQuestInstruction;
    std::function<void()> ShowPelmarInstruction;
    // The timed test's sound, timers, clock and seeds; null: the sound files of AppFolder,
    // precise timers, the monotonic clock and seeds from it.
    const TPelmarRunContext* PelmarRun = nullptr;
};

// Runs a test (Kind is QuestTestKind or PelmarTestKind) for the testee selected in the main
// window; SelectedUser is empty when the testee list has no rows, and nothing happens then.
// Once the main window has been hidden it is shown again however the launcher ends; once the
// test's instruction has been shown, only after the psychologist's password (a refusal, a failure
// or an error that escapes included).
void LaunchTest(const QString& Kind, const std::optional<TUser>& SelectedUser, const TTestLauncherContext& context);
