// Fuzz target: the XML tree's parser over arbitrary bytes, and its writer's output read back.
#include "richtext/interchange/xml/xml_tree.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray Written(const TXMLTree& Tree)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Tree.SaveToStream(buffer, true);
    return buffer.data();
}

[[noreturn]] void Fail(const char* What, const QByteArray& Detail)
{
    std::fprintf(stderr, "%s: %s\n", What, Detail.constData());
    std::abort();
}

// Names the lenient reader reads back as they were written: no markup bytes in them (element
// names also no white space and no "!" or "?" in front, which would make them declarations).
bool PlainName(const QByteArray& Name, bool Element)
{
    if (Element && (Name.isEmpty() || Name.front() == '!' || Name.front() == '?'))
        return false;
    for (char c : Name)
        if (QByteArrayView("<>=\"'&/").contains(c) || (Element && uchar(c) <= 32))
            return false;
    if (Element)
        return true;
    // Attribute names are read trimmed, and are 8-bit text of the system code page: a byte it
    // does not define cannot be written into a UTF-8 document.
    if (!Name.isEmpty() && (uchar(Name.front()) <= 32 || uchar(Name.back()) <= 32))
        return false;
    return XMLWideToAnsi(XMLAnsiToWide(Name, 0), 0) == Name;
}

bool Plain(const TXMLTag& Tag)
{
    if (!PlainName(Tag.Name, true))
        return false;
    for (int i = 0; i < Tag.Attr.Count(); ++i)
        if (!PlainName(Tag.Attr[i]->Name, false))
            return false;
    for (int i = 0; i < Tag.Items.Count(); ++i)
        if (!Plain(*Tag.Items[i]))
            return false;
    return true;
}

// A NUL cannot be written: the writer puts the replacement character in its place.
QString Writable(QString Text)
{
    return Text.replace(QChar(0), QChar(0xFFFD));
}

// Names, attributes and the text of elements without children survive writing and reading.
void Same(const TXMLTag& A, const TXMLTag& B)
{
    if (A.Name != B.Name || A.Items.Count() != B.Items.Count() || A.Attr.Count() != B.Attr.Count())
        Fail("structure changed at", A.Name);
    for (int i = 0; i < A.Attr.Count(); ++i)
        if (A.Attr[i]->Name != B.Attr[i]->Name || Writable(A.Attr[i]->Value) != B.Attr[i]->Value)
            Fail("attribute changed", A.Attr[i]->Name + "=" + A.Attr[i]->Value.toUtf8() + " / " + B.Attr[i]->Value.toUtf8());
    if (A.Items.Count() == 0 && Writable(A.GetValueString()) != B.GetValueString())
        Fail("text changed", A.GetValueString().toUtf8() + " / " + B.GetValueString().toUtf8());
    for (int i = 0; i < A.Items.Count(); ++i)
        Same(*A.Items[i], *B.Items[i]);
}

// Every second attribute value starts with U+FEFF: only the start of a file may carry a
// byte-order mark, inside a value it is a character that must come back.
void StartWithMarks(TXMLTag& Tag)
{
    for (int i = 1; i < Tag.Attr.Count(); i += 2)
        Tag.Attr[i]->Value.prepend(QChar(0xFEFF));
    for (int i = 0; i < Tag.Items.Count(); ++i)
        StartWithMarks(*Tag.Items[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser reads the bytes where they lie: any read past them is found by the sanitizer.
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    TXMLTree tree("UTF-8");
    try {
        tree.Parse(input);
    } catch (const EXMLParseError&) {
        return 0;
    }
    // Whatever was read can be written. Names can hold markup the writer cannot escape (the
    // lenient reader takes what stands in quotes after an "=" as part of a tag, and an element
    // may be named like a declaration); a document without such names is accepted again, with
    // its encoding, names, attributes and texts.
    const bool plain = tree.Items.Count() > 0 && Plain(*tree.Items[0]);
    if (plain)
        StartWithMarks(*tree.Items[0]);
    const QByteArray written = Written(tree);
    TXMLTree back("");
    try {
        back.Parse(written);
    } catch (const EXMLParseError& e) {
        if (plain)
            Fail("written document refused", e.what());
        return 0;
    }
    if (plain) {
        if (back.Encoding != Writable(tree.Encoding))
            Fail("encoding changed", tree.Encoding.toUtf8() + " / " + back.Encoding.toUtf8());
        if (back.Items.Count() == 0)
            Fail("document lost", written);
        Same(*tree.Items[0], *back.Items[0]);
    }
    return 0;
}
