// The timed test's window: sentences in blocks of three judged with the arrow keys, the sound cue stopped with Space.
#pragma once

#include "app/data/records.h"
#include "app/screening/pelmar/pelmars.h"
#include "app/screening/pelmar/sentence.h"
#include "platform/fast_timer.h"

#include <QDialog>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ICuePlayer;
class QCloseEvent;
class QFrame;
class QKeyEvent;
class QLabel;
class TInputClock;
class TMain_DataModule;
class TTimerService;

// What a run of the timed test needs besides the testee.
struct TPelmarRunContext
{
    TMain_DataModule* DataModule = nullptr;
    // Where the answers are kept in a file when they cannot be stored.
    QString DataFolder;
    ICuePlayer* CuePlayer = nullptr;
    // Runs the window's two timers (IntervalBlock_TimerId, Pelmar_TimerId); precise ones.
    TTimerService* Timers = nullptr;
    // The stopwatches' clock; empty: the monotonic clock.
    TFastTimer::TCounterSource Counter;
    // When the keys were pressed, on the stopwatches' clock; null: the program's input clock, or
    // with a Counter given, one of the window's own over it.
    TInputClock* InputClock = nullptr;
    // Seeds of the cue plan; empty: the clock's low bits.
    TSeedSource Seed;
    // The pause after each block.
    int BlockPauseMs = 2000;
};

class TPelmarTest_Form : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IntervalBlock_TimerId = 1;
    static constexpr int Pelmar_TimerId = 2;
    static inline const QString Caption = QStringLiteral("Тестирование");

    // A run over the sentences of Sent for the testee.
    TPelmarTest_Form(const TUser& AUser, bool AIsTraining, std::unique_ptr<TSentence> ASent,
                     const TPelmarRunContext& context, QWidget* parent = nullptr);
    ~TPelmarTest_Form() override;

    // Shows the first sentence, plans its block and starts the answer stopwatch.
    void StartTesting();

    QFrame* Panel1 = nullptr;
    QLabel* Sentence1_Label = nullptr;
    QLabel* Sentence2_Label = nullptr;
    QLabel* Sentence3_Label = nullptr;
    QLabel* Label1 = nullptr;

    bool IsTraining = false;
    std::unique_ptr<TSentence> Sent;
    std::unique_ptr<TPelmars> Pelmar;
    QString TimeAnswers;
    QString Answers;
    QString TimePelmars;
    bool ReadChar = false;
    bool IsPelmar = false;
    bool IsBlockEnd = false;
    bool IsCloseForm = false;
    // The cue's output failed during the run, which then ended without storing anything.
    bool IsSoundLost = false;
    // What the user reads of an error raised in a handler of the window, which ended the run there.
    std::optional<QString> Failure;
    TUser User;
    // The answer stopwatch and the cue-reaction stopwatch.
    TFastTimer AnswerTimer;
    TFastTimer PelmarTimer;

    // Told each time a sentence has been shown and its stopwatch started (with its NumSent).
    std::function<void(int NumSent)> OnSentenceShown;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ContinueTesting();
    void ClearSentences();
    void NextBlock();
    void SaveAnswer(bool IsWrong);
    void SaveToDB();
    void FormKeyDown(QKeyEvent* event);
    void IntervalBlock_TimerTimer();
    void Pelmar_TimerTimer();
    void StartReactionAtCueOnset();
    void BlockStep();
    void ShowSentence(QLabel* label);
    QLabel* SentenceLabel(int NumSent) const;
    // Runs a handler; when it fails the run cannot go on (FailRun).
    void Run(const char* where, const std::function<void()>& handler);
    // A handler failed: the run ends (AbandonRun), and Failure tells why.
    void FailRun(const std::exception_ptr& failure);
    // Stops the timers and lets the window close.
    void AbandonRun();

    TPelmarRunContext FContext;
    // The window's own clock of the key presses, when the context gives none.
    std::unique_ptr<TInputClock> FOwnInputClock;
    TInputClock* FInputClock = nullptr;
};

// Runs one run of the timed test (the training run, or the stored main run) modally for the
// testee, its cue player already open. Raises ETestContentError when the run's sentences cannot
// be used. Answers nothing when the run came to its end, otherwise why it ended before (the cue's
// output failed, or an error was raised in its window); such a run has stored nothing.
std::optional<QString> RunTimedTest(bool IsTraining, const TUser& AUser, const TPelmarRunContext& context);
