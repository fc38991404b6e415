// A table template of the conclusion filled through the XML DOM: rows and cells addressed by index.
#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QStringList>

#include <vector>

class TTemplateTable
{
public:
    // Parses the template named Key (whitespace-only text between elements is
    // dropped). Raises EConclusionError when it is empty or not well-formed.
    TTemplateTable(const QString& Key, const QString& Xml);

    // Child Row of the table element, its child Cell, and that cell's first
    // child gets Value as its only text. Raises EConclusionError when the
    // template has no such row, cell or cell content.
    void SetCellText(int Row, int Cell, const QString& Value);

    // The filled table as XML text without a declaration and without added
    // white space. Attributes keep the order of the template, which the
    // document reader relies on (a background's class before its data).
    QString Text() const;

private:
    void WriteNode(QString& Out, const QDomNode& Node, size_t& ElementIndex) const;

    QString FKey;
    QDomDocument FDocument;
    // Attribute names of every element in document order, as the template wrote them.
    std::vector<QStringList> FAttributeOrder;
};
