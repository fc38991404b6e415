// The password check of a protected collection before it is opened, edited or deleted.
#pragma once

#include "app/data/records.h"

#include <functional>

class QWidget;

// Asks for password under caption; true when the right one was typed, false when cancelled.
using TPasswordPromptRunner = std::function<bool(const QString& caption, const QString& password, QWidget* parent)>;
// Replaces the prompt; answers the one it replaces.
TPasswordPromptRunner SetPasswordPromptRunner(TPasswordPromptRunner runner);

// The help context of the prompt: the chooser's topic, at its part on protected collections.
inline constexpr int CollectionPasswordHelpContext = 16;

// Passed for a collection without a password; otherwise the prompt "Ввод пароля" decides
// (cancelling it fails the check).
bool CheckDatabasePassword(const TDatabase& database, QWidget* parent = nullptr);
