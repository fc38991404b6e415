// Single steps of editing in cells that random sessions found undone wrongly: each is one undo step of the host (or none when nothing changed), undone and redone byte for byte, with the numbers of the document kept.
#include "tests/richtext/tables/edit/cell_editing_fixture.h"
#include "tests/richtext/tables/edit/document_numbers.h"

#include "richtext/model/support/clipboard_formats.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/view/data/drop_target.h"

#include <QClipboard>

#include <functional>

namespace {

class CellEditingStepsTest : public CellEditingTest
{
protected:
    // List paragraph "one", a 1 x 2 table whose cell (0, 0) holds list paragraph "cell a " ending
    // in a field and "b c", and cell (0, 1) "x", an empty paragraph and a 1 x 1 table of "in";
    // list paragraph "two " ending in a field.
    void BuildNumberedCells()
    {
        Edit->Clear();
        AddListPara(Data(), QStringLiteral("one"));
        auto table = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
        for (int c = 0; c < 2; ++c)
            table->Cells(0, c)->Clear();
        AddListPara(*table->Cells(0, 0), QStringLiteral("cell a "));
        AddField(*table->Cells(0, 0));
        table->Cells(0, 0)->AddNL(QStringLiteral("b c"), 0, 0);
        TDVTableCellData* outer = table->Cells(0, 1);
        outer->AddNL(QStringLiteral("x"), 0, 0);
        outer->AddNL(QString(), 0, 0);
        auto inner = std::make_unique<TDVTableItemInfo>(1, 1, outer);
        inner->Cells(0, 0)->Clear();
        inner->Cells(0, 0)->AddNL(QStringLiteral("in"), 0, 0);
        outer->AddItem(QString(), std::move(inner));
        Edit->AddItem(QString(), std::move(table));
        AddListPara(Data(), QStringLiteral("two "));
        AddField(Data());
        Edit->resize(400, 300);
        Format();
    }
};

// A selection whose ends meet between "cell a " and the field after it, or between the empty
// paragraph and the table after it (whose paragraph break cannot go), made either way, holds
// nothing: cutting or deleting it changes nothing and leaves nothing to undo.
TEST_F(CellEditingStepsTest, CuttingOrDeletingASelectionThatHoldsNothingRecordsNoUndoStep)
{
    const struct
    {
        int Col, StartNo, StartOffs, EndNo, EndOffs;
    } selections[] = {{0, 1, 8, 2, 0}, {0, 2, 0, 1, 8}, {1, 1, 1, 2, 0}, {1, 2, 0, 1, 1}};
    for (const auto& s : selections)
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << (cut ? "cut " : "delete ") << "in column " << s.Col << ": " << s.StartNo
                                            << ":" << s.StartOffs << " to " << s.EndNo << ":" << s.EndOffs);
            BuildNumberedCells();
            const QByteArray before = DVF();
            Table().CreateInplace(-1, 0, s.Col, false, true, false, false, false);
            ASSERT_NE(CellEditor(), nullptr);
            TDVEditDVData* cell = CellEditor()->EditDVData();
            cell->SetSelectionBounds(s.StartNo, s.StartOffs, s.EndNo, s.EndOffs);
            cell->DoOnSelection(false);
            if (cut)
                CellEditor()->CutDef();
            else
                Key(Qt::Key_Delete);
            Settle();
            EXPECT_EQ(DVF().toStdString(), before.toStdString());
            EXPECT_EQ(int(Edit->UndoAction()), int(dvutNone)) << "an undo step was recorded";
            Table().CloseInplaceEditor(true);
            Settle();
            EXPECT_EQ(int(Edit->UndoAction()), int(dvutNone)) << "an undo step was recorded";
        }
}

