/*
 * Turns typed values into the bytes of a binary component stream and back. The writer appends to
 * FBytes and the reader advances FPos over FData, so values must be read in the order they were
 * written. A value is a kind byte followed by its payload, with numbers little-endian, while bare
 * names carry only a length byte. Payload reads pass through Need first, and input that is cut
 * short or of an unexpected kind ends in an EStreamError. A zero byte closes lists and property
 * sections, and an empty name closes a set.
 */
#include "richtext/tables/storage/component_stream.h"

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"

#include <QtEndian>

#include <array>
#include <utility>

namespace {

[[noreturn]] void InvalidComponentStream()
{
    throw EStreamError("Invalid stream format");
}

// Plain char may be signed, so the bytes are compared as unsigned. Empty text counts as seven-bit.
bool SevenBit(const QByteArray& Utf8)
{
    for (char c : Utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The colour identifiers of the component stream.
const std::array<std::pair<TColor, const char*>, 52>& ColorIdents()
{
    // Built on the first call and shared by both lookups. The array size must match the number of
    // pairs, since a larger one would leave entries with a null name at the end.
    static const std::array<std::pair<TColor, const char*>, 52> idents{{{clBlack, "clBlack"}, {clMaroon, "clMaroon"},
        {clGreen, "clGreen"}, {clOlive, "clOlive"}, {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"},
        {clGray, "clGray"}, {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
        {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
        {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
        {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
        {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
        {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
        {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
        {clGradientActiveCaption, "clGradientActiveCaption"},
        {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
        {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
        {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
        {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
        {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
        {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
        {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
        {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"}}};
    return idents;
}

} // namespace

// An empty result means the colour has no name, which WriteColor takes as the sign to store the
// number instead.
QByteArray DVColorIdent(TColor Color)
{
    for (const auto& [value, name] : ColorIdents())
        if (value == Color)
            return QByteArray(name);
    return {};
}

// Case is ignored, so "CLRED" finds clRed. Color is left untouched when the name is unknown.
bool DVIdentToColor(const QByteArray& Ident, TColor& Color)
{
    for (const auto& [value, name] : ColorIdents())
        if (Ident.compare(name, Qt::CaseInsensitive) == 0) {
            Color = value;
            return true;
        }
    return false;
}

// Adds no kind byte, because it serves both as the payload of an integer and as the length prefix
// of long strings and binary data.
void TDVComponentWriter::AppendInt32(std::int32_t Value)
{
    char b[4];
    qToLittleEndian(Value, b);
    FBytes.append(b, 4);
}

void TDVComponentWriter::WriteStr(const QByteArray& Name)
{
    // The length has to fit in one byte: a name of 256 bytes would otherwise get length 0 and read
    // back as empty.
    const QByteArray s = Name.left(255);
    FBytes.append(char(s.size()));
    FBytes.append(s);
}

// Picks the shortest form that holds the value: 127 takes one payload byte, 128 takes two (80 00),
// and 32768 takes four.
void TDVComponentWriter::WriteInteger(std::int32_t Value)
{
    if (Value >= -128 && Value <= 127) {
        WriteValueType(vaInt8);
        FBytes.append(char(std::int8_t(Value)));
    } else if (Value >= -32768 && Value <= 32767) {
        WriteValueType(vaInt16);
        char b[2];
        qToLittleEndian(std::int16_t(Value), b);
        FBytes.append(b, 2);
    } else {
        WriteValueType(vaInt32);
        AppendInt32(Value);
    }
}

void TDVComponentWriter::WriteIdent(const QByteArray& Name)
{
    WriteValueType(vaIdent);
    WriteStr(Name);
}

void TDVComponentWriter::WriteString(const QString& Value)
{
    const QByteArray utf8 = Value.toUtf8();
    if (SevenBit(utf8)) {
        if (utf8.size() <= 255) {
            WriteValueType(vaString);
            FBytes.append(char(utf8.size()));
        } else {
            WriteValueType(vaLString);
            AppendInt32(std::int32_t(utf8.size()));
        }
        FBytes.append(utf8);
        return;
    }
    // Non-ASCII text goes out in the smaller encoding, and a tie goes to UTF-16. One "é" is 2
    // bytes either way and is stored wide; "aé" is 3 bytes against 4 and is stored as UTF-8.
    if (utf8.size() < 2LL * Value.size()) {
        WriteValueType(vaUTF8String);
        AppendInt32(std::int32_t(utf8.size()));
        FBytes.append(utf8);
        return;
    }
    WriteValueType(vaWString);
    // The wide form counts UTF-16 units, not bytes; the reader doubles the count.
    AppendInt32(std::int32_t(Value.size()));
    for (QChar c : Value) {
        char b[2];
        qToLittleEndian(c.unicode(), b);
        FBytes.append(b, 2);
    }
}

void TDVComponentWriter::WriteSet(const QStringList& Names)
{
    WriteValueType(vaSet);
    for (const QString& name : Names)
        WriteStr(name.toLatin1());
    // The empty name ends the set, so an empty entry in Names would end it early for the reader.
    WriteStr(QByteArray());
}

void TDVComponentWriter::WriteBinary(const QByteArray& Data)
{
    WriteValueType(vaBinary);
    AppendInt32(std::int32_t(Data.size()));
    FBytes.append(Data);
}

void TDVComponentWriter::WriteColor(TColor Value)
{
    const QByteArray ident = DVColorIdent(Value);
    if (!ident.isEmpty())
        WriteIdent(ident);
    else
        WriteInteger(Value);
}

void TDVComponentReader::Need(qsizetype Count) const
{
    // Lengths read from the stream are signed, so a negative one is refused here too. Comparing
    // with what remains avoids adding Count to the position, which could overflow.
    if (Count < 0 || Count > Remaining())
        InvalidComponentStream();
}

void TDVComponentReader::ReadSignature()
{
    Need(4);
    if (QByteArray(FData + FPos, 4) != "TPF0")
        InvalidComponentStream();
    FPos += 4;
}

QByteArray TDVComponentReader::ReadStr()
{
    Need(1);
    // Read as unsigned, or lengths above 127 would turn negative.
    const int n = static_cast<std::uint8_t>(FData[FPos++]);
    Need(n);
    QByteArray s(FData + FPos, n);
    FPos += n;
    return s;
}

std::uint8_t TDVComponentReader::PeekByte() const
{
    Need(1);
    return static_cast<std::uint8_t>(FData[FPos]);
}

TDVValueType TDVComponentReader::ReadValueType()
{
    Need(1);
    const auto v = static_cast<std::uint8_t>(FData[FPos++]);
    // Checked before the cast, so callers only switch over kinds up to vaUTF8String.
    if (v > vaUTF8String)
        InvalidComponentStream();
    return TDVValueType(v);
}

std::int32_t TDVComponentReader::ReadInteger()
{
    switch (ReadValueType()) {
    case vaInt8:
        Need(1);
        return std::int8_t(FData[FPos++]);
    case vaInt16: {
        Need(2);
        const auto v = qFromLittleEndian<std::int16_t>(FData + FPos);
        FPos += 2;
        return v;
    }
    case vaInt32: {
        Need(4);
        const auto v = qFromLittleEndian<std::int32_t>(FData + FPos);
        FPos += 4;
        return v;
    }
    case vaInt64: {
        Need(8);
        const auto v = qFromLittleEndian<std::int64_t>(FData + FPos);
        FPos += 8;
        // A 64-bit value is accepted only if it fits the 32-bit result, rather than being cut down
        // silently.
        if (v < INT32_MIN || v > INT32_MAX)
            InvalidComponentStream();
        return std::int32_t(v);
    }
    default:
        InvalidComponentStream();
    }
}

bool TDVComponentReader::ReadBoolean()
{
    switch (ReadValueType()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: InvalidComponentStream();
    }
}

// Some words are stored as a kind byte alone, with no text after it; they are returned spelled
// out, so the caller sees them like other identifiers.
QByteArray TDVComponentReader::ReadIdent()
{
    switch (ReadValueType()) {
    case vaIdent: return ReadStr();
    case vaFalse: return QByteArrayLiteral("False");
    case vaTrue: return QByteArrayLiteral("True");
    case vaNil: return QByteArrayLiteral("nil");
    case vaNull: return QByteArrayLiteral("Null");
    default: InvalidComponentStream();
    }
}

QString TDVComponentReader::ReadString()
{
    const TDVValueType type = ReadValueType();
    qsizetype n = 0;
    switch (type) {
    case vaString:
        Need(1);
        n = static_cast<std::uint8_t>(FData[FPos++]);
        break;
    case vaLString:
    case vaUTF8String:
    case vaWString:
        Need(4);
        n = qFromLittleEndian<std::int32_t>(FData + FPos);
        FPos += 4;
        break;
    default:
        InvalidComponentStream();
    }
    if (type == vaWString) {
        // Dividing what remains, instead of doubling n, keeps the test free of overflow, and it
        // comes before the string is allocated. With 7 bytes left, at most 3 units pass.
        if (n < 0 || n > Remaining() / 2)
            InvalidComponentStream();
        QString s(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            s[i] = QChar(qFromLittleEndian<std::uint16_t>(FData + FPos + 2 * i));
        FPos += 2 * n;
        return s;
    }
    Need(n);
    const QByteArray bytes(FData + FPos, n);
    FPos += n;
    // Other writers keep 8-bit text of the system code page in the short and long forms.
    return type == vaUTF8String || SevenBit(bytes) ? QString::fromUtf8(bytes) : DVFDecodeString(bytes, false);
}

QStringList TDVComponentReader::ReadSet()
{
    if (ReadValueType() != vaSet)
        InvalidComponentStream();
    QStringList names;
    for (;;) {
        const QByteArray name = ReadStr();
        if (name.isEmpty())
            return names;
        names.append(QString::fromLatin1(name));
    }
}

QByteArray TDVComponentReader::ReadBinary()
{
    if (ReadValueType() != vaBinary)
        InvalidComponentStream();
    Need(4);
    const std::int32_t n = qFromLittleEndian<std::int32_t>(FData + FPos);
    FPos += 4;
    Need(n);
    // This constructor copies the bytes, so the result does not depend on the reader's buffer.
    QByteArray bytes(FData + FPos, n);
    FPos += n;
    return bytes;
}

TColor TDVComponentReader::ReadColor()
{
    // The kind is only peeked at, because ReadIdent and ReadInteger each consume it themselves.
    const std::uint8_t type = PeekByte();
    if (type == vaIdent) {
        TColor color = clNone;
        if (!DVIdentToColor(ReadIdent(), color))
            InvalidComponentStream();
        return color;
    }
    return ReadInteger();
}

// Consumes the terminator only when it is there, so it can serve as a loop condition. Once it has
// returned true, ReadListEnd must not follow for the same list.
bool TDVComponentReader::EndOfList()
{
    if (PeekByte() != vaNull)
        return false;
    ++FPos;
    return true;
}

void TDVComponentReader::ReadListBegin()
{
    if (ReadValueType() != vaList)
        InvalidComponentStream();
}

void TDVComponentReader::ReadListEnd()
{
    if (ReadValueType() != vaNull)
        InvalidComponentStream();
}

// Unlike EndOfList, leaves the zero byte in place for ReadEnd to consume. The zero is where the
// length of the next property name would stand.
bool TDVComponentReader::EndOfProperties()
{
    return PeekByte() == 0;
}

void TDVComponentReader::ReadEnd()
{
    Need(1);
    if (FData[FPos] != 0)
        InvalidComponentStream();
    ++FPos;
}

void TDVComponentReader::ReadComponentHeader(QByteArray& ClassName, QByteArray& Name)
{
    // Filer flags come as one byte 0xF0 | flags; a child position follows as an integer.
    if ((PeekByte() & 0xF0) == 0xF0) {
        const std::uint8_t flags = PeekByte() & 0x0F;
        ++FPos;
        // The child position is read only to step over it, and the other flags are ignored. A
        // prefix byte F2 is followed by an integer, F1 directly by the class name.
        if (flags & 2)
            ReadInteger();
    }
    ClassName = ReadStr();
    Name = ReadStr();
}
