/*
 * Moves typed values between C++ variables and the attributes and text of XML elements. The
 * readers find the attribute through XMLAttrValue and return false when it is missing, so a
 * variable that was loaded with a default keeps it. Text of the wrong kind is passed over by the
 * lenient readers, while the strict integer and colour readers throw an error that names the
 * attribute and the element. The writers turn values back into attribute text that these readers
 * accept, and the element setters keep a value's bytes and its UnicodeMode in step.
 */
#include "richtext/interchange/xml/xml_values.h"

#include "richtext/interchange/xml/doc_xml_types.h"
#include "richtext/interchange/xml/xml_tree.h"
#include "richtext/model/text/ansi_numbers.h"
#include "richtext/model/items/item_types.h"
#include "richtext/model/numbering/label_item.h"
#include "richtext/model/styles/style_types.h"
#include "richtext/model/styles/list_info.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Hexadecimal after a lone "x" is read like "$".
QByteArray NumberText(const QString& Value)
{
    QByteArray text = Value.trimmed().toUtf8();
    // Only the first character is swapped: "x1F" becomes "$1F", while "0x1F" begins with "0" and
    // stays as it is.
    if (text.startsWith('x') || text.startsWith('X'))
        text[0] = '$';
    return text;
}

// Whether Text (as NumberText gives it) is written as a number, whatever its size: digits after
// an optional sign, or hexadecimal digits after "$" or "0x".
bool WrittenAsNumber(const QByteArray& Text)
{
    qsizetype i = Text.startsWith('+') || Text.startsWith('-') ? 1 : 0;
    bool hex = false;
    if (Text.mid(i).startsWith('$')) {
        hex = true;
        i += 1;
    } else if (Text.mid(i).startsWith("0x") || Text.mid(i).startsWith("0X")) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or prefix with nothing after it such as "-" or "$", is not a number.
    if (i >= Text.size())
        return false;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        if (!((c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))))
            return false;
    }
    return true;
}

// Begins with a space because it is appended straight to the end of a message.
std::string WhereText(const TXMLTag& Tag, const char* Name)
{
    return " (attribute \"" + std::string(Name) + "\" of element \"" + Tag.Name.toStdString() + "\")";
}

[[noreturn]] void ConvertError(const TXMLTag& Tag, const char* Name, const QString& Value, const char* What)
{
    throw EConvertError("'" + Value.toStdString() + "' is not a valid " + What + " (attribute \"" + Name
        + "\" of element \"" + Tag.Name.toStdString() + "\")");
}

} // namespace

// An initializer_list only refers to its array. Initialised directly from braces like this, the
// array lives as long as the variable, so the copies passed by value to XMLReadWord and
// XMLWriteWord stay valid. The extern declarations in the header give these constants external
// linkage.
const TDVXMLWords DVXMLVAlignWords{{"baseline", dvvaBaseline}, {"middle", dvvaMiddle}, {"abstop", dvvaAbsTop},
    {"absbottom", dvvaAbsBottom}, {"absmiddle", dvvaAbsMiddle}};
const TDVXMLWords DVXMLBiDiWords{{"none", dvbdUnspecified}, {"ltr", dvbdLeftToRight}, {"rtl", dvbdRightToLeft}};
const TDVXMLWords DVXMLBreakStyleWords{{"line", dvbsLine}, {"rectangle", dvbsRectangle}, {"3d", dvbs3d},
    {"dotted", dvbsDotted}, {"dashed", dvbsDashed}};
const TDVXMLWords DVXMLLabelAlignWords{{"left", dvlaLeftJustify}, {"right", dvlaRightJustify}, {"center", dvlaCenter}};
const TDVXMLWords DVXMLSeqTypeWords{{"decimal", dvseqDecimal}, {"loweralpha", dvseqLowerAlpha},
    {"upperalpha", dvseqUpperAlpha}, {"lowerroman", dvseqLowerRoman}, {"upperroman", dvseqUpperRoman}};

// The pointer leads into the attribute held by Tag, so it must not outlive that attribute or its
// value.
const QString* XMLAttrValue(const TXMLTag& Tag, const char* Name)
{
    const TXMLAttr* attr = Tag.Attr.FindAttrOfName(Name);
    return attr ? &attr->Value : nullptr;
}

bool XMLReadString(const TXMLTag& Tag, const char* Name, QString& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    if (!value)
        return false;
    Value = *value;
    Value.replace(QChar(0), QChar(0xFFFD));
    return true;
}

QString XMLElementText(const TXMLTag& Tag)
{
    return Tag.GetValueString().replace(QChar(0), QChar(0xFFFD));
}

QByteArray XMLElementRawText(const TXMLTag& Tag)
{
    QByteArray raw = Tag.GetRawUnicodeValueString();
    // Steps by whole UTF-16 units, so a zero byte that is half of a character, as in 41 00, is
    // left alone. A zero unit becomes FD FF, which is U+FFFD with the low byte first; an odd last
    // byte is not looked at.
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        if (raw[i] == 0 && raw[i + 1] == 0) {
            raw[i] = char(0xFD);
            raw[i + 1] = char(0xFF);
        }
    return raw;
}

QByteArray XMLElementAnsiText(const TXMLTag& Tag, unsigned CodePage)
{
    // A value already held as 8-bit text is taken byte for byte; CodePage matters only for the
    // Unicode modes, which go through UTF-16.
    QByteArray text = Tag.UnicodeMode == xmleANSI ? Tag.Value : XMLWideToAnsi(Tag.GetValueString(), CodePage);
    return text.replace('\0', '?');
}

