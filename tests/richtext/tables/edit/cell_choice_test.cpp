// The chosen cell: a search that finds text in a cell chooses it (in an editor its cell editor opens with the text selected), also in a table inside a cell, in an editor and in a viewer; the selection of a chosen cell is the control's until a drag selects cells, and a right click off it ends it where the options say so.
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include "platform/text/fixed_text_backend.h"
#include "richtext/view/control/custom_doc_view.h"
#include "richtext/view/control/doc_view_dv_data.h"

#include <QMouseEvent>

namespace {

const TDVSearchOptions FromTheStart{dvsroDown, dvsroFromStart};
const TDVSearchOptions Onwards{dvsroDown};

TEST_F(CellEditorTest, ASearchOpensTheEditorOfTheCellItFindsWithTheTextSelected)
{
    const struct
    {
        TGrid Grid;
        const char* Text;
        // The cell of the outer table whose editor opens, and in a nested table the inner one.
        int Row, Col, InnerRow, InnerCol;
    } cases[] = {
        {TGrid::Plain, "2,3", 2, 3, -1, -1},
        {TGrid::Merged, "3,2", 3, 2, -1, -1},
        {TGrid::Nested, "in 1,0", 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TDVTableItemInfo& table = Build(c.Grid);
        ASSERT_TRUE(Edit->SearchText(QString::fromUtf8(c.Text), FromTheStart));
        TDVTableInplaceEdit* editor = CellEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Row(), c.Row);
        EXPECT_EQ(editor->Col(), c.Col);
        EXPECT_EQ(table.ChosenCellRow(), c.Row);
        if (c.InnerRow >= 0) {
            // The table inside the cell now lives in the cell editor, with an editor of its own.
            auto* inner = dynamic_cast<TDVTableItemInfo*>(editor->EditDVData()->GetItem(1));
            ASSERT_NE(inner, nullptr);
            ASSERT_NE(inner->InplaceEditor(), nullptr);
            EXPECT_EQ(inner->InplaceEditor()->Row(), c.InnerRow);
            EXPECT_EQ(inner->InplaceEditor()->Col(), c.InnerCol);
            EXPECT_EQ(Edit->TopLevelEditor(), inner->InplaceEditor());
        } else {
            EXPECT_EQ(Edit->TopLevelEditor(), editor);
        }
        EXPECT_EQ(Edit->GetSelText(), QString::fromUtf8(c.Text));
        EXPECT_EQ(Edit->TopLevelEditor()->GetSelText(), QString::fromUtf8(c.Text));
    }
}

TEST_F(CellEditorTest, ASearchGoesOnFromTheCellBeingEditedToTheNextCells)
{
    Build(TGrid::Plain);
    // "1," stands at the start of every cell of row 1, and nowhere else.
    ASSERT_TRUE(Edit->SearchText(QStringLiteral("1,"), FromTheStart));
    for (int col = 0; col < 4; ++col) {
        SCOPED_TRACE(col);
        ASSERT_NE(CellEditor(), nullptr);
        EXPECT_EQ(CellEditor()->Row(), 1);
        EXPECT_EQ(CellEditor()->Col(), col);
        EXPECT_EQ(Edit->GetSelText(), QStringLiteral("1,"));
        EXPECT_EQ(Edit->SearchText(QStringLiteral("1,"), Onwards), col < 3);
    }
}

// A viewer with fixed 10-pixel character boxes holding "before", a 3 × 3 table of cells "r,c"
// (cell (0, 0) holding a 2 × 2 table of cells "in r,c" under its text) and "after".
class ViewerCellTest : public ::testing::Test
{
protected:
    ViewerCellTest()
    {
        DVSetPixelsPerInchOverride(96);
        for (int i = 0; i < Sheet.TextStyles().Count(); ++i)
            Sheet.TextStyles()[i].Size = 8;
        View.SetTextBackend(std::make_shared<TFixedTextBackend>());
        View.SetStyle(&Sheet);
        View.setFrameStyle(QFrame::NoFrame);
        View.resize(400, 300);
        View.show();
        TDocViewDVData& doc = *View.DVData();
        doc.AddNL(QStringLiteral("before"), 0, 0);
        auto table = std::make_unique<TDVTableItemInfo>(3, 3, &doc);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                table->Cells(r, c)->Clear();
                table->Cells(r, c)->AddNL(QStringLiteral("%1,%2").arg(r).arg(c), 0, 0);
            }
        TDVTableCellData* outer = table->Cells(0, 0);
        auto inner = std::make_unique<TDVTableItemInfo>(2, 2, outer);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                inner->Cells(r, c)->Clear();
                inner->Cells(r, c)->AddNL(QStringLiteral("in %1,%2").arg(r).arg(c), 0, 0);
            }
        Inner = inner.get();
        outer->AddItem(QString(), std::move(inner));
        Table = table.get();
        doc.AddItem(QString(), std::move(table));
        doc.AddNL(QStringLiteral("after"), 0, 0);
        View.Format();
    }
    ~ViewerCellTest() override { DVSetPixelsPerInchOverride(0); }

    TDVStyle Sheet;
    TDocView View;
    TDVTableItemInfo* Table = nullptr;
    TDVTableItemInfo* Inner = nullptr;
};

