// Enciphering of the workstation's stored passwords (collections and psychologist).
#pragma once

#include <QString>

// A password is taken to the system's 8-bit code page, every byte is shifted by a fresh
// byte-shift cipher without a key (shift 13), and the shifted bytes are taken back to text
// through the same code page, one character per byte. Two kinds of shifted byte have no
// character there that a text column can hold: the zero byte (which "у" gives) and a byte
// the code page leaves undefined (98 hexadecimal in 1251, which "‹" gives). Each of those is
// kept as the private-use character U+F000 plus the byte, which no code-page character and
// no earlier stored form uses, so nothing is lost. Deciphering reverses the steps. Empty
// stays empty.

// The text shown when a password holds a character that cannot be stored.
QString PasswordCharsetMessage();

// Whether every character of password exists in the system code page.
bool IsPasswordStorable(const QString& password);

// The stored form of password into stored; false (stored untouched) when a character is
// outside the system code page: such a password is refused, never changed.
bool EncipherPassword(const QString& password, QString& stored);

// The plain password of a stored form. Values stored by earlier versions, one character of
// the same number per shifted byte (U+0000 to U+00FF), are recognised by their characters
// and decipher too.
QString DecipherPassword(const QString& stored);

// The stored form that EncipherPassword gives today for the password a stored value holds:
// an earlier form is rewritten, a current one stays as it is. A value whose password cannot
// be enciphered again stays as it is.
QString RenewedStoredPassword(const QString& stored);
