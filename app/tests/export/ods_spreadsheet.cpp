#include "app/tests/export/ods_spreadsheet.h"

#include <QDomNodeList>
#include <QRegularExpression>
#include <QStringList>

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

int Repeated(const QDomElement& element, const QString& attribute)
{
    bool ok = false;
    const int count = element.attributeNS(TableNs, attribute, "1").toInt(&ok);
    return ok && count > 1 ? count : 1;
}

void SetRepeated(QDomElement& element, const QString& attribute, int count)
{
    if (count > 1)
        element.setAttributeNS(TableNs, "table:" + attribute, QString::number(count));
    else
        element.removeAttributeNS(TableNs, attribute);
}

// The element standing for position index among the run of elements that repeat by
// attribute, split out of its run when it shares one; a null element past the end, whose
// position is end. Counts add up in 64 bits: a file may repeat an element up to the int limit.
QDomElement Split(const std::vector<QDomElement>& items, const QString& attribute, int index, qint64& end)
{
    qint64 first = 0;
    for (QDomElement item : items) {
        const int count = Repeated(item, attribute);
        if (index < first + count) {
            const int before = static_cast<int>(index - first);
            const int after = static_cast<int>(first + count - index - 1);
            if (before > 0) {
                QDomElement head = item.cloneNode(true).toElement();
                SetRepeated(head, attribute, before);
                item.parentNode().insertBefore(head, item);
            }
            if (after > 0) {
                QDomElement tail = item.cloneNode(true).toElement();
                SetRepeated(tail, attribute, after);
                item.parentNode().insertAfter(tail, item);
            }
            SetRepeated(item, attribute, 1);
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
    for (QDomNode node = row.firstChild(); !node.isNull(); node = node.nextSibling())
        if (IsElement(node, TableNs, "table-cell") || IsElement(node, TableNs, "covered-table-cell"))
            cells.push_back(node.toElement());
    return cells;
}

QString IsoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

} // namespace

TCellAddress ParseCellAddress(const QString& Cell)
{
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,3})([1-9][0-9]{0,6})$"));
    const QRegularExpressionMatch match = pattern.match(Cell);
    if (!match.hasMatch())
        throw EPackageError(QString("Неверный адрес ячейки \"%1\".").arg(Cell));
    int col = 0;
    for (QChar c : match.captured(1))
        col = col * 26 + (c.unicode() - 'A' + 1);
    return {match.captured(2).toInt() - 1, col - 1};
}

TOdsSpreadsheet TOdsSpreadsheet::Load(const QString& fileName)
{
    TOdsSpreadsheet sheet;
    sheet.FPackage = TZipPackage::Read(fileName);
    const QString mime = QString::fromUtf8(sheet.FPackage.HasEntry("mimetype") ? sheet.FPackage.Entry("mimetype")
                                                                                 : QByteArray())
                             .trimmed();
    if (mime != SpreadsheetMimeType && mime != TemplateMimeType)
        throw EPackageError(QString("Файл %1 не является электронной таблицей.").arg(fileName));
    QString error;
    int line = 0;
    if (!sheet.FContent.setContent(sheet.FPackage.Entry("content.xml"), true, &error, &line))
        throw EPackageError(QString("Файл %1 поврежден (content.xml, строка %2: %3).").arg(fileName).arg(line).arg(error));
    const QDomNodeList tables = sheet.FContent.elementsByTagNameNS(TableNs, "table");
    if (tables.isEmpty())
        throw EPackageError(QString("В файле %1 нет ни одного листа.").arg(fileName));
    sheet.FTable = tables.at(0).toElement();
    return sheet;
}

QDomElement TOdsSpreadsheet::Row(int index)
{
    std::vector<QDomElement> rows;
    CollectRows(FTable, rows);
    qint64 end = 0;
    QDomElement row = Split(rows, "number-rows-repeated", index, end);
    if (!row.isNull())
        return row;
    QDomElement parent = rows.empty() ? FTable : rows.back().parentNode().toElement();
    for (; end <= index; ++end) {
        row = FContent.createElementNS(TableNs, "table:table-row");
        parent.appendChild(row);
    }
    return row;
}

