// Fuzzes table editing in an editor: the input chooses a table (rows, columns, merged blocks, a
// nested table) and runs operations on it: rows and columns inserted (with and without a copy
// index) and deleted, empty rows and columns removed, merges, unmerges, splits, cells cleared,
// styles run over cells, the table's and the cells' property setters and size changes, rows and
// columns resized as a dragged rule resizes them, and the cell editor opened on a cell, typed in,
// left by Tab, Shift+Tab and the arrows and closed, with bad arguments among them. After each
// operation every grid position is covered by exactly one cell; an operation that raised changed
// nothing; undoing everything gives back the starting DVF byte for byte, and redoing everything the
// final one. Then, with the last step undone, operations that find nothing to do (grid operations,
// styles over no cells, the table's and a cell's setters given the values they hold, the cell editor
// opened and closed, styles purged where none is unused) keep the document and both lists, and the
// step is redone.
#include "fuzz/editor_fuzz.h"
#include "fuzz/fuzz_input.h"

#include "platform/system_metrics.h"
#include "platform/text/fixed_text_backend.h"
#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/edit/undo/undo_list.h"
#include "richtext/model/support/doc_view_error.h"
#include "richtext/model/drawing/screen_and_device.h"
#include "richtext/model/styles/style_sheet.h"
#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_item.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>

#include <functional>
#include <vector>

namespace {

QByteArray DVF(TDocViewEdit& Editor)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Editor.SaveDVFToStream(buffer, false);
    return bytes;
}

// Every grid position is covered by exactly one cell, which lies inside the grid.
bool Covered(const TDVTableItemInfo& Table)
{
    const int rows = Table.RowCount(), cols = Table.ColCount();
    std::vector<int> count(size_t(rows) * size_t(cols), 0);
    for (int r = 0; r < rows; ++r) {
        if (Table.Rows().Row(r)->Count() != cols)
            return false;
        for (int c = 0; c < cols; ++c)
            if (const TDVTableCellData* cell = Table.Cells(r, c)) {
                if (cell->RowSpan() < 1 || cell->ColSpan() < 1 || r + cell->RowSpan() > rows
                    || c + cell->ColSpan() > cols)
                    return false;
                for (int i = r; i < r + cell->RowSpan(); ++i)
                    for (int j = c; j < c + cell->ColSpan(); ++j)
                        ++count[size_t(i) * size_t(cols) + size_t(j)];
            }
    }
    for (int n : count)
        if (n != 1)
            return false;
    return true;
}

// A small index, now and then one outside the grid.
int Index(TFuzzInput& Input, int Limit)
{
    const int b = Input.Byte();
    if (b >= 250)
        return b - 252;
    return Limit > 0 ? b % (Limit + 1) : 0;
}

// How far a rule is dragged from the start of its row or column: small, now and then negative or
// far beyond the screen.
int RuleDistance(TFuzzInput& Input)
{
    const int b = Input.Byte();
    return (b - 20) * (Input.Bool() ? 1 : 64);
}

// A key pressed in the open cell editor, with what it posts run.
void Key(TDVTableItemInfo& T, int KeyCode, Qt::KeyboardModifiers Modifiers, const QString& Text = QString())
{
    if (TDVTableInplaceEdit* editor = T.InplaceEditor()) {
        QKeyEvent press(QEvent::KeyPress, KeyCode, Modifiers, Text);
        QApplication::sendEvent(editor, &press);
    }
    if (TDVTableInplaceEdit* editor = T.InplaceEditor()) {
        QKeyEvent release(QEvent::KeyRelease, KeyCode, Modifiers, Text);
        QApplication::sendEvent(editor, &release);
    }
    QApplication::processEvents();
}

