// The workstation's start-up and shutdown order, with every step replaceable for tests.
#pragma once

#include <QString>

#include <functional>

inline const QString ApplicationTitle = QStringLiteral("Pelmar");
// The folder of the help pages beside the program.
inline const QString ApplicationHelpFolder = QStringLiteral("help");

// The steps in the order they run. A step left empty does nothing (a question
// left empty answers yes).
struct TWorkstationSteps
{
    std::function<bool()> IsFirstInstance;  // the single-instance guard
    std::function<void()> InitToolkit;      // help, title and Russian texts of the toolkit's application
    std::function<void()> CreateApplication;
    std::function<bool()> InitDataModule;   // false: it has shown its message already
    std::function<void()> GetSettings;
    std::function<bool()> ChooseCollection; // false: cancelled
    std::function<void()> RunMainWindow;
    std::function<void()> FreeDataModule;
    std::function<void()> FreeApplication;
    std::function<void()> Finalize;         // clear the chosen collection, close the guard
    std::function<void(const QString& text)> ReportError; // an error that escaped a step
};

// Runs the steps:
//   guard (a second instance ends at once, silently) -> toolkit -> application
//   -> data module -> settings -> collection chooser -> main window,
// then always frees the data module and the application, in that order, also
// after a failed or cancelled step or an error escaping one (which is reported
// once they are freed), and finishes with Finalize, which runs in every case.
// Answers the program's exit code: 0 for a normal end, a cancelled chooser or a
// second instance; 1 when the start-up failed or an error escaped.
int RunWorkstation(const TWorkstationSteps& steps);
