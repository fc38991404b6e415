// The program's help: the help context each window names, F1 that finds it, and the one entry that shows a topic.
#pragma once

#include <functional>

class QWidget;

// How a control names its help topic: by a keyword, or by its help context.
enum THelpType { htKeyword, htContext };

// What shows the help at a help context; answers whether it was shown.
using THelpHandler = std::function<bool(int helpContext)>;

// Shows the program's help at a help context (0, or a context without a topic of its own: the
// contents). Every help request of the program ends here: F1 in a window, a control that knows
// the context of what it shows, the Help command. Answers whether the help was shown; false
// when no handler is installed.
bool ShowApplicationHelp(int helpContext);
// Installs the handler ShowApplicationHelp calls and answers the one it replaces.
THelpHandler SetApplicationHelpHandler(THelpHandler handler);

// The help context of a control itself: 0 when it has none of its own.
void SetControlHelpContext(QWidget* control, int helpContext);
int ControlHelpContext(const QWidget* control);
// The first help context other than 0 of the control and the controls it lies in, up to its
// window (a window does not take the context of the window that owns it); 0 when none has one.
int FindHelpContext(const QWidget* control);

// Makes F1 in the window, wherever its focus is, show the help at the help context found from
// the focused control (FindHelpContext), as a shortcut of the window: it works in every control
// that does not take F1 for itself.
void InstallHelpKey(QWidget* window);
