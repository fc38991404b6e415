// Conversions between text and the system's 8-bit code page (Windows code page 1251).
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of AText in code page 1251 into ABytes; false (ABytes untouched) when a
// character has no byte there. Byte 98 hexadecimal, which the code page leaves
// undefined, pairs with U+0098 so that every byte value has exactly one character.
bool TextToCp1251(const QString& AText, QByteArray& ABytes);
// The text of code-page-1251 bytes; every byte value converts.
QString Cp1251ToText(const QByteArray& ABytes);
// The character of one byte, and the byte of one character (false when it has none).
QChar Cp1251Char(unsigned char AByte);
bool Cp1251Byte(QChar AChar, unsigned char& AByte);
