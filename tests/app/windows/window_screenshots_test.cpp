// Pictures of the main window on the demo collections and of the collection, group and search
// dialogs, the results and their print preview and page set-up, for people to look at.
#include "tests/app/windows/main_window_fixture.h"

#include "app/core/toolkit_translations.h"
#include "app/windows/collections/collection_password.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/collections/db_form.h"
#include "app/windows/dialogs/search_form.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/groups/input_form.h"
#include "app/screening/results/result_form.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/interchange/actions/page_setup_form.h"
#include "richtext/interchange/actions/preview_form.h"
#include "richtext/view/control/doc_view_dv_data.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QProcess>
#include <QTest>
#include <QTranslator>

namespace {

// Loads the demo data with the database's own command-line tool before the common set-up runs. A
// fatal failure here keeps the test body from running, so no pictures are taken of an empty
// database.
class WindowScreenshots : public TMainWindowTest
{
protected:
    // The demo collections and testees of scripts/prepare-demo in the fresh user database.
    void SetUp() override
    {
        QProcess isql;
        // Joins the error output to the normal output, so that readAll gives the tool's error text
        // when the exit code is checked.
        isql.setProcessChannelMode(QProcess::MergedChannels);
        // With -b the tool stops at the first error and returns a nonzero code; without it a
        // half-loaded script could pass the check below.
        isql.start("isql-fb", {"-q", "-b", "-ch", "UTF8", "-user", "SYSDBA", dbs.UserFile(), "-i",
                               SourceDir() + "/db/user_demo.sql"});
        ASSERT_TRUE(isql.waitForFinished(60000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
        // Called after the script, so that the common set-up already finds the demo data in place.
        TMainWindowTest::SetUp();
        Db = 1;
    }
};

} // namespace

TEST_F(WindowScreenshots, ChooserMainWindowAndItsDialogsOnTheDemoData)
{
    // Starts with id 0 and no name. The chooser fills it in, and the main window is then opened
    // with what was chosen.
    TDatabase start{0, {}, {}};
    Modal.When<TDB_Form>([&](TDB_Form& chooser) {
        SaveScreenshot(chooser, "collection_chooser");
        Modal.When<TDBEdit_Form>([&](TDBEdit_Form& dialog) {
            TypeText(Child<QLineEdit>(dialog, "DB_Edit"), "Школа №12");
            TypeText(Child<QLineEdit>(dialog, "Password_Edit"), "секрет");
            SaveScreenshot(dialog, "collection_dialog");
            dialog.reject();
        });
        TDatabase fresh;
        // Opened directly with the chooser as its parent. The handler rejects it, so the
        // collection typed in for the picture is not created.
        TDBEdit_Form::Execute(fresh, &chooser);
        chooser.OkClick();
    });
    ASSERT_TRUE(TDB_Form::Execute(start, "Открыть"));
    EXPECT_EQ(start.DB_ID, 1);

    auto form = OpenMain(start.DB_ID, start.DB_Name);
    TLazyStringTree* list = form->UsersGrid();
    ASSERT_EQ(list->RootNodeCount(), 8u);
    // The header click is made from a hand-built hit on column 1, so no mouse position has to be
    // worked out.
    TLTHeaderHitInfo hit;
    hit.Column = 1;
    hit.HitPosition = {hhiOnColumn};
    list->DoHeaderClick(hit);
    // Done after the header click, so that row 2 is counted in the order the list has in the
    // picture.
    FocusRow(list, 2);
    ShowAndPaint(*form);
    SaveScreenshot(*form, "main_window");

    // The handler must be in place before the action is triggered, because the trigger opens the
    // dialog and returns after it has closed.
    Modal.When<TSearch_Form>([&](TSearch_Form& search) {
        TypeText(Child<QLineEdit>(search, "Source_Edit"), "ива");
        Child<QComboBox>(search, "SourceField_ComboBox")->setCurrentIndex(0);
        SaveScreenshot(search, "search_dialog");
        search.reject();
    });
    form->Action("FindUser_SmallAction")->trigger();

    Modal.When<TGroup_Form>([&](TGroup_Form& groups) {
        SaveScreenshot(groups, "groups_dialog");
        Modal.When<TInput_Form>([&](TInput_Form& prompt) {
            SaveScreenshot(prompt, "group_name_prompt");
            prompt.reject();
        });
        // Opens the name prompt, whose handler has to be registered first. The prompt is rejected,
        // so the group keeps its name.
        groups.EditGroup();
        groups.reject();
    });
    form->Action("Group_SmallAction")->trigger();
}

// The demo testee with both tests: the results window shows the timed test's conclusion, then the
// questionnaire's, each detailed with its charts.
TEST_F(WindowScreenshots, ResultsOfTheDemoTesteeWithBothTests)
{
    // The runtime folder of the process is replaced by one of this test before the main window
    // opens, and the former value is put back at the end. Declared before form, the folder
    // outlives the window.
    TTempDir runtime;
    const QByteArray formerRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.Path()));
    // Set before the results are opened, since the charts belong to the detailed conclusion.
    App->Settings().SetIsShowDetailResult(true);
    auto form = OpenMain(1, "Городская поликлиника №3");
    TLazyStringTree* list = form->UsersGrid();
    // The row is looked up by name, so the test does not depend on the order of the list.
    FocusRow(list, ColumnTexts(list, 1).indexOf("Иванов Пётр Сергеевич"));
    // Triggering a disabled action does nothing, so without this check the results window would
    // simply not appear.
    ASSERT_TRUE(form->Action("ResultTest_SmallAction")->isEnabled());
    QStringList titles;
    Modal.When<TResult_Form>([&](TResult_Form& results) {
        results.resize(900, 700);
        for (int item : {0, 1}) {
            results.TypeTest_Items[item]->click();
            // Item 0 of the document is its title. The titles are collected in the order of the
            // clicks and compared after the window has closed; had the handler not run, the list
            // would be empty and the comparison would fail.
            titles << results.Concl_DocView->DVData()->GetItemTextW(0);
            SaveScreenshot(results, item == 0 ? "results_demo_timed_test" : "results_demo_questionnaire");
            // The charts at the end of the detailed conclusion.
            results.Concl_DocView->ScrollTo(results.Concl_DocView->DocumentHeight());
            SaveScreenshot(results, item == 0 ? "results_demo_timed_test_chart" : "results_demo_questionnaire_charts");
        }
        results.Close_But->click();
    });
    form->Action("ResultTest_SmallAction")->trigger();
    qputenv("XDG_RUNTIME_DIR", formerRuntime);
    EXPECT_EQ(titles, QStringList({"Заключение по результатам методики «Pelmar»",
                          "Заключение по результатам методики «Опросник»"}));
    EXPECT_TRUE(Messages.Requests().empty());
}

