#include "app/screening/launcher/test_launcher.h"

#include "app/core/workstation_error.h"
#include "app/screening/common/test_content_error.h"
#include "app/screening/launcher/input_password_form.h"
#include "app/screening/pelmar/cue_player.h"
#include "app/screening/pelmar/pelmar_test_form.h"
#include "app/screening/quest/test_form.h"
#include "platform/busy_work.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "platform/timer_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

namespace {

// Hides the main window once another window of the program has come on screen: the hide is
// queued behind that window's showing, so the screen never goes empty between the command and
// the test's first window. A hide still queued when the hand-over ends is dropped with it.
class TMainWindowHandOver : public QObject
{
public:
    explicit TMainWindowHandOver(QWidget* mainWindow) : FMainWindow(mainWindow)
    {
        if (FMainWindow)
            qApp->installEventFilter(this);
    }
    ~TMainWindowHandOver() override { qApp->removeEventFilter(this); }
    TMainWindowHandOver(const TMainWindowHandOver&) = delete;
    TMainWindowHandOver& operator=(const TMainWindowHandOver&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            Guarded("TMainWindowHandOver.Show", [&] { Take(static_cast<QWidget*>(watched)); });
        return false;
    }

private:
    void Take(QWidget* shown)
    {
        // A window the testee sees stand alone: not a menu, tooltip or splash.
        const Qt::WindowType type = shown->windowType();
        if (shown == FMainWindow || (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool))
            return;
        qApp->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this] { Guarded("TMainWindowHandOver.Hide", [this] { FMainWindow->hide(); }); },
            Qt::QueuedConnection);
    }

    QWidget* FMainWindow;
};

bool AskRetest()
{
    return ShowMessageBox(QStringLiteral("Подтверждение тестирования"),
                          QStringLiteral("Данные тестирования уже получены. Повторное тестирование приведет к потере "
                                         "уже имеющихся данных. Продолжать?"),
                          TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::No) == TMsgResult::Yes;
}

// Runs the questionnaire; isTesteeAtScreen is set once its instruction has started it.
void RunQuest(const TUser& user, const TTestLauncherContext& context, bool& isTesteeAtScreen)
{
    if (context.ShowQuestInstruction && !context.ShowQuestInstruction(QStringLiteral("Начать тестирование")))
        return;
    isTesteeAtScreen = true;
    TQuestRunContext run;
    run.DataModule = context.DataModule;
    run.DataFolder = context.DataFolder;
    run.ShowInstruction = [&context](const QString& caption) {
        if (context.ShowQuestInstruction)
            context.ShowQuestInstruction(caption);
    };
    if (ExecuteTestForm(user, run) && context.LoadUsersGrid)
        context.LoadUsersGrid(user.User_ID);
}

// Says why the timed test ended before its end (nothing of it is stored then).
void ShowWhyTestEnded(const QString& text)
{
    ShowMessageBox(ErrorCaption, text, TMsgButtons::Ok, TMsgIcon::Error);
}

// Asks the cue's output for something that may take a while (opening it, waiting until it plays),
// off the window's thread under the busy cursor; empty when the cue can sound, otherwise why not.
QString AskCuePlayer(QString (ICuePlayer::*ask)(), ICuePlayer& player)
{
    QString problem;
    RunBusy([&] { problem = (player.*ask)(); });
    return problem;
}

// Runs the training and the main run of the timed test; when the cue cannot sound or a run's window
// fails, that is said on screen and the test ends (nothing is stored then). The main window stays
// on screen while the sound device opens; from then on it gives way to the next window that comes
// up (handOver, kept by the caller up to the password), and the instruction sets isTesteeAtScreen.
// While the testee reads it, the output settles, and the training run starts once it plays.
void RunPelmar(const TUser& user, const TTestLauncherContext& context, std::optional<TMainWindowHandOver>& handOver,
               bool& isTesteeAtScreen)
{
    std::unique_ptr<TSoundCuePlayer> player;
    std::unique_ptr<TQtTimerService> timers;
    TPelmarRunContext run;
    if (context.PelmarRun) {
        run = *context.PelmarRun;
    } else {
        player = std::make_unique<TSoundCuePlayer>(context.AppFolder);
        timers = std::make_unique<TQtTimerService>(Qt::PreciseTimer);
        run.CuePlayer = player.get();
        run.Timers = timers.get();
    }
    run.DataModule = context.DataModule;
    run.DataFolder = context.DataFolder;
    // The test is valid only with its cue: it does not start when the cue cannot sound.
    const QString problem = AskCuePlayer(&ICuePlayer::Open, *run.CuePlayer);
    if (!problem.isEmpty()) {
        ShowWhyTestEnded(problem);
        return;
    }
    auto closePlayer = OnScopeExit([&run] { run.CuePlayer->Close(); });
    handOver.emplace(context.MainWindow);
    isTesteeAtScreen = true;
    if (context.ShowPelmarInstruction)
        context.ShowPelmarInstruction();
    const QString notPlaying = AskCuePlayer(&ICuePlayer::WaitUntilPlaying, *run.CuePlayer);
    if (!notPlaying.isEmpty()) {
        ShowWhyTestEnded(notPlaying);
        return;
    }
    // A training run that ended early, its cue lost or an error raised in its window, ends the test.
    if (const std::optional<QString> trainingEnded = RunTimedTest(true, user, run)) {
        ShowWhyTestEnded(*trainingEnded);
        return;
    }
    ShowMessageBox(QStringLiteral("Начало тестирования"),
                   QStringLiteral("Тренировочная программа окончена.\n\rПриступайте к выполению основного задания"),
                   TMsgButtons::Ok, TMsgIcon::None);
    if (const std::optional<QString> mainRunEnded = RunTimedTest(false, user, run)) {
        ShowWhyTestEnded(*mainRunEnded);
        return;
    }
    if (context.LoadUsersGrid)
        context.LoadUsersGrid(user.User_ID);
}

} // namespace

void LaunchTest(const QString& Kind, const std::optional<TUser>& SelectedUser, const TTestLauncherContext& context)
{
    if (!SelectedUser)
        return;
    const TUser user = *SelectedUser;
    const bool isPelmar = Kind == PelmarTestKind;
    if (!isPelmar && Kind != QuestTestKind)
        return;
    if ((isPelmar ? user.IsPelmarTested : user.IsQuestTested) && !AskRetest())
        return;

    // The timed test's main window gives way to its instruction once the sound device is open.
    if (context.MainWindow && !isPelmar)
        context.MainWindow->hide();
    auto showMainWindow = OnScopeExit([&context] {
        if (context.MainWindow)
            context.MainWindow->show();
    });

    // Once the instruction has been shown the testee has the screen: the main window, with every
    // testee's data, comes back only through the psychologist's password, however the test ends
    // (an error that escapes goes on its way after the password).
    bool isTesteeAtScreen = false;
    std::optional<TMainWindowHandOver> handOver;
    std::exception_ptr failure;
    try {
        if (isPelmar)
            RunPelmar(user, context, handOver, isTesteeAtScreen);
        else
            RunQuest(user, context, isTesteeAtScreen);
    } catch (const ETestContentError& e) {
        ShowMessageBox(ErrorCaption, e.Text(), TMsgButtons::Ok, TMsgIcon::Error);
    } catch (...) {
        failure = std::current_exception();
    }
    if (isTesteeAtScreen)
        TInputPassword_Form::Execute(QStringLiteral("Введите пароль психолога"), context.PsychologistPassword, true,
                                     TInputPassword_Form::PsychologistHelpContext);
    if (failure)
        std::rethrow_exception(failure);
}
