/*
 * Edits the first table of an OpenDocument spreadsheet: Load unpacks the file and parses
 * content.xml, the cell methods find a cell by an address such as "B3", and Save packs the result.
 * One element may stand for many rows or columns, so a position is split out of its run before it
 * is used, even for reading. Row keeps FRows and FRowCount as an index of the row runs, which has
 * to stay in step with the document tree. SetRows leaves a placeholder row in the tree and the
 * finished XML in FBlocks, and Save puts the two together.
 */
#include "app/screening/export/ods_spreadsheet.h"

#include <QDomNodeList>
#include <QDomProcessingInstruction>
#include <QRegularExpression>
#include <QDomAttr>
#include <QDomNamedNodeMap>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString CalcExtNs = QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

bool IsElement(const QDomNode& node, const QString& ns, const QString& name)
{
    // Compares the namespace and not the prefix, so a file that binds other prefixes is understood
    // too. This needs a document parsed with namespace processing.
    return node.isElement() && node.namespaceURI() == ns && node.localName() == name;
}

int Repeated(const QDomElement& element, const QString& attribute)
{
    // A count that is missing, unreadable, zero, negative or too large for an int is taken as 1,
    // so each element stands for at least one position and sums over the elements keep growing.
    bool ok = false;
    const int count = element.attributeNS(TableNs, attribute, "1").toInt(&ok);
    return ok && count > 1 ? count : 1;
}

void SetRepeated(QDomElement& element, const QString& attribute, int count)
{
    // A count of 1 is written by leaving the attribute out, which Repeated reads back as 1.
    if (count > 1)
        element.setAttributeNS(TableNs, "table:" + attribute, QString::number(count));
    else
        element.removeAttributeNS(TableNs, attribute);
}

// Splits item, which stands for count positions from first, so that position index gets an
// element of its own (item itself); answers the elements put before and after it (null when
// none was needed).
std::pair<QDomElement, QDomElement> SplitRun(QDomElement item, const QString& attribute, qint64 first, int count,
                                              qint64 index)
{
    // A run of 5 from position 3, split at 5, gives a head of 2 (positions 3 and 4), item itself
    // for 5 and a tail of 2 (6 and 7).
    const int before = static_cast<int>(index - first);
    const int after = static_cast<int>(first + count - index - 1);
    QDomElement head;
    QDomElement tail;
    if (before > 0) {
        // The copy is deep, so the split-off positions keep the cells, content and style they
        // showed as part of the run.
        head = item.cloneNode(true).toElement();
        SetRepeated(head, attribute, before);
        item.parentNode().insertBefore(head, item);
    }
    if (after > 0) {
        tail = item.cloneNode(true).toElement();
        SetRepeated(tail, attribute, after);
        item.parentNode().insertAfter(tail, item);
    }
    // QDomElement is a handle to a shared node, so the caller's element changes as well although
    // item was passed by value.
    SetRepeated(item, attribute, 1);
    return {head, tail};
}

// The element standing for position index among the run of elements that repeat by
// attribute, split out of its run when it shares one; a null element past the end, whose
// position is end. Counts add up in 64 bits: a file may repeat an element up to the int limit.
QDomElement Split(const std::vector<QDomElement>& items, const QString& attribute, int index, qint64& end)
{
    // With counts 2, 1 and 4 the elements start at 0, 2 and 3, so index 5 is split out of the
    // third. Index 9 lies past the end: end becomes 7, and the caller has to add positions 7 to 9.
    qint64 first = 0;
    for (const QDomElement& item : items) {
        const int count = Repeated(item, attribute);
        if (index < first + count) {
            SplitRun(item, attribute, first, count, index);
            return item;
        }
        first += count;
    }
    // Set only here, so end means something only when the returned element is null.
    end = first;
    return {};
}

// The rows of a table, also those inside header rows, row groups and row runs.
void CollectRows(const QDomElement& parent, std::vector<QDomElement>& rows)
{
    // Going into the containers in place keeps the rows in document order, which is their order in
    // the sheet. Rows themselves are not entered, so a table nested in a cell adds nothing to the
    // count.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (IsElement(node, TableNs, "table-row"))
            rows.push_back(node.toElement());
        else if (IsElement(node, TableNs, "table-header-rows") || IsElement(node, TableNs, "table-rows") ||
                 IsElement(node, TableNs, "table-row-group"))
            CollectRows(node.toElement(), rows);
    }
}