// The comparison is exact, with no trimming: "true", " 1" and an empty value all return false.
bool XMLReadBool(const TXMLTag& Tag, const char* Name, bool& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    if (!value || (*value != QLatin1String("1") && *value != QLatin1String("0")))
        return false;
    Value = *value == QLatin1String("1");
    return true;
}

bool XMLReadInt(const TXMLTag& Tag, const char* Name, int& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    if (!value)
        return false;
    // Three outcomes: "12" is stored, "abc" returns false, and "99999999999", which is written as
    // a number but fits no int, throws.
    const QByteArray text = NumberText(*value);
    const std::optional<int> v = DVTryStrToIntA(text);
    if (!v) {
        // A number no integer holds is refused, not passed over as a word would be.
        if (WrittenAsNumber(text))
            throw EDocViewXMLError("The value " + text.toStdString() + " is not an integer from "
                + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + WhereText(Tag, Name));
        return false;
    }
    Value = *v;
    return true;
}

bool XMLReadStrictInt(const TXMLTag& Tag, const char* Name, int& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    if (!value)
        return false;
    // The attribute is known to exist here, so false can only mean that its text is not a number.
    // A number too large for an int has already thrown inside XMLReadInt.
    if (!XMLReadInt(Tag, Name, Value))
        ConvertError(Tag, Name, *value, "integer value");
    return true;
}

// Checks in two steps: first numbers that no int can hold, then the parsed value against Limit.
// With the default Limit, "-32767" is accepted and "40000" throws.
bool XMLReadLength(const TXMLTag& Tag, const char* Name, int& Value, bool Strict, int Limit)
{
    const auto beyond = [&](const std::string& Text) {
        throw EDocViewXMLError(
            "The value " + Text + " is beyond " + std::to_string(Limit) + " either way" + WhereText(Tag, Name));
    };
    // Catches a number too large for an int before XMLReadInt sees it, so that the message gives
    // Limit rather than the range of int.
    if (const QString* text = XMLAttrValue(Tag, Name)) {
        const QByteArray number = NumberText(*text);
        if (WrittenAsNumber(number) && !DVTryStrToIntA(number))
            beyond(number.toStdString());
    }
    // Parsed into a copy, so the caller's Value is still unchanged when the limit check below
    // throws.
    int value = Value;
    if (!(Strict ? XMLReadStrictInt(Tag, Name, value) : XMLReadInt(Tag, Name, value)))
        return false;
    if (value < -Limit || value > Limit)
        beyond(std::to_string(value));
    Value = value;
    return true;
}

bool XMLReadColor(const TXMLTag& Tag, const char* Name, TColor& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    if (!value)
        return false;
    if (!DVStringToColor(*value, Value))
        ConvertError(Tag, Name, *value, "colour value");
    return true;
}

bool XMLReadCharset(const TXMLTag& Tag, const char* Name, int& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    return value && DVStringToCharset(*value, Value);
}

bool XMLReadWord(const TXMLTag& Tag, const char* Name, TDVXMLWords Words, bool AnyCase, int& Value)
{
    const QString* value = XMLAttrValue(Tag, Name);
    if (!value)
        return false;
    // The first matching word wins, so the order of Words matters if two entries compare equal.
    for (const auto& [word, v] : Words)
        if (value->compare(QLatin1String(word), AnyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
            Value = v;
            return true;
        }
    return false;
}

void XMLWriteString(TXMLTag& Tag, const char* Name, const QString& Value)
{
    Tag.Attr.AddAttr(Name, Value);
}

void XMLWriteInt(TXMLTag& Tag, const char* Name, long long Value)
{
    Tag.Attr.AddAttr(Name, QString::number(Value));
}

// Clamping keeps the output readable by XMLReadLength with the same Limit: 40000 is written as
// 32767 and -40000 as -32767.
void XMLWriteLength(TXMLTag& Tag, const char* Name, long long Value, int Limit)
{
    XMLWriteInt(Tag, Name, std::clamp<long long>(Value, -Limit, Limit));
}

void XMLWriteBool(TXMLTag& Tag, const char* Name, bool Value)
{
    Tag.Attr.AddAttr(Name, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

void XMLWriteColor(TXMLTag& Tag, const char* Name, TColor Value)
{
    Tag.Attr.AddAttr(Name, DVColorToString(Value));
}

// A value without a word leaves the attribute out, and a later XMLReadWord then keeps the default
// of its caller. When several words share a value, the first is written.
void XMLWriteWord(TXMLTag& Tag, const char* Name, TDVXMLWords Words, int Value)
{
    for (const auto& [word, v] : Words)
        if (v == Value) {
            Tag.Attr.AddAttr(Name, QString::fromLatin1(word));
            return;
        }
}

TXMLTag* XMLAddChild(TXMLTag& Parent, const char* Name, unsigned CodePage)
{
    TXMLTag* child = Parent.Items.AddTag(Name, &Parent, Parent.Root);
    child->TagCodePage = CodePage;
    child->ValueCodePage = CodePage;
    return child;
}

void XMLSetWideValue(TXMLTag& Tag, const QString& Text)
{
    XMLSetRawUnicodeValue(Tag, XMLWideToRaw(Text));
}

// The bytes and UnicodeMode must change together, because the writer chooses its conversion by the
// mode. ValueCodePage is left alone, as raw Unicode does not need it.
void XMLSetRawUnicodeValue(TXMLTag& Tag, const QByteArray& Raw)
{
    Tag.Value = Raw;
    Tag.UnicodeMode = xmleRawUnicode;
}

// CodePage is stored with the bytes because writing a UTF-8 document decodes them through it.
void XMLSetAnsiValue(TXMLTag& Tag, const QByteArray& Bytes, unsigned CodePage)
{
    Tag.Value = Bytes;
    Tag.UnicodeMode = xmleANSI;
    Tag.ValueCodePage = CodePage;
}
