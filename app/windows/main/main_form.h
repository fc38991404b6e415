// The workstation's main window: the testees of the open collection and every command of the program.
#pragma once

#include "app/data/records.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class TDravikApplication;
class TLazyStringTree;

// Components and actions keep their form names as object names (Users_Grid, Main_StatusBar,
// ActionMainMenuBar1, ActionToolBar1, Grid_PopupMenu, NewDB_SmallAction, ...).
class TMain_Form : public QMainWindow
{
public:
    explicit TMain_Form(TDravikApplication& dravikApp, QWidget* parent = nullptr);
    ~TMain_Form() override;

    // The set-up before the window is shown: placement from the settings file, the testee
    // list and its saved column layout, the open collection, the list and the caption.
    void Setup(const TDatabase& database);

    // Reloads the list from the database and focuses the testee (the first row when it is not there).
    void LoadUsersGrid(int userId);
    // Enables the commands by the list's rows and the focused testee.
    void UpdateActionStates();
    // The focused testee as stored; false when there is none.
    bool GetSelectedUser(TUser& user);
    void UpdateCaption();

    const TDatabase& CurrentDatabase() const;
    TLazyStringTree* UsersGrid() const;
    QAction* Action(const QString& name) const;
    // Whether a press on the empty part of the list is waiting for the next selection change.
    bool IsUsersGridLoseFocus() const;

    // Fired when the window has closed (after the layout and placement were saved).
    std::function<void()> OnClosed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Creates the main window for the chosen collection, shows it and runs the event loop until
// it closes; the window is gone when this returns.
void RunMainWindow(TDravikApplication& dravikApp, const TDatabase& database);

// Ends the workstation on the desktop's request (logout or shutdown): the main window closes as
// its Exit does, keeping its placement and list layout, and every event loop ends, so that each
// window still open returns to its caller, which keeps what it keeps on closing, and the start-up
// frees the databases. Windows opened after this return at once.
void EndWorkstation();
