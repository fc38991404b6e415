// Writing a tree: the declaration, then one element a line.
#include "richtext/interchange/xml/xml_tree.h"

#include "richtext/model/memory_stream.h"

namespace {

// Receives the finished lines of a document.
class TLineSink
{
public:
    virtual ~TLineSink() = default;
    virtual void Line(QByteArray& Text) = 0;
};

class TListSink : public TLineSink
{
public:
    explicit TListSink(TDVXMLRawByteStringList& List) : FList(List) { }
    void Line(QByteArray& Text) override
    {
        FList.Add(Text);
        Text.resize(0);
    }

private:
    TDVXMLRawByteStringList& FList;
};

class TBufferSink : public TLineSink
{
public:
    explicit TBufferSink(QByteArray& Buffer) : FBuffer(Buffer) { }
    void Line(QByteArray& Text) override
    {
        if (FAny)
            FBuffer.append("\r\n");
        FAny = true;
        FBuffer.append(Text);
        Text.resize(0);
    }

private:
    QByteArray& FBuffer;
    bool FAny = false;
};

bool IsAscii(QByteArrayView Bytes)
{
    for (char c : Bytes)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

void appendValue(const TXMLTag& Tag, bool Utf8, QByteArray& Out)
{
    if (!Utf8) {
        XMLEscapeWideForAnsi(Tag.GetValueString(), false, Out);
        return;
    }
    switch (Tag.UnicodeMode) {
    case xmleUTF8:
        XMLEscapeText(Tag.Value, Out);
        return;
    case xmleRawUnicode: {
        QByteArray utf8;
        XMLRawToUtf8(Tag.Value, utf8);
        XMLEscapeText(utf8, Out);
        return;
    }
    case xmleANSI:
        XMLEscapeText(XMLAnsiToWide(Tag.Value, Tag.ValueCodePage).toUtf8(), Out);
        return;
    }
}

void writeElement(const TXMLTag& Tag, bool Tabs, bool Utf8, QByteArray& Line, TLineSink& Sink)
{
    const int indent = Tabs ? std::max(Tag.Level, 0) : 0;
    Line.append(indent, '\t');
    Line.append('<');
    Line.append(Tag.Name);
    for (int i = 0; i < Tag.Attr.Count(); ++i) {
        const TXMLAttr* attr = Tag.Attr[i];
        Line.append(' ');
        // The reader turns attribute names of a UTF-8 document into the system code page.
        Line.append(Utf8 && !IsAscii(attr->Name) ? XMLAnsiToWide(attr->Name, 0).toUtf8() : attr->Name);
        Line.append("=\"");
        if (Utf8)
            XMLEscapeAttribute(attr->Value.toUtf8(), Line);
        else
            XMLEscapeWideForAnsi(attr->Value, true, Line);
        Line.append('"');
    }
    if (Tag.Value.isEmpty() && Tag.Items.Count() == 0) {
        Line.append(" />");
        Sink.Line(Line);
        return;
    }
    Line.append('>');
    appendValue(Tag, Utf8, Line);
    if (Tag.Items.Count() == 0) {
        Line.append("</");
        Line.append(Tag.Name);
        Line.append('>');
        Sink.Line(Line);
        return;
    }
    Sink.Line(Line);
    for (int i = 0; i < Tag.Items.Count(); ++i)
        writeElement(*Tag.Items[i], Tabs, Utf8, Line, Sink);
    Line.append(indent, '\t');
    Line.append("</");
    Line.append(Tag.Name);
    Line.append('>');
    Sink.Line(Line);
}

} // namespace

void TXMLTag::GetDocument(TDVXMLRawByteStringList& S, bool Tabs, bool UTF8) const
{
    TListSink sink(S);
    QByteArray line;
    writeElement(*this, Tabs, UTF8, line, sink);
}

void TXMLTree::GetDocument(TDVXMLRawByteStringList& S, bool Tabs) const
{
    S.Clear();
    if (Items.Count() > 0)
        Items[0]->GetDocument(S, Tabs, IsUTF8());
}

void TXMLTree::SaveToStream(QIODevice& Stream, bool Tabs) const
{
    const bool utf8 = IsUTF8();
    QByteArray text = "<?xml version=\"1.0\" encoding=\"";
    if (utf8)
        XMLEscapeAttribute(Encoding.toUtf8(), text);
    else
        XMLEscapeWideForAnsi(Encoding, true, text);
    text.append("\"?>\r\n");
    if (Items.Count() > 0) {
        TBufferSink sink(text);
        QByteArray line;
        writeElement(*Items[0], Tabs, utf8, line, sink);
    }
    if (Stream.write(text) != text.size())
        throw EStreamError("Stream write error");
}
