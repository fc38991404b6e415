/*
 * Runs the timed test as a state machine driven by key presses and two timers. An arrow key stores
 * an answer and moves to the next sentence, the cue timer starts the sound, and Space stops it and
 * stores the reaction. After the third sentence, once the cue has been given and stopped, a pause
 * leads to the next block. ReadChar, IsPelmar and IsBlockEnd say which key counts at the moment,
 * and the window closes only once IsCloseForm is set.
 */
#include "app/screening/pelmar/pelmar_test_form.h"

#include "app/core/workstation_error.h"
#include "app/data/main_data_module.h"
#include "app/screening/common/answers_keeper.h"
#include "app/screening/common/workstation_form.h"
#include "app/screening/pelmar/cue_player.h"
#include "platform/event_guard.h"
#include "platform/input_clock.h"
#include "platform/timer_service.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <utility>

namespace {

QLabel* MakeSentenceLabel(QWidget* parent, int top)
{
    auto* label = new QLabel(parent);
    label->setGeometry(8, top, 673, 49);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(ArialFont(13, true));
    return label;
}

void SetTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Builds the stored lists: "812000" and then "640500" give "812000/640500".
void Append(QString& list, const QString& value)
{
    if (!list.isEmpty())
        list += '/';
    list += value;
}

} // namespace

// Copies the testee, so the results go into the window's own record. The data module, cue player
// and timers are kept as plain pointers, used without a null check, and must outlive the window.
TPelmarTest_Form::TPelmarTest_Form(const TUser& AUser, bool AIsTraining, std::unique_ptr<TSentence> ASent,
                                   const TPelmarRunContext& context, QWidget* parent)
    : QDialog(parent), IsTraining(AIsTraining), Sent(std::move(ASent)), User(AUser), AnswerTimer(context.Counter),
      PelmarTimer(context.Counter), FContext(context)
{
    SetupToolWindow(this, Caption, 703, 279);
    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 6, 689, 265);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Sentence1_Label = MakeSentenceLabel(Panel1, 8);
    Sentence2_Label = MakeSentenceLabel(Panel1, 72);
    Sentence3_Label = MakeSentenceLabel(Panel1, 136);
    Label1 = new QLabel(QStringLiteral("Неправильно - стрелка влево, правильно - стрелка вправо.\nPelmar - пробел."),
                        Panel1);
    Label1->setGeometry(280, 224, 396, 29);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(ArialFont(12, true));
    setFocusPolicy(Qt::StrongFocus);
    // Key times are compared with the stopwatches' start readings, so both must come from the same
    // clock; a given Counter therefore gets an input clock built over it.
    if (FContext.InputClock) {
        FInputClock = FContext.InputClock;
    } else if (FContext.Counter) {
        FOwnInputClock = std::make_unique<TInputClock>(FContext.Counter);
        FInputClock = FOwnInputClock.get();
    } else {
        FInputClock = &ProgramInputClock();
    }

    FContext.Timers->SetCallback([this](int id) {
        if (id == IntervalBlock_TimerId)
            Run("TPelmarTest_Form.IntervalBlock_Timer", [this] { IntervalBlock_TimerTimer(); });
        else if (id == Pelmar_TimerId)
            Run("TPelmarTest_Form.Pelmar_Timer", [this] { Pelmar_TimerTimer(); });
    });
    FContext.CuePlayer->SetOnFailure([this] {
        IsSoundLost = true;
        AbandonRun();
    });
}

// The callbacks hold this window's address, so they are cleared before it goes. A run abandoned
// during a cue still has IsPelmar set, and its sound is ended here; Guarded keeps an error from
// leaving the destructor.
TPelmarTest_Form::~TPelmarTest_Form()
{
    FContext.Timers->Stop(IntervalBlock_TimerId);
    FContext.Timers->Stop(Pelmar_TimerId);
    FContext.Timers->SetCallback({});
    FContext.CuePlayer->SetOnFailure({});
    if (IsPelmar)
        Guarded("TPelmarTest_Form.StopCue", [this] { FContext.CuePlayer->StopCue(); });
}

void TPelmarTest_Form::Run(const char* where, const std::function<void()>& handler)
{
    std::exception_ptr failure;
    if (!Guarded(where, handler, &failure))
        FailRun(failure);
}

void TPelmarTest_Form::FailRun(const std::exception_ptr& failure)
{
    // An error after the run's end does not undo the end.
    if (!IsCloseForm && !Failure)
        Failure = ErrorText(failure);
    AbandonRun();
}

