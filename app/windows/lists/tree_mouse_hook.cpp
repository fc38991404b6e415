/*
 * Reports presses and left double clicks on a tree's rows through two callbacks. It works as an
 * event filter, so a callback sees the selection from before the event.
 */
#include "app/windows/lists/tree_mouse_hook.h"

#include "platform/event_guard.h"
#include "treegrid/base_lazy_tree.h"

#include <QMouseEvent>

TTreeMouseHook::TTreeMouseHook(TBaseLazyTree* tree) : QObject(tree)
{
    tree->viewport()->installEventFilter(this);
}

bool TTreeMouseHook::eventFilter(QObject* watched, QEvent* event)
{
    Guarded("list mouse hook", [&] {
        // The header strip hands its mouse events on above the rows, at negative y.
        const bool onRows = (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                            && static_cast<QMouseEvent*>(event)->position().y() >= 0;
        if (!onRows)
            return;
        // Qt sends a double click as press, release, double click, so OnPress, if set, has already
        // run once when OnDoubleClick is called.
        if (event->type() == QEvent::MouseButtonPress && OnPress) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            OnPress(mouse->position().toPoint(), mouse->button());
        } else if (event->type() == QEvent::MouseButtonDblClick && OnDoubleClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                OnDoubleClick(mouse->position().toPoint());
        }
    });
    // The base filter answers false, which lets the event go on to the tree.
    return QObject::eventFilter(watched, event);
}
