// Edits in and around tables leave the tables, their cells and the lines around them as a fresh editor lays them out after loading the saved document at the same width, and typing in a cell that widens the document costs the same in long documents.
#include "tests/richtext/edit/keys/long_document_fixture.h"

#include "richtext/tables/inplace/table_inplace_edit.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "tests/support/linear_growth.h"

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace {

class TableFreshLayoutTest : public LongDocumentTest
{
protected:
    // A table of Rows x Cols cells after the last item, each cell filled by Fill (row, col, cell).
    TDVTableItemInfo& AddTableOf(int Rows, int Cols, const std::function<void(int, int, TCustomDVData&)>& Fill)
    {
        auto table = std::make_unique<TDVTableItemInfo>(Rows, Cols, &Data());
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                table->Cells(r, c)->Clear();
                Fill(r, c, *table->Cells(r, c));
            }
        TDVTableItemInfo& added = *table;
        Data().AddItem(QString(), std::move(table));
        return added;
    }
    // The table at item ItemNo of the document.
    TDVTableItemInfo& TableAt(int ItemNo) const { return *static_cast<TDVTableItemInfo*>(Data().GetItem(ItemNo)); }

    void SettleEvents()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // A key sent to the open cell editor of Table.
    static void KeyToCell(TDVTableItemInfo& Table, int Code, const QString& Text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, Code, Qt::NoModifier, Text);
        QApplication::sendEvent(Table.InplaceEditor(), &press);
        QKeyEvent release(QEvent::KeyRelease, Code, Qt::NoModifier, Text);
        QApplication::sendEvent(Table.InplaceEditor(), &release);
    }
};

// A document built for a case and what is done in the cell editor it opens.
struct TCellEditorCase
{
    const char* Name;
    std::function<void()> Build;
    std::function<void(TDVTableItemInfo&)> WhileOpen;
};

} // namespace

// A table follows what is done in a cell editor open on it, and its cells keep their content's
// layout: the row of the edited cell takes the height of the content as the cell's new width lays
// it out (a word that made the table wider than the window typed over, a window that grows or
// shrinks while the editor is open), and the columns take the widths the content's widest word
// gives them (a letter typed into it or taken from it). Closed again, the table is as a fresh load
// lays it out.
TEST_F(TableFreshLayoutTest, ATableFollowsItsCellEditorAsAFreshLoadLaysItOut)
{
    // A cell whose first paragraph is a word wider than the window, and whose second paragraph is
    // one line in a cell that wide and two in a cell as wide as the window.
    const auto wideCell = [&] {
        AddPara(QStringLiteral("before"));
        AddTableOf(2, 1, [](int Row, int, TCustomDVData& Cell) {
            if (Row == 1) {
                Cell.AddNL(QStringLiteral("below"), 0, 0);
                return;
            }
            Cell.AddNL(QString(45, QLatin1Char('w')), 0, 0);
            Cell.AddNL(QStringLiteral("one two three four five six seven eighty"), 0, 0);
        });
        AddPara(QStringLiteral("after"));
    };
    // A cell of a paragraph of two lines in a window 400 pixels wide, one in a wider window and
    // three in a narrower one.
    const auto wrappingCell = [&] {
        AddPara(QStringLiteral("before"));
        AddTableOf(2, 1, [](int Row, int, TCustomDVData& Cell) {
            Cell.AddNL(Row == 1 ? QStringLiteral("below") : QStringLiteral("one two three four five six seven eight nine ten"), 0, 0);
        });
        AddPara(QStringLiteral("after"));
    };
    // Two cells side by side whose widest words set their columns' narrowest widths.
    const auto twoColumns = [&] {
        AddPara(QStringLiteral("before"));
        AddTableOf(1, 2, [](int, int Col, TCustomDVData& Cell) {
            Cell.AddNL(Col == 0 ? QStringLiteral("alphabet of") : QStringLiteral("gamma"), 0, 0);
        });
        AddPara(QStringLiteral("after"));
    };
    // Two cells side by side, the first empty.
    const auto emptyFirstColumn = [&] {
        AddPara(QStringLiteral("before"));
        AddTableOf(1, 2, [](int, int Col, TCustomDVData& Cell) {
            Cell.AddNL(Col == 0 ? QString() : QStringLiteral("gamma"), 0, 0);
        });
        AddPara(QStringLiteral("after"));
    };
    // The caret in the first cell's first word, after its second letter.
    const auto inFirstWord = [](TDVTableItemInfo& Table) {
        TDVEditDVData& cell = *Table.InplaceEditor()->EditDVData();
        cell.SetSelectionBounds(0, cell.GetOffsBeforeItem(0) + 2, 0, cell.GetOffsBeforeItem(0) + 2);
    };
    const TCellEditorCase cases[] = {
        {"the wide word typed over", wideCell,
            [&](TDVTableItemInfo& Table) {
                TDVEditDVData& cell = *Table.InplaceEditor()->EditDVData();
                cell.SetSelectionBounds(0, cell.GetOffsBeforeItem(0), 0, cell.GetOffsAfterItem(0));
                KeyToCell(Table, Qt::Key_A, QStringLiteral("a"));
            }},
        {"the window made narrower", wrappingCell, [&](TDVTableItemInfo&) { Edit->resize(250, 200); }},
        {"the window made wider", wrappingCell, [&](TDVTableItemInfo&) { Edit->resize(700, 200); }},
        {"letters typed into the widest word", twoColumns,
            [&](TDVTableItemInfo& Table) {
                inFirstWord(Table);
                KeyToCell(Table, Qt::Key_X, QStringLiteral("x"));
                KeyToCell(Table, Qt::Key_X, QStringLiteral("x"));
            }},
        {"letters taken from the widest word", twoColumns,
            [&](TDVTableItemInfo& Table) {
                inFirstWord(Table);
                KeyToCell(Table, Qt::Key_Backspace);
                KeyToCell(Table, Qt::Key_Backspace);
            }},
        {"a space typed into an empty cell", emptyFirstColumn,
            [&](TDVTableItemInfo& Table) { KeyToCell(Table, Qt::Key_Space, QStringLiteral(" ")); }},
        {"a letter typed into an empty cell", emptyFirstColumn,
            [&](TDVTableItemInfo& Table) { KeyToCell(Table, Qt::Key_A, QStringLiteral("a")); }},
    };
    for (const TCellEditorCase& c : cases) {
        Edit->resize(400, 200);
        Edit->Clear();
        c.Build();
        Format();
        Edit->ClearUndo();
        ASSERT_TRUE(AsAFreshLoadGivesIt()) << c.Name << ", as built";
        TDVTableItemInfo& table = TableAt(1);
        table.EditCell(0, 0);
        SettleEvents();
        ASSERT_NE(table.InplaceEditor(), nullptr) << c.Name;
        c.WhileOpen(table);
        SettleEvents();
        table.CloseInplaceEditor(true);
        SettleEvents();
        EXPECT_TRUE(AsAFreshLoadGivesIt()) << c.Name;
    }
}

