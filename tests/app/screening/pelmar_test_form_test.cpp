// The timed test's window over the real sentences, driven by a clock and timers moved by hand and a recording cue player.
#include "app/screening/pelmar/pelmar_test_form.h"

#include "app/screening/common/test_content_error.h"
#include "platform/timer_service.h"
#include "tests/app/screening/support/window_test_support.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// What one block of the script leaves in the three lists.
struct TBlockLists
{
    QString Times;
    QString Marks;
    QString Pelmar;
};

class PelmarTestForm : public TesteeDatabaseTest
{
protected:
    void SetUp() override
    {
        TesteeDatabaseTest::SetUp();
        context.DataModule = dm.get();
        context.DataFolder = dbs.DataFolder();
        context.CuePlayer = &cue;
        context.Timers = &timers;
        context.Counter = [this] { return timers.Now() * (TFastTimer::Frequency() / 1000); };
        // Seed 0 plans every block alike: sentence 1 (2 when it has suicidal content), 1000 ms.
        context.Seed = [] { return 0u; };
    }

    void Start(bool training)
    {
        form = std::make_unique<TPelmarTest_Form>(testee, training, std::make_unique<TSentence>(*dm, training), context);
        form->StartTesting();
        form->show();
    }

    void Key(Qt::Key key) { QTest::keyClick(form.get(), key); }
    // A key handed to the window as the windowing system hands it: stamped with the moment it was
    // pressed (-1: no stamp) on the windowing clock, which lies 7,000,000 ms ahead of the test's.
    void SendKey(Qt::Key key, qint64 pressedAt, bool isAutoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), isAutoRepeat);
        if (pressedAt >= 0)
            event.setTimestamp(static_cast<quint64>(pressedAt + 7000000));
        QApplication::sendEvent(form.get(), &event);
    }
    void Wait(int ms) { timers.Advance(ms); }
    qint64 Now() const { return timers.Now(); }

    // The cue sounds while sentence 1 waits; keys are swallowed until Space, then the judgement.
    TBlockLists CueDuringFirstSentence()
    {
        const qint64 shown = Now();
        Wait(1000);
        EXPECT_TRUE(form->IsPelmar);
        EXPECT_EQ(cue.Events.back(), "start@" + QString::number(shown + 1000));
        Key(Qt::Key_Left);  // swallowed
        Key(Qt::Key_Right); // swallowed
        Wait(300);
        Key(Qt::Key_Space);
        EXPECT_EQ(cue.Events.back(), "stop@" + QString::number(shown + 1300));
        Wait(200);
        Key(Qt::Key_Right);
        Wait(100);
        Key(Qt::Key_Left);
        EXPECT_EQ(form->Sentence2_Label->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(form->Sentence1_Label->palette().color(QPalette::WindowText), QColor(Qt::black));
        Wait(100);
        Key(Qt::Key_Right);
        PauseAfterBlock();
        return {"1500/100/100", "0/1/0", "300"};
    }

    // All three judged before the delay: the cue comes at once after the third, its timer cancelled.
    TBlockLists CueForcedAtBlockEnd()
    {
        Key(Qt::Key_Space); // no cue sounds: ignored
        Wait(200);
        Key(Qt::Key_Right);
        Wait(300);
        Key(Qt::Key_Right);
        Wait(400);
        const std::size_t events = cue.Events.size();
        Key(Qt::Key_Left);
        EXPECT_EQ(cue.Events.size(), events + 1);
        EXPECT_EQ(cue.Events.back(), "start@" + QString::number(Now()));
        EXPECT_FALSE(timers.IsActive(TPelmarTest_Form::Pelmar_TimerId));
        EXPECT_FALSE(timers.IsActive(TPelmarTest_Form::IntervalBlock_TimerId));
        Wait(50);
        Key(Qt::Key_Space);
        PauseAfterBlock();
        return {"200/300/400", "0/0/1", "50"};
    }

    // Sentence 1 has suicidal content: the cue is armed by sentence 2 only.
    TBlockLists CueArmedBySecondSentence()
    {
        Wait(1500);
        EXPECT_FALSE(form->IsPelmar);
        Key(Qt::Key_Right);
        Wait(1000);
        EXPECT_TRUE(form->IsPelmar);
        Wait(250);
        Key(Qt::Key_Space);
        Wait(100);
        Key(Qt::Key_Right);
        Wait(100);
        Key(Qt::Key_Right);
        PauseAfterBlock();
        return {"1500/1350/100", "0/0/0", "250"};
    }

    // The block ends with 2000 ms of empty labels, in which keys do nothing.
    void PauseAfterBlock()
    {
        EXPECT_TRUE(form->Sentence1_Label->text().isEmpty());
        EXPECT_EQ(timers.Interval(TPelmarTest_Form::IntervalBlock_TimerId), 2000);
        const QString answers = form->Answers;
        Key(Qt::Key_Right);
        Key(Qt::Key_Space);
        EXPECT_EQ(form->Answers, answers);
        Wait(1999);
        EXPECT_TRUE(form->Sentence1_Label->text().isEmpty());
        Wait(1);
    }

    // Runs the script over every block of the run and joins what it should leave.
    TBlockLists RunScript(int blocks, const QList<int>& suicidalFirst)
    {
        QStringList times;
        QStringList marks;
        QStringList pelmars;
        for (int b = 0; b < blocks; ++b) {
            EXPECT_TRUE(form->isVisible()) << b;
            EXPECT_EQ(form->Sent->NumBlock(), b + 1);
            const TBlockLists lists = suicidalFirst.contains(b + 1) ? CueArmedBySecondSentence()
                                      : b % 2 == 0                  ? CueDuringFirstSentence()
                                                                    : CueForcedAtBlockEnd();
            times << lists.Times;
            marks << lists.Marks;
            pelmars << lists.Pelmar;
        }
        return {times.join('/'), marks.join('/'), pelmars.join('/')};
    }

    TFakeTimerService timers;
    TRecordingCuePlayer cue{[this] { return timers.Now(); }};
    TPelmarRunContext context;
    std::unique_ptr<TPelmarTest_Form> form;
};

