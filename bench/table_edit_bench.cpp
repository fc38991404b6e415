// Edits the tables benchmarks' 1,000 × 10 table in an editor and, in the same run, the same table
// in a QTextDocument through QTextCursor and QTextTable: a middle row inserted and deleted, a middle
// column inserted and deleted, a 3 × 3 block merged and unmerged, each followed by its undo and its
// redo, every step timed with the layout it leaves brought up to date (the editor lays the document
// out again; Qt's document layout is asked for the document size). Rounds alternate between the two
// sides; the best time of each step is printed with the ratio, and the heap that the history of the
// whole sequence holds on each side. Then 200 characters are typed into a middle cell, by key events
// into the cell editor on our side and by QTextCursor::insertText on Qt's, each character timed with
// the layout it leaves; the 99th percentile of a character is printed (best of the rounds).
#include "sample_document.h"
#include "table_sample.h"
#include "table_step_timing.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/tables/inplace/table_inplace_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RoundCount = 5;
constexpr int Width = 800;

// Each operation is followed by its undo and its redo, then taken back (not timed) so that the
// next one starts from the same table.
const std::vector<TTableStep>& Steps()
{
    static const std::vector<TTableStep> steps = {
        {"insert a middle row", [](TDVTableItemInfo& T) { T.InsertRows(500, 1, 499, false); },
            [](QTextTable& T) { T.insertRows(500, 1); }},
        {"delete a middle row", [](TDVTableItemInfo& T) { T.DeleteRows(500, 1, true); },
            [](QTextTable& T) { T.removeRows(500, 1); }},
        {"insert a middle column", [](TDVTableItemInfo& T) { T.InsertCols(5, 1, 4, false); },
            [](QTextTable& T) { T.insertColumns(5, 1); }},
        {"delete a middle column", [](TDVTableItemInfo& T) { T.DeleteCols(5, 1, true); },
            [](QTextTable& T) { T.removeColumns(5, 1); }},
        {"merge a 3 x 3 block", [](TDVTableItemInfo& T) { T.MergeCells(101, 2, 3, 3, true, true); },
            [](QTextTable& T) { T.mergeCells(101, 2, 3, 3); }},
        {"merge and unmerge a 3 x 3 block",
            [](TDVTableItemInfo& T) {
                T.MergeCells(101, 2, 3, 3, true, true);
                T.UnmergeCells(101, 2, 3, 3, true, true);
            },
            [](QTextTable& T) {
                T.mergeCells(101, 2, 3, 3);
                T.splitCell(101, 2, 1, 1);
            }},
    };
    return steps;
}

// The editor laid out with the sample table, which is answered.
TDVTableItemInfo& BuildEditor(TDocViewEdit& Editor, TDVStyle& Sheet, const std::vector<QString>& Text)
{
    Editor.SetStyle(&Sheet);
    Editor.resize(Width, 600);
    auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, Editor.EditDVData());
    table->WriteBestWidth(-90);
    FillSampleTable(*table, Text);
    TDVTableItemInfo& result = *table;
    Editor.AddItem(QString(), std::move(table));
    Editor.Format();
    return result;
}

// One round on our side: the editor built afresh, every step run, undone and redone; the heap the
// history holds at the end.
long long OurRound(TDVStyle& Sheet, const std::vector<QString>& Text, TTableStepTimes& Best)
{
    TDocViewEdit editor;
    TDVTableItemInfo& t = BuildEditor(editor, Sheet, Text);
    const long long before = SampleHeapInUse();
    TimeEditorSteps(editor, t, Steps(), Best);
    return SampleHeapInUse() - before;
}

long long QtRound(const QFont& Font, const std::vector<QString>& Text, TTableStepTimes& Best)
{
    QTextDocument doc;
    BuildQt(doc, Font, Text);
    doc.setTextWidth(Width);
    doc.documentLayout()->documentSize();
    QTextTable* table = QTextCursor(&doc).currentTable();
    if (!table) {
        QTextCursor cursor(&doc);
        cursor.movePosition(QTextCursor::NextBlock);
        table = cursor.currentTable();
    }
    doc.clearUndoRedoStacks();
    const long long before = SampleHeapInUse();
    TimeQtSteps(doc, *table, Steps(), Best);
    return SampleHeapInUse() - before;
}

