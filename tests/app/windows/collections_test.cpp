// The collection chooser and the collection dialog against the database: selection, enabling,
// create, edit with and without the password, protected collections, and deleting.
#include "tests/app/windows/windows_fixture.h"

#include "app/data/list_databases.h"
#include "app/screening/launcher/input_password_form.h"
#include "app/windows/collections/collection_password.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/collections/db_form.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Answers the password prompt with a scripted result and records what it was asked.
struct TPromptRecorder
{
    // Installs itself in place of the current prompt and keeps that one for later. The runner
    // holds this pointer, so the recorder must stay at its address for as long as it is installed.
    TPromptRecorder()
    {
        FPrevious = SetPasswordPromptRunner([this](const QString& caption, const QString& password, QWidget*) {
            Captions << caption;
            Passwords << password;
            return Answer;
        });
    }
    // Puts the former runner back, so no call can reach the recorder after it is gone.
    ~TPromptRecorder() { SetPasswordPromptRunner(FPrevious); }
    // Lets a test bring the replaced prompt back while the recorder still exists.
    const TPasswordPromptRunner& Previous() const { return FPrevious; }

    // Read at the moment of each prompt, so a test can change it between two clicks in an open
    // dialog. True stands for the right password, false for a cancelled prompt.
    bool Answer = true;
    QStringList Captions;
    // Holds the password the prompt was given to compare with, not something a user typed.
    QStringList Passwords;

private:
    TPasswordPromptRunner FPrevious;
};

// Tests run the chooser with a script and then look at the TDatabase it filled or at the stored
// list. Password prompts are answered by the Prompt member, which is in place before the test body
// starts, so a protected collection opens without a second dialog unless a test sets Answer to
// false.
class Collections : public TWindowsTest
{
protected:
    // Adds the collection through the list itself, without the dialog, and returns its id. The -1
    // stands for a collection that has no id yet.
    int NewProtected(const QString& name, const QString& password)
    {
        TListDatabases list;
        return list.Insert(TDatabase{-1, name, password});
    }

    // Runs the chooser over database with action on it; answers Execute's result.
    bool RunChooser(TDatabase& database, std::function<void(TDB_Form&)> action, const QString& caption = "Открыть")
    {
        // The script is registered first, because Execute returns after the chooser has closed.
        // The database parameter works both ways: its id decides which row is selected at the
        // start, and an accepted choice is written into it.
        Modal.When<TDB_Form>(std::move(action));
        return TDB_Form::Execute(database, caption);
    }

    // Finds the row by the name in column 1, as column 0 holds the lock, and takes the first
    // match. The old selection is cleared so that one row remains selected, and the focus moves
    // along with it. An unknown name fails the test but leaves the selection as it was.
    static void Select(TDB_Form& form, const QString& name)
    {
        TLazyStringTree* list = form.List();
        for (PLazyNode node = list->GetFirst(); node; node = list->GetNext(node))
            if (list->GetNodeText(node, 1) == name) {
                list->ClearSelection();
                list->SetSelected(node, true);
                list->SetFocusedNode(node);
                return;
            }
        ADD_FAILURE() << "no collection " << name.toStdString();
    }

    static void FillEdit(TDBEdit_Form& dialog, const char* name, const QString& text)
    {
        // Replaces the text by key presses, Delete for an empty text. Edits made by a user set the
        // modified flag of a QLineEdit, which setText() would reset, and the password tests depend
        // on the difference between a touched and an untouched field.
        QLineEdit* edit = Child<QLineEdit>(dialog, name);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            TypeText(edit, text);
    }

    TPromptRecorder Prompt;
};

} // namespace