std::vector<QDomElement> CellsOf(const QDomElement& row)
{
    std::vector<QDomElement> cells;
    // Cells covered by a merged one still take up a column; without them the columns to the right
    // of a merge would be counted too low.
    for (QDomNode node = row.firstChild(); !node.isNull(); node = node.nextSibling())
        if (IsElement(node, TableNs, "table-cell") || IsElement(node, TableNs, "covered-table-cell"))
            cells.push_back(node.toElement());
    return cells;
}

// Makes the document's declaration say UTF-8, the encoding it is written in: a part read in
// another encoding would otherwise be written back under its old name and read wrongly.
void DeclareUtf8(QDomDocument& document)
{
    // XML without a declaration is read as UTF-8 by default, so a document that has none is left
    // as it is.
    const QDomNode first = document.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == "xml")
        document.replaceChild(
            document.createProcessingInstruction("xml", R"(version="1.0" encoding="UTF-8")"), first);
}

QString IsoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Whether the text is a decimal number in the C locale's notation ("-3.42").
bool IsDecimalNumber(const QString& text)
{
    // Exponents, a plus sign and a bare point are refused: "1e5", "+2" and ".5" do not match.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// Whether an XML document may hold the character (a surrogate pair counts as one).
bool IsXmlChar(char16_t c)
{
    // From the blank upwards two codes are barred, below it three are allowed. Surrogates pass
    // this test, so the caller has to deal with them first.
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == '\t' || c == '\n' || c == '\r';
}

// The text with what XML cannot hold replaced by U+FFFD and every line end made a line feed.
QString XmlSafeLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Both halves of a valid pair are copied together; a half on its own falls through to the
        // replacement character below.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (c == '\r') {
            out += QLatin1Char('\n');
            // The line feed of a CR LF pair is skipped, so "a\r\nb" holds one line end and makes
            // two paragraphs, not three.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (QChar::isSurrogate(c) || !IsXmlChar(c)) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += text[i];
        }
    }
    return out;
}

// A part of a paragraph: plain text, a run of blanks written as text:s, or a tab.
struct TTextPiece
{
    // Text is filled for tpPlain only and Count for tpSpaces only; a tab needs neither.
    enum TKind { tpPlain, tpSpaces, tpTab } Kind;
    QString Text;
    int Count = 0;
};

// The paragraphs of a cell text, one per line. A reader takes a run of blanks for one, and
// none at the start or end of a paragraph: a run is written as text:s past its first blank,
// a whole run where it starts or ends the line; tabs are text:tab.
std::vector<std::vector<TTextPiece>> Paragraphs(const QString& text)
{
    std::vector<std::vector<TTextPiece>> paragraphs;
    // An empty line gives a paragraph without pieces, and an empty text still gives one such
    // paragraph, so the result is never empty.
    for (const QString& line : XmlSafeLines(text).split('\n')) {
        std::vector<TTextPiece> pieces;
        QString plain;
        const auto flush = [&] {
            if (!plain.isEmpty())
                pieces.push_back({TTextPiece::tpPlain, plain});
            plain.clear();
        };
        for (qsizetype i = 0; i < line.size();) {
            if (line[i] == QLatin1Char('\t')) {
                flush();
                pieces.push_back({TTextPiece::tpTab, {}});
                ++i;
                continue;
            }
            if (line[i] != QLatin1Char(' ')) {
                plain += line[i++];
                continue;
            }
            // The line " a  b " becomes one blank as text:s, "a ", one more text:s, "b" and a last
            // text:s. A single blank between words stays in the plain text and does not split it.
            qsizetype end = i;
            while (end < line.size() && line[end] == QLatin1Char(' '))
                ++end;
            qsizetype blanks = end - i;
            if (i > 0 && end < line.size()) {
                plain += QLatin1Char(' ');
                --blanks;
            }
            // The plain text collected so far must go out first, or the blanks would land in front
            // of it.
            if (blanks > 0) {
                flush();
                pieces.push_back({TTextPiece::tpSpaces, {}, static_cast<int>(blanks)});
            }
            i = end;
        }
        flush();
        paragraphs.push_back(std::move(pieces));
    }
    return paragraphs;
}

