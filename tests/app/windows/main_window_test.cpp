// The main window against the database: its list (columns, sorting, colours, the focused-row
// marker, the empty-click rule), the enabling rules, the testee and collection commands, and what
// survives a restart.
#include "tests/app/windows/main_window_fixture.h"

#include "app/core/form_placement.h"
#include "app/core/toolkit_translations.h"
#include "app/core/workstation_error.h"
#include "app/screening/export/ods_spreadsheet.h"
#include "app/screening/export/spreadsheet_save_dialog.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/collections/db_form.h"
#include "app/screening/blank/blank_form.h"
#include "app/screening/common/instruction_view.h"
#include "app/screening/launcher/input_password_form.h"
#include "app/screening/pelmar/cue_player.h"
#include "app/screening/pelmar/pelmar_instr_form.h"
#include "app/screening/quest/instr_form.h"
#include "app/screening/quest/test_form.h"
#include "app/screening/results/result_form.h"
#include "app/windows/dialogs/about_form.h"
#include "app/windows/dialogs/export_progress_form.h"
#include "app/windows/dialogs/options_form.h"
#include "util/colour/ut_color_button.h"
#include "app/windows/dialogs/add_tester_form.h"
#include "app/windows/groups/group_form.h"
#include "app/windows/lists/db_columns.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/event_guard.h"
#include "platform/termination_request.h"
#include "tests/support/sound_server.h"
#include "tests/support/virtual_display.h"
#include "treegrid/header/header_popup_menu.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QScreen>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <csignal>

#include "platform/ini_file.h"

namespace {

class MainWindow : public TMainWindowTest
{
protected:
    // Four testees: names, sexes, ages 9, 10, none and 25, two groups.
    void AddFour()
    {
        Students = NewGroup("Студенты");
        Cadets = NewGroup("Курсанты");
        Ivanov = AddUser("Иванов Пётр", "М", 10, Students);
        Abramova = AddUser("Абрамова Анна", "Ж", 9, Cadets);
        Yakovlev = AddUser("Яковлев Олег", {}, -1, -1);
        Borisov = AddUser("Борисов Иван", "М", 25, Students);
    }

    // The spreadsheet templates beside the program.
    void PlaceTemplates()
    {
        AppDir.MakeDir("Templates");
        for (const QString name : {"PelmarDB.xlt", "MoravintelDB.xlt"})
            ASSERT_TRUE(QFile::copy(SourceDir() + "/assets/Templates/" + name, AppDir.FilePath("Templates/" + name)));
    }

    // Answers of both tests for a testee, taken on the days given.
    static void StoreBothTests(int userId, QDate questDate, QDate pelmarDate)
    {
        TUser tested;
        tested.User_ID = userId;
        tested.DateTest = QDateTime(questDate, QTime(0, 0));
        tested.TestData = QString(48, QLatin1Char('2'));
        ASSERT_TRUE(Main_DataModule->UpdateTestData(tested));
        tested.Pelmar_DateTest = QDateTime(pelmarDate, QTime(0, 0));
        tested.Pelmar_TimeAnswers = "1000";
        tested.Pelmar_Answers = "1";
        tested.Pelmar_Pelmars = "500";
        ASSERT_TRUE(Main_DataModule->UpdatePelmarTestData(tested));
    }

    static void Trigger(TMain_Form& form, const char* action)
    {
        QAction* a = form.Action(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }

    static void ClickHeader(TLazyStringTree* tree, TColumnIndex column, Qt::MouseButton button = Qt::LeftButton)
    {
        TLTHeaderHitInfo hit;
        hit.Column = column;
        hit.Button = button;
        hit.HitPosition = {hhiOnColumn};
        tree->DoHeaderClick(hit);
    }

    static QString FocusedName(TLazyStringTree* tree)
    {
        return tree->FocusedNode() ? tree->GetNodeText(tree->FocusedNode(), 1) : QString();
    }

    // Shows the main window of collection Db as the program does and runs it until it closes;
    // action runs on it once it is up.
    void RunMainWindowWith(const std::function<void(TMain_Form&)>& action)
    {
        QTimer::singleShot(0, [action] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* main = dynamic_cast<TMain_Form*>(w); main && main->isVisible())
                    action(*main);
        });
        RunMainWindow(*App, TDatabase{Db, "Клиника", {}});
    }

    // After the workstation was ended (EndWorkstation ends every event loop): event loops run
    // again for the tests that follow in this process.
    static void LetEventLoopsRunAgain()
    {
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    // The timed test's sounds beside the program.
    void PlaceSounds()
    {
        for (const QString name : {"pelmar.wav", "stop.wav"})
            ASSERT_TRUE(QFile::copy(SourceDir() + "/assets/" + name, AppDir.FilePath(name)));
    }

    int Students = -1, Cadets = -1;
    int Ivanov = -1, Abramova = -1, Yakovlev = -1, Borisov = -1;
};

} // namespace

TEST_F(MainWindow, ShowsTheCollectionsTesteesWithCaptionStatusAndTheFirstRowFocused)
{
    AddFour();
    const int other = NewCollection("Школа");
    AddUser("Чужой", {}, -1, -1, other);
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    EXPECT_EQ(form->windowTitle(), "\"Pelmar\" - Клиника");
    EXPECT_EQ(form->findChild<QLabel*>("StatusPanel")->text(), "Количество тестируемых - 4");
    ASSERT_EQ(list->RootNodeCount(), 4u);
    EXPECT_EQ(list->FocusedNode(), list->GetFirst());
    EXPECT_TRUE(list->Selected(list->GetFirst()));
    EXPECT_EQ(list->SelectedCount(), 1);
    // Without a sort column the rows keep the query's order: node k holds row k.
    QStringList queryOrder;
    Main_DataModule->RefreshUsers(Db, -1);
    for (TDataQuery& q = Main_DataModule->Users_IBQuery; !q.Eof(); q.Next())
        queryOrder << q.FieldByName("FIO").toString();
    EXPECT_EQ(ColumnTexts(list, 1), queryOrder);
    const int row = static_cast<int>(queryOrder.indexOf("Абрамова Анна"));
    FocusRow(list, row);
    PLazyNode node = list->FocusedNode();
    EXPECT_EQ(list->GetNodeText(node, 2), "Ж");
    EXPECT_EQ(list->GetNodeText(node, 3), "9");
    EXPECT_EQ(list->GetNodeText(node, 4), "Курсанты");
    EXPECT_EQ(list->GetNodeText(node, 5), "");
    EXPECT_EQ(list->GetNodeText(node, 0), "");
}