TEST_F(Collections, TheChooserSelectsTheGivenCollectionOrTheFirstAndHandsBackTheChosenOne)
{
    const int clinic = NewCollection("Клиника");
    const int school = NewProtected("Школа", "ключ");
    // The id 0 belongs to neither collection, so the chooser falls back to the first row.
    TDatabase start{0, {}, {}};
    EXPECT_TRUE(RunChooser(start, [&](TDB_Form& form) {
        TLazyStringTree* list = form.List();
        ASSERT_EQ(list->RootNodeCount(), 2u);
        EXPECT_EQ(list->GetFirstSelected(), list->GetFirst());
        EXPECT_EQ(form.windowTitle(), "Выбор базы данных");
        EXPECT_EQ(Child<QPushButton>(form, "Cancel_But")->toolTip(), "Выйти из программы");
        Select(form, "Школа");
        QTest::mouseClick(Child<QPushButton>(form, "OK_But"), Qt::LeftButton);
    }));
    EXPECT_EQ(start.DB_ID, school);
    EXPECT_EQ(start.DB_Name, "Школа");
    EXPECT_EQ(start.DB_Password, "ключ");
    // Opening "Школа" asked once, and the recorder's default answer let it through.
    EXPECT_EQ(Prompt.Captions, QStringList{"Ввод пароля"});

    // From the main window the open collection is selected; cancelling answers false.
    TDatabase open{school, "Школа", "ключ"};
    EXPECT_FALSE(RunChooser(open, [&](TDB_Form& form) {
        EXPECT_EQ(form.List()->GetNodeText(form.List()->GetFirstSelected(), 1), "Школа");
        QTest::mouseClick(Child<QPushButton>(form, "Cancel_But"), Qt::LeftButton);
    }));
    EXPECT_EQ(open.DB_ID, school);
    (void)clinic;
}

TEST_F(Collections, AProtectedCollectionNeedsItsPasswordToBeOpenedAndAnUnprotectedOneNever)
{
    NewCollection("Клиника");
    NewProtected("Школа", "ключ");
    TDatabase chosen{0, {}, {}};
    // With this answer a protected collection cannot be opened, while one without a password must
    // still open.
    Prompt.Answer = false;
    EXPECT_TRUE(RunChooser(chosen, [&](TDB_Form& form) {
        Select(form, "Школа");
        form.OkClick();
        EXPECT_TRUE(form.isVisible()); // a cancelled prompt keeps the chooser open
        // The chooser gives the prompt the stored password to compare with.
        EXPECT_EQ(Prompt.Passwords, QStringList{"ключ"});
        Select(form, "Клиника");
        form.OkClick();
    }));
    EXPECT_EQ(chosen.DB_Name, "Клиника");
    // Still the one prompt for "Школа": opening "Клиника" in the same chooser did not ask.
    EXPECT_EQ(Prompt.Captions.size(), 1);
    // The protection picture and hint of the lock column.
    TDatabase again{0, {}, {}};
    RunChooser(again, [&](TDB_Form& form) {
        TLazyStringTree* list = form.List();
        TLTTooltipLineBreakStyle style = hlbDefault;
        // Rows follow the order of creation here, so the first is the unprotected "Клиника" and
        // the last the protected "Школа". Column 0 gives a hint for the protected one and an empty
        // text for the other.
        EXPECT_EQ(list->DoGetNodeHint(list->GetFirst(), 0, style), "");
        EXPECT_EQ(list->DoGetNodeHint(list->GetLast(), 0, style), "База данных защищена паролем");
        form.reject();
    });
}

TEST_F(Collections, WithoutCollectionsOnlyCreateWorks)
{
    TDatabase chosen{0, {}, {}};
    EXPECT_TRUE(RunChooser(chosen, [&](TDB_Form& form) {
        EXPECT_EQ(form.List()->RootNodeCount(), 0u);
        EXPECT_FALSE(Child<QPushButton>(form, "OK_But")->isEnabled());
        EXPECT_FALSE(Child<QAction>(form, "EditDB_Action")->isEnabled());
        EXPECT_FALSE(Child<QAction>(form, "DelDB_Action")->isEnabled());
        EXPECT_TRUE(Child<QAction>(form, "NewDB_Action")->isEnabled());
        // Registered before the action is triggered, since trigger() returns after the edit dialog
        // has closed. For the same reason the row count can be checked straight after it.
        Modal.When<TDBEdit_Form>([&](TDBEdit_Form& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Создание базы данных");
            FillEdit(dialog, "DB_Edit", "Клиника");
            FillEdit(dialog, "Password_Edit", "тайна");
            FillEdit(dialog, "ConfirmPassword_Edit", "тайна");
            QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
        });
        Child<QAction>(form, "NewDB_Action")->trigger();
        EXPECT_EQ(form.List()->RootNodeCount(), 1u);
        EXPECT_TRUE(Child<QPushButton>(form, "OK_But")->isEnabled());
        // The new collection can be opened without selecting it first. It has a password, so the
        // recorder is asked and answers true.
        form.OkClick();
    }));
    EXPECT_EQ(chosen.DB_Name, "Клиника");
    EXPECT_EQ(chosen.DB_Password, "тайна");
}