QString EscapedXml(const QString& text, bool attribute)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // A parser turns a raw tab or line feed in an attribute into a blank, and a raw carriage
        // return into a line feed anywhere, so these are written as character references where
        // they would be lost.
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case '\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        case '\n': out += attribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        default: out += c;
        }
    }
    return out;
}

// The paragraphs of a cell text as XML, as the text:p elements SetText makes.
void AppendParagraphsXml(const QString& text, QString& out)
{
    // Must give the same elements as SetParagraph, which builds them as nodes; both take their
    // pieces from Paragraphs, so a change to one output has to be made in the other.
    for (const std::vector<TTextPiece>& pieces : Paragraphs(text)) {
        if (pieces.empty()) {
            out += QLatin1String("<text:p/>");
            continue;
        }
        out += QLatin1String("<text:p>");
        for (const TTextPiece& piece : pieces) {
            if (piece.Kind == TTextPiece::tpPlain)
                out += EscapedXml(piece.Text, false);
            else if (piece.Kind == TTextPiece::tpTab)
                out += QLatin1String("<text:tab/>");
            else if (piece.Count == 1)
                out += QLatin1String("<text:s/>");
            else
                out += QString("<text:s text:c=\"%1\"/>").arg(piece.Count);
        }
        out += QLatin1String("</text:p>");
    }
}

// The element as XML, namespace declarations included.
QString ElementXml(const QDomNode& node)
{
    QString out;
    QTextStream stream(&out);
    // An indent of -1 adds no line breaks or blanks, which could otherwise end up in the text of a
    // cell.
    node.save(stream, -1);
    return out;
}

// The attributes of an element other than those of its value and its repetition, as XML.
QString KeptAttributesXml(const QDomElement& element, QMap<QString, QString>& namespaces)
{
    // Matched by local name whatever the namespace, so a value type is dropped from both the
    // office and the calcext attributes. Repeat counts go because RowsXml writes each row singly
    // and gives each column of the block its own cell.
    static const QStringList valueAttributes{"value-type", "value", "date-value", "time-value", "boolean-value",
                                             "string-value", "currency", "formula", "number-columns-repeated",
                                             "number-rows-repeated"};
    QString out;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (valueAttributes.contains(attribute.localName()))
            continue;
        QString name = attribute.name();
        const QString uri = attribute.namespaceURI();
        if (!uri.isEmpty()) {
            // A parsed attribute may answer its local name only: its prefix is the one its
            // namespace is declared with here.
            QString prefix = namespaces.key(uri);
            // A namespace met for the first time keeps its attribute's prefix; when that is empty
            // one is made from the map size, such as "ns3" with three entries.
            if (prefix.isEmpty())
                prefix = attribute.prefix().isEmpty() ? QString("ns%1").arg(namespaces.size()) : attribute.prefix();
            // The map is shared by the calls for the model row and its cells, and RowsXml declares
            // what it has gathered.
            namespaces.insert(prefix, uri);
            name = prefix + QLatin1Char(':') + attribute.localName();
        }
        out += QLatin1Char(' ') + name + QLatin1String("=\"") + EscapedXml(attribute.value(), true) + QLatin1Char('"');
    }
    return out;
}

// The text of a paragraph as it is displayed: blanks written as text:s, tabs as text:tab and
// line breaks as text:line-break count, spans are looked into.
void AppendParagraphText(const QDomNode& parent, QString& out)
{
    // Text nodes are taken as they stand, without joining runs of blanks. Elements other than
    // these three are entered, so text inside spans or links is not lost; a blank count that
    // cannot be read counts as one.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText() || node.isCDATASection())
            out += node.nodeValue();
        else if (IsElement(node, TextNs, "s"))
            out += QString(std::max(1, node.toElement().attributeNS(TextNs, "c", "1").toInt()), QLatin1Char(' '));
        else if (IsElement(node, TextNs, "tab"))
            out += QLatin1Char('\t');
        else if (IsElement(node, TextNs, "line-break"))
            out += QLatin1Char('\n');
        else if (node.isElement())
            AppendParagraphText(node, out);
    }
}

} // namespace