TEST_F(MainWindow, SortsByEveryColumnBothWaysAgesAsNumbers)
{
    AddFour();
    TUser tested;
    tested.User_ID = Ivanov;
    tested.DateTest = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    tested.TestData = QString(48, QLatin1Char('3'));
    ASSERT_TRUE(Main_DataModule->UpdateTestData(tested));
    tested.User_ID = Abramova;
    tested.DateTest = QDateTime(QDate(2025, 11, 20), QTime(0, 0));
    ASSERT_TRUE(Main_DataModule->UpdateTestData(tested));
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    for (TColumnIndex column = 1; column <= 6; ++column) {
        for (const TSortDirection direction : {sdAscending, sdDescending}) {
            ClickHeader(list, column);
            EXPECT_EQ(list->Header()->SortColumn(), column);
            EXPECT_EQ(list->Header()->SortDirection(), direction);
            const TRecord* previous = nullptr;
            for (PLazyNode node = list->GetFirst(); node; node = list->GetNext(node)) {
                const TRecord* record = DBRecord(list, node);
                if (previous) {
                    const int order = CompareDBValues(previous->Values[column - 1], record->Values[column - 1]);
                    EXPECT_TRUE(direction == sdAscending ? order <= 0 : order >= 0) << column;
                }
                previous = record;
            }
        }
    }
    list->Header()->SetSortColumn(NoColumn);
    ClickHeader(list, 3);
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList{"", "9", "10", "25"}));
    ClickHeader(list, 3);
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList{"25", "10", "9", ""}));
    ClickHeader(list, 3, Qt::RightButton);
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList{"25", "10", "9", ""}));
    ClickHeader(list, 5);
    EXPECT_EQ(ColumnTexts(list, 1).mid(2), (QStringList{"Абрамова Анна", "Иванов Пётр"}));
    // A reload keeps the sort.
    form->LoadUsersGrid(Borisov);
    EXPECT_EQ(ColumnTexts(list, 1).mid(2), (QStringList{"Абрамова Анна", "Иванов Пётр"}));
    EXPECT_EQ(FocusedName(list), "Борисов Иван");
}

TEST_F(MainWindow, ColumnLayoutSortAndPlacementSurviveARestart)
{
    AddFour();
    QRect placed;
    {
        auto form = OpenMain();
        TLazyStringTree* list = form->UsersGrid();
        TLazyTreeColumns& columns = list->Header()->Columns();
        ASSERT_TRUE(columns.SetPositions({0, 3, 1, 6, 2, 5, 4}));
        columns.Items(1)->SetWidth(180);
        columns.Items(2)->SetOptions(columns.Items(2)->Options() - coVisible);
        ClickHeader(list, 3);
        ClickHeader(list, 3);
        // Within the test screen (800 x 600): a placement past its edges comes back within them.
        form->setGeometry(QRect(40, 50, 700, 500));
        placed = TFormPlacement::NormalRectOf(form.get());
        form->close();
    }
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    TLazyTreeColumns& columns = list->Header()->Columns();
    const TColumnPosition expected[] = {0, 3, 1, 6, 2, 5, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(columns.Items(i)->Position(), expected[i]) << i;
    EXPECT_EQ(columns.Items(1)->Width(), 180);
    EXPECT_FALSE(columns.Items(2)->Options().Contains(coVisible));
    EXPECT_EQ(list->Header()->SortColumn(), 3);
    EXPECT_EQ(list->Header()->SortDirection(), sdDescending);
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList{"25", "10", "9", ""}));
    EXPECT_EQ(TFormPlacement::NormalRectOf(form.get()), placed);
}

TEST_F(MainWindow, RowsAlternateTheTwoColoursByDisplayIndexAlsoAfterResorting)
{
    AddFour();
    App->Settings().SetFirstLineColor(RGBColor(250, 240, 200));
    App->Settings().SetSecondLineColor(RGBColor(200, 230, 250));
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ShowAndPaint(*form);
    auto rowColours = [&] {
        QApplication::processEvents();
        const QImage picture = list->viewport()->grab().toImage();
        QList<QRgb> colours;
        int row = 0;
        for (PLazyNode node = list->GetFirst(); node; node = list->GetNext(node), ++row) {
            const QRect cell = list->GetDisplayRect(node, 4, false);
            colours << (list->Selected(node) ? 0 : picture.pixel(cell.right() - 3, cell.center().y()));
        }
        return colours;
    };
    const QRgb first = qRgb(250, 240, 200);
    const QRgb second = qRgb(200, 230, 250);
    EXPECT_EQ(rowColours(), (QList<QRgb>{0, second, first, second}));
    ClickHeader(list, 3);
    FocusRow(list, 3);
    EXPECT_EQ(rowColours(), (QList<QRgb>{first, second, first, 0}));
    // The focused row carries the marker in the indicator column; the others the plain button face.
    const QImage picture = list->viewport()->grab().toImage();
    const QRect focused = list->GetDisplayRect(list->FocusedNode(), 0, false);
    const QRect plain = list->GetDisplayRect(list->GetFirst(), 0, false);
    int differing = 0;
    for (int x = focused.left() + 1; x < focused.right(); ++x)
        for (int y = 2; y < focused.height() - 2; ++y)
            differing += picture.pixel(x, focused.top() + y) != picture.pixel(x, plain.top() + y);
    EXPECT_GT(differing, 10);
}

