// Character classes and case maps of the active 8-bit code page and of UTF-16, built once; the code page of a language.
#pragma once

#include <QChar>
#include <QLocale>

#include <cstdint>

// The bits of a character-type word.
enum : std::uint16_t {
    ctUpper = 0x0001,
    ctLower = 0x0002,
    ctDigit = 0x0004,
    ctSpace = 0x0008,
    ctPunct = 0x0010,
    ctControl = 0x0020,
    ctBlank = 0x0040,
    ctHexDigit = 0x0080,
    ctAlpha = 0x0100,
    ctDefined = 0x0200,
};

// The 8-bit code page's tables (the system code page; a byte it leaves undefined has type 0
// and maps to itself).
std::uint16_t AnsiCharType(unsigned char c);
unsigned char AnsiCharLower(unsigned char c);
unsigned char AnsiCharUpper(unsigned char c);
// Upper characters lowered, lower ones raised, others as they are.
unsigned char AnsiCharToggleCase(unsigned char c);
bool AnsiCharIsUpper(unsigned char c);
bool AnsiCharIsLower(unsigned char c);

// The same for every UTF-16 code unit (a surrogate is defined and nothing else).
std::uint16_t CharType(QChar c);
QChar CharLower(QChar c);
QChar CharUpper(QChar c);
QChar CharToggleCase(QChar c);
bool CharIsUpper(QChar c);
bool CharIsLower(QChar c);

// The byte that stands for a character the system code page cannot hold. Raises
// EUtInternalError "Failed to get ANSI replacement character" when the code page cannot be converted.
char AnsiReplacementChar();

// The 8-bit code page of the language's texts; the system code page for a language without one.
int LocaleAnsiCodePage(QLocale::Language language);
