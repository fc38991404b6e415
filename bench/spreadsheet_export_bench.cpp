// The spreadsheet export of collections of 1,000 and 10,000 testees with both tests' results
// (other counts as the arguments): the time of each of the two exports, from the testee query
// to the written document, best of three, and how the time grows with the testees. Goals:
// 10,000 testees in under 2 s, and ten times the testees at most twelve times the time. Run
// with QT_QPA_PLATFORM=offscreen; the databases are made in temporary folders by
// db/make-databases.
#include "app/data/main_data_module.h"
#include "app/screening/export/spreadsheet_export.h"
#include "app/screening/export/spreadsheet_opener.h"
#include "bench_collection.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class TNoOpener : public ISpreadsheetOpener
{
public:
    bool Open(const QString&, std::function<void()>) override { return true; }
};

struct TTimes
{
    double Quest = 0;
    double Pelmar = 0;
};

// The best of three runs of each export, in milliseconds; negative when the collection could
// not be made or an export wrote nothing.
TTimes Measure(int count)
{
    QTemporaryDir dir;
    if (!MakeCollection(dir.path(), count, true))
        return {-1, -1};
    QFile(dir.filePath(QStringLiteral("portable"))).open(QIODevice::WriteOnly);
    if (!InitDataModule(dir.path()))
        return {-1, -1};
    QDir(dir.path()).mkpath(QStringLiteral("app/Templates"));
    for (const QString& name : {PelmarTemplateName, QuestTemplateName})
        QFile::copy(QStringLiteral(PELMAR_SOURCE_DIR "/assets/") + name, dir.filePath(QStringLiteral("app/") + name));
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    Main_DataModule->RefreshUsers(1, -1);
    TNoOpener opener;
    TSpreadsheetExportContext context;
    context.AppFolder = dir.filePath(QStringLiteral("app"));
    context.DataModule = Main_DataModule;
    context.DB_Name = QStringLiteral("Большая коллекция");
    context.Opener = &opener;
    context.OutputFolder = dir.filePath(QStringLiteral("out"));
    const auto best = [&](QString (*command)(const TSpreadsheetExportContext&)) {
        double result = -1;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            const QString file = command(context);
            const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            if (file.isEmpty())
                return -1.0;
            QFile::remove(file);
            result = result < 0 ? ms : std::min(result, ms);
        }
        return result;
    };
    TTimes times{best(&OprosnikExport), best(&PelmarExport)};
    FreeDataModule();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TPrintedMessages messages;
    SetMessageBoxHandler(&messages);
    SetLocalDriveProbe([](const QString&) { return true; });
    const int small = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int large = argc > 2 ? std::atoi(argv[2]) : 10000;
    std::printf("making and exporting collections of %d and %d testees...\n", small, large);
    const TTimes a = Measure(small);
    const TTimes b = Measure(large);
    if (a.Quest < 0 || a.Pelmar < 0 || b.Quest < 0 || b.Pelmar < 0) {
        std::fprintf(stderr, "an export failed\n");
        return 1;
    }
    const double growthGoal = 1.2 * large / small;
    auto line = [&](const char* what, double ms1, double ms2) {
        const double ratio = ms2 / ms1;
        std::printf("%-14s %6d testees %8.1f ms   %6d testees %8.1f ms   ratio %5.2f (goal <= %.1f: %s)   "
                    "goal %d under 2000 ms: %s\n",
                    what, small, ms1, large, ms2, ratio, growthGoal, ratio <= growthGoal ? "met" : "missed", large,
                    ms2 < 2000 ? "met" : "missed");
    };
    line("questionnaire", a.Quest, b.Quest);
    line("timed test", a.Pelmar, b.Pelmar);
    return 0;
}