TCellAddress ParseCellAddress(const QString& Cell)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch match = pattern.match(Cell);
    if (!match.hasMatch())
        throw EPackageError(QString("Неверный адрес ячейки \"%1\".").arg(Cell));
    // The letters are digits of base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28. Both
    // results count from zero, so "AB12" is row 11, column 27. Three letters and seven digits stay
    // well within an int.
    int col = 0;
    for (QChar c : match.captured(1))
        col = col * 26 + (c.unicode() - 'A' + 1);
    return {match.captured(2).toInt() - 1, col - 1};
}

TOdsSpreadsheet TOdsSpreadsheet::Load(const QString& fileName)
{
    TOdsSpreadsheet sheet;
    sheet.FPackage = TZipPackage::Read(fileName);
    // A package without a mimetype entry gives an empty string here and is refused like one of a
    // wrong type.
    const QString mime = QString::fromUtf8(sheet.FPackage.HasEntry("mimetype") ? sheet.FPackage.Entry("mimetype")
                                                                                 : QByteArray())
                             .trimmed();
    if (mime != SpreadsheetMimeType && mime != TemplateMimeType)
        throw EPackageError(QString("Файл %1 не является электронной таблицей.").arg(fileName));
    QString error;
    int line = 0;
    // The flag true turns on namespace processing, without which IsElement and the attribute
    // lookups by namespace would find nothing.
    if (!sheet.FContent.setContent(sheet.FPackage.Entry("content.xml"), true, &error, &line))
        throw EPackageError(QString("Файл %1 поврежден (content.xml, строка %2: %3).").arg(fileName).arg(line).arg(error));
    DeclareUtf8(sheet.FContent);
    const QDomNodeList tables = sheet.FContent.elementsByTagNameNS(TableNs, "table");
    if (tables.isEmpty())
        throw EPackageError(QString("В файле %1 нет ни одного листа.").arg(fileName));
    // Only the first table in document order is edited; other tables are written back as they were
    // parsed.
    sheet.FTable = tables.at(0).toElement();
    return sheet;
}

QDomElement TOdsSpreadsheet::Row(int index)
{
    const QString attribute = QStringLiteral("number-rows-repeated");
    // Built on first use. After that Row and SetRows change FRows together with the tree, so code
    // that adds, removes or splits rows elsewhere would leave the index wrong.
    if (!FRowsIndexed) {
        std::vector<QDomElement> rows;
        CollectRows(FTable, rows);
        FRows.clear();
        FRows.reserve(rows.size());
        FRowCount = 0;
        for (const QDomElement& row : rows) {
            FRows.push_back({row, FRowCount});
            FRowCount += Repeated(row, attribute);
        }
        FRowsIndexed = true;
    }
    // Runs of 1, 3 and 2 rows start at 0, 1 and 4. For index 3 the search stops at the run
    // starting at 4, and one step back gives the run from 1 that holds it.
    if (index < FRowCount) {
        // The last run starting at or before index holds it.
        auto at = std::upper_bound(FRows.begin(), FRows.end(), qint64{index},
                                   [](qint64 value, const TRowRun& run) { return value < run.First; });
        --at;
        const QDomElement row = at->Row;
        // A placeholder left by SetRows carries its block's token as style name. Splitting it
        // would copy the token onto several rows, while Save replaces one place per block, so
        // access is refused.
        const QString style = row.attributeNS(TableNs, "style-name");
        if (std::any_of(FBlocks.begin(), FBlocks.end(), [&style](const TRowBlock& block) { return block.Token == style; }))
            throw EPackageError(QString("Строка %1 записана блоком строк: ее ячейки доступны после сохранения.").arg(index + 1));
        const qint64 first = at->First;
        const int count = Repeated(row, attribute);
        if (count == 1)
            return row;
        const auto [head, tail] = SplitRun(row, attribute, first, count, index);
        std::vector<TRowRun> parts;
        if (!head.isNull())
            parts.push_back({head, first});
        parts.push_back({row, index});
        if (!tail.isNull())
            parts.push_back({tail, qint64{index} + 1});
        // The run is replaced by its parts with their starts still ascending, as the binary search
        // needs: 3 rows from 1, split at 2, become runs starting at 1, 2 and 3. FRowCount does not
        // change.
        at = FRows.erase(at);
        FRows.insert(at, parts.begin(), parts.end());
        return row;
    }
    // New rows join the container of the last row, which may be a row group; a table without rows
    // takes them itself. With 6 rows, index 9 adds four empty ones, each a run of its own, and the
    // last is returned.
    QDomElement parent = FRows.empty() ? FTable : FRows.back().Row.parentNode().toElement();
    QDomElement row;
    for (; FRowCount <= index; ++FRowCount) {
        row = FContent.createElementNS(TableNs, "table:table-row");
        parent.appendChild(row);
        FRows.push_back({row, FRowCount});
    }
    return row;
}

