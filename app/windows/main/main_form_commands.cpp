/*
 * Carries out the commands of the main window on collections, testees, tests, exports and
 * settings. Commands about one testee take the focused row through GetSelectedUser, while deleting
 * and moving work on the selected rows through SelectedKeys. A dialog usually comes first, and a
 * cancelled one ends the command before anything is stored. Commands that change the list finish
 * with LoadUsersGrid, which reads the testees of CurrentDatabase, so that field has to be set
 * before the call. Both exports share RunExport and both tests share RunTest.
 */
#include "app/core/dravik_application.h"
#include "app/data/list_databases.h"
#include "app/data/main_data_module.h"
#include "app/screening/blank/blank_form.h"
#include "app/screening/export/spreadsheet_export.h"
#include "app/screening/export/spreadsheet_opener.h"
#include "app/screening/launcher/test_launcher.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
#include "app/screening/quest/instr_form.h"
#include "app/screening/results/result_form.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/collections/db_form.h"
#include "app/windows/dialogs/about_form.h"
#include "app/windows/dialogs/add_tester_form.h"
#include "app/windows/dialogs/export_progress_form.h"
#include "app/windows/dialogs/options_form.h"
#include "app/windows/dialogs/search_form.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/main/main_form_impl.h"
#include "app/windows/support/desktop_service.h"
#include "app/windows/support/program_help.h"
#include "platform/busy_work.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "treegrid/string_tree/lazy_string_tree.h"

namespace {

// Hands the exported document to the desktop service, which opens it in the spreadsheet
// application; the busy cursor shows while the desktop looks for the program.
class TDesktopOpener : public ISpreadsheetOpener
{
public:
    bool Open(const QString& fileName, std::function<void()> OnFailure) override
    {
        // True only means that the file was handed over; a refusal by the desktop can still arrive
        // later through OnFailure. The busy time is left at its default of 10000 ms.
        return OpenFileShowingBusy(fileName, std::move(OnFailure));
    }
};

} // namespace

// Fills a local record and makes it CurrentDatabase only after Insert has returned its id, so a
// cancelled dialog leaves the open collection as it was. The list is loaded last because
// LoadUsersGrid takes its collection from CurrentDatabase.DB_ID.
void TMain_Form::TImpl::NewDB()
{
    TListDatabases databases;
    TDatabase database;
    if (!TDBEdit_Form::Execute(database, &Form))
        return;
    database.DB_ID = databases.Insert(database);
    // A collection that was not stored cannot take testees: the open one stays open.
    if (database.DB_ID == -1)
        return;
    CurrentDatabase = database;
    Form.UpdateCaption();
    LoadUsersGrid(-1);
}

void TMain_Form::TImpl::OpenDB()
{
    // The dialog works on a copy that starts at the open collection; cancelling drops the copy and
    // CurrentDatabase keeps its value.
    TDatabase database = CurrentDatabase;
    if (!TDB_Form::Execute(database, QStringLiteral("Открыть"), &Form))
        return;
    CurrentDatabase = database;
    Form.UpdateCaption();
    LoadUsersGrid(-1);
}

// Supplies what both exports need from the window. The opener and the two callbacks are left to
// RunExport, because they refer to its local objects.
TSpreadsheetExportContext TMain_Form::TImpl::ExportContext() const
{
    TSpreadsheetExportContext context;
    context.AppFolder = DravikApp.AppFolder();
    context.DataModule = Main_DataModule;
    context.DB_Name = CurrentDatabase.DB_Name;
    return context;
}

void TMain_Form::TImpl::PelmarExport()
{
    // The leading :: picks the free function; without it the name would mean this member, whose
    // type RunExport does not accept.
    RunExport(&::PelmarExport);
}

void TMain_Form::TImpl::OprosnikExport()
{
    RunExport(&::OprosnikExport);
}

