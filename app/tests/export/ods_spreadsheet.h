// An OpenDocument spreadsheet made from a template: cells of the first sheet written by address, rows auto-filled.
#pragma once

#include "app/tests/export/zip_package.h"

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// A cell address such as "C5": 0-based row and column.
struct TCellAddress
{
    int Row = 0;
    int Col = 0;
};

// Parses an address of column letters and a row number ("B10", "AA3"); raises EPackageError
// when it is not one.
TCellAddress ParseCellAddress(const QString& Cell);

class TOdsSpreadsheet
{
public:
    static inline const QString SpreadsheetMimeType =
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
    static inline const QString TemplateMimeType =
        QStringLiteral("application/vnd.oasis.opendocument.spreadsheet-template");

    // Reads a spreadsheet or spreadsheet template; raises EPackageError when the file is not
    // one or has no sheet.
    static TOdsSpreadsheet Load(const QString& fileName);

    // The first sheet's cells. A cell that shares its element with repeated neighbours gets
    // an element of its own first; a cell past the sheet's end is added.
    void SetText(const QString& Cell, const QString& Text);
    void SetDate(const QString& Cell, const QDate& Date);
    // The displayed text of a cell (its paragraphs joined by line feeds).
    QString Text(const QString& Cell);
    // The date of a date cell, or an invalid date.
    QDate Date(const QString& Cell);
    // Copies the cells FirstCol..LastCol of Row (0-based) into the Count rows below it, as the
    // default auto-fill of a single row does: formats and fixed contents are repeated.
    void AutoFillRow(int Row, int FirstCol, int LastCol, int Count);

    // Writes the document as a template (TemplateMimeType) or as a spreadsheet, so that the
    // spreadsheet application opens a template as a new untitled document.
    void Save(const QString& fileName, bool AsTemplate) const;

private:
    QDomElement Cell(int Row, int Col);
    QDomElement Row(int Row);
    void ClearValue(QDomElement& cell);
    void SetParagraph(QDomElement& cell, const QString& Text);

    TZipPackage FPackage;
    QDomDocument FContent;
    QDomElement FTable;
};
