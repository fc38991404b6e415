/*
 * Edits an OpenDocument spreadsheet in place: the package is held in memory, content.xml is kept
 * as a DOM tree, and cells of its first table are read or rewritten by address before everything
 * is packed again. The format stores equal neighbouring rows or cells as one element with a repeat
 * count, so access goes through Row and then Cell, which split such a run until the wanted
 * position has its own element. Reading takes the same path, so even a read can change the tree.
 * Load comes first, since it sets the table from which the row index is built on first use.
 */
#include "app/tests/export/ods_spreadsheet.h"

#include <QDomNodeList>
#include <QDomProcessingInstruction>
#include <QRegularExpression>
#include <QStringList>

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
    return node.isElement() && node.namespaceURI() == ns && node.localName() == name;
}

// A missing, malformed, zero or negative count is taken as 1, so each element stands for at least
// one position.
int Repeated(const QDomElement& element, const QString& attribute)
{
    bool ok = false;
    const int count = element.attributeNS(TableNs, attribute, "1").toInt(&ok);
    return ok && count > 1 ? count : 1;
}

// A count of 1 is expressed by leaving the attribute out, which Repeated reads back as 1.
void SetRepeated(QDomElement& element, const QString& attribute, int count)
{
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
    // For a run of 5 from position 10 and index 12, before is 12 - 10 = 2 and after is 10 + 5 - 12
    // - 1 = 2. Both stay below count, so the casts back to int lose nothing.
    const int before = static_cast<int>(index - first);
    const int after = static_cast<int>(first + count - index - 1);
    QDomElement head;
    QDomElement tail;
    if (before > 0) {
        // The deep clone carries style and contents, so the positions split off keep what the run
        // gave them.
        head = item.cloneNode(true).toElement();
        SetRepeated(head, attribute, before);
        item.parentNode().insertBefore(head, item);
    }
    if (after > 0) {
        tail = item.cloneNode(true).toElement();
        SetRepeated(tail, attribute, after);
        item.parentNode().insertAfter(tail, item);
    }
    // QDomElement is a handle to a shared node, so this changes the element in the tree although
    // item was passed by value.
    SetRepeated(item, attribute, 1);
    return {head, tail};
}

// The element standing for position index among the run of elements that repeat by
// attribute, split out of its run when it shares one; a null element past the end, whose
// position is end. Counts add up in 64 bits: a file may repeat an element up to the int limit.
QDomElement Split(const std::vector<QDomElement>& items, const QString& attribute, int index, qint64& end)
{
    // With items repeating 3, 1 and 4 times and index 5, first goes 0, 3, 4; the third item covers
    // 4 to 7 and is split into 1, 1 and 2. end is written only when nothing is found, so it has a
    // meaning only beside a null answer.
    qint64 first = 0;
    for (const QDomElement& item : items) {
        const int count = Repeated(item, attribute);
        if (index < first + count) {
            SplitRun(item, attribute, first, count, index);
            return item;
        }
        first += count;
    }
    end = first;
    return {};
}

// The rows of a table, also those inside header rows, row groups and row runs.
void CollectRows(const QDomElement& parent, std::vector<QDomElement>& rows)
{
    // Children are visited in document order, which gives the rows their numbers. A row itself is
    // not entered, so the rows of a table nested in a cell are not counted.
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (IsElement(node, TableNs, "table-row"))
            rows.push_back(node.toElement());
        else if (IsElement(node, TableNs, "table-header-rows") || IsElement(node, TableNs, "table-rows") ||
                 IsElement(node, TableNs, "table-row-group"))
            CollectRows(node.toElement(), rows);
    }
}

// Covered cells, hidden under a merged neighbour, still take up a column; without them the columns
// to their right would be numbered too low.
std::vector<QDomElement> CellsOf(const QDomElement& row)
{
    std::vector<QDomElement> cells;
    for (QDomNode node = row.firstChild(); !node.isNull(); node = node.nextSibling())
        if (IsElement(node, TableNs, "table-cell") || IsElement(node, TableNs, "covered-table-cell"))
            cells.push_back(node.toElement());
    return cells;
}

// Makes the document's declaration say UTF-8, the encoding it is written in: a part read in
// another encoding would otherwise be written back under its old name and read wrongly.
void DeclareUtf8(QDomDocument& document)
{
    // A document without a declaration is left alone, because XML without one is read as UTF-8 by
    // default.
    const QDomNode first = document.firstChild();
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == "xml")
        document.replaceChild(
            document.createProcessingInstruction("xml", R"(version="1.0" encoding="UTF-8")"), first);
}

