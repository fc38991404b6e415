// Help and the support addresses: the help file beside the program, the web page, the e-mail link.
#pragma once

#include <QString>

// The program's folder with a trailing separator: the application object's when there is one,
// otherwise the running program's.
QString ProgramFolder();
// ProgramFolder() + "Moravintel.chm".
QString HelpFilePath();

// Opens the help file with the desktop's handler. The desktop opens the file at its start, so
// the help context of the asking window only names the topic. A missing file, or one the
// desktop refuses, is said in a message; the answer is whether it was opened.
bool ShowHelp(int helpContext = 0);
// The project's web page and a new mail to the support address, through the desktop.
bool OpenWebPage();
bool OpenSupportMail();
