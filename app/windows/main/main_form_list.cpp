/*
 * Keeps the testee list, the status text and the enabled commands in step. LoadUsersGrid refreshes
 * the data and fills the grid; selection changes arriving meanwhile are ignored through IsLoading,
 * and the actions are updated once at the end. A press on empty space only sets a flag, which the
 * next SelectionChanged uses to restore a selection.
 */
#include "app/data/main_data_module.h"
#include "app/windows/main/main_form_impl.h"
#include "platform/event_guard.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QLabel>

void TMain_Form::TImpl::LoadUsersGrid(int userId)
{
    IsLoading = true;
    // Runs on every way out, an exception included, so IsLoading cannot stay set and silence
    // SelectionChanged for good.
    auto done = OnScopeExit([this] {
        IsLoading = false;
        StatusPanel->setText(QStringLiteral("Количество тестируемых - %1").arg(Users_Grid->RootNodeCount()));
        UpdateActionStates();
    });
    // The data module is refreshed before the binding loads, so that the grid is filled from the
    // new rows.
    Main_DataModule->RefreshUsers(CurrentDatabase.DB_ID, userId);
    Binding->Load(userId);
}

void TMain_Form::TImpl::UpdateActionStates()
{
    const bool any = Users_Grid->RootNodeCount() > 0;
    // These names have to be registered in Actions: operator[] of QHash inserts a null pointer for
    // an unknown name, and setEnabled would then be called on it.
    for (const char* name : {"EditUser_SmallAction", "DelUser_SmallAction", "TestQuest_Action", "TestPelmar_Action",
                             "MoveUser_Action", "FindUser_SmallAction"})
        Actions[QString::fromLatin1(name)]->setEnabled(any);
    TUser user;
    Actions["ResultTest_SmallAction"]->setEnabled(any && GetSelectedUser(user)
                                                  && (user.IsQuestTested || user.IsPelmarTested));
}

bool TMain_Form::TImpl::GetSelectedUser(TUser& user)
{
    // The focused row decides, not the selection. Without a valid key user is left untouched;
    // otherwise its User_ID is set even if GetUser then returns false.
    const QVariant key = Binding->FocusedKey();
    if (!key.isValid() || key.isNull())
        return false;
    user.User_ID = key.toInt();
    return Main_DataModule->GetUser(user);
}

void TMain_Form::TImpl::SelectionChanged()
{
    if (IsLoading)
        return;
    if (IsUsersGrid_LoseFocus) {
        // Cleared before SetSelected, so a selection change raised by that call does not enter
        // this branch again.
        IsUsersGrid_LoseFocus = false;
        PLazyNode node = Users_Grid->FocusedNode() ? Users_Grid->FocusedNode() : Users_Grid->GetLast();
        if (node && !Users_Grid->Selected(node))
            Users_Grid->SetSelected(node, true);
    }
    UpdateActionStates();
}

void TMain_Form::TImpl::MousePressed(QPoint position)
{
    if (!Users_Grid->GetNodeAt(position.x(), position.y()))
        IsUsersGrid_LoseFocus = true;
}

std::vector<int> TMain_Form::TImpl::SelectedKeys()
{
    std::vector<int> keys;
    // Rows without a record are skipped, so the result can be shorter than the selection, or
    // empty.
    for (PLazyNode node = Users_Grid->GetFirstSelected(); node; node = Users_Grid->GetNextSelected(node))
        if (const TRecord* record = DBRecord(Users_Grid, node))
            keys.push_back(record->PK_Value.toInt());
    return keys;
}
