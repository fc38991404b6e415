// Help and the support addresses: the help pages beside the program, the web page, the e-mail link.
#pragma once

#include <QString>

class THelp_Form;

// The program's folder with a trailing separator: the application object's when there is one,
// otherwise the running program's.
QString ProgramFolder();
// The folder of the help pages: ProgramFolder() + "help/".
QString HelpFolder();
// The page that a help context's topic is on, by file name, with "#" and the section of the
// window where the page tells of several windows; the contents page for 0 and for a context
// without a topic.
QString HelpTopicPage(int helpContext);

// Shows the help window at the topic of the help context (the contents for 0 and for a context
// without a topic or whose page is missing). The window stays usable beside the window that
// asked, a modal dialog too. Without the contents page a message says that the help is
// missing; the answer is whether the help is shown. The program's handler of
// ShowApplicationHelp.
bool ShowHelp(int helpContext = 0);
// The help window while there is one (nullptr before the first help and after it was freed).
THelp_Form* HelpWindow();

// The project's web page and a new mail to the support address, through the desktop.
bool OpenWebPage();
bool OpenSupportMail();