// Keys typed in a cell: letters, a space, Enter, Backspace and Delete.
void Type(TDVTableItemInfo& T, TFuzzInput& In)
{
    for (int n = 1 + In.Byte() % 4; n > 0 && T.InplaceEditor(); --n) {
        const int b = In.Byte() % 8;
        if (b < 3)
            Key(T, Qt::Key_A + b, Qt::NoModifier, QString(QChar('a' + b)));
        else if (b == 3)
            Key(T, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        else
            Key(T, b == 4 ? Qt::Key_Return : b == 5 ? Qt::Key_Backspace : Qt::Key_Delete, Qt::NoModifier);
    }
}

// Keys that leave the cell: Tab (a row added after the last cell), Shift+Tab, the arrows (past the
// cell's text), with Shift a cell selection.
void Leave(TDVTableItemInfo& T, TFuzzInput& In)
{
    static constexpr int Keys[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    const int b = In.Byte();
    const int key = Keys[b % 6];
    const Qt::KeyboardModifiers shift = key == Qt::Key_Backtab || (key != Qt::Key_Tab && b & 8) ? Qt::ShiftModifier : Qt::NoModifier;
    Key(T, key, shift);
}

// A cell selection from a start cell by signed offsets.
void SelectCells(TDVTableItemInfo& T, TFuzzInput& In)
{
    const int v[] = {Index(In, T.RowCount() - 1), Index(In, T.ColCount() - 1), In.Byte() % 3 - 1, In.Byte() % 3 - 1};
    T.Select(v[0], v[1], v[2], v[3]);
}

// The arguments of a call are read into a list first, front to back: the order a call evaluates
// them differs between compilers, and an input must mean the same in the replay and in the fuzzer.
void Operate(TDVTableItemInfo& T, TFuzzInput& In)
{
    const int rows = T.RowCount(), cols = T.ColCount();
    // The first 230 byte values keep the operations older seeds were written for.
    const int op = In.Byte();
    switch (op < 230 ? op % 23 : 23 + (op - 230) % 6) {
    case 0:
    {
        const int v[] = {Index(In, rows), 1 + In.Byte() % 3, Index(In, rows) - 1, In.Bool()};
        T.InsertRows(v[0], v[1], v[2], v[3]);
        break;
    }
    case 1:
    {
        const int v[] = {Index(In, cols), 1 + In.Byte() % 3, Index(In, cols) - 1, In.Bool()};
        T.InsertCols(v[0], v[1], v[2], v[3]);
        break;
    }
    case 2:
    {
        const int v[] = {Index(In, rows), Index(In, rows + 1), In.Bool()};
        T.DeleteRows(v[0], v[1], v[2]);
        break;
    }
    case 3:
    {
        const int v[] = {Index(In, cols), Index(In, cols + 1), In.Bool()};
        T.DeleteCols(v[0], v[1], v[2]);
        break;
    }
    case 4:
        T.DeleteEmptyRows();
        break;
    case 5:
        T.DeleteEmptyCols();
        break;
    case 6:
    {
        const int v[] = {Index(In, rows), Index(In, cols), 1 + In.Byte() % 4, 1 + In.Byte() % 4, In.Bool(), In.Bool()};
        T.MergeCells(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case 7:
    {
        const int v[] = {Index(In, rows), Index(In, cols), 1 + In.Byte() % 3, 1 + In.Byte() % 3, In.Bool(), In.Bool()};
        T.UnmergeCells(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case 8:
        SelectCells(T, In);
        T.SplitSelectedCellsVertically(1 + In.Byte() % 3);
        break;
    case 9:
        SelectCells(T, In);
        T.SplitSelectedCellsHorizontally(1 + In.Byte() % 3);
        break;
    case 10:
    {
        const int v[] = {Index(In, rows - 1), Index(In, cols - 1)};
        T.ClearCells({v[0]}, {v[1]});
        break;
    }
    case 11:
        SelectCells(T, In);
        T.DeletePartiallySelected();
        break;
    case 12:
    {
        const int v[] = {In.Bool(), In.Byte() % 2, In.Bool()};
        T.ApplyToCells(v[0] ? dvscParaStyle : dvscTextStyle, v[1], v[2]);
        break;
    }
    case 13:
        T.WriteBorderWidth(In.Byte() % 4);
        break;
    case 14:
        T.WriteCellPadding(In.Byte() % 5);
        break;
    case 15:
        T.WriteCellHSpacing(In.Byte() % 5);
        break;
    case 16:
    {
        const int v[] = {In.Byte(), Index(In, rows - 1), Index(In, cols - 1)};
        T.SetCellColor(TColor(v[0]), v[1], v[2]);
        break;
    }
    case 17:
    {
        const QString hint = In.Text(4);
        const int v[] = {Index(In, rows - 1), Index(In, cols - 1)};
        T.SetCellHint(hint, v[0], v[1]);
        break;
    }
    case 18:
    {
        const int v[] = {In.Bool(), In.Bool(), In.Bool(), In.Bool(), Index(In, rows - 1), Index(In, cols - 1)};
        T.SetCellVisibleBorders(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
    }
    case 19:
    {
        const int v[] = {In.Byte() % 3, Index(In, rows - 1)};
        T.SetRowVAlign(TDVCellVAlign(v[0]), v[1]);
        break;
    }
    case 20:
    {
        const int v[] = {int(std::int8_t(In.Byte())), Index(In, rows - 1), Index(In, cols - 1)};
        T.SetCellBestWidth(v[0], v[1], v[2]);
        break;
    }
    case 21:
    {
        const int v[] = {In.Byte() % 60, Index(In, rows - 1), Index(In, cols - 1)};
        T.SetCellBestHeight(v[0], v[1], v[2]);
        break;
    }
    case 22:
    {
        const int v[] = {In.Bool(), In.Bool(), In.Bool(), In.Bool()};
        T.SetTableVisibleBorders(v[0], v[1], v[2], v[3]);
        break;
    }
    case 23:
    {
        const int v[] = {Index(In, cols - 1), RuleDistance(In), In.Bool()};
        T.ResizeCol(v[0], v[1], v[2]);
        break;
    }
    case 24:
    {
        const int v[] = {Index(In, rows - 1), RuleDistance(In)};
        T.ResizeRow(v[0], v[1]);
        break;
    }
    case 25: {
        const int v[] = {In.Byte(), Index(In, rows - 1), Index(In, cols - 1)};
        T.CreateInplace(-1, v[1], v[2], v[0] & 1, v[0] & 2, v[0] & 4, false, true);
        QApplication::processEvents();
        break;
    }
    case 26:
        Type(T, In);
        break;
    case 27:
        Leave(T, In);
        break;
    case 28:
        T.CloseInplaceEditor(true);
        QApplication::processEvents();
        break;
    }
}

// The last step undone, operations that find nothing to do in the table (a single cell merged, and
// unmerged and split into one when it is no merged cell, no rows or columns inserted, no cells
// cleared, a style over the selected cells with none selected, setters given the values the table,
// the first row and the first cell hold, the cell editor opened on the first cell and closed with
// nothing typed) or in the document (list styles purged where there are none) leave the document and
// both lists as they were; then the step is redone.
void KeepsWhatWasUndone(TDocViewEdit& Editor, TDVTableItemInfo& T)
{
    TDVEditDVData& doc = *Editor.EditDVData();
    if (Editor.UndoAction() == dvutNone)
        return;
    const QByteArray done = DVF(Editor);
    Editor.Undo();
    QApplication::processEvents();
    T.CloseInplaceEditor(true);
    QApplication::processEvents();
    const bool grid = T.RowCount() > 0 && T.ColCount() > 0;
    const QByteArray undone = DVF(Editor);
    const int undos = doc.UndoList->Count(), redos = doc.RedoList->Count();
    const TDVTableCellData* first = grid ? T.Cells(0, 0) : nullptr;
    const bool single = first && first->RowSpan() == 1 && first->ColSpan() == 1;
    const std::function<void()> nothing[] = {
        [&] { T.MergeCells(0, 0, 1, 1, true, true); },
        [&] {
            if (single)
                T.UnmergeCells(0, 0, 1, 1, true, true);
        },
        [&] {
            if (single) {
                T.Select(0, 0, 0, 0);
                T.SplitSelectedCellsVertically(1);
                T.SplitSelectedCellsHorizontally(1);
            }
        },
        [&] { T.InsertRows(0, 0, -1, false); },
        [&] { T.InsertCols(0, 0, -1, false); },
        [&] { T.ClearCells({}, {}); },
        [&] {
            T.Deselect();
            T.ApplyToCells(dvscParaStyle, 1, true);
        },
        [&] { T.WriteBorderWidth(T.BorderWidth()); },
        [&] { T.WriteCellPadding(T.CellPadding()); },
        [&] { T.WriteCellHSpacing(T.CellHSpacing()); },
        [&] { T.SetRowVAlign(T.Rows().Row(0)->VAlign, 0); },
        [&] {
            if (const TDVTableCellData* cell = T.Cells(0, 0)) {
                const TDVBooleanRect sides = cell->VisibleBorders();
                T.SetCellColor(cell->Color(), 0, 0);
                T.SetCellHint(cell->Hint(), 0, 0);
                T.SetCellBestHeight(cell->BestHeight(), 0, 0);
                T.SetCellVisibleBorders(sides.Left, sides.Top, sides.Right, sides.Bottom, 0, 0);
            }
        },
        [&] {
            if (T.Cells(0, 0)) {
                T.CreateInplace(-1, 0, 0, false, true, false, false, true);
                QApplication::processEvents();
                T.CloseInplaceEditor(true);
            }
        },
        [&] { Editor.DeleteUnusedStyles(false, false, true); },
    };
    for (const auto& run : nothing) {
        if (grid)
            run();
        QApplication::processEvents();
        Editor.Format();
        FuzzCheck(DVF(Editor) == undone, "an operation with nothing to do changed the document");
        FuzzCheck(doc.UndoList->Count() == undos, "an operation with nothing to do was recorded");
        FuzzCheck(doc.RedoList->Count() == redos, "an operation with nothing to do emptied the redo list");
    }
    Editor.Redo();
    QApplication::processEvents();
    T.CloseInplaceEditor(true);
    QApplication::processEvents();
    FuzzCheck(DVF(Editor) == done, "the step undone was not redone after operations with nothing to do");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartEditorFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    TDVStyle sheet;
    while (sheet.TextStyles().Count() < 2)
        sheet.TextStyles().Add();
    while (sheet.ParaStyles().Count() < 2)
        sheet.ParaStyles().Add();
    TDocViewEdit editor;
    editor.SetTextBackend(std::make_shared<TFixedTextBackend>());
    editor.SetStyle(&sheet);
    editor.resize(300, 200);
    editor.show();

    const int rows = 1 + input.Byte() % 5, cols = 1 + input.Byte() % 5;
    auto table = std::make_unique<TDVTableItemInfo>(rows, cols, editor.EditDVData());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            table->Cells(r, c)->Clear();
            table->Cells(r, c)->AddNL(QStringLiteral("%1%2").arg(r).arg(c), input.Byte() % 2, 0);
        }
    for (int n = input.Byte() % 3; n > 0; --n) {
        const int v[] = {input.Byte() % rows, input.Byte() % cols, 1 + input.Byte() % 2, 1 + input.Byte() % 2};
        table->MergeCells(v[0], v[1], v[2], v[3], true, true);
    }
    if (input.Bool()) {
        TDVTableCellData* cell = table->Cells(0, 0);
        cell->AddItem(QString(), std::make_unique<TDVTableItemInfo>(2, 2, cell));
    }
    TDVTableItemInfo& t = *table;
    editor.AddNL(QStringLiteral("before"), 0, 0);
    editor.AddItem(QString(), std::move(table));
    editor.AddNL(QStringLiteral("after"), 0, 0);
    editor.Format();
    const QByteArray start = DVF(editor);

    for (int step = 0; step < 24 && !input.Empty(); ++step) {
        const QByteArray before = DVF(editor);
        try {
            Operate(t, input);
        } catch (const EDocViewError&) {
            FuzzCheck(DVF(editor) == before, "an operation that raised changed the document");
        }
        editor.Format();
        FuzzCheck(Covered(t), "a grid position is covered by no cell or by two");
    }
    // A cell editor still open gives its changes to the host's history as it closes.
    t.CloseInplaceEditor(true);
    QApplication::processEvents();
    editor.Format();
    FuzzCheck(Covered(t), "a grid position is covered by no cell or by two");
    const QByteArray end = DVF(editor);
    // Everything there is to undo, then to redo (typing goes back a character at a time); a history
    // that does not run dry is a fault too.
    const int most = 64 + 8 * int(size);
    int n = 0;
    for (; n < most && editor.UndoAction() != dvutNone; ++n) {
        editor.Undo();
        QApplication::processEvents();
    }
    FuzzCheck(n < most, "undoing did not come to an end");
    t.CloseInplaceEditor(true);
    QApplication::processEvents();
    FuzzCheck(DVF(editor) == start, "undoing everything did not give back the starting document");
    for (n = 0; n < most && editor.RedoAction() != dvutNone; ++n) {
        editor.Redo();
        QApplication::processEvents();
    }
    FuzzCheck(n < most, "redoing did not come to an end");
    t.CloseInplaceEditor(true);
    QApplication::processEvents();
    FuzzCheck(DVF(editor) == end, "redoing everything did not give the final document");
    KeepsWhatWasUndone(editor, t);
    return 0;
}
