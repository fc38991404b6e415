// Pictures of every dialog as a user sees it, filled with typical data, for people to look at.
#include "tests/app/windows/windows_fixture.h"

#include "app/core/app_settings.h"
#include "app/windows/dialogs/about_form.h"
#include "app/windows/dialogs/add_tester_form.h"
#include "app/windows/dialogs/change_password_form.h"
#include "app/windows/dialogs/help_form.h"
#include "app/windows/dialogs/options_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

namespace {

// Each test registers a handler that saves the picture and rejects the dialog, then opens the
// dialog. The folder holds the settings file.
class Screenshots : public TWindowsTest
{
protected:
    TTempDir tmp;
};

} // namespace

TEST_F(Screenshots, TesteeDialogNewAndEdited)
{
    const int db = NewCollection();
    NewGroup("Студенты");
    const int group = NewGroup("Курсанты");
    TUser added;
    added.DB_ID = db;
    Modal.When<TAddTester_Form>([&](TAddTester_Form& form) {
        SaveScreenshot(form, "testee_dialog_new");
        form.reject();
    });
    TAddTester_Form::ShowDialog(added);

    TUser stored;
    stored.DB_ID = db;
    stored.Name = "Петрова Анна Сергеевна";
    stored.Sex = "Ж";
    stored.Age = 31;
    stored.Group_ID = group;
    // The insert returns the new id. It is kept in the record so that the second dialog opens on a
    // testee already in the database, unlike added, which has no id from there.
    stored.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, stored);
    Modal.When<TAddTester_Form>([&](TAddTester_Form& form) {
        SaveScreenshot(form, "testee_dialog_edit");
        form.reject();
    });
    TAddTester_Form::ShowDialog(stored);
}

TEST_F(Screenshots, SettingsDialogPagesAndPasswordChange)
{
    TAppSettings settings(tmp.FilePath("pelmar.ini"));
    Modal.When<TOptions_Form>([&](TOptions_Form& form) {
        auto* pages = Child<QTabWidget>(form, "Options_PageControl");
        // One name for each page in tab order. The loop runs to pages->count(), so a new page
        // needs a new name here.
        const char* names[] = {"settings_dialog_interface", "settings_dialog_security", "settings_dialog_results"};
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            SaveScreenshot(form, names[page]);
        }
        Modal.When<TChangePassword_Form>([&](TChangePassword_Form& dialog) {
            TypeText(Child<QLineEdit>(dialog, "NewPassword_Edit"), "секрет");
            SaveScreenshot(dialog, "password_change_dialog");
            dialog.reject();
        });
        QString password;
        // Opened directly and not through the button of the settings dialog, so the save question
        // plays no part. The password stays in a local variable and is dropped.
        ExecuteChangePassword(password, &form);
        form.reject();
    });
    TOptions_Form::Execute(settings);
}

TEST_F(Screenshots, AboutWindow)
{
    Modal.When<TAbout_Form>([&](TAbout_Form& form) {
        SaveScreenshot(form, "about_window");
        form.reject();
    });
    TAbout_Form::Execute();
}

// The help page of the groups window in the help window at its own size, read back from the screen.
TEST_F(Screenshots, HelpPageOfTheGroupsWindow)
{
    // The macro has to be a string literal, because it is joined to the folder when compiling. The
    // help pages are read from the source tree.
    THelp_Form form(QStringLiteral(PELMAR_SOURCE_DIR "/assets/help/"));
    form.ShowTopic(QStringLiteral("groups.html"));
    // The picture below is taken from the screen, so the window must be exposed before anything
    // can be grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Several rounds let layout and painting that queue further events settle before the scroll
    // bar is checked and the screen is read.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(form.Topic_Browser->horizontalScrollBar()->isVisible());
    SaveScreenshot(form.screen()->grabWindow(form.winId()).toImage(), "help_groups");
}
