// The single-pass scanner that reads bytes into a tree.
#include "richtext/interchange/xml/xml_tree.h"

#include "platform/utf8_text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

bool isBlank(char c)
{
    return uchar(c) <= 32;
}

bool isAscii(QByteArrayView s)
{
    for (char c : s)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

QByteArrayView trimmed(QByteArrayView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

std::string_view key(QByteArrayView s)
{
    return std::string_view(s.data(), size_t(s.size()));
}

} // namespace

// Short strings met again and again while one document is read (names, small attribute values,
// the white space between elements), made once and shared, so that a large document does not
// cost an allocation for each of them. Keys are views into the input being parsed.
class TXMLStrings
{
public:
    static constexpr qsizetype MaxLength = 32;

    struct TAttrValue
    {
        QString Value;
        QByteArray Temp;
    };

    template <typename Make> const QByteArray& Name(QByteArrayView Raw, Make make)
    {
        return Find(FNames, Raw, make);
    }
    template <typename Make> const QByteArray& Text(QByteArrayView Raw, Make make)
    {
        return Find(FTexts, Raw, make);
    }
    template <typename Make> const TAttrValue& Attribute(QByteArrayView Raw, Make make)
    {
        return Find(FAttributes, Raw, make);
    }
    // What the strings decode to depends on the document mode.
    void Clear()
    {
        FNames.clear();
        FTexts.clear();
        FAttributes.clear();
    }

private:
    template <typename T, typename Make> static const T& Find(std::unordered_map<std::string_view, T>& Map, QByteArrayView Raw, Make make)
    {
        const auto it = Map.find(key(Raw));
        if (it != Map.end())
            return it->second;
        return Map.emplace(key(Raw), make()).first->second;
    }

    std::unordered_map<std::string_view, QByteArray> FNames;
    std::unordered_map<std::string_view, QByteArray> FTexts;
    std::unordered_map<std::string_view, TAttrValue> FAttributes;
};

// Reads the bytes of one document into a tree; see TXMLTree::Parse.
class TXMLParser
{
public:
    TXMLParser(TXMLTree& Tree, QByteArrayView S, unsigned CodePage) : FTree(Tree), FS(S), FCodePage(CodePage) { }

    // The elements still open when the input ends were cut off. A refusal names the line and
    // column where the fault stands.
    void Run()
    {
        TXMLTag* cur = &FTree;
        try {
            Scan(cur);
        } catch (const EXMLParseError& e) {
            if (e.Offset() < 0)
                throw;
            throw EXMLParseError(e.Reason() + Place(e.Offset()));
        }
        FTree.FUnclosed = cur == &FTree ? nullptr : cur;
    }

private:
    void Scan(TXMLTag*& cur)
    {
        const qsizetype n = FS.size();
        // A byte order mark may come first.
        qsizetype p = Start();
        FCounted = p;
        while (p < n) {
            const qsizetype lt = Find('<', p);
            if (lt < 0) {
                SetText(cur, p, n);
                return;
            }
            if (lt > p)
                SetText(cur, p, lt);
            // A construct whose end the input never reaches is refused where it starts: what
            // follows it would be lost without a word.
            if (StartsWithNoCase(lt, "<![CDATA[")) {
                const qsizetype end = Find("]]>", lt + 9);
                if (end < 0)
                    throw EXMLParseError("CDATA section \"<![CDATA[\" is not closed by \"]]>\"", lt);
                if (cur == &FTree)
                    RefuseOutsideRoot(lt + 9, end);
                cur->Value = FS.sliced(lt + 9, end - lt - 9).toByteArray();
                cur->ValueType = vtCDATA;
                cur->UnicodeMode = FUtf8 ? xmleUTF8 : xmleANSI;
                p = end + 3;
            } else if (StartsWith(lt, "<!--")) {
                const qsizetype end = Find("-->", lt + 4);
                if (end < 0)
                    throw EXMLParseError("Comment \"<!--\" is not closed by \"-->\"", lt);
                p = end + 3;
            } else if (StartsWith(lt, "<?")) {
                const qsizetype end = Find("?>", lt + 2);
                if (end < 0)
                    throw EXMLParseError("Processing instruction \"" + Excerpt(lt) + "\" is not closed by \"?>\"", lt);
                Instruction(lt + 2, end);
                p = end + 2;
            } else if (StartsWith(lt, "<!")) {
                p = Declaration(cur, lt);
            } else {
                const qsizetype end = TagEnd(lt);
                const QByteArrayView content = trimmed(FS.sliced(lt + 1, end - lt - 1));
                if (content.isEmpty())
                    throw EXMLParseError("Empty tag", lt);
                if (content.front() == '/') {
                    // An end tag closes the innermost open element, which it names (in any case).
                    const QByteArrayView name = trimmed(content.sliced(1));
                    const std::string tag = "End tag \"</" + std::string(name.data(), size_t(name.size())) + ">\"";
                    if (!cur->Parent)
                        throw EXMLParseError(tag + " closes no open element", lt);
                    if (!XMLSameText(name, cur->Name))
                        throw EXMLParseError(tag + " does not close the open element \"" + cur->Name.toStdString() + "\"", lt);
                    cur = cur->Parent;
                } else {
                    // One root element holds the document.
                    if (cur == &FTree && FTree.Items.Count() > 0)
                        throw EXMLParseError("A second root element \"" + std::string(TagName(content)) + "\" follows the root element", lt);
                    if (content.back() == '/')
                        AddChild(cur, content.chopped(1), lt);
                    else
                        cur = AddChild(cur, content, lt);
                }
                p = end + 1;
            }
        }
    }

    // " at line L, column C" of byte Offset.
    std::string Place(qsizetype Offset) const
    {
        long long line = 1, column = 1;
        Count(Start(), Offset, line, column);
        return XMLPlace(line, column);
    }

    // Where reading starts: after a byte order mark.
    qsizetype Start() const { return StartsWith(0, "\xEF\xBB\xBF") ? 3 : 0; }

    // Moves Line and Column from byte From to byte To: lines end at LF, at CR LF or at a lone CR; a
    // column counts characters (UTF-8 sequences as one in a UTF-8 document), a byte order mark none.
    void Count(qsizetype From, qsizetype To, long long& Line, long long& Column) const
    {
        for (qsizetype i = From; i < To && i < FS.size(); ++i) {
            const uchar c = uchar(FS[i]);
            if (c == '\n' || (c == '\r' && (i + 1 >= FS.size() || FS[i + 1] != '\n'))) {
                ++Line;
                Column = 1;
            } else if (c != '\r' && !(FUtf8 && (c & 0xC0) == 0x80)) {
                ++Column;
            }
        }
    }

    qsizetype Find(char c, qsizetype From) const
    {
        if (From >= FS.size())
            return -1;
        const void* hit = std::memchr(FS.data() + From, c, size_t(FS.size() - From));
        return hit ? static_cast<const char*>(hit) - FS.data() : -1;
    }

    qsizetype Find(const char* Needle, qsizetype From) const
    {
        const qsizetype length = qsizetype(std::strlen(Needle));
        for (qsizetype i = Find(Needle[0], From); i >= 0; i = Find(Needle[0], i + 1))
            if (i + length <= FS.size() && std::memcmp(FS.data() + i, Needle, size_t(length)) == 0)
                return i;
        return -1;
    }

    bool StartsWith(qsizetype At, const char* Prefix) const
    {
        const qsizetype length = qsizetype(std::strlen(Prefix));
        return At + length <= FS.size() && std::memcmp(FS.data() + At, Prefix, size_t(length)) == 0;
    }

    bool StartsWithNoCase(qsizetype At, const char* Prefix) const
    {
        const qsizetype length = qsizetype(std::strlen(Prefix));
        return At + length <= FS.size() && XMLSameText(FS.sliced(At, length), QByteArrayView(Prefix, length));
    }

    // Text, or a CDATA section, from Begin to End outside the root element is refused unless it is
    // blank.
    void RefuseOutsideRoot(qsizetype Begin, qsizetype End) const
    {
        for (qsizetype i = Begin; i < End; ++i)
            if (!isBlank(FS[i])) {
                const QByteArrayView text = trimmed(FS.sliced(i, std::min<qsizetype>(End - i, 40)));
                throw EXMLParseError("Text \"" + std::string(text.data(), size_t(text.size())) + "\" stands outside the root element", i);
            }
    }

    static std::string_view TagName(QByteArrayView Content)
    {
        qsizetype end = 0;
        while (end < Content.size() && !isBlank(Content[end]) && Content[end] != '/')
            ++end;
        return std::string_view(Content.data(), size_t(end));
    }

    // The ">" that ends the tag opened at Lt: the first one outside a double-quoted value that
    // follows an "=". A tag without its ">", a value not in double quotes and a value without its
    // closing quote are refused.
    qsizetype TagEnd(qsizetype Lt) const
    {
        qsizetype from = Lt + 1;
        qsizetype gt = Find('>', from);
        while (gt >= 0) {
            const void* eq = std::memchr(FS.data() + from, '=', size_t(gt - from));
            if (!eq)
                return gt;
            const qsizetype at = static_cast<const char*>(eq) - FS.data();
            qsizetype value = at + 1;
            while (value < FS.size() && isBlank(FS[value]))
                ++value;
            if (value < FS.size() && FS[value] != '"')
                throw EXMLParseError("The value of attribute \"" + AttributeName(Lt, at) + "\" is not in double quotes", value);
            if (value >= FS.size())
                break;
            const qsizetype close = Find('"', value + 1);
            if (close < 0)
                throw EXMLParseError("The value of attribute \"" + AttributeName(Lt, at) + "\" is not closed by a double quote", value);
            from = close + 1;
            if (gt < from)
                gt = Find('>', from);
        }
        throw EXMLParseError("Tag \"" + Excerpt(Lt) + "\" is not closed by \">\"", Lt);
    }

    // The start of the construct at Lt as a message shows it: up to the first blank, at most 40 bytes.
    std::string Excerpt(qsizetype Lt) const
    {
        qsizetype end = Lt + 1;
        while (end < FS.size() && end - Lt < 40 && !isBlank(FS[end]) && FS[end] != '<' && FS[end] != '>')
            ++end;
        return std::string(FS.data() + Lt, size_t(end - Lt));
    }

    // A markup declaration at Lt ("<!" but neither a comment nor a CDATA section): a document type
    // declaration before the root element is passed over, internal subset and all (nothing in it is
    // expanded, so no entity can make the document grow); anything else is refused. Answers where
    // reading goes on.
    qsizetype Declaration(const TXMLTag* Cur, qsizetype Lt)
    {
        if (!StartsWith(Lt, "<!DOCTYPE")) {
            if (Find('>', Lt) < 0)
                throw EXMLParseError("Markup declaration \"" + Excerpt(Lt) + "\" is not closed by \">\"", Lt);
            throw EXMLParseError("Markup declaration \"" + Excerpt(Lt) + "\" stands outside a document type declaration", Lt);
        }
        if (Cur != &FTree || FTree.Items.Count() > 0)
            throw EXMLParseError("Document type declaration \"<!DOCTYPE\" stands after the start of the root element", Lt);
        if (std::exchange(FDocumentType, true))
            throw EXMLParseError("Document type declaration \"<!DOCTYPE\" follows another one", Lt);
        // The ">" outside quoted literals and outside the internal subset's brackets ends it; the
        // subset's comments may hold any of those.
        char quote = 0;
        bool subset = false;
        for (qsizetype i = Lt + 9; i < FS.size(); ++i) {
            const char c = FS[i];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (subset && StartsWith(i, "<!--")) {
                const qsizetype end = Find("-->", i + 4);
                if (end < 0)
                    break;
                i = end + 2;
            } else if (c == '[') {
                subset = true;
            } else if (c == ']') {
                subset = false;
            } else if (c == '>' && !subset) {
                return i + 1;
            }
        }
        throw EXMLParseError("Document type declaration \"<!DOCTYPE\" is not closed by \">\"", Lt);
    }

    // The name before the "=" at Eq of the tag opened at Lt.
    std::string AttributeName(qsizetype Lt, qsizetype Eq) const
    {
        qsizetype end = Eq;
        while (end > Lt + 1 && isBlank(FS[end - 1]))
            --end;
        qsizetype begin = end;
        while (begin > Lt + 1 && !isBlank(FS[begin - 1]) && FS[begin - 1] != '"')
            --begin;
        return std::string(FS.data() + begin, size_t(end - begin));
    }

    // Text from Begin to End replaces the element's value: raw UTF-16 after entity decoding.
    void SetText(TXMLTag* Cur, qsizetype Begin, qsizetype End)
    {
        if (Cur == &FTree)
            RefuseOutsideRoot(Begin, End);
        const QByteArrayView raw = FS.sliced(Begin, End - Begin);
        auto decode = [&] { return XMLDecodeText(raw, FUtf8, Begin); };
        Cur->Value = raw.size() <= TXMLStrings::MaxLength ? FStrings.Text(raw, decode) : decode();
        Cur->UnicodeMode = xmleRawUnicode;
    }

    TXMLTag* AddChild(TXMLTag* Cur, QByteArrayView Content, qsizetype Offset)
    {
        if (Cur->Level + 1 >= XMLMaxNestingDepth)
            throw EXMLParseError("Elements nested deeper than " + std::to_string(XMLMaxNestingDepth), Offset);
        auto& items = Cur->Items.FItems;
        items.push_back(std::make_unique<TXMLTag>(QByteArrayView(), &FTree, Cur));
        TXMLTag* tag = items.back().get();
        tag->FIndexHint = int(items.size()) - 1;
        tag->ReadStartTag(Content, FUtf8, Content.data() - FS.data(), &FStrings);
        // Elements begin further on each time: the count goes on from the last one.
        Count(FCounted, Offset, FLine, FColumn);
        FCounted = Offset;
        tag->Line = int(std::min<long long>(FLine, INT_MAX));
        tag->Column = int(std::min<long long>(FColumn, INT_MAX));
        return tag;
    }

    // The values of the XML declaration from Begin to End stand in double quotes, as those of tags:
    // one that does not, or whose closing quote is missing, is refused (its encoding would be lost
    // and the document read in another one).
    void DeclarationValues(qsizetype Begin, qsizetype End) const
    {
        for (qsizetype at = Begin;;) {
            const void* eq = std::memchr(FS.data() + at, '=', size_t(End - at));
            if (!eq)
                return;
            const qsizetype sign = static_cast<const char*>(eq) - FS.data();
            qsizetype value = sign + 1;
            while (value < End && isBlank(FS[value]))
                ++value;
            if (value >= End || FS[value] != '"')
                throw EXMLParseError("The value of attribute \"" + AttributeName(Begin - 1, sign) + "\" is not in double quotes", value);
            const void* close = std::memchr(FS.data() + value + 1, '"', size_t(End - value - 1));
            if (!close)
                throw EXMLParseError("The value of attribute \"" + AttributeName(Begin - 1, sign) + "\" is not closed by a double quote", value);
            at = static_cast<const char*>(close) - FS.data() + 1;
        }
    }

    // A processing instruction from Begin to End; the XML declaration sets the encoding and
    // with it how the rest of the document is read.
    void Instruction(qsizetype Begin, qsizetype End)
    {
        QByteArray content = FS.sliced(Begin, End - Begin).toByteArray();
        if (FUtf8)
            content = XMLWideToAnsi(Utf8ToText(content), FCodePage);
        TXMLTag temp(QByteArrayView(), nullptr, nullptr);
        temp.ReadStartTag(trimmed(content), false, Begin);
        if (!XMLSameText(temp.Name, "xml"))
            return;
        DeclarationValues(Begin, End);
        if (const TXMLAttr* encoding = temp.Attr.FindAttrOfName("encoding")) {
            FTree.Encoding = encoding->Value;
            FUtf8 = FTree.IsUTF8();
            FStrings.Clear();
        }
    }

    TXMLTree& FTree;
    QByteArrayView FS;
    unsigned FCodePage;
    bool FUtf8 = false;
    bool FDocumentType = false;
    TXMLStrings FStrings;
    // The place of byte FCounted, where the last element began.
    qsizetype FCounted = 0;
    long long FLine = 1;
    long long FColumn = 1;
};

void TXMLTag::ReadStartTag(QByteArrayView Str, bool Utf8, qsizetype Offset, TXMLStrings* Strings)
{
    const QByteArrayView content = trimmed(Str);
    qsizetype pos = 0;
    while (pos < content.size() && !isBlank(content[pos]))
        ++pos;
    const QByteArrayView tagName = content.first(pos);
    Name = Strings && tagName.size() <= TXMLStrings::MaxLength ? Strings->Name(tagName, [&] { return tagName.toByteArray(); })
                                                               : tagName.toByteArray();
    // pos is where the current attribute's name starts, less one.
    while (pos < content.size()) {
        const qsizetype eq = content.indexOf('=', pos);
        if (eq < 0)
            return;
        const qsizetype open = content.indexOf('"', eq + 1);
        if (open < 0)
            return;
        const qsizetype close = content.indexOf('"', open + 1);
        if (close < 0)
            return;
        if (Attr.Count() >= XMLMaxAttributes)
            throw EXMLParseError("More than " + std::to_string(XMLMaxAttributes) + " attributes in one element", Offset);
        const qsizetype nameStart = std::min(pos + 1, eq);
        const QByteArrayView rawName = trimmed(content.sliced(nameStart, eq - nameStart));
        const QByteArrayView rawValue = content.sliced(open + 1, close - open - 1);
        auto makeName = [&] {
            return Utf8 && !isAscii(rawName) ? XMLWideToAnsi(Utf8ToText(rawName), 0) : rawName.toByteArray();
        };
        auto makeValue = [&] {
            const QString value = XMLDecodeAttribute(rawValue, Utf8, Offset + open + 1);
            return TXMLStrings::TAttrValue{value, Utf8 ? value.toUtf8() : XMLWideToAnsi(value, 0)};
        };
        auto attr = std::make_unique<TXMLAttr>();
        attr->Name = Strings && rawName.size() <= TXMLStrings::MaxLength ? Strings->Name(rawName, makeName) : makeName();
        const TXMLStrings::TAttrValue value = Strings && rawValue.size() <= TXMLStrings::MaxLength
                                                  ? Strings->Attribute(rawValue, makeValue)
                                                  : makeValue();
        attr->Value = value.Value;
        attr->FTempValue = value.Temp;
        Attr.FItems.push_back(std::move(attr));
        pos = close + 1;
    }
}

void TXMLTree::Parse(QByteArrayView S, unsigned CodePage)
{
    FUnclosed = nullptr;
    Items.Clear();
    Attr.Clear();
    Value.clear();
    TXMLParser(*this, S, CodePage).Run();
}

bool TXMLTree::EndsInside(const TXMLTag& Tag) const
{
    for (const TXMLTag* open = FUnclosed; open; open = open->Parent)
        if (open == &Tag)
            return true;
    return false;
}
