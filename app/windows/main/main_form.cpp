/*
 * Builds the main window with its testee list and runs it from start to close. The constructor
 * makes the actions first, then the menus and tool bar, then the list, because the later steps
 * look the actions up by name. Setup must follow before the window is shown: it restores placement
 * and column layout, then loads the rows. List events come in through callbacks that lead to the
 * private TImpl, which holds the state the public methods pass on. Closing saves layout and
 * placement and then calls OnClosed, which ends the event loop in RunMainWindow.
 */
#include "app/windows/main/main_form.h"

#include "app/core/dravik_application.h"
#include "app/core/workstation.h"
#include "app/data/main_data_module.h"
#include "app/windows/lists/db_list_binding.h"
#include "app/windows/lists/list_box.h"
#include "app/windows/lists/tree_layout.h"
#include "app/windows/lists/tree_mouse_hook.h"
#include "app/windows/lists/workstation_columns.h"
#include "app/windows/main/main_form_impl.h"
#include "app/windows/support/action_parts.h"
#include "app/windows/support/program_images.h"
#include "platform/canvas.h"
#include "platform/event_guard.h"
#include "treegrid/header/header_popup_menu.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Size of the space for the list alone; the constructor adds the heights of the menu bar, status
// bar and tool bar.
constexpr int ClientWidth = 861;
constexpr int ClientHeight = 437;
const QString PlacementSection = QStringLiteral("Main_Form");

} // namespace

TMain_Form::TImpl::TImpl(TMain_Form& form, TDravikApplication& dravikApp)
    : Form(form), DravikApp(dravikApp), FormPlacement(&form)
{
}

// The name is the action's key in Actions, by which the menus, tool bar, popup and Action() reach
// it, so a name changed here must change there too. The command is a pointer to a TImpl method,
// called on this object when the action fires.
QAction* TMain_Form::TImpl::Add(const QString& name, const QString& caption, const QKeySequence& shortcut,
                                const QString& hint, int image, void (TImpl::*command)())
{
    QAction* action = MakeAction(&Form, {name, caption, shortcut, hint, image}, [this, command] { (this->*command)(); });
    Actions.insert(name, action);
    return action;
}

void TMain_Form::TImpl::CreateActions()
{
    // Captions and hints are narrow literals that QString reads as UTF-8, so the source must stay
    // in that encoding.
    Add("NewDB_SmallAction", "&Создать...", QKeySequence(Qt::CTRL | Qt::Key_N), "Создать новую базу данных",
        piNewCollection, &TImpl::NewDB);
    Add("OpenDB_SmallAction", "&Открыть...", QKeySequence(Qt::CTRL | Qt::Key_O), "Открыть базу данных",
        piOpenCollection, &TImpl::OpenDB);
    Add("PelmarExport_SmallAction", "Pelmar...", {}, "Экспорт данных по Pelmarу в Excel", -1, &TImpl::PelmarExport);
    Add("OprosnikExport_SmallAction", "Опросник...", {}, "Экспорт данных по Опроснику в Excel", -1,
        &TImpl::OprosnikExport);
    Add("Exit_SmallAction", "&Выход", {}, "Выход", -1, &TImpl::Exit);
    Add("NewUser_SmallAction", "&Добавить...", QKeySequence(Qt::Key_Insert), "Добавить нового тестируемого",
        piAddTestee, &TImpl::NewUser);
    Add("EditUser_SmallAction", "&Изменить...", QKeySequence(Qt::CTRL | Qt::Key_Insert),
        "Редактировать данные тестируемого", piEditTestee, &TImpl::EditUser);
    Add("DelUser_SmallAction", "&Удалить...", QKeySequence(Qt::Key_Delete), "Удалить тестируемого", piDeleteTestee,
        &TImpl::DelUser);
    Add("FindUser_SmallAction", "&Найти...", QKeySequence(Qt::CTRL | Qt::Key_F),
        "Найти тестируемого в текущей базе данных", piFindTestee, &TImpl::FindUser);
    Add("MoveUser_Action", "Переместить...", {}, "Переместить тестируемого в другую базу данных", piMoveTestee,
        &TImpl::MoveUser);
    Add("TestPelmar_Action", "Pelmar...", {}, "Pelmar", -1, &TImpl::TestPelmar);
    Add("TestQuest_Action", "Опросник...", {}, "Опросник", -1, &TImpl::TestQuest);
    Add("Blank_SmallAction", "Ввод ответов Опросника с бланка...", QKeySequence(Qt::CTRL | Qt::Key_B),
        "Ввод ответов Опросника с бланка", piAnswerSheet, &TImpl::Blank);
    Add("ResultTest_SmallAction", "Результаты...", QKeySequence(Qt::CTRL | Qt::Key_R), "Результаты тестирования",
        piResults, &TImpl::ResultTest);
    Add("Options_SmallAction", "&Настройка...", {}, "Настройка программы", piSettings, &TImpl::Options);
    Add("Group_SmallAction", "&Группы тестируемых...", {}, "Настройка групп тестируемых", piGroups, &TImpl::Group);
    Add("Help_SmallAction", "&Содержание", QKeySequence(Qt::Key_F1), "Помощь по программе", piHelp, &TImpl::Help);
    Add("Internet_SmallAction", "\"Dravik\" в &Интернете", {}, "Открыть сайт \"Dravik\"", piWebPage, &TImpl::Internet);
    Add("About_SmallAction", "О программе...", {}, "О программе...", -1, &TImpl::About);
}