// Typing in a cell, or in a cell of a table nested in a cell, then an operation on another table of
// the host: the typing is a step before the operation, so undo takes back the operation first and
// the typing after it, each to the document of its time; redo does them again in their order.
TEST_F(CellEditingStepsTest, TypingInACellIsUndoneAfterALaterOperationOnAnotherTable)
{
    const struct
    {
        const char* Name;
        std::function<void(TDVTableItemInfo&)> Run;
    } operations[] = {
        {"rows inserted", [](TDVTableItemInfo& T) { T.InsertRows(1, 1, -1, false); }},
        {"a selected cell split",
            [](TDVTableItemInfo& T) {
                T.Select(0, 0, 0, 0);
                T.SplitSelectedCellsVertically(2);
            }},
    };
    for (const auto& operation : operations)
        for (const bool nestedCell : {false, true}) {
            SCOPED_TRACE(testing::Message() << operation.Name << (nestedCell ? ", typing in a nested cell" : ""));
            // A 1 x 1 table whose cell holds "a" and a 1 x 1 table of list paragraph "in"; a 1 x 1
            // table of list paragraph "b".
            Edit->Clear();
            auto outer = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
            TDVTableCellData* cell = outer->Cells(0, 0);
            cell->Clear();
            cell->AddNL(QStringLiteral("a"), 0, 0);
            auto nested = std::make_unique<TDVTableItemInfo>(1, 1, cell);
            nested->Cells(0, 0)->Clear();
            AddListPara(*nested->Cells(0, 0), QStringLiteral("in"));
            TDVTableItemInfo& inner = *nested;
            cell->AddItem(QString(), std::move(nested));
            Edit->AddItem(QString(), std::move(outer));
            auto other = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
            other->Cells(0, 0)->Clear();
            AddListPara(*other->Cells(0, 0), QStringLiteral("b"));
            TDVTableItemInfo& second = *other;
            Edit->AddItem(QString(), std::move(other));
            Edit->resize(400, 300);
            Format();
            const QByteArray start = DVF();

            TCustomDocViewEdit* typing = nullptr;
            if (nestedCell) {
                inner.EditCell(0, 0);
                typing = dynamic_cast<TCustomDocViewEdit*>(CellEditor()->InplaceEditor());
            } else {
                Table().EditCell(0, 0);
                typing = CellEditor();
            }
            ASSERT_NE(typing, nullptr);
            typing->InsertText(QStringLiteral("x"));
            Settle();
            const QByteArray typed = DVF();
            ASSERT_NE(typed, start);
            operation.Run(second);
            Settle();
            const QByteArray operated = DVF();
            ASSERT_NE(operated, typed);

            for (const QByteArray* expected : {&typed, &start}) {
                Edit->Undo();
                Settle();
                EXPECT_EQ(DVF().toStdString(), expected->toStdString()) << "undo";
            }
            for (const QByteArray* expected : {&typed, &operated}) {
                Edit->Redo();
                Settle();
                EXPECT_EQ(DVF().toStdString(), expected->toStdString()) << "redo";
            }
            EXPECT_TRUE(ListsInDocumentOrder(Data()));
        }
}

// A fragment that begins with a table, pasted or inserted as DVF at the start of a list paragraph's
// text or into an empty list paragraph (in the host or in a cell), leaves the marker its line: an
// empty line follows the marker, then the table, and no empty line is left behind the table, as
// when a table is inserted there. Opening and closing a cell editor around it then changes
// nothing, and undo gives back the document of before.
TEST_F(CellEditingStepsTest, ATableInsertedRightAfterAListMarkerLeavesTheMarkerItsLine)
{
    for (const QString& paragraph : {QStringLiteral("two"), QString()})
        for (const bool inCell : {false, true})
            for (const bool paste : {false, true}) {
                SCOPED_TRACE(testing::Message() << (paste ? "pasted" : "inserted as DVF")
                                                << (inCell ? " in a cell" : " in the host") << " at list paragraph \""
                                                << paragraph.toStdString() << "\"");
                // "x", a 1 x 1 table of "in", list paragraphs Paragraph and "end", a 1 x 1 table whose
                // cell holds list paragraphs Paragraph and "d".
                Edit->Clear();
                AddPara(QStringLiteral("x"));
                auto copied = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
                copied->Cells(0, 0)->Clear();
                copied->Cells(0, 0)->AddNL(QStringLiteral("in"), 0, 0);
                Edit->AddItem(QString(), std::move(copied));
                AddListPara(Data(), paragraph);
                AddListPara(Data(), QStringLiteral("end"));
                auto table = std::make_unique<TDVTableItemInfo>(1, 1, &Data());
                table->Cells(0, 0)->Clear();
                AddListPara(*table->Cells(0, 0), paragraph);
                AddListPara(*table->Cells(0, 0), QStringLiteral("d"));
                TDVTableItemInfo& holder = *table;
                Edit->AddItem(QString(), std::move(table));
                Edit->resize(400, 300);
                Format();
                Data().SetSelectionBounds(1, 0, 1, 1);
                Data().DoOnSelection(false);
                Edit->Copy();
                const std::unique_ptr<TDVMemoryStream> fragment = TDVDropTarget::GetAsStream(
                    *QGuiApplication::clipboard()->mimeData(), DVClipboardMimeType(dvcfDVF));
                ASSERT_NE(fragment, nullptr);
                const QByteArray before = DVF();

                // The caret just after the marker of the first list paragraph.
                TCustomDocViewEdit* editor = Edit.get();
                if (inCell) {
                    holder.CreateInplace(-1, 0, 0, false, true, false, false, false);
                    editor = holder.InplaceEditor();
                    ASSERT_NE(editor, nullptr);
                }
                TDVEditDVData& doc = *editor->EditDVData();
                const int text = inCell ? 1 : 3;
                doc.SetSelectionBounds(text, doc.GetOffsBeforeItem(text), text, doc.GetOffsBeforeItem(text));
                doc.DoOnSelection(false);
                if (paste)
                    editor->Paste();
                else
                    editor->InsertDVFFromStreamEd(*fragment);
                Settle();
                ASSERT_EQ(doc.GetItem(text - 1)->StyleNo, dvsListMarker);
                const auto emptyLine = [&](int ItemNo) {
                    return doc.GetItem(ItemNo)->StyleNo >= 0 && doc.GetItemTextR(ItemNo).isEmpty();
                };
                EXPECT_TRUE(emptyLine(text) && doc.GetItem(text)->SameAsPrev())
                    << "the marker is followed by an item of style " << doc.GetItem(text)->StyleNo;
                EXPECT_TRUE(dynamic_cast<TDVTableItemInfo*>(doc.GetItem(text + 1)));
                EXPECT_FALSE(emptyLine(text + 2)) << "an empty line behind the table";
                const QByteArray inserted = DVF();
                ASSERT_NE(inserted, before);
                holder.CloseInplaceEditor(true);
                Settle();
                holder.CreateInplace(-1, 0, 0, false, true, false, false, false);
                Settle();
                holder.CloseInplaceEditor(true);
                Settle();
                EXPECT_EQ(DVF().toStdString(), inserted.toStdString()) << "opening and closing the cell editor";
                Edit->Undo();
                Settle();
                holder.CloseInplaceEditor(true);
                Settle();
                EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undo";
                EXPECT_TRUE(ListsInDocumentOrder(Data()));
            }
}

} // namespace

