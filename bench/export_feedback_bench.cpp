// What the psychologist sees between the spreadsheet export's menu command and its save dialog,
// when no program on the computer opens the document (the desktop's own opener, xdg-open, tries
// and gives up): the main window of a collection of 5 testees with both tests' results (another
// count as the first argument) runs the questionnaire export three times. For each run: when the
// progress window showed and closed, when the save dialog showed, and the longest stretch in
// which neither the busy cursor nor a window of the export told that the command was working.
// Run under an X server, as a user would (DISPLAY set, QT_QPA_PLATFORM=xcb); the databases are
// made in a temporary folder by db/make-databases.
#include "app/core/dravik_application.h"
#include "app/data/main_data_module.h"
#include "app/screening/export/spreadsheet_export.h"
#include "app/windows/main/main_form.h"
#include "bench_collection.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Ms(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

bool IsBusyCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && (cursor->shape() == Qt::WaitCursor || cursor->shape() == Qt::BusyCursor);
}

// Notes the moments the program could show something (each time its windows' thread serves its
// events) and the windows of the export as they show and hide.
class TFeedbackWatch : public QObject
{
public:
    explicit TFeedbackWatch(const QElapsedTimer& Clock) : FClock(Clock)
    {
        qApp->installEventFilter(this);
        QObject::connect(&FTick, &QTimer::timeout, [this] { Note(); });
        FTick.start(5);
    }
    ~TFeedbackWatch() override { qApp->removeEventFilter(this); }

    // One sample: when, and whether the busy cursor or a window of the export showed.
    struct TSample
    {
        double At;
        bool IsTold;
    };
    std::vector<TSample> Samples;
    double ProgressShown = -1;
    double ProgressHidden = -1;
    double DialogShown = -1;

    // The longest stretch, from the command to the dialog, in which nothing told that it worked.
    double LongestSilence() const
    {
        double longest = 0;
        double silentSince = 0;
        bool isSilent = true;
        for (const TSample& s : Samples) {
            if (DialogShown >= 0 && s.At > DialogShown)
                break;
            if (s.IsTold && isSilent)
                longest = std::max(longest, s.At - silentSince);
            if (!s.IsTold && !isSilent)
                silentSince = s.At;
            isSilent = !s.IsTold;
        }
        if (isSilent && DialogShown >= 0)
            longest = std::max(longest, DialogShown - silentSince);
        return longest;
    }

    void Note() { Samples.push_back({Ms(FClock), IsBusyCursor() || FProgressVisible}); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool isShow = event->type() == QEvent::Show;
        const bool isHide = event->type() == QEvent::Hide;
        if ((isShow || isHide) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->windowTitle() == QStringLiteral("Экспорт результатов")) {
                FProgressVisible = isShow;
                (isShow ? ProgressShown : ProgressHidden) = Ms(FClock);
            }
            if (isShow && qobject_cast<QFileDialog*>(widget) && DialogShown < 0) {
                // The dialog tells by itself; the sample before it is what the user saw up to now.
                Note();
                DialogShown = Ms(FClock);
                QTimer::singleShot(0, widget, [widget] { static_cast<QFileDialog*>(widget)->reject(); });
            }
        }
        // The program may show something whenever it serves an event.
        if (event->type() == QEvent::Timer || event->type() == QEvent::MetaCall || isShow || isHide)
            Note();
        return false;
    }

private:
    const QElapsedTimer& FClock;
    QTimer FTick;
    bool FProgressVisible = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    TPrintedMessages messages;
    SetMessageBoxHandler(&messages);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir dir;
    if (!OpenPortableCollection(dir.path(), count, true))
        return 1;
    QDir(dir.path()).mkpath(QStringLiteral("Templates"));
    for (const QString& name : {PelmarTemplateName, QuestTemplateName})
        QFile::copy(QStringLiteral(PELMAR_SOURCE_DIR "/assets/") + name, dir.filePath(name));
    TDravikApplication dravikApp(dir.path() + u'/');
    TMain_Form form(dravikApp);
    form.Setup(TDatabase{1, QStringLiteral("Клиника"), {}});
    form.show();
    QApplication::processEvents();
    QAction* command = form.Action(QStringLiteral("OprosnikExport_SmallAction"));
    if (!command) {
        std::fprintf(stderr, "no export command\n");
        return 1;
    }
    std::printf("%d testees, platform %s, the questionnaire's export, three runs\n", count,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-5s %14s %14s %14s %22s\n", "run", "progress shown", "progress gone", "dialog shown", "longest silence");
    for (int run = 1; run <= 3; ++run) {
        QElapsedTimer clock;
        clock.start();
        TFeedbackWatch watch(clock);
        command->trigger();
        // The dialog comes once the desktop's opener has given up (at most a minute).
        while (watch.DialogShown < 0 && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QApplication::processEvents();
        std::printf("%-5d %11.0f ms %11.0f ms %11.0f ms %19.0f ms\n", run, watch.ProgressShown, watch.ProgressHidden,
                    watch.DialogShown, watch.LongestSilence());
    }
    form.hide();
    FreeDataModule();
    return 0;
}