void TMain_Form::TImpl::CreateMenus()
{
    QMenuBar* bar = Form.menuBar();
    bar->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    QMenu* db = bar->addMenu(QStringLiteral("База данных"));
    db->addAction(Actions["NewDB_SmallAction"]);
    db->addAction(Actions["OpenDB_SmallAction"]);
    db->addSeparator();
    QMenu* exportMenu = db->addMenu(ProgramIcon(piExport), QStringLiteral("Экспорт результатов в &Excel"));
    exportMenu->addAction(Actions["PelmarExport_SmallAction"]);
    exportMenu->addAction(Actions["OprosnikExport_SmallAction"]);
    db->addSeparator();
    db->addAction(Actions["Exit_SmallAction"]);

    QMenu* users = bar->addMenu(QStringLiteral("Тестируемые"));
    users->addAction(Actions["NewUser_SmallAction"]);
    users->addAction(Actions["EditUser_SmallAction"]);
    users->addAction(Actions["DelUser_SmallAction"]);
    users->addSeparator();
    users->addAction(Actions["FindUser_SmallAction"]);
    users->addSeparator();
    users->addAction(Actions["MoveUser_Action"]);

    QMenu* testing = bar->addMenu(QStringLiteral("Тестирование"));
    QMenu* tests = testing->addMenu(ProgramIcon(piTests), QStringLiteral("Тестирование..."));
    tests->addAction(Actions["TestPelmar_Action"]);
    tests->addAction(Actions["TestQuest_Action"]);
    testing->addAction(Actions["Blank_SmallAction"]);
    testing->addSeparator();
    testing->addAction(Actions["ResultTest_SmallAction"]);

    QMenu* service = bar->addMenu(QStringLiteral("Сервис"));
    service->addAction(Actions["Options_SmallAction"]);
    service->addAction(Actions["Group_SmallAction"]);

    QMenu* help = bar->addMenu(QStringLiteral("Помощь"));
    help->addAction(Actions["Help_SmallAction"]);
    help->addAction(Actions["Internet_SmallAction"]);
    help->addSeparator();
    help->addAction(Actions["About_SmallAction"]);

    QToolBar* tools = Form.addToolBar(QStringLiteral("Панель инструментов"));
    // The constructor finds the bar by this name to add its height, so the two must agree.
    tools->setObjectName(QStringLiteral("ActionToolBar1"));
    tools->setMovable(false);
    tools->setIconSize(QSize(16, 16));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A null entry marks a separator. The names are plain ASCII, so fromLatin1 gives the same key
    // that Add stored.
    const char* toolNames[] = {"NewDB_SmallAction", "OpenDB_SmallAction", nullptr, "NewUser_SmallAction",
                               "EditUser_SmallAction", "DelUser_SmallAction", nullptr, "FindUser_SmallAction",
                               nullptr, "ResultTest_SmallAction", nullptr, "Help_SmallAction"};
    const QStringList iconOnly{"NewDB_SmallAction", "DelUser_SmallAction", "Help_SmallAction"};
    for (const char* name : toolNames) {
        if (!name) {
            tools->addSeparator();
            continue;
        }
        QAction* action = Actions[QString::fromLatin1(name)];
        tools->addAction(action);
        if (iconOnly.contains(QString::fromLatin1(name)))
            if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }

    QStatusBar* status = Form.statusBar();
    status->setObjectName(QStringLiteral("Main_StatusBar"));
    StatusPanel = new QLabel(status);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setFixedWidth(300);
    status->addWidget(StatusPanel);
}