constexpr int TypedCount = 200;
constexpr int TypedRow = 500;
constexpr int TypedCol = 3;

// The 99th percentile of Times (seconds).
double P99(std::vector<double> Times)
{
    std::sort(Times.begin(), Times.end());
    return Times[std::min(Times.size() - 1, size_t(double(Times.size()) * 0.99))];
}

// The character typed i-th: short words of Cyrillic letters.
QChar Typed(int i)
{
    return i % 6 == 5 ? QChar(' ') : QChar(0x430 + i % 20);
}

double OurTyping(TDVStyle& Sheet, const std::vector<QString>& Text)
{
    TDocViewEdit editor;
    TDVTableItemInfo& t = BuildEditor(editor, Sheet, Text);
    t.CreateInplace(-1, TypedRow, TypedCol, false, false, true, false, false);
    TDVTableInplaceEdit* cell = t.InplaceEditor();
    std::vector<double> times;
    for (int i = 0; i < TypedCount; ++i) {
        const QString ch(Typed(i));
        times.push_back(SecondsOf([&] {
            QKeyEvent press(QEvent::KeyPress, ch == QLatin1String(" ") ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, ch);
            QApplication::sendEvent(cell, &press);
        }));
    }
    t.CloseInplaceEditor(true);
    return P99(times);
}

double QtTyping(const QFont& Font, const std::vector<QString>& Text)
{
    QTextDocument doc;
    BuildQt(doc, Font, Text);
    doc.setTextWidth(Width);
    doc.documentLayout()->documentSize();
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::NextBlock);
    QTextTable* table = cursor.currentTable();
    if (!table)
        table = QTextCursor(&doc).currentTable();
    QTextCursor at = table->cellAt(TypedRow, TypedCol).lastCursorPosition();
    std::vector<double> times;
    for (int i = 0; i < TypedCount; ++i)
        times.push_back(SecondsOf([&] {
            at.insertText(QString(Typed(i)));
            doc.documentLayout()->documentSize();
        }));
    return P99(times);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<QString> text = Sentences();
    TDVStyle sheet;
    SetUpSampleStyles(sheet);
    const QFont qtFont = SampleQtFont(sheet);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);

    const std::array<double, 3> none{1e9, 1e9, 1e9};
    TTableStepTimes ours(Steps().size(), none), qt(Steps().size(), none);
    long long ourHeap = 0, qtHeap = 0;
    for (int round = 0; round < RoundCount; ++round) {
        ourHeap = OurRound(sheet, text, ours);
        qtHeap = QtRound(qtFont, text, qt);
    }
    std::printf("Editing a %d x %d table (best of %d rounds; times include bringing the layout up to date)\n", Rows,
        Cols, RoundCount);
    std::printf("%-34s %28s %28s %28s\n", "", "operation: ours / Qt", "undo: ours / Qt", "redo: ours / Qt");
    for (size_t i = 0; i < Steps().size(); ++i) {
        std::printf("%-34s", Steps()[i].Name);
        for (int k = 0; k < 3; ++k)
            std::printf(" %8.2f / %8.2f ms (%5.2f x)", ours[i][size_t(k)] * 1e3, qt[i][size_t(k)] * 1e3,
                qt[i][size_t(k)] / ours[i][size_t(k)]);
        std::printf("\n");
    }
    std::printf("heap held after the sequence (history and its effects): ours %.2f MB, Qt %.2f MB\n", ourHeap / 1e6,
        qtHeap / 1e6);
    double ourTyping = 1e9, qtTyping = 1e9;
    for (int round = 0; round < RoundCount; ++round) {
        ourTyping = std::min(ourTyping, OurTyping(sheet, text));
        qtTyping = std::min(qtTyping, QtTyping(qtFont, text));
    }
    std::printf("typing %d characters into cell (%d, %d), p99 of a character: ours %.3f ms, Qt %.3f ms (%5.2f x; goal "
                "under 5 ms)\n",
        TypedCount, TypedRow, TypedCol, ourTyping * 1e3, qtTyping * 1e3, qtTyping / ourTyping);
    return 0;
}
