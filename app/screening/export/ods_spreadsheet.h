// An OpenDocument spreadsheet made from a template: cells of the first sheet written by address, rows auto-filled.
#pragma once

#include "app/screening/export/zip_package.h"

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

// One cell of a block of rows (SetRows): empty (the model cell as it is), a text, a number
// in the C locale's notation ("3.42") or an ISO date ("2026-02-03"), the last two shown as
// Shown until the spreadsheet application formats them with the cell's style.
struct TOdsCell
{
    enum TKind { ocEmpty, ocText, ocNumber, ocDate };
    TKind Kind = ocEmpty;
    QString Value;
    QString Shown;
};
using TOdsRow = std::vector<TOdsCell>;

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
    // Puts Rows in place of the rows from FirstRow (0-based) on: each a copy of row ModelRow
    // (its formats and fixed contents, as an auto-fill repeats them) whose cells from FirstCol
    // on hold the row's values. The rows are kept as XML text and put into the document as it
    // is saved, so that their cost grows with their cells only and stays far below that of
    // cells written one by one; until the document is saved and loaded again their cells can
    // be neither read nor written (EPackageError). Raises EPackageError, changing nothing,
    // when a number or a date is not one.
    void SetRows(int ModelRow, int FirstRow, int FirstCol, const std::vector<TOdsRow>& Rows);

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

    // A block of rows kept as text, and the value that marks the empty row standing for it.
    struct TRowBlock
    {
        QString Token;
        QString Xml;
    };

    QDomElement Cell(int Row, int Col);
    static QString RowsXml(const QDomElement& model, int FirstCol, const std::vector<TOdsRow>& Rows);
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
    std::vector<TRowBlock> FBlocks;
};