// A selection from behind the field that ends list paragraph "two " into the next paragraph,
// copied and pasted into a cell, brings the marker of "two " with an empty line of text: the cell
// holds no marker alone in its paragraph, so opening and closing its editor changes nothing, and
// undo gives back the document of before.
TEST_F(CellEditingStepsTest, ACopyFromBehindAFieldEndingAListParagraphKeepsItsMarkerALine)
{
    BuildNumberedCells();
    AddPara(QStringLiteral("plain"));
    Format();
    const int field = Data().ItemCount() - 2, plain = Data().ItemCount() - 1;
    ASSERT_NE(dynamic_cast<TDVSeqItemInfo*>(Data().GetItem(field)), nullptr);
    Data().SetSelectionBounds(field, Data().GetOffsAfterItem(field), plain, 3);
    Data().DoOnSelection(false);
    Edit->Copy();
    const QByteArray before = DVF();

    Table().CreateInplace(-1, 0, 1, false, true, false, false, false);
    ASSERT_NE(CellEditor(), nullptr);
    TDVEditDVData* cell = CellEditor()->EditDVData();
    cell->SetSelectionBounds(0, cell->GetOffsAfterItem(0), 0, cell->GetOffsAfterItem(0));
    cell->DoOnSelection(false);
    CellEditor()->Paste();
    Settle();
    for (int i = 0; i + 1 < cell->ItemCount(); ++i) {
        if (cell->GetItem(i)->StyleNo == dvsListMarker) {
            EXPECT_TRUE(cell->GetItem(i + 1)->StyleNo >= 0 && !cell->GetItem(i + 1)->ParaStart(true))
                << "the marker at " << i << " is followed by an item of style " << cell->GetItem(i + 1)->StyleNo;
        }
    }
    const QByteArray pasted = DVF();
    ASSERT_NE(pasted, before);
    Table().CloseInplaceEditor(true);
    Settle();
    Table().CreateInplace(-1, 0, 1, false, true, false, false, false);
    Settle();
    Table().CloseInplaceEditor(true);
    Settle();
    EXPECT_EQ(DVF().toStdString(), pasted.toStdString()) << "opening and closing the cell editor";
    Edit->Undo();
    Settle();
    Table().CloseInplaceEditor(true);
    Settle();
    EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undo";
}

