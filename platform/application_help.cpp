/*
 * Stores help contexts as widget properties; F1 in a window walks up from the focused widget to
 * the first nonzero one and hands it, or 0, to the one handler the program shares.
 */
#include "platform/application_help.h"

#include "platform/event_guard.h"

#include <QAction>
#include <QKeySequence>
#include <QVariant>
#include <QWidget>

namespace {

const char* const HelpContextProperty = "pelmarHelpContext";

THelpHandler& Handler()
{
    static THelpHandler handler;
    return handler;
}

} // namespace

bool ShowApplicationHelp(int helpContext)
{
    const THelpHandler handler = Handler(); // a handler may install another while it runs
    return handler && handler(helpContext);
}

THelpHandler SetApplicationHelpHandler(THelpHandler handler)
{
    THelpHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void SetControlHelpContext(QWidget* control, int helpContext)
{
    control->setProperty(HelpContextProperty, helpContext);
}

int ControlHelpContext(const QWidget* control)
{
    // A property that was never set reads as an invalid QVariant, whose toInt is 0, the same
    // answer as for null.
    return control ? control->property(HelpContextProperty).toInt() : 0;
}

int FindHelpContext(const QWidget* control)
{
    // The window's own context is still tested before the walk stops there.
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (const int context = ControlHelpContext(w))
            return context;
    return 0;
}

// Call once per window: a second enabled F1 action would make the shortcut ambiguous, and neither
// would trigger.
void InstallHelpKey(QWidget* window)
{
    auto* help = new QAction(window);
    help->setObjectName(QStringLiteral("Help_Key"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WindowShortcut);
    window->addAction(help);
    QObject::connect(help, &QAction::triggered, window, [window] {
        Guarded("help key", [window] {
            const QWidget* focused = window->focusWidget();
            ShowApplicationHelp(FindHelpContext(focused ? focused : window));
        });
    });
}
