// An editor printed while a table cell has its editor open prints that cell's content, with the numbers of its list paragraphs and fields, as it prints with the editor closed.
#include "print_fixture.h"

#include "richtext/edit/control/custom_doc_view_edit.h"
#include "richtext/edit/edit_dv_data.h"
#include "richtext/model/numbering/seq_item.h"
#include "richtext/model/styles/list_info.h"
#include "richtext/tables/table_cell.h"
#include "richtext/tables/table_item.h"
#include "support/drawn_runs_backend.h"

#include <QApplication>
#include <QRegularExpression>

namespace {

// Prints one small document three times, before, during and after in-place editing of its table
// cell, and holds each printout to the same expected string. Printed records what the printer
// draws, while the editor is given Backend instead, so PrintedNumbers reads only the printer's
// recorder.
class CellEditorPrintTest : public PrintTest
{
protected:
    CellEditorPrintTest()
    {
        Printer().SetTextBackend(Printed);
        TDVListLevel& level = Sheet.ListStyles().Add().Levels.Add();
        level.ListType = dvlstDecimal;
        level.FormatString = QStringLiteral("%0:s.");
        Edit = std::make_unique<TDocViewEdit>();
        Edit->SetTextBackend(Backend);
        Edit->SetStyle(&Sheet);
        Edit->resize(300, 300);
        Edit->show();
    }
    ~CellEditorPrintTest() override { Edit.reset(); }

    static void AddNumbered(TCustomDVData& Doc, const QString& Text)
    {
        Doc.SetListMarkerInfo(-1, 0, 0, 1, 0, false);
        Doc.AddNL(Text, 0, -1);
        auto field = std::make_unique<TDVSeqItemInfo>(&Doc, QStringLiteral("n"), dvseqLowerRoman, -1, 1, false);
        // Paragraph -1 keeps the field in the paragraph of the text before it, so each call adds
        // one paragraph of marker, text and field.
        field->ParaNo = -1;
        Doc.AddItem(QString(), std::move(field));
    }

    // The markers', fields' and cell's texts printed, sorted.
    QStringList PrintedNumbers()
    {
        Print->AssignSource(Edit.get());
        EXPECT_EQ(Print->FormatPages(), 1);
        // Runs recorded by an earlier call would otherwise be counted again.
        Printed->Runs.clear();
        PrintAll();
        // The anchors match whole runs: "1.", "ii" and "cell " pass, while "one " and "two " drop
        // out.
        static const QRegularExpression shown(QStringLiteral("^(\\d+\\.|[ivx]+|cell )$"));
        QStringList numbers = Printed->Runs.filter(shown);
        // Sorting makes the order of drawing irrelevant but keeps duplicates, so a cell printed
        // twice still fails the comparison.
        numbers.sort();
        return numbers;
    }

    std::shared_ptr<TDrawnRunsBackend> Printed = std::make_shared<TDrawnRunsBackend>();
    std::unique_ptr<TDocViewEdit> Edit;
};

TEST_F(CellEditorPrintTest, TheEditedCellIsPrintedWithItsNumbers)
{
    // "one ", a 1 x 1 table whose cell holds "cell ", "two ": list paragraphs ending in fields.
    AddNumbered(*Edit->EditDVData(), QStringLiteral("one "));
    auto table = std::make_unique<TDVTableItemInfo>(1, 1, Edit->EditDVData());
    table->Cells(0, 0)->Clear();
    AddNumbered(*table->Cells(0, 0), QStringLiteral("cell "));
    // Taken before the move, which empties the pointer but leaves the table at its address.
    TDVTableItemInfo& cells = *table;
    Edit->AddItem(QString(), std::move(table));
    AddNumbered(*Edit->EditDVData(), QStringLiteral("two "));
    Edit->Format();
    // The two spaces after "cell" are its own trailing one and the separator from join.
    const QString expected = QStringLiteral("1. 2. 3. cell  i ii iii");
    EXPECT_EQ(PrintedNumbers().join(' ').toStdString(), expected.toStdString()) << "closed";
    cells.CreateInplace(-1, 0, 0, false, true, false, false, false);
    // Without an open editor the next comparison would merely repeat the closed case.
    ASSERT_NE(cells.InplaceEditor(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(PrintedNumbers().join(' ').toStdString(), expected.toStdString()) << "while the cell is edited";
    cells.CloseInplaceEditor(true);
    QApplication::processEvents();
    EXPECT_EQ(PrintedNumbers().join(' ').toStdString(), expected.toStdString()) << "closed again";
}

} // namespace
