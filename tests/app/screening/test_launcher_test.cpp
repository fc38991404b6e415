// The launcher with a stand-in main window: re-test question, hidden main window, the test, its store and the blocked prompt.
#include "app/screening/launcher/test_launcher.h"

#include "app/screening/launcher/input_password_form.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
#include "app/screening/pelmar/pelmar_test_form.h"
#include "app/screening/quest/test_form.h"
#include "platform/timer_service.h"
#include "tests/app/screening/support/window_test_support.h"
#include "tests/support/process_hold.h"
#include "tests/support/screen_cursor.h"
#include "tests/support/sound_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"
#include "tests/support/window_thread.h"
#include "tests/support/write_after_paint.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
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
        RunOnWindowThread([this] { OnScreenAtOpen = FWatch.OnScreen(); });
        const QString problem = FPlayer.Open();
        RunOnWindowThread([this] { OnScreenWhenOpen = FWatch.OnScreen(); });
        return problem;
    }
    QString WaitUntilPlaying() override { return FPlayer.WaitUntilPlaying(); }
    void Close() override { FPlayer.Close(); }
    void StartCue() override {}
    void StopCue() override {}

    int OnScreenAtOpen = -1;
    int OnScreenWhenOpen = -1;

private:
    TSoundCuePlayer& FPlayer;
    const TScreenWatch& FWatch;
};

// The real player through a sound server, noting the gaps its stream had when it closes.
class TNotingCuePlayer : public ICuePlayer
{
public:
    explicit TNotingCuePlayer(TSoundCuePlayer& player) : FPlayer(player) {}
    QString Open() override { return FPlayer.Open(); }
    QString WaitUntilPlaying() override { return FPlayer.WaitUntilPlaying(); }
    void Close() override
    {
        UnderrunsAtClose = FPlayer.Underruns();
        FPlayer.Close();
    }
    void StartCue() override { FPlayer.StartCue(); }
    void StopCue() override { FPlayer.StopCue(); }
    std::optional<std::int64_t> CueOnset() const override { return FPlayer.CueOnset(); }
    void SetOnFailure(std::function<void()> OnFailure) override { FPlayer.SetOnFailure(std::move(OnFailure)); }

    int UnderrunsAtClose = -1;

private:
    TSoundCuePlayer& FPlayer;
};

// The cue's output as the timed test's command asks for it: each request notes what the user sees
// at that moment, looked at by the window's thread. A request made off that thread waits until the
// window's thread has looked, so that a thread the request holds shows as such.
class TSeenAtRequestPlayer : public ICuePlayer
{
public:
    explicit TSeenAtRequestPlayer(std::function<QString()> seen) : FSeen(std::move(seen)) {}
    QString Open() override
    {
        Note("device asked");
        return {};
    }
    QString WaitUntilPlaying() override
    {
        Note("device waited for");
        return {};
    }
    void StartCue() override {}
    void StopCue() override {}

    // Notes what the user sees now (on the window's thread).
    void NoteSeen(const QString& when)
    {
        const QString seen = FSeen();
        std::lock_guard lock(FLock);
        FNotes << when + ": " + seen;
    }
    QStringList Notes() const
    {
        std::lock_guard lock(FLock);
        return FNotes;
    }

private:
    void Note(const QString& request)
    {
        const bool isWindowThread = QThread::currentThread() == qApp->thread();
        const QString when = isWindowThread ? request + " on the window's thread" : request;
        if (!RunOnWindowThread([this, when] { NoteSeen(when); })) {
            std::lock_guard lock(FLock);
            FNotes << request + ": the window's thread held";
        }
    }

    std::function<QString()> FSeen;
    mutable std::mutex FLock;
    QStringList FNotes;
};