// A 2 x 2 table after the first, the middle or the last of 100, 200 and 400 numbered paragraphs
// with fields, and a word of 50 letters typed into its first cell, so that the cell's column takes
// the table past the window's width: every key from there on widens the document. Typing and
// undoing it a letter per step do layout work that does not grow with the document, and so do
// redoing and undoing it again from the host a letter per step with the cell's editor closed
// before each (the step opens it again); the document is then as a fresh load lays it out.
TEST_F(TableFreshLayoutTest, AWordTypedIntoACellGrowingPastTheWindowCostsTheSameInLongDocuments)
{
    constexpr int Letters = 50;
    enum TPlace { First, Middle, Last };
    for (const TPlace place : {First, Middle, Last}) {
        const std::string name = std::string("the table after the ")
            + (place == First ? "first" : place == Middle ? "middle" : "last") + " paragraph";
        std::map<int, std::array<std::uint64_t, 4>> work;
        for (const int n : {100, 200, 400}) {
            SCOPED_TRACE(name + ", " + std::to_string(n) + " paragraphs");
            BuildLongDocument(NumberedParagraphsWithFields, n);
            const int paragraph = place == First ? 0 : place == Middle ? n / 2 : n - 1;
            // Each paragraph: its marker, "Item ", the field, " of a list".
            const int end = 4 * paragraph + 3;
            PlaceCaret(end, Data().GetOffsAfterItem(end));
            auto item = std::make_unique<TDVTableItemInfo>(2, 2, &Data());
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    item->Cells(r, c)->Clear();
                    item->Cells(r, c)->AddNL(QStringLiteral("cell"), 0, 0);
                }
            TDVTableItemInfo& table = *item;
            Edit->InsertItem(QString(), std::move(item));
            Format();
            Edit->ClearUndo();
            table.EditCell(0, 0);
            SettleEvents();
            ASSERT_NE(table.InplaceEditor(), nullptr);
            TDVEditDVData& cell = *table.InplaceEditor()->EditDVData();
            DVPlaceCaretAtItem(cell, 0, cell.GetOffsAfterItem(0));
            const auto measure = [&](int Phase, const std::function<void()>& Step) {
                std::uint64_t total = 0;
                for (int i = 0; i < Letters; ++i) {
                    const std::uint64_t start = DVLayoutWork();
                    Step();
                    SettleEvents();
                    total += DVLayoutWork() - start;
                }
                work[n][size_t(Phase)] = total;
            };
            measure(0, [&] { KeyToCell(table, Qt::Key_W, QStringLiteral("w")); });
            ASSERT_GT(Data().DocumentWidth(), Edit->viewport()->width()) << "the table is wider than the window";
            measure(1, [&] { table.InplaceEditor()->Undo(); });
            const QByteArray undone = DVF();
            const auto fromTheHost = [&](bool Redo) {
                table.CloseInplaceEditor(true);
                SettleEvents();
                if (Redo)
                    Edit->Redo();
                else
                    Edit->Undo();
            };
            measure(2, [&] { fromTheHost(true); });
            EXPECT_TRUE(AsAFreshLoadGivesIt()) << "redone from the host";
            measure(3, [&] { fromTheHost(false); });
            table.CloseInplaceEditor(true);
            SettleEvents();
            EXPECT_EQ(DVF().toStdString(), undone.toStdString()) << "undone from the host";
            EXPECT_TRUE(AsAFreshLoadGivesIt());
        }
        EXPECT_TRUE(StaysFlat([&](int n) { return work[n][0]; }, {100, 200, 400})) << name << ": typing";
        EXPECT_TRUE(StaysFlat([&](int n) { return work[n][1]; }, {100, 200, 400})) << name << ": its undo";
        EXPECT_TRUE(StaysFlat([&](int n) { return work[n][2]; }, {100, 200, 400})) << name << ": its redo from the host";
        EXPECT_TRUE(StaysFlat([&](int n) { return work[n][3]; }, {100, 200, 400})) << name << ": its undo from the host";
    }
}