TEST_F(MainWindow, AClickBelowTheRowsKeepsARowSelected)
{
    AddFour();
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ShowAndPaint(*form);
    const QPoint below(100, list->viewport()->height() - 5);
    ASSERT_EQ(list->GetNodeAt(below.x(), below.y()), nullptr);

    // The list clears its selection on a click on its empty part; the focused row comes back.
    FocusRow(list, 1);
    PLazyNode focused = list->FocusedNode();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    QTest::qWait(50);
    EXPECT_FALSE(form->IsUsersGridLoseFocus());
    EXPECT_EQ(list->SelectedCount(), 1);
    EXPECT_TRUE(list->Selected(focused));
    // Without a focused row, the last row.
    list->SetFocusedNode(nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
    QTest::qWait(50);
    EXPECT_EQ(list->SelectedCount(), 1);
    EXPECT_TRUE(list->Selected(list->GetLast()));
    EXPECT_TRUE(form->Action("EditUser_SmallAction")->isEnabled());
    // A press on a row sets nothing.
    const QRect firstRow = list->GetDisplayRect(list->GetFirst(), 1, false);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_FALSE(form->IsUsersGridLoseFocus());
}

TEST_F(MainWindow, CommandsAreEnabledByTheRowsAndResultsByTheFocusedTesteesData)
{
    const char* byRows[] = {"EditUser_SmallAction", "DelUser_SmallAction", "TestQuest_Action", "TestPelmar_Action",
                            "MoveUser_Action", "FindUser_SmallAction"};
    const char* always[] = {"NewDB_SmallAction", "OpenDB_SmallAction", "PelmarExport_SmallAction",
                            "OprosnikExport_SmallAction", "Exit_SmallAction", "NewUser_SmallAction",
                            "Blank_SmallAction", "Options_SmallAction", "Group_SmallAction", "Help_SmallAction",
                            "Internet_SmallAction", "About_SmallAction"};
    {
        auto form = OpenMain();
        for (const char* name : byRows)
            EXPECT_FALSE(form->Action(name)->isEnabled()) << name;
        for (const char* name : always)
            EXPECT_TRUE(form->Action(name)->isEnabled()) << name;
        EXPECT_FALSE(form->Action("ResultTest_SmallAction")->isEnabled());
        // With an empty list the row commands do nothing.
        for (const char* name : byRows)
            form->Action(name)->trigger();
        EXPECT_TRUE(Messages.Requests().empty());
    }
    AddFour();
    TUser tested;
    tested.User_ID = Abramova;
    tested.DateTest = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    tested.TestData = QString(48, QLatin1Char('2'));
    ASSERT_TRUE(Main_DataModule->UpdateTestData(tested));
    auto form = OpenMain();
    for (const char* name : byRows)
        EXPECT_TRUE(form->Action(name)->isEnabled()) << name;
    TLazyStringTree* list = form->UsersGrid();
    for (int row = 0; row < 4; ++row) {
        FocusRow(list, row);
        EXPECT_EQ(form->Action("ResultTest_SmallAction")->isEnabled(), FocusedName(list) == "Абрамова Анна") << row;
    }
}

TEST_F(MainWindow, AddingEditingAndDeletingTesteesReloadsAndFocusesAsTheyShould)
{
    AddFour();
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ClickHeader(list, 1);
    Modal.When<TAddTester_Form>([](TAddTester_Form& dialog) {
        TypeText(Child<QLineEdit>(dialog, "FIO_Edit"), "Виноградов Илья");
        QTest::mouseClick(Child<QPushButton>(dialog, "OK_But"), Qt::LeftButton);
    });
    Trigger(*form, "NewUser_SmallAction");
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList{"Абрамова Анна", "Борисов Иван", "Виноградов Илья", "Иванов Пётр",
                                                 "Яковлев Олег"}));
    EXPECT_EQ(FocusedName(list), "Виноградов Илья");
    EXPECT_EQ(form->findChild<QLabel*>("StatusPanel")->text(), "Количество тестируемых - 5");

    Modal.When<TAddTester_Form>([](TAddTester_Form& dialog) {
        QLineEdit* name = Child<QLineEdit>(dialog, "FIO_Edit");
        name->clear();
        TypeText(name, "Ёлкин Илья");
        QTest::mouseClick(Child<QPushButton>(dialog, "OK_But"), Qt::LeftButton);
    });
    Trigger(*form, "EditUser_SmallAction");
    EXPECT_EQ(FocusedName(list), "Ёлкин Илья");
    EXPECT_EQ(ColumnTexts(list, 1).first(), "Ёлкин Илья"); // ordinal order puts Ё before А

    // One row: the singular question; No deletes nothing.
    Messages.Answer(TMsgResult::No);
    Trigger(*form, "DelUser_SmallAction");
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Caption, "Подтверждение удаления тестируемого");
    EXPECT_EQ(Messages.Requests()[0].Text, "Вы действительно желаете удалить тестируемого?");
    EXPECT_EQ(Messages.Requests()[0].DefaultButton, TMsgResult::No);
    EXPECT_EQ(Messages.Requests()[0].Icon, TMsgIcon::Question);
    EXPECT_EQ(list->RootNodeCount(), 5u);

    // Three rows: the plural question, all three go, the first row is focused.
    FocusRow(list, 0);
    list->SetSelected(list->GetNext(list->GetFirst()), true);
    list->SetSelected(list->GetLast(), true);
    Messages.Clear();
    Messages.Answer(TMsgResult::Yes);
    Trigger(*form, "DelUser_SmallAction");
    EXPECT_EQ(Messages.Requests().at(0).Text, "Вы действительно желаете удалить тестируемых?");
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList{"Борисов Иван", "Иванов Пётр"}));
    EXPECT_EQ(list->FocusedNode(), list->GetFirst());
    Main_DataModule->RefreshUsers(Db, -1);
    EXPECT_EQ(Main_DataModule->Users_IBQuery.RecordCount(), 2);
}

TEST_F(MainWindow, MovingTesteesAsksAndMovesOnlyIntoAnotherCollection)
{
    AddFour();
    const int school = NewCollection("Школа");
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ClickHeader(list, 1);
    auto chooseCollection = [&](const QString& name) {
        Modal.When<TDB_Form>([name](TDB_Form& chooser) {
            EXPECT_EQ(Child<QPushButton>(chooser, "OK_But")->text(), "Выбрать");
            TLazyStringTree* collections = chooser.List();
            for (PLazyNode node = collections->GetFirst(); node; node = collections->GetNext(node))
                if (collections->GetNodeText(node, 1) == name) {
                    collections->ClearSelection();
                    collections->SetSelected(node, true);
                }
            chooser.OkClick();
        });
    };
    // Into the open collection: the question, then nothing changes.
    FocusRow(list, 0);
    chooseCollection("Клиника");
    Messages.Answer(TMsgResult::Yes);
    Trigger(*form, "MoveUser_Action");
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Caption, "Подтверждение перемещения тестируемых");
    EXPECT_EQ(Messages.Requests()[0].Text, "Вы действительно желаете переместить тестируемых в базу данных \"Клиника\"?");
    EXPECT_EQ(list->RootNodeCount(), 4u);

    FocusRow(list, 0);
    list->SetSelected(list->GetLast(), true);
    chooseCollection("Школа");
    Messages.Answer(TMsgResult::Yes);
    Trigger(*form, "MoveUser_Action");
    EXPECT_EQ(ColumnTexts(list, 1), (QStringList{"Борисов Иван", "Иванов Пётр"}));
    Main_DataModule->RefreshUsers(school, -1);
    EXPECT_EQ(Main_DataModule->Users_IBQuery.RecordCount(), 2);
}

