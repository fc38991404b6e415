// The main window and the list dialogs against fresh databases: an application object with its
// own settings file, testees made in the database, and the texts and order of a list.
#pragma once

#include "tests/app/windows/windows_fixture.h"

#include "app/core/dravik_application.h"
#include "app/windows/main/main_form.h"
#include "tests/support/temp_dir.h"

#include <QStringList>

#include <memory>

class TBaseLazyTree;
class TLazyStringTree;

class TMainWindowTest : public TWindowsTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A testee of collection Db (age -1 and empty sex: not given; group -1: none).
    int AddUser(const QString& name, const QString& sex = {}, int age = -1, int group = -1, int db = -1);
    // A main window set up for the collection (Db unless given), not shown.
    std::unique_ptr<TMain_Form> OpenMain(int db = -1, const QString& name = QStringLiteral("Клиника"));

    TTempDir AppDir;
    std::unique_ptr<TDravikApplication> App;
    int Db = -1;
};

// The texts of one column of a list, in list order.
QStringList ColumnTexts(TLazyStringTree* tree, int column);
// Makes node the focused and only selected row.
void FocusRow(TBaseLazyTree* tree, int row);
// Shows a window offscreen and lets it paint.
void ShowAndPaint(QWidget& window);