// A paragraph style run over every cell of a table while a cell editor is open on one of them (or
// on a cell of a table nested in one): the edited cell is restyled with the others, as one undo
// step that gives back the document of before.
TEST_F(CellEditingStepsTest, AStyleOverEveryCellReachesTheCellBeingEdited)
{
    Sheet.ParaStyles().Add();
    for (const bool nestedEditor : {false, true}) {
        SCOPED_TRACE(nestedEditor ? "an editor open in the nested table" : "an editor open in the table");
        // A 1 x 2 table of list paragraphs "a" and "b", cell (0, 0) also holding a 1 x 1 table of
        // list paragraph "in".
        Edit->Clear();
        auto table = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
        for (int c = 0; c < 2; ++c) {
            table->Cells(0, c)->Clear();
            AddListPara(*table->Cells(0, c), c == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        }
        auto nested = std::make_unique<TDVTableItemInfo>(1, 1, table->Cells(0, 0));
        nested->Cells(0, 0)->Clear();
        AddListPara(*nested->Cells(0, 0), QStringLiteral("in"));
        TDVTableItemInfo& inner = *nested;
        table->Cells(0, 0)->AddItem(QString(), std::move(nested));
        Edit->AddItem(QString(), std::move(table));
        Edit->resize(400, 300);
        Format();
        const QByteArray before = DVF();
        if (nestedEditor)
            inner.EditCell(0, 0);
        else
            Table().EditCell(0, 0);
        Settle();
        Table().ApplyToCells(dvscParaStyle, 1, false);
        Settle();
        Table().CloseInplaceEditor(true);
        Settle();
        Table().Rows().ForEachCell([](int Row, int Col, TDVTableCellData& Cell) {
            for (int i = 0; i < Cell.ItemCount(); ++i) {
                if (!Cell.GetItem(i)->GetBoolValue(dvbpFullWidth)) {
                    EXPECT_EQ(Cell.GetItem(i)->ParaNo, 1) << "cell " << Row << "," << Col << ", item " << i;
                }
            }
        });
        EXPECT_TRUE(ListsInDocumentOrder(Data()));
        while (Edit->UndoAction() != dvutNone && DVF() != before) {
            Edit->Undo();
            Settle();
        }
        Table().CloseInplaceEditor(true);
        Settle();
        EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undone";
    }
}

// A deletion in the host from behind a table into the next paragraph (made either way) leaves the
// caret at the table's edge and gives the caret's paragraph its style without restyling the
// table's cells: the cells keep theirs, and one undo step gives back the document of before.
TEST_F(CellEditingStepsTest, ADeletionThatEndsAtATableLeavesItsCellsTheirStyles)
{
    Sheet.ParaStyles().Add();
    const struct
    {
        const char* Name;
        int StartNo, StartOffs, EndNo, EndOffs;
    } selections[] = {{"from behind the table", 2, 1, 4, 2}, {"backwards to behind the table", 4, 2, 2, 1}};
    for (const auto& s : selections)
        for (const bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << (cut ? "cut " : "deleted ") << s.Name);
            // "one", "xy", a 1 x 2 table of paragraphs of style 1, list paragraph "two".
            Edit->Clear();
            AddPara(QStringLiteral("one"));
            AddPara(QStringLiteral("xy"));
            auto table = std::make_unique<TDVTableItemInfo>(1, 2, &Data());
            for (int c = 0; c < 2; ++c) {
                table->Cells(0, c)->Clear();
                table->Cells(0, c)->AddNL(QStringLiteral("c"), 0, 1);
            }
            Edit->AddItem(QString(), std::move(table));
            AddListPara(Data(), QStringLiteral("two"));
            Edit->resize(400, 300);
            Format();
            const QByteArray before = DVF();
            // Items: "one", "xy", the table, the marker, "two".
            Data().SetSelectionBounds(s.StartNo, s.StartOffs, s.EndNo, s.EndOffs);
            Data().DoOnSelection(false);
            const int groups = Data().UndoList->Count();
            if (cut) {
                Edit->CutDef();
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
                QApplication::sendEvent(Edit.get(), &press);
            }
            Settle();
            ASSERT_NE(DVF(), before);
            Table().Rows().ForEachCell([](int Row, int Col, TDVTableCellData& Cell) {
                EXPECT_EQ(Cell.GetItem(0)->ParaNo, 1) << "cell " << Row << "," << Col;
            });
            EXPECT_EQ(Data().UndoList->Count(), groups + 1);
            Edit->Undo();
            Settle();
            EXPECT_EQ(DVF().toStdString(), before.toStdString()) << "undo";
        }
}
