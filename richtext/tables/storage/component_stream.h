// The binary component stream ("TPF0") as tables use it: value types, integers in their smallest form, the string-form rule, names, sets, binary blocks and nested components; the reader checks every length against the bytes left.
#pragma once

#include "platform/colors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Value types of the stream.
enum TDVValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20
};

class TDVComponentWriter
{
public:
    const QByteArray& Bytes() const { return FBytes; }

    void WriteSignature() { FBytes.append("TPF0", 4); }
    // A 1-byte length and the characters (class, component and property names).
    void WriteStr(const QByteArray& Name);
    void WriteValueType(TDVValueType Value) { FBytes.append(char(Value)); }
    // The smallest of the 8-, 16- and 32-bit forms that holds the value.
    void WriteInteger(std::int32_t Value);
    void WriteBoolean(bool Value) { WriteValueType(Value ? vaTrue : vaFalse); }
    void WriteIdent(const QByteArray& Name);
    // vaString for up to 255 bytes of 7-bit text, vaLString for more, vaUTF8String when that form
    // is shorter than twice the UTF-16 length, otherwise vaWString.
    void WriteString(const QString& Value);
    void WriteSet(const QStringList& Names);
    void WriteBinary(const QByteArray& Data);
    // A colour by its identifier when it has one, else as an integer.
    void WriteColor(TColor Value);
    void WriteListBegin() { WriteValueType(vaList); }
    void WriteListEnd() { WriteValueType(vaNull); }
    // The end of a property list or of a child list.
    void WriteEnd() { FBytes.append(char(0)); }

private:
    void AppendInt32(std::int32_t Value);
    QByteArray FBytes;
};

// Raises EStreamError for anything the tables' stream does not allow, before allocating for it.
class TDVComponentReader
{
public:
    TDVComponentReader(const char* Data, qsizetype Size) : FData(Data), FSize(Size) { }

    qsizetype Position() const { return FPos; }
    qsizetype Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }

    void ReadSignature();
    QByteArray ReadStr();
    // The next byte, without taking it.
    std::uint8_t PeekByte() const;
    TDVValueType ReadValueType();
    // Integers of any width that fit 32 bits.
    std::int32_t ReadInteger();
    bool ReadBoolean();
    QByteArray ReadIdent();
    QString ReadString();
    QStringList ReadSet();
    QByteArray ReadBinary();
    TColor ReadColor();
    // True (and taken) when the next value is vaNull: the end of a list.
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    // The end of a property list or of a child list.
    bool EndOfProperties();
    void ReadEnd();
    // A nested component's header: optional filer flags, the class name, the component name.
    void ReadComponentHeader(QByteArray& ClassName, QByteArray& Name);

private:
    void Need(qsizetype Count) const;
    const char* FData;
    qsizetype FSize;
    qsizetype FPos = 0;
};

// The identifier of a named colour, or empty; the colour of an identifier.
QByteArray DVColorIdent(TColor Color);
bool DVIdentToColor(const QByteArray& Ident, TColor& Color);
