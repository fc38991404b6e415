// Pictures of the main window on the demo collections and of the collection, group and search
// dialogs, for people to look at.
#include "tests/app/windows/main_window_fixture.h"

#include "app/windows/collections/collection_password.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/collections/db_form.h"
#include "app/windows/dialogs/search_form.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/groups/input_form.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

namespace {

class WindowScreenshots : public TMainWindowTest
{
protected:
    // The demo collections and testees of scripts/prepare-demo in the fresh user database.
    void SetUp() override
    {
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start("isql-fb", {"-q", "-b", "-ch", "UTF8", "-user", "SYSDBA", dbs.UserFile(), "-i",
                               SourceDir() + "/db/user_demo.sql"});
        ASSERT_TRUE(isql.waitForFinished(60000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
        TMainWindowTest::SetUp();
        Db = 1;
    }
};

} // namespace

TEST_F(WindowScreenshots, ChooserMainWindowAndItsDialogsOnTheDemoData)
{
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
        TDBEdit_Form::Execute(fresh, &chooser);
        chooser.OkClick();
    });
    ASSERT_TRUE(TDB_Form::Execute(start, "Открыть"));
    EXPECT_EQ(start.DB_ID, 1);

    auto form = OpenMain(start.DB_ID, start.DB_Name);
    TLazyStringTree* list = form->UsersGrid();
    ASSERT_EQ(list->RootNodeCount(), 8u);
    TLTHeaderHitInfo hit;
    hit.Column = 1;
    hit.HitPosition = {hhiOnColumn};
    list->DoHeaderClick(hit);
    FocusRow(list, 2);
    ShowAndPaint(*form);
    SaveScreenshot(*form, "main_window");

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
        groups.EditGroup();
        groups.reject();
    });
    form->Action("Group_SmallAction")->trigger();
}
