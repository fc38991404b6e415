// Program entry of the workstation.
#include "app/core/dravik_application.h"
#include "app/core/single_instance.h"
#include "app/core/workstation.h"
#include "app/data/main_data_module.h"
#include "app/data/records.h"
#include "platform/message_box.h"

#include <QApplication>

namespace {

// The collection the chooser picked (empty until then).
TDatabase ChosenDatabase{0, {}, {}};

TWorkstationSteps ProductionSteps()
{
    TWorkstationSteps steps;
    steps.IsFirstInstance = [] { return IsFirstInstance(WorkstationMutexName); };
    steps.InitToolkit = [] {
        QApplication::setApplicationName(ApplicationTitle);
        QApplication::setApplicationDisplayName(ApplicationTitle);
        qApp->setProperty("HelpFile", ApplicationHelpFile);
    };
    steps.CreateApplication = [] { DravikApplication = new TDravikApplication(); };
    steps.InitDataModule = [] { return InitDataModule(DravikApplication->AppDataFolder()); };
    steps.GetSettings = [] { DravikApplication->GetSettings(*Main_DataModule); };
    // The collection chooser and the main window are not part of the program
    // yet: the start-up ends here, after every check has passed.
    steps.ChooseCollection = [] { return false; };
    steps.FreeDataModule = [] { FreeDataModule(); };
    steps.FreeApplication = [] {
        delete DravikApplication;
        DravikApplication = nullptr;
    };
    steps.Finalize = [] {
        ChosenDatabase = TDatabase{0, {}, {}};
        CloseInstanceMutex();
    };
    steps.ReportError = [](const QString& text) {
        platform::ShowMessageBox(ApplicationTitle, text, platform::TMsgButtons::Ok,
                                 platform::TMsgIcon::Error);
    };
    return steps;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return RunWorkstation(ProductionSteps());
}
