// Help from the windows: F1 in each window that has a topic shows that topic in the help window,
// which stays usable beside a modal dialog; the Help command shows the contents.
#include "tests/app/windows/main_window_fixture.h"

#include "app/screening/blank/blank_form.h"
#include "app/screening/launcher/input_password_form.h"
#include "app/screening/quest/instr_form.h"
#include "app/screening/quest/test_form.h"
#include "app/screening/results/result_form.h"
#include "app/windows/collections/collection_password.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/collections/db_form.h"
#include "app/windows/dialogs/add_tester_form.h"
#include "app/windows/dialogs/change_password_form.h"
#include "app/windows/dialogs/help_form.h"
#include "app/windows/dialogs/options_form.h"
#include "app/windows/dialogs/search_form.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/support/program_help.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "tests/support/temp_dir.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolBar>

#include <functional>

namespace {

class HelpKeys : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // The help lies beside the program: in the application's folder.
        DravikApplication = App.get();
        CopyHelpPages(AppDir.Path());
        FFormerRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.Path()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", FFormerRuntime);
        DravikApplication = nullptr;
        TMainWindowTest::TearDown();
    }

    // F1 where the window's focus is, as the keyboard sends it.
    static void PressF1(QWidget& window)
    {
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focused = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focused, Qt::Key_F1);
    }

    // The help window after F1 in window: it shows page titled title, belongs to the window when
    // that is modal, and takes clicks (its Contents button) while the window stays open.
    static void ExpectTopic(QWidget& window, const QString& page, const QString& title)
    {
        THelp_Form* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->CurrentPage(), page);
        EXPECT_EQ(help->TopicTitle(), title);
        EXPECT_EQ(help->windowTitle(), "Справка Pelmar - " + title);
        if (!window.isModal())
            return;
        EXPECT_EQ(help->parentWidget(), &window);
        QWidget* contents = help->findChild<QToolBar*>()->widgetForAction(help->Contents_Action);
        QTest::mouseClick(contents, Qt::LeftButton);
        EXPECT_EQ(help->CurrentPage(), "index.html");
        EXPECT_TRUE(window.isVisible());
    }

    TTempDir Runtime;

private:
    QByteArray FFormerRuntime;
};

} // namespace

