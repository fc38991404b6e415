// Live spelling of the sample document (every 40th word garbled) with the Russian dictionary: the
// viewer's worker against a plain loop asking the same checker about the same words, rounds
// interleaved, best of each printed with the ratio; the lateness of a 5 ms timer of the GUI thread
// while the worker runs; and one tick of 10,000 animated pictures of which 20 show.
#include "sample_document.h"

#include "platform/spelling/hunspell_checker.h"
#include "platform/text/qt_text_backend.h"
#include "platform/timer_service.h"
#include "richtext/model/graphics/graphic.h"
#include "richtext/model/items/picture_items.h"
#include "richtext/view/animation/animator.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "richtext/view/spelling/word_enum_thread.h"
#include "richtext/view/spelling/word_scanner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int Rounds = 5;

double Seconds(std::chrono::steady_clock::time_point Start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The processor time this thread has used, in seconds.
double ThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

// Wall and processor times of one side's round; the worker's processor time is its thread's and
// the GUI thread's (which marks what it found) together.
struct TTimes
{
    double Wall = 1e9;
    double Cpu = 1e9;
    double GuiCpu = 0;

    void KeepBest(const TTimes& Round)
    {
        Wall = std::min(Wall, Round.Wall);
        if (Round.Cpu < Cpu) {
            Cpu = Round.Cpu;
            GuiCpu = Round.GuiCpu;
        }
    }
};

// Every 40th word with its second and third letters swapped.
QString Garbled(const QString& Text, int& WordNo)
{
    QString result = Text;
    const TDVWordScanner scanner(QStringLiteral(" .,;:!?-()\"\n\t"));
    qsizetype pos = 0, start = 0, length = 0;
    while (scanner.NextWord(result, pos, start, length))
        if (++WordNo % 40 == 0 && length >= 4)
            std::swap(result[start + 1], result[start + 2]);
    return result;
}

struct TLateness
{
    double MaxMs = 0;
    double P99Ms = 0;
};

// Runs the event loop with a 5 ms timer until Done answers true, measuring how late it fires.
TLateness TimerLateness(const std::function<bool()>& Done)
{
    std::vector<double> late;
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QElapsedTimer since;
    since.start();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        late.push_back(std::max(0.0, since.nsecsElapsed() / 1e6 - 5.0));
        since.restart();
        if (Done())
            loop.quit();
    });
    timer.start(5);
    loop.exec();
    TLateness result;
    if (!late.empty()) {
        std::sort(late.begin(), late.end());
        result.MaxMs = late.back();
        result.P99Ms = late[std::min(late.size() - 1, size_t(late.size() * 0.99))];
    }
    return result;
}

