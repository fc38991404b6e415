// The tables benchmarks' table: 1,000 rows by 10 columns of short Russian sentences, every 7th row merging columns 0 and 1 and every 50th row starting a cell of column 5 that spans 3 rows, built as a table item and as a QTextTable.
#pragma once

#include "richtext/tables/table_item.h"

#include <QFont>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <iterator>
#include <vector>

constexpr int Rows = 1000;
constexpr int Cols = 10;


// Cells that another cell covers are left out; merged cells start at column 0 of every 7th row
// (2 columns) and at column 5 of every 50th row (3 rows).
inline bool Covered(int Row, int Col)
{
    if (Row % 7 == 0 && Col == 1)
        return true;
    return Col == 5 && Row % 50 != 0 && (Row % 50 == 1 || Row % 50 == 2);
}

// One sentence of 4 to 11 words per cell, from a fixed generator.
inline std::vector<QString> Sentences()
{
    // Short words, so that the columns of the table hold them at both widths.
    const QString words[] = {u"текст"_qs, u"абзац"_qs, u"ответ"_qs, u"шкала"_qs, u"и"_qs, u"в"_qs, u"не"_qs,
        u"итог"_qs, u"балл"_qs, u"тест"_qs, u"норма"_qs, u"ниже"_qs, u"выше"_qs, u"да"_qs, u"нет"_qs, u"общий"_qs,
        u"ранг"_qs, u"мера"_qs};
    std::vector<QString> sentences(size_t(Rows) * Cols);
    unsigned seed = 4321;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (QString& s : sentences) {
        const int count = 4 + int(next() % 8);
        for (int w = 0; w < count; ++w) {
            QString word = words[next() % std::size(words)];
            if (w == 0)
                word[0] = word[0].toUpper();
            s += word;
            s += w + 1 < count ? u' ' : u'.';
        }
    }
    return sentences;
}

// Merges the sample's cells and fills the others with Text (row by row).
inline void FillSampleTable(TDVTableItemInfo& Table, const std::vector<QString>& Text)
{
    for (int r = 0; r < Rows; ++r) {
        if (r % 7 == 0)
            Table.MergeCells(r, 0, 2, 1, true, false);
        if (r % 50 == 0)
            Table.MergeCells(r, 5, 1, 3, true, false);
    }
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            if (!Covered(r, c)) {
                TDVTableCellData* cell = Table.Cells(r, c);
                cell->Clear();
                cell->AddNL(Text[size_t(r) * Cols + c], 0, 0);
            }
}

inline void BuildQt(QTextDocument& Doc, const QFont& Font, const std::vector<QString>& Text)
{
    Doc.setDefaultFont(Font);
    Doc.setDocumentMargin(0);
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 90));
    format.setBorder(0);
    format.setCellPadding(1);
    format.setCellSpacing(2);
    QTextCursor cursor(&Doc);
    QTextTable* table = cursor.insertTable(Rows, Cols, format);
    for (int r = 0; r < Rows; ++r) {
        if (r % 7 == 0)
            table->mergeCells(r, 0, 1, 2);
        if (r % 50 == 0)
            table->mergeCells(r, 5, 3, 1);
    }
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            if (!Covered(r, c))
                table->cellAt(r, c).firstCursorPosition().insertText(Text[size_t(r) * Cols + c]);
}

