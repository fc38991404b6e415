#include "app/windows/lists/list_box.h"

#include "app/windows/lists/interim_list_input.h"
#include "platform/event_guard.h"
#include "treegrid/string_tree/lazy_string_tree.h"

#include <QAction>
#include <QContextMenuEvent>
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
    options.SetSelectionOptions({toFullRowSelect, toExtendedFocus, toRightClickSelect});
    options.SetMiscOptions(options.MiscOptions() - toEditable);
    tree->SetDefaultText(QString());
    new TInterimListInput(tree);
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
        if (iconOnly.contains(action))
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(bar);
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
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu, [list, menu](const QPoint& at) {
        Guarded("list popup", [&] { menu->popup(list->mapToGlobal(at)); });
    });
    return menu;
}
