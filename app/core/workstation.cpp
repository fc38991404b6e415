/*
 * Drives one run of the program through the functions in steps. An error stops the start-up and is
 * kept as text, so that the teardown can free everything before the user is told.
 */
#include "app/core/workstation.h"

#include "app/core/workstation_error.h"

#include <exception>

namespace {

void Run(const std::function<void()>& step)
{
    if (step)
        step();
}

bool Ask(const std::function<bool()>& step) { return !step || step(); }

} // namespace

int RunWorkstation(const TWorkstationSteps& steps)
{
    int exitCode = 0;
    if (Ask(steps.IsFirstInstance)) {
        QString error;
        try {
            Run(steps.InitToolkit);
            Run(steps.CreateApplication);
            if (!Ask(steps.InitDataModule)) {
                // No error text is set, so ReportError is not called; the teardown still runs and
                // the exit code is 1.
                exitCode = 1;
            } else {
                Run(steps.GetSettings);
                if (Ask(steps.ChooseCollection))
                    Run(steps.RunMainWindow);
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = ErrorText(std::current_exception());
        }
        // The teardown runs whatever happened above.
        for (const auto* step : {&steps.FreeDataModule, &steps.FreeApplication}) {
            try {
                Run(*step);
            } catch (const std::exception& e) {
                // The first error is the one reported: a later failure in the teardown does not
                // replace it, and the next step still runs.
                if (error.isNull())
                    error = QString::fromUtf8(e.what());
            }
        }
        if (!error.isNull()) {
            exitCode = 1;
            if (steps.ReportError)
                steps.ReportError(error);
        }
    }
    Run(steps.Finalize);
    return exitCode;
}