QDomElement TOdsSpreadsheet::Cell(int rowIndex, int col)
{
    // The row leaves its run before the cell does, so a change to the cell does not show in the
    // rows that shared the element. Columns missing up to col are added as empty cells, and that
    // happens when a cell is only read as well.
    QDomElement row = Row(rowIndex);
    qint64 end = 0;
    QDomElement cell = Split(CellsOf(row), "number-columns-repeated", col, end);
    if (!cell.isNull())
        return cell;
    for (; end <= col; ++end) {
        cell = FContent.createElementNS(TableNs, "table:table-cell");
        row.appendChild(cell);
    }
    return cell;
}

QDomElement TOdsSpreadsheet::NewValue(const QString& CellName, const QString& ValueType)
{
    // The address is parsed before anything is touched, so a bad one raises with the table
    // unchanged.
    const TCellAddress at = ParseCellAddress(CellName);
    QDomElement cell = Cell(at.Row, at.Col);
    // Only what belongs to the old value is removed; the style and other attributes stay, so the
    // new value appears in the cell's existing format.
    for (const char* name : {"value-type", "value", "date-value", "time-value", "boolean-value", "string-value",
                             "currency"})
        cell.removeAttributeNS(OfficeNs, name);
    cell.removeAttributeNS(CalcExtNs, "value-type");
    // A formula left in place could be calculated again and replace the value written here.
    cell.removeAttributeNS(TableNs, "formula");
    while (!cell.firstChild().isNull())
        cell.removeChild(cell.firstChild());
    // An empty type leaves a cell without value or content, which is how SetDate clears one.
    if (!ValueType.isEmpty())
        cell.setAttributeNS(OfficeNs, "office:value-type", ValueType);
    return cell;
}

void TOdsSpreadsheet::SetParagraph(QDomElement& cell, const QString& Text)
{
    // Paragraphs are appended, so the cell has to come emptied from NewValue or the old text would
    // stay in front.
    for (const std::vector<TTextPiece>& pieces : Paragraphs(Text)) {
        QDomElement p = FContent.createElementNS(TextNs, "text:p");
        for (const TTextPiece& piece : pieces) {
            if (piece.Kind == TTextPiece::tpPlain) {
                p.appendChild(FContent.createTextNode(piece.Text));
            } else if (piece.Kind == TTextPiece::tpTab) {
                p.appendChild(FContent.createElementNS(TextNs, "text:tab"));
            } else {
                QDomElement space = FContent.createElementNS(TextNs, "text:s");
                // One blank is the default of text:c, so the attribute is needed only from two on.
                if (piece.Count > 1)
                    space.setAttributeNS(TextNs, "text:c", QString::number(piece.Count));
                p.appendChild(space);
            }
        }
        cell.appendChild(p);
    }
}

