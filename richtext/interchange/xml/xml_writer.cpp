// Writing a tree: the declaration, then one element a line.
#include "richtext/interchange/xml/xml_tree.h"

#include "richtext/model/support/memory_stream.h"

namespace {

// Where the lines of a document go: each line is appended to Line() between BeginLine and EndLine.
class TLineSink
{
public:
    virtual ~TLineSink() = default;
    virtual void BeginLine() = 0;
    // Callers may only append to this buffer: in TStreamSink it also holds earlier lines that have
    // not been written yet.
    virtual QByteArray& Line() = 0;
    virtual void EndLine() = 0;
};

// Makes each line a separate list entry, so no line separators are added.
class TListSink : public TLineSink
{
public:
    explicit TListSink(TDVXMLRawByteStringList& List) : FList(List) { }
    void BeginLine() override { FLine.resize(0); }
    QByteArray& Line() override { return FLine; }
    void EndLine() override { FList.Add(FLine); }

private:
    TDVXMLRawByteStringList& FList;
    QByteArray FLine;
};

// Writes the lines separated by CR LF into a buffer that goes to the stream whenever it holds a
// megabyte, so that a large document is never held twice.
class TStreamSink : public TLineSink
{
public:
    static constexpr qsizetype ChunkSize = 1 << 20;

    // Buffer belongs to the caller and may already hold text, which then goes out ahead of the
    // first line. The destructor does not flush, so the owner must call Flush after the last line.
    TStreamSink(QIODevice& Stream, QByteArray& Buffer) : FStream(Stream), FBuffer(Buffer) { }
    void BeginLine() override
    {
        // The separator goes before each line but the first, so the document does not end with CR
        // LF.
        if (FAny)
            FBuffer.append("\r\n");
        FAny = true;
    }
    QByteArray& Line() override { return FBuffer; }
    void EndLine() override
    {
        // The size is checked between lines only, so one long line can take the buffer past
        // ChunkSize.
        if (FBuffer.size() >= ChunkSize)
            Flush();
    }
    void Flush()
    {
        // A short count is treated as a failure just like -1; the rest is not retried.
        if (FStream.write(FBuffer) != FBuffer.size())
            throw EStreamError("Stream write error");
        FBuffer.resize(0);
    }

private:
    QIODevice& FStream;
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

// For an 8-bit document the value is first brought to UTF-16, whatever its mode. For UTF-8 the
// stored mode decides: UTF-8 bytes are escaped directly, the other two are converted on the way.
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
    case xmleRawUnicode:
        // The bytes are viewed in place as UTF-16 units in the machine's byte order; halving the
        // size drops an odd last byte.
        XMLEscapeWideToUtf8(QStringView(reinterpret_cast<const char16_t*>(Tag.Value.constData()), Tag.Value.size() / 2),
                            false, Out);
        return;
    case xmleANSI:
        XMLEscapeWideToUtf8(XMLAnsiToWide(Tag.Value, Tag.ValueCodePage), false, Out);
        return;
    }
}

// An element takes one of three shapes: "<a />" when it has neither value nor children,
// "<a>text</a>" on one line when it has only a value, and otherwise an opening line with any
// value, the children on their own lines and a closing line. It calls itself for each child, so
// stack use grows with the nesting depth.
void writeElement(const TXMLTag& Tag, bool Tabs, bool Utf8, TLineSink& Sink)
{
    // A negative Level counts as no indent.
    const int indent = Tabs ? std::max(Tag.Level, 0) : 0;
    Sink.BeginLine();
    QByteArray& line = Sink.Line();
    line.append(indent, '\t');
    line.append('<');
    line.append(Tag.Name);
    for (int i = 0; i < Tag.Attr.Count(); ++i) {
        const TXMLAttr* attr = Tag.Attr[i];
        line.append(' ');
        // The reader turns attribute names of a UTF-8 document into the system code page.
        line.append(Utf8 && !IsAscii(attr->Name) ? XMLAnsiToWide(attr->Name, 0).toUtf8() : attr->Name);
        line.append("=\"");
        if (Utf8)
            XMLEscapeWideToUtf8(attr->Value, true, line);
        else
            XMLEscapeWideForAnsi(attr->Value, true, line);
        line.append('"');
    }
    if (Tag.Value.isEmpty() && Tag.Items.Count() == 0) {
        line.append(" />");
        Sink.EndLine();
        return;
    }
    line.append('>');
    appendValue(Tag, Utf8, line);
    if (Tag.Items.Count() == 0) {
        line.append("</");
        line.append(Tag.Name);
        line.append('>');
        Sink.EndLine();
        return;
    }
    Sink.EndLine();
    for (int i = 0; i < Tag.Items.Count(); ++i)
        writeElement(*Tag.Items[i], Tabs, Utf8, Sink);
    Sink.BeginLine();
    QByteArray& last = Sink.Line();
    last.append(indent, '\t');
    last.append("</");
    last.append(Tag.Name);
    last.append('>');
    Sink.EndLine();
}

} // namespace

// Appends to S without clearing it; the caller decides whether the lines are escaped for UTF-8.
void TXMLTag::GetDocument(TDVXMLRawByteStringList& S, bool Tabs, bool UTF8) const
{
    TListSink sink(S);
    writeElement(*this, Tabs, UTF8, sink);
}

// Only the first top-level element is listed, and the XML declaration is not included.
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
    // The sink takes over the buffer with the declaration in it. The declaration ends with its own
    // CR LF, which is why the sink puts none before the first line.
    TStreamSink sink(Stream, text);
    if (Items.Count() > 0)
        writeElement(*Items[0], Tabs, utf8, sink);
    // Writes what is left below the chunk size; for a tree without elements that is the
    // declaration alone.
    sink.Flush();
}
