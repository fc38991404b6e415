/*
 * Runs one of two tests for the selected testee, from the retest question to the password prompt
 * at the end. The main window is hidden meanwhile, and a scope guard shows it again on each way
 * out, so it returns only after the prompt or an error message is done.
 */
#include "app/tests/launcher/test_launcher.h"

#include "app/tests/common/test_content_error.h"
#include "app/tests/launcher/input_password_form.h"
#include "app/tests/pelmar/cue_player.h"
#include "app/tests/pelmar/pelmar_test_form.h"
#include "app/tests/quest/test_form.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "platform/timer_service.h"

#include <QWidget>

#include <memory>

namespace {

bool AskRetest()
{
    // Any answer other than Yes counts as a refusal.
    return ShowMessageBox(QStringLiteral("Подтверждение тестирования"),
                          QStringLiteral("Данные тестирования уже получены. Повторное тестирование приведет к потере "
                                         "уже имеющихся данных. Продолжать?"),
                          TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::No) == TMsgResult::Yes;
}

// Runs the questionnaire; false when it was not started (the instruction closed without starting).
bool RunQuest(const TUser& user, const TTestLauncherContext& context)
{
    // When this returns false, LaunchTest ends without the password prompt. With no callback set,
    // the test starts directly.
    if (context.ShowQuestInstruction && !context.ShowQuestInstruction(QStringLiteral("Начать тестирование")))
        return false;
    TQuestRunContext run;
    run.DataModule = context.DataModule;
    run.DataFolder = context.DataFolder;
    // The lambda holds context by reference, so run must not be used after this function has
    // returned.
    run.ShowInstruction = [&context](const QString& caption) {
        if (context.ShowQuestInstruction)
            context.ShowQuestInstruction(caption);
    };
    if (ExecuteTestForm(user, run) && context.LoadUsersGrid)
        context.LoadUsersGrid(user.User_ID);
    return true;
}

void RunPelmar(const TUser& user, const TTestLauncherContext& context)
{
    if (context.ShowPelmarInstruction)
        context.ShowPelmarInstruction();
    // These own what run refers to by raw pointer, so they have to outlive both RunTimedTest
    // calls. They stay null when PelmarRun brings its own player and timers.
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
    // Set after the copy above, so the launcher's data module and folder replace those in
    // PelmarRun.
    run.DataModule = context.DataModule;
    run.DataFolder = context.DataFolder;
    RunTimedTest(true, user, run);
    ShowMessageBox(QStringLiteral("Начало тестирования"),
                   QStringLiteral("Тренировочная программа окончена.\n\rПриступайте к выполению основного задания"),
                   TMsgButtons::Ok, TMsgIcon::None);
    RunTimedTest(false, user, run);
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
    // An unknown kind ends here, before a question is asked or the window is hidden.
    if (!isPelmar && Kind != QuestTestKind)
        return;
    if ((isPelmar ? user.IsPelmarTested : user.IsQuestTested) && !AskRetest())
        return;

    if (context.MainWindow)
        context.MainWindow->hide();
    auto showMainWindow = OnScopeExit([&context] {
        if (context.MainWindow)
            context.MainWindow->show();
    });

    // Only content errors are reported here, and they skip the password prompt; other exceptions
    // pass on to the caller.
    try {
        if (isPelmar)
            RunPelmar(user, context);
        else if (!RunQuest(user, context))
            return;
    } catch (const ETestContentError& e) {
        ShowMessageBox(QStringLiteral("Ошибка"), e.Text(), TMsgButtons::Ok, TMsgIcon::Error);
        return;
    }
    TInputPassword_Form::Execute(QStringLiteral("Введите пароль психолога"), context.PsychologistPassword, true);
}