void TOdsSpreadsheet::SetText(const QString& CellName, const QString& Text)
{
    QDomElement cell = NewValue(CellName, QStringLiteral("string"));
    SetParagraph(cell, Text);
    // The spreadsheet application drops the tabs of a cell's paragraphs: it keeps them from
    // the cell's string value.
    if (Text.contains(QLatin1Char('\t')))
        cell.setAttributeNS(OfficeNs, "office:string-value", XmlSafeLines(Text));
}

void TOdsSpreadsheet::SetDate(const QString& CellName, const QDate& Date, const QString& Shown)
{
    // An invalid date empties the cell but keeps its style, and Shown is then ignored.
    QDomElement cell = NewValue(CellName, Date.isValid() ? QStringLiteral("date") : QString());
    if (!Date.isValid())
        return;
    cell.setAttributeNS(OfficeNs, "office:date-value", IsoDate(Date));
    SetParagraph(cell, Shown);
}

void TOdsSpreadsheet::SetNumber(const QString& CellName, const QString& Value, const QString& Shown)
{
    // Checked before NewValue clears the cell, so a refused value leaves the old one in place.
    if (!IsDecimalNumber(Value))
        throw EPackageError(QString("\"%1\" не является числом (ячейка %2).").arg(Value, CellName));
    QDomElement cell = NewValue(CellName, QStringLiteral("float"));
    // The digits are stored as given, without passing through a double; Shown is only the
    // displayed text and is not checked against them.
    cell.setAttributeNS(OfficeNs, "office:value", Value);
    SetParagraph(cell, Shown);
}

QString TOdsSpreadsheet::Text(const QString& CellName)
{
    const TCellAddress at = ParseCellAddress(CellName);
    const QDomElement cell = Cell(at.Row, at.Col);
    QStringList lines;
    // Undoes the split made by Paragraphs: each text:p is one line, and an empty one gives an
    // empty line.
    for (QDomNode node = cell.firstChild(); !node.isNull(); node = node.nextSibling())
        if (IsElement(node, TextNs, "p")) {
            QString line;
            AppendParagraphText(node, line);
            lines << line;
        }
    return lines.join('\n');
}

QString TOdsSpreadsheet::ValueType(const QString& CellName)
{
    const TCellAddress at = ParseCellAddress(CellName);
    return Cell(at.Row, at.Col).attributeNS(OfficeNs, "value-type");
}

QDate TOdsSpreadsheet::Date(const QString& CellName)
{
    if (ValueType(CellName) != "date")
        return {};
    const TCellAddress at = ParseCellAddress(CellName);
    // A date value may carry a time, as in "2024-03-05T10:00:00"; the first ten characters are the
    // date alone.
    return QDate::fromString(Cell(at.Row, at.Col).attributeNS(OfficeNs, "date-value").left(10), Qt::ISODate);
}

QString TOdsSpreadsheet::Number(const QString& CellName)
{
    // Only the type "float" answers. Percentage and currency cells also hold office:value but give
    // an empty string here.
    if (ValueType(CellName) != "float")
        return {};
    const TCellAddress at = ParseCellAddress(CellName);
    return Cell(at.Row, at.Col).attributeNS(OfficeNs, "value");
}

