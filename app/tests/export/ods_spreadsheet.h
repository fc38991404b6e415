// An OpenDocument spreadsheet made from a template: cells of the first sheet written by address, rows auto-filled.
#pragma once

#include "app/tests/export/zip_package.h"

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <vector>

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
    // an element of its own first; a cell past the sheet's end is added. Each call costs the
    // same however many rows the sheet has.
    //
    // A text keeps its line breaks (line feed, carriage return or both), tabs and runs of
    // blanks; a character no XML document may hold (the control characters other than tab
    // and the line ends, U+FFFE, U+FFFF, a lone surrogate half) becomes U+FFFD.
    void SetText(const QString& Cell, const QString& Text);
    // A date cell shown as Shown until the spreadsheet application formats it with the
    // cell's style; an invalid date leaves the cell empty.
    void SetDate(const QString& Cell, const QDate& Date, const QString& Shown);
    // A number cell of Value, a decimal number in the C locale's notation ("3.42"), shown as
    // Shown until the spreadsheet application formats it with the cell's style; raises
    // EPackageError when Value is no such number.
    void SetNumber(const QString& Cell, const QString& Value, const QString& Shown);
    // The displayed text of a cell (its paragraphs joined by line feeds).
    QString Text(const QString& Cell);
    // The value type of a cell ("string", "float", "date", ...), empty for an empty cell.
    QString ValueType(const QString& Cell);
    // The date of a date cell, or an invalid date.
    QDate Date(const QString& Cell);
    // The value of a number cell as written, or an empty string.
    QString Number(const QString& Cell);
    // Copies the cells FirstCol..LastCol of Row (0-based) into the Count rows below it, as the
    // default auto-fill of a single row does: formats and fixed contents are repeated.
    void AutoFillRow(int Row, int FirstCol, int LastCol, int Count);

    // Writes the document as a template (TemplateMimeType) or as a spreadsheet, so that the
    // spreadsheet application opens a template as a new untitled document.
    void Save(const QString& fileName, bool AsTemplate) const;

private:
    // A row element and the row number it stands for first (it may repeat).
    struct TRowRun
    {
        QDomElement Row;
        qint64 First = 0;
    };

    QDomElement Cell(int Row, int Col);
    QDomElement Row(int Row);
    // The element of a cell to be written, emptied, with the value type set.
    QDomElement NewValue(const QString& CellName, const QString& ValueType);
    void SetParagraph(QDomElement& cell, const QString& Text);

    TZipPackage FPackage;
    QDomDocument FContent;
    QDomElement FTable;
    // The table's rows in order, built on first use and kept up to date as rows are split or
    // added, so that a row is found by a binary search.
    std::vector<TRowRun> FRows;
    qint64 FRowCount = 0;
    bool FRowsIndexed = false;
};