// The list starts with the focus and takes no Enter or Escape while it is not editing: Enter
// opens the selected collection (the default button), Escape cancels the chooser.
TEST_F(Collections, EnterAndEscapeInTheListWorkTheChoosersButtons)
{
    NewCollection("Клиника");
    // The second row, which one press of Down reaches from the first. Neither collection has a
    // password, so no prompt comes between the key and the result.
    const int school = NewCollection("Школа");
    struct TCase
    {
        Qt::Key Key;
        bool Chosen;
    };
    // Qt tells the main Enter key (Key_Return) from the one on the keypad (Key_Enter), and both
    // must open the collection.
    for (const TCase c : {TCase{Qt::Key_Return, true}, TCase{Qt::Key_Enter, true}, TCase{Qt::Key_Escape, false}}) {
        TDatabase chosen{0, {}, {}};
        EXPECT_EQ(RunChooser(chosen,
                             [&](TDB_Form& form) {
                                 // Focus and key handling need an active window, so the test waits
                                 // for it before asking for the focus widget.
                                 form.activateWindow();
                                 ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                                 EXPECT_EQ(QApplication::focusWidget(), form.List());
                                 QTest::keyClick(form.List(), Qt::Key_Down);
                                 QTest::keyClick(form.List(), c.Key);
                                 // If the key did nothing, the chooser would stay open and Execute
                                 // would not return. Rejecting it turns a hanging test into a
                                 // failed one.
                                 if (form.isVisible()) {
                                     ADD_FAILURE() << "the key left the chooser open";
                                     form.reject();
                                 }
                             }),
                  c.Chosen)
            << c.Key;
        // After Escape the id is still the 0 it started with.
        EXPECT_EQ(chosen.DB_ID, c.Chosen ? school : 0) << c.Key;
    }
}

// A password the stored form cannot hold is refused with its message while the dialog stays
// open with everything typed; a password it can hold is then stored.
TEST_F(Collections, AnUnstorablePasswordKeepsTheDialogOpenWithItsFields)
{
    TDatabase chosen{0, {}, {}};
    RunChooser(chosen, [&](TDB_Form& form) {
        Modal.When<TDBEdit_Form>([&](TDBEdit_Form& dialog) {
            FillEdit(dialog, "DB_Edit", "Клиника");
            for (const char* name : {"Password_Edit", "ConfirmPassword_Edit"}) {
                // The emoji lies outside the basic plane and takes two UTF-16 units, so it is set
                // as a whole rather than typed. setText() clears the modified flag, which is why
                // the next line sets it by hand.
                Child<QLineEdit>(dialog, name)->setText("ключ😀"); // typed as one character
                Child<QLineEdit>(dialog, name)->setModified(true);
            }
            Messages.Clear();
            QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
            ASSERT_EQ(Messages.Requests().size(), 1u);
            EXPECT_EQ(Messages.Requests()[0].Caption, "Ошибка ввода пароля");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(Child<QLineEdit>(dialog, "DB_Edit")->text(), "Клиника");
            EXPECT_EQ(Child<QLineEdit>(dialog, "Password_Edit")->text(), "ключ😀");
            EXPECT_EQ(Child<QLineEdit>(dialog, "ConfirmPassword_Edit")->text(), "ключ😀");
            // The focus returns to the password, the field to correct; the name does not have to
            // be typed again.
            EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(dialog, "Password_Edit"));
            FillEdit(dialog, "Password_Edit", "ключ");
            FillEdit(dialog, "ConfirmPassword_Edit", "ключ");
            QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
        });
        Child<QAction>(form, "NewDB_Action")->trigger();
        ASSERT_EQ(form.List()->RootNodeCount(), 1u);
        EXPECT_EQ(form.List()->GetNodeText(form.List()->GetFirst(), 1), "Клиника");
        form.OkClick();
    });
    // Still the one message from the refused password: the second OK and the opening brought no
    // other.
    EXPECT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(chosen.DB_Password, "ключ");
}

