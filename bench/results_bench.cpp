// The results window on the demo testee with both tests (detailed conclusions), offscreen, round by round in one
// process: opening (scoring, the pictures, loading, formatting and the first paint) beside a QTextBrowser showing
// the same conclusion exported as HTML; switching between the tests; drawing and writing each chart; and the
// conclusion printed to PDF through the print component beside the office suite converting our exported RTF of it
// (the run's start-up subtracted: an empty file alone against it and ten copies of ours). Prints the best time of each side and the ratios.
#include "app/core/app_settings.h"
#include "app/data/main_data_module.h"
#include "app/screening/data_module_content.h"
#include "app/screening/results/result_charts.h"
#include "app/screening/results/result_form.h"
#include "bench_collection.h"
#include "platform/print_devices.h"
#include "platform/printer.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/actions/file_actions.h"
#include "richtext/interchange/print/dv_print.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// How many copies of our RTF one run of the office suite converts.
constexpr int OfficeCopies = 10;

double Seconds(const std::function<void()>& Run)
{
    const auto start = std::chrono::steady_clock::now();
    Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TBest
{
    double Time = 1e9;
    void Take(double Value) { Time = std::min(Time, Value); }
};

void Row(const char* Name, double Ours, double Target)
{
    std::printf("%-40s ours %8.1f ms   target %6.0f ms   %s\n", Name, Ours * 1e3, Target * 1e3,
        Ours <= Target ? "met" : "MISSED");
}

void Compare(const char* Name, double Peer, const char* PeerName, double Ours)
{
    std::printf("%-40s %s %8.1f ms   ours %8.1f ms   ratio %.2f (%s / ours)\n", Name, PeerName, Peer * 1e3,
        Ours * 1e3, Peer / Ours, PeerName);
}

bool Run(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(Program, Arguments);
    return process.waitForFinished(600000) && process.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TPrintedMessages messages;
    QTemporaryDir folder;
    const QString data = folder.path();
    // The demo databases, the demo testees in them, and an owner-only runtime folder for the pictures.
    if (!Run(QStringLiteral(PELMAR_SOURCE_DIR "/db/make-databases"), {data + QStringLiteral("/DB")})
        || !Run(QStringLiteral("isql-fb"), {"-q", "-b", "-ch", "UTF8", "-user", "SYSDBA",
                                               data + QStringLiteral("/DB/Pelmar.FDB"), "-i",
                                               QStringLiteral(PELMAR_SOURCE_DIR "/db/user_demo.sql")})) {
        std::fprintf(stderr, "the demo databases could not be made\n");
        return 1;
    }
    QDir().mkpath(data + QStringLiteral("/runtime"));
    QFile::setPermissions(data + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(data + QStringLiteral("/runtime")));

    TMain_DataModule dm;
    TUser user;
    user.User_ID = 1;
    if (!dm.Connect(data) || !dm.RefreshUsers(1, 1) || !dm.GetUser(user)) {
        std::fprintf(stderr, "the demo testee could not be read\n");
        return 1;
    }
    TDataModuleContent content(dm);
    TAppSettings settings(data + QStringLiteral("/pelmar.ini"));
    settings.SetIsShowDetailResult(true);

    auto pdfDevice = std::make_unique<TQtPrintDevice>(PdfPrinterName);
    TQtPrintDevice* pdf = pdfDevice.get();
    SetPrinter(std::make_unique<TPrinter>(std::move(pdfDevice)));
    Printer().SetPageSize(QPageSize(QPageSize::A4));
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + data + QStringLiteral("/profile");

    TBest open, browser, toQuest, toPelmar, chartTimed, chartLines, chartBars, ourPdf, officePdf, officeStart;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<TResult_Form> form;
        open.Take(Seconds([&] {
            form = std::make_unique<TResult_Form>(settings, user, content);
            form->PrepareResultForm();
            form->show();
            form->grab();
        }));
        toQuest.Take(Seconds([&] {
            form->TypeTest_Items[1]->click();
            form->grab();
        }));

        // The peer shows the same detailed conclusion, exported as HTML with its pictures.
        const QString html = data + QStringLiteral("/peer.html");
        form->dvActionExport1().ExportToFile(form->Concl_DocView, html, ffeHTML, 0, nullptr);
        QFile page(html);
        page.open(QIODevice::ReadOnly);
        const QString source = QString::fromUtf8(page.readAll());
        browser.Take(Seconds([&] {
            QTextBrowser view;
            view.resize(form->Concl_DocView->size());
            view.setSearchPaths({data});
            view.setHtml(source);
            view.show();
            view.grab();
        }));

        // Printing the questionnaire's conclusion; the office suite converts the RTF we export of it.
        const QString rtf = data + QStringLiteral("/report.rtf");
        form->dvActionExport1().ExportToFile(form->Concl_DocView, rtf, ffeRTF, 0, nullptr);
        pdf->SetOutputFileName(data + QStringLiteral("/ours.pdf"));
        ourPdf.Take(Seconds([&] {
            TDVPrint& print = form->DVPrint1();
            print.AssignSource(form->Concl_DocView);
            print.FormatPages();
            print.Print(QStringLiteral("results"), 1, false);
        }));
        if (!office.isEmpty()) {
            QFile empty(data + QStringLiteral("/empty.rtf"));
            empty.open(QIODevice::WriteOnly);
            empty.write("{\\rtf1 }");
            empty.close();
            // One run converts the empty file, the other the empty file and copies of ours: the
            // difference over the copies is the work of one conversion, start-up left out.
            const QStringList convert{profile, "--headless", "--norestore", "--convert-to", "pdf", "--outdir",
                data + QStringLiteral("/office"), empty.fileName()};
            QStringList copies;
            for (int i = 0; i < OfficeCopies; ++i) {
                copies << data + QStringLiteral("/report%1.rtf").arg(i);
                QFile::remove(copies.back());
                QFile::copy(rtf, copies.back());
            }
            officeStart.Take(Seconds([&] { Run(office, convert); }));
            officePdf.Take(Seconds([&] { Run(office, QStringList(convert) << copies); }));
        }

        toPelmar.Take(Seconds([&] {
            form->TypeTest_Items[0]->click();
            form->grab();
        }));
        TResultCharts& charts = form->Charts();
        const QString runtime = data + QStringLiteral("/runtime/pelmar/");
        chartTimed.Take(Seconds([&] {
            charts.FillPelmarChart(form->PelmarTestResult().AvgTimes());
            charts.SaveChartToBitmap(runtime + PelmarChartFileName, charts.AvgTimeAns_Chart());
        }));
        form->TypeTest_Items[1]->click();
        chartLines.Take(Seconds([&] {
            charts.FillQuestCharts(form->QuestTestResult().Points());
            charts.SaveChartToBitmap(runtime + QuestChartFileName, charts.Result_Chart());
        }));
        chartBars.Take(Seconds([&] {
            charts.FillQuestCharts(form->QuestTestResult().Points());
            charts.SaveChartToBitmap(runtime + QuestDiagramFileName, charts.Result_Diagram());
        }));
    }

    std::printf("best of %d rounds, demo testee \"%s\", detailed conclusions\n", rounds, qPrintable(user.Name));
    Row("opening (timed test)", open.Time, 0.300);
    Compare("opening beside a QTextBrowser", browser.Time, "QTextBrowser", open.Time);
    Row("switching to the questionnaire", toQuest.Time, 0.200);
    Row("switching to the timed test", toPelmar.Time, 0.200);
    Row("timed-test chart (fill, draw, write)", chartTimed.Time, 0.050);
    Row("questionnaire chart", chartLines.Time, 0.050);
    Row("questionnaire diagram", chartBars.Time, 0.050);
    if (office.isEmpty()) {
        std::printf("the office suite is not installed: PDF printed by us in %.1f ms\n", ourPdf.Time * 1e3);
    } else {
        const double officeWork = std::max(1e-6, (officePdf.Time - officeStart.Time) / OfficeCopies);
        std::printf("office suite: an empty file %.1f ms, the empty file and %d copies of our RTF %.1f ms\n",
            officeStart.Time * 1e3, OfficeCopies, officePdf.Time * 1e3);
        Compare("conclusion to PDF", officeWork, "office", ourPdf.Time);
        std::printf("%-40s %s\n", "", officeWork / ourPdf.Time >= 5 ? "at least 5x: met" : "at least 5x: MISSED");
    }
    return 0;
}