QString IsoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Whether an XML document may hold the character (a surrogate pair counts as one).
bool IsXmlChar(char16_t c)
{
    // Surrogate halves pass this test, so the caller has to check for lone ones itself.
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == '\t' || c == '\n' || c == '\r';
}

// The text with what XML cannot hold replaced by U+FFFD and every line end made a line feed.
QString XmlSafeLines(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A valid pair is copied whole and the index moves past its second half, so only a lone
        // half can reach the surrogate test below.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (c == '\r') {
            out += QLatin1Char('\n');
            // The line feed of a CR LF pair is skipped: "a\r\nb" gives one line end, "a\r\rb"
            // gives two.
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

// The text of a paragraph as it is displayed: blanks written as text:s, tabs as text:tab and
// line breaks as text:line-break count, spans are looked into.
void AppendParagraphText(const QDomNode& parent, QString& out)
{
    // A blank count that is missing, malformed or below 1 yields one blank. XML comments and
    // processing instructions add nothing.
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
    // The pattern limits columns to ZZZ and rows to 9999999, so the conversions below cannot
    // overflow an int. Lower-case letters are refused.
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch match = pattern.match(Cell);
    if (!match.hasMatch())
        throw EPackageError(QString("Неверный адрес ячейки \"%1\".").arg(Cell));
    // Letters act as digits 1 to 26 in base 26: for "AA3" col goes 1, then 1 * 26 + 1 = 27, which
    // gives column 26 and row 2 when counted from 0.
    int col = 0;
    for (QChar c : match.captured(1))
        col = col * 26 + (c.unicode() - 'A' + 1);
    return {match.captured(2).toInt() - 1, col - 1};
}

TOdsSpreadsheet TOdsSpreadsheet::Load(const QString& fileName)
{
    TOdsSpreadsheet sheet;
    sheet.FPackage = TZipPackage::Read(fileName);
    // A package without a mimetype entry yields an empty type and is refused like one of a foreign
    // type.
    const QString mime = QString::fromUtf8(sheet.FPackage.HasEntry("mimetype") ? sheet.FPackage.Entry("mimetype")
                                                                                 : QByteArray())
                             .trimmed();
    if (mime != SpreadsheetMimeType && mime != TemplateMimeType)
        throw EPackageError(QString("Файл %1 не является электронной таблицей.").arg(fileName));
    QString error;
    int line = 0;
    // Namespace processing must be on, since elements and attributes are looked up by namespace
    // URI and local name, whatever prefix the file uses.
    if (!sheet.FContent.setContent(sheet.FPackage.Entry("content.xml"), true, &error, &line))
        throw EPackageError(QString("Файл %1 поврежден (content.xml, строка %2: %3).").arg(fileName).arg(line).arg(error));
    DeclareUtf8(sheet.FContent);
    const QDomNodeList tables = sheet.FContent.elementsByTagNameNS(TableNs, "table");
    if (tables.isEmpty())
        throw EPackageError(QString("В файле %1 нет ни одного листа.").arg(fileName));
    // FTable is a handle into FContent's tree, not a copy. QDom objects share their nodes, so a
    // copied TOdsSpreadsheet would edit the same tree.
    sheet.FTable = tables.at(0).toElement();
    return sheet;
}

// Finds or makes the single element of a row. index must not be negative, as the search below
// relies on a run starting at or before it.
QDomElement TOdsSpreadsheet::Row(int index)
{
    const QString attribute = QStringLiteral("number-rows-repeated");
    // The whole table is walked only once; after that, code that splits or adds rows has to update
    // FRows and FRowCount itself.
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
    if (index < FRowCount) {
        // The last run starting at or before index holds it.
        auto at = std::upper_bound(FRows.begin(), FRows.end(), qint64{index},
                                   [](qint64 value, const TRowRun& run) { return value < run.First; });
        // With runs starting at 0, 1 and 6 and index 4, the search stops at 6 and the step back
        // gives the run at 1. The first run starts at 0, so there is one to step back to.
        --at;
        const QDomElement row = at->Row;
        const qint64 first = at->First;
        const int count = Repeated(row, attribute);
        if (count == 1)
            return row;
        const auto [head, tail] = SplitRun(row, attribute, first, count, index);
        // One entry is replaced by up to three in ascending order, which keeps FRows sorted: a run
        // of 5 from 10 split at 12 leaves entries at 10, 12 and 13. FRowCount stays the same.
        std::vector<TRowRun> parts;
        if (!head.isNull())
            parts.push_back({head, first});
        parts.push_back({row, index});
        if (!tail.isNull())
            parts.push_back({tail, qint64{index} + 1});
        at = FRows.erase(at);
        FRows.insert(at, parts.begin(), parts.end());
        return row;
    }
    // New rows join the container of the last row, which may be a row group, so document order
    // still matches the index.
    QDomElement parent = FRows.empty() ? FTable : FRows.back().Row.parentNode().toElement();
    QDomElement row;
    // Each missing row up to index gets its own empty element. The loop runs at least once,
    // because index is not below FRowCount here, so the answer is not null.
    for (; FRowCount <= index; ++FRowCount) {
        row = FContent.createElementNS(TableNs, "table:table-row");
        parent.appendChild(row);
        FRows.push_back({row, FRowCount});
    }
    return row;
}

QDomElement TOdsSpreadsheet::Cell(int rowIndex, int col)
{
    QDomElement row = Row(rowIndex);
    qint64 end = 0;
    // The cells are collected anew on each call, so replacing or splitting cells leaves no stale
    // index behind.
    QDomElement cell = Split(CellsOf(row), "number-columns-repeated", col, end);
    if (!cell.isNull())
        return cell;
    // In a row of 3 columns, asking for col 5 appends columns 3, 4 and 5 and answers the last one.
    for (; end <= col; ++end) {
        cell = FContent.createElementNS(TableNs, "table:table-cell");
        row.appendChild(cell);
    }
    return cell;
}

// The address is parsed before the tree is touched, so a bad one changes nothing. The cell's style
// attribute is kept, which is how a template's formatting survives the write.
QDomElement TOdsSpreadsheet::NewValue(const QString& CellName, const QString& ValueType)
{
    const TCellAddress at = ParseCellAddress(CellName);
    QDomElement cell = Cell(at.Row, at.Col);
    for (const char* name : {"value-type", "value", "date-value", "time-value", "boolean-value", "string-value",
                             "currency"})
        cell.removeAttributeNS(OfficeNs, name);
    // This extension attribute also states a type and could contradict the new one; a remaining
    // formula could replace the written value on recalculation.
    cell.removeAttributeNS(CalcExtNs, "value-type");
    cell.removeAttributeNS(TableNs, "formula");
    while (!cell.firstChild().isNull())
        cell.removeChild(cell.firstChild());
    if (!ValueType.isEmpty())
        cell.setAttributeNS(OfficeNs, "office:value-type", ValueType);
    return cell;
}

void TOdsSpreadsheet::SetParagraph(QDomElement& cell, const QString& Text)
{
    // Paragraphs are only appended, so the cell must have been emptied by NewValue. An empty text
    // still gives one empty paragraph.
    const QStringList lines = XmlSafeLines(Text).split('\n');
    for (const QString& line : lines) {
        QDomElement p = FContent.createElementNS(TextNs, "text:p");
        // A reader takes a run of blanks for one, and none at the start or end of a
        // paragraph: a run is written as text:s past its first blank, a whole run where it
        // starts or ends the line; tabs are text:tab.
        QString plain;
        // Pending text has to be written out before a tab or blank element is appended, or the two
        // would change places.
        const auto flush = [&] {
            if (!plain.isEmpty())
                p.appendChild(FContent.createTextNode(plain));
            plain.clear();
        };
        for (qsizetype i = 0; i < line.size();) {
            if (line[i] == QLatin1Char('\t')) {
                flush();
                p.appendChild(FContent.createElementNS(TextNs, "text:tab"));
                ++i;
                continue;
            }
            if (line[i] != QLatin1Char(' ')) {
                plain += line[i++];
                continue;
            }
            qsizetype end = i;
            while (end < line.size() && line[end] == QLatin1Char(' '))
                ++end;
            qsizetype blanks = end - i;
            // "a   b" becomes "a", one plain blank, text:s with a count of 2, and "b"; two blanks
            // at the start of a line become text:s with a count of 2 alone.
            if (i > 0 && end < line.size()) {
                plain += QLatin1Char(' ');
                --blanks;
            }
            if (blanks > 0) {
                flush();
                QDomElement space = FContent.createElementNS(TextNs, "text:s");
                if (blanks > 1)
                    space.setAttributeNS(TextNs, "text:c", QString::number(blanks));
                p.appendChild(space);
            }
            i = end;
        }
        flush();
        cell.appendChild(p);
    }
}

void TOdsSpreadsheet::SetText(const QString& CellName, const QString& Text)
{
    // NewValue has to run first, since it removes the string value and paragraphs that are written
    // below.
    QDomElement cell = NewValue(CellName, QStringLiteral("string"));
    SetParagraph(cell, Text);
    // The spreadsheet application drops the tabs of a cell's paragraphs: it keeps them from
    // the cell's string value.
    if (Text.contains(QLatin1Char('\t')))
        cell.setAttributeNS(OfficeNs, "office:string-value", XmlSafeLines(Text));
}

void TOdsSpreadsheet::SetDate(const QString& CellName, const QDate& Date, const QString& Shown)
{
    // An invalid date still clears the old contents, and Shown is then ignored.
    QDomElement cell = NewValue(CellName, Date.isValid() ? QStringLiteral("date") : QString());
    if (!Date.isValid())
        return;
    cell.setAttributeNS(OfficeNs, "office:date-value", IsoDate(Date));
    SetParagraph(cell, Shown);
}

void TOdsSpreadsheet::SetNumber(const QString& CellName, const QString& Value, const QString& Shown)
{
    // The check precedes NewValue, so a refused value leaves the cell as it was. "-3.42" passes;
    // "3,42", ".5" and "1e5" do not. The text is stored unconverted and so is not rounded.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(Value).hasMatch())
        throw EPackageError(QString("\"%1\" не является числом (ячейка %2).").arg(Value, CellName));
    QDomElement cell = NewValue(CellName, QStringLiteral("float"));
    cell.setAttributeNS(OfficeNs, "office:value", Value);
    SetParagraph(cell, Shown);
}

QString TOdsSpreadsheet::Text(const QString& CellName)
{
    const TCellAddress at = ParseCellAddress(CellName);
    const QDomElement cell = Cell(at.Row, at.Col);
    QStringList lines;
    // Only direct text:p children count, so paragraphs inside a cell's annotation are left out.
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
    // The first ten characters are the date part, so "2024-03-05T10:30:00" is read as
    // "2024-03-05".
    return QDate::fromString(Cell(at.Row, at.Col).attributeNS(OfficeNs, "date-value").left(10), Qt::ISODate);
}

QString TOdsSpreadsheet::Number(const QString& CellName)
{
    // Other numeric types, such as percentage or currency, also give an empty string.
    if (ValueType(CellName) != "float")
        return {};
    const TCellAddress at = ParseCellAddress(CellName);
    return Cell(at.Row, at.Col).attributeNS(OfficeNs, "value");
}

void TOdsSpreadsheet::AutoFillRow(int RowIndex, int FirstCol, int LastCol, int Count)
{
    for (int r = 1; r <= Count; ++r)
        for (int col = FirstCol; col <= LastCol; ++col) {
            // Cell gives model and target elements of their own, so the clone stands for one
            // column only. Just cells are replaced, not rows, which keeps FRows valid.
            const QDomElement model = Cell(RowIndex, col);
            QDomElement target = Cell(RowIndex + r, col);
            QDomElement copy = model.cloneNode(true).toElement();
            target.parentNode().replaceChild(copy, target);
        }
}

void TOdsSpreadsheet::Save(const QString& fileName, bool AsTemplate) const
{
    // Working on a copy leaves the loaded package as it was, so one object can be saved several
    // times, as either kind.
    TZipPackage package = FPackage;
    // The type is stated both in the mimetype entry and in the manifest, and the two have to
    // agree. The indent of -1 adds no white space to the XML.
    const QString mime = AsTemplate ? TemplateMimeType : SpreadsheetMimeType;
    package.SetEntry("mimetype", mime.toUtf8());
    package.SetEntry("content.xml", FContent.toByteArray(-1));
    if (package.HasEntry("META-INF/manifest.xml")) {
        QDomDocument manifest;
        if (manifest.setContent(package.Entry("META-INF/manifest.xml"), true)) {
            const QDomNodeList entries = manifest.elementsByTagNameNS(ManifestNs, "file-entry");
            for (int i = 0; i < entries.size(); ++i) {
                QDomElement entry = entries.at(i).toElement();
                // The entry "/" stands for the package as a whole; the media types of its parts
                // are kept.
                if (entry.attributeNS(ManifestNs, "full-path") == "/")
                    entry.setAttributeNS(ManifestNs, "manifest:media-type", mime);
            }
            DeclareUtf8(manifest);
            package.SetEntry("META-INF/manifest.xml", manifest.toByteArray(-1));
        }
    }
    package.Write(fileName);
}