// IsCloseForm must be set before close(), since closeEvent otherwise keeps the window open.
void TPelmarTest_Form::AbandonRun()
{
    FContext.Timers->Stop(IntervalBlock_TimerId);
    FContext.Timers->Stop(Pelmar_TimerId);
    ReadChar = false;
    IsCloseForm = true;
    close();
}

// Any number other than 1 and 2 gives the third label.
QLabel* TPelmarTest_Form::SentenceLabel(int NumSent) const
{
    return NumSent == 1 ? Sentence1_Label : NumSent == 2 ? Sentence2_Label : Sentence3_Label;
}

void TPelmarTest_Form::ClearSentences()
{
    for (QLabel* label : {Sentence1_Label, Sentence2_Label, Sentence3_Label}) {
        label->clear();
        SetTextColor(label, Qt::black);
    }
}

// ReadChar is set only after the stopwatch has started, so an accepted arrow is measured against
// this sentence's start and not the previous one's.
void TPelmarTest_Form::ShowSentence(QLabel* label)
{
    label->setText(Sent->GetSentence());
    Pelmar->SetTimer(Sent->NumSentence(), *FContext.Timers, Pelmar_TimerId);
    AnswerTimer.Start();
    ReadChar = true;
    if (OnSentenceShown)
        OnSentenceShown(Sent->NumSentence());
}

// The first sentence must be current before the cue is planned, because the plan takes IsSuecSent
// from it.
void TPelmarTest_Form::StartTesting()
{
    Pelmar = std::make_unique<TPelmars>(FContext.Seed);
    Sent->FirstSentence();
    ClearSentences();
    Pelmar->RandomizeSentence(Sent->IsSuecSent());
    ShowSentence(Sentence1_Label);
}

void TPelmarTest_Form::ContinueTesting()
{
    if (Sent->IsLastSentence()) {
        IsCloseForm = true;
        close();
        return;
    }
    Sent->NextSentence();
    // Number 1 after the step means a new block: it gets its own cue plan and empty labels, and
    // clearing IsBlockEnd lets a cue stopped in mid-block leave the sentences running.
    if (Sent->NumSentence() == 1) {
        Pelmar->RandomizeSentence(Sent->IsSuecSent());
        ClearSentences();
        IsBlockEnd = false;
    }
    ShowSentence(SentenceLabel(Sent->NumSentence()));
}

// Called by the timer, or directly by BlockStep when the block ends without a cue. Stopping the
// timer first keeps a pending tick from giving a second cue. The stopwatch starts before StartCue,
// so the onset can be checked against the request.
void TPelmarTest_Form::Pelmar_TimerTimer()
{
    FContext.Timers->Stop(Pelmar_TimerId);
    Pelmar->SetIsOK(true);
    IsPelmar = true;
    PelmarTimer.Start();
    FContext.CuePlayer->StartCue();
}

void TPelmarTest_Form::StartReactionAtCueOnset()
{
    // The reaction runs from the moment the testee can hear the cue, which comes after it was
    // asked for. A key pressed before the cue sounded, or an onset the player cannot place after
    // the request, keeps the start at the cue's request.
    const std::optional<std::int64_t> onset = FContext.CuePlayer->CueOnset();
    // Needs PelmarTimer already stopped, as it reads nStop. With a request at 1000, an onset at
    // 1040 and the key at 1500, the reaction runs from 1040 and lasts 460 instead of 500; an onset
    // of 1600 would leave it at 500.
    if (onset && *onset >= PelmarTimer.nStart && *onset <= PelmarTimer.nStop)
        PelmarTimer.nStart = *onset;
}

void TPelmarTest_Form::IntervalBlock_TimerTimer()
{
    FContext.Timers->Stop(IntervalBlock_TimerId);
    ContinueTesting();
}

// Reached once the third sentence is judged and the cue stopped. After the last block the pause
// runs too, and ContinueTesting then closes the window.
void TPelmarTest_Form::NextBlock()
{
    // The main run is complete with its last block: stored at once, not after the pause, so
    // that a program ended meanwhile loses nothing.
    if (!IsTraining && Sent->IsLastSentence())
        SaveToDB();
    ClearSentences();
    Pelmar->SetIsOK(false);
    FContext.Timers->Start(IntervalBlock_TimerId, FContext.BlockPauseMs);
}

