// Document XML inserted while a table cell has its editor open: it goes into that cell at the cell's caret as one undo step of the editor that holds the table.
#include "richtext/docxml/doc_view_xml.h"

#include "richtext/edit/insert/insert_helpers.h"
#include "richtext/edit/undo/undo_list.h"
#include "tests/richtext/tables/edit/cell_editor_fixture.h"

#include <QBuffer>

#include <array>

namespace {

class DocViewXmlInCell : public CellEditorTest
{
protected:
    DocViewXmlInCell()
    {
        Component.Encoding = QStringLiteral("UTF-8");
        Component.SetDocView(Edit.get());
    }

    void InsertDocument(const QByteArray& Items)
    {
        QBuffer buffer;
        buffer.setData("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><document>" + Items + "</document></dvxml>");
        buffer.open(QIODevice::ReadOnly);
        Component.InsertFromStream(buffer);
    }

    TDocViewXML Component;
};

TEST_F(DocViewXmlInCell, InsertionGoesIntoTheOpenCellAtItsCaretAsOneUndoStepOfTheHost)
{
    const struct
    {
        TGrid Grid;
        int Row, Col, CaretItemNo, CaretOffs;
        QByteArray Items;
        // The cell's text afterwards, and the number of its items.
        QString Expected;
        int ItemCount;
    } cases[] = {
        // Text of the caret's style joins the cell's text on both sides of the caret.
        {TGrid::Plain, 2, 1, 0, 2, "<utext>X</utext>", QStringLiteral("2X,1"), 1},
        // Paragraphs split the cell's paragraph at the caret.
        {TGrid::Merged, 1, 1, 0, 4, "<utext>a</utext><utext>b</utext>", QStringLiteral("1,1ab1,22,12,2"), 5},
        // A table goes into the cell as a nested one.
        {TGrid::Plain, 0, 0, 0, 4,
            "<table rows=\"1\" cols=\"1\"><row><cell><utext>in</utext></cell></row></table>", QStringLiteral("0,0"), 2},
        // In the cell that holds a table, the caret stands in its first paragraph.
        {TGrid::Nested, 0, 0, 0, 1, "<utext>Y</utext>", QStringLiteral("Y0,0"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Items.toStdString() + " in " + GridName(c.Grid));
        Build(c.Grid);
        const int hostItems = Data().ItemCount();
        Table().CreateInplace(-1, c.Row, c.Col, false, true, false, false, false);
        TDVTableInplaceEdit* editor = CellEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(Edit->TopLevelEditor(), editor);
        DVPlaceCaretAtItem(*editor->EditDVData(), c.CaretItemNo, c.CaretOffs);
        const QByteArray before = DVF();
        // Closed afterwards, the insertion is one group of the host: one undo takes it all back, its
        // redo puts it in again.
        EXPECT_TRUE(RoundTrip([&] {
            InsertDocument(c.Items);
            // The same editor is open over the same cell, which took everything; the host's own
            // items are as they were.
            ASSERT_EQ(CellEditor(), editor);
            EXPECT_EQ(CellText(c.Row, c.Col), c.Expected);
            EXPECT_EQ(editor->ItemCount(), c.ItemCount);
            EXPECT_EQ(Data().ItemCount(), hostItems);
            // Undo from the host while the editor is open, then redo, give the bytes.
            const QByteArray after = DVF();
            EXPECT_EQ(Edit->UndoAction(), dvutInsert);
            UndoNow();
            EXPECT_EQ(DVF().toStdString(), before.toStdString());
            RedoNow();
            EXPECT_EQ(DVF().toStdString(), after.toStdString());
            Table().CloseInplaceEditor(true);
        }));
        if (CellEditor())
            Table().CloseInplaceEditor(true);
    }
}

// The styles read join the one sheet of the host and its cells; the document's layout, when asked
// for, is the host's: the cell editor keeps the cell's paddings as its margins and its colour.
TEST_F(DocViewXmlInCell, AnInsertionIntoACellGivesItsLayoutToTheHost)
{
    Build(TGrid::Plain);
    const int fonts = Sheet.TextStyles().Count();
    const QByteArray items = "<utext textstyleno=\"1\">big</utext>";
    for (const bool layout : {false, true}) {
        SCOPED_TRACE(layout);
        Component.InsLoadBackground = layout;
        Table().CreateInplace(-1, 1, 1, false, true, false, false, false);
        TDVTableInplaceEdit* editor = CellEditor();
        ASSERT_NE(editor, nullptr);
        const auto marginsOf = [](const TDVTableInplaceEdit& Cell) {
            return std::array<int, 4>{Cell.LeftMargin, Cell.TopMargin, Cell.RightMargin, Cell.BottomMargin};
        };
        const std::array<int, 4> margins = marginsOf(*editor);
        const TColor cellColor = editor->Color();
        const int hostMargin = Edit->LeftMargin;
        DVPlaceCaretAtItem(*editor->EditDVData(), 0, 1);
        QBuffer buffer;
        buffer.setData("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<dvxml><style><font size=\"8\" />"
                       "<font size=\"30\" /><para /></style><document backcolor=\"clRed\" leftmargin=\"40\">"
            + items + "</document></dvxml>");
        buffer.open(QIODevice::ReadOnly);
        Component.InsertFromStream(buffer);
        ASSERT_EQ(CellEditor(), editor);
        EXPECT_EQ(CellText(1, 1), QStringLiteral("big1,1"));
        EXPECT_EQ(editor->GetItemStyle(0), fonts);
        ASSERT_EQ(Sheet.TextStyles().Count(), fonts + 1);
        EXPECT_EQ(Sheet.TextStyles()[fonts].Size, 30);
        EXPECT_EQ(marginsOf(*editor), margins);
        EXPECT_EQ(editor->Color(), cellColor);
        EXPECT_EQ(Edit->Color(), layout ? clRed : clNone);
        EXPECT_EQ(Edit->LeftMargin, layout ? 40 : hostMargin);
        Table().CloseInplaceEditor(true);
        EXPECT_TRUE(LaidOutAsAFullLayoutWould());
        UndoNow();
        EXPECT_EQ(CellText(1, 1), QStringLiteral("1,1"));
        if (CellEditor())
            Table().CloseInplaceEditor(true);
        Edit->SetColor(clNone);
        Edit->LeftMargin = hostMargin;
        Format();
    }
}

} // namespace
