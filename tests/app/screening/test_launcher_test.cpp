// The launcher with a stand-in main window: re-test question, hidden main window, the test, its store and the blocked prompt.
#include "app/screening/launcher/test_launcher.h"

#include "app/screening/launcher/input_password_form.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
#include "app/screening/pelmar/pelmar_test_form.h"
#include "app/screening/quest/test_form.h"
#include "platform/timer_service.h"
#include "tests/app/screening/support/window_test_support.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The program's windows on screen: visible top-level windows and dialogs other than those already
// visible when the watch began (the main window excepted).
class TScreenWatch : public QObject
{
public:
    explicit TScreenWatch(QWidget& mainWindow)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &mainWindow && w->isVisible())
                FBefore << w;
        qApp->installEventFilter(this);
    }
    ~TScreenWatch() override { qApp->removeEventFilter(this); }

    int OnScreen() const
    {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            count += w->isVisible() && !FBefore.contains(w) && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
        }
        return count;
    }
    // Ends the watch.
    void Stop() { qApp->removeEventFilter(this); }

    // Every show and hide of a window: its title, "+" or "-", and the windows on screen after it.
    QStringList Log;
    // The fewest windows on screen after a show or hide; -1 before the first.
    int Fewest = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool isShow = event->type() == QEvent::Show;
        if ((isShow || event->type() == QEvent::Hide) && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            const int count = OnScreen();
            Log << static_cast<QWidget*>(watched)->windowTitle() + (isShow ? " +" : " -") + QString::number(count);
            Fewest = Fewest < 0 ? count : std::min(Fewest, count);
        }
        return false;
    }

private:
    QList<QWidget*> FBefore;
};

// The cue's output opened and closed by the real player through a sound server, noting how many
// windows were on screen while it opened; the cues themselves go nowhere, so that the runs do not
// hang on the stream.
class TOpeningCuePlayer : public ICuePlayer
{
public:
    TOpeningCuePlayer(TSoundCuePlayer& player, const TScreenWatch& watch) : FPlayer(player), FWatch(watch) {}
    QString Open() override
    {
        OnScreenAtOpen = FWatch.OnScreen();
        const QString problem = FPlayer.Open();
        OnScreenWhenOpen = FWatch.OnScreen();
        return problem;
    }
    void Close() override { FPlayer.Close(); }
    void StartCue() override {}
    void StopCue() override {}

    int OnScreenAtOpen = -1;
    int OnScreenWhenOpen = -1;

private:
    TSoundCuePlayer& FPlayer;
    const TScreenWatch& FWatch;
};

const QString Password = QStringLiteral("Псих608");

class TestLauncher : public TesteeDatabaseTest
{
protected:
    void SetUp() override
    {
        TesteeDatabaseTest::SetUp();
        mainWindow.resize(300, 200);
        mainWindow.show();
        context.MainWindow = &mainWindow;
        context.DataModule = dm.get();
        context.PsychologistPassword = Password;
        context.DataFolder = dbs.DataFolder();
        context.LoadUsersGrid = [this](int id) { reloads << id; };
        pelmarRun.CuePlayer = &cue;
        pelmarRun.Timers = &timers;
        pelmarRun.Counter = [this] { return timers.Now() * (TFastTimer::Frequency() / 1000); };
        context.PelmarRun = &pelmarRun;
    }

    // The blocked prompt: closing it is refused, a wrong password is refused, the right one passes.
    void ExpectPasswordPrompt()
    {
        driver.OnWindow<TInputPassword_Form>([this](TInputPassword_Form* prompt) {
            EXPECT_EQ(prompt->windowTitle(), "Введите пароль психолога");
            EXPECT_FALSE(mainWindow.isVisible());
            prompt->close();
            EXPECT_TRUE(prompt->isVisible());
            prompt->Password_Edit->setText("608");
            prompt->Ok_But->click();
            EXPECT_TRUE(prompt->isVisible());
            prompt->Password_Edit->setText(Password);
            prompt->Ok_But->click();
            promptPassed = true;
        });
    }

