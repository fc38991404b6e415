/*
 * Fills a table template and writes it back as XML with its attributes in their original order.
 * The constructor parses the text twice: the DOM holds the content that SetCellText changes, and a
 * stream reader records each element's attribute names, whose order the DOM does not keep. Text
 * then walks the DOM in document order and pairs elements with the recorded names by position.
 */
#include "app/screening/template_table.h"

#include "app/screening/conclusion_text.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QXmlStreamAttribute>
#include <QXmlStreamReader>

namespace {

// Markup characters escaped for element text; in a double-quoted attribute
// value also the quote, and tabs and line ends, which would otherwise be read
// back as blanks.
QString Escaped(const QString& Value, bool IsAttribute)
{
    QString out;
    out.reserve(Value.size());
    // Each character is handled once, so the ampersand of an inserted entity is not escaped again.
    // The value a<"b" becomes a&lt;&quot;b&quot; in an attribute and a&lt;"b" in text; a tab in an
    // attribute becomes &#9;.
    for (const QChar c : Value) {
        const char16_t u = c.unicode();
        if (u == '&')
            out += QLatin1String("&amp;");
        else if (u == '<')
            out += QLatin1String("&lt;");
        else if (u == '>')
            out += QLatin1String("&gt;");
        else if (IsAttribute && u == '"')
            out += QLatin1String("&quot;");
        else if (IsAttribute && (u == '\t' || u == '\n' || u == '\r'))
            out += QString("&#%1;").arg(int(u));
        else
            out += c;
    }
    return out;
}

} // namespace

TTemplateTable::TTemplateTable(const QString& Key, const QString& Xml) : FKey(Key)
{
    // Tested before parsing, so that a missing template gets its own message instead of a syntax
    // error.
    if (Xml.trimmed().isEmpty())
        throw EConclusionError(QString("Шаблон \"%1\" отсутствует или пуст.").arg(Key));
    QString error;
    int line = 0;
    int column = 0;
    if (!FDocument.setContent(Xml, &error, &line, &column))
        throw EConclusionError(QString("Шаблон \"%1\" не является правильным XML: %2 (строка %3, столбец %4).")
                                   .arg(Key, error)
                                   .arg(line)
                                   .arg(column));
    // Like the DOM above, read names as written: a namespace declaration is
    // an attribute, and an undeclared prefix does not stop the reading.
    QXmlStreamReader reader(Xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            // An element without attributes still adds an empty list, which keeps the positions in
            // step with the elements.
            QStringList names;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                names << attribute.qualifiedName().toString();
            FAttributeOrder.push_back(names);
        }
}

void TTemplateTable::SetCellText(int Row, int Cell, const QString& Value)
{
    // Indexes count child nodes, not elements, from 0: a comment between two rows would take an
    // index of its own.
    const QDomNode row = FDocument.documentElement().childNodes().item(Row);
    const QDomNode cell = row.childNodes().item(Cell);
    // An index out of range gives a null node, and the children of a null node are null too. This
    // one test therefore covers a missing row, a missing cell and an empty cell.
    QDomNode target = cell.firstChild();
    if (target.isNull())
        throw EConclusionError(
            QString("В шаблоне \"%1\" нет строки %2 с ячейкой %3.").arg(FKey).arg(Row).arg(Cell));
    // Text directly in the cell is replaced in place. If the first child is an element, such as a
    // formatting tag, it stays and only its content is exchanged.
    if (target.isCharacterData()) {
        target.toCharacterData().setData(Value);
        return;
    }
    while (target.hasChildNodes())
        target.removeChild(target.firstChild());
    target.appendChild(FDocument.createTextNode(Value));
}

QString TTemplateTable::Text() const
{
    QString text;
    // Starts at 0 on each call, so the table can be written repeatedly. Only the root element is
    // written, without anything that stands outside it.
    size_t elementIndex = 0;
    WriteNode(text, FDocument.documentElement(), elementIndex);
    return text;
}

void TTemplateTable::WriteNode(QString& Out, const QDomNode& Node, size_t& ElementIndex) const
{
    switch (Node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = Node.toElement();
        const QDomNamedNodeMap attributes = element.attributes();
        // The template's order first; anything the DOM holds beyond it after.
        QStringList names = ElementIndex < FAttributeOrder.size() ? FAttributeOrder[ElementIndex] : QStringList();
        // Counted before the children are written, so the first child takes the next list. The
        // counter is shared by reference through the recursion, and a following sibling continues
        // after all descendants.
        ++ElementIndex;
        for (int i = 0; i < attributes.size(); ++i) {
            const QString name = attributes.item(i).nodeName();
            if (!names.contains(name))
                names << name;
        }
        Out += '<' + element.tagName();
        // A recorded name is written only if the element still has that attribute.
        for (const QString& name : names)
            if (element.hasAttribute(name))
                Out += ' ' + name + "=\"" + Escaped(element.attribute(name), true) + '"';
        if (!element.hasChildNodes()) {
            Out += "/>";
            return;
        }
        Out += '>';
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            WriteNode(Out, child, ElementIndex);
        Out += "</" + element.tagName() + '>';
        return;
    }
    case QDomNode::TextNode:
        Out += Escaped(Node.nodeValue(), false);
        return;
    // Written unescaped, since entities are not resolved inside a CDATA section.
    case QDomNode::CDATASectionNode:
        Out += "<![CDATA[" + Node.nodeValue() + "]]>";
        return;
    case QDomNode::CommentNode:
        Out += "<!--" + Node.nodeValue() + "-->";
        return;
    default:
        return;
    }
}