TEST_F(MainWindow, CreatingAndOpeningCollectionsChangeTheCaptionAndTheList)
{
    AddFour();
    const int school = NewCollection("Школа");
    AddUser("Школьник", {}, 12, -1, school);
    auto form = OpenMain();
    Modal.When<TDB_Form>([](TDB_Form& chooser) {
        TLazyStringTree* collections = chooser.List();
        collections->ClearSelection();
        collections->SetSelected(collections->GetLast(), true);
        chooser.OkClick();
    });
    Trigger(*form, "OpenDB_SmallAction");
    EXPECT_EQ(form->windowTitle(), "\"Pelmar\" - Школа");
    EXPECT_EQ(form->CurrentDatabase().DB_ID, school);
    EXPECT_EQ(ColumnTexts(form->UsersGrid(), 1), QStringList{"Школьник"});

    Modal.When<TDBEdit_Form>([](TDBEdit_Form& dialog) {
        TypeText(Child<QLineEdit>(dialog, "DB_Edit"), "Новая");
        QTest::mouseClick(Child<QPushButton>(dialog, "Ok_But"), Qt::LeftButton);
    });
    Trigger(*form, "NewDB_SmallAction");
    EXPECT_EQ(form->windowTitle(), "\"Pelmar\" - Новая");
    EXPECT_GT(form->CurrentDatabase().DB_ID, school);
    EXPECT_EQ(form->UsersGrid()->RootNodeCount(), 0u);
    EXPECT_FALSE(form->Action("EditUser_SmallAction")->isEnabled());
}

TEST_F(MainWindow, TheGroupsCommandOpensTheDialogAlsoWithAnEmptyListAndReloadsAfterAChange)
{
    auto form = OpenMain();
    Modal.When<TGroup_Form>([](TGroup_Form& dialog) { dialog.reject(); });
    Trigger(*form, "Group_SmallAction");
    Modal.Clear();

    AddFour();
    form->LoadUsersGrid(Borisov);
    Modal.When<TGroup_Form>([&](TGroup_Form& dialog) {
        Messages.Answer(TMsgResult::Yes);
        TLazyStringTree* groups = dialog.List();
        FocusRow(groups, ColumnTexts(groups, 1).indexOf("Студенты"));
        dialog.DelGroup();
        dialog.reject();
    });
    Trigger(*form, "Group_SmallAction");
    TLazyStringTree* list = form->UsersGrid();
    EXPECT_EQ(FocusedName(list), "Борисов Иван");
    EXPECT_EQ(list->GetNodeText(list->FocusedNode(), 4), "");
}

TEST_F(MainWindow, TestsAnswerSheetAndExportStartForTheFocusedTesteeAndCollection)
{
    AddFour();
    StoreBothTests(Abramova, QDate(2026, 1, 5), QDate(2026, 1, 6));
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));
    // A testee with stored answers of both tests: the launcher asks before a new test; No ends it.
    for (const char* name : {"TestQuest_Action", "TestPelmar_Action"}) {
        Messages.Clear();
        Messages.Answer(TMsgResult::No);
        Trigger(*form, name);
        ASSERT_EQ(Messages.Requests().size(), 1u) << name;
        EXPECT_EQ(Messages.Requests()[0].Caption, "Подтверждение тестирования");
    }
    Modal.When<TBlank_Form>([](TBlank_Form& sheet) { sheet.reject(); });
    Trigger(*form, "Blank_SmallAction");
    Modal.Clear();
    // The program folder of the test has no templates: the export says so.
    for (const char* name : {"PelmarExport_SmallAction", "OprosnikExport_SmallAction"}) {
        Messages.Clear();
        Trigger(*form, name);
        ASSERT_EQ(Messages.Requests().size(), 1u) << name;
        EXPECT_EQ(Messages.Requests()[0].Caption, "Ошибка экспорта в Excel");
    }
    // The results window opens for the focused testee, on the timed test, whose stored run is too
    // short to score: the scoring says so and the view stays empty; the questionnaire shows.
    TTempDir runtime;
    const QByteArray formerRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.Path()));
    Messages.Clear();
    bool shown = false;
    Modal.When<TResult_Form>([&](TResult_Form& results) {
        shown = true;
        EXPECT_EQ(results.windowTitle(), "Результаты тестирования");
        EXPECT_EQ(results.User.Name, "Абрамова Анна");
        EXPECT_TRUE(results.TypeTest_RG->isEnabled());
        EXPECT_TRUE(results.TypeTest_Items[0]->isChecked());
        EXPECT_FALSE(results.Print_But->isEnabled());
        results.TypeTest_Items[1]->click();
        EXPECT_TRUE(results.Print_But->isEnabled());
        results.Close_But->click();
    });
    Trigger(*form, "ResultTest_SmallAction");
    qputenv("XDG_RUNTIME_DIR", formerRuntime);
    EXPECT_TRUE(shown);
    ASSERT_EQ(Messages.Requests().size(), 1u);
    EXPECT_EQ(Messages.Requests()[0].Caption, "Ошибка расчета");
    EXPECT_TRUE(QFileInfo::exists(runtime.Path() + "/pelmar/TmpPelmarQuestCh.bmp"));
    // Its placement is kept in the settings file.
    QFile ini(App->Settings().IniFileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[Result_Form]"));
}

// The questionnaire starts from its instruction, read from the program folder: the close box
// brings the main window back without the password prompt; the start button starts the test, and
// F1 in it shows the instruction again to go on with the test.
TEST_F(MainWindow, TheQuestionnaireStartsFromItsInstructionAndF1ShowsItAgain)
{
    AddFour();
    ASSERT_TRUE(QFile::copy(SourceDir() + "/assets/Instr.rtf", AppDir.FilePath("Instr.rtf")));
    auto form = OpenMain();
    ShowAndPaint(*form);
    TLazyStringTree* list = form->UsersGrid();
    FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));

    Modal.When<TInstr_Form>([&](TInstr_Form& instruction) {
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(instruction.BeginTesting_But->text(), "Начать тестирование");
        EXPECT_GT(instruction.Instr_RichEdit->ItemCount(), 0);
        instruction.close();
    });
    Modal.Refuse<TTest_Form>();
    Modal.Refuse<TInputPassword_Form>();
    Trigger(*form, "TestQuest_Action");
    EXPECT_TRUE(form->isVisible());
    Modal.Clear();

    QStringList continued;
    bool prompted = false;
    Modal.When<TInstr_Form>([](TInstr_Form& instruction) {
        QTest::keyClick(instruction.focusWidget(), Qt::Key_Escape);
    });
    Modal.When<TTest_Form>([&](TTest_Form& test) {
        Modal.When<TInstr_Form>([&](TInstr_Form& instruction) {
            continued << instruction.BeginTesting_But->text();
            QTest::keyClick(instruction.focusWidget(), Qt::Key_Return);
        });
        QTest::keyClick(&test, Qt::Key_F1);
        EXPECT_TRUE(test.isVisible());
        Modal.When<TInputPassword_Form>([&](TInputPassword_Form& prompt) {
            prompted = true;
            prompt.Password_Edit->setText(App->Security().PsychologistPassword());
            prompt.Ok_But->click();
        });
        test.close(); // abandoned: Yes, the default answer
    });
    Trigger(*form, "TestQuest_Action");
    EXPECT_EQ(continued, QStringList{"Продолжить тестирование"});
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(form->isVisible());
}