    void AnswerQuestionnaire(int rating)
    {
        driver.OnWindow<TTest_Form>([this, rating](TTest_Form* form) {
            EXPECT_FALSE(mainWindow.isVisible());
            for (int n = 1; n <= 48; ++n) {
                form->Selection_Items[rating - 1]->click();
                form->BitBtn3->click();
            }
        });
    }

    // One run of the timed test, one action per turn: Space to a cue, Right to a sentence,
    // otherwise the pause passes.
    void RunTimedTestWindow()
    {
        driver.Then([this](QWidget* modal) {
            auto* form = qobject_cast<TPelmarTest_Form*>(modal);
            if (!form)
                return false;
            EXPECT_FALSE(mainWindow.isVisible());
            if (form->IsPelmar)
                QTest::keyClick(form, Qt::Key_Space);
            else if (form->ReadChar)
                QTest::keyClick(form, Qt::Key_Right);
            else
                timers.Advance(2000);
            return !form->isVisible();
        });
    }

    QWidget mainWindow;
    TModalDriver driver;
    TFakeTimerService timers;
    TRecordingCuePlayer cue{[this] { return timers.Now(); }};
    TPelmarRunContext pelmarRun;
    TTestLauncherContext context;
    QList<int> reloads;
    bool promptPassed = false;
};

TEST_F(TestLauncher, EmptyTesteeListDoesNothing)
{
    LaunchTest(QuestTestKind, std::nullopt, context);
    LaunchTest(PelmarTestKind, std::nullopt, context);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(TestLauncher, QuestionnaireRunsStoresAndAsksForThePasswordBeforeTheMainWindowReturns)
{
    AnswerQuestionnaire(4);
    ExpectPasswordPrompt();
    LaunchTest(QuestTestKind, testee, context);
    EXPECT_TRUE(promptPassed);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(driver.Remaining(), 0u);
    EXPECT_EQ(reloads, QList<int>{testee.User_ID});
    EXPECT_EQ(messages.Captions(), (QStringList{"Информация", "Ошибка ввода пароля"}));
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, QString(48, '4'));
}

TEST_F(TestLauncher, RetestQuestionDefaultsToNoAndNoLeavesEverythingAsItWas)
{
    testee.TestData = QString(48, '2');
    testee.DateTest = QDateTime(QDate(2020, 1, 2), QTime());
    ASSERT_TRUE(dm->UpdateTestData(testee));
    testee = ReadTestee(testee.User_ID);
    ASSERT_TRUE(testee.IsQuestTested);
    LaunchTest(QuestTestKind, testee, context); // the recorder answers with the default button
    ASSERT_EQ(messages.Requests().size(), 1u);
    const TMessageBoxRequest& box = messages.Requests()[0];
    EXPECT_EQ(box.Caption, "Подтверждение тестирования");
    EXPECT_EQ(box.Text, "Данные тестирования уже получены. Повторное тестирование приведет к потере уже имеющихся "
                        "данных. Продолжать?");
    EXPECT_EQ(box.Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(box.Icon, TMsgIcon::Question);
    EXPECT_EQ(box.DefaultButton, TMsgResult::No);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, QString(48, '2'));

    // Yes overwrites the earlier answers.
    messages.Clear();
    messages.Answer(TMsgResult::Yes);
    AnswerQuestionnaire(5);
    ExpectPasswordPrompt();
    LaunchTest(QuestTestKind, testee, context);
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, QString(48, '5'));
}

TEST_F(TestLauncher, AbandonedQuestionnaireStillNeedsThePasswordAndReloadsNothing)
{
    driver.OnWindow<TTest_Form>([](TTest_Form* form) {
        form->Selection_Items[0]->click();
        form->BitBtn3->click();
        form->close(); // Yes (the default): abandon
    });
    ExpectPasswordPrompt();
    LaunchTest(QuestTestKind, testee, context);
    EXPECT_TRUE(promptPassed);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsQuestTested);
}

