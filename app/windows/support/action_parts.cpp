/*
 * Builds a QAction from its description and ties it to its owner widget, running the command
 * through the event guard.
 */
#include "app/windows/support/action_parts.h"

#include "platform/event_guard.h"

#include <QAction>
#include <QWidget>

QAction* MakeAction(QWidget* owner, const TActionSpec& spec, std::function<void()> onTrigger)
{
    auto* action = new QAction(spec.Caption, owner);
    action->setObjectName(spec.Name);
    action->setShortcut(spec.Shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(spec.Hint);
    action->setStatusTip(spec.Hint);
    if (spec.Image >= 0)
        action->setIcon(ProgramIcon(static_cast<TProgramImage>(spec.Image)));
    // A widget-bound shortcut works only for an action added to a widget; having the owner as
    // parent is not enough.
    owner->addAction(action);
    const QByteArray where = "action " + spec.Name.toUtf8();
    QObject::connect(action, &QAction::triggered, owner, [where, run = std::move(onTrigger)] {
        Guarded(where.constData(), [&] { run(); });
    });
    return action;
}