// A database read fails in a command: the content database is gone when the questionnaire starts,
// or the testees' database when the list reloads after it. The error escapes the command, and once
// the password has been typed the user reads it in a message box, in Russian, once; the program
// goes on with the next command.
TEST_F(MainWindow, AReadThatFailsInACommandIsToldInAMessageBoxAndTheProgramGoesOn)
{
    AddFour();
    const TGuardReportHook formerHook = InstallErrorReport();
    const auto restoreHook = OnScopeExit([&formerHook] { SetGuardReportHook(formerHook); });
    struct TCase
    {
        const char* Name;
        bool IsContentLost;
    };
    const TCase cases[] = {{"the questionnaire starts without its content", true},
                           {"the list reloads without the testees' database", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto form = OpenMain();
        ShowAndPaint(*form);
        TLazyStringTree* list = form->UsersGrid();
        FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));
        // The user comes to the command by the keyboard.
        QTest::keyClick(form.get(), Qt::Key_Shift);
        const QString lost =
            c.IsContentLost ? Main_DataModule->DataConnectionName() : Main_DataModule->UserConnectionName();
        QSqlDatabase::database(lost, false).close();
        Messages.Clear();
        Modal.When<TInstr_Form>([](TInstr_Form& instruction) { instruction.BeginTesting_But->click(); });
        if (c.IsContentLost) {
            Modal.Refuse<TTest_Form>();
        } else {
            Modal.When<TTest_Form>([](TTest_Form& test) {
                for (int n = 1; n <= 48; ++n) {
                    test.Selection_Items[3]->click();
                    test.BitBtn3->click();
                }
            });
        }
        bool prompted = false;
        Modal.When<TInputPassword_Form>([&](TInputPassword_Form& prompt) {
            prompted = true;
            prompt.Password_Edit->setText(App->Security().PsychologistPassword());
            prompt.Ok_But->click();
        });
        const auto captions = [this] {
            QStringList shown;
            for (const TMessageBoxRequest& box : Messages.Requests())
                shown << box.Caption;
            return shown;
        };
        Trigger(*form, "TestQuest_Action");
        EXPECT_TRUE(prompted);
        EXPECT_FALSE(captions().contains("Ошибка")) << "the box comes once the command has ended";
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        Modal.Clear();
        EXPECT_EQ(captions().count("Ошибка"), 1);
        const qsizetype shown = captions().indexOf("Ошибка");
        if (shown >= 0) {
            const TMessageBoxRequest& box = Messages.Requests()[static_cast<std::size_t>(shown)];
            EXPECT_EQ(box.Text, "Нет соединения с базой данных.");
            EXPECT_EQ(box.Icon, TMsgIcon::Error);
            EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
        }
        EXPECT_TRUE(form->isVisible());
        ASSERT_TRUE(QSqlDatabase::database(lost, false).open());
        bool about = false;
        Modal.When<TAbout_Form>([&about](TAbout_Form& window) {
            about = true;
            window.reject();
        });
        Trigger(*form, "About_SmallAction");
        EXPECT_TRUE(about);
        Modal.Clear();
    }
}

// The export shows how far it is in a window of its own that cannot be closed and keeps the
// input from the main window (an arrow key moves nothing, a Ctrl+O opens nothing, now or
// later); the document
// goes to the desktop when it is written.
TEST_F(MainWindow, ExportShowsItsProgressAndLetsNoInputThrough)
{
    AddFour();
    PlaceTemplates();
    auto form = OpenMain();
    ShowAndPaint(*form);
    bool seen = false;
    // The export lets the windows paint before it writes the first testee.
    QTimer::singleShot(0, [&] {
        TExportProgress_Form* shown = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<TExportProgress_Form*>(window); progress && progress->isVisible())
                shown = progress;
        ASSERT_NE(shown, nullptr);
        TExportProgress_Form& progress = *shown;
        seen = true;
        EXPECT_EQ(progress.windowTitle(), "Экспорт результатов");
        EXPECT_EQ(progress.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(progress.Count_Label->text(), "Записано тестируемых: 0 из 4");
        SaveScreenshot(progress, "export_progress");
        Modal.Refuse<TDB_Form>();
        const QString focused = FocusedName(form->UsersGrid());
        QTest::keyClick(form->windowHandle(), Qt::Key_Down);
        QTest::keyClick(form->windowHandle(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(FocusedName(form->UsersGrid()), focused);
        QTest::keyClick(&progress, Qt::Key_Escape);
        progress.close();
        EXPECT_TRUE(progress.isVisible());
    });
    Trigger(*form, "OprosnikExport_SmallAction");
    EXPECT_TRUE(seen);
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(Desktop.Opened.size(), 1u);
    EXPECT_TRUE(Desktop.Opened[0].toLocalFile().endsWith(".ots"));
    QFile::remove(Desktop.Opened[0].toLocalFile());
    EXPECT_TRUE(Messages.Requests().empty());
}

// The questionnaire's date column starts wide enough to show its caption whole beside the sort
// glyph and the last day of a year, in the list's fonts; the timed test's, the last, takes what is
// left and still shows a whole date.
TEST_F(MainWindow, TheDateColumnsShowTheirCaptionAndAWholeDate)
{
    AddFour();
    StoreBothTests(Abramova, QDate(2026, 12, 31), QDate(2026, 12, 31));
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto restoreLocale = OnScopeExit([&locale] { QLocale::setDefault(locale); });
    auto form = OpenMain();
    ShowAndPaint(*form);
    TLazyStringTree* list = form->UsersGrid();
    TLTHeader* header = list->Header();
    FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));
    for (const int column : {5, 6}) {
        SCOPED_TRACE(column);
        const TLazyTreeColumn* date = header->Columns().Items(column);
        EXPECT_TRUE(ColumnTexts(list, column).contains("31.12.2026"));
        // The widest cell as the list itself measures it for a fit.
        EXPECT_LE(list->GetMaxColumnWidth(column), date->Width());
        if (column == 6)
            continue;
        // The caption as the header lays it out when the list is sorted by the column: whole,
        // and left of the sort glyph.
        TCanvas canvas;
        canvas.SetTextBackend(list->TextBackend());
        canvas.Font = header->Font();
        const QRect client(2, 2, date->Width() - 4, header->Height() - 4);
        QPoint glyph, sortGlyph;
        QRect text;
        header->Columns().Items(column)->ComputeCaptionLayout(canvas, client, false, true, glyph, sortGlyph, text,
                                                              DT_CENTER | DT_NOPREFIX);
        EXPECT_EQ(text.width(), canvas.TextWidth(date->Text()) + 2) << "the caption is cut";
        EXPECT_GE(text.left(), client.left());
        EXPECT_LT(text.right(), sortGlyph.x());
    }
    header->SetSortColumn(5);
    ShowAndPaint(*form);
    SaveScreenshot(*form, "main_window_date_columns");
}

