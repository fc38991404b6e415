/*
 * Implements the element tree: building it, finding elements and attributes, reading values, and
 * loading and saving. The lists own their elements and attributes, while the links to parent and
 * root are plain pointers that own nothing. An element reads its name and attributes when it is
 * constructed, but its value stays in bytes and is converted on each request according to the
 * element's own encoding. The tree is itself the top element, and its file functions work through
 * the stream ones.
 */
#include "richtext/interchange/xml/xml_tree.h"

#include "platform/utf8_text.h"
#include "richtext/model/support/memory_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

void TDVXMLRawByteStringList::SaveToStream(QIODevice& Stream) const
{
    QByteArray text;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            text.append("\r\n");
        text.append(FItems[i]);
    }
    // Taking fewer bytes than offered counts as a failure, just like an error.
    if (Stream.write(text) != text.size())
        throw EStreamError("Stream write error");
}

TXMLAttr* TXMLAttrList::AddAttr(const QByteArray& Name, const QString& Value)
{
    auto attr = std::make_unique<TXMLAttr>();
    attr->Name = Name;
    attr->Value = Value;
    FItems.push_back(std::move(attr));
    return FItems.back().get();
}

TXMLAttr* TXMLAttrList::AddAttrTmp(const QByteArray& Name, const QByteArray& Value)
{
    TXMLAttr* attr = AddAttr(Name, XMLAnsiToWide(Value, 0));
    attr->FTempValue = Value;
    return attr;
}

TXMLAttr* TXMLAttrList::FindAttrOfName(QByteArrayView Name) const
{
    for (const auto& attr : FItems)
        if (XMLSameText(attr->Name, Name))
            return attr.get();
    return nullptr;
}

// Parent and Root come in the opposite order from InsertTag.
TXMLTag* TXMLTagList::AddTag(QByteArrayView Str, TXMLTag* Parent, TXMLTree* Root)
{
    FItems.push_back(std::make_unique<TXMLTag>(Str, Root, Parent));
    FItems.back()->FIndexHint = Count() - 1;
    return FItems.back().get();
}

TXMLTag* TXMLTagList::InsertTag(int Index, QByteArrayView Str, TXMLTree* Root, TXMLTag* Parent)
{
    // An index out of range is no error: a negative one inserts at the front, one too large at the
    // end. The children behind the new one keep outdated hints, which NextSibling corrects.
    Index = std::clamp(Index, 0, Count());
    auto it = FItems.insert(FItems.begin() + Index, std::make_unique<TXMLTag>(Str, Root, Parent));
    (*it)->FIndexHint = Index;
    return it->get();
}

TXMLTag* TXMLTagList::FindTagOfName(QByteArrayView Name) const
{
    for (const auto& tag : FItems)
        if (XMLSameText(tag->Name, Name))
            return tag.get();
    return nullptr;
}

int TXMLTagList::IndexOf(const TXMLTag* Tag) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Tag)
            return int(i);
    return -1;
}

TXMLTag::TXMLTag() = default;

TXMLTag::TXMLTag(QByteArrayView Str, TXMLTree* ARoot, TXMLTag* AParent) : Parent(AParent), Root(ARoot)
{
    // The tree has level -1, so its direct children get 0. The level is computed once and does not
    // follow later changes of Parent.
    Level = Parent ? Parent->Level + 1 : -1;
    ReadStartTag(Str, false, 0);
}

TXMLTag::~TXMLTag() = default;

// Frees the whole subtree, so pointers into it become invalid. Parent, root, level, encoding and
// code pages stay as they are.
void TXMLTag::Clear()
{
    Name.clear();
    Value.clear();
    ValueType = vtText;
    Attr.Clear();
    Items.Clear();
}

TXMLTag* TXMLTag::NextSibling() const
{
    if (!Parent)
        return nullptr;
    const TXMLTagList& siblings = Parent->Items;
    // The hint is trusted only if this tag really stands there; otherwise a search renews it. If
    // the first of three children is deleted, the last still has hint 2, which is now out of
    // range, and the search finds 1.
    if (FIndexHint < 0 || FIndexHint >= siblings.Count() || siblings[FIndexHint] != this)
        FIndexHint = siblings.IndexOf(this);
    const int index = FIndexHint;
    if (index < 0 || index + 1 >= siblings.Count())
        return nullptr;
    return siblings[index + 1];
}

std::string XMLPlace(long long Line, long long Column)
{
    return " at line " + std::to_string(Line) + ", column " + std::to_string(Column);
}

std::string TXMLTag::Place() const
{
    return Line > 0 ? XMLPlace(Line, Column) : std::string();
}

QString TXMLTag::GetValueString() const
{
    // ValueCodePage matters only for xmleANSI; the other two encodings return before it is used.
    switch (UnicodeMode) {
    case xmleRawUnicode:
        return XMLRawToWide(Value);
    case xmleUTF8:
        return Utf8ToText(Value);
    case xmleANSI:
        break;
    }
    return XMLAnsiToWide(Value, ValueCodePage);
}

QByteArray TXMLTag::GetANSIValueString() const
{
    if (UnicodeMode == xmleANSI)
        return Value;
    return XMLWideToAnsi(GetValueString(), ValueCodePage);
}

QByteArray TXMLTag::GetRawUnicodeValueString() const
{
    if (UnicodeMode == xmleRawUnicode)
        return Value;
    if (UnicodeMode == xmleUTF8) {
        QByteArray raw;
        XMLUtf8ToRaw(Value, raw);
        return raw;
    }
    return XMLWideToRaw(XMLAnsiToWide(Value, ValueCodePage));
}

TXMLTree::TXMLTree(const QString& Enc) : Encoding(Enc)
{
    // The tree is its own root and has no parent.
    Root = this;
}

bool TXMLTree::IsUTF8() const
{
    // Only this spelling counts, in any letter case: "utf-8" matches, while "UTF8" is treated as
    // an 8-bit encoding.
    return Encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

void TXMLTree::LoadFromStream(QIODevice& Stream)
{
    Parse(Stream.readAll(), 0);
}

void TXMLTree::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    DVOpenToRead(file);
    LoadFromStream(file);
}

void TXMLTree::SaveToFile(const QString& FileName, bool Tabs) const
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EStreamError("Cannot create file \"" + QDir::toNativeSeparators(FileName).toStdString() + "\". " +
                           file.errorString().toStdString());
    SaveToStream(file, Tabs);
}

void TXMLTree::ExtractBaseFilePath(const QString& FileName)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    // The root folder already ends with a slash and must not get a second one; "/docs/a.xml" gives
    // "/docs/".
    BaseFilePath = folder.endsWith('/') ? folder : folder + '/';
}