void TMain_Form::TImpl::SetupUsersGrid()
{
    Users_Grid = MakeListTree(&Form, QStringLiteral("Users_Grid"));
    Form.setCentralWidget(Users_Grid);
    TLTHeader* header = Users_Grid->Header();
    TCustomLazyTreeOptions& options = Users_Grid->TreeOptions();
    // The set from MakeListTree is written out again with toMultiSelect added, since the setter
    // replaces it whole.
    options.SetSelectionOptions({toFullRowSelect, toExtendedFocus, toRightClickSelect, toMultiSelect});
    options.SetPaintOptions(options.PaintOptions() + toHotTrack);
    Users_Grid->SetDrawSelectionMode(smBlendedRectangle);
    Users_PK = TesteeKeyColumn();
    // Kept as a member because the header menu's callback still reads these columns after this
    // method has returned.
    Users_LTDBColumns = TesteeColumns();
    SetupDBColumns(Users_Grid, Users_LTDBColumns);
    header->SetOptions(header->Options() + hoColumnResize + hoDblClickResize + hoDrag + hoHotTrack + hoShowSortGlyphs);
    // Main_DataModule is dereferenced here, so the data module has to be created before the
    // window.
    Binding = std::make_unique<TDBListBinding>(Users_Grid, Main_DataModule->Users_IBQuery, Users_LTDBColumns, Users_PK);

    Users_Grid->OnBeforeCellPaint = [this](TBaseLazyTree* tree, TCanvas& canvas, PLazyNode node, TColumnIndex column,
                                           TLTCellPaintMode, const QRect& cellRect, QRect&) {
        // A selected row keeps the selection colour the list has painted across it.
        if (column > 0 && tree->Selected(node))
            return;
        // Settings are read at each paint, so changed line colours show at the next repaint. Rows
        // alternate by the node's Index: 0, 2 and 4 take the first colour, 1 and 3 the second.
        // Column 0 is filled even in a selected row, as the test above covers columns from 1 on.
        const TAppSettings& settings = DravikApp.Settings();
        canvas.Brush.Color = node->Index % 2 == 0 ? settings.FirstLineColor() : settings.SecondLineColor();
        canvas.Brush.Style = TBrushStyle::bsSolid;
        canvas.FillRect(cellRect);
    };
    Users_Grid->OnAfterCellPaint = [](TBaseLazyTree* tree, TCanvas& canvas, PLazyNode node, TColumnIndex column,
                                      const QRect& cellRect) {
        PaintIndicatorCell(tree, canvas, node, &ProgramImages(), cellRect, column);
    };
    Users_Grid->OnHeaderClick = [](TLTHeader* sender, const TLTHeaderHitInfo& hitInfo) {
        SortByHeaderClick(sender, hitInfo.Column, hitInfo.Button);
    };
    // Selection and focus changes both lead to SelectionChanged, so one click can call it twice
    // and it has to stand being repeated.
    Users_Grid->OnChange = [this](TBaseLazyTree*, PLazyNode) { SelectionChanged(); };
    Users_Grid->OnFocusChanged = [this](TBaseLazyTree*, PLazyNode, TColumnIndex) { SelectionChanged(); };
    auto* mouse = new TTreeMouseHook(Users_Grid);
    // The hook reports the press before the tree reacts, so MousePressed still finds the old focus
    // and selection. The button is dropped: a right press counts like a left one.
    mouse->OnPress = [this](QPoint position, Qt::MouseButton) { MousePressed(position); };
    mouse->OnDoubleClick = [this](QPoint position) {
        // ResultTest is called directly and not through its action, so the enabled test that a
        // menu or shortcut gets from Qt has to be made here. A double click below the last row
        // finds no node and does nothing.
        if (Users_Grid->GetNodeAt(position.x(), position.y()) && Actions["ResultTest_SmallAction"]->isEnabled())
            ResultTest();
    };
    Grid_PopupMenu = MakeListPopup(Users_Grid,
                                   {Actions["NewUser_SmallAction"], Actions["EditUser_SmallAction"], nullptr,
                                    Actions["DelUser_SmallAction"], nullptr, Actions["ResultTest_SmallAction"]},
                                   Actions["ResultTest_SmallAction"]);
    Grid_PopupMenu->setObjectName(QStringLiteral("Grid_PopupMenu"));
    CreateHeaderMenu();
}

void TMain_Form::TImpl::CreateHeaderMenu()
{
    LTHeaderPopupMenu1 = new TLTHeaderPopupMenu(&Form);
    LTHeaderPopupMenu1->setObjectName(QStringLiteral("LTHeaderPopupMenu1"));
    LTHeaderPopupMenu1->OnAddHeaderPopupItem = [this](TBaseLazyTree*, TColumnIndex column, TAddPopupItemType& cmd) {
        FilterHeaderPopupItem(column, Users_LTDBColumns, cmd);
    };
    Users_Grid->Header()->SetPopupMenu(LTHeaderPopupMenu1);
}