// What the user sees of the timed test's menu and of the cursor. Under an X server the screen is
// read as well: the menu's place must show the window again, and the pointer the cursor the
// program set.
class TMenuAndCursorView
{
public:
    TMenuAndCursorView(QWidget& mainWindow, QMenu& menu) : FMainWindow(mainWindow), FMenu(menu)
    {
        FOnScreen = QGuiApplication::platformName() == QStringLiteral("xcb");
        FMenuPlace = QRect(menu.mapToGlobal(QPoint(0, 0)), menu.size());
        if (!FOnScreen)
            return;
        // The pointer rests on the menu's item, as after a click on it; the two cursors the
        // screen can show there once the menu has closed.
        QCursor::setPos(FMenuPlace.center());
        FMenu.hide();
        QGuiApplication::sync();
        FArrow = CursorOnScreen();
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        QGuiApplication::sync();
        FBusy = CursorOnScreen();
        QGuiApplication::restoreOverrideCursor();
        QGuiApplication::sync();
    }

    // Whether the two cursors can be told apart on this screen.
    bool CursorsDiffer() const { return !FOnScreen || (!FBusy.isNull() && FBusy != FArrow); }

    QString Now() const
    {
        QString menu = FMenu.isVisible() ? QStringLiteral("menu open") : QStringLiteral("menu closed");
        const QCursor* cursor = QGuiApplication::overrideCursor();
        const bool isBusy = cursor && cursor->shape() == Qt::WaitCursor;
        QString shape = isBusy ? QStringLiteral("busy cursor") : QStringLiteral("normal cursor");
        if (FOnScreen) {
            // The cursor first: reading the screen sends what the program has asked so far. The
            // busy cursor may be drawn in turns, so it is told by not being the arrow.
            if ((CursorOnScreen() == FArrow) == isBusy)
                shape += QStringLiteral(" not yet on screen");
            const QRect place = FMenuPlace.intersected(QRect(FMainWindow.mapToGlobal(QPoint(0, 0)), FMainWindow.size()));
            const QImage shown =
                FMainWindow.screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
            const QImage window = FMainWindow.grab(QRect(FMainWindow.mapFromGlobal(place.topLeft()), place.size())).toImage();
            if (!FMenu.isVisible() && DifferingPixels(shown, window) > 0)
                menu += QStringLiteral(" but still drawn");
        }
        return menu + ", " + shape;
    }

private:
    QWidget& FMainWindow;
    QMenu& FMenu;
    bool FOnScreen = false;
    QRect FMenuPlace;
    QImage FArrow;
    QImage FBusy;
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

    // One turn of a run of the timed test: Space to a cue, Right to a sentence, otherwise the pause
    // passes. True once the run's window has closed.
    bool TakeTurn(TPelmarTest_Form& form)
    {
        if (form.IsPelmar)
            QTest::keyClick(&form, Qt::Key_Space);
        else if (form.ReadChar)
            QTest::keyClick(&form, Qt::Key_Right);
        else
            timers.Advance(2000);
        return !form.isVisible();
    }

