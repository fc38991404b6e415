/*
 * Shows the stored collections in a grid and runs the commands that create, change, delete and
 * pick them. The constructor wires the grid's handlers and ends with LoadList, which refills the
 * grid from the query in ListDatabases; node initialisation reads the query's current record and
 * moves it on. Commands on an existing collection find it through the selected node's identifier
 * and have its password checked first. ActiveDB_ID and ActiveNode carry the wanted collection from
 * LoadList to the init handler and the found node back.
 */
#include "app/windows/collections/db_form.h"

#include "app/data/list_databases.h"
#include "app/windows/collections/collection_password.h"
#include "app/windows/collections/db_edit_form.h"
#include "app/windows/lists/list_box.h"
#include "app/windows/lists/tree_mouse_hook.h"
#include "app/windows/support/action_parts.h"
#include "app/windows/support/dialog_parts.h"
#include "platform/event_guard.h"
#include "platform/image_list.h"
#include "platform/message_box.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

struct TDB_Form::TDBRec
{
    int DB_ID = -1;
    QString DB_Name;
    bool IsProtectedDB = false;
};

namespace {

const QString ProtectedHint = QStringLiteral("База данных защищена паролем");

} // namespace

bool TDB_Form::Execute(TDatabase& database, const QString& butCaption, QWidget* parent)
{
    TDB_Form form(database, butCaption, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is still alive after exec() returns, so the selection can be read from its grid.
    // The caller's record is written at this point and not earlier, which leaves it alone on
    // cancel.
    return form.SelectedDatabase(database);
}

TDB_Form::TDB_Form(const TDatabase& currentDatabase, const QString& butCaption, QWidget* parent)
    : TWorkstationDialog(parent, 441, 290, 4),
      CurrentDatabase(currentDatabase),
      ListDatabases(std::make_unique<TListDatabases>()),
      Databases_Grid(MakeListTree(this, QStringLiteral("Databases_Grid")))
{
    setWindowTitle(QStringLiteral("Выбор базы данных"));
    NewDB_Action = MakeAction(this, {QStringLiteral("NewDB_Action"), QStringLiteral("Создать..."),
                                     QKeySequence(Qt::Key_Insert), QStringLiteral("Создать базу данных"),
                                     piNewCollection},
                              [this] { NewDB(); });
    EditDB_Action = MakeAction(this, {QStringLiteral("EditDB_Action"), QStringLiteral("Свойства..."),
                                      QKeySequence(Qt::CTRL | Qt::Key_Insert),
                                      QStringLiteral("Свойства выбранной базы данных"), piEditTestee},
                               [this] { EditDB(); });
    DelDB_Action = MakeAction(this, {QStringLiteral("DelDB_Action"), QStringLiteral("Удалить..."),
                                     QKeySequence(Qt::Key_Delete), QStringLiteral("Удалить выбранную базу данных"),
                                     piDeleteTestee},
                              [this] { DelDB(); });

    TLazyStringTree* list = Databases_Grid;
    TLTHeader* header = list->Header();
    header->SetImages(&ProgramImages());
    header->SetOptions(header->Options() - hoColumnResize + hoDrag + hoShowImages);
    TLazyTreeColumn* lock = header->Columns().Add();
    lock->SetMinWidth(25);
    lock->SetMaxWidth(25);
    lock->SetWidth(25);
    lock->SetAlignment(taCenter);
    lock->SetImageIndex(piProtectedCollection);
    TLazyTreeColumn* name = header->Columns().Add();
    name->SetText(QStringLiteral("База данных"));
    name->SetMinWidth(330);
    name->SetMaxWidth(350);
    name->SetWidth(350);
    list->SetStateImages(&ProgramImages());
    // A node carries a pointer rather than the record itself, since TDBRec holds a QString that
    // needs its constructor and destructor run. OnInitNode creates the record and OnFreeNode
    // deletes it.
    list->SetNodeDataSize(sizeof(TDBRec*));
    // The handler uses no record number: the first node initialised gets the record the query
    // stands on, the next one the record after it. Nodes and records match only if the query was
    // put on its first record beforehand, as LoadList does. With identifiers 3, 7 and 9 and
    // ActiveDB_ID 7, the second call sets ActiveNode.
    list->OnInitNode = [this](TBaseLazyTree* tree, PLazyNode, PLazyNode node, TLazyNodeInitStates&) {
        TDataQuery& query = ListDatabases->DBDataset();
        auto* rec = new TDBRec{query.FieldByName(QStringLiteral("DB_ID")).toInt(),
                               query.FieldByName(QStringLiteral("DB_NAME")).toString(),
                               !query.FieldByName(QStringLiteral("DB_PASSWORD")).toString().isEmpty()};
        *tree->GetNodeData<TDBRec*>(node) = rec;
        if (rec->DB_ID == ActiveDB_ID)
            ActiveNode = node;
        if (!query.Eof())
            query.Next();
    };
    list->OnFreeNode = [](TBaseLazyTree* tree, PLazyNode node) {
        auto** rec = tree->GetNodeData<TDBRec*>(node);
        delete *rec;
        *rec = nullptr;
    };
    list->OnGetText = [](TBaseLazyTree* tree, PLazyNode node, TColumnIndex column, TLSTTextType, QString& text) {
        const TDBRec* rec = *tree->GetNodeData<TDBRec*>(node);
        text = column == 1 && rec ? rec->DB_Name : QString();
    };
    list->OnGetImageIndex = [](TBaseLazyTree* tree, PLazyNode node, TLTImageKind kind, TColumnIndex column, bool&,
                               int& index) {
        const TDBRec* rec = *tree->GetNodeData<TDBRec*>(node);
        if (kind == ikState && column == 0 && rec && rec->IsProtectedDB)
            index = piProtectedCollection;
    };
    list->OnGetHint = [](TBaseLazyTree* tree, PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle&,
                         QString& hint) {
        const TDBRec* rec = *tree->GetNodeData<TDBRec*>(node);
        if (column == 0 && rec && rec->IsProtectedDB)
            hint = ProtectedHint;
    };
    list->OnChange = [this](TBaseLazyTree*, PLazyNode) { UpdateActionStates(); };
    auto* mouse = new TTreeMouseHook(list);
    mouse->OnDoubleClick = [this](QPoint) {
        if (Databases_Grid->RootNodeCount() > 0)
            OkClick();
    };
    MakeListPopup(list, {NewDB_Action, EditDB_Action, nullptr, DelDB_Action});

    QGroupBox* box = MakeListBox(this, QStringLiteral("Доступные базы данных"),
                                 {NewDB_Action, EditDB_Action, nullptr, DelDB_Action}, {EditDB_Action}, list);
    const TDialogButtons buttons = MakeDialogButtons(this, QStringLiteral("OK_But"), butCaption,
                                                     QStringLiteral("Cancel_But"), QStringLiteral("&Отмена"));
    OK_But = buttons.Ok;
    Cancel_But = buttons.Cancel;
    Cancel_But->setToolTip(QStringLiteral("Выйти из программы"));
    connect(OK_But, &QPushButton::clicked, this, [this] { Guarded("chooser OK", [this] { OkClick(); }); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(box, 1);
    layout->addLayout(buttons.Row);

    // LoadList has to come last: it needs the node handlers set above and ends in
    // UpdateActionStates, which dereferences the actions and OK_But.
    LoadList(CurrentDatabase.DB_ID);
}

// Members such as ListDatabases are destroyed before the base class deletes the child widgets, so
// without the explicit clear the nodes would outlive the query.
TDB_Form::~TDB_Form()
{
    // The nodes go before the collections query does.
    Databases_Grid->Clear();
}

void TDB_Form::LoadList(int dbId)
{
    ListDatabases->Refresh(dbId);
    TDataQuery& query = ListDatabases->DBDataset();
    Databases_Grid->BeginUpdate();
    {
        // Created right after BeginUpdate, the guard pairs it with EndUpdate even when the reload
        // throws. It also resets the active pair, since ActiveNode would dangle after the next
        // Clear.
        auto done = OnScopeExit([this] {
            ActiveDB_ID = -1;
            ActiveNode = nullptr;
            Databases_Grid->EndUpdate();
            UpdateActionStates();
        });
        Databases_Grid->Clear();
        ActiveDB_ID = dbId;
        ActiveNode = nullptr;
        query.First();
        Databases_Grid->SetRootNodeCount(static_cast<std::uint32_t>(query.RecordCount()));
        Databases_Grid->SortTree(0, sdAscending, true);
        Databases_Grid->ClearSelection();
        // ActiveNode has been set by the init handler if a record had the identifier dbId.
        // Otherwise the first row is taken, and a null from GetFirst leaves nothing selected.
        if (PLazyNode selected = ActiveNode ? ActiveNode : Databases_Grid->GetFirst()) {
            Databases_Grid->SetFocusedNode(selected);
            Databases_Grid->SetSelected(selected, true);
        }
    }
}

void TDB_Form::UpdateActionStates()
{
    const bool any = Databases_Grid->RootNodeCount() > 0;
    EditDB_Action->setEnabled(any);
    DelDB_Action->setEnabled(any);
    OK_But->setEnabled(any);
}

bool TDB_Form::SelectedDatabase(TDatabase& database)
{
    PLazyNode node = Databases_Grid->GetFirstSelected();
    const TDBRec* rec = node ? *Databases_Grid->GetNodeData<TDBRec*>(node) : nullptr;
    if (!rec)
        return false;
    // The record is fetched anew by its identifier because the node holds no password, just the
    // flag that there is one.
    database = ListDatabases->GetDatabase(rec->DB_ID);
    return true;
}

void TDB_Form::OkClick()
{
    TDatabase database;
    // The order matters: the password check needs the record that SelectedDatabase fills in, and
    // no prompt appears without a selection.
    if (!SelectedDatabase(database) || !CheckDatabasePassword(database, this))
        return;
    accept();
}

void TDB_Form::NewDB()
{
    TDatabase database;
    if (!TDBEdit_Form::Execute(database, this))
        return;
    LoadList(ListDatabases->Insert(database));
}

void TDB_Form::EditDB()
{
    TDatabase database;
    // The password is asked for before the dialog opens, because the dialog loads the stored
    // password into its edits and lets it be replaced.
    if (!SelectedDatabase(database) || !CheckDatabasePassword(database, this))
        return;
    if (!TDBEdit_Form::Execute(database, this))
        return;
    if (ListDatabases->Update(database) != -1)
        LoadList(database.DB_ID);
}

void TDB_Form::DelDB()
{
    if (ShowMessageBox(QStringLiteral("Подтверждение удаления базы данных"),
                       QStringLiteral("При удалении удалятся все тестируемые, а также их результаты в удаляемой базе "
                                      "данных. Вы действительно желаете удалить базу данных? "),
                       TMsgButtons::YesNo, TMsgIcon::Warning, TMsgResult::No)
        != TMsgResult::Yes)
        return;
    TDatabase database;
    if (!SelectedDatabase(database) || !CheckDatabasePassword(database, this))
        return;
    if (database.DB_ID == CurrentDatabase.DB_ID) {
        ShowMessageBox(QStringLiteral("Ошибка!"), QStringLiteral("Невозможно удалить открытую базу данных!"),
                       TMsgButtons::Ok, TMsgIcon::Warning);
        return;
    }
    // After a failed delete (-1) the grid keeps its rows and selection. After a successful one
    // LoadList(-1) asks for no particular collection and so lands on the first remaining row.
    if (ListDatabases->Delete(database.DB_ID) != -1)
        LoadList(-1);
}