TEST_F(Collections, EditingKeepsOrReplacesOrRemovesThePasswordAndChecksTheEntries)
{
    const int school = NewProtected("Школа", "ключ");
    struct TCase
    {
        QString Password;
        QString Confirm;
        // False leaves both password fields alone. An empty password then means "keep", while
        // fields that were edited and then emptied mean "remove".
        bool Touch;
        QString Expected;
    };
    // The cases work on the same collection, each starting from the password the one before left:
    // "ключ" is kept, then becomes "новый", then is removed. Their order therefore matters.
    const TCase cases[] = {{{}, {}, false, "ключ"}, {"новый", "новый", true, "новый"}, {{}, {}, true, {}}};
    for (const TCase& c : cases) {
        TDatabase chosen{0, {}, {}};
        RunChooser(chosen, [&](TDB_Form& form) {
            Modal.When<TDBEdit_Form>([&](TDBEdit_Form& dialog) {
                EXPECT_EQ(dialog.windowTitle(), "Изменение данных базы данных");
                if (c.Touch) {
                    // A mismatch is refused first and the dialog stays open.
                    FillEdit(dialog, "Password_Edit", "раз");
                    // The mismatch also counts as editing both fields. In the last case they are
                    // emptied afterwards, which makes them touched and empty, the state that
                    // removes the password.
                    FillEdit(dialog, "ConfirmPassword_Edit", "два");
                    Messages.Clear();
                    QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
                    ASSERT_EQ(Messages.Requests().size(), 1u);
                    EXPECT_EQ(Messages.Requests()[0].Text, "Пароли не совпадают! Повторите ввод.");
                    EXPECT_TRUE(dialog.isVisible());
                    FillEdit(dialog, "Password_Edit", c.Password);
                    FillEdit(dialog, "ConfirmPassword_Edit", c.Confirm);
                }
                QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
            });
            // Editing a protected collection first asks for its current password, which the
            // recorder notes and accepts.
            Child<QAction>(form, "EditDB_Action")->trigger();
            form.reject();
        });
        // A new list reads the collection again, so the check sees what was stored and not what
        // the chooser held.
        TListDatabases list;
        EXPECT_EQ(list.GetDatabase(school).DB_Password, c.Expected);
        // In the first two cases the password asked for is "ключ", as "новый" is stored after that
        // prompt. In the last case the prompt gets "новый", so the comparison is left out there.
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(Prompt.Passwords.last(), "ключ");
        }
    }
}

