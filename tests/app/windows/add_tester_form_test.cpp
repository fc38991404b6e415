// The testee dialog against the database: new and stored testees, the fields, the age limits,
// the group list, a failed write that keeps the dialog open, and the groups hook.
#include "tests/app/windows/windows_fixture.h"

#include "app/windows/collections/db_edit_form.h"
#include "app/windows/controls/up_down.h"
#include "app/windows/dialogs/add_tester_form.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/groups/input_form.h"
#include "platform/beep.h"
#include "platform/event_guard.h"
#include "tests/support/window_picture.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

// Plays the part of a user on the testee dialog: a test prepares a TUser, gives Run a script that
// types and clicks, and then compares the TUser with rows read back from the database. The script
// has to end by closing the dialog, by an accepted OK, Cancel or reject(), because Run gives its
// answer after that. One collection and two groups exist before a test body starts, and the first
// group created is the first item of the group list.
class AddTesterForm : public TWindowsTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before its helpers are used. The order of the two groups
        // matters: tests take index 0 of the combo for GroupA and index 1 for GroupB. By name
        // "Курсанты" would sort first, so those indexes also show that the list is not
        // alphabetical.
        TWindowsTest::SetUp();
        Db = NewCollection();
        GroupA = NewGroup("Студенты");
        GroupB = NewGroup("Курсанты");
    }

    // Shows the dialog for user with action run on it once it is open.
    bool Run(TUser& user, std::function<void(TAddTester_Form&)> action)
    {
        // The script is registered before ShowDialog, which returns once the dialog has closed.
        // That is why scripts may capture the locals of a test by reference.
        Modal.When<TAddTester_Form>(std::move(action));
        return TAddTester_Form::ShowDialog(user);
    }

    // User_ID keeps its default of -1, which marks a testee without a row yet: the dialog then
    // shows the title for adding, and OK inserts.
    TUser NewUser() const
    {
        TUser user;
        user.DB_ID = Db;
        return user;
    }

    // Replaces the content of the field. The new text is typed rather than set, so the limits of
    // the field act on it as they do for a user. An empty text leaves the field cleared.
    static void Type(TAddTester_Form& form, const char* name, const QString& text)
    {
        QLineEdit* edit = Child<QLineEdit>(form, name);
        edit->clear();
        TypeText(edit, text);
    }
    static void Click(TAddTester_Form& form, const char* name)
    {
        QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton);
    }
    static QString Text(TAddTester_Form& form, const char* name) { return Child<QLineEdit>(form, name)->text(); }
    static QComboBox& Combo(TAddTester_Form& form, const char* name) { return *Child<QComboBox>(form, name); }

    // The ids are filled in by SetUp. GoogleTest builds a new fixture object for each test, so no
    // id carries over from one test to the next.
    int Db = -1;
    int GroupA = -1;
    int GroupB = -1;
};

} // namespace

TEST_F(AddTesterForm, ANewTesteeStartsEmptyAtAge25AndIsStoredWithNullSexAndGroup)
{
    TUser user = NewUser();
    const bool stored = Run(user, [&](TAddTester_Form& form) {
        EXPECT_EQ(form.windowTitle(), "Добавление нового тестируемого");
        EXPECT_EQ(form.size(), QSize(326, 220));
        EXPECT_EQ(form.HelpContext(), 8);
        EXPECT_EQ(Text(form, "FIO_Edit"), "");
        // The age is prefilled and the script never touches it, so AGE = 25 in the query below
        // shows that the prefilled value is what gets stored.
        EXPECT_EQ(Text(form, "Age_Edit"), "25");
        EXPECT_EQ(Combo(form, "Sex_ComboBox").currentIndex(), -1);
        QComboBox& groups = Combo(form, "Group_ComboBox");
        EXPECT_EQ(groups.currentIndex(), -1);
        // Asserted rather than expected, since the next lines read the items at 0 and 1. The item
        // data holds the group id that goes into the testee.
        ASSERT_EQ(groups.count(), 2);
        EXPECT_EQ(groups.itemText(0), "Студенты");
        EXPECT_EQ(groups.itemData(0).toInt(), GroupA);
        EXPECT_EQ(groups.itemText(1), "Курсанты");
        EXPECT_EQ(groups.itemData(1).toInt(), GroupB);
        EXPECT_EQ(Child<QPushButton>(form, "Groups_Button")->toolTip(), "Управление группами");
        Type(form, "FIO_Edit", "Иванов Пётр");
        Click(form, "OK_But");
    });
    ASSERT_TRUE(stored);
    ASSERT_GT(user.User_ID, 0);
    EXPECT_TRUE(Messages.Requests().empty());
    // The row is looked up with SQL on its own connection, so the check does not depend on what
    // the dialog put into user. Unselected combos must arrive as NULL, hence "is null": in SQL a
    // comparison with = never matches NULL.
    TScopedConnection c(dbs.UserFile());
    EXPECT_EQ(c.Scalar(QString("select count(*) from USERS where USER_ID = %1 and FIO = 'Иванов Пётр' and DB_ID = %2 "
                               "and SEX is null and GROUP_ID is null and AGE = 25")
                           .arg(user.User_ID)
                           .arg(Db))
                  .toInt(),
              1);
}