TMain_Form::TMain_Form(TDravikApplication& dravikApp, QWidget* parent)
    : QMainWindow(parent), FImpl(std::make_unique<TImpl>(*this, dravikApp))
{
    setWindowIcon(QIcon(QPixmap::fromImage(ProductImage())));
    FImpl->CreateActions();
    FImpl->CreateMenus();
    FImpl->SetupUsersGrid();
    // Size hints are used because the bars have not been laid out yet. With hints of 22, 20 and 28
    // the height is 437 + 70 = 507.
    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height()
                            + findChild<QToolBar*>(QStringLiteral("ActionToolBar1"))->sizeHint().height());
}

// FImpl is destroyed before the base class deletes the child widgets, the grid among them, and the
// grid's callbacks hold a pointer to TImpl. Emptying the grid first keeps the removal of nodes
// from reaching them after that.
TMain_Form::~TMain_Form()
{
    // The nodes go while the window's state is still there.
    FImpl->Users_Grid->Clear();
}

void TMain_Form::Setup(const TDatabase& database)
{
    TImpl& d = *FImpl;
    d.FormPlacement.SetFileName(d.DravikApp.IniFileName());
    d.FormPlacement.SetSection(PlacementSection);
    if (!d.FormPlacement.RestorePlacement()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Without a restored placement the window is centred on the free part of the primary
            // screen: for 1920 by 1040 at 0,0 the centre is 959,519, and a window of 861 by 507
            // gets its corner at 529,266.
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Goes before the load, as LoadTreeLayout sets the sort column and direction but sorts nothing
    // itself.
    LoadTreeLayout(d.Users_Grid, d.DravikApp.IniFileName());
    d.CurrentDatabase = database;
    LoadUsersGrid(-1);
    UpdateCaption();
    d.Users_Grid->setFocus();
}

void TMain_Form::LoadUsersGrid(int userId)
{
    FImpl->LoadUsersGrid(userId);
}

void TMain_Form::UpdateActionStates()
{
    FImpl->UpdateActionStates();
}

bool TMain_Form::GetSelectedUser(TUser& user)
{
    return FImpl->GetSelectedUser(user);
}

void TMain_Form::UpdateCaption()
{
    // Both values go in during one pass, so a %1 inside a database name is left as it is.
    setWindowTitle(QStringLiteral("\"%1\" - %2").arg(ApplicationTitle, FImpl->CurrentDatabase.DB_Name));
}

const TDatabase& TMain_Form::CurrentDatabase() const
{
    return FImpl->CurrentDatabase;
}

TLazyStringTree* TMain_Form::UsersGrid() const
{
    return FImpl->Users_Grid;
}

QAction* TMain_Form::Action(const QString& name) const
{
    return FImpl->Actions.value(name);
}

bool TMain_Form::IsUsersGridLoseFocus() const
{
    return FImpl->IsUsersGrid_LoseFocus;
}

void TMain_Form::closeEvent(QCloseEvent* event)
{
    Guarded("main window close", [&] {
        // Saved while the window still has its size and columns. A failed write does not stop the
        // close, since the result is not looked at.
        SaveTreeLayout(FImpl->Users_Grid, FImpl->DravikApp.IniFileName());
        FImpl->FormPlacement.SavePlacement();
        QMainWindow::closeEvent(event);
        if (OnClosed)
            OnClosed();
    });
}

void RunMainWindow(TDravikApplication& dravikApp, const TDatabase& database)
{
    TMain_Form form(dravikApp);
    QWidget* previousMain = ApplicationMainWindow();
    SetApplicationMainWindow(&form);
    // Declared after form, so it runs before form is destroyed and the application is not left
    // holding a dead window. The previous main window is put back even when Setup throws.
    auto restore = OnScopeExit([previousMain] { SetApplicationMainWindow(previousMain); });
    form.Setup(database);
    QEventLoop loop;
    // Set before show, so that no close is missed. The reference stays good because exec returns
    // before loop goes out of scope.
    form.OnClosed = [&loop] { loop.quit(); };
    form.show();
    loop.exec();
}

void EndWorkstation()
{
    // close delivers closeEvent before it returns, so layout and placement are saved by the time
    // the exit is asked for. With no main window there is only the exit.
    if (QWidget* main = ApplicationMainWindow())
        main->close();
    QCoreApplication::exit(0);
}
