// The state of the main window and its commands (private to the window).
#pragma once

#include "app/core/form_placement.h"
#include "app/screening/export/spreadsheet_export.h"
#include "app/windows/lists/db_columns.h"
#include "app/windows/lists/db_list_binding.h"
#include "app/windows/main/main_form.h"

#include <QHash>

class QLabel;
class QMenu;
class TLTHeaderPopupMenu;

struct TMain_Form::TImpl
{
    TImpl(TMain_Form& form, TDravikApplication& dravikApp);

    // Set-up (main_form.cpp).
    void CreateActions();
    void CreateMenus();
    void SetupUsersGrid();
    void CreateHeaderMenu();
    QAction* Add(const QString& name, const QString& caption, const QKeySequence& shortcut, const QString& hint,
                 int image, void (TImpl::*command)());

    // The list (main_form_list.cpp).
    void LoadUsersGrid(int userId);
    void UpdateActionStates();
    bool GetSelectedUser(TUser& user);
    void SelectionChanged();
    void MousePressed(QPoint position);
    // The keys of the selected rows in list order.
    std::vector<int> SelectedKeys();

    // Commands (main_form_commands.cpp).
    void NewDB();
    void OpenDB();
    void PelmarExport();
    void OprosnikExport();
    void Exit();
    void NewUser();
    void EditUser();
    void DelUser();
    void FindUser();
    void MoveUser();
    void RunTest(const QString& kind);
    TSpreadsheetExportContext ExportContext() const;
    // Runs an export command with its progress window and the document opened through the
    // desktop service.
    void RunExport(QString (*exportCommand)(const TSpreadsheetExportContext&));
    void TestPelmar();
    void TestQuest();
    void Blank();
    void ResultTest();
    void Options();
    void Group();
    void Help();
    void Internet();
    void About();

    TMain_Form& Form;
    TDravikApplication& DravikApp;
    TDatabase CurrentDatabase;
    TDataColumn Users_PK;
    TLTDBColumns Users_LTDBColumns;
    TLazyStringTree* Users_Grid = nullptr;
    std::unique_ptr<TDBListBinding> Binding;
    TFormPlacement FormPlacement;
    QLabel* StatusPanel = nullptr;
    QMenu* Grid_PopupMenu = nullptr;
    TLTHeaderPopupMenu* LTHeaderPopupMenu1 = nullptr;
    QHash<QString, QAction*> Actions;
    bool IsUsersGrid_LoseFocus = false;
    bool IsLoading = false;
};
