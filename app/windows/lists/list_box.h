// A list in a titled frame with a tool bar above it, as the collection and group dialogs show it.
#pragma once

#include <QList>
#include <QString>

class QAction;
class QGroupBox;
class QMenu;
class QWidget;
class TLazyStringTree;

// A tree for a single-selection list of whole rows, header shown 25 pixels high.
TLazyStringTree* MakeListTree(QWidget* parent, const QString& name);
// The frame with a tool bar of actions (nullptr: a separator; iconOnly: shown without caption)
// and the list below it.
QGroupBox* MakeListBox(QWidget* parent, const QString& title, const QList<QAction*>& actions,
                       const QList<QAction*>& iconOnly, TLazyStringTree* list);
// A popup menu of actions (nullptr: a separator) that the list shows on a right click on a row.
QMenu* MakeListPopup(TLazyStringTree* list, const QList<QAction*>& actions, QAction* defaultAction = nullptr);
