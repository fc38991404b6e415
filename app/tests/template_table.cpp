/*
 * Parses a template as XML once, lets single cells be overwritten by position, and writes the root
 * element back as text. Edits go straight into the held document, so the text reflects the changes
 * made so far.
 */
#include "app/tests/template_table.h"

#include "app/tests/conclusion_text.h"

#include <QTextStream>

TTemplateTable::TTemplateTable(const QString& Key, const QString& Xml) : FKey(Key)
{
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
}

void TTemplateTable::SetCellText(int Row, int Cell, const QString& Value)
{
    // item() answers a null node for an index out of range, and a null node has no children, so
    // the one test of target covers a missing row, a missing cell and a cell without content.
    const QDomNode row = FDocument.documentElement().childNodes().item(Row);
    const QDomNode cell = row.childNodes().item(Cell);
    QDomNode target = cell.firstChild();
    if (target.isNull())
        throw EConclusionError(
            QString("В шаблоне \"%1\" нет строки %2 с ячейкой %3.").arg(FKey).arg(Row).arg(Cell));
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
    QTextStream stream(&text);
    // An indent of -1 adds no line breaks or blanks between the elements.
    FDocument.documentElement().save(stream, -1);
    return text;
}
