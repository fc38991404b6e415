// The engine's own XML tree: elements with 8-bit names, attributes and values in one of three encodings, parsed leniently from bytes and written back one element a line.
#pragma once

#include "richtext/interchange/xml/xml_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <memory>
#include <string>
#include <vector>

enum TXMLValueType { vtText, vtCDATA };

// How an element's Value bytes are to be read: 8-bit text of ValueCodePage, raw UTF-16LE, UTF-8.
enum TXMLTagValueEncoding { xmleANSI, xmleRawUnicode, xmleUTF8 };

class TXMLTag;
class TXMLTree;
class TXMLStrings;

// " at line L, column C", as messages name a place in a document.
std::string XMLPlace(long long Line, long long Column);

// Lines of a written document.
class TDVXMLRawByteStringList
{
public:
    void Add(QByteArray s) { FItems.push_back(std::move(s)); }
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    const QByteArray& operator[](int Index) const { return FItems[size_t(Index)]; }
    // The lines joined by CR LF, without a line end after the last one.
    void SaveToStream(QIODevice& Stream) const;

private:
    std::vector<QByteArray> FItems;
};

class TXMLAttr
{
public:
    // The value bytes as the parser found them after entity replacement.
    QByteArray FTempValue;
    QByteArray Name;
    QString Value;
};

class TXMLAttrList
{
public:
    TXMLAttr* AddAttr(const QByteArray& Name, const QString& Value);
    // Keeps the bytes in FTempValue; Value is them decoded in the system code page.
    TXMLAttr* AddAttrTmp(const QByteArray& Name, const QByteArray& Value);
    void Clear() { FItems.clear(); }
    // The first attribute of that name, ignoring ASCII letter case; null when none.
    TXMLAttr* FindAttrOfName(QByteArrayView Name) const;
    int Count() const { return int(FItems.size()); }
    TXMLAttr* operator[](int Index) const { return FItems[size_t(Index)].get(); }

private:
    friend class TXMLTag;
    std::vector<std::unique_ptr<TXMLAttr>> FItems;
};

class TXMLTagList
{
public:
    TXMLTag* AddTag(QByteArrayView Str, TXMLTag* Parent, TXMLTree* Root);
    TXMLTag* InsertTag(int Index, QByteArrayView Str, TXMLTree* Root, TXMLTag* Parent);
    void Clear() { FItems.clear(); }
    // Removes and frees the child at Index.
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    // The first child of that name, ignoring ASCII letter case; null when none.
    TXMLTag* FindTagOfName(QByteArrayView Name) const;
    int Count() const { return int(FItems.size()); }
    TXMLTag* operator[](int Index) const { return FItems[size_t(Index)].get(); }
    int IndexOf(const TXMLTag* Tag) const;

private:
    friend class TXMLParser;
    std::vector<std::unique_ptr<TXMLTag>> FItems;
};

class TXMLTag
{
public:
    // Str is the content of a start tag: the name, then attributes (name="value").
    TXMLTag(QByteArrayView Str, TXMLTree* ARoot, TXMLTag* AParent);
    virtual ~TXMLTag();
    TXMLTag(const TXMLTag&) = delete;
    TXMLTag& operator=(const TXMLTag&) = delete;

    QByteArray Name;
    // Bytes in the encoding UnicodeMode.
    QByteArray Value;
    // -1 without a parent, else the parent's level + 1.
    int Level = -1;
    TXMLValueType ValueType = vtText;
    TXMLTagList Items;
    TXMLAttrList Attr;
    TXMLTag* Parent = nullptr;
    TXMLTree* Root = nullptr;
    TXMLTagValueEncoding UnicodeMode = xmleANSI;
    // Code page of attribute values written into an 8-bit document; 0 is the system one.
    unsigned TagCodePage = 0;
    // Code page of an xmleANSI value; 0 is the system one.
    unsigned ValueCodePage = 0;
    // Where the start tag begins in the parsed input (from 1, lines and columns counted as a
    // parse error counts them); 0 for an element made otherwise.
    int Line = 0;
    int Column = 0;

    void Clear();
    TXMLTag* NextSibling() const;
    QString GetValueString() const;
    // " at line L, column C" of where the element begins; empty for one that was not parsed.
    std::string Place() const;
    // 8-bit text in ValueCodePage ("?" for what it lacks).
    QByteArray GetANSIValueString() const;
    // Raw UTF-16LE bytes.
    QByteArray GetRawUnicodeValueString() const;
    // Appends the lines of this element and its subtree.
    void GetDocument(TDVXMLRawByteStringList& S, bool Tabs, bool UTF8) const;

protected:
    // A tag without parent and root (the tree itself).
    TXMLTag();

private:
    friend class TXMLParser;
    friend class TXMLTagList;
    // Reads start-tag content into the name and attributes; Utf8 documents decode attribute
    // values as UTF-8 and convert names to the system code page. Strings, when given, shares
    // the short strings that repeat (Str then lies in the parsed input).
    void ReadStartTag(QByteArrayView Str, bool Utf8, qsizetype Offset, TXMLStrings* Strings = nullptr);

    // Where this tag was last seen among its parent's children, so that walking siblings
    // costs no search.
    mutable int FIndexHint = -1;
};

class TXMLTree : public TXMLTag
{
public:
    explicit TXMLTree(const QString& Enc);

    // The encoding name written into and read from the declaration.
    QString Encoding;
    // The folder against which readers resolve relative file names; ends with a separator or is empty.
    QString BaseFilePath;

    // Clears children and attributes and parses S. CodePage: the 8-bit code page a UTF-8
    // declaration is converted into (0 the system one). Raises EXMLParseError for input it
    // refuses; what was read before the fault stays in the tree.
    void Parse(QByteArrayView S, unsigned CodePage = 0);
    // After Parse: the innermost element whose end the input never reached (the input ends inside
    // it); null when every element was closed. A comment, CDATA section, processing instruction,
    // document type declaration or tag without its end is refused (EXMLParseError).
    const TXMLTag* UnclosedElement() const { return FUnclosed; }
    // Whether the input ended before the end of Tag (an element of this tree): a document cut off.
    bool EndsInside(const TXMLTag& Tag) const;
    // Reads from the stream's position to its end.
    void LoadFromStream(QIODevice& Stream);
    // Raises EStreamError when the file cannot be opened.
    void LoadFromFile(const QString& FileName);
    // The declaration and the document; UTF-8 when Encoding is "UTF-8" in any case, else
    // 8-bit. Raises EStreamError when the stream takes less than everything.
    void SaveToStream(QIODevice& Stream, bool Tabs) const;
    void SaveToFile(const QString& FileName, bool Tabs) const;
    // The lines of the first child only.
    void GetDocument(TDVXMLRawByteStringList& S, bool Tabs) const;
    void ExtractBaseFilePath(const QString& FileName);

    bool IsUTF8() const;

private:
    friend class TXMLParser;
    const TXMLTag* FUnclosed = nullptr;
};