namespace {

bool IsProgressShown()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (dynamic_cast<TExportProgress_Form*>(window) && window->isVisible())
            return true;
    return false;
}

// Notes, for each message box, whether an export's progress window was on screen behind it.
class TProgressAtMessages : public TMessageBoxHandler
{
public:
    TProgressAtMessages() : FPrevious(SetMessageBoxHandler(this)) {}
    ~TProgressAtMessages() override { SetMessageBoxHandler(FPrevious); }

    TMsgResult Show(const TMessageBoxRequest& request) override
    {
        Texts << request.Text;
        ProgressShown.push_back(IsProgressShown());
        return request.DefaultButton;
    }

    QStringList Texts;
    std::vector<bool> ProgressShown;

private:
    TMessageBoxHandler* FPrevious;
};

} // namespace

// No program opens the workbook: once the progress window has gone, the save dialog offers a
// readable name with the spreadsheet extension and keeps the workbook where the user says. A
// failure after the testees were written shows its message only after the progress window closed.
TEST_F(MainWindow, AnExportEndsItsProgressBeforeItAsksOrReports)
{
    AddFour();
    PlaceTemplates();
    auto form = OpenMain();
    ShowAndPaint(*form);
    QTranslator* russian = InstallToolkitTranslations(*qApp);
    auto removeRussian = OnScopeExit([russian] {
        QCoreApplication::removeTranslator(russian);
        delete russian;
    });
    Desktop.Accept = false;
    TTempDir chosen;
    bool asked = false;
    Modal.When<QFileDialog>([&](QFileDialog& dialog) {
        asked = true;
        EXPECT_FALSE(IsProgressShown());
        EXPECT_EQ(dialog.windowTitle(), SpreadsheetSaveCaption);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), "Опросник - Клиника.ods");
        EXPECT_EQ(dialog.nameFilters(), QStringList{SpreadsheetSaveFilter});
        SaveScreenshot(dialog, "export_save_dialog");
        dialog.setDirectory(chosen.Path());
        Child<QLineEdit>(dialog, "fileNameEdit")->setText("Результаты"); // typed
        static_cast<QDialog&>(dialog).accept(); // as the Save button does
    });
    Trigger(*form, "OprosnikExport_SmallAction");
    Modal.Clear();
    EXPECT_TRUE(asked);
    EXPECT_EQ(QDir(chosen.Path()).entryList(QDir::Files), QStringList{"Результаты.ods"});
    EXPECT_EQ(TOdsSpreadsheet::Load(chosen.FilePath("Результаты.ods")).Text("C6"), "Клиника");
    EXPECT_TRUE(Messages.Requests().empty());

    EXPECT_EQ(Desktop.Opened.size(), 1u) << "the desktop is asked first";

    // The document cannot be written: the temporary folder is a file.
    Desktop.Opened.clear();
    Desktop.Accept = true;
    TProgressAtMessages boxes;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", chosen.WriteFile("not-a-folder", "").toLocal8Bit());
    Trigger(*form, "PelmarExport_SmallAction");
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].contains("not-a-folder")) << boxes.Texts[0].toStdString();
    EXPECT_EQ(boxes.ProgressShown, std::vector<bool>{false});
    EXPECT_TRUE(Desktop.Opened.empty());
}

TEST_F(MainWindow, HelpTheWebPageAndAboutGoThroughTheDesktopAndTheirWindows)
{
    auto form = OpenMain();
    Trigger(*form, "Help_SmallAction");
    ASSERT_EQ(Messages.Requests().size(), 1u); // no help pages beside the test program
    EXPECT_TRUE(Messages.Requests()[0].Text.endsWith("Справка недоступна."));
    Trigger(*form, "Internet_SmallAction");
    ASSERT_EQ(Desktop.Opened.size(), 1u);
    EXPECT_EQ(Desktop.Opened[0].scheme(), "https");
    Modal.When<TAbout_Form>([](TAbout_Form& about) {
        EXPECT_EQ(about.windowTitle(), "О программе");
        about.reject();
    });
    Trigger(*form, "About_SmallAction");
}

TEST_F(MainWindow, TheHeaderMenuShowsAndHidesTheColumnsThatMayBeHidden)
{
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    auto* menu = dynamic_cast<TLTHeaderPopupMenu*>(list->Header()->PopupMenu());
    ASSERT_NE(menu, nullptr);
    menu->SetPopupComponent(list);
    menu->RebuildItems();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Пол", "Возраст", "Группа", "Дата тестирования Опросник", "Дата тестирования Pelmar"}));
    menu->actions()[0]->trigger();
    EXPECT_FALSE(list->Header()->Columns().Items(2)->Options().Contains(coVisible));
}

TEST_F(MainWindow, ExitClosesTheWindowAndRunMainWindowReturns)
{
    AddFour();
    RunMainWindowWith([](TMain_Form& main) { main.Action("Exit_SmallAction")->trigger(); });
    TIniFile ini(App->IniFileName());
    EXPECT_TRUE(ini.SectionExists("Main_Form"));
    EXPECT_TRUE(ini.SectionExists("Users_Grid_Col6"));
}

// The desktop ends its session with SIGTERM: the workstation ends as its Exit does, also while
// the results window is open over the main window, and both windows keep their placements.
TEST_F(MainWindow, SigtermEndsTheWorkstationAsExitDoesAlsoFromTheResultsWindow)
{
    AddFour();
    StoreBothTests(Abramova, QDate(2026, 1, 5), QDate(2026, 1, 6));
    TTempDir runtime;
    const QByteArray formerRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.Path()));
    TTerminationRequest termination(EndWorkstation);
    bool resultsShown = false;
    Modal.When<TResult_Form>([&](TResult_Form&) {
        resultsShown = true;
        ASSERT_EQ(std::raise(SIGTERM), 0);
    });
    RunMainWindowWith([](TMain_Form& main) {
        TLazyStringTree* list = main.UsersGrid();
        FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));
        main.Action("ResultTest_SmallAction")->trigger();
    });
    qputenv("XDG_RUNTIME_DIR", formerRuntime);
    EXPECT_TRUE(resultsShown);
    TIniFile ini(App->IniFileName());
    EXPECT_TRUE(ini.SectionExists("Main_Form"));
    EXPECT_TRUE(ini.SectionExists("Users_Grid_Col6"));
    EXPECT_TRUE(ini.SectionExists("Result_Form"));
    LetEventLoopsRunAgain();
}