TEST_F(Collections, NamesAndPasswordsHaveTheirLimitsAndAnEmptyNameIsRefused)
{
    TDatabase database;
    Modal.When<TDBEdit_Form>([&](TDBEdit_Form& dialog) {
        QLineEdit* name = Child<QLineEdit>(dialog, "DB_Edit");
        // One character over the limit in both fields: 51 typed and 50 kept for the name, 21 typed
        // and 20 kept for the password.
        TypeText(name, QString(51, QChar(u'я')));
        EXPECT_EQ(name->text().size(), 50);
        QLineEdit* password = Child<QLineEdit>(dialog, "Password_Edit");
        TypeText(password, QString(21, QLatin1Char('x')));
        EXPECT_EQ(password->text().size(), 20);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        // With the name empty, OK gives a single message, although the password holds 20
        // characters and its confirmation none.
        name->clear();
        QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
        ASSERT_EQ(Messages.Requests().size(), 1u);
        EXPECT_EQ(Messages.Requests()[0].Caption, "Ошибка ввода данных");
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    // A rejected dialog answers false and leaves the TDatabase of the caller unfilled.
    EXPECT_FALSE(TDBEdit_Form::Execute(database));
    EXPECT_TRUE(database.DB_Name.isEmpty());
}

TEST_F(Collections, DeletingAsksThenChecksThePasswordAndRefusesTheOpenCollection)
{
    const int clinic = NewCollection("Клиника");
    NewProtected("Школа", "ключ");
    // This is the collection the program has open, so it is selected at the start and is the one
    // that must not be deleted.
    TDatabase open{clinic, "Клиника", {}};
    RunChooser(open, [&](TDB_Form& form) {
        // No: nothing asked further, nothing deleted.
        Messages.Answer(TMsgResult::No);
        Child<QAction>(form, "DelDB_Action")->trigger();
        ASSERT_EQ(Messages.Requests().size(), 1u);
        EXPECT_EQ(Messages.Requests()[0].Caption, "Подтверждение удаления базы данных");
        EXPECT_TRUE(Messages.Requests()[0].Text.endsWith("удалить базу данных? "));
        EXPECT_EQ(Messages.Requests()[0].Icon, TMsgIcon::Warning);
        // No is the default button, so a hasty Enter does not delete.
        EXPECT_EQ(Messages.Requests()[0].DefaultButton, TMsgResult::No);
        // The open collection: refused after the question.
        Messages.Clear();
        Messages.Answer(TMsgResult::Yes);
        Select(form, "Клиника");
        Child<QAction>(form, "DelDB_Action")->trigger();
        // The question comes first and the refusal second: that the collection is open is reported
        // after the user has said Yes.
        ASSERT_EQ(Messages.Requests().size(), 2u);
        EXPECT_EQ(Messages.Requests()[1].Text, "Невозможно удалить открытую базу данных!");
        EXPECT_EQ(Messages.Requests()[1].Caption, "Ошибка!");
        EXPECT_EQ(form.List()->RootNodeCount(), 2u);
        // A protected one whose prompt is cancelled stays.
        Messages.Clear();
        Messages.Answer(TMsgResult::Yes);
        // The user agrees to the deletion, but the password prompt is cancelled, so both rows must
        // remain.
        Prompt.Answer = false;
        Select(form, "Школа");
        Child<QAction>(form, "DelDB_Action")->trigger();
        EXPECT_EQ(form.List()->RootNodeCount(), 2u);
        // With the password it goes, and the first row is selected.
        Messages.Answer(TMsgResult::Yes);
        Prompt.Answer = true;
        // "Школа" is still selected from the cancelled try, so the action works on the same row
        // again, this time with the password accepted.
        Child<QAction>(form, "DelDB_Action")->trigger();
        EXPECT_EQ(form.List()->RootNodeCount(), 1u);
        EXPECT_EQ(form.List()->GetFirstSelected(), form.List()->GetFirst());
        form.reject();
    });
    // Two prompts, the cancelled and the accepted one, both for "Школа". Deleting "Клиника" was
    // refused without asking for a password.
    EXPECT_EQ(Prompt.Passwords, (QStringList{"ключ", "ключ"}));
}

TEST_F(Collections, TheRealPromptAsksUntilTheRightPasswordOrCancel)
{
    NewProtected("Школа", "ключ");
    // The setter returns the runner it replaces, so passing an empty one is a way to get hold of
    // the recorder's. The next line installs the prompt that was there before the fixture.
    const TPasswordPromptRunner recorder = SetPasswordPromptRunner({});
    SetPasswordPromptRunner(Prompt.Previous());
    TDatabase chosen{0, {}, {}};
    EXPECT_TRUE(RunChooser(chosen, [&](TDB_Form& form) {
        // This time a real dialog opens on top of the chooser, so it needs its own script,
        // registered before OkClick. "Школа" is the sole row and already selected.
        Modal.When<TInputPassword_Form>([&](TInputPassword_Form& prompt) {
            EXPECT_EQ(prompt.windowTitle(), "Ввод пароля");
            TypeText(prompt.Password_Edit, "ключ");
            QTest::mouseClick(prompt.Ok_But, Qt::LeftButton);
        });
        form.OkClick();
    }));
    EXPECT_EQ(chosen.DB_Name, "Школа");
    // Brings the recorder's runner back, so the fixture is torn down from the state its
    // constructor set up.
    SetPasswordPromptRunner(recorder);
}
