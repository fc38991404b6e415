// Help from the windows: F1 in each window that has a topic shows that topic in the help window,
// which stays usable beside a modal dialog; the Help command shows the contents; the pages name the
// buttons of their windows as the windows show them.
#include "tests/app/windows/main_window_fixture.h"

#include "app/core/toolkit_translations.h"
#include "app/screening/blank/blank_form.h"
#include "app/screening/launcher/input_password_form.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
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
#include "app/windows/groups/input_form.h"
#include "app/windows/support/program_help.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "tests/support/temp_dir.h"
#include "treegrid/string_tree/lazy_string_tree.h"
#include "util/colour/ut_color_button.h"
#include "util/colour/ut_color_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolBar>
#include <QTranslator>

#include <functional>
#include <map>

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

    // A testee who has answered the questionnaire (User, as stored), one not tested yet (the
    // questionnaire starts without a question), and the instruction beside the program.
    void AddTesteesAndInstruction(TUser& User)
    {
        User.DB_ID = Db;
        User.Name = QStringLiteral("Абрамова Анна");
        User.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, User);
        User.TestData = QString(48, QLatin1Char('3'));
        User.DateTest = QDateTime::currentDateTime();
        ASSERT_TRUE(Main_DataModule->UpdateTestData(User));
        User = StoredUser(User.User_ID, Db);
        AddUser(QStringLiteral("Борисов Борис"));
        ASSERT_TRUE(QFile::copy(SourceDir() + "/assets/Instr.rtf", AppDir.FilePath("Instr.rtf")));
    }

    // F1 where the window's focus is, as the keyboard sends it.
    static void PressF1(QWidget& window)
    {
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focused = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focused, Qt::Key_F1);
    }

    // The help window after F1 in window: it shows topic (a page, at the window's own section
    // where the page tells of several windows) titled title, belongs to the window when that is
    // modal, and takes clicks (its Contents button) while the window stays open.
    static void ExpectTopic(QWidget& window, const QString& topic, const QString& title)
    {
        THelp_Form* help = HelpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        ExpectHelpTopic(*help, topic);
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
    ASSERT_NO_FATAL_FAILURE(AddTesteesAndInstruction(user));
    auto main = OpenMain();

    // The window, the page and title of its topic, and what opens it (a dialog: modally, closed
    // by the check). F1 goes to the control named focus when one is given (a list, which has
    // keys of its own), else to where the dialog's focus is.
    const auto check = [](const QString& topic, const QString& title, const QString& focus = {}) {
        return [topic, title, focus](QDialog& dialog) {
            if (!focus.isEmpty())
                Child<QWidget>(dialog, focus)->setFocus();
            PressF1(dialog);
            ExpectTopic(dialog, topic, title);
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
        {"group name", [&] {
             Modal.When<TGroup_Form>([&](TGroup_Form& groups) {
                 Modal.When<TInput_Form>(check("groups.html#names", "Группы тестируемых"));
                 groups.AddGroup();
                 groups.reject();
             });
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
                     ExpectTopic(preview, "printing.html#preview", "Печать заключения");
                     Modal.When<TfrmDVPageSetup>(check("printing.html#page-setup", "Печать заключения"));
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
                 Modal.When<TChangePassword_Form>(check("password.html#change", "Пароль психолога"));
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
                     ExpectTopic(prompt, "password.html#prompt", "Пароль психолога");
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
             Modal.When<TInputPassword_Form>(check("collection-chooser.html#password", "Выбор базы данных"));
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

namespace {

// The captions the buttons of a window show: a tool button that shows its picture alone shows
// none; "&" marks a mnemonic ("&&" stands for "&").
QSet<QString> ButtonCaptions(const QWidget& window)
{
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    QSet<QString> captions;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            continue;
        const QString caption = QString(button->text()).replace(mnemonic, QStringLiteral("\\1"));
        if (!caption.isEmpty())
            captions << caption;
    }
    return captions;
}

// The buttons a help page names: the bold names in the first column of a table headed "Кнопка",
// and those right after the word "кнопка" in any of its forms, several joined by commas, "и",
// "или" or given in brackets.
QStringList ButtonsNamed(const QString& page)
{
    QFile file(QStringLiteral(PELMAR_SOURCE_DIR "/assets/help/") + page);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
    const QString text = QString::fromUtf8(file.readAll()).replace(u'\n', u' ');
    const auto options = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression tables(QStringLiteral("<table.*?</table>"));
    static const QRegularExpression rows(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression firstHeader(QStringLiteral("^\\s*<th>Кнопка"));
    static const QRegularExpression firstCell(QStringLiteral("^\\s*<td>(.*?)</td>"));
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"));
    static const QRegularExpression afterWord(
        QStringLiteral("кнопк\\w*\\s+((?:<b>[^<]*</b>(?:\\s*(?:,|и|или)\\s+|\\s*\\(\\s*|\\s*\\)\\s*(?:,|и|или)?\\s*)?)+)"),
        options);
    QStringList named;
    const auto boldIn = [&](const QString& html) {
        for (auto it = bold.globalMatch(html); it.hasNext();)
            named << it.next().captured(1).replace(QStringLiteral("&gt;"), QStringLiteral(">")).replace(
                QStringLiteral("&amp;"), QStringLiteral("&"));
    };
    for (auto table = tables.globalMatch(text); table.hasNext();) {
        QStringList tableRows;
        for (auto row = rows.globalMatch(table.next().captured(0)); row.hasNext();)
            tableRows << row.next().captured(1);
        if (tableRows.isEmpty() || !firstHeader.match(tableRows.first()).hasMatch())
            continue;
        for (const QString& row : tableRows.mid(1))
            boldIn(firstCell.match(row).captured(1));
    }
    for (auto it = afterWord.globalMatch(text); it.hasNext();)
        boldIn(it.next().captured(1));
    return named;
}

} // namespace

// A page named buttons "Создать...", "Свойства..." and "Удалить..." where its window shows
// "Создать", a button with a picture alone, and "Удалить". Every button a help page names is a
// button caption that a window the page tells about shows.
TEST_F(HelpKeys, EveryButtonAHelpPageNamesIsACaptionItsWindowsShow)
{
    TUser user;
    ASSERT_NO_FATAL_FAILURE(AddTesteesAndInstruction(user));
    // The toolkit's texts in Russian, as the program shows them.
    QTranslator* translator = InstallToolkitTranslations(*qApp);
    auto main = OpenMain();

    // The captions each window shows, by a name of the window.
    std::map<QString, QSet<QString>> shown;
    const auto take = [&shown](const QString& name) {
        return [&shown, name](QDialog& window) {
            shown[name] = ButtonCaptions(window);
            window.reject();
        };
    };
    shown["main window"] = ButtonCaptions(*main);
    {
        // The message boxes show the toolkit's standard buttons.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Вопрос"), QStringLiteral("?"),
            QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        shown["message boxes"] = ButtonCaptions(box);
    }
    TDatabase database{Db, {}, {}};
    Modal.When<TDB_Form>(take("chooser to open"));
    TDB_Form::Execute(database, QStringLiteral("Открыть"));
    Modal.When<TDB_Form>(take("chooser to choose"));
    TDB_Form::Execute(database, QStringLiteral("Выбрать"));
    Modal.When<TDBEdit_Form>(take("collection dialog"));
    TDatabase fresh;
    TDBEdit_Form::Execute(fresh);
    Modal.When<TInputPassword_Form>(take("collection password"));
    CheckDatabasePassword(TDatabase{Db, QStringLiteral("Клиника"), QStringLiteral("x")}, main.get());
    Modal.When<TAddTester_Form>(take("testee dialog"));
    TUser edited = user;
    TAddTester_Form::ShowDialog(edited);
    Modal.When<TSearch_Form>(take("search"));
    TSearch_Form::ShowDialog(main->UsersGrid(), main.get());
    Modal.When<TGroup_Form>([&](TGroup_Form& groups) {
        shown["groups"] = ButtonCaptions(groups);
        Modal.When<TInput_Form>(take("group name"));
        groups.AddGroup();
        groups.reject();
    });
    TGroup_Form::ShowDialog();
    Modal.When<TOptions_Form>([&](TOptions_Form& settings) {
        // The palette of a colour button takes its captions when it drops down.
        auto* colour = Child<TUtColorButton>(settings, "FirstColor_Edit");
        colour->DropDownPalette(Qt::LeftButton, QPoint());
        shown["settings"] = ButtonCaptions(settings);
        colour->Palette().hide();
        Modal.When<TChangePassword_Form>(take("password change"));
        Child<QPushButton>(settings, "ChangePsyPassword_But")->click();
        settings.reject();
    });
    main->Action("Options_SmallAction")->trigger();
    Modal.When<TBlank_Form>(take("answer sheet"));
    main->Action("Blank_SmallAction")->trigger();
    Modal.When<TResult_Form>([&](TResult_Form& results) {
        shown["results"] = ButtonCaptions(results);
        Modal.When<TfrmDVPreview>([&](TfrmDVPreview& preview) {
            shown["print preview"] = ButtonCaptions(preview);
            Modal.When<TfrmDVPageSetup>(take("page setup"));
            preview.sbPageSetup->click();
            Modal.When<QPrintDialog>(take("print dialog"));
            preview.actPrint->trigger();
        });
        results.Print_But->click();
        results.reject();
    });
    ShowResults(App->Settings(), user);
    {
        TLazyStringTree* list = main->UsersGrid();
        FocusRow(list, ColumnTexts(list, 1).indexOf("Борисов Борис"));
        Modal.When<TInstr_Form>([&](TInstr_Form& instruction) {
            shown["questionnaire instruction"] = ButtonCaptions(instruction);
            instruction.BeginTesting_But->click();
        });
        Modal.When<TTest_Form>([&](TTest_Form& test) {
            shown["questionnaire"] = ButtonCaptions(test);
            Modal.When<TInstr_Form>([&](TInstr_Form& instruction) {
                shown["questionnaire instruction again"] = ButtonCaptions(instruction);
                instruction.BeginTesting_But->click();
            });
            test.BitBtn1->click();
            Modal.When<TInputPassword_Form>([&](TInputPassword_Form& prompt) {
                shown["psychologist password"] = ButtonCaptions(prompt);
                prompt.Password_Edit->setText(App->Security().PsychologistPassword());
                prompt.Ok_But->click();
            });
            for (int n = 1; n <= 48; ++n) {
                test.Selection_Items[2]->click();
                test.BitBtn3->click();
            }
        });
        main->Action("TestQuest_Action")->trigger();
        Messages.Clear();
    }
    shown["timed test instruction"] = ButtonCaptions(TPelmarInstr_Form(AppDir.Path()));
    QCoreApplication::removeTranslator(translator);
    delete translator;

    // The windows each page tells about.
    const std::map<QString, QStringList> pages = {
        {"answer-sheet.html", {"answer sheet"}},
        {"collection-chooser.html", {"chooser to open", "chooser to choose", "collection password", "message boxes"}},
        {"collection-dialog.html", {"collection dialog", "chooser to open"}},
        {"export.html", {}},
        {"groups.html", {"groups", "group name", "testee dialog"}},
        {"index.html", {}},
        {"main-window.html", {"main window", "chooser to choose", "message boxes"}},
        {"password.html", {"psychologist password", "password change", "settings"}},
        {"printing.html", {"results", "print preview", "page setup", "print dialog"}},
        {"questionnaire.html",
            {"questionnaire instruction", "questionnaire", "questionnaire instruction again", "message boxes"}},
        {"results.html", {"results", "main window"}},
        {"search.html", {"search", "main window"}},
        {"settings.html", {"settings", "message boxes"}},
        {"testee-dialog.html", {"testee dialog"}},
        {"timed-test.html", {"timed test instruction", "message boxes"}},
    };
    QStringList allPages;
    for (const auto& [page, windows] : pages) {
        SCOPED_TRACE(page.toStdString());
        allPages << page;
        QSet<QString> captions;
        for (const QString& window : windows) {
            EXPECT_FALSE(shown[window].isEmpty()) << window.toStdString() << " was not looked at";
            captions += shown[window];
        }
        for (const QString& named : ButtonsNamed(page))
            EXPECT_TRUE(captions.contains(named))
                << "the page names a button \"" << named.toStdString() << "\"; its windows show "
                << QStringList(captions.values()).join(QStringLiteral(" | ")).toStdString();
    }
    // Every page is looked at here.
    EXPECT_EQ(allPages, QDir(SourceDir() + "/assets/help").entryList({QStringLiteral("*.html")}, QDir::Files));
}