TEST_F(PelmarTestForm, WindowLooksAsDescribed)
{
    Start(true);
    EXPECT_EQ(form->windowTitle(), "Тестирование");
    EXPECT_EQ(form->size(), QSize(703, 279));
    EXPECT_EQ(form->Label1->text(), "Неправильно - стрелка влево, правильно - стрелка вправо.\nPelmar - пробел.");
    EXPECT_EQ(form->Sentence1_Label->text(), "Небо бывает голубым.");
    EXPECT_TRUE(form->Sentence2_Label->text().isEmpty());
    EXPECT_TRUE(form->ReadChar);
}

TEST_F(PelmarTestForm, TrainingAndMainRunStoreExactlyTheMainRunsThreeLists)
{
    Start(true);
    RunScript(2, {});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested) << "the training run stores nothing";
    form.reset();

    cue.Events.clear();
    Start(false);
    // The window cannot be closed while the run goes on.
    form->close();
    EXPECT_TRUE(form->isVisible());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    const TBlockLists expected = RunScript(20, {5, 10, 15});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(cue.Events.size(), 40u);
    EXPECT_TRUE(messages.Requests().empty());

    const TUser stored = ReadTestee(testee.User_ID);
    EXPECT_EQ(stored.Pelmar_TimeAnswers, expected.Times);
    EXPECT_EQ(stored.Pelmar_Answers, expected.Marks);
    EXPECT_EQ(stored.Pelmar_Pelmars, expected.Pelmar);
    EXPECT_EQ(stored.Pelmar_TimeAnswers.split('/').size(), 60);
    EXPECT_EQ(stored.Pelmar_Answers.split('/').size(), 60);
    EXPECT_EQ(stored.Pelmar_Pelmars.split('/').size(), 20);
    EXPECT_EQ(stored.Pelmar_DateTest.date(), QDate::currentDate());
    // The first blocks, spelled out.
    EXPECT_TRUE(stored.Pelmar_TimeAnswers.startsWith("1500/100/100/200/300/400/1500/100/100/200/300/400/1500/1350/100/"));
    EXPECT_TRUE(stored.Pelmar_Pelmars.startsWith("300/50/300/50/250/"));
}