TEST_F(TestLauncher, InstructionClosedWithoutStartingReturnsAtOnce)
{
    QStringList captions;
    context.ShowQuestInstruction = [&](const QString& caption) {
        captions << caption;
        EXPECT_FALSE(mainWindow.isVisible());
        return false;
    };
    LaunchTest(QuestTestKind, testee, context);
    EXPECT_EQ(captions, QStringList{"Начать тестирование"});
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(messages.Requests().empty());
}

TEST_F(TestLauncher, TimedTestRunsTrainingThenTheStoredMainRun)
{
    testee.TestData = QString(48, '3');
    testee.DateTest = QDateTime::currentDateTime();
    ASSERT_TRUE(dm->UpdateTestData(testee));
    testee = ReadTestee(testee.User_ID); // questionnaire data only: no re-test question here
    int instructions = 0;
    context.ShowPelmarInstruction = [&] { ++instructions; };
    RunTimedTestWindow();
    RunTimedTestWindow();
    ExpectPasswordPrompt();
    LaunchTest(PelmarTestKind, testee, context);
    EXPECT_EQ(driver.Remaining(), 0u);
    EXPECT_EQ(instructions, 1);
    ASSERT_GE(messages.Requests().size(), 1u);
    const TMessageBoxRequest& between = messages.Requests()[0];
    EXPECT_EQ(between.Caption, "Начало тестирования");
    EXPECT_EQ(between.Text, "Тренировочная программа окончена.\n\rПриступайте к выполению основного задания");
    EXPECT_EQ(between.Icon, TMsgIcon::None);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(reloads, QList<int>{testee.User_ID});
    const TUser stored = ReadTestee(testee.User_ID);
    EXPECT_EQ(stored.Pelmar_Answers, QStringList(60, "0").join('/'));
    EXPECT_EQ(stored.Pelmar_TimeAnswers, QStringList(60, "0").join('/'));
    EXPECT_EQ(stored.Pelmar_Pelmars.split('/').size(), 20);
    // One cue output for both runs: opened before the training run, closed after the main run.
    ASSERT_EQ(cue.Events.size(), 2u * (2 + 20) + 2);
    EXPECT_EQ(cue.Events.front(), "open");
    EXPECT_EQ(cue.Events.back(), "close");
}

// Opening the sound device takes seconds, and the testee must not face an empty screen meanwhile:
// through a real sound server, from the command to the instruction some window of the program is
// on screen at every show and hide of a window, the device opening with the main window up.
TEST_F(TestLauncher, AWindowStaysOnScreenFromTheTimedTestsCommandToItsInstruction)
{
    TPrivateSoundServer server;
    if (!server.Error().isEmpty())
        GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
    TSoundCuePlayer player(SourceDir() + "/assets");
    mainWindow.setWindowTitle("Pelmar");
    TScreenWatch watch(mainWindow);
    TOpeningCuePlayer opening(player, watch);
    pelmarRun.CuePlayer = &opening;
    context.ShowPelmarInstruction = [] { ShowTestInstruction(SourceDir() + "/assets"); };
    int sampleRate = 0;
    int turns = 0;
    driver.Then([&](QWidget* modal) {
        auto* instruction = qobject_cast<TPelmarInstr_Form*>(modal);
        if (!instruction)
            return false;
        sampleRate = player.SampleRate();
        // The main window goes once the instruction is up (given a few turns to do so).
        if (mainWindow.isVisible() && ++turns < 100)
            return false;
        watch.Stop();
        instruction->BeginTest_But->click();
        return true;
    });
    RunTimedTestWindow();
    RunTimedTestWindow();
    ExpectPasswordPrompt();
    LaunchTest(PelmarTestKind, testee, context);
    EXPECT_EQ(driver.Remaining(), 0u);
    EXPECT_TRUE(promptPassed);
    EXPECT_GT(sampleRate, 0) << "the device is open when the instruction shows";
    EXPECT_EQ(opening.OnScreenAtOpen, 1);
    EXPECT_EQ(opening.OnScreenWhenOpen, 1);
    EXPECT_EQ(watch.Fewest, 1) << watch.Log.join(", ").toStdString();
    EXPECT_EQ(watch.Log, (QStringList{"Инструкция +2", "Pelmar -1"})) << "the instruction shows, then the main window hides";
    EXPECT_EQ(ReadTestee(testee.User_ID).Pelmar_Pelmars.split('/').size(), 20);
}