void TMain_Form::TImpl::RunExport(QString (*exportCommand)(const TSpreadsheetExportContext&))
{
    // Busy from the moment the command is chosen (its menu gone) until the document is written.
    TBusyCursor busy;
    // The context points to opener, and its callbacks refer to progress and busy, so these locals
    // have to outlive the export call. They are declared before the context and are therefore
    // destroyed after it.
    TDesktopOpener opener;
    TExportProgress_Form progress(QStringLiteral("Экспорт результатов"), &Form);
    TSpreadsheetExportContext context = ExportContext();
    context.Opener = &opener;
    context.OnProgress = [&progress](int done, int count) { progress.Step(done, count); };
    // Once the document is written, the progress window is finished first and the cursor is given
    // back next, before the export command itself has returned.
    context.OnWritten = [&progress, &busy] {
        progress.Finish();
        busy.Release();
    };
    // Finishes the progress window also when the export returns early or throws without reaching
    // OnWritten. After a normal export this is a second call of Finish. Being declared after
    // progress, the guard runs while the window still exists.
    auto close = OnScopeExit([&progress] { progress.Finish(); });
    exportCommand(context);
}

void TMain_Form::TImpl::Exit()
{
    // Closing goes through the close event of the window, so its handler runs as it does for the
    // close icon.
    Form.close();
}

void TMain_Form::TImpl::NewUser()
{
    TUser user;
    user.DB_ID = CurrentDatabase.DB_ID;
    if (!TAddTester_Form::ShowDialog(user, &Form))
        return;
    // When the dialog is accepted but leaves the id at -1, the focused testee's id is used for the
    // reload. With no focused row the id stays -1, and the list is loaded without a testee to
    // return to.
    if (user.User_ID == -1)
        GetSelectedUser(user);
    LoadUsersGrid(user.User_ID);
}

void TMain_Form::TImpl::EditUser()
{
    TUser user;
    // The row count is checked first, so an empty list never reaches the data module.
    // GetSelectedUser then fills the record that the dialog edits.
    if (Users_Grid->RootNodeCount() == 0 || !GetSelectedUser(user))
        return;
    if (TAddTester_Form::ShowDialog(user, &Form))
        LoadUsersGrid(user.User_ID);
}

void TMain_Form::TImpl::DelUser()
{
    if (Users_Grid->RootNodeCount() == 0)
        return;
    const QString text = Users_Grid->SelectedCount() > 1
                             ? QStringLiteral("Вы действительно желаете удалить тестируемых?")
                             : QStringLiteral("Вы действительно желаете удалить тестируемого?");
    if (ShowMessageBox(QStringLiteral("Подтверждение удаления тестируемого"), text, TMsgButtons::YesNo,
                       TMsgIcon::Question, TMsgResult::No)
        == TMsgResult::No)
        return;
    // SelectedKeys returns a finished vector before the first deletion, so the loop does not
    // depend on the grid while testees disappear. Only the id of each record is filled in for the
    // delete action.
    for (const int key : SelectedKeys()) {
        TUser user;
        user.User_ID = key;
        Main_DataModule->UpdateUser(TypeActionDelete, user);
    }
    LoadUsersGrid(-1);
}

void TMain_Form::TImpl::FindUser()
{
    if (Users_Grid->RootNodeCount() > 0)
        TSearch_Form::ShowDialog(Users_Grid, &Form);
}

void TMain_Form::TImpl::MoveUser()
{
    if (Users_Grid->RootNodeCount() == 0)
        return;
    // The chooser starts at the open collection and changes only this copy; the window stays on
    // CurrentDatabase even after the testees have moved.
    TDatabase target = CurrentDatabase;
    if (!TDB_Form::Execute(target, QStringLiteral("Выбрать"), &Form))
        return;
    if (ShowMessageBox(QStringLiteral("Подтверждение перемещения тестируемых"),
                       QStringLiteral("Вы действительно желаете переместить тестируемых в базу данных \"%1\"?")
                           .arg(target.DB_Name),
                       TMsgButtons::YesNo, TMsgIcon::Question, TMsgResult::No)
        == TMsgResult::No)
        return;
    // Choosing the open collection again moves nobody, though the list is still reloaded below.
    if (target.DB_ID != CurrentDatabase.DB_ID) {
        for (const int key : SelectedKeys()) {
            TUser user;
            user.User_ID = key;
            Main_DataModule->UpdateUserDB(user, target.DB_ID);
        }
    }
    LoadUsersGrid(-1);
}

