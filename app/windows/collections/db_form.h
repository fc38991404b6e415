// The collection chooser: lists the collections, creates, edits and deletes them, and picks one.
#pragma once

#include "app/data/records.h"
#include "app/windows/support/workstation_dialog.h"
#include "treegrid/lazy_node.h"

#include <memory>

class QAction;
class QPushButton;
class TLazyStringTree;
class TListDatabases;

// Components keep their form names as object names (Databases_Grid, NewDB_Action,
// EditDB_Action, DelDB_Action, OK_But, Cancel_But).
class TDB_Form : public TWorkstationDialog
{
public:
    // Shows the chooser with the collection database selected (database is the collection open
    // in the main window, which may not be deleted; identifier 0 at start-up) and OK captioned
    // butCaption. Confirmed: database becomes the chosen collection, its password deciphered.
    static bool Execute(TDatabase& database, const QString& butCaption, QWidget* parent = nullptr);

    TDB_Form(const TDatabase& currentDatabase, const QString& butCaption, QWidget* parent = nullptr);
    ~TDB_Form() override;

    // Reloads the list and selects the collection (the first one when it is not there).
    void LoadList(int dbId);
    // The selected collection with its password deciphered; false when none is selected.
    bool SelectedDatabase(TDatabase& database);
    TLazyStringTree* List() const { return Databases_Grid; }

    // The commands.
    void OkClick();
    void NewDB();
    void EditDB();
    void DelDB();

private:
    struct TDBRec;
    void UpdateActionStates();

    TDatabase CurrentDatabase;
    std::unique_ptr<TListDatabases> ListDatabases;
    int ActiveDB_ID = -1;
    PLazyNode ActiveNode = nullptr;
    TLazyStringTree* Databases_Grid;
    QAction* NewDB_Action;
    QAction* EditDB_Action;
    QAction* DelDB_Action;
    QPushButton* OK_But;
    QPushButton* Cancel_But;
};