// Without its cue the timed test is not valid: a player that cannot open stops it before the
// instruction, one that loses its output ends the run it is in; either way the reason is shown,
// nothing is stored, no password is asked for and the main window comes back.
TEST_F(TestLauncher, TimedTestWithoutItsCueSaysSoAndStoresNothing)
{
    int instructions = 0;
    context.ShowPelmarInstruction = [&] { ++instructions; };
    const auto expectNothingDone = [&](const QString& message) {
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_FALSE(promptPassed);
        EXPECT_TRUE(reloads.isEmpty());
        EXPECT_EQ(driver.Remaining(), 0u);
        ASSERT_FALSE(messages.Requests().empty());
        const TMessageBoxRequest& box = messages.Requests().back();
        EXPECT_EQ(box.Text, message);
        EXPECT_EQ(box.Icon, TMsgIcon::Error);
        EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
    };

    cue.OpenProblem = NoSoundMessage;
    LaunchTest(PelmarTestKind, testee, context);
    expectNothingDone("Нет устройства вывода звука: тест Pelmar проводится только со звуком.");
    EXPECT_EQ(instructions, 0);
    EXPECT_EQ(cue.Events, std::vector<QString>{"open"});
    EXPECT_EQ(messages.Requests().size(), 1u);

    // The output is lost in the main run, its answers half given.
    for (const bool inTraining : {true, false}) {
        SCOPED_TRACE(inTraining ? "training" : "main run");
        cue.OpenProblem.clear();
        cue.Events.clear();
        messages.Clear();
        if (!inTraining)
            RunTimedTestWindow();
        int turns = 0;
        driver.Then([&](QWidget* modal) {
            auto* form = qobject_cast<TPelmarTest_Form*>(modal);
            if (!form)
                return false;
            if (++turns == 5)
                cue.Fail();
            else if (form->IsPelmar)
                QTest::keyClick(form, Qt::Key_Space);
            else if (form->ReadChar)
                QTest::keyClick(form, Qt::Key_Right);
            else
                timers.Advance(2000);
            return !form->isVisible();
        });
        LaunchTest(PelmarTestKind, testee, context);
        expectNothingDone(NoSoundMessage);
        EXPECT_EQ(cue.Events.back(), "close");
        EXPECT_EQ(messages.Requests().size(), inTraining ? 1u : 2u);
    }
}

TEST_F(TestLauncher, MainWindowComesBackWhenTheTestCannotRun)
{
    dm->Statements_IBQuery.SetSQL("select * from STATEMENTS where NUMSTATEMENT > 1");
    LaunchTest(QuestTestKind, testee, context);
    EXPECT_TRUE(mainWindow.isVisible());
    ASSERT_EQ(messages.Requests().size(), 1u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка");
    EXPECT_TRUE(messages.Requests()[0].Text.contains("47"));
}

TEST_F(TestLauncher, MainWindowComesBackWhenAnErrorEscapes)
{
    context.LoadUsersGrid = [](int) { throw std::runtime_error("list cannot be reloaded"); };
    AnswerQuestionnaire(3);
    EXPECT_THROW(LaunchTest(QuestTestKind, testee, context), std::runtime_error);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, QString(48, '3'));
}

} // namespace
