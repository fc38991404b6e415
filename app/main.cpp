// Program entry of the workstation.
#include "app/core/dravik_application.h"
#include "app/core/single_instance.h"
#include "app/core/toolkit_translations.h"
#include "app/core/workstation.h"
#include "app/core/workstation_error.h"
#include "app/data/main_data_module.h"
#include "app/data/records.h"
#include "app/windows/collections/db_form.h"
#include "app/windows/main/main_form.h"
#include "app/windows/support/program_help.h"
#include "platform/application_help.h"
#include "platform/input_clock.h"
#include "platform/message_box.h"
#include "platform/sound_library.h"
#include "platform/termination_request.h"
#include "richtext/interchange/rtf/import/dv_rtf_reader_properties.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

// The collection the chooser picked (empty until then).
TDatabase ChosenDatabase{0, {}, {}};
// Ends the program as the main window's Exit does when the desktop asks it to (logout, shutdown).
std::unique_ptr<TTerminationRequest> Termination;

// The toolkit's application object is made by the toolkit step, after the guard:
// a second copy ends before it touches the display.
TWorkstationSteps ProductionSteps(std::unique_ptr<QApplication>& app, int& argc, char** argv)
{
    TWorkstationSteps steps;
    steps.IsFirstInstance = [] { return IsFirstInstance(WorkstationMutexName); };
    steps.InitToolkit = [&app, &argc, argv] {
        app = std::make_unique<QApplication>(argc, argv);
        // Listing the sound devices takes a while: it is done meanwhile, so that the timed test
        // finds its device at once; only now, since the toolkit changes the environment while it
        // starts, which the listing reads.
        PrepareSoundLibrary();
        QApplication::setApplicationName(ApplicationTitle);
        QApplication::setApplicationDisplayName(ApplicationTitle);
        SetApplicationHelpHandler([](int helpContext) { return ShowHelp(helpContext); });
        Termination = std::make_unique<TTerminationRequest>(EndWorkstation);
        // An error that escapes a command is shown to the user; the program goes on.
        InstallErrorReport();
        // Key presses are timed from the moment they were made: the clock learns from every key.
        ProgramInputClock();
        // Viewers read RTF (the instruction files) through the RTF import.
        DVRegisterRTFImport();
        if (!InstallToolkitTranslations(*app))
            std::fprintf(stderr, "Qt's Russian translations were not found: standard buttons stay in English.\n");
    };
    steps.CreateApplication = [] { DravikApplication = new TDravikApplication(); };
    steps.InitDataModule = [] { return InitDataModule(DravikApplication->AppDataFolder()); };
    steps.GetSettings = [] { DravikApplication->GetSettings(*Main_DataModule); };
    steps.ChooseCollection = [] { return TDB_Form::Execute(ChosenDatabase, QStringLiteral("Открыть")); };
    steps.RunMainWindow = [] { RunMainWindow(*DravikApplication, ChosenDatabase); };
    steps.FreeDataModule = [] { FreeDataModule(); };
    steps.FreeApplication = [] {
        delete DravikApplication;
        DravikApplication = nullptr;
    };
    steps.Finalize = [] {
        Termination.reset();
        ChosenDatabase = TDatabase{0, {}, {}};
        CloseInstanceMutex();
    };
    steps.ReportError = [&app](const QString& text) {
        if (!app) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            return;
        }
        ShowMessageBox(ApplicationTitle, text, TMsgButtons::Ok, TMsgIcon::Error);
    };
    return steps;
}

} // namespace

int main(int argc, char** argv)
{
    // The start-up reports what escapes its steps; this catches what escapes the guard,
    // the report or the final step, so that nothing leaves the program unreported.
    try {
        std::unique_ptr<QApplication> app;
        return RunWorkstation(ProductionSteps(app, argc, argv));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unknown error.\n");
    }
    return 1;
}
