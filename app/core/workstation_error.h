// The workstation's own errors and what the user reads of any error: its Russian text, in a message box.
#pragma once

#include "platform/event_guard.h"

#include <QString>

#include <exception>
#include <stdexcept>

// An error whose text the user reads as it stands: a Russian message the workstation made, or
// the database engine's own text.
class EWorkstationError : public std::runtime_error
{
public:
    explicit EWorkstationError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
    QString Text() const { return QString::fromUtf8(what()); }
};

// The caption of the boxes that show an error.
inline const QString ErrorCaption = QStringLiteral("Ошибка");

// What the user reads of an error: a workstation error's own text; a printer's failure, a lack
// of memory and an error of no known kind said in Russian; the English text of another error (a
// general component's) after a Russian sentence that says the command was not carried out.
QString ErrorText(const std::exception_ptr& error);

// A system error code (errno) said in Russian, without a final full stop.
QString SystemErrorText(int code);

// Installs the program's hook of the event guard: an error that escapes a command, a button or
// a window's handler, on any thread, is shown in a message box (ErrorCaption, the error icon,
// ErrorText) by the user-interface thread as soon as its event loop runs. A text is not shown
// again while its box shows, nor after it until the user presses a key or a mouse button.
// Answers the hook it replaces.
TGuardReportHook InstallErrorReport();
