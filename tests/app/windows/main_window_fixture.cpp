/*
 * Builds an application object and a new collection for each test, and gives tests helpers that
 * add testees, open the main window and read, focus or paint its list.
 */
#include "tests/app/windows/main_window_fixture.h"

#include "treegrid/string_tree/lazy_string_tree.h"

#include <QApplication>
#include <QTest>

void TMainWindowTest::SetUp()
{
    TWindowsTest::SetUp();
    // Written before the application object is built on the same folder, so its constructor can
    // already find the file.
    AppDir.WriteFile("portable", {});
    App = std::make_unique<TDravikApplication>(AppDir.Path() + QStringLiteral("/"));
    Db = NewCollection();
}

void TMainWindowTest::TearDown()
{
    // Undoes SetUp in reverse: the application goes before the base fixture is torn down.
    App.reset();
    TWindowsTest::TearDown();
}

int TMainWindowTest::AddUser(const QString& name, const QString& sex, int age, int group, int db)
{
    TUser user;
    user.DB_ID = db == -1 ? Db : db;
    user.Name = name;
    user.Sex = sex;
    user.Age = age;
    user.Group_ID = group;
    return Main_DataModule->UpdateUser(TypeActionInsert, user);
}

std::unique_ptr<TMain_Form> TMainWindowTest::OpenMain(int db, const QString& name)
{
    auto form = std::make_unique<TMain_Form>(*App);
    form->Setup(TDatabase{db == -1 ? Db : db, name, {}});
    return form;
}

QStringList ColumnTexts(TLazyStringTree* tree, int column)
{
    QStringList texts;
    for (PLazyNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        texts << tree->GetNodeText(node, column);
    return texts;
}

void FocusRow(TBaseLazyTree* tree, int row)
{
    PLazyNode node = tree->GetFirst();
    // Rows count from 0, so row 2 takes two steps; a row past the end leaves node null.
    for (int i = 0; i < row && node; ++i)
        node = tree->GetNext(node);
    tree->ClearSelection();
    tree->SetFocusedNode(node);
    tree->SetSelected(node, true);
}

void ShowAndPaint(QWidget& window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Handling one event may post others, hence several passes.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}