// Renders the rows as text modelled on one existing row. Cells inside a given row take the model
// column's attributes and a new value; empty cells, columns left of FirstCol and columns past the
// end of a short row take the model's child elements instead.
QString TOdsSpreadsheet::RowsXml(const QDomElement& model, int FirstCol, const std::vector<TOdsRow>& Rows)
{
    std::size_t width = 0;
    for (const TOdsRow& row : Rows)
        width = std::max(width, row.size());
    // The longest row sets the width: with FirstCol 2 and three cells lastCol is 4.
    const int lastCol = FirstCol + static_cast<int>(width) - 1;

    // The model row's cells: one per column up to the block's last, then what follows as it is.
    QMap<QString, QString> namespaces{{"table", TableNs}, {"office", OfficeNs}, {"text", TextNs}};
    const QString rowAttributes = KeptAttributesXml(model, namespaces);
    struct TModelCell
    {
        QString Attributes;
        QString Children;
    };
    std::vector<TModelCell> columns;
    QString after;
    for (const QDomElement& cell : CellsOf(model)) {
        const int count = Repeated(cell, "number-columns-repeated");
        // With lastCol 4 and three columns gathered, a cell repeated 1000 times fills the 2
        // columns left; the other 998 go into after as one repeated cell.
        const int fitting = std::min(count, std::max(0, lastCol + 1 - static_cast<int>(columns.size())));
        if (fitting > 0) {
            TModelCell column{KeptAttributesXml(cell, namespaces), {}};
            for (QDomNode child = cell.firstChild(); !child.isNull(); child = child.nextSibling())
                column.Children += ElementXml(child);
            columns.insert(columns.end(), static_cast<std::size_t>(fitting), column);
        }
        if (fitting == count)
            continue;
        if (fitting > 0) {
            // Cut from a copy, because the model row is still part of the table and must not
            // change.
            QDomElement rest = cell.cloneNode(true).toElement();
            SetRepeated(rest, "number-columns-repeated", count - fitting);
            after += ElementXml(rest);
        } else {
            after += ElementXml(cell);
        }
    }
    // A model row shorter than the block gets plain columns without attributes, so the loop below
    // can index every column up to lastCol.
    columns.resize(std::max<std::size_t>(columns.size(), static_cast<std::size_t>(lastCol + 1)));

    // Each row carries its own declarations because it is put into the content as text, where its
    // prefixes must be bound. This has to follow the reading of the model's cells, which may add
    // namespaces.
    QString declarations;
    for (auto it = namespaces.cbegin(); it != namespaces.cend(); ++it)
        declarations += QString(" xmlns:%1=\"%2\"").arg(it.key(), EscapedXml(it.value(), true));
    QString out;
    for (const TOdsRow& row : Rows) {
        out += QLatin1String("<table:table-row") + declarations + rowAttributes + QLatin1Char('>');
        for (int col = 0; col <= lastCol; ++col) {
            const TModelCell& column = columns[static_cast<std::size_t>(col)];
            const int index = col - FirstCol;
            // Null for columns to the left of the block and for those a shorter row does not
            // reach.
            const TOdsCell* value =
                index >= 0 && index < static_cast<int>(row.size()) ? &row[static_cast<std::size_t>(index)] : nullptr;
            out += QLatin1String("<table:table-cell") + column.Attributes;
            if (!value || value->Kind == TOdsCell::ocEmpty) {
                out += column.Children.isEmpty() ? QStringLiteral("/>") : ">" + column.Children + "</table:table-cell>";
                continue;
            }
            if (value->Kind == TOdsCell::ocText) {
                out += QLatin1String(" office:value-type=\"string\"");
                // The spreadsheet application keeps a cell's tabs from its string value only.
                if (value->Value.contains(QLatin1Char('\t')))
                    out += " office:string-value=\"" + EscapedXml(XmlSafeLines(value->Value), true) + '"';
            } else if (value->Kind == TOdsCell::ocNumber) {
                out += " office:value-type=\"float\" office:value=\"" + value->Value + '"';
            } else {
                out += " office:value-type=\"date\" office:date-value=\"" + value->Value + '"';
            }
            out += QLatin1Char('>');
            // Numbers and dates display Shown while their attributes hold the exact value; a text
            // is its own display.
            AppendParagraphsXml(value->Kind == TOdsCell::ocText ? value->Value : value->Shown, out);
            out += QLatin1String("</table:table-cell>");
        }
        out += after + QLatin1String("</table:table-row>");
    }
    return out;
}

