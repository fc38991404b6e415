// The groups dialog: lists the testee groups and creates, renames and deletes them.
#pragma once

#include "app/data/records.h"
#include "app/windows/lists/db_columns.h"
#include "app/windows/support/workstation_dialog.h"

#include <memory>

class QAction;
class TDBListBinding;
class TLazyStringTree;
class TListGroups;

// Components keep their form names as object names (Groups_Grid, AddGroup_Action,
// EditGroup_Action, DelGroup_Action, Cancel_But).
class TGroup_Form : public TWorkstationDialog
{
public:
    // Shows the dialog; answers whether any group was created, renamed or deleted.
    static bool ShowDialog(QWidget* parent = nullptr);

    explicit TGroup_Form(QWidget* parent = nullptr);
    ~TGroup_Form() override;

    bool IsGroupsChanged() const { return FIsGroupsChanged; }
    TLazyStringTree* List() const { return Groups_Grid; }
    // Reloads the list and focuses the group (the first one when it is not there).
    void LoadGroupsGrid(int groupId);

    // The commands.
    void AddGroup();
    void EditGroup();
    void DelGroup();

private:
    bool SelectedGroup(TGroup& group);

    bool FIsGroupsChanged = false;
    std::unique_ptr<TListGroups> ListGroups;
    TDataColumn Groups_PK;
    TLTDBColumns Groups_LTDBColumns;
    TLazyStringTree* Groups_Grid;
    std::unique_ptr<TDBListBinding> FBinding;
    QAction* AddGroup_Action;
    QAction* EditGroup_Action;
    QAction* DelGroup_Action;
};