TEST_F(ViewerCellTest, ASearchChoosesTheCellItFindsTextInAndItsSelectionIsTheViewers)
{
    TDocViewDVData& doc = *View.DVData();
    ASSERT_TRUE(View.SearchText(QStringLiteral("1,2"), FromTheStart));
    EXPECT_EQ(doc.GetChosenDVData(), Table->Cells(1, 2));
    EXPECT_EQ(doc.GetChosenItem(), Table);
    EXPECT_EQ(Table->ChosenCellRow(), 1);
    EXPECT_EQ(Table->ChosenCellCol(), 2);
    EXPECT_TRUE(View.SelectionExists());
    EXPECT_EQ(View.GetSelText(), QStringLiteral("1,2"));

    // In a table inside a cell the outer cell is chosen too, and the inner cell is chosen in it.
    ASSERT_TRUE(View.SearchText(QStringLiteral("in 1,1"), FromTheStart));
    TDVTableCellData* outer = Table->Cells(0, 0);
    EXPECT_EQ(doc.GetChosenDVData(), outer);
    EXPECT_EQ(outer->GetChosenDVData(), Inner->Cells(1, 1));
    EXPECT_EQ(outer->GetChosenItem(), Inner);
    EXPECT_EQ(Inner->ChosenCellRow(), 1);
    EXPECT_EQ(View.GetSelText(), QStringLiteral("in 1,1"));
    // The cell chosen before let go of its selection.
    EXPECT_FALSE(Table->Cells(1, 2)->SelectionExists(false, false));

    // A search that ends in the text around the table lets the cells go.
    ASSERT_TRUE(View.SearchText(QStringLiteral("after"), Onwards));
    EXPECT_EQ(doc.GetChosenDVData(), nullptr);
    EXPECT_EQ(outer->GetChosenDVData(), nullptr);
    EXPECT_EQ(Table->ChosenCellRow(), -1);
    EXPECT_EQ(Inner->ChosenCellRow(), -1);
    EXPECT_EQ(View.GetSelText(), QStringLiteral("after"));
}

TEST_F(ViewerCellTest, ARightClickOffTheSelectionEndsItWhereTheOptionsSaySo)
{
    View.Options = View.Options + dvoRClickDeselects;
    TDocViewDVData& doc = *View.DVData();
    const auto rightClick = [&](int Row, int Col, QPoint Inside) {
        int left = 0, top = 0;
        doc.GetItemClientCoords(Table->GetMyItemNo(), left, top);
        const TDVTableCellData* cell = Table->Cells(Row, Col);
        const QPointF at(left + cell->Left() + Inside.x(), top + cell->Top() + Inside.y());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, View.viewport()->mapToGlobal(at), Qt::RightButton,
                type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(View.viewport(), &event);
        }
    };
    ASSERT_TRUE(View.SearchText(QStringLiteral("1,2"), FromTheStart));
    // On the selected text of the chosen cell the selection stays (for a context menu).
    rightClick(1, 2, QPoint(Table->CellHPadding() + 3, Table->CellVPadding() + 3));
    EXPECT_EQ(View.GetSelText(), QStringLiteral("1,2"));
    // In another cell it ends: the caret goes after the table.
    rightClick(2, 2, QPoint(Table->CellHPadding() + 3, Table->CellVPadding() + 3));
    EXPECT_EQ(doc.GetChosenDVData(), nullptr);
    EXPECT_FALSE(View.SelectionExists());
    // Without the option a right click keeps any selection.
    View.Options = View.Options - dvoRClickDeselects;
    ASSERT_TRUE(View.SearchText(QStringLiteral("1,2"), FromTheStart));
    rightClick(2, 2, QPoint(Table->CellHPadding() + 3, Table->CellVPadding() + 3));
    EXPECT_EQ(View.GetSelText(), QStringLiteral("1,2"));
}

TEST_F(ViewerCellTest, APressChoosesACellAndADragAcrossCellsSelectsThemInstead)
{
    TDocViewDVData& doc = *View.DVData();
    const auto point = [&](int Row, int Col) {
        int left = 0, top = 0;
        doc.GetItemClientCoords(Table->GetMyItemNo(), left, top);
        const TDVTableCellData* cell = Table->Cells(Row, Col);
        return QPointF(left + cell->Left() + cell->Width() / 2, top + cell->Top() + cell->Height() / 2);
    };
    const auto mouse = [&](QEvent::Type Type, QPointF At, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
        QMouseEvent event(Type, At, View.viewport()->mapToGlobal(At), Button, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(View.viewport(), &event);
    };
    mouse(QEvent::MouseButtonPress, point(1, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(doc.GetChosenDVData(), Table->Cells(1, 1));
    EXPECT_FALSE(Table->IsCellSelected(1, 1)) << "a press alone selects no cell";
    mouse(QEvent::MouseMove, point(2, 2), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, point(2, 2), Qt::LeftButton, Qt::NoButton);
    // The cells are the selection now, not the text of the cell the drag started in.
    EXPECT_EQ(doc.GetChosenDVData(), nullptr);
    EXPECT_EQ(Table->ChosenCellRow(), -1);
    EXPECT_TRUE(Table->IsCellSelected(1, 1));
    EXPECT_TRUE(Table->IsCellSelected(2, 2));
    EXPECT_TRUE(Table->Cells(2, 2)->State.Contains(dvstCompletelySelected));
    EXPECT_TRUE(View.SelectionExists());
}

TEST_F(ViewerCellTest, AChosenCellIsForgottenWhenTheDocumentGoes)
{
    ASSERT_TRUE(View.SearchText(QStringLiteral("in 0,1"), FromTheStart));
    ASSERT_NE(View.DVData()->GetChosenDVData(), nullptr);
    View.Clear();
    EXPECT_EQ(View.DVData()->GetChosenDVData(), nullptr);
    EXPECT_EQ(View.DVData()->GetChosenItem(), nullptr);
    EXPECT_FALSE(View.SelectionExists());
    View.DVData()->AddNL(QStringLiteral("new"), 0, 0);
    View.Format();
    EXPECT_TRUE(View.SearchText(QStringLiteral("new"), FromTheStart));
    EXPECT_EQ(View.GetSelText(), QStringLiteral("new"));
}

} // namespace