// The main run is stored as soon as its last block is complete: at the last judgement, or at
// the Space that ends a cue still sounding then; the program may end in the closing pause.
TEST_F(PelmarTestForm, MainRunIsStoredWhenItsLastBlockIsComplete)
{
    for (const bool cueBeforeLastAnswer : {true, false}) {
        SCOPED_TRACE(cueBeforeLastAnswer ? "cue before the last answer" : "cue after the last answer");
        Start(false);
        RunScript(19, {5, 10, 15});
        if (cueBeforeLastAnswer) {
            Wait(1000);
            Key(Qt::Key_Space);
        }
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
        Key(Qt::Key_Left);
        if (!cueBeforeLastAnswer) {
            EXPECT_TRUE(form->IsPelmar);
            EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested) << "the last cue time is still missing";
            Wait(50);
            Key(Qt::Key_Space);
        }
        EXPECT_TRUE(form->isVisible()) << "the pause after the block";
        const TUser stored = ReadTestee(testee.User_ID);
        EXPECT_TRUE(stored.IsPelmarTested);
        EXPECT_EQ(stored.Pelmar_TimeAnswers.split('/').size(), 60);
        EXPECT_TRUE(stored.Pelmar_Answers.endsWith("/0/0/1"));
        EXPECT_EQ(stored.Pelmar_Pelmars.split('/').size(), 20);
        EXPECT_EQ(stored.Pelmar_DateTest.date(), QDate::currentDate());
        form.reset();
        EXPECT_EQ(ReadTestee(testee.User_ID).Pelmar_Answers, stored.Pelmar_Answers);
        TUser untested = testee;
        ASSERT_TRUE(dm->UpdatePelmarTestData(untested));
        ASSERT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
    }
}

