#include "app/core/workstation.h"

#include <exception>

namespace {

void Run(const std::function<void()>& AStep)
{
    if (AStep)
        AStep();
}

bool Ask(const std::function<bool()>& AStep) { return !AStep || AStep(); }

} // namespace

int RunWorkstation(const TWorkstationSteps& ASteps)
{
    int exitCode = 0;
    if (Ask(ASteps.IsFirstInstance)) {
        QString error;
        try {
            Run(ASteps.InitToolkit);
            Run(ASteps.CreateApplication);
            if (!Ask(ASteps.InitDataModule)) {
                exitCode = 1;
            } else {
                Run(ASteps.GetSettings);
                if (Ask(ASteps.ChooseCollection))
                    Run(ASteps.RunMainWindow);
            }
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("Unknown error.");
        }
        // The teardown runs whatever happened above.
        for (const auto* step : {&ASteps.FreeDataModule, &ASteps.FreeApplication}) {
            try {
                Run(*step);
            } catch (const std::exception& e) {
                if (error.isNull())
                    error = QString::fromUtf8(e.what());
            }
        }
        if (!error.isNull()) {
            exitCode = 1;
            if (ASteps.ReportError)
                ASteps.ReportError(error);
        }
    }
    Run(ASteps.Finalize);
    return exitCode;
}