TEST_F(AddTesterForm, AnEmptyNameIsRefusedAndTheDialogStaysOpen)
{
    TUser user = NewUser();
    const bool stored = Run(user, [&](TAddTester_Form& form) {
        // A name of three spaces counts as empty too. Both tries run in the same open dialog, so
        // the first refusal must leave it usable for the second.
        for (const QString& name : {QString(), QString("   ")}) {
            Type(form, "FIO_Edit", name);
            Click(form, "OK_But");
            EXPECT_TRUE(form.isVisible());
        }
        // Two refused tries give two message boxes, one each.
        ASSERT_EQ(Messages.Requests().size(), 2u);
        const TMessageBoxRequest& box = Messages.Requests()[0];
        EXPECT_EQ(box.Caption, "Ошибка ввода данных");
        EXPECT_EQ(box.Text, "Не заполнено обязательное для заполнения поле \"Ф.И.О.\"! Повторите ввод.");
        EXPECT_EQ(box.Icon, TMsgIcon::Information);
        Click(form, "Cancel_But");
    });
    // Neither refusal nor Cancel leaves a trace: the answer is false, the id is still -1 and the
    // table is empty.
    EXPECT_FALSE(stored);
    EXPECT_EQ(user.User_ID, -1);
    TScopedConnection c(dbs.UserFile());
    EXPECT_EQ(c.Scalar("select count(*) from USERS").toInt(), 0);
}

TEST_F(AddTesterForm, AStoredTesteeIsShownAndItsChangesAreWrittenBack)
{
    TUser given = NewUser();
    given.Name = "Петрова Анна";
    given.Sex = "Ж";
    given.Age = 31;
    given.Group_ID = GroupB;
    // The row is written through the data module, without the dialog. An insert returns the new
    // id, which the rest of the test uses to find the testee.
    given.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, given);
    ASSERT_GT(given.User_ID, 0);
    // The testee is read back, so the dialog starts from what the database holds, not from the
    // hand-filled struct.
    TUser user = StoredUser(given.User_ID, Db);

    const bool cancelled = Run(user, [&](TAddTester_Form& form) {
        EXPECT_EQ(form.windowTitle(), "Корректировка данных тестируемого");
        EXPECT_EQ(Text(form, "FIO_Edit"), "Петрова Анна");
        // Sex is stored as one letter and shown as a word: "Ж" appears as "Женский". Index 0,
        // chosen in the second run, is stored as "М".
        EXPECT_EQ(Combo(form, "Sex_ComboBox").currentText(), "Женский");
        EXPECT_EQ(Text(form, "Age_Edit"), "31");
        EXPECT_EQ(Combo(form, "Group_ComboBox").currentText(), "Курсанты");
        Type(form, "FIO_Edit", "Другая");
        Click(form, "Cancel_But");
    });
    EXPECT_FALSE(cancelled);
    // The typed name stayed in the dialog. The TUser of the caller is unchanged after Cancel, so
    // the second run can start from it.
    EXPECT_EQ(user.Name, "Петрова Анна");

    const bool stored = Run(user, [&](TAddTester_Form& form) {
        Type(form, "FIO_Edit", "Петров Антон");
        Combo(form, "Sex_ComboBox").setCurrentIndex(0);
        // An emptied age is accepted and means no age: it is read back as -1, not as 0 or the 25
        // of a new testee.
        Type(form, "Age_Edit", "");
        Combo(form, "Group_ComboBox").setCurrentIndex(0);
        Click(form, "OK_But");
    });
    ASSERT_TRUE(stored);
    // The same id and a single row in the table together show that OK updated the row and did not
    // insert a second one.
    EXPECT_EQ(user.User_ID, given.User_ID);
    const TUser read = StoredUser(given.User_ID, Db);
    EXPECT_EQ(read.Name, "Петров Антон");
    EXPECT_EQ(read.Sex, "М");
    EXPECT_EQ(read.Age, -1);
    EXPECT_EQ(read.Group_ID, GroupA);
    EXPECT_EQ(read.Group_Name, "Студенты");
    TScopedConnection c(dbs.UserFile());
    EXPECT_EQ(c.Scalar("select count(*) from USERS").toInt(), 1);
}