QDomElement TOdsSpreadsheet::Cell(int rowIndex, int col)
{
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

void TOdsSpreadsheet::ClearValue(QDomElement& cell)
{
    for (const char* name : {"value-type", "value", "date-value", "time-value", "boolean-value", "string-value",
                             "currency"})
        cell.removeAttributeNS(OfficeNs, name);
    cell.removeAttributeNS(CalcExtNs, "value-type");
    cell.removeAttributeNS(TableNs, "formula");
    while (!cell.firstChild().isNull())
        cell.removeChild(cell.firstChild());
}

void TOdsSpreadsheet::SetParagraph(QDomElement& cell, const QString& Text)
{
    const QStringList lines = Text.split('\n');
    for (const QString& line : lines) {
        QDomElement p = FContent.createElementNS(TextNs, "text:p");
        p.appendChild(FContent.createTextNode(line));
        cell.appendChild(p);
    }
}

void TOdsSpreadsheet::SetText(const QString& CellName, const QString& Text)
{
    const TCellAddress at = ParseCellAddress(CellName);
    QDomElement cell = Cell(at.Row, at.Col);
    ClearValue(cell);
    cell.setAttributeNS(OfficeNs, "office:value-type", "string");
    SetParagraph(cell, Text);
}

void TOdsSpreadsheet::SetDate(const QString& CellName, const QDate& Date)
{
    const TCellAddress at = ParseCellAddress(CellName);
    QDomElement cell = Cell(at.Row, at.Col);
    ClearValue(cell);
    if (!Date.isValid())
        return;
    cell.setAttributeNS(OfficeNs, "office:value-type", "date");
    cell.setAttributeNS(OfficeNs, "office:date-value", IsoDate(Date));
    SetParagraph(cell, IsoDate(Date));
}

QString TOdsSpreadsheet::Text(const QString& CellName)
{
    const TCellAddress at = ParseCellAddress(CellName);
    const QDomElement cell = Cell(at.Row, at.Col);
    QStringList lines;
    for (QDomNode node = cell.firstChild(); !node.isNull(); node = node.nextSibling())
        if (IsElement(node, TextNs, "p"))
            lines << node.toElement().text();
    return lines.join('\n');
}

QDate TOdsSpreadsheet::Date(const QString& CellName)
{
    const TCellAddress at = ParseCellAddress(CellName);
    const QDomElement cell = Cell(at.Row, at.Col);
    if (cell.attributeNS(OfficeNs, "value-type") != "date")
        return {};
    return QDate::fromString(cell.attributeNS(OfficeNs, "date-value").left(10), Qt::ISODate);
}

void TOdsSpreadsheet::AutoFillRow(int RowIndex, int FirstCol, int LastCol, int Count)
{
    for (int r = 1; r <= Count; ++r)
        for (int col = FirstCol; col <= LastCol; ++col) {
            const QDomElement model = Cell(RowIndex, col);
            QDomElement target = Cell(RowIndex + r, col);
            QDomElement copy = model.cloneNode(true).toElement();
            target.parentNode().replaceChild(copy, target);
        }
}

void TOdsSpreadsheet::Save(const QString& fileName, bool AsTemplate) const
{
    TZipPackage package = FPackage;
    const QString mime = AsTemplate ? TemplateMimeType : SpreadsheetMimeType;
    package.SetEntry("mimetype", mime.toUtf8());
    package.SetEntry("content.xml", FContent.toByteArray(-1));
    if (package.HasEntry("META-INF/manifest.xml")) {
        QDomDocument manifest;
        if (manifest.setContent(package.Entry("META-INF/manifest.xml"), true)) {
            const QDomNodeList entries = manifest.elementsByTagNameNS(ManifestNs, "file-entry");
            for (int i = 0; i < entries.size(); ++i) {
                QDomElement entry = entries.at(i).toElement();
                if (entry.attributeNS(ManifestNs, "full-path") == "/")
                    entry.setAttributeNS(ManifestNs, "manifest:media-type", mime);
            }
            package.SetEntry("META-INF/manifest.xml", manifest.toByteArray(-1));
        }
    }
    package.Write(fileName);
}