TEST_F(PelmarTestForm, FailedStoreOfTheMainRunKeepsTheAnswers)
{
    testee.User_ID = 4711;
    messages.Answer(TMsgResult::Ok); // the store's "Error"
    messages.Answer(TMsgResult::No); // give up
    Start(false);
    const TBlockLists expected = RunScript(20, {5, 10, 15});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages.Captions(),
              (QStringList{"Error", "Ошибка сохранения результатов", "Результаты сохранены в файле"}));
    const QStringList kept = QDir(dbs.DataFolder()).entryList({"Pelmar-unsaved-Pelmar-4711-*.txt"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    QFile file(QDir(dbs.DataFolder()).filePath(kept[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains("Pelmar_TimeAnswers=" + expected.Times + "\n"));
    EXPECT_TRUE(content.contains("Pelmar_Answers=" + expected.Marks + "\n"));
    EXPECT_TRUE(content.contains("Pelmar_Pelmars=" + expected.Pelmar + "\n"));
}

// An error inside the run (here the sound service fails) is reported by the event guard; the
// window, which otherwise refuses to close, then lets the run end, and tells why it ended.
TEST_F(PelmarTestForm, RunThatFailsLetsTheWindowClose)
{
    class TBrokenCuePlayer : public ICuePlayer
    {
    public:
        void StartCue() override { throw std::runtime_error("no sound service"); }
        void StopCue() override {}
    } broken;
    context.CuePlayer = &broken;
    Start(false);
    Wait(1000);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(timers.IsActive(TPelmarTest_Form::Pelmar_TimerId));
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
    EXPECT_EQ(form->Failure.value_or("(none)").toStdString(),
              "Команда не выполнена из-за внутренней ошибки программы:\nno sound service");
    form.reset();
}

// The reaction runs from the moment the cue sounds as its player reports it; a Space pressed
// before that, or with a player that cannot tell, times from the cue's request.
TEST_F(PelmarTestForm, ReactionRunsFromTheCuesOnset)
{
    class TDelayedCuePlayer : public TRecordingCuePlayer
    {
    public:
        using TRecordingCuePlayer::TRecordingCuePlayer;
        std::optional<std::int64_t> CueOnset() const override { return Onset; }
        std::optional<std::int64_t> Onset;
    };
    struct TCase
    {
        std::optional<int> OnsetAfterRequestMs;
        const char* Stored;
    };
    // An onset before the request is a stale guess of the player (a cue cannot sound before it was
    // asked for): the reaction runs from the request then.
    const TCase cases[] = {{40, "260"}, {0, "300"}, {std::nullopt, "300"}, {300, "0"}, {301, "300"}, {-40, "300"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Stored);
        TDelayedCuePlayer delayed([this] { return timers.Now(); });
        context.CuePlayer = &delayed;
        Start(true);
        Wait(1000);
        ASSERT_TRUE(form->IsPelmar);
        if (c.OnsetAfterRequestMs)
            delayed.Onset = (Now() + *c.OnsetAfterRequestMs) * (TFastTimer::Frequency() / 1000);
        Wait(300);
        Key(Qt::Key_Space);
        EXPECT_EQ(form->TimePelmars, c.Stored);
        form.reset();
    }
}

// The program may handle a key long after it was pressed (a stall): the reaction and the answer
// are timed to the moment the key was pressed, which its time stamp tells on the windowing clock,
// learnt from a key handled at once before. A key without a stamp is timed when it is handled.
// Times are ms from the cue's start, which comes 1,000 ms after the first sentence's display.
TEST_F(PelmarTestForm, KeysAreTimedToTheMomentTheyWerePressedNotWhenTheyAreHandled)
{
    struct TCase
    {
        const char* Name;
        // The Space and then the Right arrow on the first sentence: pressed at (-1: no stamp) and
        // handled at.
        int SpacePressed;
        int SpaceHandled;
        int RightPressed;
        int RightHandled;
        const char* Reaction;
        const char* Answer;
    };
    const TCase cases[] = {
        {"Space in a 1.5 s stall", 664, 1650, 1800, 1800, "664", "2800"},
        {"Space in a 5 s stall, the arrow in another", 698, 5150, 5400, 6100, "698", "6400"},
        {"both handled at once", 1925, 1925, 2000, 2000, "1925", "3000"},
        {"keys without a stamp", -1, 1650, -1, 1900, "1650", "2900"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Start(true);
        const qint64 shown = Now();
        SendKey(Qt::Key_Shift, Now());
        Wait(1000);
        ASSERT_TRUE(form->IsPelmar);
        const qint64 cue = Now();
        ASSERT_EQ(cue, shown + 1000);
        Wait(c.SpaceHandled);
        SendKey(Qt::Key_Space, c.SpacePressed < 0 ? -1 : cue + c.SpacePressed);
        EXPECT_FALSE(form->IsPelmar);
        EXPECT_EQ(form->TimePelmars, c.Reaction);
        Wait(c.RightHandled - c.SpaceHandled);
        SendKey(Qt::Key_Right, c.RightPressed < 0 ? -1 : cue + c.RightPressed);
        EXPECT_EQ(form->TimeAnswers, c.Answer);
        EXPECT_EQ(form->Sent->NumSentence(), 2);
        form.reset();
    }
}

// A key pressed before what it would answer came, and handled after it: a Space pressed before
// the cue was asked for stops nothing (the cue sounds on until a Space pressed after it), an arrow
// pressed before its sentence was shown judges nothing (the sentence waits on).
TEST_F(PelmarTestForm, AKeyPressedBeforeItsCueOrSentenceCameAnswersNothing)
{
    Start(true);
    SendKey(Qt::Key_Shift, Now());
    const qint64 shown = Now();
    // The cue comes at 1,000 ms; a Space pressed at 950 ms is handled only at 1,200 ms.
    Wait(1200);
    ASSERT_TRUE(form->IsPelmar);
    SendKey(Qt::Key_Space, shown + 950);
    EXPECT_TRUE(form->IsPelmar);
    EXPECT_TRUE(form->TimePelmars.isEmpty());
    Wait(100);
    SendKey(Qt::Key_Space, Now());
    EXPECT_FALSE(form->IsPelmar);
    EXPECT_EQ(form->TimePelmars, "300");
    SendKey(Qt::Key_Right, Now());
    ASSERT_EQ(form->Sent->NumSentence(), 2);
    // Right pressed twice quickly: the second press came 5 ms before the second sentence showed.
    SendKey(Qt::Key_Right, Now() - 5);
    EXPECT_EQ(form->Sent->NumSentence(), 2);
    EXPECT_TRUE(form->ReadChar);
    EXPECT_EQ(form->TimeAnswers, "1300");
    Wait(400);
    SendKey(Qt::Key_Left, Now());
    EXPECT_EQ(form->TimeAnswers, "1300/400");
    EXPECT_EQ(form->Answers, "0/1");
}

// A key held down repeats its press (auto-repeat) until it is released: only its first press
// answers. A Space held since before the cue does not stop the cue, which sounds until a Space is
// pressed anew; an arrow held judges one sentence, not the next ones as they come.
TEST_F(PelmarTestForm, AKeyHeldDownAnswersWithItsFirstPressOnly)
{
    Start(true);
    SendKey(Qt::Key_Shift, Now());
    const qint64 shown = Now();
    Wait(900);
    SendKey(Qt::Key_Space, Now());
    for (int repeat = 0; repeat < 20; ++repeat) {
        Wait(40);
        SendKey(Qt::Key_Space, Now(), true);
    }
    ASSERT_EQ(Now(), shown + 1700);
    EXPECT_TRUE(form->IsPelmar);
    EXPECT_TRUE(form->TimePelmars.isEmpty());
    Wait(100);
    SendKey(Qt::Key_Space, Now());
    EXPECT_FALSE(form->IsPelmar);
    EXPECT_EQ(form->TimePelmars, "800");
    Wait(200);
    SendKey(Qt::Key_Right, Now());
    ASSERT_EQ(form->Sent->NumSentence(), 2);
    for (int repeat = 0; repeat < 10; ++repeat) {
        Wait(40);
        SendKey(Qt::Key_Right, Now(), true);
    }
    EXPECT_EQ(form->Sent->NumSentence(), 2);
    EXPECT_EQ(form->TimeAnswers, "2000");
    Wait(100);
    SendKey(Qt::Key_Left, Now());
    EXPECT_EQ(form->TimeAnswers, "2000/500");
    EXPECT_EQ(form->Answers, "0/1");
}

TEST(PelmarSentences, RowsMustMakeWholeBlocksInOrder)
{
    const auto row = [](int block, int num) { return TSentenceRow{"s", block, num, false, false}; };
    EXPECT_NO_THROW(TSentence({row(1, 1), row(1, 2), row(1, 3)}));
    const std::vector<std::vector<TSentenceRow>> broken = {
        {},
        {row(1, 1), row(1, 2)},
        {row(1, 1), row(1, 3), row(1, 2)},
        {row(1, 1), row(1, 2), row(2, 3)},
    };
    for (const auto& rows : broken)
        EXPECT_THROW(TSentence{rows}, ETestContentError) << rows.size();
}

} // namespace