TEST_F(AddTesterForm, ATesteeStoredWithoutAnAgeOrKnownSexKeepsThemWhenOnlyTheNameChanges)
{
    // Age, sex and group are left at their defaults, so the stored testee has none of them.
    TUser given = NewUser();
    given.Name = "Без возраста";
    given.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, given);
    TUser user = StoredUser(given.User_ID, Db);
    ASSERT_TRUE(Run(user, [&](TAddTester_Form& form) {
        // The 25 is for new testees. A stored one without an age shows an empty field, otherwise
        // saving a changed name would give it an age nobody entered.
        EXPECT_EQ(Text(form, "Age_Edit"), "");
        EXPECT_EQ(Combo(form, "Sex_ComboBox").currentIndex(), -1);
        EXPECT_EQ(Combo(form, "Group_ComboBox").currentIndex(), -1);
        Type(form, "FIO_Edit", "Без возраста и пола");
        Click(form, "OK_But");
    }));
    const TUser read = StoredUser(given.User_ID, Db);
    EXPECT_EQ(read.Name, "Без возраста и пола");
    EXPECT_EQ(read.Age, -1);
    EXPECT_EQ(read.Sex, "");
    EXPECT_EQ(read.Group_ID, -1);
}

TEST_F(AddTesterForm, TheAgeTakesTwoDigitsAndTheUpDownStepsWithin5And99)
{
    struct TCase
    {
        QString Typed;     // typed into the emptied edit
        int Steps;         // up-down clicks: up when positive, down when negative (from the
                           // edit's number, or from the last position when it has none)
        bool ArrowKeys;    // the steps by the Up and Down keys instead
        QString Expected;  // the edit afterwards
    };
    // The cases share one open dialog, and the first must stay first: its edit is empty, so the
    // step starts from the last position, the initial 25, and gives 26. Steps stop at the limits:
    // 98 up three times ends at 99, 6 down three times at 5, and 3 up once gives 5, not 4. Of
    // "123" the third digit is refused, and of "4a2" the letter.
    const TCase cases[] = {
        {"", 1, false, "26"},   {"98", 3, false, "99"}, {"6", -3, false, "5"},  {"20", 1, true, "21"}, {"20", -2, true, "18"},
        {"123", 0, false, "12"}, {"4a2", 0, false, "42"}, {"3", 1, false, "5"},
    };
    TUser user = NewUser();
    Run(user, [&](TAddTester_Form& form) {
        QLineEdit* age = Child<QLineEdit>(form, "Age_Edit");
        auto* upDown = Child<TUpDown>(form, "UpDown1");
        EXPECT_EQ(upDown->Min(), 5);
        EXPECT_EQ(upDown->Max(), 99);
        EXPECT_EQ(age->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        for (const TCase& c : cases) {
            // Clearing the edit does not reset the position of the up-down, which the first case
            // relies on.
            age->clear();
            TypeText(age, c.Typed);
            for (int i = 0; i < std::abs(c.Steps); ++i) {
                // The keys go to the edit, the clicks to the buttons of the up-down; both must
                // move the number in the same way.
                if (c.ArrowKeys)
                    QTest::keyClick(age, c.Steps > 0 ? Qt::Key_Up : Qt::Key_Down);
                else
                    QTest::mouseClick(upDown->findChild<QToolButton*>(c.Steps > 0 ? "Up" : "Down"), Qt::LeftButton);
            }
            EXPECT_EQ(age->text(), c.Expected) << c.Typed.toStdString() << " " << c.Steps;
        }
        Click(form, "Cancel_But");
    });
}

TEST_F(AddTesterForm, AFailedWriteKeepsTheDialogOpenWithWhatWasTypedForAnotherTry)
{
    TUser user = NewUser();
    const bool stored = Run(user, [&](TAddTester_Form& form) {
        Type(form, "FIO_Edit", "Сидоров");
        Combo(form, "Group_ComboBox").setCurrentIndex(1);
        // The chosen group disappears before OK: the database refuses the testee.
        TGroup gone;
        // The id is enough for a delete, which returns the id of the deleted group when it
        // succeeds. The combo was filled earlier and still offers the group.
        gone.Group_ID = GroupB;
        ASSERT_EQ(Main_DataModule->UpdateGroup(TypeActionDelete, gone), GroupB);
        Click(form, "OK_But");
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(Messages.Requests().size(), 1u);
        EXPECT_EQ(Messages.Requests()[0].Caption, "Error");
        EXPECT_EQ(Text(form, "FIO_Edit"), "Сидоров");
        EXPECT_EQ(Text(form, "Age_Edit"), "25");
        // The failed insert left no id behind, so the testee still counts as new when OK is
        // clicked again.
        EXPECT_EQ(form.User().User_ID, -1);
        // GroupA still exists, so this one change makes the second try succeed with the name typed
        // before the failure.
        Combo(form, "Group_ComboBox").setCurrentIndex(0);
        Click(form, "OK_But");
    });
    ASSERT_TRUE(stored);
    const TUser read = StoredUser(user.User_ID, Db);
    EXPECT_EQ(read.Name, "Сидоров");
    EXPECT_EQ(read.Group_ID, GroupA);
}

TEST_F(AddTesterForm, TheGroupsButtonOpensTheGroupsDialog)
{
    TUser user = NewUser();
    EXPECT_FALSE(Run(user, [&](TAddTester_Form& form) {
        // Registered from inside the outer script, ahead of the click that opens the second
        // dialog. It closes that dialog without changing a group, so IsGroupsChanged stays false
        // and Cancel answers false.
        Modal.When<TGroup_Form>([](TGroup_Form& groups) {
            EXPECT_EQ(groups.List()->RootNodeCount(), 2u);
            groups.reject();
        });
        Click(form, "Groups_Button");
        EXPECT_TRUE(Messages.Requests().empty());
        EXPECT_FALSE(form.IsGroupsChanged());
        Click(form, "Cancel_But");
    }));
}

TEST_F(AddTesterForm, ChangedGroupsRefillTheListSelectTheStoredGroupAndMakeCancelAnswerTrue)
{
    TUser given = NewUser();
    given.Name = "Орлов";
    given.Group_ID = GroupB;
    given.User_ID = Main_DataModule->UpdateUser(TypeActionInsert, given);
    TUser user = StoredUser(given.User_ID, Db);
    struct TCase
    {
        bool Changes;
        bool Expected;
    };
    for (const TCase c : {TCase{false, false}, TCase{true, true}}) {
        int groupC = -1;
        // Stands in for the groups dialog and reports whether groups changed. The lambda refers to
        // c and groupC of this pass, so the former runner has to be back before the pass ends.
        const TGroupsDialogRunner previous = SetGroupsDialogRunner([&](QWidget* parent) {
            EXPECT_NE(parent, nullptr);
            if (c.Changes)
                groupC = NewGroup("Новая группа");
            return c.Changes;
        });
        const bool answer = Run(user, [&](TAddTester_Form& form) {
            QComboBox& groups = Combo(form, "Group_ComboBox");
            // Picks GroupA while the stored testee belongs to GroupB, so the selection afterwards
            // tells the cases apart: without a change the choice stays, after a refill the stored
            // group is selected.
            groups.setCurrentIndex(0);
            Click(form, "Groups_Button");
            EXPECT_EQ(form.IsGroupsChanged(), c.Changes);
            if (c.Changes) {
                ASSERT_EQ(groups.count(), 3);
                EXPECT_EQ(groups.itemData(2).toInt(), groupC);
                EXPECT_EQ(groups.currentText(), "Курсанты"); // the stored group, not the one chosen
            } else {
                EXPECT_EQ(groups.currentText(), "Студенты");
            }
            Type(form, "FIO_Edit", "Не сохранено");
            Click(form, "Cancel_But");
        });
        SetGroupsDialogRunner(previous);
        // True after Cancel means here that the groups changed, not that the testee was saved: the
        // name typed before Cancel must not reach user.
        EXPECT_EQ(answer, c.Expected);
        EXPECT_EQ(user.Name, "Орлов");
        EXPECT_EQ(user.User_ID, given.User_ID);
        // Takes the added group away again, which leaves the two groups from SetUp.
        if (c.Changes) {
            TGroup group;
            group.Group_ID = groupC;
            Main_DataModule->UpdateGroup(TypeActionDelete, group);
        }
    }
    EXPECT_TRUE(Messages.Requests().empty());
}

// A name longer than its field takes was cut without a word. Typed on past the column's size or
// pasted whole, the field keeps what fits, beeps and says under itself how much it takes; a name
// that fits is taken silently. In each window that takes a name.
TEST_F(AddTesterForm, ANameTooLongForItsFieldIsCutWithANotice)
{
    int beeps = 0;
    const auto formerBeep = SetBeepSink([&beeps] { ++beeps; });
    // Declared after beeps and formerBeep, so it is destroyed before them, and the sink that
    // refers to beeps is gone before the counter is. This also holds when the test ends early.
    auto restoreBeep = OnScopeExit([&formerBeep] { SetBeepSink(formerBeep); });
    using TCheck = std::function<void(QDialog&, QLineEdit&)>;
    const struct
    {
        const char* Window;
        int Length;
        // Opens the window, passes its name field to the check and then rejects the dialog, so no
        // name is stored.
        std::function<void(const TCheck&)> Open;
    } cases[] = {
        {"testee", 200, [&](const TCheck& check) {
             TUser user = NewUser();
             Run(user, [&](TAddTester_Form& form) {
                 check(form, *Child<QLineEdit>(form, "FIO_Edit"));
                 form.reject();
             });
         }},
        {"collection", 50, [&](const TCheck& check) {
             Modal.When<TDBEdit_Form>([&](TDBEdit_Form& form) {
                 check(form, *Child<QLineEdit>(form, "DB_Edit"));
                 form.reject();
             });
             TDatabase database;
             TDBEdit_Form::Execute(database);
         }},
        {"group-name", 50, [&](const TCheck& check) {
             Modal.When<TInput_Form>([&](TInput_Form& form) {
                 check(form, *Child<QLineEdit>(form, "Text_Edit"));
                 form.reject();
             });
             TInput_Form::Execute(QStringLiteral("Создать группу"), QStringLiteral("Наименование группы"), {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Window);
        const QString notice = QStringLiteral("В поле помещается не более %1 символов: лишнее не введено.").arg(c.Length);
        // Set on the last line of the check. It stays false if the window never opened or if an
        // ASSERT left the check early, since such an ASSERT returns from the lambda and not from
        // the test.
        bool checked = false;
        c.Open([&](QDialog& dialog, QLineEdit& edit) {
            QApplication::setActiveWindow(&dialog);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            edit.setFocus();
            edit.clear();
            QToolTip::hideText();
            // Reset after the field is cleared, so the counts below come from the typing and the
            // paste alone.
            beeps = 0;
            // Cyrillic letters take two bytes each in UTF-8, so a full field of them shows that
            // the limit counts characters, not bytes. Exactly Length characters must pass without
            // beep or tip.
            const QString fits(c.Length, QChar(u'я'));
            TypeText(&edit, fits);
            EXPECT_EQ(edit.text(), fits);
            EXPECT_EQ(beeps, 0);
            EXPECT_FALSE(QToolTip::isVisible());

            TypeText(&edit, QStringLiteral("ж"));
            EXPECT_EQ(edit.text(), fits);
            EXPECT_EQ(beeps, 1);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), notice);
            // QToolTip does not hand out its widget, so the tip is found among the visible
            // top-level windows by its window type.
            QWidget* tip = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() == Qt::ToolTip)
                    tip = w;
            ASSERT_NE(tip, nullptr);
            // Both points are taken to global coordinates, as the tip is a window of its own: its
            // top edge must not lie above the bottom edge of the field.
            EXPECT_GE(tip->mapToGlobal(QPoint()).y(), edit.mapToGlobal(QPoint(0, edit.height())).y())
                << "the tip is under the field";
            SaveScreenshot(GrabWithPopup(dialog, *tip), QStringLiteral("name-cut-") + c.Window);

            QToolTip::hideText();
            edit.clear();
            // For a limit of 50 this is 40 letters "а" and 30 "б", 70 in all, of which 40 and 10
            // remain. The two letters show that the start of the paste is kept and its end is cut.
            const QString pasted = QString(c.Length - 10, QChar(u'а')) + QString(30, QChar(u'б'));
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(edit.text(), pasted.left(c.Length));
            // One beep from the extra letter and one from the paste: a cut paste beeps once, not
            // once for each lost character.
            EXPECT_EQ(beeps, 2);
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), notice);
            QToolTip::hideText();
            checked = true;
        });
        Modal.Clear();
        EXPECT_TRUE(checked);
    }
}
