// Timing of the timed test's window, offscreen: a scripted testee posts key events at known instants;
// the stored answer times are compared with the true delays and the cue starts with their planned
// instants. A minimal window built the usual Qt way (a QElapsedTimer stopwatch, default coarse
// single-shot timers) runs the same script beside it. Figures in milliseconds as p50/p99/max of the
// absolute error.
//   bench_pelmar_timing [--blocks N] [--pause MS]
#include "app/screening/pelmar/cue_player.h"
#include "app/screening/pelmar/pelmar_test_form.h"
#include "platform/fast_timer.h"
#include "platform/timer_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double NowMs()
{
    return static_cast<double>(TFastTimer::Counter()) * 1000.0 / static_cast<double>(TFastTimer::Frequency());
}

std::vector<TSentenceRow> Rows(int blocks)
{
    std::vector<TSentenceRow> rows;
    for (int b = 1; b <= blocks; ++b)
        for (int s = 1; s <= 3; ++s)
            rows.push_back({QString("Предложение %1 блока %2.").arg(s).arg(b), b, s, s == 1 && b % 7 == 0, s == 3});
    return rows;
}

// The testee: answers each sentence after a short varying delay, but waits for the cue at the
// sentence that arms it, stops it after 150 ms and answers 100 ms later. Every key is posted
// from a precise timer at its instant, which is noted as the key's true time.
class TScriptedTestee
{
public:
    explicit TScriptedTestee(QWidget* window) : FWindow(window) {}

    // A sentence has been shown (its stopwatch started); armsCue: the cue is waiting for it.
    void SentenceShown(bool armsCue, int delayMs)
    {
        FShown = NowMs();
        if (armsCue) {
            FPlannedCues.push_back(FShown + delayMs);
            return;
        }
        Post(Qt::Key_Right, 120 + static_cast<int>(QRandomGenerator::global()->bounded(260)), true);
    }

    void CueStarted()
    {
        FActualCues.push_back(NowMs());
        Post(Qt::Key_Space, 150, false);
        Post(Qt::Key_Right, 250, true);
    }

    std::vector<double> TrueAnswerTimes;
    std::vector<double> FPlannedCues;
    std::vector<double> FActualCues;

private:
    void Post(int key, int afterMs, bool isAnswer)
    {
        QTimer::singleShot(afterMs, Qt::PreciseTimer, FWindow, [this, key, isAnswer] {
            const double now = NowMs();
            if (isAnswer)
                TrueAnswerTimes.push_back(now - FShown);
            QCoreApplication::postEvent(FWindow, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        });
    }

    QWidget* FWindow;
    double FShown = 0;
};

class TBenchCuePlayer : public ICuePlayer
{
public:
    void StartCue() override
    {
        if (OnStart)
            OnStart();
    }
    void StopCue() override {}
    std::function<void()> OnStart;
};

// The peer: the same test logic with Qt's stock stopwatch and default timers.
class TPeerWindow : public QWidget
{
public:
    TPeerWindow(std::vector<TSentenceRow> rows, int pauseMs) : FRows(std::move(rows)), FPauseMs(pauseMs)
    {
        resize(703, 279);
        FLabel = new QLabel(this);
        FLabel->setGeometry(8, 8, 673, 49);
        FCueTimer.setSingleShot(true);
        FPauseTimer.setSingleShot(true);
        connect(&FCueTimer, &QTimer::timeout, this, [this] { StartCue(); });
        connect(&FPauseTimer, &QTimer::timeout, this, [this] { Next(); });
    }

    void Start() { Show(); }

    std::function<void(bool armsCue, int delayMs)> OnSentenceShown;
    std::function<void()> OnCue;
    std::function<void()> OnEnd;
    std::vector<qint64> AnswerTimes;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (FCueOn) {
            if (event->key() == Qt::Key_Space)
                FCueOn = false, FCueDone = true, AfterAnswer();
            return;
        }
        if (!FReading || event->key() != Qt::Key_Right)
            return;
        AnswerTimes.push_back(FAnswerClock.elapsed());
        FReading = false;
        AfterAnswer();
    }

private:
    const TSentenceRow& Row() const { return FRows[FIndex]; }

    void Show()
    {
        if (Row().NumSent == 1) {
            FArm = Row().IsSuicSent ? 2 : 1 + static_cast<int>(QRandomGenerator::global()->bounded(2));
            FDelay = 1000 + 500 * static_cast<int>(QRandomGenerator::global()->bounded(3));
            FCueDone = false;
        }
        FLabel->setText(Row().Sent);
        const bool arms = Row().NumSent == FArm && !FCueDone;
        if (arms)
            FCueTimer.start(FDelay);
        FAnswerClock.start();
        FReading = true;
        OnSentenceShown(arms, FDelay);
    }

    void StartCue()
    {
        FCueOn = true;
        OnCue();
    }

