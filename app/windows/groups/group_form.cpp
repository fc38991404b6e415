/*
 * Lets the user list, create, rename and delete testee groups in a modal dialog. The actions and a
 * double click lead to AddGroup, EditGroup and DelGroup, which write through ListGroups and reload
 * the list with LoadGroupsGrid. FBinding turns the rows of the ListGroups dataset into list nodes
 * and tells which key is focused; SelectedGroup looks the group up by that key. FIsGroupsChanged
 * gathers the outcome of the whole session, and ShowDialog hands it back after the dialog closes.
 */
#include "app/windows/groups/group_form.h"

#include "app/data/list_groups.h"
#include "app/windows/groups/input_form.h"
#include "app/windows/lists/db_list_binding.h"
#include "app/windows/lists/list_box.h"
#include "app/windows/lists/tree_mouse_hook.h"
#include "app/windows/lists/workstation_columns.h"
#include "app/windows/support/action_parts.h"
#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/message_box.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString NamePrompt = QStringLiteral("Наименование группы");

} // namespace

bool TGroup_Form::ShowDialog(QWidget* parent)
{
    TGroup_Form form(parent);
    // The result of exec is not used: however the dialog is closed, only the flag tells whether
    // groups changed.
    form.exec();
    return form.IsGroupsChanged();
}

TGroup_Form::TGroup_Form(QWidget* parent)
    : TWorkstationDialog(parent, 478, 322, 13),
      ListGroups(std::make_unique<TListGroups>()),
      Groups_PK(GroupKeyColumn()),
      Groups_LTDBColumns(GroupColumns()),
      Groups_Grid(MakeListTree(this, QStringLiteral("Groups_Grid")))
{
    setWindowTitle(QStringLiteral("Группы тестируемых"));
    AddGroup_Action = MakeAction(this, {QStringLiteral("AddGroup_Action"), QStringLiteral("Создать..."),
                                        QKeySequence(Qt::Key_Insert), QStringLiteral("Создать группу тестируемых"),
                                        piAddTestee},
                                 [this] { AddGroup(); });
    EditGroup_Action = MakeAction(this, {QStringLiteral("EditGroup_Action"), QStringLiteral("Переименовать..."),
                                         QKeySequence(Qt::CTRL | Qt::Key_Insert), QStringLiteral("Переименовать группу"),
                                         piEditTestee},
                                  [this] { EditGroup(); });
    DelGroup_Action = MakeAction(this, {QStringLiteral("DelGroup_Action"), QStringLiteral("Удалить..."),
                                        QKeySequence(Qt::Key_Delete), QStringLiteral("Удалить группу тестируемых"),
                                        piDeleteTestee},
                                 [this] { DelGroup(); });

    SetupDBColumns(Groups_Grid, Groups_LTDBColumns);
    TLTHeader* header = Groups_Grid->Header();
    header->SetOptions(header->Options() + hoColumnResize + hoDblClickResize + hoDrag + hoHotTrack);
    TLazyTreeColumn* indicator = header->Columns().Items(0);
    // Both limits come down from IndicatorWidth to 0 along with the width, so the indicator takes
    // no room in this list.
    indicator->SetMinWidth(0);
    indicator->SetMaxWidth(0);
    indicator->SetWidth(0);
    // SetupDBColumns chose the last column to take the spare width; here the first described
    // column takes it instead.
    header->SetAutoSizeIndex(1);
    // The binding keeps references to the dataset and to Groups_LTDBColumns; ListGroups and the
    // columns are declared before FBinding and so outlive it.
    FBinding = std::make_unique<TDBListBinding>(Groups_Grid, ListGroups->DBDataset(), Groups_LTDBColumns, Groups_PK);
    auto* mouse = new TTreeMouseHook(Groups_Grid);
    mouse->OnDoubleClick = [this](QPoint) {
        if (Groups_Grid->RootNodeCount() > 0)
            EditGroup();
    };
    MakeListPopup(Groups_Grid, {AddGroup_Action, EditGroup_Action, nullptr, DelGroup_Action}, EditGroup_Action);

    QGroupBox* box = MakeListBox(this, QStringLiteral("Группы тестируемых "),
                                 {AddGroup_Action, EditGroup_Action, nullptr, DelGroup_Action}, {EditGroup_Action},
                                 Groups_Grid);
    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("Cancel_But"), QStringLiteral("Закрыть"));
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(box, 1);
    layout->addLayout(buttons.Row);

    // Comes last because it uses the binding and switches the edit and delete actions, which must
    // exist by now.
    LoadGroupsGrid(-1);
}

TGroup_Form::~TGroup_Form()
{
    // Runs while FBinding, the columns and ListGroups still exist; the base class deletes child
    // widgets only later, when these members are gone.
    Groups_Grid->Clear();
}

void TGroup_Form::LoadGroupsGrid(int groupId)
{
    // Runs on leaving the scope, so the row count is that of the reloaded list; with no rows,
    // renaming and deleting are disabled.
    auto states = OnScopeExit([this] {
        const bool any = Groups_Grid->RootNodeCount() > 0;
        EditGroup_Action->setEnabled(any);
        DelGroup_Action->setEnabled(any);
    });
    // Refresh comes first, since Load takes its row count and values from the dataset as it
    // stands.
    ListGroups->Refresh(groupId);
    FBinding->Load(groupId);
}

bool TGroup_Form::SelectedGroup(TGroup& group)
{
    const QVariant key = FBinding->FocusedKey();
    // An invalid key, as from an empty list, stops here before toInt would turn it into 0 and look
    // it up as an id.
    return key.isValid() && !key.isNull() && ListGroups->GetGroup(key.toInt(), group);
}

void TGroup_Form::AddGroup()
{
    TGroup group;
    // The default is empty, so Cancel and an OK with no text both give an empty name and end the
    // command.
    group.Group_Name = TInput_Form::Execute(QStringLiteral("Создать группу"), NamePrompt, {}, this);
    if (group.Group_Name.isEmpty())
        return;
    const int id = ListGroups->Insert(group);
    FIsGroupsChanged = true;
    if (id != -1)
        LoadGroupsGrid(id);
}

void TGroup_Form::EditGroup()
{
    if (Groups_Grid->RootNodeCount() == 0)
        return;
    TGroup group;
    if (!SelectedGroup(group))
        return;
    const QString name = TInput_Form::Execute(QStringLiteral("Переименовать группу"), NamePrompt, group.Group_Name, this);
    // Cancel returns the old name, so the equality test covers both Cancel and an OK without a
    // change; neither writes or reloads.
    if (name.isEmpty() || name == group.Group_Name)
        return;
    group.Group_Name = name;
    ListGroups->Update(group);
    LoadGroupsGrid(group.Group_ID);
    FIsGroupsChanged = true;
}

void TGroup_Form::DelGroup()
{
    if (Groups_Grid->RootNodeCount() == 0)
        return;
    if (ShowMessageBox(QStringLiteral("Подтверждение удаления группы"),
                       QStringLiteral("Вы действительно хотите удалить группу?"), TMsgButtons::YesNo,
                       TMsgIcon::Question, TMsgResult::No)
        != TMsgResult::Yes)
        return;
    TGroup group;
    if (!SelectedGroup(group))
        return;
    ListGroups->Delete(group);
    // The deleted key can't be focused again, so -1 is passed; when no row has that key, Load
    // focuses the first row, if there is one.
    LoadGroupsGrid(-1);
    FIsGroupsChanged = true;
}