void TMain_Form::TImpl::RunTest(const QString& kind)
{
    // Stays empty when the list has no rows or no focused testee, and the launcher is started all
    // the same, with no testee chosen.
    std::optional<TUser> selected;
    TUser user;
    if (Users_Grid->RootNodeCount() > 0 && GetSelectedUser(user))
        selected = user;
    TTestLauncherContext context;
    context.MainWindow = &Form;
    context.DataModule = Main_DataModule;
    context.PsychologistPassword = DravikApp.Security().PsychologistPassword();
    context.AppFolder = DravikApp.AppFolder();
    context.DataFolder = DravikApp.AppDataFolder();
    // Lets the launcher reload the list through this object, which therefore has to exist for as
    // long as the callback may be called.
    context.LoadUsersGrid = [this](int userId) { LoadUsersGrid(userId); };
    // A separate copy for the two instruction callbacks, which capture it by value and so do not
    // depend on the local context.
    const QString appFolder = context.AppFolder;
    context.ShowQuestInstruction = [appFolder](const QString& caption) {
        return TInstr_Form::Execute(caption, appFolder) == QDialog::Accepted;
    };
    context.ShowPelmarInstruction = [appFolder] { ShowTestInstruction(appFolder); };
    LaunchTest(kind, selected, context);
}

void TMain_Form::TImpl::TestPelmar()
{
    RunTest(PelmarTestKind);
}

void TMain_Form::TImpl::TestQuest()
{
    RunTest(QuestTestKind);
}

void TMain_Form::TImpl::Blank()
{
    TUser user;
    if (Users_Grid->RootNodeCount() == 0 || !GetSelectedUser(user))
        return;
    // The list is reloaded only when the form reports acceptance, and the same testee is passed on
    // to keep the focus.
    if (TBlank_Form::Execute(user, *Main_DataModule))
        LoadUsersGrid(user.User_ID);
}

void TMain_Form::TImpl::ResultTest()
{
    TUser user;
    if (Users_Grid->RootNodeCount() == 0 || !GetSelectedUser(user))
        return;
    // The flags come from the record GetSelectedUser has just read. UpdateActionStates applies the
    // same condition to the action, so one should not be changed without the other.
    if (!user.IsQuestTested && !user.IsPelmarTested)
        return;
    ShowResults(DravikApp.Settings(), user);
}

void TMain_Form::TImpl::Options()
{
    if (!TOptions_Form::Execute(DravikApp.Settings(), &DravikApp.Security(), &Form))
        return;
    // The security settings are read again from the data module after the dialog is accepted, and
    // only then is the grid repainted. The rows themselves are not reloaded.
    DravikApp.Security().Read(*Main_DataModule);
    Users_Grid->Invalidate();
}

void TMain_Form::TImpl::Group()
{
    // The groups dialog opens with an empty list too; the focused testee, when there is one,
    // keeps the focus after the reload.
    TUser user;
    const bool focused = Users_Grid->RootNodeCount() > 0 && GetSelectedUser(user);
    if (TGroup_Form::ShowDialog(&Form))
        LoadUsersGrid(focused ? user.User_ID : -1);
}

void TMain_Form::TImpl::Help()
{
    ShowHelp();
}

void TMain_Form::TImpl::Internet()
{
    OpenWebPage();
}

void TMain_Form::TImpl::About()
{
    TAbout_Form::Execute(&Form);
}
