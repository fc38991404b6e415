/*
 * Builds the parts of a list dialog: a tree set up for whole-row display, a framed box that puts a
 * tool bar above it, and a popup menu for its rows. A caller makes the tree first, since the other
 * two take it. The actions stay the caller's; bar and menu can share them, so one enabled state
 * shows in both.
 */
#include "app/windows/lists/list_box.h"

#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TLazyStringTree* MakeListTree(QWidget* parent, const QString& name)
{
    auto* tree = new TLazyStringTree(parent);
    tree->setObjectName(name);
    TLTHeader* header = tree->Header();
    header->SetHeight(25);
    header->SetStyle(hsXPStyle);
    header->SetOptions(header->Options() + hoVisible);
    TCustomLazyTreeOptions& options = tree->TreeOptions();
    options.SetPaintOptions(options.PaintOptions() - toShowRoot - toShowTreeLines - toShowButtons
                            + toShowHorzGridLines + toShowVertGridLines + toHideFocusRect);
    // This replaces the selection set as a whole, unlike the paint and misc options, so
    // toMultiSelect is off unless a caller sets its own set afterwards, as the main window does.
    options.SetSelectionOptions({toFullRowSelect, toExtendedFocus, toRightClickSelect});
    options.SetMiscOptions(options.MiscOptions() - toEditable);
    tree->SetDefaultText(QString());
    return tree;
}

QGroupBox* MakeListBox(QWidget* parent, const QString& title, const QList<QAction*>& actions,
                       const QList<QAction*>& iconOnly, TLazyStringTree* list)
{
    auto* box = new QGroupBox(title, parent);
    auto* bar = new QToolBar(box);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* action : actions) {
        if (!action) {
            bar->addSeparator();
            continue;
        }
        bar->addAction(action);
        // The bar has a button for the action only once it has been added.
        if (iconOnly.contains(action))
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(bar);
    // The layout makes the list a child of box, and the stretch of 1 gives it the spare height.
    layout->addWidget(list, 1);
    return box;
}

QMenu* MakeListPopup(TLazyStringTree* list, const QList<QAction*>& actions, QAction* defaultAction)
{
    auto* menu = new QMenu(list);
    for (QAction* action : actions) {
        if (action)
            menu->addAction(action);
        else
            menu->addSeparator();
    }
    if (defaultAction)
        menu->setDefaultAction(defaultAction);
    // The list pops it up for a right click on a row (the header keeps its own menu).
    list->OnGetPopupMenu = [menu](TBaseLazyTree*, PLazyNode node, TColumnIndex, QPoint, bool&, QMenu*& result) {
        if (node)
            result = menu;
    };
    return menu;
}