void TOdsSpreadsheet::SetRows(int ModelRow, int FirstRow, int FirstCol, const std::vector<TOdsRow>& Rows)
{
    if (Rows.empty())
        return;
    // The whole input is checked before the table is touched, so a bad value in the last row does
    // not leave half a block behind.
    for (const TOdsRow& row : Rows)
        for (const TOdsCell& cell : row)
            if ((cell.Kind == TOdsCell::ocNumber && !IsDecimalNumber(cell.Value))
                || (cell.Kind == TOdsCell::ocDate && !QDate::fromString(cell.Value, Qt::ISODate).isValid()))
                throw EPackageError(QString("\"%1\" не является ни числом, ни датой.").arg(cell.Value));
    const int count = static_cast<int>(Rows.size());
    TRowBlock block;
    // A fresh UUID keeps the token apart from the style names of the document and from other
    // blocks, as both Row and Save find a placeholder by it.
    block.Token = "pelmar-rows-" + QUuid::createUuid().toString(QUuid::Id128);
    // Rendered before any row is replaced, since the model row may lie in the range itself, as
    // when ModelRow equals FirstRow.
    block.Xml = RowsXml(Row(ModelRow), FirstCol, Rows);
    // The rows the block replaces become one empty run standing for them until the save.
    Row(FirstRow + count);
    // Asking for the row after the block and then for its first one cuts the runs at both edges.
    // With FirstRow 4 and count 3, rows 7 and 4 stand alone, so a run starting at 5 or 6 ends by 6
    // and can be removed whole.
    const QDomElement first = Row(FirstRow);
    // Looked up only now, because both calls of Row may insert into FRows and would invalidate an
    // earlier iterator.
    const auto at = std::find_if(FRows.begin(), FRows.end(), [&first](const TRowRun& run) { return run.Row == first; });
    auto end = std::next(at);
    // Each row is removed through its own parent, as the range may run across row groups.
    for (; end != FRows.end() && end->First < qint64{FirstRow} + count; ++end)
        end->Row.parentNode().removeChild(end->Row);
    QDomElement placeholder = FContent.createElementNS(TableNs, "table:table-row");
    // The placeholder repeats count times, so it covers the same positions as the rows it
    // replaces; the rows below keep their numbers and FRowCount stays right.
    SetRepeated(placeholder, "number-rows-repeated", count);
    placeholder.setAttributeNS(TableNs, "table:style-name", block.Token);
    first.parentNode().replaceChild(placeholder, first);
    // The entry keeps its First and only changes its element; the entries of the removed rows go
    // next, so the index matches the tree again.
    at->Row = placeholder;
    FRows.erase(std::next(at), end);
    FBlocks.push_back(std::move(block));
}

void TOdsSpreadsheet::Save(const QString& fileName, bool AsTemplate) const
{
    // Works on a copy of the package and leaves the tree and FBlocks alone, so the object can be
    // edited further and saved again.
    TZipPackage package = FPackage;
    const QString mime = AsTemplate ? TemplateMimeType : SpreadsheetMimeType;
    package.SetEntry("mimetype", mime.toUtf8());
    // The placeholder has no children and is therefore written as a single tag ending in "/>",
    // which the search below relies on.
    QByteArray content = FContent.toByteArray(-1);
    // Each block of rows in place of the empty row standing for it.
    for (const TRowBlock& block : FBlocks) {
        // The token sits inside the tag, so the tag runs from the last "<" before it to the next
        // "/>", whose two characters are replaced too. A token no longer found, because a later
        // block covered its row, is skipped.
        const qsizetype token = content.indexOf(block.Token.toUtf8());
        const qsizetype start = token < 0 ? -1 : content.lastIndexOf('<', token);
        const qsizetype end = token < 0 ? -1 : content.indexOf("/>", token);
        if (start >= 0 && end >= 0)
            content.replace(start, end + 2 - start, block.Xml.toUtf8());
    }
    package.SetEntry("content.xml", content);
    // A package whose manifest is absent or cannot be parsed is still written, with that part
    // unchanged.
    if (package.HasEntry("META-INF/manifest.xml")) {
        QDomDocument manifest;
        if (manifest.setContent(package.Entry("META-INF/manifest.xml"), true)) {
            const QDomNodeList entries = manifest.elementsByTagNameNS(ManifestNs, "file-entry");
            for (int i = 0; i < entries.size(); ++i) {
                QDomElement entry = entries.at(i).toElement();
                // The entry "/" stands for the whole package, and its media type has to agree with
                // the mimetype entry set above.
                if (entry.attributeNS(ManifestNs, "full-path") == "/")
                    entry.setAttributeNS(ManifestNs, "manifest:media-type", mime);
            }
            DeclareUtf8(manifest);
            package.SetEntry("META-INF/manifest.xml", manifest.toByteArray(-1));
        }
    }
    package.Write(fileName);
}
