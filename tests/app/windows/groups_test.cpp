// The groups dialog and its name prompt against the database: create, rename, delete, the
// testees' group cleared, and what the dialog answers.
#include "tests/app/windows/windows_fixture.h"

#include "app/windows/groups/group_form.h"
#include "app/windows/groups/input_form.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the real groups dialog and its name prompt over the fixture's database. Both dialogs are
// modal, so a test first registers with Modal.When what to do inside the window and only then
// makes the call that opens it; the checks after ShowDialog run once the window has closed.
// Prompts opened from within the groups dialog are prepared the same way, just before the action
// that shows them. Confirmations go through Messages, which holds the prepared answer and records
// what was asked.
class Groups : public TWindowsTest
{
protected:
    // Answers the next name prompt: text typed over the default, or cancelled.
    void AnswerPrompt(const QString& text, bool ok = true, QString* shownDefault = nullptr)
    {
        // Captures by copy because the handler runs after AnswerPrompt has returned. Only the
        // pointer shownDefault is copied, so the caller's string must live until the prompt has
        // closed.
        Modal.When<TInput_Form>([=](TInput_Form& prompt) {
            QLineEdit* edit = Child<QLineEdit>(prompt, "Text_Edit");
            // Read before anything is typed, while the field still holds the text the prompt
            // opened with.
            if (shownDefault)
                *shownDefault = edit->text();
            EXPECT_EQ(Child<QLabel>(prompt, "Promt_Label")->text(), "Наименование группы");
            // Typing replaces the selection, so "Кадеты" typed over "Курсанты" gives "Кадеты" and
            // not both names joined.
            edit->selectAll();
            TypeText(edit, text);
            QTest::mouseClick(Child<QPushButton>(prompt, ok ? "OK_But" : "Cancel_But"), Qt::LeftButton);
        });
    }

    static void FocusRowByText(TGroup_Form& form, const QString& name)
    {
        TLazyStringTree* list = form.List();
        for (PLazyNode node = list->GetFirst(); node; node = list->GetNext(node))
            if (list->GetNodeText(node, 1) == name) {
                // Drops the old selection first, so the focused row is also the only selected one
                // when a command runs.
                list->ClearSelection();
                list->SetFocusedNode(node);
                list->SetSelected(node, true);
                return;
            }
        // A non-fatal failure: the test goes on with the focus where it was, so later checks may
        // fail as a consequence.
        ADD_FAILURE() << "no group " << name.toStdString();
    }

    static QString Focused(TGroup_Form& form)
    {
        TLazyStringTree* list = form.List();
        return list->FocusedNode() ? list->GetNodeText(list->FocusedNode(), 1) : QString();
    }
};

} // namespace

TEST_F(Groups, ClosingWithoutACommandAnswersFalse)
{
    NewGroup("Студенты");
    Modal.When<TGroup_Form>([](TGroup_Form& form) {
        EXPECT_EQ(form.windowTitle(), "Группы тестируемых");
        EXPECT_EQ(form.List()->RootNodeCount(), 1u);
        QTest::mouseClick(Child<QPushButton>(form, "Cancel_But"), Qt::LeftButton);
    });
    EXPECT_FALSE(TGroup_Form::ShowDialog());
}

// Escape in the list, which has the focus, closes the window as its close button does.
TEST_F(Groups, EscapeInTheListClosesTheWindow)
{
    NewGroup("Студенты");
    Modal.When<TGroup_Form>([](TGroup_Form& form) {
        form.List()->setFocus();
        QTest::keyClick(form.List(), Qt::Key_Escape);
        if (form.isVisible()) {
            ADD_FAILURE() << "Escape left the window open";
            // Closes the window when Escape did not, since otherwise ShowDialog would keep waiting
            // and the test would hang.
            form.reject();
        }
    });
    EXPECT_FALSE(TGroup_Form::ShowDialog());
}

TEST_F(Groups, CreatingFocusesTheNewGroupAndAnswersTrue)
{
    NewGroup("Студенты");
    NewGroup("Курсанты");
    Modal.When<TGroup_Form>([&](TGroup_Form& form) {
        // Has to come before the trigger, which opens the prompt and returns only after it is
        // answered. That is why the row count can be checked on the next line.
        AnswerPrompt("Аспиранты");
        Child<QAction>(form, "AddGroup_Action")->trigger();
        EXPECT_EQ(form.List()->RootNodeCount(), 3u);
        EXPECT_EQ(Focused(form), "Аспиранты");
        EXPECT_TRUE(form.IsGroupsChanged());
        // An empty name, or a cancelled prompt, creates nothing.
        AnswerPrompt({}, true);
        Child<QAction>(form, "AddGroup_Action")->trigger();
        AnswerPrompt("Отменено", false);
        Child<QAction>(form, "AddGroup_Action")->trigger();
        EXPECT_EQ(form.List()->RootNodeCount(), 3u);
        // Closing by reject still makes ShowDialog answer true: the result tells whether groups
        // changed, not which button closed the window.
        form.reject();
    });
    EXPECT_TRUE(TGroup_Form::ShowDialog());
}

