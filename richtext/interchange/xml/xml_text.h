// Text conversions of the XML tree: entity decoding of element text and attribute values, escaping, UTF-8 and code pages.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <stdexcept>
#include <string>

// Input the XML parser refuses: an empty tag, an end tag that closes no open element or another
// one than the innermost, a bad character reference, nesting or attribute counts beyond the
// limits. Raised with the byte offset where it was found (0 or more), the message names it; the
// parser of a whole input raises it again naming the line and column instead.
class EXMLParseError : public std::runtime_error
{
public:
    explicit EXMLParseError(const std::string& Reason, qsizetype Offset = -1)
        : std::runtime_error(Offset < 0 ? Reason : Reason + " at byte " + std::to_string(Offset))
        , FReason(Reason)
        , FOffset(Offset)
    {
    }
    // The message without where it was found, and the byte offset (-1 when the message names
    // the place already).
    const std::string& Reason() const { return FReason; }
    qsizetype Offset() const { return FOffset; }

private:
    std::string FReason;
    qsizetype FOffset;
};

// Limits that keep hostile input from exhausting the stack or memory.
inline constexpr int XMLMaxNestingDepth = 1000;
inline constexpr int XMLMaxAttributes = 1024;

// Element text (CR LF and TAB become spaces, entities and character references decoded once,
// left to right) as raw UTF-16LE bytes. Utf8 chooses how the bytes are read: UTF-8, or the
// system 8-bit code page. Offset is the position of Text in the whole input, for messages.
QByteArray XMLDecodeText(QByteArrayView Text, bool Utf8, qsizetype Offset);
// An attribute value decoded the same way.
QString XMLDecodeAttribute(QByteArrayView Text, bool Utf8, qsizetype Offset);

// UTF-8 to raw UTF-16LE bytes (appended); an invalid sequence gives U+FFFD for its first byte.
void XMLUtf8ToRaw(QByteArrayView Bytes, QByteArray& Out);
QString XMLRawToWide(QByteArrayView Raw);
QByteArray XMLWideToRaw(const QString& Text);

// 8-bit text of a code page (0: the system one) and back; an unknown code page falls back to
// the system one.
QString XMLAnsiToWide(QByteArrayView Bytes, unsigned CodePage);
QByteArray XMLWideToAnsi(const QString& Text, unsigned CodePage);

// Appends element text escaped for writing: & < > as entities, bytes below 32 as "&#N;" (NUL,
// which no XML can hold, as the replacement character U+FFFD).
void XMLEscapeText(QByteArrayView Bytes, QByteArray& Out);
// Appends an attribute value escaped for writing: also the double quote.
void XMLEscapeAttribute(QByteArrayView Bytes, QByteArray& Out);
// Appends UTF-16 text as escaped UTF-8 (also the double quote when Attribute); an unpaired
// surrogate gives U+FFFD.
void XMLEscapeWideToUtf8(QStringView Text, bool Attribute, QByteArray& Out);
// Appends text for an 8-bit document in the system code page: what the code page lacks is
// written as "&#N;", so that reading it back in that code page gives the same characters.
void XMLEscapeWideForAnsi(const QString& Text, bool Attribute, QByteArray& Out);

// True when the byte strings are equal without regard to ASCII letter case.
bool XMLSameText(QByteArrayView A, QByteArrayView B);