// The desktop ends its session (SIGTERM) while the timed test's sound device opens, which may take
// seconds (the sound server here answers nothing until then): the main window closes as Exit
// closes it, keeping its placement and the list's column layout, and the workstation ends once the
// device has answered, with nothing stored.
TEST_F(MainWindow, SigtermWhileTheSoundDeviceOpensKeepsThePlacementAndLayoutAndEnds)
{
    AddFour();
    TPrivateSoundServer server;
    if (!server.Error().isEmpty())
        GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
    ASSERT_NO_FATAL_FAILURE(PlaceSounds());
    server.Pause();
    const auto isBusy = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    };
    bool isEndedWhileOpening = false;
    TTerminationRequest termination([&] {
        isEndedWhileOpening = isBusy();
        EndWorkstation();
        server.Resume();
    });
    QRect placed;
    QTimer whileOpening;
    whileOpening.setInterval(5);
    QObject::connect(&whileOpening, &QTimer::timeout, [&] {
        if (!isBusy())
            return;
        whileOpening.stop();
        ASSERT_EQ(std::raise(SIGTERM), 0);
    });
    RunMainWindowWith([&](TMain_Form& main) {
        main.setGeometry(QRect(60, 40, 640, 430));
        placed = TFormPlacement::NormalRectOf(&main);
        TLazyStringTree* list = main.UsersGrid();
        list->Header()->Columns().Items(1)->SetWidth(222);
        FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));
        whileOpening.start();
        main.Action("TestPelmar_Action")->trigger();
    });
    EXPECT_TRUE(isEndedWhileOpening);
    const TIniFile ini(App->IniFileName());
    EXPECT_EQ(ini.ReadString("Main_Form", "NormPos", {}),
              QString("%1,%2,%3,%4").arg(placed.left()).arg(placed.top()).arg(placed.right() + 1).arg(placed.bottom() + 1));
    EXPECT_EQ(ini.ReadInteger("Users_Grid_Col1", "Width", -1), 222);
    EXPECT_FALSE(StoredUser(Abramova, Db).IsPelmarTested);
    LetEventLoopsRunAgain();
}

// The timed test's sound opens but never plays (the sound server's output is suspended): once the
// testee has read the instruction the test ends with the message that says so, and the
// psychologist's password takes the screen before the main window, hidden since the instruction,
// comes back. Under an X server the screen is read back too: the prompt is drawn there with no
// main window beside it, and both screens are kept as pictures.
TEST_F(MainWindow, ATimedTestWhoseSoundNeverPlaysEndsWithTheMessageAndThePasswordBeforeTheMainWindow)
{
    AddFour();
    TPrivateSoundServer server;
    if (!server.Error().isEmpty())
        GTEST_SKIP() << "the sound server cannot start here: " << server.Error().toStdString();
    ASSERT_NO_FATAL_FAILURE(PlaceSounds());
    ASSERT_EQ(QProcess::execute("pactl", {"suspend-sink", TPrivateSoundServer::SinkName, "1"}), 0);
    const bool isOnScreen = QGuiApplication::platformName() == QStringLiteral("xcb");
    auto form = OpenMain();
    ShowAndPaint(*form);
    TLazyStringTree* list = form->UsersGrid();
    FocusRow(list, ColumnTexts(list, 1).indexOf("Абрамова Анна"));
    const QRect mainPlace(form->mapToGlobal(QPoint(0, 0)), form->size());
    // The instruction comes once the device is open, the prompt once the output has been given its
    // time to play (seconds): watched without a limit, as the launcher returns only through them.
    bool isInstructionRead = false;
    bool isPrompted = false;
    QTimer prompt;
    QObject::connect(&prompt, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* instruction = dynamic_cast<TPelmarInstr_Form*>(modal); instruction && !isInstructionRead) {
            isInstructionRead = true;
            instruction->BeginTest_But->click();
            return;
        }
        auto* password = dynamic_cast<TInputPassword_Form*>(modal);
        if (!password || !password->isVisible())
            return;
        prompt.stop();
        isPrompted = true;
        EXPECT_EQ(password->windowTitle(), "Введите пароль психолога");
        EXPECT_FALSE(form->isVisible());
        ASSERT_EQ(Messages.Requests().size(), 1u) << "the reason is told before the prompt";
        EXPECT_EQ(Messages.Requests()[0].Text, NoSoundMessage);
        if (isOnScreen) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(password));
            QTest::qWait(100);
            QGuiApplication::sync();
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            SaveScreenshot(screen, "timed_test_password_on_x_server");
            const QRect place(password->mapToGlobal(QPoint(0, 0)), password->size());
            EXPECT_TRUE(screen.copy(place) == password->grab().toImage().convertToFormat(screen.format()))
                << "the prompt is drawn on the screen";
            EXPECT_FALSE(screen.copy(mainPlace) == form->grab().toImage().convertToFormat(screen.format()))
                << "the main window is not on the screen";
        }
        password->Password_Edit->setText(App->Security().PsychologistPassword());
        password->Ok_But->click();
    });
    prompt.start(10);
    Trigger(*form, "TestPelmar_Action");
    prompt.stop();
    EXPECT_TRUE(isInstructionRead);
    EXPECT_TRUE(isPrompted);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(StoredUser(Abramova, Db).IsPelmarTested);
    if (isOnScreen) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTest::qWait(100);
        QGuiApplication::sync();
        SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "timed_test_main_window_back_on_x_server");
    }
}

// The same in windows of a real X server (a virtual one): the test program runs that test again
// there.
TEST(TimedTestOnAnXServer, ASoundThatNeverPlaysEndsWithTheMessageAndThePasswordBeforeTheMainWindow)
{
    TVirtualDisplay display(QStringLiteral("1024x768x24"));
    if (!display.Installed())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): the test under an X server is not tried";
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    QString output;
    int exitCode = -1;
    ASSERT_TRUE(display.RunTests(
        "MainWindow.ATimedTestWhoseSoundNeverPlaysEndsWithTheMessageAndThePasswordBeforeTheMainWindow", output, exitCode))
        << output.toStdString();
    if (output.contains("the sound server cannot start here"))
        GTEST_SKIP() << "the sound server cannot start here";
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
}

