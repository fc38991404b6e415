// Enciphering of the workstation's stored passwords (collections and psychologist).
#pragma once

#include <QString>

// A password is taken to the system code page (1251), every byte is shifted by a fresh
// byte-shift cipher without a key (shift 13), and the shifted bytes are kept as text
// one character per byte, each the character of the same number (U+0000 to U+00FF),
// so that no byte value is lost. Deciphering reverses the steps. Empty stays empty.

// The text shown when a password holds a character that cannot be stored.
QString PasswordCharsetMessage();

// Whether every character of APassword exists in the system code page.
bool IsPasswordStorable(const QString& APassword);

// The stored form of APassword into AStored; false (AStored untouched) when a
// character is outside the system code page: such a password is refused, never changed.
bool EncipherPassword(const QString& APassword, QString& AStored);

// The plain password of a stored form. Characters above U+00FF come from values stored
// through the code page by earlier versions and are taken back through it.
QString DecipherPassword(const QString& AStored);