    // After a judgement or the end of a cue: the next sentence, or the pause after the block.
    void AfterAnswer()
    {
        if (FReading || FCueOn)
            return;
        if (Row().NumSent != 3) {
            ++FIndex;
            Show();
        } else if (FCueDone) {
            FPauseTimer.start(FPauseMs);
        }
    }

    void Next()
    {
        if (++FIndex >= static_cast<int>(FRows.size())) {
            OnEnd();
            return;
        }
        Show();
    }

    std::vector<TSentenceRow> FRows;
    int FPauseMs;
    QLabel* FLabel;
    QTimer FCueTimer;
    QTimer FPauseTimer;
    QElapsedTimer FAnswerClock;
    int FIndex = 0;
    int FArm = 0;
    int FDelay = 0;
    bool FReading = false;
    bool FCueOn = false;
    bool FCueDone = false;
};

struct TFigures
{
    double P50 = 0;
    double P99 = 0;
    double Max = 0;
    std::size_t Count = 0;
};

TFigures Figures(std::vector<double> errors)
{
    TFigures f;
    f.Count = errors.size();
    if (errors.empty())
        return f;
    for (double& e : errors)
        e = std::fabs(e);
    std::sort(errors.begin(), errors.end());
    const auto at = [&](double q) { return errors[std::min(errors.size() - 1, static_cast<std::size_t>(q * errors.size()))]; };
    f.P50 = at(0.50);
    f.P99 = at(0.99);
    f.Max = errors.back();
    return f;
}

std::vector<double> AnswerErrors(const std::vector<qint64>& stored, const std::vector<double>& truth)
{
    std::vector<double> errors;
    for (std::size_t i = 0; i < std::min(stored.size(), truth.size()); ++i)
        errors.push_back(static_cast<double>(stored[i]) - truth[i]);
    return errors;
}

std::vector<double> CueErrors(const TScriptedTestee& testee)
{
    std::vector<double> errors;
    for (std::size_t i = 0; i < std::min(testee.FPlannedCues.size(), testee.FActualCues.size()); ++i)
        errors.push_back(testee.FActualCues[i] - testee.FPlannedCues[i]);
    return errors;
}

void Print(const char* what, const TFigures& ours, const TFigures& peer)
{
    std::printf("%-22s %5zu  ours %6.3f / %6.3f / %6.3f   peer %6.3f / %6.3f / %6.3f   p99 peer/ours %.1f\n", what,
                ours.Count, ours.P50, ours.P99, ours.Max, peer.P50, peer.P99, peer.Max,
                ours.P99 > 0 ? peer.P99 / ours.P99 : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int blocks = 200;
    int pauseMs = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--blocks")
            blocks = std::max(1, std::atoi(argv[i + 1]));
        else if (QByteArray(argv[i]) == "--pause")
            pauseMs = std::max(0, std::atoi(argv[i + 1]));
    }
    std::printf("timed test window, %d blocks, %d ms pauses, offscreen\n", blocks, pauseMs);

    // Our window, as a training run (nothing is stored).
    TQtTimerService timers(Qt::PreciseTimer);
    TBenchCuePlayer cue;
    TPelmarRunContext context;
    context.CuePlayer = &cue;
    context.Timers = &timers;
    context.BlockPauseMs = pauseMs;
    TPelmarTest_Form form(TUser{}, true, std::make_unique<TSentence>(Rows(blocks)), context);
    TScriptedTestee ours(&form);
    form.OnSentenceShown = [&](int numSent) {
        ours.SentenceShown(numSent == form.Pelmar->NumSent() && !form.Pelmar->IsOk(), form.Pelmar->Time());
    };
    cue.OnStart = [&] { ours.CueStarted(); };
    form.StartTesting();
    form.exec();
    std::vector<qint64> storedOurs;
    for (const QString& item : form.TimeAnswers.split('/'))
        storedOurs.push_back(item.toLongLong());

    TPeerWindow peerWindow(Rows(blocks), pauseMs);
    TScriptedTestee peer(&peerWindow);
    QEventLoop loop;
    peerWindow.OnSentenceShown = [&](bool arms, int delay) { peer.SentenceShown(arms, delay); };
    peerWindow.OnCue = [&] { peer.CueStarted(); };
    peerWindow.OnEnd = [&] { loop.quit(); };
    peerWindow.show();
    peerWindow.Start();
    loop.exec();

    std::printf("%-22s %5s  %-26s   %-26s\n", "error (ms)", "n", "ours p50 / p99 / max", "peer p50 / p99 / max");
    Print("answer time", Figures(AnswerErrors(storedOurs, ours.TrueAnswerTimes)),
          Figures(AnswerErrors(peerWindow.AnswerTimes, peer.TrueAnswerTimes)));
    Print("cue start", Figures(CueErrors(ours)), Figures(CueErrors(peer)));
    std::printf("goal: p99 under 1 ms for answer times, under 2 ms for cue starts\n");
    return 0;
}