TEST_F(MainWindow, ClicksOnRowsAndTheHeaderAndArrowKeysChooseRowsAndSort)
{
    AddFour();
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ShowAndPaint(*form);
    QWidget* strip = list->HeaderWidget();
    int left = 0, right = 0;
    list->Header()->Columns().GetColumnBounds(3, left, right);
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint((left + right) / 2, strip->height() / 2));
    QTest::qWait(20);
    EXPECT_EQ(list->Header()->SortColumn(), 3);
    EXPECT_EQ(ColumnTexts(list, 3), (QStringList{"", "9", "10", "25"}));
    EXPECT_FALSE(form->IsUsersGridLoseFocus());

    auto rowPoint = [&](int row) {
        PLazyNode node = list->GetFirst();
        for (int i = 0; i < row; ++i)
            node = list->GetNext(node);
        return list->GetDisplayRect(node, 1, false).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(2));
    QTest::qWait(20);
    EXPECT_EQ(FocusedName(list), "Иванов Пётр");
    EXPECT_EQ(list->SelectedCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(0));
    QTest::qWait(20);
    EXPECT_EQ(list->SelectedCount(), 2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::qWait(20);
    EXPECT_EQ(FocusedName(list), "Абрамова Анна");
    EXPECT_EQ(list->SelectedCount(), 1);
    QTest::keyClick(list, Qt::Key_End);
    QTest::qWait(20);
    EXPECT_EQ(FocusedName(list), "Борисов Иван");
    EXPECT_TRUE(form->Action("EditUser_SmallAction")->isEnabled());
}

// A press on a row released over the header belongs to the list's rows: a press that never moved and a band drawn
// upward from beside a row's texts both end there with the pressed row selected (the band takes in rows by the
// texts of the marker column, which has none), and neither sorts the list; a move afterwards, with no button held,
// selects nothing.
TEST_F(MainWindow, APressOnARowReleasedOverTheHeaderEndsThereAndSortsNothing)
{
    AddFour();
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ShowAndPaint(*form);
    QWidget* client = list->viewport();
    auto rowRect = [&](int row) {
        PLazyNode node = list->GetFirst();
        for (int i = 0; i < row; ++i)
            node = list->GetNext(node);
        return list->GetDisplayRect(node, 1, false);
    };
    const int x = rowRect(0).center().x();
    // A band starts beside the texts: a point of the third row right of every text in it.
    QPoint besideTexts;
    for (int at = client->width() - 2; at > 0 && besideTexts.isNull(); --at) {
        THitInfo hit;
        list->GetHitTestInfoAt(at, rowRect(2).center().y(), true, hit);
        if (hit.HitNode && !hit.HitPositions.Contains(hiOnItemLabel))
            besideTexts = QPoint(at, rowRect(2).center().y());
    }
    ASSERT_FALSE(besideTexts.isNull());
    struct TCase
    {
        const char* What;
        QPoint Press;
        QStringList Selected;
    };
    const QStringList names = ColumnTexts(list, 1);
    const TCase cases[] = {
        // Within the drag threshold of the press: no band.
        {"a press on the first row's top", QPoint(x, 1), {names[0]}},
        {"a band drawn upward from the third row", besideTexts, {names[2]}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        FocusRow(list, 3);
        const TColumnIndex sortColumn = list->Header()->SortColumn();
        const TSortDirection sortDirection = list->Header()->SortDirection();
        QTest::mousePress(client, Qt::LeftButton, {}, c.Press);
        if (c.Press.y() > rowRect(0).bottom())
            QTest::mouseMove(client, QPoint(x, rowRect(1).center().y()));
        const QPoint overHeader(x, -2);
        QTest::mouseMove(client, overHeader);
        QTest::mouseRelease(client, Qt::LeftButton, {}, overHeader);
        QTest::qWait(20);
        EXPECT_FALSE(list->TreeStates().Intersects({tsLeftButtonDown, tsDrawSelecting, tsDrawSelPending}));
        QStringList selected;
        for (PLazyNode node = list->GetFirstSelected(); node; node = list->GetNextSelected(node))
            selected << list->GetNodeText(node, 1);
        EXPECT_EQ(selected, c.Selected);
        EXPECT_EQ(list->Header()->SortColumn(), sortColumn);
        EXPECT_EQ(list->Header()->SortDirection(), sortDirection);
        EXPECT_EQ(ColumnTexts(list, 1), names) << "the list is not sorted anew";
        QTest::mouseMove(client, rowRect(3).center());
        QTest::qWait(20);
        EXPECT_EQ(list->SelectedCount(), c.Selected.size());
    }
}

TEST_F(MainWindow, RowColoursChangedInTheSettingsShowAtOnce)
{
    AddFour();
    auto form = OpenMain();
    TLazyStringTree* list = form->UsersGrid();
    ShowAndPaint(*form);
    Modal.When<TOptions_Form>([](TOptions_Form& options) {
        Child<TUtColorButton>(options, "FirstColor_Edit")->SetColor(RGBColor(10, 200, 30));
        QTest::mouseClick(Child<QPushButton>(options, "OK_But"), Qt::LeftButton);
    });
    Trigger(*form, "Options_SmallAction");
    EXPECT_EQ(App->Settings().FirstLineColor(), RGBColor(10, 200, 30));
    QApplication::processEvents();
    const QImage picture = list->viewport()->grab().toImage();
    const QRect third = list->GetDisplayRect(list->GetNext(list->GetNext(list->GetFirst())), 4, false);
    EXPECT_EQ(picture.pixel(third.right() - 3, third.center().y()), qRgb(10, 200, 30));
}

// The testee list of a window made narrow, scrolled sideways with the scroll bar's arrow: on the screen, the header's
// captions move with the columns below them, as a fresh painting of the header shows them.
TEST_F(MainWindow, ANarrowWindowsListScrolledByTheArrowKeepsItsCaptionsOverTheirColumns)
{
    AddFour();
    auto form = OpenMain();
    form->resize(420, form->height());
    ShowAndPaint(*form);
    TLazyStringTree* list = form->UsersGrid();
    QScrollBar* bar = list->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the columns are wider than the narrow window";
    // The arrow at the bar's right end, clicked three times.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
        QTest::qWait(20);
    }
    ASSERT_EQ(list->OffsetX(), -3 * list->ScrollBarOptions().HorizontalIncrement());
    auto onScreen = [&form](const QWidget& part) {
        const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
        return shown.copy(QRect(part.mapTo(form.get(), QPoint(0, 0)), part.size())).convertToFormat(QImage::Format_RGB32);
    };
    QWidget* strip = list->HeaderWidget();
    const QImage shownStrip = onScreen(*strip);
    const QImage paintedStrip = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shownStrip.size(), paintedStrip.size());
    EXPECT_EQ(shownStrip, paintedStrip) << "the header on the screen is the header as it paints now";
    SaveScreenshot(onScreen(*form), "main_window_narrow_list_scrolled_sideways");
}