TEST_F(HelpKeys, F1InEachWindowShowsThatWindowsTopic)
{
    TUser user;
    user.DB_ID = Db;
    user.Name = QStringLiteral("Абрамова Анна");
    user.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, user);
    user.TestData = QString(48, QLatin1Char('3'));
    user.DateTest = QDateTime::currentDateTime();
    ASSERT_TRUE(Main_DataModule->UpdateTestData(user));
    user = StoredUser(user.User_ID, Db);
    AddUser(QStringLiteral("Борисов Борис")); // not tested yet: the questionnaire starts without a question
    ASSERT_TRUE(QFile::copy(SourceDir() + "/assets/Instr.rtf", AppDir.FilePath("Instr.rtf")));
    auto main = OpenMain();

    // The window, the page and title of its topic, and what opens it (a dialog: modally, closed
    // by the check). F1 goes to the control named focus when one is given (a list, which has
    // keys of its own), else to where the dialog's focus is.
    const auto check = [](const QString& page, const QString& title, const QString& focus = {}) {
        return [page, title, focus](QDialog& dialog) {
            if (!focus.isEmpty())
                Child<QWidget>(dialog, focus)->setFocus();
            PressF1(dialog);
            ExpectTopic(dialog, page, title);
            dialog.reject();
        };
    };
    const struct
    {
        const char* Window;
        std::function<void()> Open;
    } cases[] = {
        {"main window", [&] {
             ShowAndPaint(*main);
             main->UsersGrid()->setFocus();
             PressF1(*main);
             ExpectTopic(*main, "main-window.html", "Главное окно");
         }},
        {"collection chooser", [&] {
             Modal.When<TDB_Form>(check("collection-chooser.html", "Выбор базы данных", "Databases_Grid"));
             TDatabase database{Db, {}, {}};
             TDB_Form::Execute(database, QStringLiteral("Открыть"));
         }},
        {"collection dialog", [&] {
             Modal.When<TDBEdit_Form>(check("collection-dialog.html", "Создание и изменение базы данных"));
             TDatabase database;
             TDBEdit_Form::Execute(database);
         }},
        {"testee dialog", [&] {
             Modal.When<TAddTester_Form>(check("testee-dialog.html", "Добавление и корректировка данных тестируемого"));
             TUser edited = user;
             TAddTester_Form::ShowDialog(edited);
         }},
        {"search", [&] {
             Modal.When<TSearch_Form>(check("search.html", "Поиск тестируемого"));
             TSearch_Form::ShowDialog(main->UsersGrid(), main.get());
         }},
        {"groups", [&] {
             Modal.When<TGroup_Form>(check("groups.html", "Группы тестируемых", "Groups_Grid"));
             TGroup_Form::ShowDialog();
         }},
        {"results", [&] {
             Modal.When<TResult_Form>(check("results.html", "Результаты тестирования"));
             ShowResults(App->Settings(), user);
         }},
        {"print preview and its page set-up, from the results", [&] {
             Modal.When<TResult_Form>([&](TResult_Form& results) {
                 Modal.When<TfrmDVPreview>([&](TfrmDVPreview& preview) {
                     PressF1(preview);
                     ExpectTopic(preview, "printing.html", "Печать заключения");
                     Modal.When<TfrmDVPageSetup>(check("printing.html", "Печать заключения"));
                     // A click on the preview's button makes it the active window again.
                     QApplication::setActiveWindow(&preview);
                     preview.sbPageSetup->click();
                     preview.reject();
                 });
                 results.Print_But->click();
                 results.reject();
             });
             ShowResults(App->Settings(), user);
         }},
        {"settings and its password change", [&] {
             Modal.When<TOptions_Form>([&](TOptions_Form& settings) {
                 check("settings.html", "Настройка")(settings);
                 Modal.When<TChangePassword_Form>(check("password.html", "Пароль психолога"));
                 Child<QPushButton>(settings, "ChangePsyPassword_But")->click();
             });
             main->Action("Options_SmallAction")->trigger();
         }},
        {"answer sheet", [&] {
             Modal.When<TBlank_Form>(check("answer-sheet.html", "Ввод ответов Опросника с бланка"));
             main->Action("Blank_SmallAction")->trigger();
         }},
        {"psychologist password after a test", [&] {
             TLazyStringTree* list = main->UsersGrid();
             FocusRow(list, ColumnTexts(list, 1).indexOf("Борисов Борис"));
             Modal.When<TInstr_Form>([](TInstr_Form& instruction) { instruction.BeginTesting_But->click(); });
             Modal.When<TTest_Form>([&](TTest_Form& test) {
                 // The prompt cannot be closed: the right password ends it.
                 Modal.When<TInputPassword_Form>([&](TInputPassword_Form& prompt) {
                     PressF1(prompt);
                     ExpectTopic(prompt, "password.html", "Пароль психолога");
                     prompt.Password_Edit->setText(App->Security().PsychologistPassword());
                     prompt.Ok_But->click();
                 });
                 for (int n = 1; n <= 48; ++n) {
                     test.Selection_Items[2]->click();
                     test.BitBtn3->click();
                 }
             });
             main->Action("TestQuest_Action")->trigger();
             ASSERT_EQ(Messages.Requests().size(), 1u);
             EXPECT_EQ(Messages.Requests()[0].Text, "Тестирование закончено!");
             Messages.Clear();
         }},
        {"collection password", [&] {
             // The chooser's topic tells about the prompt of a protected collection.
             Modal.When<TInputPassword_Form>(check("collection-chooser.html", "Выбор базы данных"));
             const TDatabase protectedOne{Db, QStringLiteral("Клиника"), QStringLiteral("x")};
             EXPECT_FALSE(CheckDatabasePassword(protectedOne, main.get()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Window);
        c.Open();
        Modal.Clear();
        // The help outlives the dialog it was asked from.
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_TRUE(HelpWindow()->isVisible());
    }
    EXPECT_TRUE(Messages.Requests().empty());
}

TEST_F(HelpKeys, TheHelpCommandShowsTheContents)
{
    auto main = OpenMain();
    ShowAndPaint(*main);
    ASSERT_TRUE(ShowHelp(15));
    QAction* help = main->Action("Help_SmallAction");
    EXPECT_TRUE(help->shortcut().isEmpty()) << "F1 is the window's topic, not the contents";
    help->trigger();
    EXPECT_EQ(HelpWindow()->CurrentPage(), "index.html");
    EXPECT_EQ(HelpWindow()->TopicTitle(), "Содержание");
    EXPECT_TRUE(HelpWindow()->isVisible());
}