// Expects AnswerTimer to be stopped. Both lists grow together, so entry n of one belongs to entry
// n of the other. IsWrong is the testee's verdict on the sentence, not whether the answer is
// correct. Clearing ReadChar allows one answer per sentence.
void TPelmarTest_Form::SaveAnswer(bool IsWrong)
{
    Append(TimeAnswers, QString::number(AnswerTimer.ElapsedMicroseconds()));
    Append(Answers, IsWrong ? QStringLiteral("1") : QStringLiteral("0"));
    ReadChar = false;
}

// A block does not end without its cue: if none was given by the third answer, it starts now, and
// the Space that stops it calls NextBlock because IsBlockEnd is set.
void TPelmarTest_Form::BlockStep()
{
    if (Sent->NumSentence() != 3) {
        ContinueTesting();
        return;
    }
    IsBlockEnd = true;
    if (Pelmar->IsOk())
        NextBlock();
    else
        Pelmar_TimerTimer();
}

void TPelmarTest_Form::FormKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    // A key is timed to the moment it was pressed, which the program may handle much later. One
    // pressed before the cue was asked for, or before the sentence was shown, was pressed when no
    // cue sounded or no sentence waited: it stops nothing and judges nothing.
    const std::int64_t pressed = FInputClock->TimeOf(*event);
    // A key held down repeats: only its first press answers (a Space held since before the cue
    // does not stop it, an arrow held does not judge the sentences that follow).
    const bool isPress = !event->isAutoRepeat();
    // While the cue sounds, every key but a fresh Space is dropped, so no sentence can be judged.
    // AnswerTimer keeps running meanwhile, so the time spent on the cue counts in that sentence's
    // answer.
    if (IsPelmar) {
        if (key == Qt::Key_Space && isPress && pressed >= PelmarTimer.nStart) {
            PelmarTimer.StopAt(pressed);
            StartReactionAtCueOnset();
            FContext.CuePlayer->StopCue();
            Append(TimePelmars, QString::number(PelmarTimer.ElapsedMicroseconds()));
            IsPelmar = false;
            if (IsBlockEnd)
                NextBlock();
        }
        return;
    }
    if (!ReadChar) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (!isPress || pressed < AnswerTimer.nStart)
        return;
    if (key == Qt::Key_Left) {
        AnswerTimer.StopAt(pressed);
        SaveAnswer(true);
        // Colours the label before BlockStep, which may already make the next sentence current.
        // The red stays until ClearSentences.
        SetTextColor(SentenceLabel(Sent->NumSentence()), Qt::red);
        BlockStep();
    } else if (key == Qt::Key_Right) {
        AnswerTimer.StopAt(pressed);
        SaveAnswer(false);
        BlockStep();
    }
}

// Takes the lists of the whole run, so it is called once the last block's answers and reaction are
// in them.
void TPelmarTest_Form::SaveToDB()
{
    User.Pelmar_DateTest = QDateTime::currentDateTime();
    User.Pelmar_TimeAnswers = TimeAnswers;
    User.Pelmar_Answers = Answers;
    User.Pelmar_Pelmars = TimePelmars;
    StoreOrKeepAnswers([this] { return FContext.DataModule->UpdatePelmarTestData(User); }, FContext.DataFolder,
                       TKeptTest::Pelmar, User);
}

void TPelmarTest_Form::keyPressEvent(QKeyEvent* event)
{
    std::exception_ptr failure;
    if (!Guarded("TPelmarTest_Form.FormKeyDown", [&] { FormKeyDown(event); }, &failure))
        FailRun(failure);
}

// Esc reaches this through QDialog. Calling close() instead of the base reject leaves the decision
// to closeEvent, so Esc cannot end a running test.
void TPelmarTest_Form::reject()
{
    Guarded("TPelmarTest_Form.reject", [this] { close(); });
}

// The event is ignored in each case; the window ends through done(), which makes exec return, and
// only when IsCloseForm is set.
void TPelmarTest_Form::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Guarded("TPelmarTest_Form.FormClose", [this] {
        if (IsCloseForm)
            done(QDialog::Accepted);
    });
}

// The first sentence is set up before exec starts the event loop. A lost output is reported ahead
// of an error text when both are set, and an empty Failure means the run reached its end.
std::optional<QString> RunTimedTest(bool IsTraining, const TUser& AUser, const TPelmarRunContext& context)
{
    TPelmarTest_Form form(AUser, IsTraining, std::make_unique<TSentence>(*context.DataModule, IsTraining), context);
    form.StartTesting();
    form.exec();
    if (form.IsSoundLost)
        return NoSoundMessage;
    return form.Failure;
}