// The print preview of the demo testee's conclusion as the results window opens it, the page
// set-up from it with both of its tabs, and the print dialog that its print button opens.
TEST_F(WindowScreenshots, PrintPreviewAndPageSetupOfTheDemoConclusion)
{
    TTempDir runtime;
    const QByteArray formerRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.Path()));
    auto form = OpenMain(1, "Городская поликлиника №3");
    TLazyStringTree* list = form->UsersGrid();
    FocusRow(list, ColumnTexts(list, 1).indexOf("Иванов Пётр Сергеевич"));
    // Counts the two innermost dialogs, page set-up and print. Their handlers run deep inside
    // nested windows, and the final check for 2 shows that both were reached.
    int shown = 0;
    // The toolkit's texts in Russian, as the program shows them.
    QTranslator* translator = InstallToolkitTranslations(*qApp);
    Modal.When<TResult_Form>([&](TResult_Form& results) {
        Modal.When<TfrmDVPreview>([&](TfrmDVPreview& preview) {
            // Clears a maximised or full-screen state first, as otherwise the size set on the next
            // line would not be the one shown.
            preview.setWindowState(Qt::WindowNoState);
            preview.resize(1000, 700);
            QApplication::processEvents();
            SaveScreenshot(preview, "print_preview");
            Modal.When<TfrmDVPageSetup>([&](TfrmDVPageSetup& setup) {
                SaveScreenshot(setup, "page_setup_page");
                setup.pc->setCurrentIndex(1);
                SaveScreenshot(setup, "page_setup_header_footer");
                ++shown;
                setup.reject();
            });
            // Returns once the page set-up has been rejected, so the print dialog is opened from
            // the preview with nothing else on top.
            preview.sbPageSetup->click();
            Modal.When<QPrintDialog>([&](QPrintDialog& dialog) {
                SaveScreenshot(dialog, "print_dialog");
                ++shown;
                dialog.reject();
            });
            preview.actPrint->trigger();
        });
        results.Print_But->click();
        results.Close_But->click();
    });
    form->Action("ResultTest_SmallAction")->trigger();
    // The translator acts on the whole application, so it is taken out before it is deleted and
    // does not reach the tests that follow.
    QCoreApplication::removeTranslator(translator);
    delete translator;
    qputenv("XDG_RUNTIME_DIR", formerRuntime);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(Messages.Requests().empty());
}