    // One run of the timed test, one action per turn.
    void RunTimedTestWindow()
    {
        driver.Then([this](QWidget* modal) {
            auto* form = qobject_cast<TPelmarTest_Form*>(modal);
            if (!form)
                return false;
            EXPECT_FALSE(mainWindow.isVisible());
            return TakeTurn(*form);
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

// The whole program held up for 1.5 s while the main run's first cue sounds, through a real sound
// server (a busy machine, or the program stopped a moment): its stream runs dry meanwhile, but the
// device keeps it and it plays on; the test runs to its end and stores its result.
TEST_F(TestLauncher, AMainRunHeldUpWhileItsCueSoundsRunsToItsEndAndIsStored)
{
    TPrivateSoundServer server;
    if (!server.Error().isEmpty())
        GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
    TSoundCuePlayer player(SourceDir() + "/assets");
    TNotingCuePlayer noting(player);
    pelmarRun.CuePlayer = &noting;
    RunTimedTestWindow();
    std::unique_ptr<TProcessHold> hold;
    driver.Then([&](QWidget* modal) {
        auto* form = qobject_cast<TPelmarTest_Form*>(modal);
        if (!form)
            return false;
        if (form->IsPelmar && !hold) {
            hold = std::make_unique<TProcessHold>(1500);
            EXPECT_TRUE(hold->Start());
            return false;
        }
        // Nothing more until the program goes on again.
        if (hold && !hold->IsOver())
            return false;
        return TakeTurn(*form);
    });
    ExpectPasswordPrompt();
    LaunchTest(PelmarTestKind, testee, context);
    ASSERT_TRUE(hold && hold->IsOver());
    std::cout << "gaps the stream's output times showed: " << noting.UnderrunsAtClose << "\n";
    EXPECT_TRUE(promptPassed);
    EXPECT_EQ(driver.Remaining(), 0u);
    EXPECT_EQ(messages.Captions(), (QStringList{"Начало тестирования", "Ошибка ввода пароля"}));
    EXPECT_EQ(reloads, QList<int>{testee.User_ID});
    const TUser stored = ReadTestee(testee.User_ID);
    EXPECT_EQ(stored.Pelmar_Answers.split('/').size(), 60);
    EXPECT_EQ(stored.Pelmar_TimeAnswers.split('/').size(), 60);
    EXPECT_EQ(stored.Pelmar_Pelmars.split('/').size(), 20);
}

// The sound server goes away while the main run's first cue sounds: the device is gone, so the run
// ends with the message that says so, and the psychologist's password is asked for before the main
// window comes back; nothing is stored.
TEST_F(TestLauncher, ASoundServerGoneDuringTheMainRunEndsTheTestWithTheMessageAndThePassword)
{
    TPrivateSoundServer server;
    if (!server.Error().isEmpty())
        GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
    TSoundCuePlayer player(SourceDir() + "/assets");
    pelmarRun.CuePlayer = &player;
    RunTimedTestWindow();
    bool isGone = false;
    driver.Then([&](QWidget* modal) {
        auto* form = qobject_cast<TPelmarTest_Form*>(modal);
        // Once the server is gone nothing is pressed: the run ends by itself.
        if (!form || isGone)
            return isGone && !(form && form->isVisible());
        if (form->IsPelmar) {
            server.Kill();
            isGone = true;
        } else if (form->ReadChar) {
            QTest::keyClick(form, Qt::Key_Right);
        } else {
            timers.Advance(2000);
        }
        return false;
    });
    ExpectPasswordPrompt();
    LaunchTest(PelmarTestKind, testee, context);
    EXPECT_TRUE(isGone);
    EXPECT_TRUE(promptPassed);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(driver.Remaining(), 0u);
    EXPECT_EQ(messages.Captions(), (QStringList{"Начало тестирования", "Ошибка", "Ошибка ввода пароля"}));
    if (messages.Requests().size() > 1) {
        EXPECT_EQ(messages.Requests()[1].Text, NoSoundMessage);
    }
    EXPECT_TRUE(reloads.isEmpty());
    EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
}

// The timed test's command chosen from its menu: the menu is gone and the busy cursor shows before
// the sound device is asked, off the window's thread, which meanwhile goes on serving; the
// instruction comes once the device is open, with the cursor back, and the training run waits
// (busy again) until the output plays. Under an X server the screen is read too (see below).
TEST_F(TestLauncher, TheTimedTestsMenuClosesAndTheBusyCursorShowsBeforeTheDeviceIsAskedAndTheInstructionAfter)
{
    mainWindow.setWindowTitle("Pelmar");
    QMenu menu(QStringLiteral("Тестирование"), &mainWindow);
    QAction* pelmar = menu.addAction(QStringLiteral("Pelmar..."));
    QObject::connect(pelmar, &QAction::triggered, [&] { LaunchTest(PelmarTestKind, testee, context); });
    menu.popup(mainWindow.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const TMenuAndCursorView view(mainWindow, menu);
    ASSERT_TRUE(view.CursorsDiffer());
    if (!menu.isVisible()) {
        menu.popup(mainWindow.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    }

    TSeenAtRequestPlayer player([&view] { return view.Now(); });
    pelmarRun.CuePlayer = &player;
    context.ShowPelmarInstruction = [&player] { player.NoteSeen("instruction"); };
    RunTimedTestWindow();
    RunTimedTestWindow();
    ExpectPasswordPrompt();
    menu.setActiveAction(pelmar);
    QTest::keyClick(&menu, Qt::Key_Return);
    EXPECT_TRUE(promptPassed);
    EXPECT_EQ(player.Notes().join('\n').toStdString(), "device asked: menu closed, busy cursor\n"
                                                        "instruction: menu closed, normal cursor\n"
                                                        "device waited for: menu closed, busy cursor");
    EXPECT_EQ(ReadTestee(testee.User_ID).Pelmar_Pelmars.split('/').size(), 20);
}

// The same command in windows of a real X server (a virtual one), where a menu that closed stays
// drawn and the pointer keeps its cursor until the program lets the window system catch up: the
// test program runs that test again there.
TEST(TimedTestCommand, ShowsItsMenuClosedAndTheBusyCursorOnTheScreenOfAnXServer)
{
    TVirtualDisplay display(QStringLiteral("1024x768x24"));
    if (!display.Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): the command under an X server is not tried";
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    QString output;
    int exitCode = -1;
    ASSERT_TRUE(display.RunTests(
        "TestLauncher.TheTimedTestsMenuClosesAndTheBusyCursorShowsBeforeTheDeviceIsAskedAndTheInstructionAfter", output,
        exitCode))
        << output.toStdString();
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

// Without its cue the timed test is not valid: a player that cannot open stops it before the
// instruction, with the psychologist still at the machine: the reason is shown and the main window
// comes back at once. One that opens but never plays, or loses its output in the run it is in,
// ends the test after the instruction, with the testee at the screen: the reason is shown, then
// the psychologist's password is asked for before the main window comes back. Nothing is stored.
TEST_F(TestLauncher, TimedTestWithoutItsCueSaysSoAndStoresNothing)
{
    int instructions = 0;
    context.ShowPelmarInstruction = [&] { ++instructions; };
    const auto expectEnded = [&](const QString& message, bool isPasswordAsked) {
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_EQ(promptPassed, isPasswordAsked);
        EXPECT_TRUE(reloads.isEmpty());
        EXPECT_EQ(driver.Remaining(), 0u);
        driver.Clear();
        const QStringList captions = messages.Captions();
        // The reason comes first; a wrong password typed at the prompt is refused after it.
        const qsizetype reason = captions.lastIndexOf("Ошибка");
        ASSERT_GE(reason, 0);
        EXPECT_EQ(messages.Requests()[static_cast<std::size_t>(reason)].Text, message);
        EXPECT_EQ(messages.Requests()[static_cast<std::size_t>(reason)].Icon, TMsgIcon::Error);
        EXPECT_EQ(captions.mid(reason + 1), isPasswordAsked ? QStringList{"Ошибка ввода пароля"} : QStringList{});
        EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested);
    };

    cue.OpenProblem = NoSoundMessage;
    LaunchTest(PelmarTestKind, testee, context);
    expectEnded("Нет устройства вывода звука: тест Pelmar проводится только со звуком.", false);
    EXPECT_EQ(instructions, 0);
    EXPECT_EQ(cue.Events, std::vector<QString>{"open"});
    EXPECT_EQ(messages.Requests().size(), 1u);

    // The output opens but never plays: the refusal comes once the instruction has been read.
    cue.OpenProblem.clear();
    cue.PlayingProblem = NoSoundMessage;
    cue.Events.clear();
    messages.Clear();
    ExpectPasswordPrompt();
    LaunchTest(PelmarTestKind, testee, context);
    expectEnded(NoSoundMessage, true);
    EXPECT_EQ(instructions, 1);
    EXPECT_EQ(cue.Events, (std::vector<QString>{"open", "close"}));
    cue.PlayingProblem.clear();

    // The output is lost in the training run, or in the main run with its answers half given.
    for (const bool inTraining : {true, false}) {
        SCOPED_TRACE(inTraining ? "training" : "main run");
        cue.Events.clear();
        messages.Clear();
        promptPassed = false;
        if (!inTraining)
            RunTimedTestWindow();
        int turns = 0;
        driver.Then([&](QWidget* modal) {
            auto* form = qobject_cast<TPelmarTest_Form*>(modal);
            if (!form)
                return false;
            if (++turns != 5)
                return TakeTurn(*form);
            cue.Fail();
            return !form->isVisible();
        });
        ExpectPasswordPrompt();
        LaunchTest(PelmarTestKind, testee, context);
        expectEnded(NoSoundMessage, true);
        EXPECT_EQ(cue.Events.back(), "close");
        EXPECT_EQ(messages.Requests().size(), inTraining ? 2u : 3u);
    }
}

// However a test ends once its instruction has been shown (its content cannot be used, an error
// escapes on the way), the testee has had the screen: what went wrong is shown, then the
// psychologist's password is asked for, with the main window hidden, before it comes back; an
// error that escapes goes on its way after the password.
TEST_F(TestLauncher, EveryEndAfterTheInstructionAsksForThePasswordBeforeTheMainWindowReturns)
{
    const QString brokenRun = QStringLiteral("Предложения теста Pelmar не составляют блоков по три предложения");
    struct TEnd
    {
        const char* Name;
        QString Kind;
        // Sets the end up (the windows' steps included).
        std::function<void()> Arrange;
        // How the message shown before the password begins; empty: none.
        QString Message;
        bool Throws;
        // The test's answers are stored (the end came after the store).
        bool IsStored;
    };
    const auto failReload = [this] { context.LoadUsersGrid = [](int) { throw std::runtime_error("list cannot be reloaded"); }; };
    // Leaves out the third sentence of every block of the run (IsTraining 1 or 0).
    const auto breakSentences = [this](const char* run) {
        dm->Sentences_IBQuery.SetSQL(QString("select * from SENTENCES where IsTraining = :IsTraining and "
                                             "(IsTraining <> %1 or NUMSENT <> 3) order by BLOCK, NUMSENT")
                                         .arg(run));
    };
    const std::vector<TEnd> ends = {
        {"questionnaire: its statements cannot be used", QuestTestKind,
         [this] { dm->Statements_IBQuery.SetSQL("select * from STATEMENTS where NUMSTATEMENT > 1"); },
         "В базе данных содержания тестов 47 утверждений Опросника вместо 48.", false, false},
        {"questionnaire: an error escapes after the store", QuestTestKind, [&] {
             failReload();
             AnswerQuestionnaire(3);
         }, {}, true, true},
        {"timed test: the instruction fails", PelmarTestKind, [this] {
             context.ShowPelmarInstruction = [] { throw std::runtime_error("instruction cannot be shown"); };
         }, {}, true, false},
        {"timed test: the training run's sentences cannot be used", PelmarTestKind, [&] { breakSentences("1"); },
         brokenRun, false, false},
        {"timed test: the main run's sentences cannot be used", PelmarTestKind, [&] {
             breakSentences("0");
             RunTimedTestWindow();
         }, brokenRun, false, false},
        {"timed test: an error escapes after the store", PelmarTestKind, [&] {
             failReload();
             RunTimedTestWindow();
             RunTimedTestWindow();
         }, {}, true, true},
    };
    const TTestLauncherContext plain = context;
    const QString statements = dm->Statements_IBQuery.SQL();
    const QString sentences = dm->Sentences_IBQuery.SQL();
    for (const TEnd& end : ends) {
        SCOPED_TRACE(end.Name);
        context = plain;
        dm->Statements_IBQuery.SetSQL(statements);
        dm->Sentences_IBQuery.SetSQL(sentences);
        messages.Clear();
        promptPassed = false;
        end.Arrange();
        ExpectPasswordPrompt();
        if (end.Throws)
            EXPECT_THROW(LaunchTest(end.Kind, testee, context), std::runtime_error);
        else
            EXPECT_NO_THROW(LaunchTest(end.Kind, testee, context));
        EXPECT_TRUE(promptPassed);
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_EQ(driver.Remaining(), 0u);
        driver.Clear();
        QStringList captions = messages.Captions();
        captions.removeAll("Информация");
        captions.removeAll("Начало тестирования");
        EXPECT_EQ(captions, end.Message.isEmpty() ? QStringList{"Ошибка ввода пароля"}
                                                  : (QStringList{"Ошибка", "Ошибка ввода пароля"}));
        if (!end.Message.isEmpty() && messages.Requests().size() >= 2) {
            const QString shown = messages.Requests()[messages.Requests().size() - 2].Text;
            EXPECT_TRUE(shown.startsWith(end.Message)) << shown.toStdString();
        }
        const TUser stored = ReadTestee(testee.User_ID);
        EXPECT_EQ(end.Kind == QuestTestKind ? stored.IsQuestTested : stored.IsPelmarTested, end.IsStored);
    }
}

// An error raised inside a run's window (the cue cannot start, when the third sentence's key asks for it or when its
// timer runs out) ends the timed test as every failure after the instruction does: the error's message is shown,
// nothing is stored, and the psychologist's password is asked for before the main window comes back. A training run
// that failed is not taken for its end: the main run never comes.
TEST_F(TestLauncher, AnErrorInsideARunsWindowEndsTheTestWithItsMessageAndThePassword)
{
    struct TCase
    {
        const char* Name;
        bool InTraining;
        bool AtTheTimer;
    };
    const TCase cases[] = {{"training run, at a key", true, false},
                           {"training run, at the cue's timer", true, true},
                           {"main run, at a key", false, false},
                           {"main run, at the cue's timer", false, true}};
    const QString error = QStringLiteral("the cue cannot start");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Clear();
        promptPassed = false;
        reloads.clear();
        cue.Events.clear();
        QStringList runs;
        // The windows of the runs as they come up: the training run, then the main run should it come. The failing
        // run's cue cannot start; at the timer, the time runs out on each sentence before its key is pressed.
        for (int step = 0; step < 2; ++step)
            driver.Then([&](QWidget* modal) {
                auto* form = qobject_cast<TPelmarTest_Form*>(modal);
                if (!form)
                    return true;
                const QString run = form->IsTraining ? QStringLiteral("training") : QStringLiteral("main");
                if (runs.isEmpty() || runs.back() != run)
                    runs << run;
                const bool failing = form->IsTraining == c.InTraining;
                cue.StartError = failing ? error : QString();
                if (!failing || !c.AtTheTimer || form->IsPelmar)
                    return TakeTurn(*form);
                timers.Advance(2000);
                if (form->isVisible() && form->ReadChar)
                    QTest::keyClick(form, Qt::Key_Right);
                return !form->isVisible();
            });
        ExpectPasswordPrompt();
        EXPECT_NO_THROW(LaunchTest(PelmarTestKind, testee, context));
        cue.StartError.clear();
        EXPECT_EQ(driver.Remaining(), 0u);
        driver.Clear();
        EXPECT_EQ(runs.join(", ").toStdString(), c.InTraining ? "training" : "training, main");
        EXPECT_EQ(messages.Captions().join(", ").toStdString(),
                  c.InTraining ? "Ошибка, Ошибка ввода пароля" : "Начало тестирования, Ошибка, Ошибка ввода пароля");
        const qsizetype shown = messages.Captions().indexOf("Ошибка");
        if (shown >= 0) {
            EXPECT_EQ(messages.Requests()[static_cast<std::size_t>(shown)].Text,
                      "Команда не выполнена из-за внутренней ошибки программы:\n" + error);
            EXPECT_EQ(messages.Requests()[static_cast<std::size_t>(shown)].Icon, TMsgIcon::Error);
        }
        EXPECT_TRUE(promptPassed);
        EXPECT_TRUE(mainWindow.isVisible());
        EXPECT_TRUE(reloads.isEmpty());
        EXPECT_FALSE(ReadTestee(testee.User_ID).IsPelmarTested) << "nothing stored";
        ASSERT_FALSE(cue.Events.empty());
        EXPECT_EQ(cue.Events.back(), "close");
    }
}

// The connection of the writes is lost before the last answer of either test, so that the store
// cannot even begin: the retry question says why, in Russian; giving up keeps the answers in a file
// in the data folder as for a write the database refused, the database holds none of them, and the
// test ends as a completed one, the list reloaded on the testee, with the password.
TEST_F(TestLauncher, AStoreThatCannotBeginOffersTheAnswersAgainAndKeepsThemInAFile)
{
    const auto loseWrites = [this] { QSqlDatabase::database(dm->UpdateConnectionName(), false).close(); };
    for (const QString& kind : {QuestTestKind, PelmarTestKind}) {
        SCOPED_TRACE(kind.toStdString());
        const bool isQuest = kind == QuestTestKind;
        messages.Clear();
        reloads.clear();
        promptPassed = false;
        if (isQuest) {
            driver.OnWindow<TTest_Form>([&](TTest_Form* form) {
                for (int n = 1; n <= 48; ++n) {
                    if (n == 48)
                        loseWrites();
                    form->Selection_Items[2]->click();
                    form->BitBtn3->click();
                }
                if (form->isVisible()) {
                    ADD_FAILURE() << "the questionnaire's window stayed open";
                    form->done(QDialog::Rejected);
                }
            });
        } else {
            messages.Answer(TMsgResult::Ok); // the training run is over
            RunTimedTestWindow();
            driver.Then([&](QWidget* modal) {
                auto* form = qobject_cast<TPelmarTest_Form*>(modal);
                if (!form)
                    return false;
                if (form->ReadChar && form->Sent->IsLastSentence())
                    loseWrites();
                return TakeTurn(*form);
            });
        }
        messages.Answer(TMsgResult::No); // no retry
        ExpectPasswordPrompt();
        EXPECT_NO_THROW(LaunchTest(kind, testee, context));
        EXPECT_EQ(driver.Remaining(), 0u);
        driver.Clear();
        EXPECT_TRUE(promptPassed);
        EXPECT_TRUE(mainWindow.isVisible());
        const QStringList store{"Ошибка сохранения результатов", "Результаты сохранены в файле"};
        const QStringList password{"Ошибка ввода пароля"};
        const QStringList expected = isQuest ? store + QStringList{"Информация"} + password
                                             : QStringList{"Начало тестирования"} + store + password;
        EXPECT_EQ(messages.Captions(), expected);
        const qsizetype asked = messages.Captions().indexOf(store[0]);
        if (asked >= 0) {
            EXPECT_EQ(messages.Requests()[static_cast<std::size_t>(asked)].Text,
                      "Результаты тестирования не сохранены:\nНет соединения с базой данных.\n\n"
                      "Повторить сохранение?");
        }
        const QDir data(dbs.DataFolder());
        const QStringList kept =
            data.entryList({QString("Pelmar-unsaved-%1-%2-*.txt").arg(kind).arg(testee.User_ID)}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        QFile file(data.filePath(kept[0]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        if (isQuest) {
            EXPECT_TRUE(content.contains("TestData=" + QString(48, '3') + "\n")) << content.toStdString();
        } else {
            EXPECT_TRUE(content.contains("Pelmar_Answers=" + QStringList(60, "0").join('/') + "\n"))
                << content.toStdString();
            EXPECT_EQ(content.section("Pelmar_Pelmars=", 1).trimmed().split('/').size(), 20);
        }
        const TUser stored = ReadTestee(testee.User_ID);
        EXPECT_FALSE(stored.IsQuestTested);
        EXPECT_FALSE(stored.IsPelmarTested);
        EXPECT_EQ(reloads, QList<int>{testee.User_ID});
        ASSERT_TRUE(QSqlDatabase::database(dm->UpdateConnectionName(), false).open());
    }
}

TEST_F(TestLauncher, MainWindowComesBackWhenTheTestCannotRun)
{
    dm->Statements_IBQuery.SetSQL("select * from STATEMENTS where NUMSTATEMENT > 1");
    ExpectPasswordPrompt();
    LaunchTest(QuestTestKind, testee, context);
    EXPECT_TRUE(promptPassed);
    EXPECT_TRUE(mainWindow.isVisible());
    ASSERT_EQ(messages.Requests().size(), 2u);
    EXPECT_EQ(messages.Requests()[0].Caption, "Ошибка");
    EXPECT_TRUE(messages.Requests()[0].Text.contains("47"));
}

TEST_F(TestLauncher, MainWindowComesBackWhenAnErrorEscapes)
{
    context.LoadUsersGrid = [](int) { throw std::runtime_error("list cannot be reloaded"); };
    AnswerQuestionnaire(3);
    ExpectPasswordPrompt();
    EXPECT_THROW(LaunchTest(QuestTestKind, testee, context), std::runtime_error);
    EXPECT_TRUE(promptPassed);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(ReadTestee(testee.User_ID).TestData, QString(48, '3'));
}

} // namespace