// Runs the worker over the whole document once, a 5 ms timer of this thread measuring how late it
// fires meanwhile.
TTimes RunWorker(TCustomDocView& View, TFakeClock& Clock, TLateness& Lateness)
{
    const auto start = std::chrono::steady_clock::now();
    const double guiStart = ThreadCpuSeconds();
    View.StartLiveSpelling();
    TDVWordEnumThread& worker = *View.WordEnumThread();
    const double workerStart = worker.ThreadCpuSeconds();
    Clock.Advance(TDVWordEnumThread::TypingPauseMs);
    Lateness = TimerLateness([&] { return worker.Done(); });
    worker.WaitUntilDone();
    TTimes times;
    times.Wall = Seconds(start);
    times.GuiCpu = ThreadCpuSeconds() - guiStart;
    times.Cpu = worker.ThreadCpuSeconds() - workerStart + times.GuiCpu;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList dictionaries = THunspellChecker::InstalledDictionaries({QStringLiteral("ru_RU")});
    if (dictionaries.isEmpty()) {
        std::printf("the Russian dictionary is not installed\n");
        return 1;
    }
    const THunspellChecker checker(dictionaries);

    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    TDocView view;
    view.SetTextBackend(std::make_shared<TQtTextBackend>());
    view.SetStyle(&sheet);
    TFakeClock clock;
    view.SetSpellingClock(&clock);
    view.OnSpellingCheck = [&](const QString& Word, int StyleNo, bool& Misspelled) {
        Misspelled = checker.IsMisspelled(Word, StyleNo);
    };
    int wordNo = 0;
    for (const TSampleParagraph& p : SampleParagraphs())
        for (int r = 0; r < 5; ++r)
            view.AddNL(Garbled(p.Runs[r], wordNo), r % 2, r == 0 ? 0 : -1);

    // The peer: the same words, the same checker, one plain loop.
    const TDVWordScanner scanner(view.Delimiters);
    const auto loopOnce = [&](long long& Words, long long& Misspelled) {
        TCustomDVData& doc = *view.DVData();
        for (int i = 0; i < doc.ItemCount(); ++i) {
            const QString text = doc.GetItemTextW(i);
            const int styleNo = doc.GetItem(i)->StyleNo;
            qsizetype pos = 0, start = 0, length = 0;
            while (scanner.NextWord(text, pos, start, length)) {
                ++Words;
                Misspelled += checker.IsMisspelled(text.mid(start, length), styleNo);
            }
        }
    };

    TTimes bestWorker, bestLoop;
    long long words = 0, misspelled = 0;
    // Rounds interleaved; the timer's lateness is the best round's (the machine's load varies).
    TLateness lateness{1e9, 1e9}, idle{1e9, 1e9};
    for (int round = 0; round < Rounds; ++round) {
        TLateness roundLateness;
        const TTimes workerRound = RunWorker(view, clock, roundLateness);
        const double seconds = workerRound.Wall;
        bestWorker.KeepBest(workerRound);
        lateness.MaxMs = std::min(lateness.MaxMs, roundLateness.MaxMs);
        lateness.P99Ms = std::min(lateness.P99Ms, roundLateness.P99Ms);
        // The same timer for as long without the worker: what the machine gives anyway.
        QElapsedTimer idleTime;
        idleTime.start();
        const TLateness idleRound = TimerLateness([&] { return idleTime.elapsed() >= seconds * 1000; });
        idle.MaxMs = std::min(idle.MaxMs, idleRound.MaxMs);
        idle.P99Ms = std::min(idle.P99Ms, idleRound.P99Ms);
        words = misspelled = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        loopOnce(words, misspelled);
        TTimes loopRound;
        loopRound.Cpu = ThreadCpuSeconds() - cpuStart;
        loopRound.Wall = Seconds(start);
        bestLoop.KeepBest(loopRound);
    }
    long long marks = 0;
    for (int i = 0; i < view.ItemCount(); ++i) {
        const QString text = view.DVData()->GetItemTextW(i);
        for (int offs = 1; offs <= text.size(); ++offs) {
            int start = 0, length = 0;
            if (view.DVData()->GetItem(i)->GetMisspelling(offs, start, length) && start == offs)
                ++marks;
        }
    }
    view.ClearLiveSpellingResults();
    std::printf("words %lld, misspelled by the loop %lld, marked by the worker %lld\n", words, misspelled, marks);
    std::printf("wall time: worker %.3f s, loop %.3f s, ratio %.2f (goal at most 1.2)\n", bestWorker.Wall, bestLoop.Wall,
        bestWorker.Wall / bestLoop.Wall);
    std::printf("processor time: worker %.3f s (of it the GUI thread marking %.3f s), loop %.3f s, ratio %.2f\n",
        bestWorker.Cpu, bestWorker.GuiCpu, bestLoop.Cpu, bestWorker.Cpu / bestLoop.Cpu);
    std::printf("5 ms GUI timer while the worker runs: latest %.2f ms (goal at most 10), p99 %.2f ms (goal under 2)\n",
        lateness.MaxMs, lateness.P99Ms);
    std::printf("the same timer without the worker: latest %.2f ms, p99 %.2f ms\n", idle.MaxMs, idle.P99Ms);

    // One tick of 10,000 animators, 20 of them on screen.
    TDocView pictures;
    pictures.SetTextBackend(std::make_shared<TQtTextBackend>());
    pictures.SetStyle(&sheet);
    TFakeTimerService timers;
    pictures.SetTimerService(&timers);
    QImage strip(8, 4, QImage::Format_RGB32);
    strip.fill(Qt::red);
    for (int i = 0; i < 10000; ++i) {
        auto item = std::make_unique<TDVGraphicItemInfo>(
            pictures.DVData(), std::make_unique<TDVBitmapGraphic>(strip), dvvaBaseline);
        item->ImageWidth = 4;
        item->ImageHeight = 4;
        item->Interval = 1 + i % 5;
        item->ParaNo = 0;
        pictures.AddItem(QString(), std::move(item));
    }
    pictures.Format();
    // A window as high as the first 20 pictures' lines.
    const TDVDrawLines& lines = pictures.DVData()->DrawItems();
    pictures.resize(400, lines[20]->Top);
    pictures.show();
    pictures.Format();
    int visible = 0;
    for (int i = 0; i < lines.Count(); ++i)
        visible += lines[i]->Top < pictures.viewport()->height();
    TDVAnimatorList& list = *pictures.DVData()->AnimatorList();
    double bestTick = 1e9;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        list.TimerEvent();
        bestTick = std::min(bestTick, Seconds(start) * 1000);
    }
    std::printf("one tick of %d animators, %d on screen: %.4f ms (goal under 0.2)\n", list.Count(), visible, bestTick);
    return 0;
}