TEST_F(Groups, RenamingStoresOnlyANewNonEmptyName)
{
    NewGroup("Студенты");
    // The id is kept so that the stored name can be read back from the same record after the
    // rename.
    const int cadets = NewGroup("Курсанты");
    Modal.When<TGroup_Form>([&](TGroup_Form& form) {
        FocusRowByText(form, "Курсанты");
        QString shown;
        AnswerPrompt("Отменено", false, &shown);
        Child<QAction>(form, "EditGroup_Action")->trigger();
        EXPECT_EQ(shown, "Курсанты");
        // Confirms the prompt with the name unchanged, which must not count as a change, just like
        // the cancelled prompt before it.
        AnswerPrompt("Курсанты");
        Child<QAction>(form, "EditGroup_Action")->trigger();
        EXPECT_FALSE(form.IsGroupsChanged());
        AnswerPrompt("Кадеты");
        Child<QAction>(form, "EditGroup_Action")->trigger();
        EXPECT_TRUE(form.IsGroupsChanged());
        EXPECT_EQ(Focused(form), "Кадеты");
        form.reject();
    });
    EXPECT_TRUE(TGroup_Form::ShowDialog());
    TGroup group;
    group.Group_ID = cadets;
    // Reads the record again through the data module, so the check covers what was stored and not
    // only what the list shows.
    ASSERT_TRUE(Main_DataModule->RefreshGroup(cadets));
    ASSERT_TRUE(Main_DataModule->GetGroup(group));
    EXPECT_EQ(group.Group_Name, "Кадеты");
}

TEST_F(Groups, DeletingAsksClearsTheTesteesGroupAndFocusesTheFirstRow)
{
    const int db = NewCollection();
    NewGroup("Студенты");
    const int cadets = NewGroup("Курсанты");
    TUser user;
    user.DB_ID = db;
    user.Name = "Орлов";
    user.Group_ID = cadets;
    const int userId = Main_DataModule->UpdateUser(TypeActionInsert, user);
    Modal.When<TGroup_Form>([&](TGroup_Form& form) {
        // Creating a group moves the focus to it, so the focus has to be put back on "Курсанты"
        // before deleting. It also makes three rows, so two remain after the deletion.
        AnswerPrompt("Аспиранты");
        Child<QAction>(form, "AddGroup_Action")->trigger();
        FocusRowByText(form, "Курсанты");
        // The answer is set before the trigger because the question is asked and answered while
        // the action runs. No must leave all three rows in place.
        Messages.Answer(TMsgResult::No);
        Child<QAction>(form, "DelGroup_Action")->trigger();
        ASSERT_EQ(Messages.Requests().size(), 1u);
        EXPECT_EQ(Messages.Requests()[0].Caption, "Подтверждение удаления группы");
        EXPECT_EQ(Messages.Requests()[0].Text, "Вы действительно хотите удалить группу?");
        EXPECT_EQ(Messages.Requests()[0].DefaultButton, TMsgResult::No);
        EXPECT_EQ(form.List()->RootNodeCount(), 3u);
        Messages.Answer(TMsgResult::Yes);
        Child<QAction>(form, "DelGroup_Action")->trigger();
        EXPECT_EQ(form.List()->RootNodeCount(), 2u);
        EXPECT_EQ(form.List()->FocusedNode(), form.List()->GetFirst());
        form.reject();
    });
    EXPECT_TRUE(TGroup_Form::ShowDialog());
    // -1 means no group. The testee's record outlives the group and only loses its reference to
    // it.
    EXPECT_EQ(StoredUser(userId, db).Group_ID, -1);
}

TEST_F(Groups, WithoutGroupsRenameAndDeleteAreDisabledAndDoNothing)
{
    Modal.When<TGroup_Form>([&](TGroup_Form& form) {
        EXPECT_FALSE(Child<QAction>(form, "EditGroup_Action")->isEnabled());
        EXPECT_FALSE(Child<QAction>(form, "DelGroup_Action")->isEnabled());
        EXPECT_TRUE(Child<QAction>(form, "AddGroup_Action")->isEnabled());
        // Calls the methods directly, past the disabled actions, so they must themselves cope with
        // no focused group. Reaching the confirmation would leave an entry in Messages.
        form.EditGroup();
        form.DelGroup();
        EXPECT_TRUE(Messages.Requests().empty());
        form.reject();
    });
    EXPECT_FALSE(TGroup_Form::ShowDialog());
}

TEST_F(Groups, ThePromptAnswersTheTextOrTheDefault)
{
    Modal.When<TInput_Form>([](TInput_Form& prompt) {
        EXPECT_EQ(prompt.windowTitle(), "Заголовок");
        EXPECT_TRUE(Child<QLineEdit>(prompt, "Text_Edit")->hasFocus());
        TypeText(Child<QLineEdit>(prompt, "Text_Edit"), "!");
        // A cancelled prompt gives back the default, so the typed "!" must not appear in the
        // answer.
        prompt.reject();
    });
    EXPECT_EQ(TInput_Form::Execute("Заголовок", "Вопрос", "было"), "было");
    Modal.When<TInput_Form>([](TInput_Form& prompt) {
        QLineEdit* edit = Child<QLineEdit>(prompt, "Text_Edit");
        // Types ten characters more than the field takes: of 60, the first 50 stay, and Execute
        // returns exactly those.
        TypeText(edit, QString(60, QLatin1Char('x')));
        EXPECT_EQ(edit->text().size(), 50);
        QTest::mouseClick(Child<QPushButton>(prompt, "OK_But"), Qt::LeftButton);
    });
    EXPECT_EQ(TInput_Form::Execute("Заголовок", "Вопрос", {}), QString(50, QLatin1Char('x')));
}
