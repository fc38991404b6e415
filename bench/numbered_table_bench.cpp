// Grid operations over a numbered table of 1,000 to 16,000 rows by 2 columns, every cell holding a
// numbered paragraph (a list marker, a word and a sequence field), in an editor and, in the same
// run, over the same table in a QTextDocument whose cells' paragraphs make one numbered list:
// deleting a column, a quarter of the rows and one middle row, and a paragraph style run over the
// selected second column, each with its undo and its redo, every step timed with the layout it
// leaves brought up to date. Prints the best of the rounds of each side, our time over Qt's, and
// our time per row of the slowest of the three (flat when the time grows linearly). Qt's side of
// the column and row deletions grows quadratically with its list (it takes most of the ten minutes
// of a run). With "ours" as the first argument only our side runs (for profiling); a number after
// it sets the one size run.
#include "table_step_timing.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 2;
constexpr int Width = 800;
constexpr int SpaceAbove = 4;

std::vector<TTableStep> Steps(int Rows)
{
    return {
        {"delete a column", [](TDVTableItemInfo& T) { T.DeleteCols(1, 1, true); },
            [](QTextTable& T) { T.removeColumns(1, 1); }},
        {"delete a quarter of the rows", [Rows](TDVTableItemInfo& T) { T.DeleteRows(Rows / 2, Rows / 4, true); },
            [Rows](QTextTable& T) { T.removeRows(Rows / 2, Rows / 4); }},
        {"delete a middle row", [Rows](TDVTableItemInfo& T) { T.DeleteRows(Rows / 2, 1, true); },
            [Rows](QTextTable& T) { T.removeRows(Rows / 2, 1); }},
        // Paragraph style 1 over the selected second column: its paragraphs get a space above.
        {"paragraph style over a column",
            [Rows](TDVTableItemInfo& T) {
                T.Select(0, 1, Rows - 1, 0);
                T.ApplyToCells(dvscParaStyle, 1, true);
            },
            [Rows](QTextTable& T) {
                QTextCursor cursor = T.cellAt(0, 1).firstCursorPosition();
                cursor.setPosition(T.cellAt(Rows - 1, 1).firstCursorPosition().position(), QTextCursor::KeepAnchor);
                QTextBlockFormat format;
                format.setTopMargin(SpaceAbove);
                cursor.beginEditBlock();
                cursor.mergeBlockFormat(format);
                cursor.endEditBlock();
            }},
    };
}

// The editor laid out with a Rows x 2 table of numbered cells.
TDVTableItemInfo& BuildEditor(TDocViewEdit& Editor, TDVStyle& Sheet, int Rows)
{
    Editor.SetStyle(&Sheet);
    Editor.resize(Width, 600);
    auto table = std::make_unique<TDVTableItemInfo>(Rows, 2, Editor.EditDVData());
    table->WriteBestWidth(-90);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < 2; ++c) {
            TDVTableCellData* cell = table->Cells(r, c);
            cell->Clear();
            cell->SetListMarkerInfo(-1, 0, 0, 1, 0, false);
            cell->AddNL(QStringLiteral("item "), 0, -1);
            cell->AddItem(QString(), std::make_unique<TDVSeqItemInfo>(cell, QStringLiteral("n"), dvseqDecimal, -1, 1, false));
        }
    TDVTableItemInfo& result = *table;
    Editor.AddItem(QString(), std::move(table));
    Editor.Format();
    return result;
}

void OurRound(TDVStyle& Sheet, int Rows, TTableStepTimes& Best)
{
    TDocViewEdit editor;
    TDVTableItemInfo& t = BuildEditor(editor, Sheet, Rows);
    TimeEditorSteps(editor, t, Steps(Rows), Best);
}

// The same table in a QTextDocument: every cell's paragraph in one decimal list, followed by a word
// and the number a field would show.
QTextTable* BuildQt(QTextDocument& Doc, int Rows)
{
    QTextCursor cursor(&Doc);
    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 90));
    QTextTable* table = cursor.insertTable(Rows, 2, format);
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDecimal);
    QTextList* list = nullptr;
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < 2; ++c) {
            QTextCursor at = table->cellAt(r, c).firstCursorPosition();
            if (!list)
                list = at.createList(listFormat);
            else
                list->add(at.block());
            at.insertText(QStringLiteral("item %1").arg(r * 2 + c + 1));
        }
    Doc.setTextWidth(Width);
    Doc.documentLayout()->documentSize();
    Doc.clearUndoRedoStacks();
    return table;
}

void QtRound(int Rows, TTableStepTimes& Best)
{
    QTextDocument doc;
    QTextTable* table = BuildQt(doc, Rows);
    TimeQtSteps(doc, *table, Steps(Rows), Best);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool ours = argc > 1 && qstrcmp(argv[1], "ours") == 0;
    std::vector<int> sizes = {1000, 4000, 16000};
    if (ours && argc > 2)
        sizes = {std::atoi(argv[2])};
    TDVStyle sheet;
    sheet.ParaStyles().Add().SpaceBefore = SpaceAbove;
    TDVListLevel& level = sheet.ListStyles().Add().Levels.Add();
    level.ListType = dvlstDecimal;
    level.FormatString = QStringLiteral("%0:s.");
    std::printf("Numbered table of N rows x 2 columns (best of %d rounds; times include bringing the layout up to date)\n",
        Rounds);
    std::printf("%-30s %6s %26s %26s %26s %10s\n", "", "rows", "operation: ours / Qt s", "undo: ours / Qt s",
        "redo: ours / Qt s", "us / row");
    for (const int rows : sizes) {
        const std::vector<TTableStep> steps = Steps(rows);
        const std::array<double, 3> none{1e9, 1e9, 1e9};
        TTableStepTimes our(steps.size(), none), qt(steps.size(), none);
        for (int round = 0; round < Rounds; ++round) {
            OurRound(sheet, rows, our);
            if (!ours)
                QtRound(rows, qt);
        }
        for (size_t i = 0; i < steps.size(); ++i) {
            std::printf("%-30s %6d", steps[i].Name, rows);
            double worst = 0;
            for (size_t k = 0; k < 3; ++k) {
                worst = std::max(worst, our[i][k]);
                if (ours)
                    std::printf(" %8.3f / %6s (%6s)", our[i][k], "-", "-");
                else
                    std::printf(" %8.3f / %6.3f (%5.2fx)", our[i][k], qt[i][k], our[i][k] / qt[i][k]);
            }
            std::printf(" %10.2f\n", worst * 1e6 / rows);
        }
    }
    return 0;
}
